/*
 * Breaks styled runs into lines and gives each piece of text a position in a block. Layout cuts
 * the runs into words, spaces and line breaks, gathers them in a LineBuilder until the next one
 * would be too wide, and turns each finished line into placed runs. Positions are first relative
 * to their line; a second pass, once the widest line is known, shifts them for the alignment and
 * stacks the lines.
 */
#include "platform/render/TextLayout.h"

#include <algorithm>

namespace vr::render {

namespace {

struct Token {
    enum class Kind { Word, Space, Break } kind;
    std::string text;
    std::size_t run;
};

// "a  b\nc" gives a word, one space token of two characters, a word, a break and a word. Only ' '
// counts as space, so a tab is part of a word. A token never spans two runs, as it carries one run
// index.
std::vector<Token> Tokenise(const std::vector<TextRun>& runs) {
    std::vector<Token> tokens;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const std::string& text = runs[r].text;
        std::size_t i = 0;
        while (i < text.size()) {
            if (text[i] == '\n') {
                tokens.push_back({Token::Kind::Break, {}, r});
                ++i;
                continue;
            }
            const bool space = text[i] == ' ';
            std::size_t j = i;
            while (j < text.size() && text[j] != '\n' && (text[j] == ' ') == space) {
                ++j;
            }
            tokens.push_back({space ? Token::Kind::Space : Token::Kind::Word, text.substr(i, j - i), r});
            i = j;
        }
    }
    return tokens;
}

struct LineBuilder {
    const std::vector<TextRun>& runs;
    const FontLibrary& fonts;
    std::vector<std::pair<std::size_t, std::string>> pieces;  // run index, text
    // Runs parallel to pieces; both must grow and shrink together.
    std::vector<int> widths;
    bool hasWord = false;

    int Width() const {
        int w = 0;
        for (const int piece : widths) {
            w += piece;
        }
        return w;
    }

    int Measure(std::size_t run, const std::string& text) const {
        return fonts.TextWidth(text, runs[run].size, runs[run].bold);
    }

    // The line's width if the token were appended.
    int WidthWith(const Token& token) const {
        // Text of the same run joins the last piece and is measured as a whole, because joined
        // text need not be as wide as its parts summed. Append follows the same rule, so the width
        // tested is the width stored.
        if (!pieces.empty() && pieces.back().first == token.run) {
            return Width() - widths.back() + Measure(token.run, pieces.back().second + token.text);
        }
        return Width() + Measure(token.run, token.text);
    }

    void Append(const Token& token) {
        if (!pieces.empty() && pieces.back().first == token.run) {
            pieces.back().second += token.text;
            widths.back() = Measure(token.run, pieces.back().second);
        } else {
            pieces.emplace_back(token.run, token.text);
            widths.push_back(Measure(token.run, token.text));
        }
        hasWord = hasWord || token.kind == Token::Kind::Word;
    }

    // May reach back over several runs: for the pieces "ab " and "  " the second is dropped and
    // the first becomes "ab", measured again.
    void TrimTrailingSpaces() {
        while (!pieces.empty()) {
            std::string& text = pieces.back().second;
            const std::size_t end = text.find_last_not_of(' ');
            if (end == std::string::npos) {
                pieces.pop_back();
                widths.pop_back();
                continue;
            }
            if (end + 1 != text.size()) {
                text.erase(end + 1);
                widths.back() = Measure(pieces.back().first, text);
            }
            break;
        }
    }
};

}  // namespace

// Relies on the values being numbered in rows of three: value 5 is column 2, Right, here and row 1
// in VerticalOf.
HorizontalAlign TextLayout::HorizontalOf(ui::TextAlign align) {
    switch (static_cast<int>(align) % 3) {
        case 0:
            return HorizontalAlign::Left;
        case 1:
            return HorizontalAlign::Center;
        default:
            return HorizontalAlign::Right;
    }
}

