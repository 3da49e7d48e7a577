// The Events page built as the game builds it: the panels of each state,
// the join, the dungeon rows, the start checks and the tabs.

#include "EventScreensFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vr::test {
namespace {

// The shown list is complete: a panel the test knows that is missing from it must be hidden.
struct PanelCase {
    const char* name;
    EventStatus status;
    CombatMode mode;
    bool events;
    bool runHeld;
    std::vector<const char*> shown;
};

// The fixture is already a gtest test class, so the parameter comes in through the interface;
// TestWithParam would add a second Test base.
class EventsPanelsTest : public EventScreensTest, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(EventsPanelsTest, EachStateShowsItsPanels) {
    const PanelCase& c = GetParam();
    if (c.events) {
        AddEvent("EV_Now", now - 100, now + 100000);
    }
    status->Status = c.status;
    mode->SetValue(c.mode);
    // Holding a run is separate from the combat mode, so a case can have the mode of an event
    // fight without a run behind it.
    if (c.runHeld) {
        Asset<InstancedEventDungeonVariable>("SO_CurrentEventDungeon").Value = std::make_shared<InstancedEventDungeon>();
    }
    BuildPage();
    const std::vector<std::string> all{"NoEventsRect",  "EventComingSoonRect", "AvailableRect",   "ParticipatingEventRect",
                                       "UpcomingEndedRect", "CurrentCombatRect",   "NotInCombatRect"};
    // Checks both directions, so a panel left over from another state fails just as a missing one
    // does.
    for (const std::string& panel : all) {
        const bool expected = std::find(c.shown.begin(), c.shown.end(), panel) != c.shown.end();
        EXPECT_EQ(Shown(panel), expected) << panel;
    }
    if (!c.events && c.status == EventStatus::NotSet) {
        EXPECT_EQ(TextOf("EventComingSoonRect/Title/Text"), "Coming Soon!");
    }
}

// In the event's combat mode the page swaps the participating panel for the combat one, and that
// panel also needs a held run: FightingWithoutRun expects none of the seven. The names become part
// of the test names, so they must be letters and digits.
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

// An event's name inside a line of the page ("Results of {[name]}") is the
// player's language, and follows a change of language while the page shows.
struct NameCase {
    const char* name;
    EventStatus status;
    const char* node;
    // Looked up in each language to get the expected name.
    const char* term;
};

class EventNamesTest : public EventScreensTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(EventNamesTest, FollowTheLanguageWhileShown) {
    const NameCase& c = GetParam();
    // Each status needs its own records: Participate must come before TwoDungeons, which fills the
    // current event, and the ended case uses a window that closed 100000 seconds ago. NotSet adds
    // no event at all.
    if (c.status == EventStatus::Participating) {
        Participate(now - 10);
        TwoDungeons();
    } else if (c.status == EventStatus::Avaialable) {
        AddEvent("EV_Now", now - 100, now + 100000);
    } else if (c.status == EventStatus::Ended) {
        AddEvent("EV_Past", now - 200000, now - 100000);
    }
    // Gives the events a name that the packaged texts translate, so a change of language is
    // visible in it.
    for (const auto& event : gateway.events) {
        event->DisplayNameKey = "EVT/EVT_Harvest_Name";
    }
    status->Status = c.status;
    mode->SetValue(CombatMode::Questing);
    BuildPage();
    auto& package = localisation::Localization::Global();
    // English comes first and last, which checks the way back and leaves the global package in
    // English for later tests.
    for (const char* language : {"English", "French", "German", "Spanish", "Portuguese", "English"}) {
        ASSERT_TRUE(package.SetCurrentLanguage(language));
        driver.Frames(1);
        const std::string name = package.GetTranslation(c.term);
        // Searches inside the text because the name may be one part of a longer line.
        EXPECT_NE(TextOf(c.node).find(name), std::string::npos) << language << ": \"" << TextOf(c.node) << "\"";
    }
}

// DungeonRow checks the dungeon's own name rather than the event's, and ComingSoon a fixed text
// that does not depend on any event.
INSTANTIATE_TEST_SUITE_P(
    Panels, EventNamesTest,
    ::testing::Values(
        NameCase{"AvailableTitle", EventStatus::Avaialable, "AvailableRect/Title/Text", "EVT/EVT_Harvest_Name"},
        NameCase{"AvailableHeader", EventStatus::Avaialable, "EventsHeader/HeaderText/Text", "EVT/EVT_Harvest_Name"},
        NameCase{"ActiveHeader", EventStatus::Participating, "EventsHeader/HeaderText/Text", "EVT/EVT_Harvest_Name"},
        NameCase{"DungeonRow", EventStatus::Participating, "DungeonRow EVD_Field1/DungeonInfoText/Text",
                 "EVT/EVD_Field1"},
        NameCase{"EndedResults", EventStatus::Ended, "EventsHeader/SubHeaderText/Text", "EVT/EVT_Harvest_Name"},
        NameCase{"ComingSoon", EventStatus::NotSet, "EventComingSoonRect/Title/Text", "Coming Soon!"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventScreensTest, EnterJoinsOnceDisablesItselfAndShowsTheIndicator) {
    AddEvent("EV_Now", now - 100, now + 100000);
    status->Status = EventStatus::Avaialable;
    mode->SetValue(CombatMode::Questing);
    EventRecorder<> joins(Asset<GameEvent>("SE_RequestJoinCurrentEvent"));
    // Set before the tap, as the checks below look at the page while the join is still open: the
    // button off and the overlay up.
    gateway.holdKeyWrites = true;
    BuildPage();
    EXPECT_EQ(TextOf("AvailableRect/Title/Text"), "EVT/EV_Now");
    ASSERT_TRUE(driver.Tap("AvailableRect/EnterButton"));
    driver.Frames(1);
    EXPECT_EQ(joins.raises.size(), 1u);
    EXPECT_FALSE(driver.Read("AvailableRect/EnterButton").interactable);
    EXPECT_TRUE(Shown("EventsScreen/ActivityOverlay"));
    // The result of this tap is left unchecked; what counts is that the number of requests stays
    // at one.
    driver.Tap("AvailableRect/EnterButton");
    EXPECT_EQ(joins.raises.size(), 1u);
}

TEST_F(EventScreensTest, DungeonRowsFollowSortOrderAndLockUntilThePrerequisiteWasRun) {
    auto record = Participate(now - 10);
    TwoDungeons();
    auto prerequisite = std::make_shared<PlayerEventDungeon>();
    prerequisite->DungeonId = "EVD_Field1";
    // The record exists but counts no run, so having a record is not enough to open Field2.
    prerequisite->Runs = 0;
    record->dungeons = {prerequisite};
    mode->SetValue(CombatMode::Questing);
    BuildPage();
    // Field2 leads with SortOrder 1. Field1 and Field3 tie at 2 and keep the order they have in
    // the event.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"DungeonRow EVD_Field2", "DungeonRow EVD_Field1",
                                                "DungeonRow EVD_Field3"}));
    EXPECT_TRUE(Shown("DungeonRow EVD_Field2/LockedIcon"));
    EXPECT_FALSE(driver.Read("DungeonRow EVD_Field2").interactable);
    EXPECT_FALSE(Shown("DungeonRow EVD_Field1/LockedIcon"));
    EXPECT_TRUE(driver.Read("DungeonRow EVD_Field1").interactable);
    // Counts dungeons with at least one run, not records: the single record with Runs 0 gives 0 of
    // 3, and with Runs 1 it gives 1 of 3.
    EXPECT_EQ(TextOf("EventsHeader/SubHeaderText/Text"), "Dungeons run: 0 of 3");

