#pragma once

#include "platform/render/FontLibrary.h"
#include "platform/render/LruCache.h"
#include "platform/ui/DrawList.h"

#include <memory>
#include <string>

namespace vr::render {

// Text sizes on the real fonts for the UI layout. It lays text out exactly as
// the renderer draws it (same wrapping, same rich-text subset), so a label
// sized by it fits what is drawn. Results are cached per (text, size, bold,
// rich, width), bounded by least recent use. Works without a window.
class TextMeasurer final : public ui::ITextMeasurer {
public:
    explicit TextMeasurer(std::shared_ptr<const FontLibrary> fonts, std::size_t cacheCapacity = 4096);

    ui::SizeF Measure(const std::string& text, float fontSize, bool bold, bool richText,
                      float maxWidth) override;

    const FontLibrary& Fonts() const { return *fonts_; }

private:
    std::shared_ptr<const FontLibrary> fonts_;
    LruCache<std::string, ui::SizeF> cache_;
};

}  // namespace vr::render
