#pragma once

#include "platform/ui/DrawList.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vr::render {

// A stretch of text with one style.
struct TextRun {
    std::string text;
    bool bold = false;
    float size = 24.0f;
    ui::Color color;
};

// The rich-text subset labels use: <b>…</b>, <color=#rrggbb>…</color> or
// #rrggbbaa, <size=n>…</size>, nested. Tags that are not understood, or are
// malformed, stay in the text as written, so bad markup shows rather than
// vanishes; closing tags without an opener are kept likewise.
class RichText {
public:
    // The runs of text, with the base style where no tag says otherwise.
    // Plain text (rich = false) gives one run holding the text unchanged.
    static std::vector<TextRun> Parse(std::string_view text, bool rich, const TextRun& base);

    // "#rrggbb" or "#rrggbbaa".
    static std::optional<ui::Color> ParseColor(std::string_view hex);

    // The text with the understood tags taken out.
    static std::string StripTags(std::string_view text);
};

}  // namespace vr::render
