// Selling rewards for gold, the reward history's cap and its single collect
// road, and the reward milestones.

#include "loot/unit/LootFixture.h"

#include "gear/records/GearSalePrice.h"
#include "loot/RewardMilestoneManager.h"
#include "loot/records/RewardMilestone.h"
#include "messages/records/MessageHistory.h"

#include <algorithm>
#include <limits>

namespace vr::test {
namespace {

class SaleTest : public LootFixture {
protected:
    // Sets the factor for common items to 12, the basis of the gold amounts expected below.
    SaleTest() { Config().SellForGoldConfig.priceModifiers.push_back({Rarity::Common, 12.0f}); }
};

TEST_F(SaleTest, GearAndEnchantsAreSoldAndTheRestIsCollected) {
    // The recorders must exist before the sale, as they count only what is raised while they
    // listen.
    Heard<ListRef<std::shared_ptr<RewardHistoryItem>>> sold(
        &Asset<GameEventOfRewardHistoryItemList>("SE_RewardsSoldForGold"));
    Heard<> goldEarned(Event("SE_GoldEarnedUpdated"));
    const auto gear = Gear(1);  // 12 x level 10 x item level 1
    const auto enchant = Enchant(7);
    const auto xp = Amount<XPReward>(RewardType::Xp, 5);
    redemption.OnSellRewardsForGold(List({gear, enchant, xp}));
    // The gear pays 120 and the enchant the other 14; the XP adds nothing to the gold.
    EXPECT_EQ(Gold(), "134");
    // Sold gear is turned into gold directly and does not pass into the inventory.
    EXPECT_TRUE(character->inventory.empty());
    EXPECT_TRUE(gear->Redeemed());
    EXPECT_TRUE(xp->Redeemed());
    EXPECT_EQ(character->xPEarned.Value().ToString(), "5");
    ASSERT_EQ(sold.count(), 1u);
    // The event carries the two sold records, without the XP that was merely collected.
    EXPECT_EQ(std::get<0>(sold.raises[0])->size(), 2u);
    EXPECT_EQ(goldEarned.count(), 1u);
    ASSERT_EQ(History().size(), 1u) << "only the collected XP is recorded";
}

// A gear reward pays what the same item pays sold from the inventory, to the
// gold: one price rule in single precision, where a double would floor
// 0.7 x 10 x 10 to 69.
TEST_F(SaleTest, AGearRewardPaysTheInventorysSalePrice) {
    // Replaces the whole list, so the factor of 12 from the constructor no longer applies.
    Config().SellForGoldConfig.priceModifiers = {{Rarity::Common, 0.7f}};
    const auto gear = Gear(10);
    const auto item = std::dynamic_pointer_cast<GearReward>(gear->RewardItem())->Item;
    // Worked out before the sale with the same item, factors and level, so the two prices can
    // differ only by the rule used.
    const std::int32_t inventoryPrice =
        GoldSalePrice(*item, Config().SellForGoldConfig.priceModifiers, character->CurrentLevel);
    EXPECT_EQ(inventoryPrice, 70);
    redemption.OnSellRewardsForGold(List({gear}));
    EXPECT_EQ(Gold(), std::to_string(inventoryPrice));
}

TEST_F(SaleTest, ARewardAlreadySoldPaysNothingMore) {
    const auto gear = Gear(1);
    redemption.OnSellRewardsForGold(List({gear}));
    // The first sale marked the reward redeemed. Without a check of that mark, the second would
    // pay another 120.
    redemption.OnSellRewardsForGold(List({gear}));
    EXPECT_EQ(Gold(), "120");
}

TEST_F(SaleTest, ADungeonSaleSellsGoldGearAndEnchantsAndCollectsTheKindsThatCannotBeSold) {
    Heard<bool> success(&Asset<GameEventBool>("SE_SellDungeonRewardsSuccess"));
    auto dungeon = std::make_shared<PartyDungeonInfo>();
    // Kept in a variable because the sale empties the pending list, and the record is inspected
    // afterwards.
    const auto element = Amount<ElementReward>(RewardType::Element, 6);
    dungeon->PendingRewards = {Amount<GoldReward>(RewardType::Gold, 50), element, Gear(1),
                               Amount<RenownReward>(RewardType::Renown, 4), Key("DG_Crypt")};
    redemption.OnSellDungeonRewards(dungeon);
    // The pending 50 gold is paid as it stands, and the gear adds 12 x 10 x 1 = 120.
    EXPECT_EQ(Gold(), "170");
    EXPECT_EQ(party->elementEarned.Value().ToString(), "6");
    EXPECT_EQ(party->Renown, 4);
    // Element, renown and the key go to the party, not to the character.
    EXPECT_EQ(party->ownedKeys, std::vector<std::string>{"DG_Crypt"});
    EXPECT_TRUE(element->Redeemed());
    EXPECT_TRUE(dungeon->PendingRewards.empty());
    ASSERT_EQ(success.count(), 1u);
    EXPECT_TRUE(std::get<0>(success.raises[0]));
}

TEST_F(SaleTest, SaleSumsAreSixtyFourBitAndStopAtTheLargestValue) {
    // Matters for the gear further down: 12 x 2000000000 x 2000000000 is about 4.8e19, more than
    // even a signed 64-bit number holds, so the price has to be limited before it becomes an
    // integer.
    character->CurrentLevel = 2000000000;
    auto dungeon = std::make_shared<PartyDungeonInfo>();
    dungeon->PendingRewards = {Amount<GoldReward>(RewardType::Gold, std::numeric_limits<int>::max()),
                               Amount<GoldReward>(RewardType::Gold, std::numeric_limits<int>::max())};
    redemption.OnSellDungeonRewards(dungeon);
    EXPECT_EQ(Gold(), "4294967294") << "two largest 32-bit amounts add without wrapping";

    // Each gear reward pays the inventory's sale price, which stops at the
    // largest 32-bit amount; their sum does not.
    character->goldEarned.SetValue(BigInteger(0));
    // The gold was set back to zero, so the next total is the gear's alone. The list can be filled
    // again because the first sale emptied it.
    dungeon->PendingRewards = {Gear(2000000000), Gear(2000000000), Gear(2000000000)};
    redemption.OnSellDungeonRewards(dungeon);
    // Three prices of 2147483647 make 6442450941, which shows that the limit applies to each price
    // and not to the sum.
    EXPECT_EQ(Gold(), std::to_string(3 * static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max())));
}

class HistoryTest : public LootFixture {
protected:
    // Changes the limit that the history reads from the drop configuration; call it before adding
    // records.
    void Cap(int max) { Asset<DropConfigVariable>("SO_DropConfig").Value->RewardHistoryItemMax = max; }
    // Sets the flag on the typed reward and leaves the record's text as it was, so the record
    // needs a readable reward. It returns the same record for use inside a call.
    static std::shared_ptr<RewardHistoryItem> Redeemed(std::shared_ptr<RewardHistoryItem> record) {
        record->RewardItem()->SetIsRedeemed(true);
        return record;
    }
};

TEST_F(HistoryTest, TheCapDropsTheOldestRedeemedRecordsAndKeepsWaitingGear) {
    Cap(2);
    const auto waiting = Gear();
    const auto oldGold = Redeemed(Amount<GoldReward>(RewardType::Gold, 1));
    const auto newXp = Redeemed(Amount<XPReward>(RewardType::Xp, 1));
    Rewards().AddReward(waiting);
    Rewards().AddReward(oldGold);
    Rewards().AddReward(newXp);
    // Newest first, the list would be XP, gold, gear. One has to go, and although the gear is the
    // oldest, the redeemed gold is dropped instead.
    EXPECT_EQ(History(), (std::vector<std::shared_ptr<RewardHistoryItem>>{newXp, waiting}));
}

TEST_F(HistoryTest, WithACapOfZeroOnlyWaitingGearAndEnchantsStay) {
    Cap(0);
    Heard<> updated(Event("SE_RewardHistoryUpdated"));
    const auto waiting = Enchant(2);
    // This record is dropped by the very addition that brings it, as the cap leaves no place for
    // it.
    Rewards().AddReward(Redeemed(Amount<GoldReward>(RewardType::Gold, 1)));
    Rewards().AddReward(waiting);
    EXPECT_EQ(History(), (std::vector<std::shared_ptr<RewardHistoryItem>>{waiting}));
    // Both additions raise the event, including the one whose record did not stay.
    EXPECT_EQ(updated.count(), 2u);
}

TEST_F(HistoryTest, AddingARecordTheHistoryHoldsChangesNothing) {
    const auto gold = Amount<GoldReward>(RewardType::Gold, 1);
    Rewards().AddReward(gold);
    // Starts listening after the first addition, so the count covers only the repeated one.
    Heard<> updated(Event("SE_RewardHistoryUpdated"));
    Rewards().AddReward(gold);
    EXPECT_EQ(History().size(), 1u);
    EXPECT_EQ(updated.count(), 0u);
}

TEST_F(HistoryTest, CollectingGearWithoutRoomKeepsItsRecordAndWithRoomTakesItOnce) {
    // Three items fill the inventory, so the first attempt to collect finds no room.
    FillInventory(3);
    Heard<std::shared_ptr<IReward>> collected(&Asset<GameEventOfIReward>("SE_IRewardCollected"));
    const auto gear = Gear();
    Rewards().AddReward(gear);
    auto& collect = Asset<GameEventOfIReward>("SE_CollectIReward");
    collect.Raise(gear->RewardItem());
    EXPECT_EQ(History().size(), 1u) << "the waiting gear is not lost";
    // A collect that fails for lack of room does not announce the reward as collected.
    EXPECT_EQ(collected.count(), 0u);

    // Frees exactly one place. The next raise fills it, and the one after that must do nothing,
    // since the reward is already taken.
    character->inventory.pop_back();
    collect.Raise(gear->RewardItem());
    collect.Raise(gear->RewardItem());
    EXPECT_TRUE(History().empty());
    EXPECT_EQ(character->inventory.size(), 3u);
    EXPECT_EQ(collected.count(), 1u);
}

TEST_F(HistoryTest, AGearItemThatLeavesTheCharacterTakesItsRecordWithIt) {
    const auto gear = Gear();
    Rewards().AddReward(gear);
    const auto item = std::dynamic_pointer_cast<GearReward>(gear->RewardItem())->Item;
    // A copy with equal contents at another address, so the record cannot be found by comparing
    // pointers.
    auto sameItem = std::make_shared<InstancedItem>(*item);
    Asset<GameEventInstancedItem>("SE_InstancedItemRemoved").Raise(sameItem);
    EXPECT_TRUE(History().empty());
    EXPECT_TRUE(gear->Redeemed());
}

// A gateway whose saved reward history is the one given.
class SavedHistoryGateway : public FakeDataSource {
public:
    // Ignores the character and the other arguments, so each load gets the same history.
    std::shared_ptr<RewardHistory> GetRewardHistoryForCharacter(const std::string&, bool, std::optional<std::size_t>) override {
        return saved;
    }
    // Starts as an empty history and not as null, so a load before a test assigns its own still
    // gets an object.
    std::shared_ptr<RewardHistory> saved = std::make_shared<RewardHistory>();
};

// A history saved longer than the cap (a build that never trimmed it on
// load) is held to the cap when it is read, by the same rule as an addition;
// without the drop configuration nothing is dropped.
TEST_F(HistoryTest, ASavedHistoryOverTheCapIsTrimmedOnLoadKeepingWaitingGear) {
    SavedHistoryGateway saved;
    Asset<CurrentDataSource>("CurrentDataSource").DataSource.Result = &saved;
    std::vector<std::shared_ptr<RewardHistoryItem>> records;
    // The front of the list is the newest, so these 117 redeemed records are all newer than the
    // three waiting ones added behind them.
    for (int i = 0; i < 117; ++i) {
        records.push_back(Redeemed(Amount<GoldReward>(RewardType::Gold, i + 1)));
    }
    const std::vector<std::shared_ptr<RewardHistoryItem>> waiting{Gear(), Gear(), Enchant(1)};
    records.insert(records.end(), waiting.begin(), waiting.end());
    saved.saved->historyItems = records;

    Rewards().LoadRewardHistory();
    // Of 120 records, 50 stay: the three waiting ones and the 47 newest gold records. The
    // assertion also guards the step back of three from the end below.
    ASSERT_EQ(History().size(), 50u);
    EXPECT_EQ(History().front(), records.front()) << "the newest stay";
    EXPECT_TRUE(std::equal(waiting.begin(), waiting.end(), History().end() - 3)) << "waiting gear is never lost";

    // A new history object takes all 120 records again, whatever the first load did to the earlier
    // one.
    saved.saved = std::make_shared<RewardHistory>();
    saved.saved->historyItems = records;
    // Without a configuration there is no cap to apply, so the whole list has to stay.
    Asset<DropConfigVariable>("SO_DropConfig").Value = nullptr;
    Rewards().LoadRewardHistory();
    EXPECT_EQ(History().size(), records.size());
    // The local gateway is destroyed when the test ends, so the shared asset must not go on
    // pointing to it.
    Asset<CurrentDataSource>("CurrentDataSource").DataSource.Result = &gateway;
}

// A gateway that knows one dungeon key.
class KeyGateway : public FakeDataSource {
public:
    engine::Task<std::shared_ptr<DungeonKey>> GetDungeonKeyById(std::string id) override {
        std::shared_ptr<DungeonKey> key;
        if (id == "DG_Crypt") {
            key = std::make_shared<DungeonKey>();
            key->DungeonId = id;
        }
        // The task is complete from the start, also for an unknown id, whose result is null. Check
        // relies on this, as it does not wait.
        return engine::Task<std::shared_ptr<DungeonKey>>::FromResult(key);
    }
};

class MilestoneTest : public LootFixture {
protected:
    // Points the shared data source at this fixture's gateway, so milestones look up their keys
    // there.
    MilestoneTest() { Asset<CurrentDataSource>("CurrentDataSource").DataSource.Result = &keys; }
    std::shared_ptr<RewardMilestone> Milestone(RewardMilestoneCategory category, int min,
                                               const std::string& dungeon = "DG_Crypt") {
        auto milestone = std::make_shared<RewardMilestone>();
        // Built from category and dungeon, so two milestones that differ in either have different
        // ids within a test.
        milestone->KeyId = "MS_" + std::to_string(static_cast<int>(category)) + dungeon;
        milestone->Category = category;
        milestone->MinQuantity = min;
        milestone->RewardId = dungeon;
        return milestone;
    }
    // Replaces the whole milestone list, runs one check and tells whether its task has already
    // finished without failing. A task still pending gives false.
    bool Check(const std::vector<std::shared_ptr<RewardMilestone>>& milestones) {
        Asset<RewardMilestoneListVariable>("SO_RewardMilestones")
            .SetValues(std::make_shared<std::vector<std::shared_ptr<RewardMilestone>>>(milestones));
        return installed->Milestones.CheckAllRewardMilestones().IsCompletedSuccessfully();
    }
    KeyGateway keys;
};

TEST_F(MilestoneTest, APartyMoveMilestoneNeedsMoreMovesThanItsQuantity) {
    const auto milestone = Milestone(RewardMilestoneCategory::AchievePartyMove, 2);
    party->acquiredPartyMoves = {"A", "B"};
    // Two moves do not satisfy a quantity of 2; the third does. Finished hunts are counted
    // differently: in the test below, three meet a quantity of 3.
    EXPECT_FALSE(installed->Milestones.IsMet(*milestone));
    party->acquiredPartyMoves.push_back("C");
    EXPECT_TRUE(installed->Milestones.IsMet(*milestone));
}

TEST_F(MilestoneTest, AMetMilestonePostsOneKeyMessageAndNoSecondWhileTheMessageWaits) {
    using Posted =
        Heard<std::shared_ptr<MessageCategorizer>, std::string, ListRef<std::shared_ptr<RewardHistoryItem>>>;
    Posted posted(&Asset<GameEventOfMesageRewardList>("SE_RequestAddMessageForRewardList"));
    party->huntsCompleted = {std::make_shared<InstancedHunt>(), std::make_shared<InstancedHunt>(),
                             std::make_shared<InstancedHunt>()};
    const auto milestone = Milestone(RewardMilestoneCategory::HuntNumCompletion, 3);
    // The custom milestone has a quantity of 0 and still posts nothing, which the single event
    // below confirms.
    ASSERT_TRUE(Check({milestone, Milestone(RewardMilestoneCategory::Custom, 0, "DG_Other")}));
    ASSERT_EQ(posted.count(), 1u);
    const auto& [categorizer, id, rewards] = posted.raises[0];
    EXPECT_EQ(categorizer->SubCategory, MessageSubCategory::DungeonKey);
    EXPECT_EQ(id, "DG_Crypt");
    ASSERT_EQ(rewards->size(), 1u);
    EXPECT_EQ(rewards->front()->RewardType, RewardType::AccessKey);
    EXPECT_EQ(party->completedRewardMilestones, std::vector<std::string>{milestone->KeyId});

    auto message = std::make_shared<InstancedMessage>();
    // The event is only listened to here, so the test puts the message with the posted rewards
    // into the history itself.
    message->rewardList = *rewards;
    Asset<MessageHistoryVariable>("SO_MessageHistory").Value()->Messages().push_back(message);
    ASSERT_TRUE(Check({milestone}));
    // The count is still one from the first check: the milestone is listed as completed and its
    // message is waiting, so no second key is offered.
    EXPECT_EQ(posted.count(), 1u);
}

TEST_F(MilestoneTest, AMilestoneWhoseKeyTheGameDataLacksOrWhoseDungeonIsHeldPostsNothing) {
    using Posted =
        Heard<std::shared_ptr<MessageCategorizer>, std::string, ListRef<std::shared_ptr<RewardHistoryItem>>>;
    Posted posted(&Asset<GameEventOfMesageRewardList>("SE_RequestAddMessageForRewardList"));
    // Level 12 passes the quantity of 10 for both milestones, so the missing key and the held
    // dungeon are what keep them from posting.
    character->CurrentLevel = 12;
    party->members = {character};
    auto held = std::make_shared<PartyDungeonInfo>();
    held->DungeonIdKey = "DG_Crypt";
    Asset<PartyDungeonsVariable>("SO_PartyDungeons").Value()->DungeonInfo().push_back(held);
    ASSERT_TRUE(Check({Milestone(RewardMilestoneCategory::CharacterLevel, 10, "DG_Unknown"),
                       Milestone(RewardMilestoneCategory::CharacterLevel, 10, "DG_Crypt")}));
    EXPECT_EQ(posted.count(), 0u);
    // Neither milestone is marked completed, so the list names only those whose reward was posted.
    EXPECT_TRUE(party->completedRewardMilestones.empty());
}

}  // namespace
}  // namespace vr::test
