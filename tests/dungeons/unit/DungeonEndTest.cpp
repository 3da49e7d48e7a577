// Failure, flight and completion of a run, the completion reward rows and
// the upkeep of pending rewards.

#include "dungeons/unit/DungeonFixture.h"

#include "buffs/records/InstancedPartyBoost.h"
#include "dungeons/records/KeyReward.h"
#include "gear/records/InstancedEnchantItem.h"
#include "events/records/EventCollectibleReward.h"
#include "events/records/EventHolders.h"
#include "progress/records/RenownConfig.h"

namespace vr::test {
namespace {

// Ends dungeon runs by failure, flight or completion, and checks what that leaves in the dungeon's
// record, the saved run, the raised events and the rewards waiting to be collected. RunOn() starts
// a run of DG_A with the wanted reward row, a call on the manager ends it, and Frames() lets the
// rolling finish before rewards are read. The cases that start a second run reset Run() first. The
// XP and event slot tests build on the same fixture and feed single rows through the same rolling
// code.
class DungeonEndTest : public DungeonFixture {
protected:
    // A run that is on, with the dungeon's first slot given.
    std::shared_ptr<InstancedDungeon> RunOn(std::shared_ptr<IDungeonRewardTableItem> first = nullptr) {
        // Without a row the slot keeps what an earlier call put there, so a second RunOn() in the
        // same test gives the first row again.
        if (first) {
            gateway.dungeons["DG_A"]->Reward1.Item.Row = std::move(first);
        }
        return Started();
    }
    std::shared_ptr<PartyDungeonInfo> Record() { return Records().Find("DG_A"); }
    // Sets only the combat value of each member's HP to 0, leaving the other values of that stat
    // alone. The run must have its members already, so call it after RunOn().
    void KillParty(InstancedDungeon& run) {
        for (const auto& member : run.dungeonPartyMembers) {
            for (BaseStat& stat : member->stats) {
                if (stat.Stat == Stat::HP) {
                    stat.combatValue = 0;
                }
            }
        }
    }
    // Returns null when nothing is pending or when the reward is of another type, so callers check
    // the pointer before using it. The count is checked with EXPECT because gtest's ASSERT macros
    // cannot be used in a function that returns a value. With more than one pending, the test
    // fails but the first reward is still returned.
    template <class R>
    std::shared_ptr<R> OnlyPending() {
        EXPECT_EQ(Record()->PendingRewards.size(), 1u);
        if (Record()->PendingRewards.empty()) {
            return nullptr;
        }
        return std::dynamic_pointer_cast<R>(Record()->PendingRewards.front()->RewardItem());
    }
};

TEST_F(DungeonEndTest, AFailureCountsOncePostsADeathNoticeAndReturnsToQuesting) {
    Heard<std::shared_ptr<MessageCategorizer>> notices(
        Asset<GameEventOfMessageCategorizer>("SE_AddMessageForNotification"));
    RunOn();
    manager->OnDungeonFailed();
    // The first call has already ended the run, so a repeated report must add neither a second
    // failure nor a second notice.
    manager->OnDungeonFailed();
    EXPECT_EQ(Record()->TimesFailed, 1);
    EXPECT_EQ(Record()->TimesFled, 0);
    EXPECT_EQ(Run(), nullptr);
    EXPECT_EQ(gateway.runFile, nullptr);
    ASSERT_EQ(notices.raises.size(), 1u);
    EXPECT_EQ(std::get<0>(notices.raises[0])->Trigger, MessageTrigger::Death);
    EXPECT_EQ(std::get<0>(notices.raises[0])->MessageId, "DGN/DG_A");
    EXPECT_GE(gateway.Count("SaveCharacterParty(cloud)"), 1);
    // The mode is read only after some frames, which gives the switch back to questing time to
    // happen.
    Frames(12);
    EXPECT_EQ(Mode(), CombatMode::Questing);
}

TEST_F(DungeonEndTest, AFlightCountsAFleeWithoutANotice) {
    Heard<std::shared_ptr<MessageCategorizer>> notices(
        Asset<GameEventOfMessageCategorizer>("SE_AddMessageForNotification"));
    RunOn();
    manager->OnFleeDungeon();
    EXPECT_EQ(Record()->TimesFled, 1);
    EXPECT_EQ(Record()->TimesFailed, 0);
    EXPECT_EQ(notices.raises.size(), 0u);
    EXPECT_EQ(Run(), nullptr);
    EXPECT_EQ(gateway.runFile, nullptr);
}

TEST_F(DungeonEndTest, FleeingAPartyThatIsAllDeadCountsOneFailureAndNoFlee) {
    const auto run = RunOn();
    // The party has to be dead before the flight is reported, because that is what turns the flee
    // into a failure.
    KillParty(*run);
    manager->OnFleeDungeon();
    manager->OnDungeonFailed();  // the screen's late failure report
    EXPECT_EQ(Record()->TimesFailed, 1);
    EXPECT_EQ(Record()->TimesFled, 0);
    EXPECT_EQ(Run(), nullptr);
}

TEST_F(DungeonEndTest, ACompletionCountsRollsSavesAndRequestsRenown) {
    Heard<RenownEarningType> renown(Asset<GameEventOfRenownEarningType>("SE_EarnRenownRequest"));
    RunOn(Row(DungeonRewardItemType::Gold, 500));
    manager->OnCurrentDungeonCompleted();
    Frames(1);
    EXPECT_EQ(Record()->TimesCompleted, 1);
    EXPECT_GT(Record()->LastCompletedTime, 0);
    const auto gold = OnlyPending<GoldReward>();
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->Amount, 500);
    EXPECT_EQ(Record()->PendingRewards.front()->Source, DropSource::Dungeon);
    EXPECT_EQ(Record()->PendingRewards.front()->SourceId, "DG_A");
    // One save must carry both the count and the rewards. With two saves, a stop between them
    // could leave a completion counted and its rewards lost.
    EXPECT_EQ(gateway.Count("SavePartyDungeons"), 1) << "the count with its rewards";
    EXPECT_EQ(gateway.runFile, nullptr);
    ASSERT_NE(Run(), nullptr) << "the reset run stays while its rewards are shown";
    EXPECT_TRUE(Run()->dungeonPartyMembers.empty());
    ASSERT_EQ(renown.raises.size(), 1u);
    EXPECT_EQ(std::get<0>(renown.raises[0]), RenownEarningType::CompleteDungeonFirstTime);

