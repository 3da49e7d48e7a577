/*
 * Checks two string helpers against tables of literal inputs: one builds a localization term from
 * a data key, the other cuts a text at a stop string. Both tables feed a single assertion, so a
 * new rule is added as a row.
 */
#include "common/LocalizedStringExtensions.h"

#include <gtest/gtest.h>

namespace vr {
namespace {

struct TermCase {
    const char* dataKey;
    const char* term;
};

class ToI2LocalizationTerm : public ::testing::TestWithParam<TermCase> {};

TEST_P(ToI2LocalizationTerm, CategoryIsTheTextBeforeTheFirstUnderscore) {
    EXPECT_EQ(LocalizedStringExtensions::ToI2LocalizationTerm(GetParam().dataKey), GetParam().term);
}

// The part before the first underscore goes in front with a slash, even when it is empty, so
// _Leading becomes /_Leading. A key without an underscore, or one that already has its slash,
// comes back unchanged.
INSTANTIATE_TEST_SUITE_P(Keys, ToI2LocalizationTerm,
                         ::testing::Values(TermCase{"EVT_EventCurrent", "EVT/EVT_EventCurrent"},
                                           TermCase{"LDR_Loading_Message_1", "LDR/LDR_Loading_Message_1"},
                                           TermCase{"Warrior", "Warrior"}, TermCase{"_Leading", "/_Leading"},
                                           TermCase{"Trailing_", "Trailing/Trailing_"}, TermCase{"", ""},
                                           TermCase{"   ", "   "}, TermCase{" _ ", " / _ "},
                                           TermCase{"MSG/MSG_KeyTitle", "MSG/MSG_KeyTitle"}));

struct UntilCase {
    const char* text;
    const char* stopAt;
    const char* expected;
};

class GetUntilOrEmpty : public ::testing::TestWithParam<UntilCase> {};

TEST_P(GetUntilOrEmpty, TextBeforeTheFirstStopOrNothing) {
    EXPECT_EQ(LocalizedStringExtensions::GetUntilOrEmpty(GetParam().text, GetParam().stopAt),
              GetParam().expected);
}

// A stop that does not occur gives an empty text, not the whole input, and an empty stop gives the
// same.
INSTANTIATE_TEST_SUITE_P(Texts, GetUntilOrEmpty,
                         ::testing::Values(UntilCase{"EVT_EventCurrent", "_", "EVT"},
                                           UntilCase{"a_b_c", "_", "a"}, UntilCase{"no stop here", "_", ""},
                                           UntilCase{"_starts", "_", ""},
                                           UntilCase{"key::value", "::", "key"}, UntilCase{"", "_", ""},
                                           UntilCase{"anything", "", ""}));

}  // namespace
}  // namespace vr
