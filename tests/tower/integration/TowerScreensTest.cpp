/*
 * Drives the Tower page, its modals and the climb's fight view by node paths, taps and simulated
 * time, and checks what is drawn against the records behind it. A typical test qualifies the
 * party, opens the page and enters a climb, in that order, then brings about its case by editing
 * live records and raising the event that makes the views read them again. The party, the climb
 * and the packaged catalogue are the objects the running game uses, so an edit changes how the
 * game goes on. Listeners on the game's events count what it asked for or announced.
 */
#include "support/GameScreens.h"
#include "support/RectChecks.h"

#include "characters/records/CharacterParty.h"
#include "framework/CombatModeVariable.h"
#include "framework/TypedEvents.h"
#include "gear/records/InstancedItem.h"
#include "combat/screens/EnemyHealthBar.h"
#include "hunts/records/InstancedHunt.h"
#include "data/gateway/VaultreachFileManager.h"
#include "loot/records/RewardHistoryItem.h"
#include "loot/records/TypedRewards.h"
#include "loot/unit/LootFixture.h"
#include "loot/records/RewardHistory.h"
#include "loot/screens/RewardHistoryItemWidget.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "tower/records/PartyTowerStats.h"
#include "tower/records/TowerCatalogue.h"
#include "tower/records/TowerCombatStatus.h"
#include "tower/screens/TowerScreen.h"
#include "tower/TowerRunDriver.h"
#include "combat/screens/TowerFightView.h"
#include "combat/screens/TowerGameBoard.h"
#include "combat/records/Tileset.h"
#include "platform/ui/DrawList.h"
#include "chests/screens/ChestRewardWidget.h"
#include "app/PageParts.h"
#include "characters/records/NewCharacterTutorial.h"
#include "app/SecretSauceModal.h"
#include "app/modals/ModalTemplate.h"
#include "data/catalogue/records/VersionConfig.h"
#include "loot/records/DropRequest.h"
#include "platform/ui/Animator.h"
#include "progress/records/MetricCategory.h"
#include "tower/records/TowerTreasureReward.h"

#include <algorithm>
#include <set>

namespace vr::testing {
namespace {

namespace pp = page_parts;

// The Tower page's views in the game as the executable composes it, driven
// through the screen as a player taps it.
class TowerScreensTest : public GameScreenTest {
protected:
    TowerScreensTest() : GameScreenTest("vr-tower-screens") {}

    // The asset may hold no climb, as after a flight, so a caller that cannot be sure asks
    // HasValue before it follows Value.
    TowerCombatStatusVariable& Climb() { return Asset<TowerCombatStatusVariable>("SO_TowerCombatStatus"); }
    CombatMode Mode() { return Asset<CombatModeVariable>("SO_CurrentCombatMode").Value(); }
    // A pending reward of the first packaged treasure, as a landing pays it.
    std::shared_ptr<RewardHistoryItem> TreasureRecord() {
        // A function that returns a value cannot use the ASSERT macros, so an empty list is
        // reported by EXPECT and the record is still built, with a null treasure.
        const auto& treasures = *Asset<TowerTreasureListVariable>("SO_TowerTreasures").Values();
        EXPECT_FALSE(treasures.empty());
        auto reward = std::make_shared<TowerTreasureReward>();
        reward->Item = treasures.empty() ? nullptr : treasures.front();
        // The record is left unredeemed, so it counts as a reward still to be collected.
        reward->SetIsRedeemed(false);
        auto item = std::make_shared<RewardHistoryItem>();
        item->Source = DropSource::TowerLanding;
        item->RewardType = RewardType::TowerTreasure;
        item->SetRewardItem(reward);
        return item;
    }
    // Zero while the game is paused; the tests compare it before, during and after a pause.
    float TimeScale() { return root->GetEngine().GetTime().timeScale(); }