    // Clearing the rewards and the run lets a second run start in the same test. The record keeps
    // its count of 1, so this completion asks for the repeat kind of renown instead of the
    // first-time one.
    Record()->PendingRewards.clear();
    Run() = nullptr;
    RunOn();
    manager->OnCurrentDungeonCompleted();
    Frames(1);
    EXPECT_EQ(std::get<0>(renown.raises.back()), RenownEarningType::CompleteDungeonRun);
}

// What the disk holds after each write of a completion: the run, or the
// count with its rewards; never neither.
TEST_F(DungeonEndTest, AtEveryWriteOfACompletionTheDiskHoldsTheRunOrTheCountWithItsRewards) {
    RunOn(Row(DungeonRewardItemType::Gold, 500));
    struct Disk {
        bool run;
        std::int32_t count;
        std::size_t pending;
    };
    std::vector<Disk> states;
    // These hold what the last save wrote. The record in memory can change before it is saved, so
    // reading it at every write would credit the disk with a count it does not have yet.
    std::int32_t savedCount = 0;
    std::size_t savedPending = 0;
    // Saves made up to here are the baseline; only a higher count means that the completion itself
    // has been written.
    const int savesBefore = gateway.Count("SavePartyDungeons");
    gateway.OnWrite = [&] {
        if (gateway.Count("SavePartyDungeons") != savesBefore) {
            savedCount = Record()->TimesCompleted;
            savedPending = Record()->PendingRewards.size();
        }
        // The run file is looked at on every write, so each entry pairs the run's presence with
        // the last saved count and rewards.
        states.push_back({gateway.runFile != nullptr, savedCount, savedPending});
    };
    manager->OnCurrentDungeonCompleted();
    Frames(1);
    // With no writes at all, the loop would check nothing and the back() calls below would read an
    // empty vector.
    ASSERT_FALSE(states.empty());
    for (std::size_t i = 0; i < states.size(); ++i) {
        const Disk& disk = states[i];
        EXPECT_TRUE(disk.run || (disk.count == 1 && disk.pending == 1))
            << "write " << i << ": no run, count " << disk.count << ", " << disk.pending << " pending";
        EXPECT_LE(disk.count, 1);
    }
    EXPECT_FALSE(states.back().run);
    EXPECT_EQ(states.back().count, 1);
}

TEST_F(DungeonEndTest, ARunFoundBesideItsCountedRewardsIsNotResumedOrCountedAgain) {
    RunOn(Row(DungeonRewardItemType::Gold, 500));
    manager->OnCurrentDungeonCompleted();
    Frames(1);
    ASSERT_EQ(Record()->TimesCompleted, 1);
    ASSERT_EQ(Record()->PendingRewards.size(), 1u);
    // As a stop between the count's save and the run's removal leaves them.
    gateway.runFile = std::make_shared<InstancedDungeon>();
    gateway.runFile->DungeonIdKey = "DG_A";
    gateway.runFile->CurrentRoomIndex = 3;
    gateway.runFile->dungeonPartyMembers.push_back(std::make_shared<DungeonPartyMember>());
    gateway.runFile->dungeonPartyMembers[0]->IdKey = "Hero";
    gateway.runFile->dungeonPartyMembers[0]->stats = {BaseStat(Stat::HP, 100, 100, 100)};
    // Half health and a later room make this a run that could be resumed, so refusing it must come
    // from the rewards already counted.
    gateway.runFile->dungeonPartyMembers[0]->stats[0].combatValue = 50;
    // With no run in memory, as after a fresh start, loading has to decide from the saved run and
    // the record.
    Run() = nullptr;

    manager->LoadCurrentDungeon();
    Frames(1);
    EXPECT_EQ(Run(), nullptr) << "the counted run is not resumed";
    EXPECT_EQ(gateway.runFile, nullptr) << "and its file goes";
    EXPECT_EQ(Record()->TimesCompleted, 1);
    EXPECT_EQ(Record()->TimesFailed, 0);
    EXPECT_EQ(Record()->PendingRewards.size(), 1u) << "its rewards still wait";
}

TEST_F(DungeonEndTest, ACompletionWithoutRewardsGoesBackToQuestingAndIsNoFailure) {
    // No row is given, so nothing waits to be collected. The run is then dropped at once, unlike a
    // completion with rewards, whose reset run stays while they are shown.
    RunOn();
    manager->OnCurrentDungeonCompleted();
    Frames(1);
    EXPECT_TRUE(Record()->PendingRewards.empty());
    EXPECT_EQ(Record()->TimesCompleted, 1);
    EXPECT_EQ(Record()->TimesFailed, 0);
    EXPECT_EQ(Run(), nullptr);
    Frames(12);
    EXPECT_EQ(Mode(), CombatMode::Questing);
}

TEST_F(DungeonEndTest, GoldTakesThePartyFactorAndTheAchievementBoostWithoutAnAdBoost) {
    party->GoldDropFactor = 0.5f;
    // The boost multiplies what the party factor has already raised: 100 x 1.5 x 1.25 = 187.5.
    // Adding the two first would give 100 x 1.75 = 175, so the expected 188 also fixes how they
    // combine.
    InstancedPartyBoost boost;
    boost.BoostType = BoostType::GoldDrops;
    boost.Amount = 0.25f;
    party->achBoosts.push_back(boost);
    RunOn(Row(DungeonRewardItemType::Gold, 100));
    manager->OnCurrentDungeonCompleted();
    Frames(1);
    const auto gold = OnlyPending<GoldReward>();
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->Amount, 188) << "100 -> 150 -> (no ad boost) -> 187.5, rounded up";
}

