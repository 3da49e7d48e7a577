/*
 * Works out a scale factor, constant or from the screen size against a reference resolution, and
 * writes it to the Canvas on the same node; without a Canvas there the setters do nothing.
 */
#include "platform/ui/CanvasScaler.h"

#include "platform/engine/Node.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace vr::ui {

void CanvasScaler::Handle() {
    if (uiScaleMode == ScaleMode::ScaleWithScreenSize) {
        HandleScaleWithScreenSize();
    } else {
        HandleConstantPixelSize();
    }
}

void CanvasScaler::HandleConstantPixelSize() {
    SetCanvasScaleFactor(scaleFactor);
    SetCanvasReferencePixelsPerUnit(referencePixelsPerUnit);
}

void CanvasScaler::HandleScaleWithScreenSize() {
    const Vec2 screen = ScreenSize();
    SetCanvasScaleFactor(ScreenSizeFactor(screen.x, screen.y));
    SetCanvasReferencePixelsPerUnit(referencePixelsPerUnit);
}

float CanvasScaler::ScreenSizeFactor(float w, float h) const {
    // Sizes of zero or less would break the divisions and logarithms below, so the constant factor
    // is used.
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || w <= 0.0f || h <= 0.0f) {
        return scaleFactor;
    }
    const float byWidth = w / referenceResolution.x;
    const float byHeight = h / referenceResolution.y;
    switch (screenMatchMode) {
        case ScreenMatchMode::MatchWidthOrHeight: {
            const float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
            // Blends in log space so that doubling and halving cancel out: ratios 2 and 0.5 at t =
            // 0.5 give 1, where a plain average would give 1.25.
            return std::exp2(std::log2(byWidth) * (1.0f - t) + std::log2(byHeight) * t);
        }
        case ScreenMatchMode::Expand:
            // The smaller ratio keeps the whole reference area on the screen; Shrink takes the
            // larger. Ratios 2 and 1 give 1 here and 2 there.
            return std::min(byWidth, byHeight);
        case ScreenMatchMode::Shrink:
            return std::max(byWidth, byHeight);
    }
    return scaleFactor;
}

void CanvasScaler::SetCanvasScaleFactor(float factor) {
    if (Canvas* canvas = GetCanvas()) {
        canvas->SetScaleFactor(factor);
    }
}

void CanvasScaler::SetCanvasReferencePixelsPerUnit(float ppu) {
    if (Canvas* canvas = GetCanvas()) {
        canvas->SetReferencePixelsPerUnit(ppu);
    }
}

Vec2 CanvasScaler::ScreenSize() const {
    const UiSystem* ui = UiSystem::Of(GetEngine());
    // Without a UI system a positive reference resolution is measured against itself, which gives
    // a factor of 1.
    return ui ? ui->ScreenSize() : Vec2{referenceResolution};
}

Canvas* CanvasScaler::GetCanvas() const {
    return GetNode().GetComponent<Canvas>();
}

}  // namespace vr::ui