    // One finished hunt is what the packaged tower asks for. The list is changed directly, so the
    // event must follow for the page to see it, and two frames let the page redraw. Each call adds
    // a further hunt.
    void Qualify() {
        auto hunt = std::make_shared<InstancedHunt>();
        hunt->KeyId = "HT_RatCatcher";
        hunt->completed = true;
        party->huntsCompleted.push_back(hunt);
        Asset<GameEvent>("SE_CurrentHuntUpdated").Raise();
        driver->Frames(2);
    }
    // OpenPage leaves the sub-menu unfolded when a modal of the page blocks the screen. The second
    // call folds it in that case and does nothing when it is folded already.
    void OpenTower() {
        OpenPage("Combat", "TowerScreen");
        FoldSubMenu("Combat");
    }
    // Null when the page is not in the tree or carries no such component, so tests assert on it
    // before they use it.
    TowerScreenScript* Screen() {
        engine::Node* page = driver->FindNode("TowerScreen");
        return page ? page->GetComponent<TowerScreenScript>() : nullptr;
    }
    // Asks for the node first, so that a modal that was never opened or is already destroyed
    // counts as not shown.
    bool Shown(const std::string& node) { return driver->FindNode(node) && driver->Read(node).active; }
    std::string Button(const std::string& name) { return "TowerScreen/TowerGraphicRect/TowerButtons/" + name; }
    // Taps a start button and waits for the start's zoom and fade.
    void EnterClimb(const std::string& button = "EnterTowerButton") {
        ASSERT_TRUE(driver->Tap(Button(button))) << driver->DumpTree();
        // Covers the zoom and the fade, with 0.2 seconds to spare for the frame on which the
        // climb's view takes over.
        driver->Wait(TowerScreenScript::kStartSeconds + TowerScreenScript::kFadeSeconds + 0.2f);
    }
    // The run driver hangs at the root of the scene and not under the page. Null when there is no
    // such node.
    TowerRunDriver* Run() {
        engine::Node* node = root->GetEngine().GetScene().FindRoot("TowerRunDriver");
        return node ? node->GetComponent<TowerRunDriver>() : nullptr;
    }
    // Finds the view by its node name wherever it hangs; null when it has not been built.
    TowerFightView* View() {
        engine::Node* node = driver->FindNode("TowerFightView");
        return node ? node->GetComponent<TowerFightView>() : nullptr;
    }
    std::int64_t EnemyHp() {
        const auto& enemy = Climb().Value()->currentEncounter->CurrentOpponent;
        // The conditional yields a temporary vector, a copy kept alive for the loop, so a missing
        // enemy simply gives no turns and -1. The copy is for reading: code that changes hit
        // points has to loop over the enemy's own baseStats.
        for (const BaseStat& stat : enemy ? enemy->baseStats : std::vector<BaseStat>{}) {
            if (stat.Stat == Stat::HP) {
                return stat.current;
            }
        }
        return -1;
    }
    // Four more heroes like the first, so the climb has a whole formation of five.
    void FillParty() {
        // Needs a party with at least one hero. The pointer is held by value, so it stays good
        // while the list of heroes grows.
        const std::shared_ptr<PlayerCharacter> first = party->CurrentParty().front();
        // The loop ends on what CurrentParty reports, not on the number added, so a hero pushed
        // into the list has to show up there. A party of one with five places gets Climber2 to
        // Climber5.
        for (int i = 2; static_cast<int>(party->CurrentParty().size()) < kPartyPawns; ++i) {
            auto hero = std::make_shared<PlayerCharacter>(*first);
            // The copy carries the first hero's key, so it gets one of its own to be told apart.
            hero->KeyId = "Climber" + std::to_string(i);
            party->heroes.push_back(hero);
        }
    }
    // A qualified party's climb entered from the page, once its first fight is under way; none when it is not.
    TowerFightView* FightUnderWay() {
        Qualify();
        OpenTower();
        EnterClimb();
        // A failed assertion inside EnterClimb returns from that helper alone, so the view is
        // checked here again. Without a view the wait is skipped and the caller gets null.
        TowerFightView* view = View();
        const bool underWay = view && WaitFor([&] { return Climb().Value()->currentEncounter->BattleCommenced; });
        EXPECT_TRUE(underWay) << driver->DumpTree();
        return underWay ? view : nullptr;
    }
    // Leaves the encounter's enemy one hit point and returns once the party has won it and the next tile slides in.
    void WinToTheNextTile(TowerFightView& view) {
        // The climb moves on inside this same record: its number and opponent change in place, so
        // the reference still sees the encounter after the win.
        TowerEncounter& encounter = *Climb().Value()->currentEncounter;
        const int first = encounter.EncounterNumber;
        for (BaseStat& stat : encounter.CurrentOpponent->baseStats) {
            if (stat.Stat == Stat::HP) {
                // The enemy is not killed here: one point is left for the party's next blow, so
                // the win takes the game's usual way, with all that follows from it.
                stat.current = 1;
            }
        }
        // The number alone may change before the board starts to move, so the slide is waited for
        // as well; callers measure their times from here.
        ASSERT_TRUE(WaitFor([&] { return encounter.EncounterNumber != first && view.GameBoard->Sliding(); }));
    }
    static constexpr const char* kFight = "TowerScreen/TowerCombatRect/TowerFightView/";
    // Read anew at each call, in screen pixels like the other rectangles the driver gives.
    ui::RectF BoardRect() { return driver->Read(std::string(kFight) + "Board/TowerGameBoard").rect; }
    // The pawns shown, each as the node and its picture (which the walk bobs).
    std::vector<std::string> ShownPawnParts() {
        // A shown pawn adds two paths, its node and its picture, so a full party of five gives
        // ten. Pawns not shown add none, which is why callers check the count before they trust a
        // loop over the list.
        std::vector<std::string> parts;
        for (int i = 0; i < kPartyPawns; ++i) {
            const std::string pawn = std::string(kFight) + "PartyArea/TowerCharacterAnimController " + std::to_string(i);
            if (Shown(pawn)) {
                parts.push_back(pawn);
                parts.push_back(pawn + "/Place/Body");
            }
        }
        return parts;
    }
    // The chests standing on the board's tiles now.
    std::vector<ChestRewardWidget*> TileChests() {
        // Looks at both tiles, because during a slide the outgoing and the incoming tile are on
        // the board together. Needs the fight view to exist. Nodes without a chest component are
        // passed over.
        std::vector<ChestRewardWidget*> chests;
        TowerFightView* view = View();
        for (TowerTileWidget* tile : {view->GameBoard->Tile1.Get(), view->GameBoard->Tile2.Get()}) {
            for (engine::Node* node : tile->Chests()) {
                if (auto* chest = node->GetComponent<ChestRewardWidget>()) {
                    chests.push_back(chest);
                }
            }
        }
        return chests;
    }
};

TEST_F(TowerScreensTest, TheLandingChooserOpensTheReachedLandingsAndStartsAtTheChosenOne) {
    Qualify();
    // The record is written directly; the event raised once the page is open makes it offer the
    // start from a reached landing in place of the plain one.
    party->towerStats.HighestLandingAchieved = 2;
    OpenTower();
    Asset<GameEvent>("SE_HighestLandingUpdated").Raise();
    driver->Frames(2);
    EXPECT_FALSE(driver->Read(Button("EnterTowerButton")).active);
    ASSERT_TRUE(driver->Tap(Button("EnterLatestButton"))) << driver->DumpTree();
    driver->Frames(3);
    const std::string chooser = "TowerLandingChooserModal (Clone)/Container/TowerScrollRect/LandingsVert/";
    ASSERT_TRUE(Shown(chooser + "LandingSelect 3")) << driver->DumpTree();
    // The highest landing first; only the reached ones open.
    EXPECT_LT(driver->Read(chooser + "LandingSelect 3").rect.y, driver->Read(chooser + "LandingSelect 1").rect.y);
    // With two landings reached, the third row is the first one closed: it is drawn, but takes no
    // tap.
    EXPECT_FALSE(driver->Read(chooser + "LandingSelect 3/EnterTowerButton").interactable);
    EXPECT_TRUE(Shown(chooser + "LandingSelect 3/LockImage"));
    EXPECT_FALSE(Shown(chooser + "LandingSelect 3/LandingText/Text")) << "a locked landing's label is hidden";
    EXPECT_TRUE(Shown(chooser + "TowerTop")) << "the tower's top over the highest landing";
    EXPECT_TRUE(driver->Read(chooser + "LandingSelect 2/EnterTowerButton").interactable);
    EXPECT_EQ(driver->Read(chooser + "LandingSelect 2/LandingText/Text").text, "Landing 2");
    ASSERT_TRUE(driver->Tap(chooser + "LandingSelect 2/EnterTowerButton"));
    // A row of the chooser starts the climb with the same zoom and fade as the page's own button,
    // so the same wait is needed.
    driver->Wait(TowerScreenScript::kStartSeconds + TowerScreenScript::kFadeSeconds + 0.2f);
    EXPECT_FALSE(Shown("TowerLandingChooserModal (Clone)"));
    ASSERT_EQ(Mode(), CombatMode::Tower);
    EXPECT_EQ(Climb().Value()->currentEncounter->Landing, 1) << "row 2 starts above landing 1";
    EXPECT_TRUE(Shown("TowerScreen/TowerCombatRect/TowerFightView"));
}

TEST_F(TowerScreensTest, TheLandingRewardsCountDownInGameTimeAndCloseThemselvesOnce) {
    Qualify();
    OpenTower();
    // During a climb, as the climb shows them; questing, stopped, does not touch the game's speed.
    EnterClimb();
    // Listening begins before the modal is built, so the counts below cover its whole life.
    vr::test::Heard<> collected(&Asset<GameEvent>("SE_TowerRewardsCollected"));
    // The gold is wrapped twice, in a history record and then in a drop, because the landing's
    // modal takes a list of drops.
    auto gold = std::make_shared<GoldReward>();
    gold->Amount = 800;
    auto record = std::make_shared<RewardHistoryItem>();
    record->RewardType = gold->RewardType();
    record->SetRewardItem(gold);
    auto drop = std::make_shared<TowerDropReward>();
    drop->Reward = record;
    ASSERT_NE(Screen(), nullptr);
    ASSERT_TRUE(Screen()->ShowLandingRewards({drop}));
    driver->Frames(2);
    const std::string timer = "TowerLandingRewardsModal (Clone)/Container/ClosingTimer/Text";
    ASSERT_TRUE(Shown(timer)) << driver->DumpTree();
    EXPECT_EQ(Text(timer), "The climb goes on in 5");
    EXPECT_TRUE(Shown("TowerLandingRewardsModal (Clone)/Container/RewardHorz/RewardTile"));
    // About 3.8 of the five seconds are left, and the text reads 4.
    driver->Wait(1.2);
    EXPECT_EQ(Text(timer), "The climb goes on in 4");
    // A paused game holds the countdown.
    Asset<BoolVariable>("SO_GamePaused").Value = true;
    // The pause flag was set directly; this event has the time scale worked out from it, which the
    // next line relies on.
    Asset<GameEvent>("SE_RequestUpdateCurrentTimescale").Raise();
    ASSERT_EQ(TimeScale(), 0.0f);
    // Six seconds are longer than the whole countdown, so a timer that ran on through the pause
    // would have closed the modal by now.
    driver->Wait(6.0);
    EXPECT_TRUE(Shown(timer));
    EXPECT_EQ(collected.count(), 0u);
    Asset<BoolVariable>("SO_GamePaused").Value = false;
    Asset<GameEvent>("SE_RequestUpdateCurrentTimescale").Raise();
    // The held time does not count: 1.2 and 4.5 seconds make 5.7 seconds of game time, just past
    // the five.
    driver->Wait(4.5);
    EXPECT_FALSE(Shown("TowerLandingRewardsModal (Clone)"));
    EXPECT_EQ(collected.count(), 1u);
    // A further second gives a second raise the time to appear; the count has to stay at one.
    driver->Wait(1.0);
    EXPECT_EQ(collected.count(), 1u);
}

TEST_F(TowerScreensTest, TributePaysTheWholeBalanceOnceAndWaitsForMoreGold) {
    // Questing stands still, so that no win adds gold while the balance is counted.
    ASSERT_TRUE(driver->Tap("QuestScreen/CharacterPanel/PauseButton"));
    driver->Frames(2);
    Qualify();
    // The gold is added to whatever the hero has earned so far, and the balance is then read back,
    // so the test does not depend on how much the run had brought in.
    pc->goldEarned.SetValue(pc->goldEarned.Value() + BigInteger(3000));
    const BigInteger balance = pc->GoldBalance();
    ASSERT_GT(balance.Sign(), 0);
    const BigInteger before = party->tributeGold.Value();
    // Tribute opens once the first tutorial is done, as a questing player meets it.
    OpenTower();
    EXPECT_FALSE(driver->Read(Button("TributeButton")).interactable) << "the first tutorial comes first";
    // The three steps are put in the record by hand; the event after the loop is what makes the
    // page look at them.
    for (TutorialSteps step : {TutorialSteps::EquipGear, TutorialSteps::EnchantGear, TutorialSteps::LearnMove}) {
        pc->tutorialStatus.completedSteps.push_back(step);
    }
    Asset<GameEvent>("SE_InitialTutorialComplete").Raise();
    driver->Frames(2);
    ASSERT_TRUE(driver->Read(Button("TributeButton")).interactable);
    ASSERT_TRUE(driver->Tap(Button("TributeButton")));
    driver->Frames(3);
    const std::string modal = "TributeModal (Clone)/Container/";
    ASSERT_TRUE(Shown(modal + "TributeButton")) << driver->DumpTree();
    EXPECT_TRUE(driver->Read(modal + "TributeButton").interactable);
    ASSERT_TRUE(driver->Tap(modal + "TributeButton"));
    driver->Frames(5);
    // The whole balance moves across: what the tribute had before plus all the hero held, which
    // leaves a balance of zero.
    EXPECT_EQ(party->tributeGold.Value(), before + balance);
    EXPECT_EQ(pc->GoldBalance().Sign(), 0);
    EXPECT_FALSE(driver->Read(modal + "TributeButton").interactable);
    // The outcome of this tap is not looked at, because the button is off by now; the check is
    // that the gold does not move.
    driver->Tap(modal + "TributeButton");
    driver->Frames(5);
    EXPECT_EQ(party->tributeGold.Value(), before + balance) << "a second tap pays nothing";
    EXPECT_EQ(Text(modal + "GoldText/Text"), "Your gold: 0");
}

// The level reward of a tribute is shown in its own modal; its Collect closes it, and the modal
// hears the collect's answer without changing the answer's listeners inside its raise.
TEST_F(TowerScreensTest, ATributesRewardIsCollectedAndItsModalCloses) {
    Qualify();
    // The gold is there for the tribute to reach a level, since a tribute that reaches none would
    // bring no reward modal to test.
    pc->goldEarned.SetValue(pc->goldEarned.Value() + BigInteger(20000));
    for (TutorialSteps step : {TutorialSteps::EquipGear, TutorialSteps::EnchantGear, TutorialSteps::LearnMove}) {
        pc->tutorialStatus.completedSteps.push_back(step);
    }
    OpenTower();
    Asset<GameEvent>("SE_InitialTutorialComplete").Raise();
    driver->Frames(2);
    ASSERT_TRUE(driver->Tap(Button("TributeButton")));
    driver->Frames(3);
    const std::string modal = "TributeModal (Clone)/Container/";
    ASSERT_TRUE(driver->Tap(modal + "TributeButton")) << driver->DumpTree();
    const std::string rewards = "TowerRewardsModal (Clone)/Container/";
    // The reward does not come with the tap itself, so frames run until its modal stands with a
    // Collect button.
    ASSERT_TRUE(WaitFor([&] { return Shown(rewards + "CollectButton"); })) << driver->DumpTree();
    // The capture begins right before the tap on Collect, so what it holds comes from the
    // collecting and the closing.
    engine::Log::Capture log;
    ASSERT_TRUE(driver->Tap(rewards + "CollectButton"));
    driver->Frames(5);
    EXPECT_FALSE(Shown("TowerRewardsModal (Clone)")) << driver->DumpTree();
    // The reward stood above the tribute's modal, which must still be open once the reward is
    // gone.
    EXPECT_TRUE(Shown(modal + "TributeButton"));
    EXPECT_FALSE(log.Contains("Unhandled exception")) << log.Text();
}

// A tribute's gear reward waits for room: its Collect is off, with the disabled face, while the inventory is
// full, and comes on, blue, once a slot is freed.
TEST_F(TowerScreensTest, ATributesGearRewardIsCollectableOnlyWithRoomInTheInventory) {
    Qualify();
    for (TutorialSteps step : {TutorialSteps::EquipGear, TutorialSteps::EnchantGear, TutorialSteps::LearnMove}) {
        pc->tutorialStatus.completedSteps.push_back(step);
    }
    OpenTower();
    Asset<GameEvent>("SE_InitialTutorialComplete").Raise();
    driver->Frames(2);
    ASSERT_TRUE(driver->Tap(Button("TributeButton")));
    driver->Frames(3);
    const std::int32_t max = Asset<VersionConfigVariable>("SO_VersionConfig").Value->InventoryConfig.BaseInventoryMax;
    // Fills the hero's inventory up to the configured size, whatever it held before. The id comes
    // from the current size, so no two fillers share one: with three items at the start, the first
    // is filler3.
    while (static_cast<std::int32_t>(pc->inventory.size()) < max) {
        auto filler = std::make_shared<InstancedItem>();
        filler->UniqueId = "filler" + std::to_string(pc->inventory.size());
        pc->inventory.push_back(filler);
    }
    auto gear = std::make_shared<GearReward>();
    gear->Item = std::make_shared<InstancedItem>();
    gear->Item->UniqueId = "tribute-gear";
    auto record = std::make_shared<RewardHistoryItem>();
    record->Source = DropSource::TowerTribute;
    record->RewardType = RewardType::Gear;
    record->SetRewardItem(gear);
    // Raises the reward as the tribute's answer would, so neither gold nor a draw from a table
    // decides what is paid; it must be gear, which needs a slot.
    Asset<GameEventOfRewardHistoryItem>("SE_TributeReward").Raise(record);
    const std::string collect = "TowerRewardsModal (Clone)/Container/CollectButton";
    ASSERT_TRUE(WaitFor([&] { return Shown(collect); })) << driver->DumpTree();
    EXPECT_FALSE(driver->Read(collect).interactable) << "a full inventory has no room for the gear";
    EXPECT_EQ(driver->Read(collect).sprite, TowerRewardsModal::CollectButtonDisabled);
    // Exactly one slot is freed, the least that lets the gear in.
    pc->inventory.pop_back();
    // The list was changed behind the game's back, so the event has to announce it. It carries a
    // null list here, and the button goes by the free slot made above.
    Asset<GameEventListInstancedItem>("InventoryUpdatedGameEvent").Raise(nullptr);
    driver->Frames(2);
    EXPECT_TRUE(driver->Read(collect).interactable);
    EXPECT_EQ(driver->Read(collect).sprite, TowerRewardsModal::CollectButtonBlue);
}

TEST_F(TowerScreensTest, TheStatsShowTheRecordAndGreyTheTreasuresNotFound) {
    Qualify();
    // A reference into the packaged list; two entries are needed, one to be found and one to stay
    // unknown.
    const auto& treasures = *Asset<TowerTreasureListVariable>("SO_TowerTreasures").Values();
    ASSERT_GE(treasures.size(), 2u);
    auto owned = std::make_shared<InstancedTowerTreasure>();
    owned->KeyId = treasures[0]->KeyId;
    owned->QuantityFound = 2;
    party->towerStats.acquiredTreasures.push_back(owned);
    // The record is complete before the page and its modal are opened, so no event is needed for
    // them to show it.
    party->towerStats.Attempts = 4;
    party->towerStats.HighestLandingAchieved = 1;
    OpenTower();
    ASSERT_TRUE(driver->Tap(Button("StatsButton")));
    driver->Frames(3);
    const std::string modal = "TowerStatsModal (Clone)/Container/";
    ASSERT_TRUE(Shown(modal + "TreasureGrid")) << driver->DumpTree();
    // Counts different treasures, not pieces: the one treasure found twice gives 1.
    EXPECT_EQ(Text(modal + "Treasures/Text"), "Treasures found: 1/" + std::to_string(treasures.size()));
    EXPECT_EQ(Text(modal + "Attempts/Text"), "Climbs: 4");
    EXPECT_EQ(Text(modal + "Landing/Text"), "Highest landing: 1");
    const ui::Color found = driver->Read(modal + "TreasureGrid/Treasure " + treasures[0]->KeyId + "/Icon").color;
    const ui::Color missing = driver->Read(modal + "TreasureGrid/Treasure " + treasures[1]->KeyId + "/Icon").color;
    // Full red is the icon's untouched colour. Greying lowers the channels, so comparing one of
    // them is enough to tell the two apart.
    EXPECT_FLOAT_EQ(found.r, 1.0f);
    EXPECT_LT(missing.r, 1.0f) << "a treasure not found is greyed";
    // Its details: the name of a found one, the unknown title of one not found.
    ASSERT_TRUE(driver->Tap(modal + "TreasureGrid/Treasure " + treasures[1]->KeyId));
    driver->Frames(3);
    EXPECT_EQ(Text("TowerTreasurePopupScript (Clone)/Container/Title/Label"), "Unknown Treasure");
    // A treasure never found has no number to show, so that part of the popup stays hidden.
    EXPECT_FALSE(Shown("TowerTreasurePopupScript (Clone)/Container/FoundNum"));
}

TEST_F(TowerScreensTest, ATreasureOfOneDungeonNamesThatDungeonWithTheAnswerToItsOwnLookup) {
    Qualify();
    OpenTower();
    ASSERT_TRUE(driver->Tap(Button("StatsButton")));
    driver->Frames(3);
    const auto& treasures = *Asset<TowerTreasureListVariable>("SO_TowerTreasures").Values();
    // The entries are pointers into the catalogue, so emptying the crown's name key below changes
    // the very record the popup reads and makes it ask for the dungeon's name again.
    const auto crown = std::find_if(treasures.begin(), treasures.end(),
                                    [](const auto& t) { return t && t->KeyId == "TRS_CrownOfAsh"; });
    ASSERT_NE(crown, treasures.end());
    (*crown)->RestrictionDisplayNameKey.clear();
    // Another treasure's popup opened and closed first does not take the crown's answer.
    ASSERT_TRUE(driver->Tap("TowerStatsModal (Clone)/Container/TreasureGrid/Treasure TRS_GildedChalice"));
    ASSERT_TRUE(driver->Tap("TowerTreasurePopupScript (Clone)/Container/XButton"));
    driver->Frames(3);
    ASSERT_TRUE(driver->Tap("TowerStatsModal (Clone)/Container/TreasureGrid/Treasure TRS_CrownOfAsh"));
    // The name comes as an answer to a lookup, so a few frames pass before the text is read.
    driver->Frames(10);
    const std::string where = Text("TowerTreasurePopupScript (Clone)/Container/FoundIn/Text");
    EXPECT_NE(where.find("The Spire"), std::string::npos) << where;
    EXPECT_EQ(where.find("DG_Spire"), std::string::npos) << "no raw key";
    // The answer is also kept on the treasure's record. The key was emptied at the start, so its
    // value here comes from the lookup.
    EXPECT_EQ((*crown)->RestrictionDisplayNameKey, "DGN/DGN_Spire");
}

// The tile's chest is the board's chest: tapped it opens once and asks the tower's drop; while auto-open
// time runs, the next tile's chest opens itself when the tile is in place.
TEST_F(TowerScreensTest, ATileChestIsTheBoardChestAndOpensItselfWhileAutoOpenRuns) {
    Qualify();
    // A reference that is not const: the chances are changed in the configuration the game reads,
    // and before the climb is entered, so that they hold for its first tile.
    TowerConfig& tower = Asset<VersionConfigVariable>("SO_VersionConfig").Value->TowerConfig;
    ASSERT_NE(tower.EliteChestDrop, nullptr) << "the packaged elite chest's table is linked";
    // Above 1, so that even a draw of exactly 1 falls below it and the elite chest is certain.
    tower.EliteChestChance = 1.01f;
    tower.HealingFountainChance = 0.0f;
    vr::test::Heard<std::shared_ptr<DropRequest>> drops(&Asset<GameEventDropRequest>("SE_RequestTowerDrop"));
    vr::test::Heard<MetricCategory, int> metrics(
        &Asset<GameEventOfMetricCategoryAndInt>("SE_RequestIncrementMetricCategory"));
    OpenTower();
    EnterClimb();
    ASSERT_TRUE(WaitFor([&] { return !TileChests().empty(); })) << driver->DumpTree();
    // The plain pointer is good for as long as the chest stands; the handle taken further down is
    // for the time when the tile may have gone.
    ChestRewardWidget* chest = TileChests().front();
    EXPECT_FALSE(chest->DropSpent());
    // The chest is opened with the board at rest, so the tile does not leave while the chest
    // answers.
    ASSERT_TRUE(WaitFor([&] { return !View()->GameBoard->Sliding(); }));
    chest->OnOpenButtonSelected();
    // Called a second time with no frame between, before anything drawn could have changed: the
    // chest itself must know that it is spent.
    chest->OnOpenButtonSelected();
    ASSERT_EQ(drops.count(), 1u) << "a chest opens once";
    const auto& request = std::get<0>(drops.raises.front());
    EXPECT_EQ(request->SourceInfo.SourceType, DropSource::TowerChest);
    EXPECT_EQ(request->DropTable, tower.EliteChestDrop);
    // The listener hears other categories too, so only the opened chests are counted.
    const auto opened = std::count_if(metrics.raises.begin(), metrics.raises.end(), [](const auto& raise) {
        return std::get<0>(raise) == MetricCategory::ChestsOpened;
    });
    EXPECT_EQ(opened, 1);
    // The drop's answer may come after the fight has moved the tile, and the chest with it, off the board (a
    // busy machine slows the work that answers more than the frames): the reward is checked while the chest
    // stands.
    const engine::Handle<ChestRewardWidget> held(chest);
    // Ends in two ways: the reward is shown, or the chest is gone and the handle is empty.
    // Following the plain pointer instead would read a destroyed chest in the second case.
    ASSERT_TRUE(WaitFor(
        [&] { return !held || (held->RewardAnimator && held->RewardAnimator->GetNode().activeSelf()); }));
    if (held) {
        EXPECT_TRUE(held->RewardAnimator && held->RewardAnimator->GetNode().activeSelf())
            << "the reward shows above the opened chest";
    }

    // Ten minutes of auto-open time, far more than the next fight and slide take, so it cannot run
    // out before the chest is reached.
    party->AutoChestSecondsRemaining = 600.0f;
    const int encounter = Climb().Value()->currentEncounter->EncounterNumber;
    // The change of number marks that the party has moved on to another tile; the drop asked for
    // next is then that tile's.
    ASSERT_TRUE(WaitFor([&] { return Climb().Value()->currentEncounter->EncounterNumber != encounter; }));
    // One request is on record from the chest opened by hand, so the second has to come from a
    // chest nobody touched.
    ASSERT_TRUE(WaitFor([&] { return drops.count() == 2u; })) << "the next tile's chest opened itself";
}

TEST_F(TowerScreensTest, SettingsPauseTheClimbAndAFlightEndsItBackToQuesting) {
    Qualify();
    OpenTower();
    EnterClimb();
    ASSERT_EQ(Mode(), CombatMode::Tower);
    // Kept to compare with after the flight: the speed must come back to this value, and not just
    // to something above zero.
    const float speed = TimeScale();
    ASSERT_GT(speed, 0.0f);
    // GetOrCreate is used and not the fixture's lookup, which fails the test when the asset does
    // not exist yet.
    vr::test::Heard<bool> swipe(&root->GetEngine().Assets().GetOrCreate<GameEventBool>("SE_SwipeEnabledGameEvent"));
    ASSERT_TRUE(driver->Tap("TowerScreen/TowerCombatRect/TowerFightView/SettingsButton"));
    driver->Frames(3);
    EXPECT_EQ(TimeScale(), 0.0f);
    ASSERT_FALSE(swipe.raises.empty());
    EXPECT_FALSE(std::get<0>(swipe.raises.back())) << "no page swipe under the climb's settings";
    // Walks from the modal up through its parents until it meets the page. Running out of parents,
    // or finding no modal at all, gives false.
    const auto onTowerPage = [this](const std::string& modal) {
        engine::Node* node = driver->FindNode(modal);
        while (node && node->Name() != "TowerScreen") {
            node = node->Parent();
        }
        return node != nullptr;
    };
    EXPECT_TRUE(onTowerPage("TowerSettingsModal (Clone)")) << "on the Tower page's own stack";
    // The pause holds while the game's speed is looked at again meanwhile.
    const int encounter = Climb().Value()->currentEncounter->EncounterNumber;
    // Four seconds are long enough for blows to fall in a running climb, so an unchanged encounter
    // shows that the pause holds.
    driver->Wait(4.0);
    EXPECT_EQ(TimeScale(), 0.0f);
    EXPECT_EQ(Climb().Value()->currentEncounter->EncounterNumber, encounter);
    ASSERT_TRUE(driver->Tap("TowerSettingsModal (Clone)/Container/FleeButton")) << driver->DumpTree();
    driver->Frames(3);
    EXPECT_TRUE(onTowerPage("FleeTowerModal (Clone)"));
    ASSERT_TRUE(driver->Tap("FleeTowerModal (Clone)/Container/FleeButton")) << driver->DumpTree();
    driver->Frames(5);
    EXPECT_EQ(Mode(), CombatMode::Questing);
    // Two ends are accepted: the asset holds no climb, or it holds one without members. The order
    // matters, since Value is followed only when there is one.
    EXPECT_TRUE(!Climb().HasValue() || Climb().Value()->partyMembers.empty()) << "nothing of the climb is held";
    EXPECT_EQ(TimeScale(), speed);
    EXPECT_TRUE(std::get<0>(swipe.raises.back())) << "swiping is back";
    EXPECT_FALSE(Shown("TowerSettingsModal (Clone)"));
    EXPECT_FALSE(Shown("FleeTowerModal (Clone)"));
    EXPECT_TRUE(Shown("TowerScreen/TowerGraphicRect"));
}

TEST_F(TowerScreensTest, TheFooterCardShowsTheClimbOnAnotherPage) {
    Qualify();
    OpenTower();
    EnterClimb();
    ASSERT_EQ(Mode(), CombatMode::Tower);
    // Leaving the page does not end the climb; the footer's card appears because the fight goes on
    // out of sight.
    OpenPage("Combat", "QuestsScreen");
    FoldSubMenu("Combat");
    driver->Wait(0.5);
    ASSERT_TRUE(driver->FindNode("CurrentTowerInfo")) << driver->DumpTree();
    EXPECT_TRUE(driver->Read("CurrentTowerInfo").active);
    // The card counts from one: a climb begun on the ground shows landing 1 and floor 1.
    EXPECT_EQ(Text("CurrentTowerInfo/LandingTitle/Text"), "Landing 1");
    EXPECT_EQ(Text("CurrentTowerInfo/FloorText/Text"), "Floor 1");
    // A tap on the card leads back to the climb's view and does not start anything new.
    ASSERT_TRUE(driver->Tap("CurrentTowerInfo"));
    driver->Wait(1.0);
    EXPECT_TRUE(Shown("TowerScreen/TowerCombatRect/TowerFightView"));
}

}  // namespace
}  // namespace vr::testing