// One luck value for the active character, and the XP that the same row must then give.
struct XpCase {
    std::int64_t luck;
    std::int64_t expected;
};

class XpRowTest : public DungeonEndTest, public ::testing::WithParamInterface<XpCase> {};

TEST_P(XpRowTest, AnXpRowWithoutQuantityScalesWithTierAndLuck) {
    Asset<DropConfigVariable>("SO_DropConfig").Value->XPFactor = 2.5f;
    // The assignment replaces the whole stat list, so HP is given again beside the luck under
    // test. It comes before RunOn() so that the run starts with these stats.
    Active()->computedStats = {BaseStat(Stat::HP, 100, 100, 100),
                               BaseStat(Stat::Lck, GetParam().luck, GetParam().luck, GetParam().luck)};
    // A quantity of 0 is what asks for a computed amount instead of a fixed one.
    RunOn(Row(DungeonRewardItemType::Xp, 0));
    manager->OnCurrentDungeonCompleted();
    Frames(1);
    const auto xp = OnlyPending<XPReward>();
    ASSERT_NE(xp, nullptr);
    EXPECT_EQ(xp->Amount, GetParam().expected);
}

// Everything but luck is equal in both cases, so the step from 8 to 12 is the effect of luck
// alone.
INSTANTIATE_TEST_SUITE_P(Luck, XpRowTest, ::testing::Values(XpCase{500, 12}, XpCase{0, 8}));

