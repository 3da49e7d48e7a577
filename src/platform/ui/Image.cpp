#include "platform/ui/Image.h"

#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace vr::ui {

void Image::SetSprite(Sprite sprite) {
    if (sprite.width != sprite_.width || sprite.height != sprite_.height) {
        RectTransform::Invalidate();  // its preferred size may drive a layout
    }
    sprite_ = std::move(sprite);
}

void Image::Draw(DrawWriter& out, const DrawContext& ctx) const {
    const Sprite& s = activeSprite();
    DrawCommand& c = out.Next(s.Empty() ? DrawKind::Rect : DrawKind::Image);
    c.rect = ctx.screenRect;
    if (preserveAspect && s.width > 0.0f && s.height > 0.0f && c.rect.w > 0.0f && c.rect.h > 0.0f) {
        const float aspect = s.width / s.height;
        if (c.rect.w / c.rect.h > aspect) {
            const float w = c.rect.h * aspect;
            c.rect.x += (c.rect.w - w) * 0.5f;
            c.rect.w = w;
        } else {
            const float h = c.rect.w / aspect;
            c.rect.y += (c.rect.h - h) * 0.5f;
            c.rect.h = h;
        }
    }
    c.color = color;
    c.color.a *= ctx.alpha;
    c.sprite = s.address;
    c.fillAmount = std::clamp(fillAmount, 0.0f, 1.0f);
}

bool Image::PreferredSize(Axis axis, float& size) const {
    const Sprite& s = activeSprite();
    const float v = axis == Axis::Horizontal ? s.width : s.height;
    if (v <= 0.0f) {
        return false;
    }
    size = v;
    return true;
}

}  // namespace vr::ui
