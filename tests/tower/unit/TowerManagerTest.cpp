/*
 * Checks the tower's rules from starting a climb to paying out its rewards. The first tests call
 * the unlock and floor arithmetic directly; the rest drive the manager through the fixture. Climb
 * tests start, save, resume and end a run, drop tests draw from small tables, and landing and
 * tribute tests follow the resulting rewards into grouped saves. Since redemption is replaced by a
 * recording hook, payment is judged by what reached that hook, by the party's totals and by the
 * events raised.
 */
#include "TowerFixture.h"

#include "loot/unit/LootFixture.h"
#include "messages/records/MessageCategorizer.h"

#include "dungeons/records/KeyReward.h"
#include "loot/RewardHoldings.h"
#include "loot/records/TypedRewards.h"
#include "tower/TowerRunRules.h"

#include <set>

namespace vr::test {
namespace {

// The first two numbers are what the config demands, the next two what the party has, in the same
// order: renown, then hunts.
struct QualifyCase {
    int renownRequired;
    int huntsRequired;
    int renown;
    int hunts;
    bool qualified;
};

// A surplus in one half must not make up for a lack in the other. With 150 of 100 renown and 1 of
// 2 hunts, an uncapped average would be (1.5 + 0.5) / 2 = 1.0 and wrongly qualify. A requirement
// of zero counts as met, even with nothing earned.
TEST(TowerUnlock, BothHalvesMustBeFull) {
    const QualifyCase cases[] = {
        {100, 2, 150, 1, false}, {100, 2, 200, 2, true}, {100, 2, 1000, 0, false},
        {0, 0, 0, 0, true},      {100, 0, 99, 0, false},  {0, 1, 0, 1, true},
    };
    for (const auto& c : cases) {
        TowerConfig config;
        config.RenownRequired = c.renownRequired;
        config.CompletedHuntsRequired = c.huntsRequired;
        EXPECT_EQ(TowerUnlockProgress(config, c.renown, c.hunts) >= 1.0f, c.qualified)
            << c.renownRequired << "/" << c.huntsRequired << " with " << c.renown << "/" << c.hunts;
    }
}

// Encounters count from 1, floors from 1 and landings from 0. With 5 encounters per floor and 3
// floors per landing, encounter 15 is the last of floor 3 on landing 0, and 16 opens floor 4 on
// landing 1. The cases sit on both sides of such edges.
TEST(TowerRunRules, FloorAndLandingByEncounterNumber) {
    const int cases[][3] = {{1, 1, 0}, {15, 3, 0}, {16, 4, 1}, {31, 7, 2}, {5, 1, 0}, {6, 2, 0}};
    for (const auto& c : cases) {
        TowerEncounter e;
        e.EncounterNumber = c[0];
        e.UpdateFloorAndLanding(5, 3);
        EXPECT_EQ(e.Floor, c[1]) << c[0];
        EXPECT_EQ(e.Landing, c[2]) << c[0];
    }
}

// Qualify() is left out on purpose, so no hunt is completed where one is required. A refused start
// must leave no trace: no attempt counted, no members listed and nothing written to storage.
TEST_F(TowerFixture, AStartThatDoesNotQualifyIsIgnored) {
    manager->OnBeginTowerCombat(0);
    EXPECT_NE(Mode(), CombatMode::Tower);
    EXPECT_TRUE(Status().partyMembers.empty());
    EXPECT_EQ(party->towerStats.Attempts, 0);
    EXPECT_EQ(gateway.statusSaves, 0);
}

TEST_F(TowerFixture, AStartFromTheBottomBuildsTheClimbAndSavesIt) {
    Qualify();
    manager->OnBeginTowerCombat(0);
    EXPECT_EQ(Mode(), CombatMode::Tower);
    ASSERT_EQ(Status().partyMembers.size(), 2u);
    EXPECT_EQ(Status().partyMembers[0]->IdKey, "PlayerCharacter1");
    EXPECT_TRUE(Status().partyMembers[0]->isLeader);
    EXPECT_FALSE(Status().partyMembers[1]->isLeader);
    EXPECT_EQ(Status().currentEncounter->Floor, 1);
    // Zero means the climb stands before its first encounter. Resuming depends on this value, as
    // the paused-climb test below shows.
    EXPECT_EQ(Status().currentEncounter->EncounterNumber, 0);
    EXPECT_EQ(party->towerStats.Attempts, 1);
    auto saved = gateway.Saved();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->partyMembers.size(), 2u);
}

// A start above the bottom goes straight to the first encounter of its landing: landing 2 gives 2
// * 15 + 1 = 31, on floor 7. In the second start, landing 5 is asked for but 1 is the highest
// reached, so the climb begins at 1 * 15 + 1 = 16.
TEST_F(TowerFixture, AStartLandingIsClampedToTheHighestReached) {
    Qualify();
    party->towerStats.HighestLandingAchieved = 2;
    manager->OnBeginTowerCombat(2);
    EXPECT_EQ(Status().currentEncounter->Floor, 7);
    EXPECT_EQ(Status().currentEncounter->EncounterNumber, 31);
    EXPECT_EQ(Status().currentEncounter->Landing, 2);
    party->towerStats.HighestLandingAchieved = 1;
    manager->OnBeginTowerCombat(5);
    EXPECT_EQ(Status().currentEncounter->Landing, 1);
    EXPECT_EQ(Status().currentEncounter->EncounterNumber, 16);
}

TEST_F(TowerFixture, ASavedClimbResumesWithItsEncounterAndDropsMembersThatLeft) {
    Qualify();
    manager->OnBeginTowerCombat(0);
    // A number above zero makes this a climb under way; at zero ProcessTowerData would leave it
    // alone.
    Status().currentEncounter->EncounterNumber = 7;
    Status().currentEncounter->BattleCommenced = true;
    auto enemy = std::make_shared<InstancedNpcCharacter>();
    enemy->baseStats = {BaseStat(Stat::HP, 13, 40, 13)};
    Status().currentEncounter->CurrentOpponent = enemy;
    Status().partyMembers[0]->stats[0].combatValue = 21;
    // The edits above touched the live status alone, so it is saved by hand to bring them into the
    // stored text.
    gateway.SaveTowerCombatStatus(Asset<TowerCombatStatusVariable>("SO_TowerCombatStatus").Value());
    // A restart: a fresh holder, the first character gone from the party.
    Asset<TowerCombatStatusVariable>("SO_TowerCombatStatus").SetValue(std::make_shared<TowerCombatStatus>());
    Asset<CombatModeVariable>("SO_CurrentCombatMode").SetValue(CombatMode::Questing);
    party->members.erase(party->members.begin());
    // The holder is now blank, so whatever the checks below find must have come from the stored
    // text. The saved leader has left the party, so that entry is dropped and the lead passes to
    // the remaining member, who must also be linked to a character again.
    manager->ProcessTowerData();
    EXPECT_EQ(Mode(), CombatMode::Tower);
    EXPECT_EQ(Status().currentEncounter->EncounterNumber, 7);
    ASSERT_TRUE(Status().currentEncounter->CurrentOpponent);
    EXPECT_EQ(Status().currentEncounter->CurrentOpponent->baseStats[0].current, 13);
    ASSERT_EQ(Status().partyMembers.size(), 1u);
    EXPECT_EQ(Status().partyMembers[0]->IdKey, "PlayerCharacter2");
    EXPECT_TRUE(Status().partyMembers[0]->Character);
    EXPECT_TRUE(Status().partyMembers[0]->isLeader);
}

TEST_F(TowerFixture, ASavedClimbOfAPartyThatNoLongerQualifiesIsDropped) {
    Qualify();
    manager->OnBeginTowerCombat(0);
    // The climb has to be under way for the missing qualification to be what ends it, since one
    // still at encounter 0 is skipped.
    Status().currentEncounter->EncounterNumber = 3;
    gateway.SaveTowerCombatStatus(Asset<TowerCombatStatusVariable>("SO_TowerCombatStatus").Value());
    completedHunts = 0;
    Asset<CombatModeVariable>("SO_CurrentCombatMode").SetValue(CombatMode::Questing);
    manager->ProcessTowerData();
    EXPECT_EQ(Mode(), CombatMode::Questing);
    // Dropping a climb writes an empty one over the stored text, so the next load finds no members
    // to resume.
    EXPECT_TRUE(gateway.Saved()->partyMembers.empty());
}

TEST_F(TowerFixture, AClimbPausedBeforeItsFirstEncounterIsNeitherResumedNorDropped) {
    Qualify();
    manager->OnBeginTowerCombat(0);
    // Taken after the start, which saves by itself, so that a further save by ProcessTowerData
    // would show.
    const int saves = gateway.statusSaves;
    Asset<CombatModeVariable>("SO_CurrentCombatMode").SetValue(CombatMode::Questing);
    manager->ProcessTowerData();
    EXPECT_EQ(Mode(), CombatMode::Questing);
    EXPECT_EQ(gateway.statusSaves, saves);
    EXPECT_EQ(Status().partyMembers.size(), 2u);
}

TEST_F(TowerFixture, FailingAndFleeingEmptyTheSavedClimbAndReturnToQuesting) {
    Qualify();
    // The second pass starts from the state the first one left, which also shows that a new climb
    // can begin after a failed one.
    for (bool flee : {false, true}) {
        manager->OnBeginTowerCombat(0);
        flee ? manager->OnTowerFled() : manager->OnTowerFailed();
        EXPECT_EQ(Mode(), CombatMode::Questing);
        EXPECT_TRUE(gateway.Saved()->partyMembers.empty());
    }
}

// The weights add up to 1 + 0 = 1, so the gold entry has no share and ten draws must all give the
// element. A table whose weights add up to 0, or that has no entries, yields null instead of
// falling back to some entry.
TEST_F(TowerFixture, WeightsPickTheirEntryAndAZeroTotalGivesNothing) {
    auto table = Table("T", {Entry(TowerDropRewardType::Element, 1), Entry(TowerDropRewardType::Gold, 0)});
    for (int i = 0; i < 10; ++i) {
        auto drawn = Draw(table);
        ASSERT_TRUE(drawn);
        EXPECT_EQ(drawn->RewardType, TowerDropRewardType::Element);
    }
    EXPECT_FALSE(Draw(Table("Zero", {Entry(TowerDropRewardType::Gold, 0)})));
    EXPECT_FALSE(Draw(Table("Empty", {})));
}

// Entries are shared catalogue data, so a draw must return its own copy with its own reward. If
// the reward were written into the entry, the second draw would overwrite or reuse the first
// one's, and redeeming one would mark both.
TEST_F(TowerFixture, TheSameEntryDrawnTwiceGivesTwoRewardsAndLeavesTheCatalogueAlone) {
    auto entry = Entry(TowerDropRewardType::Element);
    auto table = Table("T", {entry});
    auto first = Draw(table);
    auto second = Draw(table);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_NE(first->Reward, second->Reward);
    EXPECT_NE(first, entry);
    EXPECT_FALSE(entry->Reward);
    EXPECT_EQ(redeemed.size(), 2u);
}

// One row of the drop table test: the entry kind drawn, the reward type it must produce, and
// whether the draw itself already redeems that reward.
struct KindCase {
    TowerDropRewardType kind;
    RewardType reward;
    std::int64_t amount;  // -1: not an amount reward
    bool redeemedAtOnce;
};

TEST_F(TowerFixture, EachDropKindMakesItsReward) {
    AddTreasure("TR_A", 1);
    auto collectible = std::make_shared<Collectible>();
    collectible->keyId = "COL_A";
    Asset<CollectiblesListVariable>("SO_AvailableCollectibles")
        .SetValues(std::make_shared<std::vector<std::shared_ptr<Collectible>>>(1, collectible));
    auto gear = std::make_shared<GearLootTableItem>();
    gear->IdKey = "GR_Helm";
    // The gear, its slot group and the entry's item all name the head slot, so the gear draw has a
    // candidate.
    gear->Slot = LootSlot::Head;
    auto slot = std::make_shared<GearLootTableLootSlot>();
    slot->Slot = LootSlot::Head;
    slot->items = {gear};
    Asset<GearLootTableLootSlotListVariable>("SO_SlottedGear").Values()->push_back(slot);
    // Listed, unlike the tables drawn directly below, because the nested entry finds it by its id.
    Table("Inner", {Entry(TowerDropRewardType::Everlerium)});
    // The dungeon key is the one kind that stays unredeemed after the draw, waiting to be
    // collected. Element, Everlerium and EveBolt are expected as 1 although the entry's amount is
    // 5. The nested row ends up with the reward type of the inner table's entry.
    const KindCase cases[] = {
        {TowerDropRewardType::XP, RewardType::Xp, 40, true},
        {TowerDropRewardType::Enchant, RewardType::Enchant, -1, true},
        {TowerDropRewardType::Collectible, RewardType::Collectible, -1, true},
        {TowerDropRewardType::NeededCollectible, RewardType::Collectible, -1, true},
        {TowerDropRewardType::Element, RewardType::Element, 1, true},
        {TowerDropRewardType::Everlerium, RewardType::Everlerium, 1, true},
        {TowerDropRewardType::EveBolt, RewardType::EveBolt, 1, true},
        {TowerDropRewardType::DungeonKey, RewardType::AccessKey, -1, false},
        {TowerDropRewardType::TowerRewardTable, RewardType::Everlerium, 1, true},
        {TowerDropRewardType::TowerTreasure, RewardType::TowerTreasure, -1, true},
        {TowerDropRewardType::NeededTowerTreasure, RewardType::TowerTreasure, -1, true},
        {TowerDropRewardType::Gold, RewardType::Gold, 20, true},
        {TowerDropRewardType::TreasureChest, RewardType::TreasureChest, -1, true},
        {TowerDropRewardType::Gear, RewardType::Gear, -1, true},
    };
    for (const auto& c : cases) {
        // Each entry carries the gear item, key and table name that some kind needs, so one entry
        // shape serves the whole list.
        auto entry = Entry(c.kind, 1, 5);
        entry->Item = std::make_shared<TowerDropGearItem>();
        entry->Item->Rarity = Rarity::Rare;
        entry->Item->Slot = LootSlot::Head;
        entry->ItemKey = "DG_Cellar";
        entry->TowerRewardsTable = "Inner";
        auto drawn = Draw(Table("Kind", {entry}, false));
        ASSERT_TRUE(drawn) << static_cast<int>(c.kind);
        ASSERT_TRUE(drawn->Reward);
        EXPECT_EQ(drawn->Reward->RewardType, c.reward) << static_cast<int>(c.kind);
        EXPECT_EQ(drawn->Reward->Source, DropSource::TowerLanding);
        const auto& typed = drawn->Reward->RewardItem();
        ASSERT_TRUE(typed);
        EXPECT_EQ(typed->IsRedeemed(), c.redeemedAtOnce) << static_cast<int>(c.kind);
        if (c.amount >= 0) {
            EXPECT_EQ(RewardHoldings::AmountOf(*typed), c.amount) << static_cast<int>(c.kind);
        }
    }
    // The treasures were found, five times each draw (the entry's amount).
    ASSERT_EQ(party->towerStats.acquiredTreasures.size(), 1u);
    // Both treasure kinds fall on TR_A, the sole treasure there is, so the finds add up to 5 + 5 =
    // 10 under one acquired record.
    EXPECT_EQ(party->towerStats.acquiredTreasures[0]->QuantityFound, 10);
}

// The special treasure is listed but must not drop, so two candidates remain. The first draw has
// an amount of 0 and still counts as one find.
TEST_F(TowerFixture, TreasureFindsCountAtLeastOneAndNeededOnesPreferWhatIsMissing) {
    AddTreasure("TR_A", 1);
    AddTreasure("TR_B", 2);
    AddTreasure("TR_Special", 3, TowerTreasureType::Special);
    Draw(Table("Zero", {Entry(TowerDropRewardType::TowerTreasure, 1, 0)}, false));
    ASSERT_EQ(party->towerStats.acquiredTreasures.size(), 1u);
    EXPECT_EQ(party->towerStats.acquiredTreasures[0]->QuantityFound, 1);
    // Which of the two came first depends on the random source, so its key is remembered rather
    // than assumed.
    const std::string first = party->towerStats.acquiredTreasures[0]->KeyId;
    // One of the two is still missing, so the needed draw has to pick that one, and its amount of
    // 3 becomes the new record's count.
    Draw(Table("Needed", {Entry(TowerDropRewardType::NeededTowerTreasure, 1, 3)}, false));
    ASSERT_EQ(party->towerStats.acquiredTreasures.size(), 2u);
    EXPECT_NE(party->towerStats.acquiredTreasures[1]->KeyId, first);
    EXPECT_EQ(party->towerStats.acquiredTreasures[1]->QuantityFound, 3);
    // Every droppable one owned: a needed draw takes any droppable one, never the special.
    for (int i = 0; i < 6; ++i) {
        Draw(Table("Needed", {Entry(TowerDropRewardType::NeededTowerTreasure)}, false));
    }
    EXPECT_EQ(party->towerStats.acquiredTreasures.size(), 2u);
}

// The roller and the collection from the history count a treasure's finds by one rule.
TEST_F(TowerFixture, ADrawnTreasureAddsItsEntrysFindsAndNeverFewerThanOne) {
    // With a single treasure each draw lands on the same record, so its count is a running total:
    // amounts -3, 0, 1 and 4 bring it to 1, 2, 3 and 7. The helper function is checked beside the
    // roller to keep the two in step.
    AddTreasure("TR_A", 1);
    const struct {
        int amount;
        int finds;
    } cases[] = {{-3, 1}, {0, 1}, {1, 1}, {4, 4}};
    int total = 0;
    for (const auto& c : cases) {
        Draw(Table("Treasure", {Entry(TowerDropRewardType::TowerTreasure, 1, c.amount)}, false));
        total += c.finds;
        ASSERT_EQ(party->towerStats.acquiredTreasures.size(), 1u);
        EXPECT_EQ(party->towerStats.acquiredTreasures[0]->QuantityFound, total) << c.amount;
        EXPECT_EQ(TowerTreasureFinds(c.amount), c.finds);
    }
    EXPECT_EQ(TowerTreasureFinds(), 1) << "a collected reward without an amount is one find";
}

TEST_F(TowerFixture, DrawsWithoutCandidatesOrTargetsEndWithoutAReward) {
    Table("Loop", {});
    // Created empty and filled afterwards, because its one entry names the table itself. Drawing
    // it must end with no reward instead of following itself forever.
    auto loop = Table("Self", {});
    auto nested = Entry(TowerDropRewardType::TowerRewardTable);
    nested->TowerRewardsTable = "Self";
    loop->weightedRewards = {nested};
    auto unknown = Entry(TowerDropRewardType::TowerRewardTable);
    unknown->TowerRewardsTable = "Nowhere";
    auto gearKey = Entry(TowerDropRewardType::Gear);
    // An explicit gear key that matches no gear gives nothing. The last table in the list below
    // covers the other case, a gear entry without any item.
    gearKey->Item = std::make_shared<TowerDropGearItem>();
    gearKey->Item->GearKey = "GR_Missing";
    for (const auto& table : {loop, Table("Unknown", {unknown}, false), Table("Gear", {gearKey}, false),
                              Table("NoTreasure", {Entry(TowerDropRewardType::TowerTreasure)}, false),
                              Table("NoCollectible", {Entry(TowerDropRewardType::Collectible)}, false),
                              Table("NoSlotGear", {Entry(TowerDropRewardType::Gear)}, false)}) {
        EXPECT_FALSE(Draw(table)) << table->IdKey;
    }
    // Neither the add hook nor the redeem hook may run for a draw that failed, and both write to
    // this list.
    EXPECT_TRUE(history.empty());
}

// The climb's progress and the rewards paid for it must reach storage together; saved apart, an
// interruption between them could keep one and lose the other.
TEST_F(TowerFixture, ALandingsClimbAndRewardsAreSavedInOneGroup) {
    Qualify();
    manager->OnBeginTowerCombat(0);
    Table("L1", {Entry(TowerDropRewardType::Element)});
    auto landing = std::make_shared<TowerLanding>();
    landing->Reward1DropTable = "L1";
    std::vector<int> groups;
    // Notes the number of open groups at each character or party save, while the gateway itself
    // does the same for the climb.
    gateway.onCall = [&](const std::string& call) {
        if (call == "SavePlayerCharacter" || call == "SaveCharacterParty") {
            groups.push_back(gateway.openGroups);
        }
    };
    const int before = gateway.statusSaves;
    manager->OnTowerLandingReached(landing);
    engine.Frame(0.0f);
    EXPECT_GT(gateway.statusSaves, before);
    EXPECT_EQ(gateway.groupsAtLastStatusSave, 1) << "the climb past the landing is saved with its rewards";
    ASSERT_FALSE(groups.empty());
    // Comparing with a list of ones of equal length checks each recorded save without fixing how
    // many there are.
    EXPECT_EQ(groups, std::vector<int>(groups.size(), 1)) << "the party's rewards are saved with the climb";
    // Zero here shows that the group was closed again once the landing was handled.
    EXPECT_EQ(gateway.openGroups, 0);
}

TEST_F(TowerFixture, ALandingPaysItsTablesAndIsSavedBeforeItIsAnnounced) {
    Qualify();
    manager->OnBeginTowerCombat(0);
    Table("L1", {Entry(TowerDropRewardType::Element)});
    Table("L2", {Entry(TowerDropRewardType::EveBolt)});
    auto landing = std::make_shared<TowerLanding>();
    landing->Reward1DropTable = "L1";
    // No such table exists. The slot must be skipped without stopping the third one from paying.
    landing->Reward2DropTable = "Nowhere";
    landing->Reward3DropTable = "L2";
    int announced = 0;
    // Overwritten by each announcement, so at the end it holds the empty landing's 0. The two
    // rewards of the first landing are counted through redeemed instead.
    std::size_t paid = 0;
    int savesAtAnnounce = 0;
    auto& event = Asset<GameEventOfTowerDropRewardList>("SE_TowerLandingReachedRewards");
    ResponseList<ListRef<std::shared_ptr<TowerDropReward>>> responses;
    // The list may be null, which is counted as no rewards.
    responses.AddListener([&](const ListRef<std::shared_ptr<TowerDropReward>>& list) {
        ++announced;
        paid = list ? list->size() : 0;
        savesAtAnnounce = gateway.statusSaves;
    });
    BasicGameEventListener<ListRef<std::shared_ptr<TowerDropReward>>> listener;
    listener.GameEvent = &event;
    listener.Event = &responses;
    event.RegisterListener(listener);
    const int before = gateway.statusSaves;
    manager->OnTowerLandingReached(landing);
    engine.Frame(0.0f);
    // A landing without any reward table is announced all the same.
    manager->OnTowerLandingReached(std::make_shared<TowerLanding>());
    engine.Frame(0.0f);
    // The listener and its responses are locals, so they must leave the event, which outlives
    // them, before the test ends.
    event.UnregisterListener(listener);
    EXPECT_EQ(announced, 2);
    EXPECT_EQ(paid, 0u);
    EXPECT_GT(savesAtAnnounce, before);
    EXPECT_EQ(redeemed.size(), 2u);
}

// The element is redeemed by its own draw, while the dungeon key is left pending, which gives one
// reward of each state to collect.
TEST_F(TowerFixture, ACollectSendsOnlyTheRewardsNotYetRedeemed) {
    auto key = Entry(TowerDropRewardType::DungeonKey);
    key->ItemKey = "DG_Cellar";
    auto paid = Draw(Table("Element", {Entry(TowerDropRewardType::Element)}, false));
    auto pending = Draw(Table("Key", {key}, false));
    ASSERT_TRUE(paid && pending);
    // Forgets what the draws redeemed, so the list shows just what the collect sends.
    redeemed.clear();
    auto task = manager->CollectRewards({paid, pending, nullptr});
    engine.Frame(0.0f);
    // The result is the number of rewards sent on: the redeemed element and the null entry are
    // passed over, which leaves the key.
    EXPECT_EQ(task.Result(), 1);
    ASSERT_EQ(redeemed.size(), 1u);
    EXPECT_EQ(redeemed[0], pending->Reward);
    auto again = manager->CollectRewards({paid, pending});
    engine.Frame(0.0f);
    // The first collect had the key marked redeemed, so repeating the call pays nothing twice.
    EXPECT_EQ(again.Result(), 0);
}

// Adds three tribute levels to the fixture, at 1000, 1500 and 2250 gold, each with a single
// element entry so that a level passed gives one certain reward.
class TributeTest : public TowerFixture {
protected:
    void SetUp() override {
        for (int threshold : {1000, 1500, 2250}) {
            auto t = Table("TT" + std::to_string(threshold), {Entry(TowerDropRewardType::Element)}, false);
            t->TributeIndex = threshold;
            Asset<TributeTableListVariable>("SO_TributeTables").Values()->push_back(t);
        }
    }
    // Gold is added to what the character has earned, and the request then moves the whole balance
    // into the party's tribute. Amounts therefore build up over calls, and Pay(0) is a request
    // with nothing new to give.
    void Pay(std::int64_t gold) {
        active->goldEarned.SetValue(active->goldEarned.Value() + BigInteger(gold));
        manager->OnRequestTribute();
        engine.Frame(0.0f);
    }
};

TEST_F(TributeTest, AThresholdIsPassedOnlyWhenExceededAndPaysOnce) {
    // Exactly 1000 is not yet past the 1000 level. The gold is taken all the same, and one more
    // coin makes 1001 and pays. The empty request afterwards stays on the same level and pays
    // nothing.
    Pay(1000);
    EXPECT_TRUE(redeemed.empty());
    EXPECT_EQ(party->tributeGold.Value(), BigInteger(1000));
    EXPECT_EQ(active->GoldBalance(), BigInteger(0));
    Pay(1);
    ASSERT_EQ(redeemed.size(), 1u);
    Pay(0);
    EXPECT_EQ(redeemed.size(), 1u);
}

TEST_F(TributeTest, TheGoldPaidAndTheTributeWithItsRewardAreSavedInOneGroup) {
    std::vector<std::pair<std::string, int>> saves;
    gateway.onCall = [&](const std::string& call) {
        if (call == "SavePlayerCharacter" || call == "SaveCharacterParty") {
            saves.emplace_back(call, gateway.openGroups);
        }
    };
    // 1001 is just enough to pass the first level, so this one request saves spent gold, tribute
    // and reward.
    Pay(1001);
    ASSERT_EQ(redeemed.size(), 1u);
    // The comparison fixes the order, party before character, as well as one save of each with a
    // single group open.
    const std::vector<std::pair<std::string, int>> together{{"SaveCharacterParty", 1}, {"SavePlayerCharacter", 1}};
    EXPECT_EQ(saves, together) << "the character's spent gold is saved with the party's tribute";
    EXPECT_EQ(gateway.openGroups, 0);
}

TEST_F(TributeTest, CrossingSeveralLevelsPaysTheHighestOnce) {
    // Set directly, without a request, so no level is paid for this starting sum. At 900 the party
    // is below the lowest threshold and has no level, hence the null.
    party->tributeGold.SetValue(BigInteger(900));
    EXPECT_EQ(manager->GetTributeLevelByAmount(BigInteger(900)), nullptr);
    // 900 + 1400 = 2300 passes all three thresholds in one step, yet a single reward is due, for
    // the level at 2250.
    Pay(1400);
    ASSERT_EQ(redeemed.size(), 1u);
    EXPECT_EQ(manager->GetTributeLevelByAmount(party->tributeGold.Value())->IdKey, "TT2250");
}

// Tables without ids are told apart as objects: lifting the tribute from one
// blank-id level to the next still pays that level's drop.
TEST_F(TributeTest, ANewLevelWhoseTableHasNoIdStillPays) {
    // A reference to the live list, so clearing and refilling it swaps out the levels made in
    // SetUp.
    auto& tables = *Asset<TributeTableListVariable>("SO_TributeTables").Values();
    for (const char* blank : {"", " "}) {
        tables.clear();
        for (int threshold : {1000, 1500}) {
            auto t = Table(blank, {Entry(TowerDropRewardType::Element)}, false);
            t->TributeIndex = threshold;
            tables.push_back(t);
        }
        redeemed.clear();
        party->tributeGold.SetValue(BigInteger(1200));
        // 1200 is on the 1000 level, and 1200 + 400 = 1600 lifts it past 1500. Both tables share
        // the same blank id, so comparing ids would see no change and pay nothing.
        Pay(400);
        EXPECT_EQ(redeemed.size(), 1u) << "\"" << blank << "\"";
        // 1601 is still on the 1500 level, so the second request must not pay again.
        Pay(1);
        EXPECT_EQ(redeemed.size(), 1u) << "the same level pays once";
    }
}

}  // namespace
}  // namespace vr::test

