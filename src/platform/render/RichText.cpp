/*
 * Turns label markup into a flat list of styled runs and reads the hex colors the markup uses.
 * Parse walks the text once with one current style and a stack of the styles that open tags
 * replaced; when a tag changes the style, the text gathered so far is stored as a run. StripTags
 * joins the texts of those runs, so both agree on which tags count as markup.
 */
#include "platform/render/RichText.h"

#include <charconv>

namespace vr::render {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

enum class TagKind { Bold, Color, Size };

struct OpenTag {
    TagKind kind;
    TextRun style;  // the style in force before this tag opened
};

}  // namespace

// The length check leaves three or four whole digit pairs, so the loop stays inside the string.
// Alpha keeps its 1 when only three pairs are given: "#ff8000" gives 1, 128/255 (about 0.5), 0 and
// 1.
std::optional<ui::Color> RichText::ParseColor(std::string_view hex) {
    if (hex.empty() || hex[0] != '#' || (hex.size() != 7 && hex.size() != 9)) {
        return std::nullopt;
    }
    float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (std::size_t i = 0; i * 2 + 1 < hex.size(); ++i) {
        const int hi = HexDigit(hex[1 + i * 2]);
        const int lo = HexDigit(hex[2 + i * 2]);
        if (hi < 0 || lo < 0) {
            return std::nullopt;
        }
        channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return ui::Color{channels[0], channels[1], channels[2], channels[3]};
}

std::vector<TextRun> RichText::Parse(std::string_view text, bool rich, const TextRun& base) {
    std::vector<TextRun> runs;
    TextRun current = base;
    current.text.clear();
    // Plain text gives a run even when it is empty; rich text without any characters gives none.
    if (!rich) {
        current.text = std::string(text);
        runs.push_back(std::move(current));
        return runs;
    }
    std::vector<OpenTag> stack;
    auto flush = [&] {
        if (!current.text.empty()) {
            runs.push_back(current);
            current.text.clear();
        }
    };
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            current.text += text[i++];
            continue;
        }
        const std::size_t close = text.find('>', i);
        if (close == std::string_view::npos) {
            current.text += text.substr(i);
            break;
        }
        const std::string_view tag = text.substr(i + 1, close - i - 1);
        bool understood = false;
        if (tag == "b") {
            // Flushing first lets the text before the tag keep the old style, and leaves the style
            // saved on the stack without text.
            flush();
            stack.push_back({TagKind::Bold, current});
            current.bold = true;
            understood = true;
        } else if (tag.starts_with("color=")) {
            if (auto color = ParseColor(tag.substr(6))) {
                flush();
                stack.push_back({TagKind::Color, current});
                current.color = *color;
                understood = true;
            }
        } else if (tag.starts_with("size=")) {
            const std::string_view number = tag.substr(5);
            int size = 0;
            const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), size);
            if (ec == std::errc() && end == number.data() + number.size() && size > 0 && size <= 512) {
                flush();
                stack.push_back({TagKind::Size, current});
                current.size = static_cast<float>(size);
                understood = true;
            }
        } else if (tag == "/b" || tag == "/color" || tag == "/size") {
            const TagKind kind = tag == "/b"       ? TagKind::Bold
                                 : tag == "/color" ? TagKind::Color
                                                   : TagKind::Size;
            // Only the innermost open tag can be closed: in "<b><size=30>x</b>" the closing tag
            // meets Size on top and stays in the text.
            if (!stack.empty() && stack.back().kind == kind) {
                flush();
                std::string pending = std::move(current.text);
                current = stack.back().style;
                current.text = std::move(pending);
                stack.pop_back();
                understood = true;
            }
        }
        if (understood) {
            i = close + 1;
        } else {
            // Only the bracket is kept and the scan resumes right after it, so in "a < b <b>c</b>"
            // the real tag is still found.
            current.text += '<';
            ++i;
        }
    }
    flush();
    return runs;
}

std::string RichText::StripTags(std::string_view text) {
    std::string out;
    for (const TextRun& run : Parse(text, true, TextRun{})) {
        out += run.text;
    }
    return out;
}

}  // namespace vr::render