namespace vr::testing {
namespace {

// The last encounter of the tower won: a party without every treasure finds the chamber sealed, and the
// climb ends.
TEST_F(TowerScreensTest, TheTopOfTheTowerTellsTheChamberIsSealedAndEndsTheClimb) {
    Qualify();
    OpenTower();
    EnterClimb();
    ASSERT_EQ(Mode(), CombatMode::Tower);
    const TowerConfig& tower = Asset<VersionConfigVariable>("SO_VersionConfig").Value->TowerConfig;
    const auto landings = Asset<TowerLandingListVariable>("SO_TowerLandings").Values()->size();
    TowerEncounter& encounter = *Climb().Value()->currentEncounter;
    // The number of the tower's last encounter: with, say, 10 encounters a floor, 7 floors a
    // landing and 5 landings it would be 350. It is written into the running climb, so the next
    // win is the one at the top.
    encounter.EncounterNumber =
        tower.EncountersPerFloor * tower.FloorsPerLanding * static_cast<std::int32_t>(landings);
    for (BaseStat& stat : encounter.CurrentOpponent->baseStats) {
        if (stat.Stat == Stat::HP) {
            // The opponent is still the one met at the start; one blow now wins the last
            // encounter.
            stat.current = 1;
        }
    }
    ASSERT_TRUE(WaitFor([&] { return Shown("AlertModalView (Clone)/Container/Header"); })) << driver->DumpTree();
    EXPECT_EQ(Text("AlertModalView (Clone)/Container/Header"), "The Chamber Is Sealed");
    // The alert is still open here, so the climb ends by itself and does not wait for the player's
    // tap.
    ASSERT_TRUE(WaitFor([&] { return Mode() != CombatMode::Tower; }));
    ASSERT_TRUE(driver->Tap("AlertModalView (Clone)/Container/Button"));
    driver->Frames(3);
    EXPECT_FALSE(Shown("AlertModalView (Clone)"));
}

TEST_F(TowerScreensTest, TheHeaderCountsRenownAndHuntsAndTheStripShowsOnlyTheTowersPendingRewards) {
    // Adds a reward to the live history and hands back its pointer, so the strip's content can be
    // compared by identity and not by amount, which is the same for all four.
    const auto record = [this](DropSource source, std::int64_t date) {
        auto gold = std::make_shared<GoldReward>();
        gold->Amount = 40;
        auto item = std::make_shared<RewardHistoryItem>();
        item->Source = source;
        item->CreatedDate = date;
        item->SetRewardItem(gold);
        Asset<RewardHistoryVariable>("SO_RewardHistory").Value()->historyItems.push_back(item);
        return item;
    };
    // The dates are out of step with the order of adding (10, 30, 40, 20), so a strip that kept
    // the list's order would show the landing before the chest and fail.
    const auto landing = record(DropSource::TowerLanding, 10);
    record(DropSource::TowerTribute, 30);
    record(DropSource::Quest, 40);
    const auto chest = record(DropSource::TowerChest, 20);
    Asset<GameEvent>("SE_RewardHistoryUpdated").Raise();
    OpenTower();
    const std::string header = "TowerScreen/TowerGraphicRect/TowerHeaderRect/TowerHeader/";
    TowerConfig& config = Asset<VersionConfigVariable>("SO_VersionConfig").Value->TowerConfig;
    // The counter needs a requirement of at least one hunt to have something to count towards.
    ASSERT_GE(config.CompletedHuntsRequired, 1);
    EXPECT_EQ(Text(header + "HuntsCounter/ValueRect/Text"), "0/" + std::to_string(config.CompletedHuntsRequired));
    EXPECT_EQ(Text(header + "HuntsCounter/LabelRect/Label"), "Hunts");
    // The page is open already, so the counter has to follow the event raised in here.
    Qualify();
    EXPECT_EQ(Text(header + "HuntsCounter/ValueRect/Text"), "1/" + std::to_string(config.CompletedHuntsRequired));
    // A tower that asks for no renown shows no renown counter; one that does, the party's in short form.
    config.RenownRequired = 0;
    party->Renown = 12500;
    Asset<GameEvent>("SE_RenownUpdated").Raise();
    driver->Frames(1);
    EXPECT_FALSE(Shown(header + "RenownCounter"));
    // The party's renown is shortened and the requirement is written out: 12500 against 20000
    // reads 12.5K/20000.
    config.RenownRequired = 20000;
    Asset<GameEvent>("SE_RenownUpdated").Raise();
    driver->Frames(1);
    EXPECT_TRUE(Shown(header + "RenownCounter"));
    EXPECT_EQ(Text(header + "RenownCounter/ValueRect/Text"), "12.5K/20000");
    EXPECT_EQ(Text(header + "RenownCounter/LabelRect/Label"), "Renown");

    const auto shown = [this] {
        std::vector<std::shared_ptr<RewardHistoryItem>> items;
        engine::Node* content = driver->FindNode("TowerScreen/TowerGraphicRect/TowerRewardsRect/CurrentTowerRewards")->FindDeep("Content");
        for (const auto& tile : content->Children()) {
            // A tile taken off the strip stays among the children until it is really destroyed, so
            // tiles waiting for that are left out; otherwise old rewards would be counted beside
            // the new ones.
            if (!tile->IsDestroyPending()) {
                items.push_back(tile->GetComponent<RewardHistoryItemWidget>()->Item);
            }
        }
        return items;
    };
    // Tribute and other sources stay out; the newest first.
    EXPECT_EQ(shown(), (std::vector{chest, landing}));
    // The chest's record is erased from the game's own list, found by its pointer, and the event
    // then makes the strip drop its tile.
    auto& history = Asset<RewardHistoryVariable>("SO_RewardHistory").Value()->historyItems;
    history.erase(std::find(history.begin(), history.end(), chest));
    Asset<GameEvent>("SE_RewardHistoryUpdated").Raise();
    driver->Frames(1);
    EXPECT_EQ(shown(), (std::vector{landing}));
}

TEST_F(TowerScreensTest, ALostClimbLeavesItsNoticeOnTheTowerPage) {
    Qualify();
    // The first landings are within a new party's reach; a start high up is not.
    party->towerStats.HighestLandingAchieved = 5;
    OpenTower();
    // Raised with the page open, so that it swaps its start button for the one that leads to the
    // chooser.
    Asset<GameEvent>("SE_HighestLandingUpdated").Raise();
    driver->Frames(2);
    ASSERT_TRUE(driver->Tap(Button("EnterLatestButton"))) << driver->DumpTree();
    driver->Frames(3);
    // Row 5 starts above landing 4, by the same rule that puts row 2 above landing 1.
    ASSERT_TRUE(driver->Tap("TowerLandingChooserModal (Clone)/Container/TowerScrollRect/LandingsVert/"
                            "LandingSelect 5/EnterTowerButton"))
        << driver->DumpTree();
    driver->Wait(TowerScreenScript::kStartSeconds + TowerScreenScript::kFadeSeconds + 0.2f);
    ASSERT_EQ(Mode(), CombatMode::Tower);
    // The party is given no strength here, so the loss comes from the fight itself and takes as
    // many frames as the enemies need.
    ASSERT_TRUE(WaitFor([&] { return Mode() != CombatMode::Tower; }));
    driver->Frames(3);
    ASSERT_TRUE(driver->FindNode("TowerFailedModal (Clone)")) << "the notice waits on the Tower page";
    // The page stays up, and its notice covers all of it, the footer too, until it is closed.
    EXPECT_TRUE(Shown("TowerFailedModal (Clone)/Container/OkButton"));
    ASSERT_TRUE(driver->Tap("TowerFailedModal (Clone)/Container/OkButton"));
    driver->Frames(3);
    EXPECT_FALSE(Shown("TowerFailedModal (Clone)"));
}

}  // namespace
}  // namespace vr::testing

