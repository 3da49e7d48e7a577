/*
 * Estimates text size by counting code points and simulating line breaks, with no font data.
 * Measure first strips tags if the text is rich, then splits it at newlines and wraps each
 * paragraph on its own, keeping the widest line and the number of lines; these two counts become
 * the size at the end.
 */
#include "platform/ui/EstimatingTextMeasurer.h"

#include <algorithm>
#include <cmath>

namespace vr::ui {

namespace {

bool IsTag(std::string_view t) {
    static constexpr std::string_view kTags[] = {"b>", "/b>", "color=", "/color>", "size=", "/size>"};
    // Only the start is compared, so "color=" matches whatever value follows, while "br>" does not
    // match "b>" and stays visible text.
    for (std::string_view tag : kTags) {
        if (t.substr(0, tag.size()) == tag) {
            return true;
        }
    }
    return false;
}

// Code points, not bytes, so accented texts measure like plain ones.
std::size_t Glyphs(std::string_view s) {
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

}  // namespace

std::string EstimatingTextMeasurer::StripTags(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') {
            const std::size_t close = text.find('>', i);
            if (close != std::string_view::npos && IsTag(text.substr(i + 1))) {
                // The loop's own increment then steps past the '>'. A '<' with no '>' after it, or
                // with no known tag, is kept as text.
                i = close;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

SizeF EstimatingTextMeasurer::Measure(const std::string& text, float fontSize, bool /*bold*/, bool richText,
                                      float maxWidth) {
    const std::string plain = richText ? StripTags(text) : text;
    const float charW = 0.5f * fontSize;
    const float lineH = 1.2f * fontSize;
    // Zero stands for no wrapping. The small addend stops rounding from losing a character when
    // the width is an exact multiple, and the minimum of 1 lets the splitting loop below finish.
    const std::size_t maxChars =
        maxWidth > 0.0f
            ? std::max<std::size_t>(1, static_cast<std::size_t>(std::floor(maxWidth / charW + 1e-4f)))
            : 0;
    std::size_t lines = 0;
    std::size_t widest = 0;
    std::size_t start = 0;
    // The <= gives empty text one line and counts the empty line after a final newline: "a\n" has
    // two.
    while (start <= plain.size()) {
        std::size_t end = plain.find('\n', start);
        if (end == std::string::npos) {
            end = plain.size();
        }
        std::string_view para(plain.data() + start, end - start);
        if (maxChars == 0) {
            widest = std::max(widest, Glyphs(para));
            ++lines;
        } else {
            // Greedy wrap at spaces.
            std::size_t lineLen = 0;
            std::size_t paraLines = 1;
            std::size_t pos = 0;
            while (pos < para.size()) {
                std::size_t sp = para.find(' ', pos);
                if (sp == std::string_view::npos) {
                    sp = para.size();
                }
                std::size_t word = Glyphs(para.substr(pos, sp - pos));
                const std::size_t need = lineLen == 0 ? word : lineLen + 1 + word;
                if (need <= maxChars) {
                    lineLen = need;
                } else {
                    // With 8 characters to a line, "hello wonderful" closes a line of 5, splits
                    // off a full line of 8 and carries 1 character on, which makes 3 lines with a
                    // widest of 8.
                    if (lineLen > 0) {
                        widest = std::max(widest, lineLen);
                        ++paraLines;
                    }
                    while (word > maxChars) {
                        widest = maxChars;
                        word -= maxChars;
                        ++paraLines;
                    }
                    lineLen = word;
                }
                pos = sp + 1;
            }
            widest = std::max(widest, lineLen);
            lines += paraLines;
        }
        start = end + 1;
    }
    return {static_cast<float>(widest) * charW, static_cast<float>(std::max<std::size_t>(lines, 1)) * lineH};
}

}  // namespace vr::ui
