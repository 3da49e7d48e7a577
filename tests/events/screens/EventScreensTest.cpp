// The Events page built as the game builds it, over the event manager with
// records each test sets up and the packaged English terms: the panels of
// each state, the join, the dungeon rows, the start checks, the key
// countdown, the leaderboards, the collectible view and the time left.

#include "../unit/EventFixture.h"
#include "app/AppAssetAliases.h"
#include "app/ExternalLinks.h"
#include "app/ShellModalTemplates.h"
#include "app/modals/AlertModalView.h"
#include "app/navigation/NavigationInstaller.h"
#include "app/navigation/SubMatrixScreen.h"
#include "data/gateway/VaultreachFileManager.h"
#include "dungeons/DungeonManager.h"
#include "events/records/InstancedEventDungeon.h"
#include "events/screens/ActiveEventScript.h"
#include "events/screens/EventCollectibleViews.h"
#include "events/screens/EventKeyHelperScript.h"
#include "events/screens/EventLeaderboardModal.h"
#include "events/screens/EventScreens.h"
#include "events/screens/EventTimers.h"
#include "framework/CombatModeVariable.h"
#include "framework/SubscreenName.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/UiSystem.h"
#include "support/ScreenTerms.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vr::test {
namespace {

using vr::testing::EventRecorder;

class EventScreensTest : public EventFixture {
protected:
    EventScreensTest() : ui(engine), terms(ui), driver(engine, ui) {
        AddAppAssetAliases(aliases);
        canvas = &engine.GetScene().CreateRoot("Canvas");
        canvas->AddComponent<ui::RectTransform>();
        canvas->AddComponent<ui::Canvas>();
        mode = &Asset<CombatModeVariable>("SO_CurrentCombatMode");
        modals.emplace(Asset<GameEventOfIModalViewBool>("SE_AddModalViewStack"));
    }
    ~EventScreensTest() override {
        modals.reset();
        engine.GetScene().Clear();
    }

    // The current event with two dungeons: Field2 needs Field1 and sorts first.
    void TwoDungeons(std::int32_t runCost = 1) {
        auto first = std::make_shared<EventDungeon>();
        first->IdKey = "EVD_Field1";
        first->DisplayNameKey = "EVT/EVD_Field1";
        first->SortOrder = 2;
        auto second = std::make_shared<EventDungeon>();
        second->IdKey = "EVD_Field2";
        second->DisplayNameKey = "EVT/EVD_Field2";
        second->SortOrder = 1;
        second->PrereqId = "EVD_Field1";
        auto third = std::make_shared<EventDungeon>();
        third->IdKey = "EVD_Field3";
        third->DisplayNameKey = "EVT/EVD_Field1";
        third->SortOrder = 2;
        current->dungeons = {first, second, third};
        current->RunCost = runCost;
    }

    void BuildPage() {
        EventsScreenOptions options;
        options.Manager = [this] { return events; };
        options.Alert = [alert = std::make_shared<ModalTemplate<AlertModalView>>(
                             MakeAlertModalTemplate(engine.GetScene(), binder))] { return alert->Instantiate(); };
        NavigationBuildOptions navigation;
        AddEventsScreenMakers(navigation, binder, std::move(options));
        page = &canvas->AddChild("EventsScreen");
        page->AddComponent<ui::RectTransform>().Stretch();
        page->SetActive(false);
        navigation.Makers.at(SubscreenName::EventsScreen)(*page);
        page->SetActive(true);
        driver.Frames(2);
    }
    bool Shown(const std::string& path) const { return driver.Read(path).found && driver.Read(path).active; }
    std::string TextOf(const std::string& path) const { return driver.Read(path).text; }
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        engine::Node* list = driver.FindNode("ParticipatingEventRect/DungeonsListRect/Content");
        if (!list) {
            return rows;
        }
        for (const auto& row : list->Children()) {
            if (!row->IsDestroyPending() && row->activeSelf()) {
                rows.push_back(row->Name());
            }
        }
        return rows;
    }
    // The body term of the alerts shown so far.
    std::vector<std::string> Alerts() const {
        std::vector<std::string> bodies;
        for (const auto& [modal, now] : modals->raises) {
            if (auto* alert = dynamic_cast<AlertModalView*>(modal)) {
                bodies.push_back(alert->BodyLocalize ? alert->BodyLocalize->Term() : "");
            }
        }
        return bodies;
    }
    void Raise(const std::string& name) { Asset<GameEvent>(name).Raise(); }

