#pragma once

// The game's canvas scaler: every frame it scales with the screen size
// whatever mode it is set to, matching the width on screens narrower than
// 9:16 and the height otherwise, unless a fixed factor has been forced. The
// match it chose stays in the scaler's own setting.

#include "platform/ui/CanvasScaler.h"

#include <string>

namespace vr {

class VaultreachContentScaler : public ui::CanvasScaler {
public:
    static constexpr float NarrowestHeightMatch = 0.5625f;

    bool DoOverrideScaleFactor = false;
    float CurrentScaleFactor = 1.0f;

    std::string TypeName() const override { return "VaultreachContentScaler"; }

    void OverrideScaleFactor(float sFactor);
    void UnOverrideScaleFactor();

    void Handle() override;
    void HandleScaleWithScreenSize() override;
    void SetScreenScaleFactorForAspectRatio();

protected:
    void Start() override;
};

}  // namespace vr
