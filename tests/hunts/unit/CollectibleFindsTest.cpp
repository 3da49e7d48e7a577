// Finds of collectibles: candidates by drop source, counters, thresholds,
// sets, and the guards on messages and missing dungeon keys.

#include "HuntFixture.h"

#include "loot/records/IReward.h"
#include "loot/records/TypedRewards.h"

#include <algorithm>

namespace vr::test {
namespace {

// Covers what a found collectible sets off: which ones a drop source may yield, the counter on the
// party, the thresholds and sets it completes, and the messages that carry the rewards. A test
// fills the catalogue, links sets where it has them, and calls Receive, which adds to the counter
// and then lets due rewards be paid. The rule behind many of the tests is that a reward is
// recorded as achieved only once its message could be made, so a failed one is tried again at the
// next find and a paid one is never repeated.
class CollectibleFindsTest : public HuntFixture {};

// Keeps order and repeats, because a collectible's weight appears as the number of times it is
// listed.
std::vector<std::string> Ids(const std::vector<std::shared_ptr<Collectible>>& list) {
    std::vector<std::string> ids;
    for (const auto& c : list) {
        ids.push_back(c->keyId);
    }
    return ids;
}

TEST_F(CollectibleFindsTest, CandidatesFollowTheDropSourceAndRepeatByWeight) {
    AddCollectible("Anywhere", DropRestriction::NoRestrictions, WeightRating::Common);
    AddCollectible("QuestBase", DropRestriction::Quests, WeightRating::Base);
    AddCollectible("QuestCommon", DropRestriction::Quests, WeightRating::Common);
    AddCollectible("AnyDungeon", DropRestriction::Dungeon, WeightRating::TwiceBase);
    AddCollectible("CellarOnly", DropRestriction::SpecificDungeon, WeightRating::Base, {}, "DG_Cellar");
    AddCollectible("SpireOnly", DropRestriction::SpecificDungeon, WeightRating::Base, {}, "DG_Spire");
    AddCollectible("Away", DropRestriction::WYWA, WeightRating::Base);
    AddCollectible("Roll", DropRestriction::DailyRoll, WeightRating::Base);
    // Restrictions that none of the sources below yields. The enum's number in the id keeps the
    // four apart, so a wrong entry names itself in the failure.
    for (const auto r : {DropRestriction::DoesntDrop, DropRestriction::HuntReward, DropRestriction::TheTower,
                         DropRestriction::GachaChest}) {
        AddCollectible("Never" + std::to_string(static_cast<int>(r)), r);
    }
    struct Case {
        DropSource source;
        std::string id;
        std::vector<std::string> expected;
    };
    // Base is listed once, TwiceBase twice and Common five times, so the quest list has 1 + 5
    // entries. A dungeon source joins the collectibles of any dungeon with those bound to its own
    // id. Unrestricted ones are in none of these lists, and the tower and chest sources stay empty
    // although collectibles with those restrictions exist.
    const std::vector<Case> cases{
        {DropSource::Quest, "", {"QuestBase", "QuestCommon", "QuestCommon", "QuestCommon", "QuestCommon", "QuestCommon"}},
        {DropSource::Dungeon, "DG_Cellar", {"AnyDungeon", "AnyDungeon", "CellarOnly"}},
        {DropSource::Dungeon, "DG_Spire", {"AnyDungeon", "AnyDungeon", "SpireOnly"}},
        {DropSource::WYWA, "", {"Away"}},
        {DropSource::DailyRoll, "", {"Roll"}},
        {DropSource::TowerLanding, "", {}},
        {DropSource::GachaChest, "", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Ids(hunts->GetCollectiblesByDropRestriction(RewardSource(c.source, c.id))), c.expected)
            << static_cast<int>(c.source) << " " << c.id;
    }
    // The list that drops anywhere holds only the unrestricted ones.
    EXPECT_EQ(Ids(Asset<CollectiblesListVariable>("SO_AvailableCollectibles").WeightedAnyValues()),
              std::vector<std::string>(5, "Anywhere"));
}

TEST_F(CollectibleFindsTest, TheFirstFindMakesACounterAndLaterFindsUpdateIt) {
    const auto pelt = AddCollectible("Pelt", DropRestriction::Quests);
    Heard<> created(&Asset<GameEvent>("SE_NewCollectibleReceived"));
    Heard<std::shared_ptr<InstancedCollectible>> updated(
        &Asset<GameEventOfInstancedCollectible>("SE_InstancedCollectibleUpdated"));
    Receive(pelt);
    EXPECT_EQ(created.count, 1);
    EXPECT_EQ(updated.count, 0);
    // A find of 2 raises one update, not two, and brings the same counter to 1 + 2 = 3.
    Receive(pelt, 2);
    EXPECT_EQ(created.count, 1);
    EXPECT_EQ(updated.count, 1);
    ASSERT_NE(Counter("Pelt"), nullptr);
    EXPECT_EQ(Counter("Pelt")->QuantityFound, 3);
    EXPECT_EQ(party->acquiredCollectibles.size(), 1u);
}

TEST_F(CollectibleFindsTest, AJumpOverTwoThresholdsPaysBothEachWithItsOwnMessageAndNeverAgain) {
    const auto pelt = AddCollectible("Pelt", DropRestriction::Quests);
    pelt->rewards = {{CollectibleRewardType::Element, "Pelt_E5", 5, 10},
                     {CollectibleRewardType::EverleriumSpark, "Pelt_S7", 7, 3}};
    // Four finds stay below both thresholds; three more make 7, which passes 5 and reaches 7 in a
    // single step.
    Receive(pelt, 4);
    EXPECT_TRUE(Messages().empty());
    Receive(pelt, 3);
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Counter("Pelt")->awardsAchieved, (std::vector<std::string>{"Pelt_E5", "Pelt_S7"}));
    // The one at 5 first; each message names its threshold.
    EXPECT_NE(Messages()[0]->IdKey, Messages()[1]->IdKey);
    const auto element = std::dynamic_pointer_cast<ElementReward>(Messages()[0]->rewardList.at(0)->RewardItem());
    const auto spark = std::dynamic_pointer_cast<EverleriumReward>(Messages()[1]->rewardList.at(0)->RewardItem());
    ASSERT_TRUE(element && spark);
    EXPECT_EQ(element->Amount, 10);
    EXPECT_EQ(spark->Amount, 3);
    // The count is now 8, still above both thresholds, so only the recorded ids keep them from
    // being paid again.
    Receive(pelt);
    EXPECT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Counter("Pelt")->awardsAchieved.size(), 2u);
}

