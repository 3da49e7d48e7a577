#pragma once

// The Events page. It shows, each on its own and several at once where they
// fit: the no-events panel (no event known), the coming-soon panel (no
// status yet), the available panel (a current event not joined), the active
// panel (taking part, no event dungeon fought), the upcoming-and-ended panel
// (the previous event's result) and the event dungeon's fight (taking part,
// an event dungeon held and fought). The panels are chosen again whenever
// the status, the combat mode or the schedule changes, and when the page
// is shown. An activity overlay covers the page while a join or a result
// is awaited.

#include "app/navigation/SubMatrixScreen.h"
#include "data/gateway/VaultreachFileManager.h"
#include "events/records/EventHolders.h"
#include "framework/CombatModeVariable.h"
#include "framework/GameEvent.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Task.h"

#include <functional>

namespace vr {

class EventsScreenScript : public SubMatrixScreen {
public:
    EventsScreenScript();
    std::string TypeName() const override { return "EventsScreenScript"; }
    void Bind(engine::AssetBinder& binder) override;

    engine::Handle<engine::Node> NoEventsRect;
    engine::Handle<engine::Node> ParticipatingEventRect;
    engine::Handle<engine::Node> NotInCombatRect;
    engine::Handle<engine::Node> AvailableRect;
    engine::Handle<engine::Node> UpcomingEndedRect;
    engine::Handle<engine::Node> CurrentCombatRect;
    engine::Handle<engine::Node> EventComingSoonRect;
    engine::Handle<engine::Node> ActivityOverlay;
    DungeonEventListVariable* SO_DungeonEvents = nullptr;
    InstancedEventDungeonVariable* SO_CurrentEventDungeon = nullptr;
    CombatModeVariable* SO_CurrentCombatMode = nullptr;
    PlayerEventStatusVariable* SO_PlayerEventStatus = nullptr;
    GameEvent* SE_PlayerEventStatusUpdated = nullptr;
    GameEvent* SE_DungeonEventsUpdated = nullptr;
    GameEvent* SE_CurrentCombatModeUpdated = nullptr;
    GameEventBool* SE_RequestActivityIndicatorAction = nullptr;
    // The event manager's status lookup.
    std::function<engine::Task<void>()> GetPlayerEventStatus;
    // The event dungeon's fight follows the combat mode while it is shown.
    std::function<void()> OnCombatShown;

    void UpdateAvailabiltyRect();
    engine::FireAndForget OnDungeonEventsUpdated();
    void OnRequestActivityIndicator(bool display);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    ListenerTable listeners_;
};

}  // namespace vr
