#pragma once

// The tap gauge: taps on the enemy fill a shared gauge by a fixed step; a
// few seconds after the last tap it drains in real time. While not empty it
// raises the questing strike's damage and the game speed in proportion.
// The drain and the once-a-second speed request use real time, so neither
// depends on the speed the gauge itself raises.

#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "questing/records/TapGaugeStatus.h"

#include <string>

namespace vr::ui {
class RectTransform;
}

namespace vr {

class FirebasePlayerDataVariable;
class VersionConfigVariable;

namespace TapGaugeRules {
// One tap at `now`: the fill grows by the current tuning's step, at most to
// full; the status keeps the tuning of its first tap.
void Tap(TapGaugeStatus& status, const std::shared_ptr<const TagGaugeConfig>& current, DateTimeOffset now);
// The drain of one frame of real time once the delay after the last tap has passed.
void Drain(TapGaugeStatus& status, DateTimeOffset now, float realSeconds);
}  // namespace TapGaugeRules

// The tap target over the enemy.
class TapGaugeButton : public engine::Component {
public:
    std::string TypeName() const override { return "TapGaugeButton"; }
    GameEvent* SE_RegisterGaugeTap = nullptr;
    void Bind(engine::AssetBinder& b) override;
    void OnEnemyTapped();
};

// The gauge: takes taps while enabled, drains and draws every frame and asks
// for the game speed about once a second.
class TapGauge : public engine::Component {
public:
    std::string TypeName() const override { return "TapGauge"; }

    engine::Handle<ui::RectTransform> MaskRect;
    engine::Handle<ui::RectTransform> GuageRect;
    VersionConfigVariable* SO_VersionConfig = nullptr;
    FirebasePlayerDataVariable* SO_FirebasePlayerData = nullptr;
    TapGaugeStatusVariable* SO_TapGaugeStatus = nullptr;
    GameEvent* SE_RegisterGaugeTap = nullptr;
    GameEvent* SE_RequestUpdateCurrentTimescale = nullptr;
    float checkSpeedInterval = 1.0f;
    float t = 0.0f;

    void Bind(engine::AssetBinder& b) override;
    void RegisterGaugeTap();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    ListenerTable listeners_;
};

}  // namespace vr
