// Loading, unlocking, starting and restoring dungeon runs.

#include "dungeons/unit/DungeonFixture.h"

#include "dungeons/records/KeyReward.h"

namespace vr::test {
namespace {

using Results = Heard<DungeonStartResult>;

// Drives the dungeon manager against the fixture's gateway, which stands for both the catalogue
// and the save files. A start ends in one result event, while a restore shows only in the current
// run, the party's records and the saved file. Where the gateway's answer has to come back first,
// a frame is stepped before the outcome is checked. The two listeners are members, so they are in
// place before a test's body begins.
class DungeonStartTest : public DungeonFixture {
protected:
    Results results{Asset<GameEventDungeonStartResult>("SE_DungeonStartResult")};
    Heard<> music{Asset<GameEvent>("SE_RequestRemoveMusicOverride")};

    // Needs at least one raise, as it reads the back of the list; the tests check the count first.
    DungeonStartResult Last() const { return std::get<0>(results.raises.back()); }
};

// Both reasons to refuse hold at once, which fixes their order: the pending reward is answered
// before the run in progress. The music is left alone because the refusal comes before that
// request.
TEST_F(DungeonStartTest, APendingRewardRefusesTheStartEvenWithARunOn) {
    auto record = Unlock("DG_A");
    record->PendingRewards.push_back(std::make_shared<RewardHistoryItem>());
    Run() = std::make_shared<InstancedDungeon>();
    manager->StartDungeon(record);
    ASSERT_EQ(results.raises.size(), 1u);
    EXPECT_EQ(Last(), DungeonStartResult::PendingReward);
    EXPECT_EQ(music.raises.size(), 0u);
}

TEST_F(DungeonStartTest, ARunInProgressAnswersMustFleeCurrent) {
    auto record = Unlock("DG_A");
    Run() = std::make_shared<InstancedDungeon>();
    manager->StartDungeon(record);
    ASSERT_EQ(results.raises.size(), 1u);
    EXPECT_EQ(Last(), DungeonStartResult::MustFleeCurrent);
}

TEST_F(DungeonStartTest, ASecondStartWhileTheFirstWaitsAnswersMustFleeCurrent) {
    auto record = Unlock("DG_A");
    // Makes the gateway hold back its answer, so the first start stays open until the test
    // supplies the dungeon.
    gateway.pendingDungeon.emplace();
    manager->StartDungeon(record);
    EXPECT_TRUE(manager->StartInProgress());
    // The second start is refused at once and doesn't disturb the first, whose success arrives as
    // the second result after the answer and one frame.
    manager->StartDungeon(record);
    ASSERT_EQ(results.raises.size(), 1u);
    EXPECT_EQ(Last(), DungeonStartResult::MustFleeCurrent);
    gateway.pendingDungeon->TrySetResult(gateway.dungeons["DG_A"]);
    Frames(1);
    ASSERT_EQ(results.raises.size(), 2u);
    EXPECT_EQ(Last(), DungeonStartResult::Success);
    EXPECT_EQ(Run()->dungeonPartyMembers.size(), 3u);
}

TEST_F(DungeonStartTest, AKeyThePartyDoesNotOwnIsNotAvailableAfterTheMusicRequest) {
    // The record is built by hand instead of through Unlock, so the party has no key for it.
    auto record = std::make_shared<PartyDungeonInfo>();
    record->DungeonIdKey = "DG_Unowned";
    manager->StartDungeon(record);
    ASSERT_EQ(results.raises.size(), 1u);
    EXPECT_EQ(Last(), DungeonStartResult::NotAvailable);
    EXPECT_EQ(music.raises.size(), 1u);
    EXPECT_EQ(Run(), nullptr);
}

TEST_F(DungeonStartTest, ADungeonMissingFromTheCatalogueIsNotAvailableAndPublishesNothing) {
    auto record = Unlock("DG_A");
    // The catalogue is emptied after the unlock: the party still holds the key and the record, and
    // only the lookup of the dungeon itself can fail.
    gateway.dungeons.clear();
    Heard<> mode(Asset<GameEvent>("SE_CurrentCombatModeUpdated"));
    manager->StartDungeon(record);
    Frames(1);
    ASSERT_EQ(results.raises.size(), 1u);
    EXPECT_EQ(Last(), DungeonStartResult::NotAvailable);
    EXPECT_EQ(Run(), nullptr);
    // A failed lookup must leave no trace, so neither the combat mode is announced nor a run
    // saved.
    EXPECT_EQ(mode.raises.size(), 0u);
    EXPECT_EQ(gateway.Count("SaveCurrentDungeon"), 0);
}

TEST_F(DungeonStartTest, NoSelectedDungeonDoesNothing) {
    manager->StartDungeon(nullptr);
    EXPECT_EQ(results.raises.size(), 0u);
    EXPECT_EQ(music.raises.size(), 0u);
}

TEST_F(DungeonStartTest, AStartTakesTheActiveCharacterFirstThenTheRestOnceAndSavesTheRun) {
    Heard<> mode(Asset<GameEvent>("SE_CurrentCombatModeUpdated"));
    const auto run = Started();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(Last(), DungeonStartResult::Success);
    ASSERT_EQ(run->dungeonPartyMembers.size(), 3u);
    EXPECT_EQ(run->dungeonPartyMembers[0]->IdKey, "Hero");
    EXPECT_TRUE(run->dungeonPartyMembers[0]->isLeader);
    EXPECT_TRUE(run->dungeonPartyMembers[0]->isActive);
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_FALSE(run->dungeonPartyMembers[i]->isLeader);
        // The active character is already in front as leader and must not be taken a second time
        // with the rest of the party.
        EXPECT_NE(run->dungeonPartyMembers[i]->IdKey, "Hero");
        EXPECT_EQ(run->dungeonPartyMembers[i]->CurrentAF.Value(), BigDecimal(4.0));
    }
    // The index starts one before room zero, as no room has been entered yet.
    EXPECT_EQ(run->CurrentRoomIndex, -1);
    EXPECT_EQ(run->NextEliteEncounter, 2);
    EXPECT_EQ(run->PartyInfo, Records().Find("DG_A"));
    // Compares pointers: the file holds the very run that was published, not a copy of it.
    EXPECT_EQ(gateway.runFile, run);
    EXPECT_EQ(Mode(), CombatMode::Vaultreach);
    EXPECT_EQ(mode.raises.size(), 1u);
}

TEST_F(DungeonStartTest, CollectibleBonusesOfBothTraitsAddUpToThePartyAttackBuff) {
    const auto dungeon = gateway.dungeons["DG_A"];
    // The first pass finds the first trait slot empty and fills it; the second pass then falls
    // through to the other slot.
    for (const char* id : {"COL_A", "COL_B"}) {
        auto trait = std::make_shared<Dungeonality>();
        trait->CollectibleBonus = std::make_shared<DungeonCollectibleBonus>();
        trait->CollectibleBonus->CollectibleId = id;
        trait->CollectibleBonus->MinQuantity = 2;
        trait->CollectibleBonus->FlatBonusAmount = 0.25f;
        (dungeon->Dungeonality1 ? dungeon->Dungeonality2 : dungeon->Dungeonality1) = trait;
        auto held = std::make_shared<InstancedCollectible>();
        held->KeyId = id;
        // Exactly the minimum of 2 is held, so reaching the minimum is enough for the bonus.
        held->QuantityFound = 2;
        party->acquiredCollectibles.push_back(held);
    }
    const auto run = Started();
    ASSERT_NE(run, nullptr);
    for (const auto& member : run->dungeonPartyMembers) {
        EXPECT_EQ(member->partyAFBuff.Value(), BigDecimal(2.0)) << member->IdKey;
    }
}

TEST_F(DungeonStartTest, LoadingFollowsTheOwnedKeysInOrderAndLinksTheSummaries) {
    AddDungeon("DG_B");
    AddDungeon("DG_C");
    // The keys and the saved records overlap only in part. DG_B is in both, DG_A has a key but no
    // record, DG_C has a record but no key, and DG_Gone has a key the catalogue doesn't know.
    party->ownedKeys = {"DG_A", "DG_B", "DG_Gone"};
    gateway.recordsFile = std::make_shared<PartyDungeons>();
    for (const char* id : {"DG_B", "DG_C"}) {
        auto record = std::make_shared<PartyDungeonInfo>();
        record->DungeonIdKey = id;
        gateway.recordsFile->dungeonInfo.push_back(record);
    }
    manager->LoadDungeons();
    // The record of DG_C adds its missing key at the end, and the unknown DG_Gone keeps its place
    // among the keys.
    EXPECT_EQ(party->ownedKeys, (std::vector<std::string>{"DG_A", "DG_B", "DG_Gone", "DG_C"}));
    ASSERT_EQ(Records().dungeonInfo.size(), 3u);
    // The saved records stay in front, so DG_A, made from its key, comes third after DG_B and
    // DG_C. DG_Gone gets no record.
    EXPECT_EQ(Records().dungeonInfo[2]->DungeonIdKey, "DG_A");
    for (const auto& record : Records().dungeonInfo) {
        ASSERT_NE(record->Info, nullptr) << record->DungeonIdKey;
        EXPECT_EQ(record->Info->DungeonIdKey, record->DungeonIdKey);
    }
    EXPECT_EQ(Records().Find("DG_Gone"), nullptr);
}

TEST_F(DungeonStartTest, ASecondKeyForAnUnlockedDungeonChangesAndRaisesNothing) {
    Heard<> available(Asset<GameEvent>("SE_AvailableDungeonsUpdated"));
    auto key = std::make_shared<KeyReward>();
    key->Item->DungeonId = "DG_A";
    // The first key unlocks the dungeon, with one event and one save. Sending the same key again
    // must leave the event count and the list of records at one.
    manager->ProcessDungeonKeyReward(key);
    EXPECT_EQ(available.raises.size(), 1u);
    EXPECT_EQ(gateway.Count("SavePartyDungeons"), 1);
    manager->ProcessDungeonKeyReward(key);
    EXPECT_EQ(available.raises.size(), 1u);
    EXPECT_EQ(Records().dungeonInfo.size(), 1u);
}

// A saved run as the file holds it: members by key, no characters.
std::shared_ptr<InstancedDungeon> SavedRun(const std::vector<std::pair<std::string, std::int64_t>>& members) {
    auto run = std::make_shared<InstancedDungeon>();
    run->DungeonIdKey = "DG_A";
    run->CurrentRoomIndex = 1;
    for (const auto& [key, hp] : members) {
        auto member = std::make_shared<DungeonPartyMember>();
        member->IdKey = key;
        // The last value is the health left out of 100, so a saved 0 means a dead member.
        member->stats = {BaseStat(Stat::HP, 100, 100, hp)};
        run->dungeonPartyMembers.push_back(member);
    }
    return run;
}

TEST_F(DungeonStartTest, ARestoredRunWithTheWholePartyDeadCountsOneFailureAndIsCleared) {
    const auto record = Unlock("DG_A");
    gateway.runFile = SavedRun({{"Hero", 0}, {"Second", 0}});
    manager->LoadCurrentDungeon();
    Frames(1);
    EXPECT_EQ(record->TimesFailed, 1);
    EXPECT_EQ(Run(), nullptr);
    EXPECT_EQ(gateway.runFile, nullptr);
    EXPECT_GE(gateway.Count("SavePartyDungeons"), 1);
    // The first load cleared the file, so loading again finds no run and the failure isn't counted
    // twice.
    manager->LoadCurrentDungeon();
    Frames(1);
    EXPECT_EQ(record->TimesFailed, 1);
}

TEST_F(DungeonStartTest, ARestoredRunBindsMembersFromAllCharactersDropsTheRestAndHasALeader) {
    Unlock("DG_A");
    // "Third" has left the current party but is still a hero of the account.
    party->heroes.push_back(party->members.back());
    party->members.pop_back();
    // "Ghost" matches no character and is dropped, which leaves two members. "Third" then comes
    // first but has 0 health, so the lead passes to "Second" with 40.
    gateway.runFile = SavedRun({{"Ghost", 50}, {"Third", 0}, {"Second", 40}});
    manager->LoadCurrentDungeon();
    Frames(1);
    const auto run = Run();
    ASSERT_NE(run, nullptr);
    ASSERT_EQ(run->dungeonPartyMembers.size(), 2u);
    EXPECT_EQ(run->dungeonPartyMembers[0]->IdKey, "Third");
    EXPECT_NE(run->dungeonPartyMembers[0]->Character, nullptr);
    EXPECT_EQ(run->dungeonPartyMembers[1]->DisplayName, "Second");
    EXPECT_FALSE(run->dungeonPartyMembers[0]->isLeader);
    EXPECT_TRUE(run->dungeonPartyMembers[1]->isLeader) << "the first living member leads";
    EXPECT_EQ(run->Item, gateway.dungeons["DG_A"]);
    EXPECT_EQ(run->PartyInfo, Records().Find("DG_A"));
    EXPECT_EQ(Mode(), CombatMode::Vaultreach);
}

TEST_F(DungeonStartTest, ARestoredRunOfAnUnknownDungeonOrRecordIsDropped) {
    // DG_A is in the catalogue but was never unlocked, so the missing record alone makes the run
    // go.
    gateway.runFile = SavedRun({{"Hero", 10}});
    manager->LoadCurrentDungeon();
    Frames(1);
    EXPECT_EQ(Run(), nullptr) << "no record of the dungeon";
    EXPECT_EQ(gateway.runFile, nullptr);

    Unlock("DG_A");
    gateway.runFile = SavedRun({{"Hero", 10}});
    // The record now exists and only the run's own id is changed, so this time the drop comes from
    // the id.
    gateway.runFile->DungeonIdKey = "../DG_A";
    manager->LoadCurrentDungeon();
    Frames(1);
    EXPECT_EQ(Run(), nullptr) << "an id the catalogue does not hold";
    EXPECT_EQ(gateway.runFile, nullptr);
}

TEST_F(DungeonStartTest, ARestoredBossWithoutItsOwnIdFightsAsTheDungeonsBoss) {
    Unlock("DG_A");
    auto boss = std::make_shared<DungeonBoss>();
    boss->IdKey = "BOSS_A";
    gateway.dungeons["DG_A"]->Boss = boss;
    gateway.runFile = SavedRun({{"Hero", 10}});
    gateway.runFile->currentEncounter = std::make_shared<DungeonEncounter>();
    // The saved enemy carries only its quality, with no character chosen. The restore has to fill
    // that in from the dungeon, and the check below expects the dungeon's own boss object.
    gateway.runFile->currentEncounter->ChosenEnemy = std::make_shared<InstancedNpcCharacter>();
    gateway.runFile->currentEncounter->ChosenEnemy->Quality = EnemyQuality::Boss;
    manager->LoadCurrentDungeon();
    Frames(1);
    ASSERT_NE(Run(), nullptr);
    EXPECT_EQ(Run()->currentEncounter->ChosenEnemy->ChosenNpc, boss);
}

}  // namespace
}  // namespace vr::test
