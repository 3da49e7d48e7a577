/*
 * Picks the canvas scale on each Handle call, either the forced factor or one worked out from the
 * screen's shape. Both routes also set the reference pixels per unit.
 */
#include "app/navigation/VaultreachContentScaler.h"

namespace vr {

void VaultreachContentScaler::Start() {
    CurrentScaleFactor = scaleFactor;
}

void VaultreachContentScaler::OverrideScaleFactor(float sFactor) {
    CurrentScaleFactor = sFactor;
    DoOverrideScaleFactor = true;
}

void VaultreachContentScaler::UnOverrideScaleFactor() {
    // The forced number stays in CurrentScaleFactor but is no longer read; the next Handle goes
    // back to the screen.
    DoOverrideScaleFactor = false;
}

void VaultreachContentScaler::Handle() {
    HandleScaleWithScreenSize();
}

void VaultreachContentScaler::HandleScaleWithScreenSize() {
    if (DoOverrideScaleFactor) {
        SetCanvasScaleFactor(CurrentScaleFactor);
        SetCanvasReferencePixelsPerUnit(referencePixelsPerUnit);
        return;
    }
    SetScreenScaleFactorForAspectRatio();
}

void VaultreachContentScaler::SetScreenScaleFactorForAspectRatio() {
    const ui::Vec2 screen = ScreenSize();
    // The app's camera fills the screen, so its aspect is the screen's.
    const float aspect = screen.y > 0.0f ? screen.x / screen.y : 0.0f;
    // Must precede ScreenSizeFactor, which takes no match argument. A 1080 x 2400 screen has
    // aspect 0.45 and gets 0.
    matchWidthOrHeight = aspect < NarrowestHeightMatch ? 0.0f : 1.0f;
    SetCanvasScaleFactor(ScreenSizeFactor(screen.x, screen.y));
    SetCanvasReferencePixelsPerUnit(referencePixelsPerUnit);
}

}  // namespace vr