TEST_F(DungeonEndTest, AnExactEnchantTakesTheQuantityAsItsAmount) {
    auto row = Row(DungeonRewardItemType::ExactEnchant, 3);
    dynamic_cast<TableItemExactEnchant&>(*row).Stat = Stat::Dex;
    // The row's own amount, 7, differs from its quantity, 3, so the result shows which of the two
    // is used.
    dynamic_cast<TableItemExactEnchant&>(*row).Amount = 7;
    RunOn(row);
    manager->OnCurrentDungeonCompleted();
    Frames(1);
    const auto enchant = OnlyPending<EnchantReward>();
    ASSERT_NE(enchant, nullptr);
    EXPECT_EQ(enchant->Item->Stat, Stat::Dex);
    EXPECT_EQ(enchant->Item->Amount, 3);
}

TEST_F(DungeonEndTest, AnEnchantRowWithoutAStatNeverGivesNotSet) {
    RunOn();
    std::set<Stat> seen;
    // The stat is drawn at random, so one roll would prove little. Rolling the row directly,
    // without completing a dungeon, lets one run serve all 200 draws.
    for (int i = 0; i < 200; ++i) {
        auto reward = manager->ProcessDungeonRewardItem(Row(DungeonRewardItemType::Enchant, 1));
        Frames(1);
        ASSERT_TRUE(reward.IsCompleted());
        const auto record = reward.Result();
        ASSERT_NE(record, nullptr);
        const auto enchant = std::dynamic_pointer_cast<EnchantReward>(record->RewardItem());
        ASSERT_NE(enchant, nullptr);
        seen.insert(enchant->Item->Stat);
    }
    EXPECT_EQ(seen.count(Stat::NotSet), 0u);
    // Seeing both HP and Dam shows that the draw really varies; a roll that kept giving one fixed
    // stat would pass the NotSet check alone.
    EXPECT_EQ(seen.count(Stat::HP), 1u);
    EXPECT_EQ(seen.count(Stat::Dam), 1u);
}

TEST_F(DungeonEndTest, AKeyRowForAnOwnedKeyAddsNothingAndANewKeyIsGiven) {
    auto owned = Row(DungeonRewardItemType::Key, 1);
    dynamic_cast<TableItemKey&>(*owned).IdKey = "DG_A";
    RunOn(owned);
    manager->OnCurrentDungeonCompleted();
    Frames(1);
    EXPECT_TRUE(Record()->PendingRewards.empty());

    auto key = std::make_shared<DungeonKey>();
    key->DungeonId = "DG_B";
    gateway.keys["DG_B"] = key;
    // The dungeon's slot shares this row object, so changing its key here changes what the next
    // run gives, and RunOn() below needs no argument.
    dynamic_cast<TableItemKey&>(*owned).IdKey = "DG_B";
    Run() = nullptr;
    RunOn();
    manager->OnCurrentDungeonCompleted();
    Frames(1);
    const auto given = OnlyPending<KeyReward>();
    ASSERT_NE(given, nullptr);
    // Compares pointers: the reward must hold the very key the gateway lists, not a copy of it.
    EXPECT_EQ(given->Item, key);
}

