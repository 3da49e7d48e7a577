#pragma once

// The steps every short-format member shares: the cut to leading digits with
// a K suffix or a group suffix, and the suffix of a text's group of three.
// Texts handed in are plain ASCII digits of an absolute value.
//
// GetSuffixForNumber throws std::out_of_range past the last suffix ("zzzz",
// a text of 1,425,781 digits or more).

#include "common/CultureInfo.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vr::NumberFormatSteps {

// Bound of the base-27 walk that defines the suffixes: 27^4.
inline constexpr std::int32_t PRECOMPUTE_FOUR_CHARACTERS = 531441;
// Number of procedural suffixes: every word of one to four letters.
inline constexpr std::int32_t ProceduralSuffixCount = 26 + 26 * 26 + 26 * 26 * 26 + 26 * 26 * 26 * 26;

std::string FormatThousands(std::string_view s, std::int32_t maxNonFormattedLength,
                            bool truncateZeroDecimals);
// The float member's variant: always two decimals, whatever the width.
std::string FormatThousandsTwoDecimals(std::string_view s, bool truncateZeroDecimals);
std::string FormatGeneral(std::string_view s, std::int32_t maxNonFormattedLength, bool truncateZeroDecimals);
std::string CreateNumericalFormat(std::string_view lead, std::string_view decimals, std::string_view suffix,
                                  bool truncateZeroDecimals);
std::string GetSuffixForNumber(std::string_view s);
// Suffix of group index q - 6: "a" for 0, "z" for 25, "aa" for 26 …
std::string GetProceduralSuffix(std::int32_t index);
std::string ToBaseNAlphaString(std::int64_t value, char baseChar, std::int32_t numericBase);
std::string ToBase27AlphaString(std::int64_t value);

// The int and long members for an absolute value: digit estimate in single
// precision, separators ⌈digits / 3 − 1⌉, full text "N0" in the culture.
std::string FormatSinglePrecisionInteger(std::uint64_t absolute, std::int32_t maxNonFormattedLength,
                                         bool truncateZeroDecimals, const CultureInfo& culture);

// Single-precision digit estimate ⌊log10(n) + 1⌋ and separators ⌈digits / 3 − 1⌉.
std::int32_t SinglePrecisionDigits(float absolute);
std::int32_t SinglePrecisionSeparators(std::int32_t digits);

// The culture's sign before the text of an absolute value, unless that text
// shows zero.
std::string WithNegativeSign(const CultureInfo& culture, std::string text);

// The culture a member chose on first need, kept for the run; Reset lets a
// changed device language take effect (tests, a language switch at start).
class ClassCulture {
public:
    const CultureInfo& Get();
    void Reset() { culture_.reset(); }

private:
    std::optional<CultureInfo> culture_;
};

}  // namespace vr::NumberFormatSteps
