#pragma once

#include "platform/render/FontLibrary.h"
#include "platform/render/RichText.h"
#include "platform/ui/DrawList.h"

#include <string>
#include <vector>

namespace vr::render {

// One run placed in a text block: its top-left corner in block pixels.
struct PlacedRun {
    TextRun run;
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
};

struct TextBlock {
    std::vector<PlacedRun> runs;
    float width = 0.0f;
    float height = 0.0f;
    int lineCount = 0;
};

enum class HorizontalAlign { Left, Center, Right };

// Breaks runs into lines the way labels are drawn: words wrap greedily at
// maxWidth (none when maxWidth <= 0), '\n' always breaks, a word wider than
// the width gets a line of its own, spaces at a wrap are dropped. Measuring
// and drawing both go through this, so a measured size is the drawn size.
class TextLayout {
public:
    static TextBlock Layout(const std::vector<TextRun>& runs, float maxWidth, HorizontalAlign align,
                            const FontLibrary& fonts);

    static HorizontalAlign HorizontalOf(ui::TextAlign align);
    // 0 upper, 1 middle, 2 lower.
    static int VerticalOf(ui::TextAlign align);
};

}  // namespace vr::render