TEST_F(CollectibleFindsTest, ASecondThresholdWhileTheFirstMessageIsHeldGetsItsOwnMessage) {
    const auto pelt = AddCollectible("Pelt", DropRestriction::Quests);
    // Both rewards are Elements of the same collectible, so the second message must be told apart
    // by its threshold, or the first one, still in the list, could be taken for it.
    pelt->rewards = {{CollectibleRewardType::Element, "Pelt_E5", 5, 10},
                     {CollectibleRewardType::Element, "Pelt_E10", 10, 20}};
    Receive(pelt, 5);
    ASSERT_EQ(Messages().size(), 1u);
    Receive(pelt, 5);
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Counter("Pelt")->awardsAchieved, (std::vector<std::string>{"Pelt_E5", "Pelt_E10"}));
}

TEST_F(CollectibleFindsTest, AThresholdWhoseMessageIsRefusedStaysDueAndIsPaidLater) {
    const auto pelt = AddCollectible("Pelt", DropRestriction::Quests);
    pelt->rewards = {{CollectibleRewardType::Element, "Pelt_E5", 5, 10}};
    // No template for the threshold notice: the message cannot be added.
    auto& templates = *Asset<VrcMessageListVariable>("SO_VrcMessages").Values();
    const auto held = templates;
    templates.clear();
    Receive(pelt, 5);
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(Counter("Pelt")->awardsAchieved.empty());
    templates = held;
    // The count goes to 6, past the threshold of 5. The reward is still paid, so what matters is
    // that the count has reached the threshold and the id is not recorded, not that the count is
    // exactly 5.
    Receive(pelt);
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Counter("Pelt")->awardsAchieved, std::vector<std::string>{"Pelt_E5"});
}

TEST_F(CollectibleFindsTest, AnUpgradeThresholdIsNeverRecordedAndGrantsNothing) {
    const auto pelt = AddCollectible("Pelt", DropRestriction::Quests);
    // Due from the first find on, and passed again by the second, yet neither find records it or
    // posts a message.
    pelt->rewards = {{CollectibleRewardType::Upgrade, "Pelt_U1", 1, 1}};
    Receive(pelt);
    Receive(pelt);
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(Counter("Pelt")->awardsAchieved.empty());
}

TEST_F(CollectibleFindsTest, AKeyThresholdWithoutItsKeyInTheCatalogueStaysDueAndIsRetried) {
    const auto tail = AddCollectible("Tail", DropRestriction::Dungeon);
    // For a key reward the id does two jobs: it names the key to look up in the catalogue and is
    // the entry written to awardsAchieved once paid.
    tail->rewards = {{CollectibleRewardType::DungeonKey, "KEY_Lost", 2, 0}};
    Receive(tail, 2);
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(Counter("Tail")->awardsAchieved.empty());
    auto lost = std::make_shared<DungeonKey>();
    lost->DungeonId = "DG_Lost";
    gateway.keys["KEY_Lost"] = lost;
    // The third find retries the threshold of 2, now that the key can be looked up.
    Receive(tail);
    ASSERT_EQ(Messages().size(), 1u);
    const auto key = std::dynamic_pointer_cast<KeyReward>(Messages()[0]->rewardList.at(0)->RewardItem());
    ASSERT_TRUE(key && key->Item);
    EXPECT_EQ(key->Item->DungeonId, "DG_Lost");
    EXPECT_EQ(Counter("Tail")->awardsAchieved, std::vector<std::string>{"KEY_Lost"});
}

