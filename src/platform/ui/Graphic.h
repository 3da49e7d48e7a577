#pragma once

#include "platform/engine/Component.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/Vec2.h"

#include <cstddef>

namespace vr::ui {

class UiSystem;

// Appends draw commands to a reused draw list without reallocating the
// strings of commands it overwrites, so an unchanged screen draws without
// allocating.
class DrawWriter {
public:
    explicit DrawWriter(DrawList& list) : list_(list) {}
    DrawCommand& Next(DrawKind kind);
    void Finish() { list_.resize(count_); }
    std::size_t Count() const { return count_; }

private:
    DrawList& list_;
    std::size_t count_ = 0;
};

// What a graphic is drawn with: its rectangle on screen (pixels, y down),
// the opacity of the canvas groups above it and the world scale.
struct DrawContext {
    RectF screenRect;
    float alpha = 1.0f;
    Vec2 scale{1.0f, 1.0f};
    float screenHeight = 0.0f;
    // The system drawing (its theme and pointer state); null outside a draw list build.
    UiSystem* ui = nullptr;
};

// Anything drawn on a canvas: a colour with alpha and a raycast switch. A
// graphic on a node is drawn in hierarchy order and can be hit by the
// pointer when raycastTarget is on.
class Graphic : public engine::Component {
public:
    Color color;
    bool raycastTarget = true;

    void SetAlpha(float a) { color.a = a; }

    virtual void Draw(DrawWriter& out, const DrawContext& ctx) const = 0;
    // A size the graphic would like on that axis (text extent, sprite size).
    virtual bool PreferredSize(Axis, float& /*size*/) const { return false; }

protected:
    UiSystem* System() const;
    // Its preferred size counts in its node's layout only while it is on.
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace vr::ui
