/*
 * Turns two developer events into forward jumps of the server clock. Both handlers read the
 * current server time, work out the seconds to a moment just past their target and hand them to
 * MoveOn. With no known time or no clock callback they log a warning and change nothing.
 */
#include "DeveloperClock.h"

#include "common/Debug.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "events/records/EventHolders.h"
#include "platform/cloud/local/LocalEventJobs.h"
#include "progress/DailyClock.h"

namespace vr {

DeveloperClock::DeveloperClock() {
    // Takes the field's address, not its value: the events are still null here and Bind fills them
    // later.
    listeners_.Add(&SE_RequestSkipToNextDailyReset, [this] { SkipToNextDailyReset(); });
    listeners_.Add(&SE_RequestSkipPastEventEnd, [this] { SkipPastEventEnd(); });
}

void DeveloperClock::Bind(engine::AssetBinder& b) {
    b.Field("SO_FirebasePlayerData", SO_FirebasePlayerData);
    b.Field("SE_RequestSkipToNextDailyReset", SE_RequestSkipToNextDailyReset);
    b.Field("SO_DungeonEvents", SO_DungeonEvents);
    b.Field("SE_RequestSkipPastEventEnd", SE_RequestSkipPastEventEnd);
}

void DeveloperClock::SkipToNextDailyReset() {
    const DateTimeOffset now = SO_FirebasePlayerData ? SO_FirebasePlayerData->RealCurrentTime()
                                                     : DateTimeOffset::MinValue();
    if (now.IsMinValue() || !AdvanceServerClock) {
        Debug::LogWarning("The server time is not known yet; the clock stays");
        return;
    }
    // With 90 seconds left to the boundary this gives 95, so the clock lands 5 seconds past it.
    const std::int64_t seconds = DailyClock::SecondsToNextBoundary(now) + 5;
    Debug::LogFormat("The server clock moves on {0} s, past the daily reset", seconds);
    MoveOn(seconds);
}

void DeveloperClock::SkipPastEventEnd() {
    const DateTimeOffset now = SO_FirebasePlayerData ? SO_FirebasePlayerData->RealCurrentTime()
                                                     : DateTimeOffset::MinValue();
    const auto current = SO_DungeonEvents ? SO_DungeonEvents->CurrentEvent() : nullptr;
    if (now.IsMinValue() || !current || !AdvanceServerClock) {
        Debug::LogWarning("No event runs now (or the server time is not known yet); the clock stays");
        return;
    }
    // For an event ending 1000 seconds from now the jump is 1000 + kGraceSec + 5.
    const std::int64_t seconds =
        current->EndSec + cloud::local::LocalEventJobs::kGraceSec + 5 - now.ToUnixTimeSeconds();
    Debug::LogFormat("The server clock moves on {0} s, past the end of {1}", seconds, current->IdKey);
    MoveOn(seconds);
}

// Both callers have already checked AdvanceServerClock, so here only RequestServerTime may be
// unset.
void DeveloperClock::MoveOn(std::int64_t seconds) {
    AdvanceServerClock(std::chrono::seconds(seconds));
    if (RequestServerTime) {
        RequestServerTime();
    }
}

}  // namespace vr
