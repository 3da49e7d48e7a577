/*
 * Checks the number conventions CultureInfo supplies: separators, digit grouping and sign
 * handling, and how a culture is chosen from a language's English name. An unrecognised language
 * does not fail but falls back to an empty culture name with the invariant separators.
 */
#include "common/CultureInfo.h"

#include <gtest/gtest.h>

namespace vr {
namespace {

TEST(CultureInfoTest, InvariantGroupsWithCommasAndUsesAFullStop) {
    const CultureInfo& invariant = CultureInfo::Invariant();
    EXPECT_TRUE(invariant.IsInvariant());
    EXPECT_EQ(invariant.GroupSeparator(), ",");
    EXPECT_EQ(invariant.DecimalSeparator(), ".");
    EXPECT_EQ(invariant.NegativeSign(), "-");
    // FormatInteger takes bare digits, then whether the number is negative, then whether to group.
    // The sign is passed apart from the digits, so numbers of any length can be formatted as text.
    EXPECT_EQ(invariant.FormatInteger("1234567", true, true), "-1,234,567");
    EXPECT_EQ(invariant.FormatInteger("123", false, true), "123");
    EXPECT_EQ(invariant.FormatInteger("1234567", false, false), "1234567");
}

struct LanguageCase {
    const char* englishName;
    const char* cultureName;
    const char* group;
    const char* decimal;
};

class CultureFromLanguageTest : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(CultureFromLanguageTest, PicksTheSpecificCultureOfTheLanguage) {
    const CultureInfo culture = CultureInfo::FromEnglishName(GetParam().englishName);
    EXPECT_EQ(culture.Name(), GetParam().cultureName);
    EXPECT_EQ(culture.GroupSeparator(), GetParam().group);
    EXPECT_EQ(culture.DecimalSeparator(), GetParam().decimal);
}

// A region in brackets does not select its own culture: "German (Switzerland)" still gives de-DE.
// French groups with U+202F, a narrow no-break space, so comparing with an ordinary space would
// fail.
INSTANTIATE_TEST_SUITE_P(Cases, CultureFromLanguageTest,
                         ::testing::Values(LanguageCase{"English", "en-US", ",", "."},
                                           LanguageCase{"German", "de-DE", ".", ","},
                                           LanguageCase{"French", "fr-FR", "\u202f", ","},
                                           LanguageCase{"German (Switzerland)", "de-DE", ".", ","},
                                           LanguageCase{"Portuguese", "pt-BR", ".", ","},
                                           LanguageCase{"Klingonish", "", ",", "."},
                                           LanguageCase{"Unknown", "", ",", "."}));

TEST(CultureInfoTest, IndianCultureGroupsInTwosAboveTheFirstThousand) {
    const CultureInfo culture = CultureInfo::FromName("en-IN");
    // Only the last group has three digits and the ones above have two: 123456789 splits into 12,
    // 34, 56 and 789.
    EXPECT_EQ(culture.FormatInteger("123456789", false, true), "12,34,56,789");
}

TEST(CultureInfoTest, StripSignAcceptsTheCultureSignAndAscii) {
    bool negative = false;
    EXPECT_EQ(CultureInfo::Invariant().StripSign("  -12 ", negative), "12");
    EXPECT_TRUE(negative);
    // negative is still true from the call above, so this also proves that StripSign writes false
    // for a positive number and does not merely leave the flag alone.
    EXPECT_EQ(CultureInfo::Invariant().StripSign("+12", negative), "12");
    EXPECT_FALSE(negative);
}

TEST(CultureInfoTest, DeviceLanguageDefaultsToEnglish) {
    EXPECT_EQ(CultureInfo::DeviceLanguage(), "English");
}

}  // namespace
}  // namespace vr
