/*
 * Checks how a PlayerCharacterTracker regenerates mana, composes the game's time scale, saves,
 * creates, removes and activates characters, and passes on drop requests. The tests fill the
 * tracker's shared variable assets, then raise an event, call a handler directly or run engine
 * frames, and read the result from those variables, the party, the engine clock or a recording
 * data source. Work that belongs to other parts of the game is replaced by lambdas set on
 * Neighbours. Regeneration in frames also needs activePlayerInitialized, which the tests set by
 * hand because they run no first load.
 */
#include "TrackerHarness.h"
#include "app/unit/FakeDataSource.h"
#include "buffs/BuffRules.h"
#include "buffs/records/InstancedPotion.h"
#include "characters/PlayerCharacterTracker.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "buffs/records/CharacterBoost.h"
#include "data/catalogue/records/VersionConfig.h"
#include "data/gateway/CurrentDataSource.h"
#include "dungeons/records/InstancedDungeon.h"
#include "events/records/InstancedEventDungeon.h"
#include "gear/records/GearLootTableItem.h"
#include "hunts/records/Hunt.h"
#include "hunts/records/PartyMilestoneProgress.h"
#include "questing/records/QuestingAuthoredDrop.h"
#include "questing/records/TapGaugeStatus.h"
#include "loot/records/DropRequest.h"
#include "loot/records/RewardHistory.h"
#include "loot/records/TypedRewards.h"
#include "platform/engine/App.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vr::test {
namespace {

// Storage that makes members with the next free digit and records deletions.
class RosterDataSource : public FakeDataSource {
public:
    // Stays at 0 when a creation is refused before storage is reached, which the refusal tests
    // check.
    int created = 0;
    std::vector<std::string> deleted;
    std::vector<std::string> saved;

    std::shared_ptr<PlayerCharacter> CreatePlayerCharacter(const std::shared_ptr<CharacterParty>& party,
                                                           const std::shared_ptr<CharacterClass>& cc,
                                                           const std::shared_ptr<Race>& r, bool female,
                                                           const std::string& name) override {
        ++created;
        auto pc = std::make_shared<PlayerCharacter>();
        // The digit is the member count at the time of the call, so an empty party gives
        // PlayerCharacter0.
        pc->KeyId = "PlayerCharacter" + std::to_string(party->members.size());
        pc->CharClassKeyId = cc->KeyId;
        pc->CharRaceKeyid = r->KeyId;
        pc->GenderFemale = female;
        pc->DisplayName = name;
        pc->CurrentLevel = 1;
        return pc;
    }
    void SavePlayerCharacter(const std::shared_ptr<PlayerCharacter>& pc) override {
        // The base call is kept because the fake reports it: the cloud save test reads the order
        // of saves through onCall.
        FakeDataSource::SavePlayerCharacter(pc);
        saved.push_back(pc->KeyId);
    }
    void DeletePlayerCharacterFile(const std::shared_ptr<PlayerCharacter>& pc) override {
        // Only the key is noted and the base isn't called, so this list is the place to look for
        // deletions.
        deleted.push_back(pc->KeyId);
    }
};

class PlayerCharacterTrackerTest : public TrackerHarness<RosterDataSource> {
protected:
    // The callback refers to normal before that member is constructed, so it may take the address
    // only. The values follow in the body, and the tracker sees them through the pointer.
    PlayerCharacterTrackerTest()
        : TrackerHarness("vr-tracker-unit",
                         [this](PlayerCharacterTracker& t) { t.AvailableTimescales.push_back(&normal); }) {
        // Filled here: the member is made after the harness.
        normal.TimescaleSetting = DebugTimescales::Normal;
        normal.TimescaleAmount = 1.0f;
        party = std::make_shared<CharacterParty>();
        tracker->SO_CharacterParty->Value = party;
        tracker->SO_PlayerSettings->Value = std::make_shared<VaultreachPlayerSettings>();
        race = std::make_shared<Race>();
        race->KeyId = "Human";
        race->DefaultCharNameKey = "RCE/RCE_HumanName";
        warrior = std::make_shared<CharacterClass>();
        warrior->KeyId = "Warrior";
        warrior->DefaultCharNameKey = "CLS/CLS_WarriorName";
    }
    // Clears the scene while normal and the party are still alive: the members of this class are
    // destroyed before the harness, and the tracker holds a plain pointer to normal.
    ~PlayerCharacterTrackerTest() override { engine.GetScene().Clear(); }

    // Adds a bare character to the party without making it active; tests that need an active one
    // set the variable themselves.
    std::shared_ptr<PlayerCharacter> Member(const std::string& key) {
        auto pc = std::make_shared<PlayerCharacter>();
        pc->KeyId = key;
        party->members.push_back(pc);
        return pc;
    }

