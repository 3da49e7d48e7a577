#pragma once

#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace vr::ui {

// How an image without a sprite is drawn. Auto: as a button of the theme
// when a control (button, toggle, dropdown, slider) sits on its node and it
// is not invisible, else a plain rectangle. Panel and Bar: the theme's panel
// or bar. Plain: always a rectangle.
enum class ImageSkin { Auto, Plain, Panel, Bar };

// A sprite, or without one a rectangle or skin part, tinted by colour. The
// override sprite, when set, is drawn instead of the sprite. fillAmount
// crops horizontally from the left; preserveAspect fits the sprite's
// native aspect inside the rectangle.
class Image : public Graphic {
public:
    ImageSkin skin = ImageSkin::Auto;

    const Sprite& sprite() const { return sprite_; }
    void SetSprite(Sprite sprite);
    void SetSprite(const std::string& address) { SetSprite(Sprite{address}); }
    const Sprite& overrideSprite() const { return overrideSprite_; }
    void SetOverrideSprite(Sprite sprite) { overrideSprite_ = std::move(sprite); }
    // The sprite that is drawn.
    const Sprite& activeSprite() const { return overrideSprite_.Empty() ? sprite_ : overrideSprite_; }
    // Asks the sprite registry for the picture at that address and shows it
    // (as the override sprite when asked) once it arrives, if this image
    // still exists then; until then the image keeps what it showed.
    void LoadSprite(const std::string& address, bool asOverride = false);

    float fillAmount = 1.0f;
    bool preserveAspect = false;

    void Draw(DrawWriter& out, const DrawContext& ctx) const override;
    bool PreferredSize(Axis axis, float& size) const override;

private:
    void DrawSkin(DrawWriter& out, const DrawContext& ctx) const;

    Sprite sprite_;
    Sprite overrideSprite_;
};

}  // namespace vr::ui
