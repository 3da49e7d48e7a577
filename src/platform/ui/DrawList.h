#pragma once

// What the UI tree hands the renderer each frame, and what the window hands
// the UI tree back: draw commands in screen pixels (origin top left, y down)
// and pointer events. The two sides meet only here, so the tree can be laid
// out and driven without a renderer and the renderer can draw any list.

#include <cstdint>
#include <string>
#include <vector>

namespace vr::ui {

struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    bool operator==(const Color&) const = default;
};

struct RectF {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;

    bool Contains(float px, float py) const { return px >= x && py >= y && px < x + w && py < y + h; }
    bool operator==(const RectF&) const = default;
};

// The part two rectangles share; zero wide or high when they do not meet.
inline RectF Intersect(const RectF& a, const RectF& b) {
    const float x0 = a.x > b.x ? a.x : b.x;
    const float y0 = a.y > b.y ? a.y : b.y;
    const float x1 = a.x + a.w < b.x + b.w ? a.x + a.w : b.x + b.w;
    const float y1 = a.y + a.h < b.y + b.h ? a.y + a.h : b.y + b.h;
    return {x0, y0, x1 > x0 ? x1 - x0 : 0.0f, y1 > y0 ? y1 - y0 : 0.0f};
}

struct SizeF {
    float w = 0.0f;
    float h = 0.0f;
};

enum class TextAlign {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

enum class DrawKind {
    Rect,      // a filled rectangle in colour
    Image,     // a sprite by address, tinted by colour; fillAmount crops horizontally
    Text,      // text (rich-text subset: <b>, <color=#rrggbb[aa]>, <size=n>) in rect
    PushClip,  // later commands are clipped to rect (intersected with the current clip)
    PopClip,
};

struct DrawCommand {
    DrawKind kind = DrawKind::Rect;
    RectF rect;
    Color color;
    std::string sprite;
    float fillAmount = 1.0f;
    std::string text;
    float fontSize = 24.0f;
    bool bold = false;
    bool richText = false;
    bool wrap = true;
    TextAlign align = TextAlign::MiddleCenter;
};

using DrawList = std::vector<DrawCommand>;

// Text sizes for layout. The renderer provides the real one; headless runs
// without fonts use an estimate.
class ITextMeasurer {
public:
    virtual ~ITextMeasurer() = default;
    // Size of the text at that font size, wrapped at maxWidth when maxWidth > 0.
    virtual SizeF Measure(const std::string& text, float fontSize, bool bold, bool richText,
                          float maxWidth) = 0;
};

struct PointerEvent {
    enum class Type { Down, Move, Up };
    Type type = Type::Down;
    int pointerId = 0;
    float x = 0.0f;  // screen pixels
    float y = 0.0f;
};

}  // namespace vr::ui