TEST_F(CollectibleFindsTest, TheLastMissingMemberCompletesTheSetOnceWithOneNoticeOfBothRewards) {
    const auto a = AddCollectible("A", DropRestriction::Quests, WeightRating::Base, "Wilds");
    const auto b = AddCollectible("B", DropRestriction::Quests, WeightRating::Base, "Wilds");
    AddSet("Wilds", {{CollectibleSetRewardType::Element, "", 0, 50}, {CollectibleSetRewardType::DungeonKey, "KEY_Cellar", 0, 0}});
    LinkSets();
    Heard<RenownEarningType> renown(&Asset<GameEventOfRenownEarningType>("SE_EarnRenownRequest"));
    Receive(a);
    EXPECT_TRUE(party->completedCollectibleSets.empty());
    Receive(b);
    EXPECT_EQ(party->completedCollectibleSets, std::vector<std::string>{"Wilds"});
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0]->rewardList.size(), 2u);
    EXPECT_EQ(renown.count, 1);
    // Further finds of either member run against a set already recorded, so neither the renown nor
    // the notice comes a second time.
    Receive(b);
    Receive(a);
    EXPECT_EQ(party->completedCollectibleSets.size(), 1u);
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_EQ(renown.count, 1);
}

TEST_F(CollectibleFindsTest, TwoSetsSharingADisplayNameEachPostTheirOwnNotice) {
    const auto a = AddCollectible("A", DropRestriction::Quests, WeightRating::Base, "First");
    const auto b = AddCollectible("B", DropRestriction::Quests, WeightRating::Base, "Second");
    // Each set has a single member, so each of the two finds completes exactly one set, and the
    // second notice must not be dropped as a repeat of the first.
    AddSet("First", {{CollectibleSetRewardType::Element, "", 0, 50}});
    AddSet("Second", {{CollectibleSetRewardType::Element, "", 0, 60}});
    LinkSets();
    Receive(a);
    Receive(b);
    EXPECT_EQ(party->completedCollectibleSets, (std::vector<std::string>{"First", "Second"}));
    EXPECT_EQ(Messages().size(), 2u);
}

TEST_F(CollectibleFindsTest, ASetWhoseKeyRewardIsMissingIsNotRecordedUntilTheKeyExists) {
    const auto a = AddCollectible("A", DropRestriction::Quests, WeightRating::Base, "Wilds");
    AddSet("Wilds", {{CollectibleSetRewardType::DungeonKey, "KEY_Lost", 0, 0}});
    LinkSets();
    Receive(a);
    EXPECT_TRUE(party->completedCollectibleSets.empty());
    EXPECT_TRUE(Messages().empty());
    gateway.keys["KEY_Lost"] = std::make_shared<DungeonKey>();
    // The member was found before, so the set is checked on repeated finds too; otherwise a set
    // held back by a missing key could never be completed.
    Receive(a);
    EXPECT_EQ(party->completedCollectibleSets, std::vector<std::string>{"Wilds"});
    EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(CollectibleFindsTest, ASetOfOnlyAnUpgradeIsRecordedWithRenownButNoNotice) {
    const auto a = AddCollectible("A", DropRestriction::Quests, WeightRating::Base, "Odd");
    // Unlike an upgrade threshold, which is never recorded, a set with only an upgrade does count
    // as completed and earns renown. It has nothing to hand over, so no notice is posted.
    AddSet("Odd", {{CollectibleSetRewardType::Upgrade, "", 0, 0}});
    AddSet("Bare", {});
    LinkSets();
    Heard<RenownEarningType> renown(&Asset<GameEventOfRenownEarningType>("SE_EarnRenownRequest"));
    Receive(a);
    EXPECT_EQ(party->completedCollectibleSets, std::vector<std::string>{"Odd"});
    EXPECT_EQ(renown.count, 1);
    EXPECT_TRUE(Messages().empty());
    // A set without completion rewards never counts as completed.
    auto check = hunts->CheckCollectibleSetCompletion("Bare");
    // The check returns a task; its result is read only after it is known to have finished.
    ASSERT_TRUE(check.IsCompleted());
    EXPECT_FALSE(check.Result());
}

TEST_F(CollectibleFindsTest, AWeightedListIsRebuiltWhenTheCatalogueIsReplaced) {
    auto& holder = Asset<CollectiblesListVariable>("SO_AvailableCollectibles");
    AddCollectible("Old", DropRestriction::NoRestrictions);
    // This first read builds the weighted list, so the reads after SetValues and ClearValues show
    // that neither leaves the old one in use.
    EXPECT_EQ(Ids(holder.WeightedAnyValues()), std::vector<std::string>{"Old"});
    // Only the id is set: the default restriction and weight are enough to list it once among
    // those that drop anywhere.
    auto fresh = std::make_shared<Collectible>();
    fresh->keyId = "New";
    holder.SetValues(std::make_shared<std::vector<std::shared_ptr<Collectible>>>(
        std::vector<std::shared_ptr<Collectible>>{fresh}));
    EXPECT_EQ(Ids(holder.WeightedAnyValues()), std::vector<std::string>{"New"});
    holder.ClearValues();
    EXPECT_TRUE(holder.WeightedAnyValues().empty());
}

}  // namespace
}  // namespace vr::test
