/*
 * Checks how RichText splits markup into runs of text that share one style, and how it strips
 * tags. A table of cases feeds one parameterised test, which parses each markup string over a base
 * style and compares the runs in order. Two plain tests cover parsing with markup switched off and
 * StripTags.
 */
#include "platform/render/RichText.h"

#include <gtest/gtest.h>

namespace vr::render {
namespace {

struct RunExpect {
    std::string text;
    bool bold;
    float size;
    ui::Color color;
};

struct ParseCase {
    // Becomes part of the GoogleTest name, so it must be unique in the table and hold only letters
    // and digits.
    const char* name;
    std::string markup;
    std::vector<RunExpect> runs;
};

constexpr ui::Color kWhite{1, 1, 1, 1};
constexpr ui::Color kRed{1, 0, 0, 1};

class RichTextParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(RichTextParse, GivesTheStyledRuns) {
    // Text outside the tags takes its style from this run, which is why the cases expect size 20
    // there.
    TextRun base;
    base.size = 20.0f;
    const auto runs = RichText::Parse(GetParam().markup, true, base);
    // Stops the test on a mismatch, since the loop below indexes both lists by the same position.
    ASSERT_EQ(runs.size(), GetParam().runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const RunExpect& want = GetParam().runs[i];
        EXPECT_EQ(runs[i].text, want.text) << i;
        EXPECT_EQ(runs[i].bold, want.bold) << i;
        EXPECT_EQ(runs[i].size, want.size) << i;
        EXPECT_EQ(runs[i].color, want.color) << i;
    }
}

// Nested tags add up: y keeps the outer red and changes only its size. Hex 80 is 128, hence an
// alpha of 128 / 255. A tag that is unknown or has a bad value stays in the text, as does its
// closing tag, without splitting the run.
INSTANTIATE_TEST_SUITE_P(
    Cases, RichTextParse,
    ::testing::Values(
        ParseCase{"Plain", "Gold 5", {{"Gold 5", false, 20, kWhite}}},
        ParseCase{"Bold",
                  "a<b>b</b>c",
                  {{"a", false, 20, kWhite}, {"b", true, 20, kWhite}, {"c", false, 20, kWhite}}},
        ParseCase{"ColourAndSizeNest",
                  "<color=#ff0000>x<size=30>y</size></color>",
                  {{"x", false, 20, kRed}, {"y", false, 30, kRed}}},
        ParseCase{"ColourWithAlpha",
                  "<color=#ff000080>x</color>",
                  {{"x", false, 20, ui::Color{1, 0, 0, 128 / 255.0f}}}},
        ParseCase{"UnknownTagStaysLiteral", "<i>x</i>", {{"<i>x</i>", false, 20, kWhite}}},
        ParseCase{
            "BadColourStaysLiteral", "<color=red>x</color>", {{"<color=red>x</color>", false, 20, kWhite}}},
        ParseCase{"BadSizeStaysLiteral", "<size=big>x", {{"<size=big>x", false, 20, kWhite}}},
        ParseCase{"UnmatchedCloseStaysLiteral", "x</b>", {{"x</b>", false, 20, kWhite}}},
        ParseCase{"UnclosedTagRunsToTheEnd", "<b>x", {{"x", true, 20, kWhite}}},
        ParseCase{"LoneAngleBracket", "1 < 2", {{"1 < 2", false, 20, kWhite}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RichText, PlainTextKeepsTagsAsWritten) {
    const auto runs = RichText::Parse("<b>x</b>", false, TextRun{});
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, "<b>x</b>");
    EXPECT_FALSE(runs[0].bold);
}

TEST(RichText, StripTagsLeavesTheReadableText) {
    // Only tags the parser understands are removed, so the unknown one at the end survives.
    EXPECT_EQ(RichText::StripTags("<b>Level</b> <color=#00ff00>12</color><i>"), "Level 12<i>");
}

}  // namespace
}  // namespace vr::render
