/*
 * Draws a sprite, a themed skin or a plain rectangle as draw commands, and reports the sprite's
 * native size to layout. Draw makes the choice: the active sprite wins, DrawSkin steps in when
 * there is none and the skin setting allows it, and a rectangle is left for the rest. Sprites
 * asked for by address arrive later through a callback and pass through the same setters as direct
 * ones.
 */
#include "platform/ui/Image.h"

#include "platform/engine/Handle.h"
#include "platform/engine/Node.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>

namespace vr::ui {
namespace {

void Part(DrawWriter& out, const RectF& rect, const std::string& sprite, Color color, float alpha) {
    // A theme part may have only a body or only a frame; the missing one adds no command.
    if (sprite.empty()) {
        return;
    }
    DrawCommand& c = out.Next(DrawKind::Image);
    c.rect = rect;
    c.color = color;
    c.color.a *= alpha;
    c.sprite = sprite;
    c.fillAmount = 1.0f;
}

}  // namespace

void Image::LoadSprite(const std::string& address, bool asOverride) {
    UiSystem* system = System();
    if (!system) {
        return;
    }
    system->Sprites().Request(address, [self = engine::Handle<Image>(this), asOverride](const Sprite* s) {
        // The image may be gone by now, or the request may have brought no sprite; in both cases
        // nothing changes.
        if (!self || !s) {
            return;
        }
        if (asOverride) {
            self->SetOverrideSprite(*s);
        } else {
            self->SetSprite(*s);
        }
    });
}

void Image::DrawSkin(DrawWriter& out, const DrawContext& ctx) const {
    static const Theme kBuiltIn;
    UiSystem* system = ctx.ui;
    const Theme& theme = system ? system->GetTheme() : kBuiltIn;
    const float alpha = ctx.alpha * color.a;
    // The body is opaque because the image's own alpha is already in alpha, and Part multiplies by
    // it; keeping it here would apply it twice. An image at 0.5 in a group at 0.5 comes out at
    // 0.25.
    Color body{color.r, color.g, color.b, 1.0f};
    if (skin == ImageSkin::Panel || skin == ImageSkin::Bar) {
        const SkinPart& part = skin == ImageSkin::Panel ? theme.panel : theme.bar;
        Part(out, ctx.screenRect, part.body, body, alpha);
        Part(out, ctx.screenRect, part.frame, part.frameColor, alpha);
        return;
    }
    // Not null here: Plain never reaches this method, Panel and Bar have returned, and for Auto
    // Draw has checked that the node has a Selectable.
    const Selectable* control = GetNode().GetComponent<Selectable>();
    const SkinPart* part = &theme.button;
    if (!control->IsInteractable()) {
        part = &theme.buttonDisabled;
        body = theme.disabledFill;
    } else if (system && system->Events().IsPressing(GetNode())) {
        part = &theme.buttonPressed;
        body = {color.r * theme.pressedShade, color.g * theme.pressedShade, color.b * theme.pressedShade,
                1.0f};
    }
    Part(out, ctx.screenRect, part->body, body, alpha);
    Part(out, ctx.screenRect, part->frame, part->frameColor, alpha);
}

void Image::SetSprite(Sprite sprite) {
    // Swapping sprites of equal size, such as icons in a list, leaves the layout alone.
    if (sprite.width != sprite_.width || sprite.height != sprite_.height) {
        RectTransform::InvalidateLayoutOf(*this);  // its preferred size may drive a layout
    }
    sprite_ = std::move(sprite);
}

void Image::Draw(DrawWriter& out, const DrawContext& ctx) const {
    const Sprite& s = activeSprite();
    if (s.Empty() && skin != ImageSkin::Plain && color.a > 0.0f &&
        (skin != ImageSkin::Auto || GetNode().GetComponent<Selectable>())) {
        DrawSkin(out, ctx);
        return;
    }
    DrawCommand& c = out.Next(s.Empty() ? DrawKind::Rect : DrawKind::Image);
    c.rect = ctx.screenRect;
    if (preserveAspect && s.width > 0.0f && s.height > 0.0f && c.rect.w > 0.0f && c.rect.h > 0.0f) {
        const float aspect = s.width / s.height;
        // A rectangle wider than the sprite's shape is narrowed, else it is made lower, and the
        // result is centred. A 100 by 50 sprite in a 300 by 100 rectangle becomes 200 wide and
        // moves 50 to the right.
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
    // A plain rectangle is drawn as one, so it is cropped here.
    if (c.kind == DrawKind::Rect) {
        c.rect.w *= c.fillAmount;
    }
}

bool Image::PreferredSize(Axis axis, float& size) const {
    const Sprite& s = activeSprite();
    const float v = axis == Axis::Horizontal ? s.width : s.height;
    // Without a positive size there is no preference, and size is left untouched.
    if (v <= 0.0f) {
        return false;
    }
    size = v;
    return true;
}

}  // namespace vr::ui
