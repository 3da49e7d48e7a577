/*
 * Checks what a level-up costs, pays, resets and saves, and how it behaves when it is refused,
 * interrupted or broken. The fixture fills the tracker's shared assets with one configuration,
 * party and character. A test then changes the numbers, adds XP and raises the request. The
 * sequence runs over engine frames, so results are read only after LevelUp has pumped some.
 * Answers and announced rewards are collected by listeners, while saves are read from the storage
 * double.
 */
#include "TrackerHarness.h"
#include "app/unit/FakeDataSource.h"
#include "buffs/records/InstancedPotion.h"
#include "characters/PlayerCharacterTracker.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "data/gateway/CurrentDataSource.h"
#include "hunts/records/Hunt.h"
#include "platform/engine/App.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace vr::test {
namespace {

// Storage that keeps what was saved, in order.
class SavingDataSource : public FakeDataSource {
public:
    // Notes the number of moves at the moment of saving. The character is shared and changes
    // later, so looking at it after the sequence could not tell an early save from a late one.
    void SavePlayerCharacter(const std::shared_ptr<PlayerCharacter>& pc) override {
        FakeDataSource::SavePlayerCharacter(pc);
        movesAtSave.push_back(pc->moves.size());
    }
    std::vector<std::size_t> movesAtSave;
};

class TrackerLevelUpTest : public TrackerHarness<SavingDataSource> {
protected:
    TrackerLevelUpTest() : TrackerHarness("vr-tracker-levelup") {
        // The base constructor has already bound the tracker and loaded the scene, so these values
        // go into live assets. Tests may still change them before raising a request.
        auto config = std::make_shared<VersionConfig>();
        // With this base and factor, leaving level 1 costs 1000 * 1.6 = 1600 XP, the price the
        // tests are built around.
        config->PrestigeConfig.Base = 1000.0f;
        config->PrestigeConfig.XPFactor = 1.6f;
        config->PrestigeConfig.GoldEarnedOnPrestige = 25;
        // With both factors at 100, the 1000 gold earned and the party's 250 renown are worth 11
        // and 3, so the reward is 14, or 28 while PP2x is set.
        config->PrestigeConfig.PPFactorGold = 100;
        config->PrestigeConfig.PPFactorRenown = 100;
        config->ResourcesConfig.InitialMana = 5;
        config->ResourcesConfig.InitialStamina = 6;
        tracker->SO_VersionConfig->Value = config;
        tracker->SO_PlayerSettings->Value = std::make_shared<VaultreachPlayerSettings>();

        warrior = std::make_shared<CharacterClass>();
        warrior->KeyId = "Warrior";
        for (const char* key : {"Slash", "Bash"}) {
            auto move = std::make_shared<AbilityMove>();
            move->KeyId = key;
            move->BaseSecsToLevel = 10;
            warrior->Moves.push_back(move);
        }
        party = std::make_shared<CharacterParty>();
        party->Renown = 250;
        pc = std::make_shared<PlayerCharacter>();
        pc->KeyId = "PlayerCharacter1";
        pc->CurrentLevel = 1;
        pc->CharClass = warrior;
        pc->CharClassKeyId = "Warrior";
        pc->goldEarned.SetValue(BigInteger(1000));
        pc->goldSpent.SetValue(BigInteger(400));
        pc->PP2x = true;
        // A balance that isn't zero lets the tests tell a reward that is added from one that
        // replaces the balance.
        pc->PPBalance = 7;
        pc->ManaInfo.unlocked = true;
        pc->ManaInfo.earned = 40;
        pc->ManaInfo.spent = 10;
        auto sword = std::make_shared<InstancedItem>();
        sword->Tier = 1;
        pc->gearLoadout.push_back(sword);
        auto spare = std::make_shared<InstancedItem>();
        pc->inventory.push_back(spare);
        // One blank move stands in for the old set. The class has two, so a count of two after
        // levelling shows that the moves were rebuilt.
        pc->moves.push_back(std::make_shared<InstancedMove>());
        pc->tutorialStatus.completedSteps = {TutorialSteps::LearnMove};
        party->members.push_back(pc);
        tracker->SO_CharacterParty->Value = party;
        tracker->SO_ActivePlayerCharacter->Value = pc;
        // The sequence switches to NonCombat while it runs, so a known starting mode is needed to
        // see it put back.
        tracker->SO_CurrentCombatMode->SetValue(CombatMode::Questing);

        Listen(tracker->SE_PrestigeSuccess, answers);
        shownResponses.AddListener([this](std::int64_t value) { shown.push_back(value); });
        shownListener.GameEvent = tracker->SE_CurrentPPRewardUpdated;
        shownListener.Event = &shownResponses;
        tracker->SE_CurrentPPRewardUpdated->RegisterListener(shownListener);
    }
    // The listener is taken off first because its event is reached through the tracker, which goes
    // with the scene. The scene is cleared here, before the base does it again, because this
    // class's members are destroyed before the base destructor runs.
    ~TrackerLevelUpTest() override {
        tracker->SE_CurrentPPRewardUpdated->UnregisterListener(shownListener);
        engine.GetScene().Clear();
    }

