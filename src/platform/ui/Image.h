#pragma once

#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace vr::ui {

// A sprite, or a plain rectangle without one, tinted by colour. The
// override sprite, when set, is drawn instead of the sprite. fillAmount
// crops horizontally from the left; preserveAspect fits the sprite's
// native aspect inside the rectangle.
class Image : public Graphic {
public:
    const Sprite& sprite() const { return sprite_; }
    void SetSprite(Sprite sprite);
    void SetSprite(const std::string& address) { SetSprite(Sprite{address}); }
    const Sprite& overrideSprite() const { return overrideSprite_; }
    void SetOverrideSprite(Sprite sprite) { overrideSprite_ = std::move(sprite); }
    // The sprite that is drawn.
    const Sprite& activeSprite() const { return overrideSprite_.Empty() ? sprite_ : overrideSprite_; }

    float fillAmount = 1.0f;
    bool preserveAspect = false;

    void Draw(DrawWriter& out, const DrawContext& ctx) const override;
    bool PreferredSize(Axis axis, float& size) const override;

private:
    Sprite sprite_;
    Sprite overrideSprite_;
};

}  // namespace vr::ui
