/*
 * Drives the two countdown labels from the event schedule. Each frame Update passes the unscaled
 * time to Step, which lets the ticker decide whether Refresh is due; Refresh reads the remaining
 * time, writes the label and raises the start or end event. A flag then stops the polling, so one
 * start or end is not reported again and again.
 */
#include "events/screens/EventTimers.h"

#include "data/catalogue/records/VersionConfig.h"
#include "messages/records/MessageKeys.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Text.h"

namespace vr {

namespace {

void Show(const engine::Handle<ui::Text>& label, const std::string& text) {
    if (ui::Text* live = label.Get()) {
        live->SetText(text);
    }
}

std::chrono::seconds WholeSeconds(std::chrono::milliseconds span) {
    // The cast cuts towards zero: 1999 ms becomes 1 s.
    return std::chrono::duration_cast<std::chrono::seconds>(span);
}

}  // namespace

NextEventTimer::NextEventTimer() {
    // An updated schedule refreshes at once, even after a start has stopped Step. That is how a
    // shown timer leaves "NOW" for the following event.
    listeners_.Add(&SE_NextEventUpdated, [this] { Refresh(); });
}

void NextEventTimer::Bind(engine::AssetBinder& b) {
    b.Field("SO_DungeonEvents", SO_DungeonEvents);
    b.Field("SE_RequestActivityIndicatorAction", SE_RequestActivityIndicatorAction);
    b.Field("SE_EventStarted", SE_EventStarted);
    b.Field("SE_NextEventUpdated", SE_NextEventUpdated);
}

void NextEventTimer::OnEnable() {
    // The held event is dropped so that a timer shown again picks up the next event of the present
    // schedule.
    nextEvent.reset();
    eventStarted = false;
    listeners_.Enable();
}

void NextEventTimer::OnDisable() {
    listeners_.Disable();
}

void NextEventTimer::Update() {
    Step(GetEngine().GetTime().unscaledDeltaTime());
}

void NextEventTimer::Step(float unscaledSeconds) {
    if (eventStarted) {
        return;
    }
    // The ticker's interval starts at 0, so the first frame refreshes immediately.
    if (ticker_.Tick(unscaledSeconds)) {
        Refresh();
    }
    // Set after the refresh so the pace follows the new time: 3 hours left gives 30 s between
    // checks, exactly 2 hours gives 1 s.
    ticker_.Follow(timeRemaining);
}

void NextEventTimer::Refresh() {
    if (!SO_DungeonEvents) {
        return;
    }
    // The event is held across refreshes. Holding one is what tells a countdown that ran out from
    // a schedule that had no event to begin with.
    if (!nextEvent) {
        nextEvent = SO_DungeonEvents->NextEvent();
    }
    timeRemaining = SO_DungeonEvents->NextEventTimeRemaining();
    const bool none = timeRemaining == std::chrono::milliseconds::max();
    // The maximum duration stands for no next event. If an event was held, its disappearance
    // counts as a start just as a time of zero or less does.
    if ((timeRemaining <= std::chrono::milliseconds::zero() || none) && nextEvent) {
        // State is settled before the events are raised, so a listener that looks at or refreshes
        // this timer does not find the old event still held.
        nextEvent.reset();
        eventStarted = true;
        Show(TimeLeftAmount, "NOW");
        RaiseIf(SE_EventStarted);
        RaiseIf(SE_RequestActivityIndicatorAction, true);
    } else if (none) {
        Show(TimeLeftAmount, "SOON");
        eventStarted = false;
    } else {
        eventStarted = false;
        Show(TimeLeftAmount, event_screens::CountdownText(WholeSeconds(timeRemaining)));
    }
}

void TimeLeftHelperScript::Bind(engine::AssetBinder& b) {
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SO_DungeonEvents", SO_DungeonEvents);
    b.Field("SE_RequestActivityIndicatorAction", SE_RequestActivityIndicatorAction);
    b.Field("SE_EventEnded", SE_EventEnded);
    b.Field("SE_AddMessageForNotification", SE_AddMessageForNotification);
}

void TimeLeftHelperScript::OnEnable() {
    // endingNoticeFor_ is left alone on purpose: resetting it would post the ending notice again
    // each time the display is shown.
    eventEnded = false;
    sawTimeLeft_ = false;
}

void TimeLeftHelperScript::Update() {
    Step(GetEngine().GetTime().unscaledDeltaTime());
}

void TimeLeftHelperScript::Step(float unscaledSeconds) {
    if (eventEnded) {
        return;
    }
    if (ticker_.Tick(unscaledSeconds)) {
        Refresh();
        const std::int32_t preEnd =
            SO_VersionConfig && SO_VersionConfig->Value ? SO_VersionConfig->Value->EventConfig.PreEndMessageSec : 0;
        const auto current = SO_DungeonEvents ? SO_DungeonEvents->CurrentEvent() : nullptr;
        // The comparison is strict: with a lead of 300 the notice goes out at 299 s, not at 300 s.
        // Storing the event's key first keeps later ticks from repeating it.
        if (current && current->IdKey != endingNoticeFor_ && sawTimeLeft_ &&
            preEnd > WholeSeconds(timeRemaining).count()) {
            endingNoticeFor_ = current->IdKey;
            RaiseIf(SE_AddMessageForNotification,
                    message_keys::EventEnding.Categorizer());
        }
    }
    ticker_.Follow(timeRemaining);
}

void TimeLeftHelperScript::Refresh() {
    if (!SO_DungeonEvents) {
        return;
    }
    timeRemaining = SO_DungeonEvents->CurrentEventTimeRemaining();
    if (timeRemaining > std::chrono::milliseconds::zero()) {
        sawTimeLeft_ = true;
        eventEnded = false;
        Show(TimeLeftAmount, event_screens::CountdownText(WholeSeconds(timeRemaining)));
        return;
    }
    Show(TimeLeftAmount, "0s");
    // Without time seen before, eventEnded stays false and Step goes on checking every second, so
    // a schedule that arrives late is still picked up.
    if (sawTimeLeft_) {
        eventEnded = true;
        RaiseIf(SE_EventEnded);
        RaiseIf(SE_RequestActivityIndicatorAction, true);
    }
}

}  // namespace vr
