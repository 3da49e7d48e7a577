/*
 * Each measurement is looked up in the cache first; on a miss the text is parsed into runs, laid
 * out at the requested width, and the block's size is stored and returned.
 */
#include "platform/render/TextMeasurer.h"

#include "platform/render/RichText.h"
#include "platform/render/TextLayout.h"

#include <fmt/format.h>

namespace vr::render {

TextMeasurer::TextMeasurer(std::shared_ptr<const FontLibrary> fonts, std::size_t cacheCapacity)
    : fonts_(std::move(fonts)), cache_(cacheCapacity) {}

ui::SizeF TextMeasurer::Measure(const std::string& text, float fontSize, bool bold, bool richText,
                                float maxWidth) {
    // Drops the fraction, so 120.2 and 120.7 share one entry; the layout below gets the same whole
    // number, keeping the cached size true for both.
    const int width = maxWidth > 0.0f ? static_cast<int>(maxWidth) : 0;
    std::string key = fmt::format("{}|{}|{}|{}|", FontLibrary::PixelSize(fontSize), bold, richText, width);
    key += text;
    if (const ui::SizeF* hit = cache_.Find(key)) {
        return *hit;
    }
    TextRun base;
    base.bold = bold;
    base.size = fontSize;
    const TextBlock block = TextLayout::Layout(RichText::Parse(text, richText, base),
                                               static_cast<float>(width), HorizontalAlign::Left, *fonts_);
    return cache_.Put(key, ui::SizeF{block.width, block.height});
}

}  // namespace vr::render
