#pragma once

// The two event clocks of the events screen. NextEventTimer counts down to
// the next event ("SOON" while none is scheduled) and raises SE_EventStarted
// when it begins. TimeLeftHelperScript shows the time left in the current
// event, posts the event-ending notice once, shortly before the end, and
// raises SE_EventEnded only when it saw time left before: a display made
// after the end, or before the schedule is known, never reports an end it
// did not watch and keeps checking. Once it has seen an end it rests until
// it is shown again; the ending notice is posted once per event.

#include "data/catalogue/records/GameDataHolders.h"
#include "events/records/EventHolders.h"
#include "events/screens/EventScreenParts.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

#include <chrono>
#include <memory>

namespace vr {

namespace ui {
class Text;
}

class NextEventTimer : public engine::Component {
public:
    NextEventTimer();
    std::string TypeName() const override { return "NextEventTimer"; }
    void Bind(engine::AssetBinder& binder) override;

    DungeonEventListVariable* SO_DungeonEvents = nullptr;
    engine::Handle<ui::Text> TimeLeftAmount;
    GameEventBool* SE_RequestActivityIndicatorAction = nullptr;
    GameEvent* SE_EventStarted = nullptr;
    GameEvent* SE_NextEventUpdated = nullptr;

    void Refresh();
    void Step(float unscaledSeconds);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    ListenerTable listeners_;
    std::shared_ptr<DungeonEvent> nextEvent;
    std::chrono::milliseconds timeRemaining{0};
    bool eventStarted = false;
    event_screens::IntervalTicker ticker_;
};

class TimeLeftHelperScript : public engine::Component {
public:
    std::string TypeName() const override { return "TimeLeftHelperScript"; }
    void Bind(engine::AssetBinder& binder) override;

    VersionConfigVariable* SO_VersionConfig = nullptr;
    DungeonEventListVariable* SO_DungeonEvents = nullptr;
    engine::Handle<ui::Text> TimeLeftAmount;
    GameEventBool* SE_RequestActivityIndicatorAction = nullptr;
    GameEvent* SE_EventEnded = nullptr;
    GameEventOfMessageCategorizer* SE_AddMessageForNotification = nullptr;

    void Refresh();
    void Step(float unscaledSeconds);
    bool EventEnded() const { return eventEnded; }

protected:
    void OnEnable() override;
    void Update() override;

private:
    std::chrono::milliseconds timeRemaining{0};
    bool eventEnded = false;
    std::string endingNoticeFor_;
    bool sawTimeLeft_ = false;
    event_screens::IntervalTicker ticker_;
};

}  // namespace vr