namespace vr::testing {
namespace {

TEST_F(TowerScreensTest, AnEmptyHealPotionButtonOffersThePurchaseAndUsesNothing) {
    Qualify();
    OpenTower();
    EnterClimb();
    const std::string heal = "TowerScreen/TowerCombatRect/TowerFightView/HealButton";
    ASSERT_TRUE(Shown(heal)) << driver->DumpTree();
    EXPECT_EQ(Text(heal + "/Quantity"), "") << "no stock shows no number";
    // The run driver is a root node of the scene; its callback for buying a potion is what this
    // test listens in on.
    engine::Node* runNode = root->GetEngine().GetScene().FindRoot("TowerRunDriver");
    TowerRunDriver* run = runNode ? runNode->GetComponent<TowerRunDriver>() : nullptr;
    ASSERT_NE(run, nullptr);
    ASSERT_NE(run->CombatPotion(PotionTypes::CombatHeal), nullptr) << "the climb's heal potion";
    int bought = 0;
    // The callback in place is kept and called by the wrapper, so the tap is counted and the
    // purchase modal still opens as it would without the test.
    const auto open = run->BuyPotion;
    run->BuyPotion = [&bought, open](const std::shared_ptr<InstancedPotion>& p) {
        ++bought;
        open(p);
    };
    ASSERT_TRUE(driver->Tap(heal));
    driver->Frames(5);
    EXPECT_EQ(bought, 1);
    EXPECT_TRUE(driver->FindNode("BuyPotionModal (Clone)"));
}

}  // namespace
}  // namespace vr::testing