    // A loaded active character whose mana is unlocked and below its cap.
    std::shared_ptr<PlayerCharacter> ActiveWithMana(std::int32_t earned, std::int32_t max) {
        auto pc = Member("PlayerCharacter1");
        pc->ManaInfo.unlocked = true;
        pc->ManaInfo.earned = earned;
        pc->ManaInfo.max = max;
        tracker->SO_ActivePlayerCharacter->Value = pc;
        // An aliasing pointer: it points at the ManaInfo inside the character but shares ownership
        // of the whole character, so points granted through the variable show up in pc->ManaInfo.
        tracker->SO_ResourceInfo_Mana->Value = std::shared_ptr<ResourceInfo>(pc, &pc->ManaInfo);
        // The resource variable gets the tracker's own party and active-character assets, so that
        // both work on the same state.
        tracker->SO_ResourceInfo_Mana->SO_CharacterParty = tracker->SO_CharacterParty;
        tracker->SO_ResourceInfo_Mana->SO_ActivePlayerCharacter = tracker->SO_ActivePlayerCharacter;
        return pc;
    }

    DebugTimescale normal;
    std::shared_ptr<CharacterParty> party;
    std::shared_ptr<Race> race;
    std::shared_ptr<CharacterClass> warrior;
};

// The counts show that registration follows the node's active state: off gives 0, and after two
// rounds of off and on it is 1 again. A count of 2 would mean that one raise runs the handler
// twice.
TEST_F(PlayerCharacterTrackerTest, EveryListenerOfTheTableRegistersOnceAcrossDisableAndEnable) {
    EXPECT_EQ(tracker->SE_CoreGameDataLoaded->ListenerCount(), 1u);
    EXPECT_EQ(tracker->SE_RequestCurrentPPReward->ListenerCount(), 1u);
    tracker->GetNode().SetActive(false);
    EXPECT_EQ(tracker->SE_CoreGameDataLoaded->ListenerCount(), 0u);
    tracker->GetNode().SetActive(true);
    tracker->GetNode().SetActive(false);
    tracker->GetNode().SetActive(true);
    EXPECT_EQ(tracker->SE_CoreGameDataLoaded->ListenerCount(), 1u);
    EXPECT_EQ(tracker->SE_ActivatePlayerCharacter->ListenerCount(), 1u);
    EXPECT_EQ(tracker->SE_RequestRemovePlayerCharacter->ListenerCount(), 1u);
}

TEST_F(PlayerCharacterTrackerTest, NothingRegeneratesBeforeTheFirstLoadHasFinished) {
    auto pc = ActiveWithMana(0, 10);
    // Three seconds pass with the flag still false and grant nothing. That time isn't banked
    // either: the next three seconds give 3 points, not 6.
    engine.RunFrames(30, 0.1f);
    EXPECT_EQ(pc->ManaInfo.earned, 0);
    tracker->activePlayerInitialized = true;
    engine.RunFrames(30, 0.1f);
    EXPECT_EQ(pc->ManaInfo.earned, 3) << "one point per scaled second";
}

TEST_F(PlayerCharacterTrackerTest, AFrameLongerThanOnePointGrantsExactlyOne) {
    auto pc = ActiveWithMana(0, 10);
    tracker->activePlayerInitialized = true;
    engine.RunFrames(1, 0.5f);
    // With 0.5 s already gathered, this frame brings the total to 5.5 s, yet one point is granted
    // and the gathered time goes back to 0. The surplus 4.5 s is dropped, not carried over to
    // later frames.
    engine.RunFrames(1, 5.0f);
    EXPECT_EQ(pc->ManaInfo.earned, 1);
    EXPECT_FLOAT_EQ(tracker->manaAccumTime, 0.0f);
}

TEST_F(PlayerCharacterTrackerTest, AResourceAtItsCapAccumulatesNothingAndADoubledTimeScaleDoublesTheRate) {
    auto pc = ActiveWithMana(10, 10);
    tracker->activePlayerInitialized = true;
    // Two seconds at the cap leave the accumulator at 0, so raising the cap afterwards doesn't
    // release stored time.
    engine.RunFrames(20, 0.1f);
    EXPECT_EQ(pc->ManaInfo.earned, 10);
    EXPECT_FLOAT_EQ(tracker->manaAccumTime, 0.0f);
    pc->ManaInfo.max = 100;
    // 50 frames of 0.1 s are 5 s, doubled to 10 scaled seconds, so 10 points come on top of the 10
    // already there.
    engine.GetTime().setTimeScale(2.0f);
    engine.RunFrames(50, 0.1f);
    EXPECT_EQ(pc->ManaInfo.earned, 20);
}

TEST_F(PlayerCharacterTrackerTest, AMoveLevelAsksForBothFactorsOfTheActiveCharacter) {
    std::vector<std::string> asked;
    tracker->Neighbours.UpdateCharacterAttackFactor = [&asked](const auto& pc) {
        asked.push_back("attack " + pc->KeyId);
    };
    tracker->Neighbours.UpdateCharacterDefenseFactor = [&asked](const auto& pc) {
        asked.push_back("defence " + pc->KeyId);
    };
    // Raised first without an active character, when neither neighbour may be called. With one,
    // attack is asked for before defence, and the comparison below fixes that order too.
    tracker->MoveLeveledGameEvent->Raise();
    EXPECT_TRUE(asked.empty()) << "no active character, nothing to compute";
    ActiveWithMana(0, 10);
    tracker->MoveLeveledGameEvent->Raise();
    EXPECT_EQ(asked, (std::vector<std::string>{"attack PlayerCharacter1", "defence PlayerCharacter1"}));
}

TEST_F(PlayerCharacterTrackerTest, AnAwayAwardBeforeAnyFrameUsesTheRegenerationRule) {
    auto pc = ActiveWithMana(0, 1000);
    tracker->ManaSpeedMod->Value = 100.0f;  // half a second a point
    auto config = std::make_shared<VersionConfig>();
    config->WywaConfig = {0.5f, 600, 3600, 28800};
    tracker->SO_VersionConfig->Value = config;
    party->ActivePlayerCharacterId = pc->KeyId;
    // 100 s away at half a second a point give 200, well below the cap of 1000. No frame has run,
    // so the award has to apply the speed modifier itself and can't rely on a value left behind by
    // regeneration.
    tracker->SO_WhileYouWereAwaySeconds->Value = 100;
    engine::Task<void> award = tracker->CalculateWhileYouWereAwayRewards(true);
    ASSERT_TRUE(award.IsCompletedSuccessfully());
    EXPECT_EQ(pc->ManaInfo.earned, 200);
    // Set back to zero so that the same absence isn't paid for twice.
    EXPECT_EQ(tracker->SO_WhileYouWereAwaySeconds->Value, 0);
}

TEST_F(PlayerCharacterTrackerTest, TheTimeScaleIsClampedToItsRange) {
    tracker->SO_CurrentTimescale->Value = &normal;
    // The buff is added to a base of 1: 500 gives 501, which is cut to kLargestTimeScale; -3 gives
    // -2, which is raised to 0; 0.25 gives 1.25, which lies in the range and passes unchanged.
    party->GameSpeedBuff = 500.0f;
    tracker->OnRequestUpdateCurrentTimescale();
    EXPECT_FLOAT_EQ(engine.GetTime().timeScale(), PlayerCharacterTracker::kLargestTimeScale);
    party->GameSpeedBuff = -3.0f;
    tracker->OnRequestUpdateCurrentTimescale();
    EXPECT_FLOAT_EQ(engine.GetTime().timeScale(), 0.0f);
    party->GameSpeedBuff = 0.25f;
    tracker->OnRequestUpdateCurrentTimescale();
    EXPECT_FLOAT_EQ(engine.GetTime().timeScale(), 1.25f);
}

TEST_F(PlayerCharacterTrackerTest, TheAdLaddersSpeedUpIsComposedIntoEveryRecomputeAndEachChangeIsLoggedOnce) {
    tracker->SO_CurrentTimescale->Value = &normal;
    auto& ladder = engine.Assets().GetOrCreate<FloatVariable>("SO_AdLadderSpeedUp");
    // The tracker must hold the very asset found under this name, otherwise the value written
    // below wouldn't reach its recompute.
    ASSERT_EQ(tracker->SO_AdLadderSpeedUp, &ladder);
    engine::Log::Capture log;
    ladder.Value = 0.1f;
    tracker->OnRequestUpdateCurrentTimescale();
    EXPECT_FLOAT_EQ(engine.GetTime().timeScale(), 1.1f);
    // Another factor's change recomputes the scale without losing the ladder's share.
    party->GameSpeedBuff = 0.25f;
    tracker->OnRequestUpdateCurrentTimescale();
    EXPECT_FLOAT_EQ(engine.GetTime().timeScale(), 1.35f);
    // Two more recomputes with the same factors leave the scale at 1.35 and must log nothing. Of
    // the five calls in this test three change the scale, to 1.1, 1.35 and 1.25, hence three
    // lines.
    tracker->OnRequestUpdateCurrentTimescale();
    tracker->OnRequestUpdateCurrentTimescale();
    ladder.Value = 0.0f;
    tracker->OnRequestUpdateCurrentTimescale();
    EXPECT_FLOAT_EQ(engine.GetTime().timeScale(), 1.25f);
    const std::string text = log.Text();
    std::size_t lines = 0;
    // The next search starts one character after the last hit, so an occurrence is counted once
    // and the loop moves on.
    for (std::size_t at = text.find("Updating Timescale"); at != std::string::npos;
         at = text.find("Updating Timescale", at + 1)) {
        ++lines;
    }
    EXPECT_EQ(lines, 3u) << text;
}

TEST_F(PlayerCharacterTrackerTest, WhileQuestingTheCharactersGameSpeedBoostAndGearAddToTheSpeed) {
    auto pc = Member("PlayerCharacter1");
    tracker->SO_ActivePlayerCharacter->Value = pc;
    auto boost = std::make_shared<CharacterBoost>();
    boost->BoostType = BoostType::GameSpeed;
    // The amount counts once per level: 0.05 at level 4 gives 0.2. The boots below add 0.1, so the
    // scale becomes 1 + 0.2 + 0.1 = 1.3.
    boost->Amount = 0.05f;
    auto owned = std::make_shared<PlayerCharacterBoost>();
    owned->Boost = boost;
    owned->CurrentLevel = 4;
    pc->Boosts = std::make_shared<PlayerCharacterBoosts>();
    pc->Boosts->Items().push_back(owned);
    auto catalogue = std::make_shared<GearLootTableItem>();
    catalogue->PartyBonus = std::make_shared<GearPartyBonus>();
    catalogue->PartyBonus->BonusType = PartyBonusType::GameSpeed;
    catalogue->PartyBonus->BonusAmount = 0.1f;
    auto boots = std::make_shared<InstancedItem>();
    boots->BaseItem = catalogue;
    pc->gearLoadout.push_back(boots);
    tracker->SO_CurrentTimescale->Value = &normal;
    tracker->SO_CurrentCombatMode->SetValue(CombatMode::Questing);
    tracker->OnRequestUpdateCurrentTimescale();
    EXPECT_NEAR(engine.GetTime().timeScale(), 1.3f, 1e-5f);
    // The boost and the boots are still there, but in this mode neither counts and the scale falls
    // back to the base of 1.
    tracker->SO_CurrentCombatMode->SetValue(CombatMode::NonCombat);
    tracker->OnRequestUpdateCurrentTimescale();
    EXPECT_FLOAT_EQ(engine.GetTime().timeScale(), 1.0f);
}

TEST_F(PlayerCharacterTrackerTest, AFullTapGaugeRaisesTheQuestingSpeedAndAPauseOutlastsTheRecompute) {
    tracker->SO_ActivePlayerCharacter->Value = Member("PlayerCharacter1");
    tracker->SO_CurrentTimescale->Value = &normal;
    tracker->SO_CurrentCombatMode->SetValue(CombatMode::Questing);
    auto tuning = std::make_shared<TagGaugeConfig>();
    tuning->MaxSpeedBoost = 0.5f;
    tracker->SO_TapGaugeStatus->Value()->Config = tuning;
    // A full gauge contributes the whole MaxSpeedBoost, so the scale is 1 + 0.5 = 1.5.
    tracker->SO_TapGaugeStatus->Value()->PercentFull = 1.0f;
    tracker->OnRequestUpdateCurrentTimescale();
    EXPECT_FLOAT_EQ(engine.GetTime().timeScale(), 1.5f);
    tracker->SO_CurrentCombatMode->SetValue(CombatMode::Vaultreach);
    tracker->OnRequestUpdateCurrentTimescale();
    EXPECT_FLOAT_EQ(engine.GetTime().timeScale(), 1.0f) << "the gauge counts only while questing";
    tracker->SO_CurrentCombatMode->SetValue(CombatMode::Questing);
    // A pause overrides the sum instead of being one more term in it: the recompute gives exactly
    // 0 although the gauge is still full. Nothing is lost by that, since the first recompute after
    // the pause is back at 1.5.
    tracker->SO_GamePaused->Value = true;
    tracker->OnRequestUpdateCurrentTimescale();
    EXPECT_EQ(engine.GetTime().timeScale(), 0.0f) << "paused stays paused";
    tracker->SO_GamePaused->Value = false;
    tracker->OnRequestUpdateCurrentTimescale();
    EXPECT_FLOAT_EQ(engine.GetTime().timeScale(), 1.5f);
}

TEST_F(PlayerCharacterTrackerTest, InARunOnlyLivingMembersCountAndOnlyEventRunsCountGearWithoutBoosts) {
    auto catalogue = std::make_shared<GearLootTableItem>();
    catalogue->PartyBonus = std::make_shared<GearPartyBonus>();
    catalogue->PartyBonus->BonusType = PartyBonusType::GameSpeed;
    catalogue->PartyBonus->BonusAmount = 0.1f;
    // Builds a run member that wears the speed gear. The combatValue of its HP stat, 40 or 0,
    // decides whether it counts as living; leaving Boosts null makes the case in which the two
    // kinds of run differ.
    const auto member = [&catalogue](bool alive, bool boosts) {
        auto pc = std::make_shared<PlayerCharacter>();
        auto item = std::make_shared<InstancedItem>();
        item->BaseItem = catalogue;
        pc->gearLoadout.push_back(item);
        if (boosts) {
            pc->Boosts = std::make_shared<PlayerCharacterBoosts>();
        }
        auto runMember = std::make_shared<DungeonPartyMember>();
        runMember->Character = pc;
        BaseStat hp;
        hp.Stat = Stat::HP;
        hp.combatValue = alive ? 40 : 0;
        runMember->stats.push_back(hp);
        return runMember;
    };
    auto run = std::make_shared<InstancedDungeon>();
    // In order: living with boosts, fallen with boosts, living without boosts. In the Vaultreach
    // run only the first counts, so 0.1 is added once for 1.1. The event run also takes the third,
    // for 1.2. The fallen member adds nothing in either.
    run->dungeonPartyMembers = {member(true, true), member(false, true), member(true, false)};
    tracker->SO_CurrentDungeon->Value = run;
    tracker->SO_CurrentTimescale->Value = &normal;
    tracker->SO_CurrentCombatMode->SetValue(CombatMode::Vaultreach);
    tracker->OnRequestUpdateCurrentTimescale();
    EXPECT_NEAR(engine.GetTime().timeScale(), 1.1f, 1e-5f);
    auto eventRun = std::make_shared<InstancedEventDungeon>();
    // The same members go into the event run, so the change in speed comes from the kind of run
    // and not from the gear.
    eventRun->dungeonPartyMembers = run->dungeonPartyMembers;
    tracker->SO_CurrentEventDungeon->Value = eventRun;
    tracker->SO_CurrentCombatMode->SetValue(CombatMode::EventVaultreach);
    tracker->OnRequestUpdateCurrentTimescale();
    EXPECT_NEAR(engine.GetTime().timeScale(), 1.2f, 1e-5f);
}

TEST_F(PlayerCharacterTrackerTest, ACloudSaveIsAnsweredOnlyAfterTheCharacterAndThePartyAreSaved) {
    std::vector<std::string> order;
    // Storage calls and the answer go into one list, so the comparison at the end proves their
    // order and not just that each of them happened.
    storage.onCall = [&order](const std::string& call) { order.push_back(call); };
    bool answered = false;
    tracker->SE_CloudSaveSuccess->Raise(false);  // make the asset's response list exist
    CueEventOfBool responses;
    responses.AddListener([&](bool ok) {
        answered = ok;
        order.push_back("answer");
    });
    GameEventBoolListener listener;
    listener.GameEvent = tracker->SE_CloudSaveSuccess;
    listener.Event = &responses;
    tracker->SE_CloudSaveSuccess->RegisterListener(listener);
    tracker->SO_ActivePlayerCharacter->Value = Member("PlayerCharacter1");
    tracker->SE_RequestCloudSave->Raise();
    // The listener and the responses it points to are locals, while the event asset outlives this
    // test body, so the listener is taken off before they go out of scope.
    tracker->SE_CloudSaveSuccess->UnregisterListener(listener);
    EXPECT_TRUE(answered);
    EXPECT_EQ(order,
              (std::vector<std::string>{"SavePlayerCharacter", "SaveCharacterParty(cloud)", "answer"}));
}

TEST_F(PlayerCharacterTrackerTest, ACloudSaveWithoutAPartyIsHeldAndAnswersNothing) {
    tracker->SO_CharacterParty->Value = nullptr;
    // The request is remembered in pendingCloudSave instead of being dropped, and not one storage
    // call is made for it.
    tracker->OnRequestCloudSave();
    EXPECT_TRUE(tracker->pendingCloudSave);
    EXPECT_TRUE(storage.calls.empty());
}

TEST_F(PlayerCharacterTrackerTest, AnEleventhCharacterIsRefusedAndNothingChanges) {
    // Ten members fill the party. The refusal comes back as a completed task holding false, and
    // created at 0 shows that it happens before storage is asked for a character.
    for (int i = 0; i < 10; ++i) {
        Member("PlayerCharacter" + std::to_string(i));
    }
    auto task = tracker->CreateNewCharacter(race, warrior, false, "");
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_FALSE(task.Result());
    EXPECT_EQ(storage.created, 0);
    EXPECT_EQ(party->members.size(), 10u);
}

TEST_F(PlayerCharacterTrackerTest, StartingGearWithoutACatalogueItemStopsTheCreationBeforeAnyChange) {
    auto current = Member("PlayerCharacter0");
    tracker->SO_ActivePlayerCharacter->Value = current;
    warrior->ClassDefaultGear.push_back({LootSlot::MainHand, "GR_NoSuchSword", Rarity::Common, 1});
    // An empty pointer is how the loot neighbour reports that it has no item for the key. The gear
    // therefore has to be made before the character: when it fails, storage, the active seat and
    // the member list must still be as they were.
    tracker->Neighbours.CreateLootByIdKey = [](LootSlot, const std::string&, std::int32_t, Rarity,
                                               std::int32_t) { return std::shared_ptr<InstancedItem>(); };
    auto task = tracker->CreateNewCharacter(race, warrior, false, "");
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_FALSE(task.Result());
    EXPECT_EQ(storage.created, 0);
    EXPECT_EQ(tracker->SO_ActivePlayerCharacter->Value, current);
    EXPECT_EQ(party->members.size(), 1u);
}

TEST_F(PlayerCharacterTrackerTest, ANewMemberGetsTheDefaultNameItsGearItsEnchantsAndTheActiveSeat) {
    // The entries end in 5 and 0, yet the level handed to the loot neighbour is 1 for both, which
    // the levels list records.
    warrior->ClassDefaultGear.push_back({LootSlot::Chest, "GR_Vest", Rarity::Common, 5});
    warrior->ClassDefaultGear.push_back({LootSlot::MainHand, "GR_Sword", Rarity::Rare, 0});
    std::vector<std::int32_t> levels;
    tracker->Neighbours.CreateLootByIdKey = [&levels](LootSlot slot, const std::string& id, std::int32_t tier,
                                                      Rarity rarity, std::int32_t level) {
        auto item = std::make_shared<InstancedItem>();
        item->Slot = slot;
        item->IdKey = id;
        item->Tier = tier;
        item->Rarity = rarity;
        item->Level = level;
        levels.push_back(level);
        return item;
    };
    // A name made of blanks counts as no name, so one is composed from the default name keys of
    // the race and the class with a space between them. In this test the keys themselves appear as
    // the text.
    auto task = tracker->CreateNewCharacter(race, warrior, false, "   ");
    ASSERT_TRUE(task.IsCompleted());
    ASSERT_TRUE(task.Result());
    const auto pc = tracker->SO_ActivePlayerCharacter->Value;
    ASSERT_TRUE(pc);
    EXPECT_EQ(pc->DisplayName, "RCE/RCE_HumanName CLS/CLS_WarriorName");
    // The chest vest stays in the inventory while the main-hand sword goes to the loadout, so each
    // list holds exactly one item.
    ASSERT_EQ(pc->inventory.size(), 1u);
    EXPECT_EQ(pc->inventory[0]->IdKey, "GR_Vest");
    ASSERT_EQ(pc->gearLoadout.size(), 1u);
    EXPECT_EQ(pc->gearLoadout[0]->Rarity, Rarity::Rare);
    EXPECT_EQ(levels, (std::vector<std::int32_t>{1, 1})) << "a member's gear starts at level 1";
    ASSERT_EQ(pc->enchants.size(), 3u);
    EXPECT_EQ(pc->enchants[0]->Stat, Stat::HP);
    EXPECT_EQ(pc->enchants[0]->Amount, 10);
    EXPECT_EQ(pc->enchants[1]->Stat, Stat::Dam);
    EXPECT_EQ(pc->enchants[2]->Stat, Stat::Str);
    // The enchants are made within one creation and must still get distinct ids.
    EXPECT_NE(pc->enchants[0]->UniqueId, pc->enchants[1]->UniqueId);
    EXPECT_EQ(pc->computedStats.size(), 8u);
    // The new member takes the active seat in two places, the shared variable and the id stored in
    // the party, and the two must agree.
    EXPECT_EQ(party->ActivePlayerCharacterId, pc->KeyId);
    EXPECT_EQ(party->members.back(), pc);
}

TEST_F(PlayerCharacterTrackerTest, TheActiveCharacterIsNeverRemovedAnotherIsDeletedAndLeavesTheMembers) {
    auto active = Member("PlayerCharacter1");
    auto other = Member("PlayerCharacter0");
    tracker->SO_ActivePlayerCharacter->Value = active;
    // The same handler refuses the active character and accepts the other one below, so the active
    // seat can't be left with a character whose file is deleted.
    tracker->OnRequestRemovePlayerCharacter(active);
    EXPECT_TRUE(storage.deleted.empty());
    EXPECT_EQ(party->members.size(), 2u);
    tracker->OnRequestRemovePlayerCharacter(other);
    EXPECT_EQ(storage.deleted, (std::vector<std::string>{"PlayerCharacter0"}));
    EXPECT_EQ(party->members.size(), 1u);
}

TEST_F(PlayerCharacterTrackerTest, ARemovedHeroLeavesTheHeroesList) {
    tracker->SO_ActivePlayerCharacter->Value = Member("PlayerCharacter1");
    auto hero = std::make_shared<PlayerCharacter>();
    hero->KeyId = "Hero0a1b2c3d-0000-4000-8000-00000000abcd";
    hero->IsHero = true;
    // Heroes have a list of their own, and this one isn't among the members, so the removal has to
    // look here as well. Its key also shows that a long name with hyphens is accepted for
    // deletion.
    party->heroes.push_back(hero);
    const std::size_t members = party->members.size();
    tracker->OnRequestRemovePlayerCharacter(hero);
    EXPECT_EQ(storage.deleted, (std::vector<std::string>{"Hero0a1b2c3d-0000-4000-8000-00000000abcd"}));
    EXPECT_TRUE(party->heroes.empty());
    EXPECT_EQ(party->members.size(), members) << "the members stay";
}

TEST_F(PlayerCharacterTrackerTest, ANewMemberProcessesTheUnfinishedPartyCountMilestonesInOrder) {
    // ML_Party3 stands before ML_Party2, so the expected order is that of the list and not of the
    // number in the key. ML_Level9 has another category and ML_Party4 is marked completed below,
    // so both are passed over.
    const std::pair<const char*, MilestoneCategory> catalogue[] = {{"ML_Party3", MilestoneCategory::PartyCount},
                                                                   {"ML_Level9", MilestoneCategory::CharacterLevel},
                                                                   {"ML_Party2", MilestoneCategory::PartyCount},
                                                                   {"ML_Party4", MilestoneCategory::PartyCount}};
    for (const auto& [key, category] : catalogue) {
        auto milestone = std::make_shared<Milestone>();
        milestone->KeyId = key;
        milestone->Category = category;
        tracker->SO_BaseMilestones->Values()->push_back(milestone);
        auto progress = std::make_shared<PartyMilestoneProgress>();
        progress->KeyId = key;
        progress->Completed = std::string(key) == "ML_Party4";
        party->milestoneProgress.push_back(progress);
    }
    // An entry without a catalogue milestone is left alone.
    auto unknown = std::make_shared<PartyMilestoneProgress>();
    unknown->KeyId = "ML_Gone";
    // Placed at the front so that the walk over the entries meets it first: it must be skipped
    // without ending the search for those behind it.
    party->milestoneProgress.insert(party->milestoneProgress.begin(), unknown);
    std::vector<std::string> processed;
    std::size_t membersWhenProcessed = 0;
    tracker->Neighbours.ProcessMilestone = [&](std::shared_ptr<PartyMilestoneProgress> progress) {
        processed.push_back(progress->KeyId);
        // Read inside the callback, because the moment matters: the party starts empty, so 1 means
        // that the member was added before the milestones are processed. A party-count milestone
        // would otherwise see the old size.
        membersWhenProcessed = party->members.size();
        return engine::CompletedTask();
    };
    auto task = tracker->CreateNewCharacter(race, warrior, false, "Ada");
    ASSERT_TRUE(task.IsCompleted());
    ASSERT_TRUE(task.Result());
    EXPECT_EQ(processed, (std::vector<std::string>{"ML_Party3", "ML_Party2"}));
    EXPECT_EQ(membersWhenProcessed, 1u) << "the new member counts";
}

TEST_F(PlayerCharacterTrackerTest, AKeyThatCannotNameAFileIsNeverSavedOrDeleted) {
    // Used as a file name, this key would lead out of its folder. The removal and the save must
    // each refuse it before storage is called, so both lists stay empty.
    auto bad = Member("../PlayerCharacter1");
    tracker->SO_ActivePlayerCharacter->Value = Member("PlayerCharacter1");
    tracker->OnRequestRemovePlayerCharacter(bad);
    EXPECT_TRUE(storage.deleted.empty());
    tracker->SO_ActivePlayerCharacter->Value = bad;
    tracker->OnRequestCloudSave();
    EXPECT_TRUE(storage.saved.empty());
}

TEST_F(PlayerCharacterTrackerTest, AnActivationAskedForWhileOneRunsIsIgnored) {
    auto first = Member("PlayerCharacter0");
    auto second = Member("PlayerCharacter1");
    // The first activation waits on the player's answer about pending rewards.
    auto history = tracker->SO_RewardHistory->Value();
    auto pending = std::make_shared<RewardHistoryItem>();
    pending->RewardType = RewardType::Gear;
    auto gear = std::make_shared<GearReward>();
    gear->Item = std::make_shared<InstancedItem>();
    pending->SetRewardItem(gear);
    // The question concerns rewards that are not yet redeemed, so the test only means something if
    // this one still is.
    ASSERT_FALSE(pending->Redeemed());
    history->historyItems.push_back(pending);
    // Left unanswered for now, this source keeps the first activation suspended at the question,
    // so the second request arrives while the first is still running.
    engine::TaskCompletionSource<bool> answer;
    int asked = 0;
    tracker->Neighbours.ConfirmDiscardPendingRewards = [&answer, &asked] {
        ++asked;
        return answer.GetTask();
    };
    tracker->OnActivatePlayerCharacter(first);
    EXPECT_TRUE(tracker->ActivationRunning());
    tracker->OnActivatePlayerCharacter(second);
    // Still 1: the second request ended before it got as far as the question.
    EXPECT_EQ(asked, 1);
    answer.SetResult(false);
    // Gives the engine frames in which to finish the waiting activation. The answer was no, so it
    // ends without seating the first character.
    engine.RunFrames(2, 0.1f);
    EXPECT_FALSE(tracker->ActivationRunning());
    EXPECT_EQ(tracker->SO_ActivePlayerCharacter->Value, nullptr) << "the player kept the pending rewards";
}

TEST_F(PlayerCharacterTrackerTest,
       ActivePotionsAndUpgradesShortenRegenerationAndABrokenSpeedModifierIsNotApplied) {
    auto pc = ActiveWithMana(0, 100);
    tracker->activePlayerInitialized = true;
    auto focus = std::make_shared<Potion>();
    focus->IdKey = "PT_Focus";
    focus->PotionType = PotionTypes::ResourceTypeBuff;
    focus->PotionResource = ResourceType::Mana;
    focus->Quantity = 0.5f;
    // The potion has to be in the base list before ProcessPotions runs, which offers an instance
    // of it in SO_Potions. That instance is then added to the inventory and only after that
    // activated.
    engine.Assets().GetOrCreate<PotionListVariable>("SO_BasePotions").Values()->push_back(focus);
    tracker->Potions.ProcessPotions();
    const auto offered =
        engine.Assets().GetOrCreate<InstancedPotionListVariable>("SO_Potions").Values()->front();
    tracker->SE_AddPotionToInventory->Raise(offered);
    tracker->SE_ActivatePotion->Raise(offered);
    ASSERT_NE(offered->Activated, nullptr);
    EXPECT_EQ(pc->activePotions.size(), 1u);
    // The potion's 0.5 turns one second a point into half a second: 20 frames of 0.1 s are 2 s,
    // which give 4 points.
    engine.RunFrames(20, 0.1f);
    EXPECT_EQ(pc->ManaInfo.earned, 4) << "one point every half second";

    // A modifier of -100 would divide by zero: the base time is kept.
    auto& speed = engine.Assets().GetOrCreate<FloatVariable>("ManaSpeedMod");
    speed.Value = -100.0f;
    // Points and gathered time start from 0 again so that the next 2 s can be compared with the
    // run above. The same 4 points mean that the potion still counts and the modifier doesn't.
    pc->ManaInfo.earned = 0;
    tracker->manaAccumTime = 0.0f;
    engine.RunFrames(20, 0.1f);
    EXPECT_EQ(pc->ManaInfo.earned, 4);
    // The share is the factor on the time per point, 1 / (1 + modifier / 100). A modifier of 100
    // gives 1 / 2 = 0.5; at -100 the divisor would be 0, so the neutral factor 1 is returned
    // instead.
    EXPECT_FLOAT_EQ(SpeedModifierShare(-100.0f), 1.0f);
    EXPECT_FLOAT_EQ(SpeedModifierShare(100.0f), 0.5f);
    EXPECT_FALSE(CheckSpeedModifier("ManaSpeedMod", -150.0f));
    speed.Value = 0.0f;
}

}  // namespace
}  // namespace vr::test

