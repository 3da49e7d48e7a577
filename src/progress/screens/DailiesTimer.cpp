#include "progress/screens/DailiesTimer.h"

#include "app/PageParts.h"
#include "common/Debug.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "progress/DailyClock.h"
#include "progress/records/PlayerDailies.h"
#include "progress/screens/ProgressScreens.h"

namespace vr {

namespace pp = page_parts;

void DailiesTimer::Bind(engine::AssetBinder& b) {
    b.Field("SO_FirebasePlayerData", SO_FirebasePlayerData);
    b.Field("SO_PlayerDailies", SO_PlayerDailies);
    b.Field("SE_RequestReloadAchievements", SE_RequestReloadAchievements);
}

void DailiesTimer::Refresh() {
    const DateTimeOffset now =
        SO_FirebasePlayerData ? SO_FirebasePlayerData->RealCurrentTime() : DateTimeOffset::MinValue();
    if (now.IsMinValue() || !TimerParams) {
        return;
    }
    remaining_ = DailyClock::SecondsToNextBoundary(now);
    if (SO_PlayerDailies && SO_PlayerDailies->Value()->CurrentDayOfYear != DailyClock::DayOfYear(now)) {
        TimerParams->SetParameter("time", "Resetting");
        Debug::Log("Dailies timer: Resetting");
        // The reload answers with the page's refresh, which makes a new timer that lands here again while the
        // record still holds the old day: only the outermost refresh asks, so the answer cannot recurse for ever.
        static bool asking = false;
        if (SE_RequestReloadAchievements && !asking) {
            asking = true;
            SE_RequestReloadAchievements->Raise();
            asking = false;
        }
        return;
    }
    TimerParams->SetParameter("time", DailiesCountdownText(remaining_));
}

void DailiesTimer::Update() {
    timer_ += GetEngine().GetTime().unscaledDeltaTime();
    if (timer_ >= interval_) {
        timer_ = 0.0;
        Refresh();
    }
    interval_ = remaining_ > 2 * 3600 ? 30.0 : 1.0;
}

DailiesTimer& BuildDailiesTimer(engine::Node& vert, const engine::AssetBinder& binder) {
    engine::Node& row = pp::AddColumnRow(vert, "DailiesTimer", 40.0f);
    row.SetActive(false);
    auto& timer = row.AddComponent<DailiesTimer>();
    ui::LocalizedText& label = pp::AddTermText(row, "Label", "ACH/ACH_DailiesReset", 18.0f);
    label.SetParameter("time", "");  // until the server time is known
    timer.TimerParams = engine::Handle<ui::LocalizedText>(&label);
    pp::BindAs(timer, binder);
    row.SetActive(true);
    return timer;
}

}  // namespace vr