int TextLayout::VerticalOf(ui::TextAlign align) {
    return static_cast<int>(align) / 3;
}

TextBlock TextLayout::Layout(const std::vector<TextRun>& runs, float maxWidth, HorizontalAlign align,
                             const FontLibrary& fonts) {
    TextBlock block;
    if (runs.empty()) {
        return block;
    }
    struct Line {
        std::vector<PlacedRun> runs;
        int width = 0;
        int height = 0;
    };
    std::vector<Line> lines;
    std::size_t lastRun = 0;
    LineBuilder builder{runs, fonts, {}, {}, false};

    auto finish = [&](bool trim) {
        if (trim) {
            builder.TrimTrailingSpaces();
        }
        Line line;
        int ascent = 0;
        int height = 0;
        for (const auto& [run, text] : builder.pieces) {
            ascent = std::max(ascent, fonts.Ascent(runs[run].size, runs[run].bold));
            height = std::max(height, fonts.LineHeight(runs[run].size, runs[run].bold));
        }
        // A line without pieces still takes up height, that of the run last seen, so "a\n\nb"
        // keeps its blank line.
        if (builder.pieces.empty()) {
            height = fonts.LineHeight(runs[lastRun].size, runs[lastRun].bold);
        }
        int x = 0;
        for (std::size_t i = 0; i < builder.pieces.size(); ++i) {
            const auto& [run, text] = builder.pieces[i];
            PlacedRun placed{runs[run], static_cast<float>(x), 0.0f, static_cast<float>(builder.widths[i])};
            placed.run.text = text;
            // Pushes smaller text down so that baselines meet: beside an ascent of 30, a run with
            // ascent 20 starts 10 lower.
            placed.y = static_cast<float>(ascent - fonts.Ascent(runs[run].size, runs[run].bold));
            x += builder.widths[i];
            line.runs.push_back(std::move(placed));
        }
        line.width = x;
        line.height = height;
        lines.push_back(std::move(line));
        builder.pieces.clear();
        builder.widths.clear();
        builder.hasWord = false;
    };

    bool wrapped = false;
    for (const Token& token : Tokenise(runs)) {
        lastRun = token.run;
        if (token.kind == Token::Kind::Break) {
            // Spaces before a written line break are kept; only a wrap trims them.
            finish(false);
            wrapped = false;
            continue;
        }
        if (token.kind == Token::Kind::Space) {
            if (maxWidth > 0.0f && static_cast<float>(builder.WidthWith(token)) > maxWidth &&
                builder.hasWord) {
                finish(true);
                wrapped = true;
            }
            // Spaces that open a wrapped line are the ones the wrap consumed.
            if (wrapped && builder.pieces.empty()) {
                continue;
            }
        } else if (maxWidth > 0.0f && builder.hasWord &&
                   static_cast<float>(builder.WidthWith(token)) > maxWidth) {
            finish(true);
            wrapped = true;
        }
        builder.Append(token);
        if (token.kind == Token::Kind::Word) {
            wrapped = false;
        }
    }
    // Closes the last line; runs holding only empty text still give one empty line.
    finish(false);

    int top = 0;
    int width = 0;
    for (const Line& line : lines) {
        width = std::max(width, line.width);
    }
    // Lines are aligned within the widest line, not within maxWidth. Whole-pixel division centers
    // a line of 61 in 100 at 19.
    for (Line& line : lines) {
        const int offset = align == HorizontalAlign::Left     ? 0
                           : align == HorizontalAlign::Center ? (width - line.width) / 2
                                                              : width - line.width;
        for (PlacedRun& placed : line.runs) {
            placed.x += static_cast<float>(offset);
            placed.y += static_cast<float>(top);
            block.runs.push_back(std::move(placed));
        }
        top += line.height;
    }
    block.width = static_cast<float>(width);
    block.height = static_cast<float>(top);
    block.lineCount = static_cast<int>(lines.size());
    return block;
}

}  // namespace vr::render