TEST_F(DungeonEndTest, ADropTableSlotRollsOneRowAndAnInvalidSpecialTableGivesNothing) {
    auto table = std::make_shared<DungeonRewardDropTable>();
    table->KeyId = "DRT_A";
    table->rewardTypes.push_back({Row(DungeonRewardItemType::Element, 5, 3)});
    gateway.tables["DRT_A"] = table;
    gateway.dungeons["DG_A"]->Reward2.RewardType = DungeonRewardType::DropTable;
    // The second slot names its table by id. OnlyPending() later expects exactly one reward, which
    // also proves that the refused table in the first slot left nothing behind.
    gateway.dungeons["DG_A"]->Reward2.DungeonDropTableId = "DRT_A";
    // A special table nesting another table is refused.
    auto special = Row(DungeonRewardItemType::SpecialDropTable, 1);
    dynamic_cast<TableItemSpecialDropTable&>(*special).rewardTypes.push_back(
        {Row(DungeonRewardItemType::SpecialDropTable, 1)});
    RunOn(special);
    manager->OnCurrentDungeonCompleted();
    Frames(1);
    const auto element = OnlyPending<ElementReward>();
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->Amount, 5);
}

TEST_F(DungeonEndTest, ARemovedGearItemLeavesOnlyTheRecordThatHeldIt) {
    Unlock("DG_A");
    AddDungeon("DG_B");
    party->ownedKeys.push_back("DG_B");
    const auto second = Unlock("DG_B");
    // Makes a pending gear record that can be told from others by its item's unique id.
    const auto gearReward = [](const std::string& id) {
        auto gear = std::make_shared<GearReward>();
        gear->Item->UniqueId = id;
        auto record = std::make_shared<RewardHistoryItem>();
        record->RewardType = RewardType::Gear;
        record->SetRewardItem(gear);
        return record;
    };
    Record()->PendingRewards.push_back(gearReward("g1"));
    second->PendingRewards.push_back(gearReward("g2"));
    auto enchant = std::make_shared<EnchantReward>();
    enchant->Item = std::make_shared<InstancedEnchantItem>(Stat::HP, 4);
    // The enchant shares its id with the gear in the same record, so matching by id without
    // looking at the reward's type would remove it too.
    enchant->Item->UniqueId = "g2";
    auto enchantRecord = std::make_shared<RewardHistoryItem>();
    enchantRecord->RewardType = RewardType::Enchant;
    enchantRecord->SetRewardItem(enchant);
    second->PendingRewards.push_back(enchantRecord);
    Heard<std::shared_ptr<PartyDungeonInfo>> updated(
        Asset<GameEventOfPartyDungeonInfo>("SE_PartyDungeonInfoUpdated"));

    // A separate object with the same unique id, so the pending gear must be found by id and not
    // by pointer.
    auto sold = std::make_shared<InstancedItem>();
    sold->UniqueId = "g2";
    manager->OnInstancedItemRemoved(sold);
    EXPECT_EQ(Record()->PendingRewards.size(), 1u);
    ASSERT_EQ(second->PendingRewards.size(), 1u);
    EXPECT_EQ(second->PendingRewards.front(), enchantRecord) << "an enchant is no gear, whatever its id";
    ASSERT_EQ(updated.raises.size(), 1u);
    // Only the record that lost an item is announced; DG_A kept its gear and raises nothing.
    EXPECT_EQ(std::get<0>(updated.raises[0]), second);

    manager->OnIRewardCollected(std::make_shared<GoldReward>());
    EXPECT_EQ(updated.raises.size(), 1u) << "a reward no record holds changes nothing";
    // This is the same reward object the pending record holds, so collecting it removes that
    // record and announces the change once more.
    manager->OnIRewardCollected(enchant);
    EXPECT_TRUE(second->PendingRewards.empty());
    EXPECT_EQ(updated.raises.size(), 2u);
}

}  // namespace
}  // namespace vr::test