namespace vr::test {
namespace {

TEST_F(PlayerCharacterTrackerTest, TheSixDropRequestsReachTheDropPart) {
    auto pc = Member("PlayerCharacter1");
    tracker->SO_ActivePlayerCharacter->Value = pc;
    // A request without a table fails in every handler and is answered empty.
    engine::Log::Capture log;
    // These five events carry the same request type and can share a loop. The sixth, the authored
    // drop, has its own type and is raised at the end.
    for (GameEventDropRequest* event : {tracker->SO_DropRequestGameEvent, tracker->SE_RequestDungeonDrop,
                                        tracker->SE_EventDungeonDropRequest, tracker->SE_RequestTowerDrop,
                                        tracker->SE_RequestRedeemChestDrop}) {
        event->Raise(std::make_shared<DropRequest>());
    }
    std::size_t failures = 0;
    const std::string text = log.Text();
    for (std::size_t at = text.find("drop request failed"); at != std::string::npos;
         at = text.find("drop request failed", at + 1)) {
        ++failures;
    }
    // One failure line for each raise: fewer would mean an event without a working handler, more
    // that a handler ran twice.
    EXPECT_EQ(failures, 5u);
    EXPECT_FALSE(log.Contains("is not answered in this build"));
    // The authored request needs the drop configuration; with it the drop is earned.
    tracker->Drops.SO_DropConfig->Value = std::make_shared<DropConfig>();
    tracker->SO_VersionConfig->Value = std::make_shared<VersionConfig>();
    auto authored = std::make_shared<QuestingAuthoredDrop>();
    // This key is what ends up among the earned questing rewards of the active character, which is
    // why one was seated at the start of the test.
    authored->Drop.IdKey = "Q1_QL1_QLT1";
    authored->Drop.Element = 5;
    tracker->SE_QuestingAuthoredDropRequest->Raise(authored);
    EXPECT_EQ(pc->EarnedQuestingRewards(), (std::vector<std::string>{"Q1_QL1_QLT1"}));
}

}  // namespace
}  // namespace vr::test
