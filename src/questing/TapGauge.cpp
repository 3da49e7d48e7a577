/*
 * Carries a tap from the button's event to the shared gauge status, then drains and draws that
 * status frame by frame. The button only raises the event; the gauge listens for it and passes the
 * status, the tuning and the time to the two rules, which touch nothing else. A tap must have
 * stored a tuning in the status before any drain can happen.
 */
#include "questing/TapGauge.h"

#include "data/catalogue/records/GameDataHolders.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace vr {

namespace TapGaugeRules {

// The step comes from the current tuning, even if the status holds an older one. Without a tuning
// the fill stays, but the tap still restarts the delay. With a step of 0.1, a fill of 0.95 ends at
// 1.0.
void Tap(TapGaugeStatus& status, const std::shared_ptr<const TagGaugeConfig>& current, DateTimeOffset now) {
    status.LastTap = now;
    status.PercentFull = std::min(1.0f, status.PercentFull + (current ? current->IncrementPerTap : 0.0f));
    if (!status.Config) {
        status.Config = current;
    }
}

void Drain(TapGaugeStatus& status, DateTimeOffset now, float realSeconds) {
    if (!(status.PercentFull > 0.0f) || !status.Config) {
        return;
    }
    const double since =
        static_cast<double>(now.ToUnixTimeMilliseconds() - status.LastTap.ToUnixTimeMilliseconds()) / 1000.0;
    // Only this frame's time is drained, not all the time since the delay ended. With a delay of 3
    // s and a rate of 0.2, a 0.5 s frame at 3.5 s takes 0.6 down to 0.5; at exactly 3 s nothing
    // drains.
    if (since > static_cast<double>(status.Config->DeprecateDelay)) {
        status.PercentFull = std::max(0.0f, status.PercentFull - realSeconds * status.Config->DepreciationRate);
    }
}

}  // namespace TapGaugeRules

namespace {

std::shared_ptr<const TagGaugeConfig> CurrentTuning(VersionConfigVariable* config) {
    if (!config || !config->Value) {
        return nullptr;
    }
    // The status keeps its own copy: new game data does not change a tuning taken.
    return std::make_shared<const TagGaugeConfig>(config->Value->TapGaugeConfig);
}

}  // namespace

void TapGaugeButton::Bind(engine::AssetBinder& b) {
    b.Field("SE_RegisterGaugeTap", SE_RegisterGaugeTap);
}

void TapGaugeButton::OnEnemyTapped() {
    if (SE_RegisterGaugeTap) {
        SE_RegisterGaugeTap->Raise();
    }
}

void TapGauge::Bind(engine::AssetBinder& b) {
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SO_FirebasePlayerData", SO_FirebasePlayerData);
    b.Field("SO_TapGaugeStatus", SO_TapGaugeStatus);
    b.Field("SE_RegisterGaugeTap", SE_RegisterGaugeTap);
    b.Field("SE_RequestUpdateCurrentTimescale", SE_RequestUpdateCurrentTimescale);
}

void TapGauge::OnEnable() {
    if (GuageRect) {
        // A starting height only; Update replaces it with the real fill.
        GuageRect->SetHeight(25.0f);
    }
    // Filled once, so enabling again does not register the tap handler twice.
    if (listeners_.Empty()) {
        listeners_.Add(&SE_RegisterGaugeTap, [this] { RegisterGaugeTap(); });
    }
    listeners_.Enable();
}

void TapGauge::OnDisable() {
    listeners_.Disable();
}

void TapGauge::RegisterGaugeTap() {
    if (!SO_TapGaugeStatus) {
        return;
    }
    const DateTimeOffset now = SO_FirebasePlayerData ? SO_FirebasePlayerData->RealCurrentTime() : DateTimeOffset();
    TapGaugeRules::Tap(*SO_TapGaugeStatus->Value(), CurrentTuning(SO_VersionConfig), now);
}

void TapGauge::Update() {
    if (!SO_VersionConfig || !SO_VersionConfig->Value || !SO_FirebasePlayerData ||
        !SO_FirebasePlayerData->HasValue() || !SO_TapGaugeStatus) {
        return;
    }
    const float real = GetEngine().GetTime().unscaledDeltaTime();
    TapGaugeStatus& status = *SO_TapGaugeStatus->Value();
    TapGaugeRules::Drain(status, SO_FirebasePlayerData->RealCurrentTime(), real);
    if (GuageRect && MaskRect) {
        GuageRect->SetHeight(status.PercentFull * MaskRect->height());
    }
    t += real;
    if (t > checkSpeedInterval) {
        // The surplus is dropped, so one long frame raises a single request.
        t = 0.0f;
        if (SE_RequestUpdateCurrentTimescale) {
            SE_RequestUpdateCurrentTimescale->Raise();
        }
    }
}

}  // namespace vr
