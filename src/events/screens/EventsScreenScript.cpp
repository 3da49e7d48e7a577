/*
 * Keeps the Events page's panels in step with the player's event status, the combat mode, the
 * dungeon event list and the held event dungeon. UpdateAvailabiltyRect reads all four holders
 * afresh and sets every panel from them, so it keeps no state between calls. Status and combat
 * mode events lead straight to it, while a schedule event first asks for the status through
 * GetPlayerEventStatus.
 */
#include "events/screens/EventsScreenScript.h"

#include "common/Debug.h"
#include "events/records/InstancedEventDungeon.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"

#include <exception>

namespace vr {

// The table is given the address of each pointer field because the fields are still null here;
// Bind registers them by name later.
EventsScreenScript::EventsScreenScript() {
    listeners_.Add(&SE_PlayerEventStatusUpdated, [this] { UpdateAvailabiltyRect(); });
    listeners_.Add(&SE_DungeonEventsUpdated, [this] { OnDungeonEventsUpdated(); });
    listeners_.Add(&SE_CurrentCombatModeUpdated, [this] { UpdateAvailabiltyRect(); });
    listeners_.Add(&SE_RequestActivityIndicatorAction, [this](bool display) { OnRequestActivityIndicator(display); });
}

void EventsScreenScript::Bind(engine::AssetBinder& b) {
    SubMatrixScreen::Bind(b);
    b.Field("SO_DungeonEvents", SO_DungeonEvents);
    b.Field("SO_CurrentEventDungeon", SO_CurrentEventDungeon);
    b.Field("SO_CurrentCombatMode", SO_CurrentCombatMode);
    b.Field("SO_PlayerEventStatus", SO_PlayerEventStatus);
    b.Field("SE_PlayerEventStatusUpdated", SE_PlayerEventStatusUpdated);
    b.Field("SE_DungeonEventsUpdated", SE_DungeonEventsUpdated);
    b.Field("SE_CurrentCombatModeUpdated", SE_CurrentCombatModeUpdated);
    b.Field("SE_RequestActivityIndicatorAction", SE_RequestActivityIndicatorAction);
}

void EventsScreenScript::OnEnable() {
    // Changes raised while the page was disabled were not heard, so the panels are set from the
    // current values before listening resumes.
    UpdateAvailabiltyRect();
    listeners_.Enable();
    SubMatrixScreen::OnEnable();
}

void EventsScreenScript::OnDisable() {
    listeners_.Disable();
    SubMatrixScreen::OnDisable();
}

void EventsScreenScript::UpdateAvailabiltyRect() {
    // A missing status holder counts as NotSet, which shows the coming-soon panel.
    const EventStatus status = SO_PlayerEventStatus ? SO_PlayerEventStatus->Status : EventStatus::NotSet;
    const CombatMode mode = SO_CurrentCombatMode ? SO_CurrentCombatMode->Value() : CombatMode::NonCombat;
    const bool fighting = mode == CombatMode::EventVaultreach;
    const bool noEvents = !SO_DungeonEvents || SO_DungeonEvents->Values()->empty();
    const bool runHeld = SO_CurrentEventDungeon && SO_CurrentEventDungeon->Value;
    const auto show = [](const engine::Handle<engine::Node>& node, bool on) {
        if (node) {
            node->SetActive(on);
        }
    };
    show(NotInCombatRect, !fighting);
    show(AvailableRect, status == EventStatus::Avaialable);
    show(ParticipatingEventRect, status == EventStatus::Participating && !fighting);
    show(UpcomingEndedRect, status == EventStatus::Ended || status == EventStatus::Upcoming);
    show(NoEventsRect, noEvents);
    show(EventComingSoonRect, status == EventStatus::NotSet);
    const bool combat = status == EventStatus::Participating && fighting && runHeld;
    show(CurrentCombatRect, combat);
    // This runs on each refresh that finds the fight showing, not just the first, so the callback
    // has to tolerate repeated calls.
    if (combat && OnCombatShown) {
        OnCombatShown();
    }
}

// Nothing is repainted here; the panels follow once SE_PlayerEventStatusUpdated is raised. No
// caller awaits this coroutine, so a standard exception from the lookup is caught and logged here.
engine::FireAndForget EventsScreenScript::OnDungeonEventsUpdated() {
    if (!GetPlayerEventStatus) {
        co_return;
    }
    try {
        co_await GetPlayerEventStatus();
    } catch (const std::exception& error) {
        Debug::LogWarning(std::string("The event status could not be read: ") + error.what());
    }
}

void EventsScreenScript::OnRequestActivityIndicator(bool display) {
    if (ActivityOverlay) {
        ActivityOverlay->SetActive(display);
    }
}

}  // namespace vr
