/*
 * Fixes the rules for character names: what is removed when a typed name is stored, and how a
 * stored name is turned into the one on screen. Storing keeps printable text, markup included, and
 * cuts it by code points. Showing applies the same removal and cut, and also translates the parts
 * of a default name that are term keys.
 */
#include "common/LocalizedStringExtensions.h"

#include "platform/localisation/Localization.h"
#include "support/GlobalTerms.h"

#include <gtest/gtest.h>

#include <string>

namespace vr::test {
namespace {

using LocalizedStringExtensions::SanitizeCharacterName;
using LocalizedStringExtensions::ShownCharacterName;
constexpr std::size_t kMostNameCodePoints = LocalizedStringExtensions::kMostCharacterNameCodePoints;

std::string Repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

struct TypedCase {
    const char* label;
    std::string typed;
    std::string stored;
};

class SanitizeCharacterNameTest : public ::testing::TestWithParam<TypedCase> {};

TEST_P(SanitizeCharacterNameTest, KeepsPrintableTextUpToTheLimit) {
    EXPECT_EQ(SanitizeCharacterName(GetParam().typed), GetParam().stored);
}

// Several inputs need care when edited. Texts with a NUL pass an explicit length, since a plain
// literal would end there; the 10 in ControlsDropped even takes in the literal's own terminating
// NUL. Literals are split after a hex escape where the next letter, such as B, would be read as
// another hex digit. The 25 two-byte letters become 24, so 50 bytes are cut to 48. Thirty line
// feeds before "Mira" cost nothing, so removal comes before counting.
INSTANTIATE_TEST_SUITE_P(
    Names, SanitizeCharacterNameTest,
    ::testing::Values(
        TypedCase{"Plain", "Mira", "Mira"},
        TypedCase{"MarkupKeptAsText", "<b>Mira</b>", "<b>Mira</b>"},
        TypedCase{"ControlsDropped", std::string("Mi\tra\n\r\x01\x7f", 10), "Mira"},
        TypedCase{"NulDropped", std::string("Mi\0ra", 5), "Mira"},
        TypedCase{"C1AndSeparatorsDropped", "A\xC2\x85" "B\xE2\x80\xA8" "C\xE2\x80\xA9", "ABC"},
        TypedCase{"CutAt24", "abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrstuvwx"},
        TypedCase{"CutCountsCodePoints", Repeat("\xC3\xA9", 25), Repeat("\xC3\xA9", 24)},
        TypedCase{"FourByteKept", "\xF0\x9F\x90\x89 Drake", "\xF0\x9F\x90\x89 Drake"},
        TypedCase{"ControlsDoNotCountTowardTheLimit", std::string(30, '\n') + "Mira", "Mira"},
        TypedCase{"InvalidBytesDropped", "Mi\xFFra\xC3", "Mira"},
        TypedCase{"OverlongDropped", "A\xC0\xAF" "B", "AB"},
        TypedCase{"SurrogateDropped", "A\xED\xA0\x80" "B", "AB"},
        TypedCase{"EmptyStaysEmpty", "", ""}),
    [](const ::testing::TestParamInfo<TypedCase>& info) { return std::string(info.param.label); });

TEST(ShownCharacterNameTest, DefaultNamePartsShowInTheCurrentLanguageAndTypedWordsStay) {
    const vr::testing::ScopedGlobalTerms restore;
    auto& terms = localisation::Localization::Global();
    ASSERT_TRUE(terms.LoadTable("English", R"({"RCE/RCE_HumanName": "Aldric", "CLS/CLS_WarriorName": "the Bold",
                                              "Level": "Stufe"})",
                                "test"));
    terms.SetCurrentLanguage("English");
    // Each space-separated part is looked up on its own, and the space between them is kept.
    EXPECT_EQ(ShownCharacterName("RCE/RCE_HumanName CLS/CLS_WarriorName"), "Aldric the Bold");
    EXPECT_EQ(ShownCharacterName("Level Up"), "Level Up") << "a typed word is never looked up";
    EXPECT_EQ(ShownCharacterName("<b>Mira</b>"), "<b>Mira</b>");
    EXPECT_EQ(ShownCharacterName(std::string("Mi\nra", 5)), "Mira") << "a saved name with controls shows without them";
    // Names already stored beyond the limit are cut when shown: 40 letters come out as 24.
    EXPECT_EQ(ShownCharacterName(std::string(40, 'z')), std::string(kMostNameCodePoints, 'z'));
}

}  // namespace
}  // namespace vr::test
