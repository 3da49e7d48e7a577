#pragma once

#include "platform/engine/Component.h"

#include <string>

namespace vr::ui {

// A drawing surface for the UI nodes below it. A root canvas (no canvas
// above it) covers the screen at its scale factor. A nested canvas draws in
// hierarchy order with its parent unless it overrides sorting; then it draws
// as its own batch, ordered with all other batches by sorting layer, then by
// sorting order, then by hierarchy order.
class Canvas : public engine::Component {
public:
    bool overrideSorting = false;
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    float scaleFactor() const { return scaleFactor_; }
    void SetScaleFactor(float factor) { scaleFactor_ = factor > 0.0f ? factor : 1.0f; }
    float referencePixelsPerUnit() const { return referencePixelsPerUnit_; }
    void SetReferencePixelsPerUnit(float ppu) { referencePixelsPerUnit_ = ppu; }

    bool isRootCanvas() const;
    // The outermost canvas above (or at) this one.
    Canvas* rootCanvas() const;
    // Whether this canvas starts a batch of its own.
    bool DrawsAsBatch() const { return isRootCanvas() || overrideSorting; }

private:
    float scaleFactor_ = 1.0f;
    float referencePixelsPerUnit_ = 100.0f;
};

// Opacity and input switches for a subtree. Alphas multiply down the tree;
// interactable and blocksRaycasts are off below any group that turns them off.
class CanvasGroup : public engine::Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// Clips the drawing and the raycasts of its subtree to its own rectangle
// (a scroll view's viewport, for instance). Canvases that sort on their own
// below it are not clipped.
class RectMask : public engine::Component {};

}  // namespace vr::ui