    ui::UiSystem ui;
    vr::testing::ScreenTerms terms;
    ui::UiDriver driver;
    engine::Node* canvas = nullptr;
    engine::Node* page = nullptr;
    CombatModeVariable* mode = nullptr;
    std::optional<EventRecorder<IModalView*, bool>> modals;
};

struct PanelCase {
    const char* name;
    EventStatus status;
    CombatMode mode;
    bool events;
    bool runHeld;
    std::vector<const char*> shown;
};

class EventsPanelsTest : public EventScreensTest, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(EventsPanelsTest, EachStateShowsItsPanels) {
    const PanelCase& c = GetParam();
    if (c.events) {
        AddEvent("EV_Now", now - 100, now + 100000);
    }
    status->Status = c.status;
    mode->SetValue(c.mode);
    if (c.runHeld) {
        Asset<InstancedEventDungeonVariable>("SO_CurrentEventDungeon").Value = std::make_shared<InstancedEventDungeon>();
    }
    BuildPage();
    const std::vector<std::string> all{"NoEventsRect",  "EventComingSoonRect", "AvailableRect",   "ParticipatingEventRect",
                                       "UpcomingEndedRect", "CurrentCombatRect",   "NotInCombatRect"};
    for (const std::string& panel : all) {
        const bool expected = std::find(c.shown.begin(), c.shown.end(), panel) != c.shown.end();
        EXPECT_EQ(Shown(panel), expected) << panel;
    }
    if (!c.events && c.status == EventStatus::NotSet) {
        EXPECT_EQ(TextOf("EventComingSoonRect/Title/Text"), "Coming Soon!");
    }
}

INSTANTIATE_TEST_SUITE_P(
    States, EventsPanelsTest,
    ::testing::Values(
        PanelCase{"NoEvents", EventStatus::NotSet, CombatMode::Questing, false, false,
                  {"NoEventsRect", "EventComingSoonRect", "NotInCombatRect"}},
        PanelCase{"Available", EventStatus::Avaialable, CombatMode::Questing, true, false,
                  {"AvailableRect", "NotInCombatRect"}},
        PanelCase{"Participating", EventStatus::Participating, CombatMode::Questing, true, false,
                  {"ParticipatingEventRect", "NotInCombatRect"}},
        PanelCase{"Fighting", EventStatus::Participating, CombatMode::EventVaultreach, true, true,
                  {"CurrentCombatRect"}},
        PanelCase{"FightingWithoutRun", EventStatus::Participating, CombatMode::EventVaultreach, true, false, {}},
        PanelCase{"Ended", EventStatus::Ended, CombatMode::Questing, true, false,
                  {"UpcomingEndedRect", "NotInCombatRect"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventScreensTest, EnterJoinsOnceDisablesItselfAndShowsTheIndicator) {
    AddEvent("EV_Now", now - 100, now + 100000);
    status->Status = EventStatus::Avaialable;
    mode->SetValue(CombatMode::Questing);
    EventRecorder<> joins(Asset<GameEvent>("SE_RequestJoinCurrentEvent"));
    gateway.holdKeyWrites = true;
    BuildPage();
    EXPECT_EQ(TextOf("AvailableRect/Title/Text"), "EVT/EV_Now");
    ASSERT_TRUE(driver.Tap("AvailableRect/EnterButton"));
    driver.Frames(1);
    EXPECT_EQ(joins.raises.size(), 1u);
    EXPECT_FALSE(driver.Read("AvailableRect/EnterButton").interactable);
    EXPECT_TRUE(Shown("EventsScreen/ActivityOverlay"));
    driver.Tap("AvailableRect/EnterButton");
    EXPECT_EQ(joins.raises.size(), 1u);
}

TEST_F(EventScreensTest, DungeonRowsFollowSortOrderAndLockUntilThePrerequisiteWasRun) {
    auto record = Participate(now - 10);
    TwoDungeons();
    auto prerequisite = std::make_shared<PlayerEventDungeon>();
    prerequisite->DungeonId = "EVD_Field1";
    prerequisite->Runs = 0;
    record->dungeons = {prerequisite};
    mode->SetValue(CombatMode::Questing);
    BuildPage();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"DungeonRow EVD_Field2", "DungeonRow EVD_Field1",
                                                "DungeonRow EVD_Field3"}));
    EXPECT_TRUE(Shown("DungeonRow EVD_Field2/LockedIcon"));
    EXPECT_FALSE(driver.Read("DungeonRow EVD_Field2").interactable);
    EXPECT_FALSE(Shown("DungeonRow EVD_Field1/LockedIcon"));
    EXPECT_TRUE(driver.Read("DungeonRow EVD_Field1").interactable);
    EXPECT_EQ(TextOf("EventsHeader/SubHeaderText/Text"), "Dungeons run: 0 of 3");

    // A run of the prerequisite opens the locked row at the next rebuild.
    prerequisite->Runs = 1;
    Raise("SE_RequestReloadCurrentFilter");
    driver.Frames(1);
    EXPECT_FALSE(Shown("DungeonRow EVD_Field2/LockedIcon"));
    EXPECT_EQ(TextOf("EventsHeader/SubHeaderText/Text"), "Dungeons run: 1 of 3");
}