    // A run of the prerequisite opens the locked row at the next rebuild.
    prerequisite->Runs = 1;
    // The player's record holds this same object, so the new count is already in place; the event
    // makes the page draw its rows again.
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
    // One key short of the run cost of 3 set above.
    SetBalance(2);
    BuildPage();
    // Start is off until a row is chosen, whatever the balance.
    EXPECT_FALSE(driver.Read("ParticipatingEventRect/StartDungeonButton").interactable);
    ASSERT_TRUE(driver.Tap("DungeonRow EVD_Field1"));
    EXPECT_TRUE(Shown("DungeonRow EVD_Field1/ActiveHighlight"));
    ASSERT_TRUE(driver.Tap("ParticipatingEventRect/StartDungeonButton"));
    EXPECT_EQ(Alerts(), std::vector<std::string>{"EVT/EVT_InsufficientEventKeys"});
    // The key check comes before the request, so the manager is not asked for a run the player
    // cannot pay for.
    EXPECT_TRUE(starts.raises.empty());
    EXPECT_FALSE(driver.Read("ParticipatingEventRect/StartDungeonButton").interactable);

    // Exactly the cost is enough. The row is tapped again because the refusal left Start off, and
    // choosing a row is what turns it back on.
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

// Calls the handler directly, since Start cannot be tapped without a selection. The combat mode is
// therefore checked before the selection, and each mode has its own alert: Tower asks to quit the
// tower, Vaultreach the dungeon.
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
    // Makes sure there was a selection to lose; otherwise the check after the tab change would
    // prove nothing.
    ASSERT_TRUE(panel->SelectedDungeon());
    driver.Tap("ParticipatingEventRect/EventTabs/FilterButtonGear");
    EXPECT_FALSE(panel->SelectedDungeon());
    EXPECT_TRUE(Shown("ParticipatingEventRect/GearListRect"));
    EXPECT_FALSE(Shown("ParticipatingEventRect/DungeonsListRect"));
    // On the Gear tab Start can be pressed although no dungeon is selected. Back on the Dungeons
    // tab it is off again, because the earlier choice was dropped and not restored.
    EXPECT_TRUE(driver.Read("ParticipatingEventRect/StartDungeonButton").interactable);
    driver.Tap("ParticipatingEventRect/EventTabs/FilterButtonDungeons");
    EXPECT_FALSE(driver.Read("ParticipatingEventRect/StartDungeonButton").interactable);
}

}  // namespace
}  // namespace vr::test