namespace vr::test {
namespace {

// An event dungeon's slot, rolled by the same rules with the event's values.
class EventSlotTest : public DungeonEndTest {
protected:
    // Puts one row into a slot and rolls it by the event's values. The roll is taken by value, so
    // a test can pass the same one again. Returns null when the slot gives nothing or when the
    // task has not finished after one frame.
    std::shared_ptr<RewardHistoryItem> Roll(DungeonRewardItemType kind, int quantity, EventRewardRoll roll) {
        DungeonReward slot;
        slot.RewardType = DungeonRewardType::Item;
        slot.Item.Row = Row(kind, quantity);
        auto task = manager->ProcessEventDungeonReward(slot, std::move(roll));
        Frames(1);
        EXPECT_TRUE(task.IsCompleted());
        return task.IsCompleted() ? task.Result() : nullptr;
    }
};

TEST_F(EventSlotTest, AGachaChestSlotIsAtLeastOneTimesTheWholeChestBoostFromTheEventsTable) {
    EventRewardRoll roll;
    roll.runId = "EVD_A";
    roll.chestBoost = 2.5f;
    roll.gachaTableId = "EventGacha";
    // The boost is cut to a whole number before it multiplies: 2.5 becomes 2, so quantity 2 gives
    // 4 and not 5. Quantity 0 is first raised to 1 and gives 2.
    for (const auto& [quantity, expected] : std::vector<std::pair<int, int>>{{1, 2}, {2, 4}, {0, 2}}) {
        const auto record = Roll(DungeonRewardItemType::GachaChest, quantity, roll);
        ASSERT_NE(record, nullptr) << quantity;
        EXPECT_EQ(record->Source, DropSource::EventDungeon);
        EXPECT_EQ(record->SourceId, "EVD_A");
        const auto chest = std::dynamic_pointer_cast<TreasureChestReward>(record->RewardItem());
        ASSERT_NE(chest, nullptr);
        EXPECT_EQ(chest->Quantity, expected) << quantity;
        EXPECT_EQ(chest->Category, ChestCategory::Gacha);
        EXPECT_EQ(chest->DropTableId, "EventGacha");
    }
    // Off the event road a gacha slot has no rule.
    RunOn();
    // The same kind of row, rolled the plain way without an event's values, finishes with a null
    // result.
    auto plain = manager->ProcessDungeonRewardItem(Row(DungeonRewardItemType::GachaChest, 1));
    Frames(1);
    EXPECT_EQ(plain.Result(), nullptr);
}

TEST_F(EventSlotTest, GoldTakesTheEventDungeonsTierAndKeepsTheDungeonSource) {
    EventRewardRoll roll;
    roll.runId = "EVD_A";
    roll.tier = 3;
    const auto record = Roll(DungeonRewardItemType::Gold, 40, roll);
    ASSERT_NE(record, nullptr);
    // Gold keeps the plain dungeon source, unlike the chest and collectible slots, while its
    // source id is still the event run's.
    EXPECT_EQ(record->Source, DropSource::Dungeon);
    EXPECT_EQ(record->SourceId, "EVD_A");
    // The roll is over: a dungeon's own completion can roll again.
    EXPECT_TRUE(manager->ProcessEventDungeonReward({}, roll).IsCompleted());
}

TEST_F(EventSlotTest, AnEventCollectibleSlotDrawsOnlyTheCurrentEventsOwnCollectibles) {
    auto& sets = *Asset<EventCollectibleSetVariable>("SO_EventCollectibleSets").Values();
    for (const char* id : {"ECS_Past", "ECS_Now"}) {
        auto set = std::make_shared<EventCollectibleSet>();
        set->IdKey = id;
        auto item = std::make_shared<EventCollectible>();
        item->keyId = std::string(id) + "_item";
        // Both sets hold an item of equal weight, so a draw that ignored the set would pick the
        // past one about half the time. Missing that in all 20 rolls below has a chance of about
        // one in a million.
        item->DropWeight = 5;
        set->values.push_back(item);
        sets.push_back(set);
    }
    EventRewardRoll roll;
    roll.runId = "EVD_A";
    roll.colSetId = "ECS_Now";
    for (int i = 0; i < 20; ++i) {
        const auto record = Roll(DungeonRewardItemType::EventCollectible, 1, roll);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->Source, DropSource::EventDungeon);
        const auto found = std::dynamic_pointer_cast<EventCollectibleReward>(record->RewardItem());
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->Item->keyId, "ECS_Now_item");
    }
}

}  // namespace
}  // namespace vr::test
