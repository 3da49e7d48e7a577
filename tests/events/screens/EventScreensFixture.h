/*
 * Puts a working Events page on a canvas and lets a test use it as a player would. A test first
 * sets the records, the status and the combat mode, then calls BuildPage, then taps through the
 * driver and reads nodes back by their path. The page and the test meet in shared assets: requests
 * the page raises are caught by recorders, and the test raises events of its own to make the page
 * react. Alerts are caught the same way, by a recorder on the modal stack's event.
 */
#pragma once

// The Events page built as the game builds it, over the event manager with
// records each test sets up and the packaged English terms.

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
#include "platform/engine/WallClock.h"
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

using vr::testing::EventRecorder;

class EventScreensTest : public EventFixture {
protected:
    EventScreensTest() : ui(engine), terms(ui), driver(engine, ui) {
        // The calendar stands still, so the countdowns read exact spans.
        engine::WallClock::Follow(engine::WallClock::NowUnixSeconds() * 1000 + 500, [] { return 0.0; });
        // Read after the clock is stopped, so the spans a test builds from it match what the
        // manager sees.
        now = events->NowSeconds();
        AddAppAssetAliases(aliases);
        canvas = &engine.GetScene().CreateRoot("Canvas");
        canvas->AddComponent<ui::RectTransform>();
        canvas->AddComponent<ui::Canvas>();
        mode = &Asset<CombatModeVariable>("SO_CurrentCombatMode");
        modals.emplace(Asset<GameEventOfIModalViewBool>("SE_AddModalViewStack"));
    }
    ~EventScreensTest() override {
        // The recorder goes before the scene, and the scene is emptied while the ui members still
        // exist, since they are destroyed after this body. The clock is process-wide, so leaving
        // it stopped would reach the tests that follow.
        modals.reset();
        engine.GetScene().Clear();
        engine::WallClock::UseSystem();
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
        // Shares SortOrder 2 with Field1, so the sorted rows have a tie to settle.
        auto third = std::make_shared<EventDungeon>();
        third->IdKey = "EVD_Field3";
        third->DisplayNameKey = "EVT/EVD_Field1";
        third->SortOrder = 2;
        // Writes into the current event, so that event must be set up first; the tests call
        // Participate before this.
        current->dungeons = {first, second, third};
        current->RunCost = runCost;
    }

    // Status and mode should be set before this call, as the page reads them when it first shows.
    void BuildPage() {
        EventsScreenOptions options;
        // These callbacks read the fixture's members when the page calls them, not when the page
        // is built.
        options.Manager = [this] { return events; };
        options.Claim = [this] { return claim; };
        // The lambda shares ownership of the template, which keeps it alive as long as the page's
        // options hold the callback.
        options.Alert = [alert = std::make_shared<ModalTemplate<AlertModalView>>(
                             MakeAlertModalTemplate(engine.GetScene(), binder))] { return alert->Instantiate(); };
        NavigationBuildOptions navigation;
        AddEventsScreenMakers(navigation, binder, std::move(options));
        page = &canvas->AddChild("EventsScreen");
        page->AddComponent<ui::RectTransform>().Stretch();
        // Kept inactive while the maker fills it, so the scripts are switched on over a finished
        // tree; the two frames then let the page settle before a test reads it.
        page->SetActive(false);
        navigation.Makers.at(SubscreenName::EventsScreen)(*page);
        page->SetActive(true);
        driver.Frames(2);
    }
    // A path that finds no node counts as not shown, the same as an inactive one.
    bool Shown(const std::string& path) const { return driver.Read(path).found && driver.Read(path).active; }
    std::string TextOf(const std::string& path) const { return driver.Read(path).text; }
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        engine::Node* list = driver.FindNode("ParticipatingEventRect/DungeonsListRect/Content");
        if (!list) {
            return rows;
        }
        for (const auto& row : list->Children()) {
            // Rows of an earlier build can still hang in the list until their destruction is
            // carried out, so they are skipped along with inactive ones.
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
            // Other kinds of modal are passed over. An alert without a body text still adds an
            // empty entry, so the number of alerts stays right.
            if (auto* alert = dynamic_cast<AlertModalView*>(modal)) {
                bodies.push_back(alert->BodyLocalize ? alert->BodyLocalize->Term() : "");
            }
        }
        return bodies;
    }
    void Raise(const std::string& name) { Asset<GameEvent>(name).Raise(); }

    // Order matters: terms and driver are built from ui, so ui is declared before them and
    // destroyed after them.
    ui::UiSystem ui;
    vr::testing::ScreenTerms terms;
    ui::UiDriver driver;
    engine::Node* canvas = nullptr;
    engine::Node* page = nullptr;
    CombatModeVariable* mode = nullptr;
    // Optional so that the constructor can start it late and the destructor can end it before the
    // scene is cleared.
    std::optional<EventRecorder<IModalView*, bool>> modals;
};

}  // namespace vr::test
