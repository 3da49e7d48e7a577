#pragma once

#include "platform/ui/DrawList.h"

#include <string>
#include <string_view>

namespace vr::ui {

// Text sizes without fonts, for headless runs: each visible character is
// half the font size wide, a line is 1.2 font sizes high, and text wraps at
// spaces (a word longer than the line breaks where it must). Rich-text tags
// take no room.
class EstimatingTextMeasurer : public ITextMeasurer {
public:
    SizeF Measure(const std::string& text, float fontSize, bool bold, bool richText, float maxWidth) override;

    // The text without its rich-text tags.
    static std::string StripTags(std::string_view text);
};

}  // namespace vr::ui
