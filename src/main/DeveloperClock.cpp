#include "DeveloperClock.h"

#include "common/Debug.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "progress/DailyClock.h"

namespace vr {

DeveloperClock::DeveloperClock() {
    listeners_.Add(&SE_RequestSkipToNextDailyReset, [this] { SkipToNextDailyReset(); });
}

void DeveloperClock::Bind(engine::AssetBinder& b) {
    b.Field("SO_FirebasePlayerData", SO_FirebasePlayerData);
    b.Field("SE_RequestSkipToNextDailyReset", SE_RequestSkipToNextDailyReset);
}

void DeveloperClock::SkipToNextDailyReset() {
    const DateTimeOffset now = SO_FirebasePlayerData ? SO_FirebasePlayerData->RealCurrentTime()
                                                     : DateTimeOffset::MinValue();
    if (now.IsMinValue() || !SetServerClockSkew) {
        Debug::LogWarning("The server time is not known yet; the clock stays");
        return;
    }
    const std::int64_t seconds = DailyClock::SecondsToNextBoundary(now) + 5;
    skew_ += std::chrono::seconds(seconds);
    SetServerClockSkew(skew_);
    Debug::LogFormat("The server clock moves on {0} s, past the daily reset", seconds);
    if (RequestServerTime) {
        RequestServerTime();
    }
}

}  // namespace vr