TEST_F(EventScreensTest, TooFewKeysShowTheAlertAndKeepStartOffUntilARowIsChosenAgain) {
    Participate(now - 10);
    TwoDungeons(3);
    mode->SetValue(CombatMode::Questing);
    EventRecorder<std::shared_ptr<EventDungeon>> starts(
        Asset<GameEventOfEventDungeon>("SE_RequestStartEventDungeon"));
    SetBalance(2);
    BuildPage();
    EXPECT_FALSE(driver.Read("ParticipatingEventRect/StartDungeonButton").interactable);
    ASSERT_TRUE(driver.Tap("DungeonRow EVD_Field1"));
    EXPECT_TRUE(Shown("DungeonRow EVD_Field1/ActiveHighlight"));
    ASSERT_TRUE(driver.Tap("ParticipatingEventRect/StartDungeonButton"));
    EXPECT_EQ(Alerts(), std::vector<std::string>{"EVT/EVT_InsufficientEventKeys"});
    EXPECT_TRUE(starts.raises.empty());
    EXPECT_FALSE(driver.Read("ParticipatingEventRect/StartDungeonButton").interactable);

    SetBalance(3);
    driver.Tap("DungeonRow EVD_Field1");
    ASSERT_TRUE(driver.Tap("ParticipatingEventRect/StartDungeonButton"));
    ASSERT_EQ(starts.raises.size(), 1u);
    EXPECT_EQ(std::get<0>(starts.raises[0])->IdKey, "EVD_Field1");
    // Refused by the manager: the button can be pressed again; the listener leaves at the end of the frame.
    Asset<GameEventDungeonStartResult>("SE_DungeonStartResult").Raise(DungeonStartResult::NotAvailable);
    EXPECT_TRUE(driver.Read("ParticipatingEventRect/StartDungeonButton").interactable);
    driver.Frames(1);
    auto* panel = driver.FindNode("ParticipatingEventRect")->GetComponent<ActiveEventScript>();
    EXPECT_FALSE(panel->StartRequestOpen());
}

TEST_F(EventScreensTest, ARunInProgressShowsItsAlertEvenWithoutASelection) {
    Participate(now - 10);
    TwoDungeons();
    mode->SetValue(CombatMode::Questing);
    BuildPage();
    auto* panel = driver.FindNode("ParticipatingEventRect")->GetComponent<ActiveEventScript>();
    mode->SetValue(CombatMode::Tower);
    panel->StartDungeonButtonSelected();
    mode->SetValue(CombatMode::Vaultreach);
    panel->StartDungeonButtonSelected();
    EXPECT_EQ(Alerts(), (std::vector<std::string>{"EVT/EVT_MustQuitTower", "EVT/EVT_MustQuitDungeon"}));
}

TEST_F(EventScreensTest, SwitchingTabsClearsTheSelection) {
    Participate(now - 10);
    TwoDungeons();
    mode->SetValue(CombatMode::Questing);
    BuildPage();
    auto* panel = driver.FindNode("ParticipatingEventRect")->GetComponent<ActiveEventScript>();
    driver.Tap("DungeonRow EVD_Field1");
    ASSERT_TRUE(panel->SelectedDungeon());
    driver.Tap("ParticipatingEventRect/Tabs/FilterButtonGear");
    EXPECT_FALSE(panel->SelectedDungeon());
    EXPECT_TRUE(Shown("ParticipatingEventRect/GearListRect"));
    EXPECT_FALSE(Shown("ParticipatingEventRect/DungeonsListRect"));
    EXPECT_TRUE(driver.Read("ParticipatingEventRect/StartDungeonButton").interactable);
    driver.Tap("ParticipatingEventRect/Tabs/FilterButtonDungeons");
    EXPECT_FALSE(driver.Read("ParticipatingEventRect/StartDungeonButton").interactable);
}

}  // namespace
}  // namespace vr::test