namespace vr::testing {
namespace {

// The start zooms into the tower picture before the climb begins, and counts the climb as a run once the
// manager began it.
TEST_F(TowerScreensTest, TheStartZoomsIntoTheTowerThenTheClimbBeginsAndCountsOneRun) {
    Qualify();
    vr::test::Heard<MetricCategory, int> metrics(
        &Asset<GameEventOfMetricCategoryAndInt>("SE_RequestIncrementMetricCategory"));
    OpenTower();
    const std::string picture = "TowerScreen/TowerGraphicRect/TowerGraphic";
    // The picture's width before the zoom is the measure for both later checks: more than twice as
    // wide on the way in, and exactly this again at the end.
    const float width = driver->Read(picture).rect.w;
    ASSERT_TRUE(driver->Tap(Button("EnterTowerButton")));
    // Has to lie inside the zoom, before the climb is begun, and late enough for the picture to
    // have doubled.
    driver->Wait(0.7);
    EXPECT_NE(Mode(), CombatMode::Tower) << "the climb waits for the zoom";
    EXPECT_GT(driver->Read(picture).rect.w, width * 2.0f);
    // Takes off the 0.7 seconds already waited, so this stops in the middle of the fade, where the
    // picture and the climb's view are both up.
    driver->Wait(TowerScreenScript::kStartSeconds - 0.7f + TowerScreenScript::kFadeSeconds / 2.0f);
    EXPECT_TRUE(Shown("TowerScreen/TowerCombatRect/TowerFightView")) << "the fade shows the climb under the picture";
    EXPECT_TRUE(Shown(picture));
    EXPECT_FALSE(Shown(Button("EnterTowerButton"))) << "the page's buttons show through the fading picture";
    EXPECT_FALSE(Shown("TowerScreen/TowerGraphicRect/TowerHeaderRect"));
    // The second half of the fade, with 0.7 seconds to spare.
    driver->Wait(0.7f + TowerScreenScript::kFadeSeconds / 2.0f);
    EXPECT_EQ(Mode(), CombatMode::Tower);
    // Asks for the node's own flag: the part of the page that holds the button is hidden during
    // the climb, so the button would not count as shown although it is ready.
    EXPECT_TRUE(driver->FindNode(Button("EnterTowerButton"))->activeSelf()) << "the buttons are back for the next visit";
    EXPECT_TRUE(Shown("TowerScreen/TowerCombatRect/TowerFightView"));
    EXPECT_FALSE(Shown("TowerScreen/TowerGraphicRect"));
    EXPECT_FLOAT_EQ(driver->Read(picture).rect.w, width) << "the picture is back for the next visit";
    // Other metrics pass through the same event, so the runs are picked out by category.
    const auto runs = [&] {
        return std::count_if(metrics.raises.begin(), metrics.raises.end(),
                             [](const auto& raise) { return std::get<0>(raise) == MetricCategory::TowerRuns; });
    };
    EXPECT_EQ(runs(), 1);
    EXPECT_EQ(party->towerStats.Attempts, 1);
}

// The enemy bar names the enemy the party walks to only once the board has brought most of its tile in.
TEST_F(TowerScreensTest, TheEnemyBarShowsTheNextEnemyOnlyLateInTheTilesSlide) {
    TowerFightView* view = FightUnderWay();
    ASSERT_NE(view, nullptr);
    WinToTheNextTile(*view);
    // The helper returns as the slide starts, so this is about 0.6 of its 2 seconds, with the next
    // tile still mostly outside.
    driver->Wait(0.6f);
    ASSERT_TRUE(view->GameBoard->Sliding());
    EXPECT_LT(view->EnemyBar->ShownFraction(), 0.5f) << "the bar names the next enemy while it is still off the board";
    // Now 1.6 of the 2 seconds have gone by, and the bar must have turned to the next enemy
    // completely.
    driver->Wait(1.0f);
    EXPECT_FLOAT_EQ(view->EnemyBar->ShownFraction(), 1.0f) << "the bar names the next enemy late in the slide";
}

// The party stands on the tile it walks: every pawn shown, with its walking bob, lies inside the board at rest
// and on every frame of a slide to the next tile.
TEST_F(TowerScreensTest, ThePartyStandsInsideTheBoardAtRestAndThroughASlide) {
    // The party is filled before the climb is entered, because the start takes its members from
    // the party as it is then.
    FillParty();
    TowerFightView* view = FightUnderWay();
    ASSERT_NE(view, nullptr);
    // Read once and used for all the looks: the tiles move within the board while its frame stays
    // where it is.
    const ui::RectF board = BoardRect();
    ASSERT_GT(board.w, 0.0f);
    const auto expectInside = [&](const std::string& when) {
        for (const std::string& part : ShownPawnParts()) {
            ExpectWithin(driver->Read(part).rect, board, when + ": " + part);
        }
    };
    // Without this count a view that showed no pawns would pass, since a loop over an empty list
    // checks nothing.
    ASSERT_EQ(ShownPawnParts().size(), 2u * kPartyPawns) << "the whole party is on the board";
    expectInside("at rest");
    WinToTheNextTile(*view);
    // Every few frames of the 2 s slide, the walk's bob included.
    int looks = 0;
    // Leaves at the first failure, so one pawn outside does not fill the log, and after 100 looks,
    // 400 frames, should the slide never end.
    while (view->GameBoard->Sliding() && looks < 100 && !HasFailure()) {
        expectInside("sliding");
        driver->Frames(4);
        ++looks;
    }
    // Nine looks at least: a slide that had ended at once would have left the loop with next to
    // nothing checked.
    EXPECT_GT(looks, 8) << "the slide was followed";
    driver->Wait(0.8);
    expectInside("after the slide");
}

// Nothing a tower tile carries stands under the party: on every packaged tower tile, with chests at all its chest
// places and its fountain, each chest, the fountain and the enemy lie on the board and clear of every pawn.
TEST_F(TowerScreensTest, NoTowerTilePutsItsChestsFountainOrEnemyUnderTheParty) {
    const TowerConfig& tower = Asset<VersionConfigVariable>("SO_VersionConfig").Value->TowerConfig;
    FillParty();
    TowerFightView* view = FightUnderWay();
    ASSERT_NE(view, nullptr);
    // The rectangles taken below are used for all the tiles, so the board has to be at rest first.
    ASSERT_TRUE(WaitFor([&] { return !view->GameBoard->Sliding(); }));
    const ui::RectF board = BoardRect();
    std::vector<ui::RectF> pawns;
    for (const std::string& part : ShownPawnParts()) {
        pawns.push_back(driver->Read(part).rect);
    }
    ASSERT_EQ(pawns.size(), 2u * kPartyPawns);
    // One tile widget is used for all the drawings: it is given a new tile, redrawn and measured,
    // so the fight's view around it stays the same.
    TowerTileWidget* tile = view->GameBoard->CurrentTile();
    // The path is built from the widget's own name, since either of the board's two tiles may be
    // the current one.
    const std::string tilePath =
        std::string(kFight) + "Board/TowerGameBoard/TileManager/" + tile->GetNode().Name() + "/";
    const auto& landings = *Asset<TowerLandingListVariable>("SO_TowerLandings").Values();
    // A set, so that landings sharing a tileset have it checked once. A landing that is missing or
    // has no tileset goes in as null and fails the assertion in the loop.
    std::set<const Tileset*> tilesets;
    for (const auto& landing : landings) {
        tilesets.insert(landing ? landing->Tileset.get() : nullptr);
    }
    int things = 0;
    for (const Tileset* tileset : tilesets) {
        ASSERT_NE(tileset, nullptr) << "every landing has its tileset";
        // A copy, because the final tile is added to it and the packaged list must stay as it is.
        std::vector<CombatTile> tiles = tileset->Tiles;
        tiles.push_back(tileset->FinalTile);
        for (const CombatTile& drawn : tiles) {
            SCOPED_TRACE(drawn.AssetName);
            tile->Tile = drawn;
            // Puts a chest at each place the tile offers, the fullest it can get: three places
            // give Chest 0 to Chest 2.
            tile->PlacedChests.assign(drawn.AvailableChestLocations.size(),
                                      ChestDropTable{tower.EliteChestDrop, "ChestBAnimController"});
            tile->HealingFountain = true;
            // The fields above are plain data; this call rebuilds the nodes from them, and the
            // frame after it lays them out before they are measured.
            tile->UpdateVisual();
            driver->Frames(1);
            std::vector<std::string> parts{"EnemyLocation/EnemyWidget"};
            for (std::size_t i = 0; i < drawn.AvailableChestLocations.size(); ++i) {
                parts.push_back("ChestsOverlay/Chest " + std::to_string(i));
            }
            // A tile without a place for the fountain draws none, even with the flag set, so its
            // node is not asked for.
            if (!drawn.AvailableFountainLocations.empty()) {
                parts.push_back("ChestsOverlay/HealingFountain");
            }
            for (const std::string& part : parts) {
                const ui::NodeState thing = driver->Read(tilePath + part);
                ASSERT_TRUE(thing.active) << part;
                ++things;
                ExpectWithin(thing.rect, board, part);
                // Compared with a pawn's node and its picture alike, because the picture can reach
                // beyond the node.
                for (const ui::RectF& pawn : pawns) {
                    ExpectApart(thing.rect, pawn, part + " stands under a pawn");
                }
            }
        }
    }
    // Shows that the loops did run: empty tilesets would otherwise pass without a single
    // comparison.
    EXPECT_GT(things, 0);
}

TEST_F(TowerScreensTest, AStartTheManagerRefusesCountsNoRun) {
    vr::test::Heard<MetricCategory, int> metrics(
        &Asset<GameEventOfMetricCategoryAndInt>("SE_RequestIncrementMetricCategory"));
    OpenTower();
    // The start is called on the page's script, because the buttons are hidden as long as the
    // party does not qualify.
    ASSERT_NE(Screen(), nullptr);
    // The party does not qualify: the manager ignores the start.
    Screen()->StartTower(0);
    // Waits as long as a true start takes, so a climb or a counted run would have shown by then.
    driver->Wait(TowerScreenScript::kStartSeconds + TowerScreenScript::kFadeSeconds + 0.2f);
    EXPECT_NE(Mode(), CombatMode::Tower);
    EXPECT_TRUE(std::none_of(metrics.raises.begin(), metrics.raises.end(),
                             [](const auto& raise) { return std::get<0>(raise) == MetricCategory::TowerRuns; }));
    EXPECT_TRUE(Shown("TowerScreen/TowerGraphicRect"));
    EXPECT_FALSE(Shown("TowerScreen/TowerCombatRect"));
}

TEST_F(TowerScreensTest, ADungeonRunRefusesTheTowerWithItsAlert) {
    Qualify();
    OpenTower();
    // The mode alone is set; no dungeon run stands behind it, and the page's refusal goes by the
    // mode.
    Asset<CombatModeVariable>("SO_CurrentCombatMode").SetValue(CombatMode::Vaultreach);
    for (const char* button : {"EnterTowerButton"}) {
        ASSERT_TRUE(driver->Tap(Button(button)));
        driver->Frames(3);
        ASSERT_TRUE(WaitFor([&] { return Shown("AlertModalView (Clone)/Container/Header"); })) << driver->DumpTree();
        EXPECT_EQ(Text("AlertModalView (Clone)/Container/Header"), "Not Now");
        EXPECT_NE(Text("AlertModalView (Clone)/Container/Body").find("dungeon"), std::string::npos);
        ASSERT_TRUE(driver->Tap("AlertModalView (Clone)/Container/Button"));
        driver->Frames(3);
    }
    // Time for a start that was not stopped to come through before the mode and the attempts are
    // looked at.
    driver->Wait(2.0);
    EXPECT_EQ(Mode(), CombatMode::Vaultreach) << "nothing started";
    EXPECT_EQ(party->towerStats.Attempts, 0);
}

// A floor reached waits behind the floor column: no blow is struck until the column has played, then the
// encounter begins.
TEST_F(TowerScreensTest, TheFightWaitsForTheFloorColumnBeforeTheNextFloorsFirstEncounter) {
    Qualify();
    vr::test::Heard<> complete(&Asset<GameEvent>("SE_TowerEncounterComplete"));
    OpenTower();
    EnterClimb();
    // The climb's opening: the column shows the floor, rows 7 down to 1 above the ground.
    const std::string column = "TowerScreen/TowerCombatRect/TowerFightView/TowerTransitionPlace/TowerTransition/"
                               "ContainerRect/StackRect/TowerStackVert/";
    ASSERT_TRUE(WaitFor([&] { return Climb().Value()->currentEncounter->BattleCommenced; }));
    // Eight rows in all, the ground as floor 0 and seven above it; the check after the loop makes
    // sure there is no ninth.
    for (int floor = 0; floor <= 7; ++floor) {
        EXPECT_TRUE(driver->FindNode(column + "Floor " + std::to_string(floor))) << floor;
    }
    EXPECT_FALSE(driver->FindNode(column + "Floor 8"));
    TowerRunDriver* run = Run();
    ASSERT_NE(run, nullptr);
    const TowerConfig& tower = Asset<VersionConfigVariable>("SO_VersionConfig").Value->TowerConfig;
    TowerEncounter& encounter = *Climb().Value()->currentEncounter;
    // Puts the climb at the last encounter of the first floor. With 10 encounters a floor, the win
    // then leads from number 10 to 11, the first of floor 2.
    encounter.EncounterNumber = tower.EncountersPerFloor;
    for (BaseStat& stat : encounter.CurrentOpponent->baseStats) {
        if (stat.Stat == Stat::HP) {
            stat.current = 1;
        }
    }
    ASSERT_TRUE(WaitFor([&] { return encounter.EncounterNumber == tower.EncountersPerFloor + 1; }));
    EXPECT_EQ(encounter.Floor, 2);
    EXPECT_TRUE(run->AwaitingTransition()) << "the floor's first encounter waits for the column";
    // Taken after the win, so these are the new enemy's hit points; the number of completed
    // encounters is noted for the same comparison.
    const std::int64_t hp = EnemyHp();
    const std::size_t before = complete.count();
    driver->Wait(1.5);
    EXPECT_TRUE(run->AwaitingTransition());
    EXPECT_EQ(EnemyHp(), hp) << "no blow while the column covers the board";
    EXPECT_EQ(complete.count(), before);
    ASSERT_TRUE(WaitFor([&] { return !run->AwaitingTransition(); }));
    // The completion is announced when the column has played and not at the win itself, so the
    // count goes up by one just here.
    EXPECT_EQ(complete.count(), before + 1);
    // The climb's end is accepted too, because the enemy's hit points can no longer be followed
    // once the mode has changed.
    EXPECT_TRUE(WaitFor([&] { return EnemyHp() < hp || Mode() != CombatMode::Tower; })) << "the encounter begins";
}

// A tower treasure's reward tile opens the treasure's details, naming it.
TEST_F(TowerScreensTest, ATreasureRewardTileOpensItsDetails) {
    const auto& treasures = *Asset<TowerTreasureListVariable>("SO_TowerTreasures").Values();
    ASSERT_FALSE(treasures.empty());
    // The record is in the history before the page opens, so the strip is built with the treasure
    // in it.
    Asset<RewardHistoryVariable>("SO_RewardHistory").Value()->historyItems.push_back(TreasureRecord());
    Asset<GameEvent>("SE_RewardHistoryUpdated").Raise();
    OpenTower();
    engine::Node* tile = nullptr;
    engine::Node* strip = driver->FindNode("TowerScreen/TowerGraphicRect/TowerRewardsRect");
    ASSERT_NE(strip, nullptr);
    // The condition also stores the node it finds, since the tile's content may take some frames
    // to appear.
    ASSERT_TRUE(WaitFor([&] { return (tile = strip->FindDeep("TowerTreasureData")) != nullptr; })) << driver->DumpTree();
    // The part found is inside the tile; the parents are followed up to the widget that takes the
    // tap.
    engine::Node* widget = tile->Parent();
    while (widget && !widget->GetComponent<RewardHistoryItemWidget>()) {
        widget = widget->Parent();
    }
    ASSERT_NE(widget, nullptr);
    // Tap wants a path, so the names are joined from the widget up to the root, each parent put in
    // front: page/strip/tile.
    std::string path = widget->Name();
    for (engine::Node* n = widget->Parent(); n; n = n->Parent()) {
        path = n->Name() + "/" + path;
    }
    ASSERT_TRUE(driver->Tap(path));
    driver->Frames(3);
    const std::string title = "TowerTreasurePopupScript (Clone)/Container/Title/Label";
    ASSERT_TRUE(WaitFor([&] { return Shown(title); })) << driver->DumpTree();
    // The statistics use this title for a treasure never found; here the party has not found it
    // either, and still its name is shown.
    EXPECT_NE(Text(title), "Unknown Treasure");
    EXPECT_EQ(Text(title), pp::Translate(root->GetEngine(), treasures.front()->DisplayNameKey))
        << "a reward's treasure is named even when never found";
}

// The tiles of the climb's own reward modals open their details too: a landing's treasure tile shows the
// treasure it pays, named though never found, on the Tower page's stack above the rewards.
TEST_F(TowerScreensTest, ALandingRewardsTreasureTileOpensItsDetails) {
    Qualify();
    OpenTower();
    EnterClimb();
    const auto& treasures = *Asset<TowerTreasureListVariable>("SO_TowerTreasures").Values();
    ASSERT_FALSE(treasures.empty());
    auto drop = std::make_shared<TowerDropReward>();
    // The record goes to the modal alone and not into the history, so the tile tapped below is the
    // one the landing's modal built.
    drop->Reward = TreasureRecord();
    ASSERT_NE(Screen(), nullptr);
    ASSERT_TRUE(Screen()->ShowLandingRewards({drop}));
    driver->Frames(2);
    const std::string tile = "TowerLandingRewardsModal (Clone)/Container/RewardHorz/RewardTile";
    ASSERT_TRUE(Shown(tile + "/RewardContainer/TowerTreasureData")) << driver->DumpTree();
    ASSERT_TRUE(driver->Tap(tile));
    driver->Frames(3);
    const std::string title = "TowerTreasurePopupScript (Clone)/Container/Title/Label";
    ASSERT_TRUE(WaitFor([&] { return Shown(title); })) << "the tile opened nothing";
    EXPECT_EQ(Text(title), pp::Translate(root->GetEngine(), treasures.front()->DisplayNameKey));
    // The popup must not replace the rewards: closing it has to lead back to them.
    EXPECT_TRUE(Shown("TowerLandingRewardsModal (Clone)")) << "the details stand above the rewards";
}

// The developer panel's command lowers the tower's requirements to what the party holds, and the Tower
// page follows: it opens, and its header counts against the new requirement.
TEST_F(TowerScreensTest, TheDevelopersTowerWorthyCommandOpensTheTowerPage) {
    OpenTower();
    ASSERT_TRUE(Shown("TowerScreen/TowerGraphicRect/GaugeBackground"));
    const std::string hunts = "TowerScreen/TowerGraphicRect/TowerHeaderRect/TowerHeader/HuntsCounter/ValueRect/Text";
    // One hunt is asked for and none is done: the state the command has to change.
    ASSERT_EQ(Text(hunts), "0/1");
    auto& templates = Asset<ModalTemplateList>("ModalTemplates");
    ASSERT_TRUE(templates.Makers.count("SecretSauceModal"));
    // The modal is made straight from its template and its command called, without opening the
    // developer panel. The cast gives null if the template makes another type.
    auto* modal = dynamic_cast<SecretSauceModal*>(templates.Makers.at("SecretSauceModal")());
    ASSERT_NE(modal, nullptr);
    modal->MakeMeTowerWorthy();
    driver->Frames(2);
    EXPECT_FALSE(Shown("TowerScreen/TowerGraphicRect/GaugeBackground"));
    EXPECT_TRUE(Shown(Button("EnterTowerButton")));
    // No hunt was added: the requirement came down to the party's none, and the header follows it.
    EXPECT_EQ(Text(hunts), "0/0");
}

// The climb goes on while the player is elsewhere. With the quests page shown
// in its section, the hidden tower page lies where the store's pages are, and
// its landing rewards must neither show there nor take the store's taps.
TEST_F(TowerScreensTest, ALandingRewardsModalStaysOnTheTowerPageWhileThePlayerIsInTheStore) {
    Qualify();
    OpenTower();
    EnterClimb();
    // As a player taps: once the footer's sub-menu has unfolded, its page.
    const auto open = [this](const std::string& section, const std::string& page) {
        std::string refused;
        ASSERT_TRUE(driver->Tap("Foot " + section, &refused)) << refused;
        bool tapped = false;
        // Tries again every three frames, up to 120 frames in all, because an entry cannot be
        // tapped until the sub-menu has unfolded far enough.
        for (int i = 0; i < 40 && !tapped; ++i) {
            driver->Frames(3);
            tapped = driver->Tap("SubMenu " + section + "/" + page, &refused);
        }
        ASSERT_TRUE(tapped) << refused;
        // Leaves the page time to slide into place, so that the later taps meet the screen at
        // rest.
        driver->Frames(240);
    };
    open("Combat", "QuestsScreen");
    auto drop = std::make_shared<TowerDropReward>();
    drop->Reward = TreasureRecord();
    // The page's script is still found while another page is shown, and it accepts the rewards
    // there.
    ASSERT_TRUE(Screen()->ShowLandingRewards({drop}));
    driver->Frames(2);
    open("Store", "AdsScreen");

    const std::string collect = "TowerLandingRewardsModal (Clone)/Container/CollectButton";
    std::string refused;
    EXPECT_FALSE(driver->Tap(collect, &refused));
    // The reason is checked and not just the refusal: the button must exist and be cut off with
    // its page, since a missing modal would refuse the tap as well.
    EXPECT_NE(refused.find("clipped away"), std::string::npos) << refused;
    // The other half of the rule: a store button takes its tap, so nothing of the hidden modal
    // lies over it.
    EXPECT_TRUE(driver->Tap("MerchantCard 1/BuyButton", &refused)) << refused;
}

}  // namespace
}  // namespace vr::testing
