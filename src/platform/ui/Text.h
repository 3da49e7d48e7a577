#pragma once

#include "platform/ui/Graphic.h"

#include <cstdint>
#include <string>

namespace vr::ui {

// A label: plain text or the rich-text subset (<b>, <color=#rrggbb[aa]>,
// <size=n>), drawn in its rectangle with an alignment and optional word
// wrapping. Its preferred size comes from the UI system's text measurer and
// is cached until the text, size or width changes.
class Text : public Graphic {
public:
    Text() { raycastTarget = false; }

    const std::string& text() const { return text_; }
    void SetText(std::string text);
    float fontSize() const { return fontSize_; }
    void SetFontSize(float size);
    bool bold() const { return bold_; }
    void SetBold(bool bold);
    bool richText = true;
    bool wrap = true;
    TextAlign alignment = TextAlign::MiddleCenter;
    // When above 0, a text too big for its rectangle is drawn smaller, down to
    // this size, so a long translation stays inside its control.
    float minFontSize = 0.0f;

    // The size the text is drawn at: the font size, or the largest size down
    // to minFontSize at which it fits its rectangle.
    float FittedFontSize() const;

    void Draw(DrawWriter& out, const DrawContext& ctx) const override;
    bool PreferredSize(Axis axis, float& size) const override;

private:
    SizeF Measured(float maxWidth) const;

    std::string text_;
    float fontSize_ = 24.0f;
    bool bold_ = false;

    mutable bool cacheValid_ = false;
    mutable float cacheWidth_ = -1.0f;
    mutable std::uint64_t cacheMeasurer_ = 0;
    mutable SizeF cacheSize_;
};

}  // namespace vr::ui
