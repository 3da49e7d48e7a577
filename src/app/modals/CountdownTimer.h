#pragma once

// A whole-second countdown label on game time (a time scale of 0 holds it).
// It shows the count, then the go text for one second when there is one,
// and then raises Se_TimerFinished with the name it was started with and
// hides itself. Excess time over a whole second is dropped, so one long
// frame counts as one second.

#include "framework/TypedEvents.h"
#include "platform/engine/Component.h"

#include <string>

namespace vr {

namespace ui {
class Text;
}

class CountdownTimer : public engine::Component {
public:
    std::string TypeName() const override { return "CountdownTimer"; }
    void Bind(engine::AssetBinder& binder) override;

    engine::Handle<ui::Text> CountText;
    GameEventString* Se_TimerFinished = nullptr;

    void StartTimer(const std::string& timerName, int seconds, const std::string& goText);
    void StopTimer();

    const std::string& TimerName() const { return timerName; }
    int CurrentSeconds() const { return currentSeconds; }
    bool TimerEnabled() const { return timerEnabled; }

protected:
    void Update() override;

private:
    void Show(const std::string& text);

    std::string timerName;
    std::string zeroText;
    int currentSeconds = 0;
    bool timerEnabled = false;
    float accumTime = 0.0f;
};

}  // namespace vr
