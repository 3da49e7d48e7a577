/*
 * Counts down on accumulated frame time: StartTimer sets the state and shows the node, Update
 * takes one step per second, and StopTimer resets, announces and hides.
 */
#include "app/modals/CountdownTimer.h"

#include "data/catalogue/records/JsonHelper.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/engine/Time.h"
#include "platform/ui/Text.h"

namespace vr {

void CountdownTimer::Bind(engine::AssetBinder& binder) {
    binder.Field("Se_TimerFinished", Se_TimerFinished);
}

void CountdownTimer::Show(const std::string& text) {
    if (CountText) {
        CountText->SetText(text);
    }
}

void CountdownTimer::StartTimer(const std::string& name, int seconds, const std::string& goText) {
    currentSeconds = seconds;
    Show(std::to_string(currentSeconds));
    accumTime = 0.0f;
    GetNode().SetActive(true);
    zeroText = goText;
    timerEnabled = true;
    timerName = name;
}

void CountdownTimer::StopTimer() {
    // Copied first because timerName is cleared before the event is raised. An early call to
    // StopTimer announces the name as well.
    const std::string finished = timerName;
    timerEnabled = false;
    currentSeconds = 0;
    accumTime = 0.0f;
    zeroText.clear();
    timerName.clear();
    if (Se_TimerFinished) {
        Se_TimerFinished->Raise(finished);
    }
    GetNode().SetActive(false);
}

void CountdownTimer::Update() {
    if (!timerEnabled) {
        return;
    }
    accumTime += GetTime().deltaTime();
    if (accumTime < 1.0f) {
        return;
    }
    accumTime = 0.0f;
    const int before = currentSeconds;
    --currentSeconds;
    // Starting at 3 with "GO" shows 3, 2, 1, GO, and the next step takes the count to -1 and
    // stops. With a blank text the step from 1 to 0 stops at once.
    if (before == 1 && !jsonhelper::IsBlank(zeroText)) {
        Show(zeroText);
        return;
    }
    if (currentSeconds < 1) {
        StopTimer();
        return;
    }
    Show(std::to_string(currentSeconds));
}

}  // namespace vr
