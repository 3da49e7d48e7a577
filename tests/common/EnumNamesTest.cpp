/*
 * Checks the lookup between enum values and their names in a fixed table, in both directions. A
 * key may be an exact name or the decimal number of a listed value; anything else gives no value.
 */
#include "common/EnumNames.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace vr {
namespace {

// The values have gaps on purpose, so that a number such as 2 can lie within the range and still
// not be listed.
enum class Weight : int { Light = 1, Heavy = 5, Huge = 20 };

constexpr std::array<EnumName<Weight>, 3> WeightNames{{
    {"Light", Weight::Light},
    {"Heavy", Weight::Heavy},
    {"Huge", Weight::Huge},
}};

struct KeyCase {
    std::string_view Key;
    std::optional<Weight> Expected;
};

class EnumFromNameTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(EnumFromNameTest, TakesExactNamesAndNumbersOfListedValuesOnly) {
    EXPECT_EQ(EnumFromName(WeightNames, GetParam().Key), GetParam().Expected) << GetParam().Key;
}

// Names are compared with case and spaces intact. Numbers may have leading zeros ("020" is 20) but
// no sign, and 99999999999, too large for a 32-bit int, is refused instead of wrapping.
INSTANTIATE_TEST_SUITE_P(Keys, EnumFromNameTest,
                         ::testing::Values(KeyCase{"Heavy", Weight::Heavy}, KeyCase{"heavy", std::nullopt},
                                           KeyCase{"Heavy ", std::nullopt}, KeyCase{"", std::nullopt},
                                           KeyCase{"20", Weight::Huge}, KeyCase{"020", Weight::Huge},
                                           KeyCase{"2", std::nullopt}, KeyCase{"+5", std::nullopt},
                                           KeyCase{"-5", std::nullopt}, KeyCase{"5x", std::nullopt},
                                           KeyCase{"99999999999", std::nullopt}));

TEST(EnumToNameTest, GivesTheStoredNameAndNothingForAnUnlistedValue) {
    EXPECT_EQ(EnumToName(WeightNames, Weight::Huge), "Huge");
    // The cast is valid for any int because the enum's underlying type is fixed, so a value
    // outside the table can really occur.
    EXPECT_EQ(EnumToName(WeightNames, static_cast<Weight>(3)), "");
}

}  // namespace
}  // namespace vr