    // Uses the fixture's single listener, which the constructor already ties to the success event,
    // so a second call would redirect it. The vector is captured by reference and must outlive the
    // registration.
    void Listen(GameEventBool* event, std::vector<bool>& into) {
        responses.AddListener([&into](bool value) { into.push_back(value); });
        listener.GameEvent = event;
        listener.Event = &responses;
        event->RegisterListener(listener);
    }

    // Adds to the total earned, so XP left from one level counts towards the next.
    void GiveXP(std::int64_t xp) { pc->xPEarned.SetValue(pc->xPEarned.Value() + BigInteger(xp)); }

    // Two frames let the sequence run to its end when nothing holds it up. If a step waits on an
    // unfinished task, this returns with the sequence still running.
    void LevelUp() {
        tracker->SE_RequestPrestige->Raise();
        engine.RunFrames(2, 0.02f);
    }

    // Counts exact matches of the recorded text, so the "(cloud)" suffix has to be part of the
    // argument.
    std::size_t Saves(const std::string& what) const {
        return static_cast<std::size_t>(std::count(storage.calls.begin(), storage.calls.end(), what));
    }

    std::shared_ptr<CharacterClass> warrior;
    std::shared_ptr<CharacterParty> party;
    std::shared_ptr<PlayerCharacter> pc;
    std::vector<bool> answers;
    CueEventOfBool responses;
    GameEventBoolListener listener;
    // Every reward the tracker announced.
    std::vector<std::int64_t> shown;
    CueEventOfLong shownResponses;
    BasicGameEventListener<std::int64_t> shownListener;
};

TEST_F(TrackerLevelUpTest, AnExactBalanceBuysTheLevelAndResetsTheCharacterForIt) {
    GiveXP(1600);
    LevelUp();
    ASSERT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(pc->CurrentLevel, 2);
    EXPECT_EQ(pc->XPBalance(), BigInteger(0));
    EXPECT_EQ(pc->PPBalance, 7 + 28);  // (11 + 3) doubled
    EXPECT_FALSE(pc->PP2x);
    // The old balance of 1000 - 400 = 600 is not carried over. What is left is the 25 gold granted
    // for levelling, with spending back at zero.
    EXPECT_EQ(pc->GoldBalance(), BigInteger(25));
    EXPECT_EQ(pc->goldSpent.Value(), BigInteger(0));
    // Worn and carried gear both take the new level as their tier, including the spare, whose tier
    // was never set.
    EXPECT_EQ(pc->gearLoadout[0]->Tier, 2);
    EXPECT_EQ(pc->inventory[0]->Tier, 2);
    ASSERT_EQ(pc->moves.size(), 2u);
    // The blank move is gone and the class's moves stand in class order, starting untrained.
    EXPECT_EQ(pc->moves[0]->MoveId, "Slash");
    EXPECT_EQ(pc->moves[0]->CurrentLevel, 0);
    EXPECT_EQ(pc->ManaInfo.earned, 5);
    // The old spending is gone; only the fresh first move's allocation counts.
    EXPECT_EQ(pc->ManaInfo.spent, pc->moves[0]->ResourceAllocated);
    EXPECT_EQ(pc->StaminaInfo.earned, 6);
    EXPECT_TRUE(pc->tutorialStatus.completedSteps.empty());
    EXPECT_EQ(tracker->SO_CurrentCombatMode->Value(), CombatMode::Questing);
    EXPECT_EQ(tracker->SO_ActiveCharacterXPBalance->Value->Value(), BigInteger(0));
    // Saved once mid-way and once at the end, the last time with its moves.
    ASSERT_EQ(storage.movesAtSave.size(), 2u);
    EXPECT_EQ(storage.movesAtSave.back(), 2u);
    EXPECT_EQ(Saves("SaveCharacterParty(cloud)"), 1u);
}

TEST_F(TrackerLevelUpTest, LoadingACharacterRaisesEveryGearTierToItsLevel) {
    pc->CurrentLevel = 7;
    auto bonus = std::make_shared<InstancedItem>();
    bonus->Tier = 1;
    pc->bonusGear.push_back(bonus);
    // The load is a task, so the tiers are checked only once the frames below have let it
    // complete.
    auto load = tracker->UpdateGameFromPlayerCharacter();
    engine.RunFrames(3, 0.02f);
    ASSERT_TRUE(load.IsCompleted());
    EXPECT_EQ(pc->gearLoadout[0]->Tier, 7);
    EXPECT_EQ(pc->inventory[0]->Tier, 7);
    EXPECT_EQ(pc->bonusGear[0]->Tier, 7);
}

// At 1599 of 1600 the request is turned down before anything is touched: no XP is taken, no reward
// is paid and nothing is saved.
TEST_F(TrackerLevelUpTest, OneXPShortIsRefusedAndChangesNothing) {
    GiveXP(1599);
    LevelUp();
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(pc->CurrentLevel, 1);
    EXPECT_EQ(pc->XPBalance(), BigInteger(1599));
    EXPECT_EQ(pc->PPBalance, 7);
    EXPECT_TRUE(storage.movesAtSave.empty());
}

TEST_F(TrackerLevelUpTest, ABalanceFarPastSixtyFourBitsStillLevels) {
    // Set directly because GiveXP takes a 64-bit number, which ends near 9.2e18, while this
    // balance is 9e23. The exact remainder shows that the subtraction loses no digits.
    pc->xPEarned.SetValue(BigInteger::Parse("900000000000000000000000"));
    LevelUp();
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(pc->XPBalance(), BigInteger::Parse("899999999999999999998400"));
}

TEST_F(TrackerLevelUpTest, ASecondRequestWhileTheSequenceWaitsIsRefusedAndTakesNoXP) {
    engine::TaskCompletionSource<void> hunt;
    // The task stays open until SetResult, which holds the sequence at this step for as long as
    // the test needs.
    tracker->Neighbours.ProcessMilestone = [&hunt](std::shared_ptr<PartyMilestoneProgress>) {
        return hunt.GetTask();
    };
    auto milestone = std::make_shared<Milestone>();
    milestone->KeyId = "MS_Level10";
    milestone->Category = MilestoneCategory::CharacterLevel;
    tracker->SO_BaseMilestones->Values()->push_back(milestone);
    auto progress = std::make_shared<PartyMilestoneProgress>();
    // The progress entry is tied to the catalogue milestone by the same key. Both are needed for
    // the level-up to reach ProcessMilestone.
    progress->KeyId = "MS_Level10";
    party->milestoneProgress.push_back(progress);
    GiveXP(5000);

    LevelUp();
    EXPECT_TRUE(tracker->PrestigeRunning());
    EXPECT_EQ(tracker->SO_CurrentCombatMode->Value(), CombatMode::NonCombat);
    LevelUp();
    // The only answer so far belongs to the second request; the first is still waiting and has not
    // answered.
    EXPECT_EQ(answers, std::vector<bool>{false});
    // One price was taken, leaving 3400. That would be enough for the next level, since 3200
    // suffices in the failing-step test, so the refusal comes from the running sequence and not
    // from the price.
    EXPECT_EQ(pc->XPBalance(), BigInteger(5000 - 1600));
    EXPECT_EQ(pc->CurrentLevel, 2);

    hunt.SetResult();
    engine.RunFrames(2, 0.02f);
    // Answers arrive in the order in which requests finish, so the refusal stands before the
    // success of the earlier request.
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
    EXPECT_FALSE(tracker->PrestigeRunning());
    EXPECT_EQ(tracker->SO_CurrentCombatMode->Value(), CombatMode::Questing);
}

TEST_F(TrackerLevelUpTest, AFailingStepRestoresTheCombatModeAndAnswersFalse) {
    auto milestone = std::make_shared<Milestone>();
    milestone->KeyId = "MS_Level10";
    milestone->Category = MilestoneCategory::CharacterLevel;
    tracker->SO_BaseMilestones->Values()->push_back(milestone);
    auto progress = std::make_shared<PartyMilestoneProgress>();
    progress->KeyId = "MS_Level10";
    party->milestoneProgress.push_back(progress);
    tracker->Neighbours.ProcessMilestone = [](std::shared_ptr<PartyMilestoneProgress>) -> engine::Task<void> {
        // The failure comes back inside the task, so it surfaces when the sequence awaits the step
        // and not at the call itself.
        return engine::Task<void>::FromException(std::make_exception_ptr(std::runtime_error("hunts broke")));
    };
    GiveXP(1600);
    LevelUp();
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(tracker->SO_CurrentCombatMode->Value(), CombatMode::Questing);
    EXPECT_FALSE(tracker->PrestigeRunning());
    GiveXP(3200);
    LevelUp();
    EXPECT_EQ(answers.back(), false) << "the same failure again, but a new request is heard";
    // Both failed runs still count as levels, 1 to 2 and 2 to 3: the level rises before the
    // milestone step and is not taken back.
    EXPECT_EQ(pc->CurrentLevel, 3);
}

TEST_F(TrackerLevelUpTest, ABrokenConfigurationShowsTheLargestRewardButPaysNothing) {
    // A zero factor would mean dividing by zero. The reward shown becomes the largest 64-bit
    // value, but the level-up pays nothing, so the balance stays at 7.
    tracker->SO_VersionConfig->Value->PrestigeConfig.PPFactorGold = 0;
    tracker->SE_RequestCurrentPPReward->Raise();
    EXPECT_EQ(shown, std::vector<std::int64_t>{std::numeric_limits<std::int64_t>::max()});
    GiveXP(1600);
    LevelUp();
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(pc->PPBalance, 7);
}

TEST_F(TrackerLevelUpTest, ARewardPastTheRangeHoldsTheBalanceAtTheTop) {
    // Only 3 below the maximum, so adding the reward of 28 would overflow. The balance must stop
    // at the top instead of wrapping to a negative number.
    pc->PPBalance = std::numeric_limits<std::int64_t>::max() - 3;
    GiveXP(1600);
    LevelUp();
    EXPECT_EQ(pc->PPBalance, std::numeric_limits<std::int64_t>::max());
}

TEST_F(TrackerLevelUpTest, TheDeveloperLevelGrantsDueLevelMilestonesInCatalogueOrderOnce) {
    // Deliberately not sorted by level, so that granting in catalogue order can be told from
    // granting in level order.
    const std::pair<const char*, std::int32_t> catalogue[] = {
        {"RM_Level5", 5}, {"RM_Level3", 3}, {"RM_Level9", 9}, {"RM_Level2", 2}, {"RM_Level7", 7}};
    for (const auto& [key, level] : catalogue) {
        auto milestone = std::make_shared<RewardMilestone>();
        milestone->KeyId = key;
        milestone->Category = RewardMilestoneCategory::CharacterLevel;
        milestone->MinQuantity = level;
        tracker->SO_RewardMilestones->Values()->push_back(milestone);
    }
    // Has another category, so a change of level must not grant it.
    auto hunts = std::make_shared<RewardMilestone>();
    hunts->KeyId = "RM_Hunts2";
    hunts->Category = RewardMilestoneCategory::HuntNumCompletion;
    tracker->SO_RewardMilestones->Values()->push_back(hunts);
    party->completedRewardMilestones = {"RM_Level2"};
    std::vector<std::string> granted;
    tracker->Neighbours.RewardMilestoneReward = [&](std::shared_ptr<RewardMilestone> milestone) {
        granted.push_back(milestone->KeyId);
        // Completion is recorded here by the callback, and that is what keeps the second raise
        // from granting the same milestones again.
        party->completedRewardMilestones.push_back(milestone->KeyId);
        return engine::Task<bool>::FromResult(true);
    };
    int levelAnnouncements = 0;
    ResponseList<> levelResponses;
    levelResponses.AddListener([&] { ++levelAnnouncements; });
    BasicGameEventListener<> levelListener{tracker->SE_ActiveCharLevelUpdated, levelResponses};
    tracker->SE_ActiveCharLevelUpdated->RegisterListener(levelListener);
    pc->CurrentLevel = 2;
    tracker->SE_Debug_SetCharacterLevel->Raise(7);
    engine.RunFrames(1, 0.02f);
    EXPECT_EQ(pc->CurrentLevel, 7);
    // Going from 2 to 7 makes 5, 3 and 7 due. Level 9 is still out of reach, and RM_Level2 was
    // already completed.
    EXPECT_EQ(granted, (std::vector<std::string>{"RM_Level5", "RM_Level3", "RM_Level7"}));
    EXPECT_EQ(levelAnnouncements, 1) << "the header shows the new level";
    tracker->SE_Debug_SetCharacterLevel->Raise(7);
    engine.RunFrames(1, 0.02f);
    tracker->SE_ActiveCharLevelUpdated->UnregisterListener(levelListener);
    EXPECT_EQ(granted.size(), 3u);
    EXPECT_EQ(pc->PPBalance, 7) << "no reward, reset or save from the developer level";
    EXPECT_TRUE(storage.movesAtSave.empty());
}

TEST_F(TrackerLevelUpTest, PotionsLoseTheirActivationAndThisLevelsCount) {
    auto potion = std::make_shared<InstancedPotion>();
    potion->Activated = std::make_shared<ActivatedPotion>();
    potion->Inventory = std::make_shared<InventoryPotion>();
    potion->Inventory->QuantityPurchasedThisLevel = 4;
    tracker->SO_Potions->Values()->push_back(potion);
    pc->activePotions.push_back(std::make_shared<ActivatedPotion>());
    // Any value other than zero will do; it shows that the level-up also clears the running gold
    // income.
    tracker->GoldPerInterval = 9;
    GiveXP(1600);
    LevelUp();
    EXPECT_EQ(potion->Activated, nullptr);
    EXPECT_EQ(potion->Inventory->QuantityPurchasedThisLevel, 0);
    EXPECT_TRUE(pc->activePotions.empty());
    EXPECT_EQ(tracker->GoldPerInterval, 0);
}

TEST_F(TrackerLevelUpTest, TheDoublerIsOfferedOnlyAboveItsPriceAndDoublesTheShownRewardOnce) {
    pc->PP2x = false;
    tracker->SO_VersionConfig->Value->PrestigeConfig.PP2XCost = 25;

    // Earned element equals the price of 25. The offer needs strictly more, so the purchase fails
    // too and takes nothing.
    party->elementEarned.SetValue(BigInteger(25));
    EXPECT_FALSE(tracker->PPDoublerOffered()) << "an equal balance is not enough";
    EXPECT_FALSE(tracker->BuyPPDoubler());
    party->elementEarned.SetValue(BigInteger(60));
    ASSERT_TRUE(tracker->BuyPPDoubler());
    EXPECT_TRUE(pc->PP2x);
    EXPECT_EQ(party->ElementBalance().Value(), BigInteger(35));
    // Only the successful purchase announces a reward, already doubled from 14 to 28.
    EXPECT_EQ(shown, std::vector<std::int64_t>{28});
    // The 35 left would cover the price again, so it is the doubler already held that blocks this
    // purchase.
    EXPECT_FALSE(tracker->BuyPPDoubler()) << "one doubler a level";
    EXPECT_EQ(party->ElementBalance().Value(), BigInteger(35));

    GiveXP(1600);
    LevelUp();
    // The payout equals the 28 that was shown; the doubling is not applied a second time.
    EXPECT_EQ(pc->PPBalance, 7 + 28);
    EXPECT_FALSE(pc->PP2x);
    EXPECT_TRUE(tracker->PPDoublerOffered()) << "the next level may be doubled again";
}

}  // namespace
}  // namespace vr::test