namespace vr::test {

// A treasure's thresholds pay once each as reward messages when the finds
// reach them; a kind the game has no reward of stays due.
TEST_F(TowerFixture, TreasureThresholdsPayOnceEachWhenTheFindsReachThem) {
    using Posted =
        Heard<std::shared_ptr<MessageCategorizer>, std::string, ListRef<std::shared_ptr<RewardHistoryItem>>>;
    // Listens before the first find, so that each reward message is recorded with its key and its
    // list of rewards.
    Posted posted(&Asset<GameEventOfMesageRewardList>("SE_RequestAddMessageForRewardList"));
    auto treasure = AddTreasure("TR_Cup", 1);
    const auto threshold = [](TowerTreasureRewardType type, int at, const char* id, int quantity) {
        TowerTreasureQuantityReward r;
        r.RewardType = type;
        r.Threshold = at;
        r.IdKey = id;
        r.Quantity = quantity;
        return r;
    };
    // Two of the rewards have an empty id, and the last is of the kind that cannot be paid. It is
    // due from the first find on, so a message or an award for it would show up in the counts
    // below.
    treasure->rewards = {threshold(TowerTreasureRewardType::Everlerium, 2, "T2", 5),
                         threshold(TowerTreasureRewardType::Element, 4, "T4", 3),
                         threshold(TowerTreasureRewardType::Element, 9, "", 1),
                         threshold(TowerTreasureRewardType::EveBolt, 10, "", 1),
                         threshold(TowerTreasureRewardType::Dungeonality, 1, "TD", 1)};
    // Hands finds to the manager directly, without a draw, so that the running total is exact: 1,
    // 3, 4, 8, 9 and 10 over the calls below.
    const auto find = [&](int quantity) {
        auto reward = std::make_shared<TowerTreasureReward>();
        reward->Item = treasure;
        manager->ProcessTowerTreasureReward(reward, quantity);
        engine.Frame(0.0f);
    };
    find(1);
    EXPECT_EQ(posted.count(), 0u);
    find(2);  // 3 finds: the first threshold
    ASSERT_EQ(posted.count(), 1u);
    // The message key joins the treasure's key, the threshold and the reward's id, which keeps the
    // messages of one treasure apart.
    EXPECT_EQ(std::get<1>(posted.raises[0]), "TWR_TR_Cup_2:T2");
    const auto& first = std::get<2>(posted.raises[0]);
    ASSERT_EQ(first->size(), 1u);
    EXPECT_EQ(first->front()->RewardType, RewardType::Everlerium);
    find(1);  // 4 finds: the second, and the first is not paid again
    ASSERT_EQ(posted.count(), 2u);
    EXPECT_EQ(std::get<1>(posted.raises[1]), "TWR_TR_Cup_4:T4");
    // 8 finds lie between the thresholds at 4 and 9, so no message is added.
    find(4);
    EXPECT_EQ(posted.count(), 2u);
    // Two thresholds without an id each pay at their own count.
    find(1);
    find(1);
    EXPECT_EQ(posted.count(), 4u);
    const auto& owned = party->towerStats.acquiredTreasures.front();
    // Paid thresholds are remembered as count and id together, so the two blank ids stay distinct
    // as "9:" and "10:". The unpaid kind is absent, which is what keeps it due.
    EXPECT_EQ(owned->awardsAchieved, (std::vector<std::string>{"2:T2", "4:T4", "9:", "10:"}));
}

}  // namespace vr::test
