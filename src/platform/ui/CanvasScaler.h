#pragma once

#include "platform/engine/Component.h"
#include "platform/ui/Vec2.h"

namespace vr::ui {

class Canvas;

// Sets the scale factor of the root canvas on its node once per frame, in
// the layout phase, from the screen size. The per-frame step is virtual so
// a game's own scaler can replace it (override Handle or one of the modes).
class CanvasScaler : public engine::Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{540.0f, 960.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.0f;  // 0 matches the width, 1 the height
    float scaleFactor = 1.0f;         // the constant scale factor
    float referencePixelsPerUnit = 100.0f;

    // The per-frame step; by default runs the mode's handler.
    virtual void Handle();
    virtual void HandleConstantPixelSize();
    virtual void HandleScaleWithScreenSize();

    // The factor the screen-size mode gives for a screen of w × h pixels.
    float ScreenSizeFactor(float w, float h) const;

protected:
    void SetCanvasScaleFactor(float factor);
    void SetCanvasReferencePixelsPerUnit(float ppu);
    // The screen in pixels, as the UI system knows it.
    Vec2 ScreenSize() const;
    Canvas* GetCanvas() const;
};

}  // namespace vr::ui
