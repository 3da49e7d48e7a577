/*
 * Turns the digits of an absolute value into a short text. FormatSinglePrecisionInteger estimates
 * how wide the fully grouped number would be and returns that full text if it fits; otherwise four
 * to six digits go to the thousands cut and other lengths to the general cut. Both cuts slice the
 * digit text without rounding and join lead, decimals and suffix in CreateNumericalFormat. The
 * sign is a separate last step, and ClassCulture holds the culture a formatter works with.
 */
#include "common/NumberFormatSteps.h"

#include "framework/Extensions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace vr::NumberFormatSteps {

namespace {

// An empty text counts as zero too, so with truncation on, a cut that leaves no decimals also
// loses its point.
bool CountsAsZero(std::string_view decimals) {
    return std::all_of(decimals.begin(), decimals.end(),
                       [](char c) { return c == '0' || c == ' ' || c == '\t'; });
}

}  // namespace

std::string CreateNumericalFormat(std::string_view lead, std::string_view decimals, std::string_view suffix,
                                  bool truncateZeroDecimals) {
    std::string out;
    out.reserve(lead.size() + decimals.size() + suffix.size() + 1);
    out.append(lead);
    if (!(truncateZeroDecimals && CountsAsZero(decimals))) {
        out += '.';
        out.append(decimals);
    }
    out.append(suffix);
    return out;
}

// Expects at least three digits, since the last three are split off as the fraction. The width
// left for decimals is the limit minus the lead, the point and the K: 12345 at length 5 has lead
// 12 and width 1, giving 12.3K.
std::string FormatThousands(std::string_view s, std::int32_t maxNonFormattedLength,
                            bool truncateZeroDecimals) {
    const std::string_view lead = s.substr(0, s.size() - 3);
    const std::int32_t width =
        std::max<std::int32_t>(0, maxNonFormattedLength - 2 - static_cast<std::int32_t>(lead.size()));
    // A width above three is harmless here, because substr stops at the end of the text.
    const std::string_view decimals = s.substr(s.size() - 3, static_cast<std::size_t>(width));
    return CreateNumericalFormat(lead, decimals, "K", truncateZeroDecimals);
}

std::string FormatThousandsTwoDecimals(std::string_view s, bool truncateZeroDecimals) {
    const std::string_view lead = s.substr(0, s.size() - 3);
    return CreateNumericalFormat(lead, s.substr(s.size() - 3, 2), "K", truncateZeroDecimals);
}

// From seven digits on, the lead takes one to three digits so that whole groups of three remain
// behind it. For 1234567 at length 5, r is 0, the lead is 1, the width is 2 and the suffix is M,
// giving 1.23M.
std::string FormatGeneral(std::string_view s, std::int32_t maxNonFormattedLength, bool truncateZeroDecimals) {
    const auto length = static_cast<std::int32_t>(s.size());
    // C++ %, like the original, keeps the sign of the dividend.
    const std::int32_t r = (length - 7) % 3;
    std::string_view lead;
    if (r == -2) {
        lead = "0";
    } else {
        lead = s.substr(0, static_cast<std::size_t>(std::max(0, r + 1)));
    }
    const std::int32_t width =
        std::max<std::int32_t>(0, maxNonFormattedLength - 2 - static_cast<std::int32_t>(lead.size()));
    std::string_view decimals;
    // Decimals are taken at the full width or not at all: the text must have at least one digit
    // beyond the lead and the decimals.
    if (r >= 0 && width >= 1 && length > width + r + 1) {
        decimals = s.substr(lead.size(), static_cast<std::size_t>(width));
    }
    return CreateNumericalFormat(lead, decimals, GetSuffixForNumber(s), truncateZeroDecimals);
}

// The group index is the number of complete groups of three behind the leading digits: 4 digits
// give 1 (K), 7 give 2 (M), and 19 give 6, the first procedural suffix, a.
std::string GetSuffixForNumber(std::string_view s) {
    const auto q = static_cast<std::int64_t>((s.size() - 1) / 3);
    switch (q) {
        case 0:
            return {};
        case 1:
            return "K";
        case 2:
            return "M";
        case 3:
            return "B";
        case 4:
            return "T";
        case 5:
            return "Q";
        default:
            break;
    }
    if (q - 6 >= ProceduralSuffixCount)
        throw std::out_of_range("number too large for the short format: " + std::to_string(s.size()) +
                                " digits");
    return GetProceduralSuffix(static_cast<std::int32_t>(q - 6));
}

std::string GetProceduralSuffix(std::int32_t index) {
    if (index < 0 || index >= ProceduralSuffixCount)
        throw std::out_of_range("no suffix for this group index");
    // The kept base-27 words (no zero digit), in increasing order, are the
    // words of one to four letters ordered by length, then alphabetically:
    // bijective base 26.
    std::string out;
    std::int32_t n = index + 1;
    // Letters come out last first, hence the reversal below. Index 28 starts as n = 29: 28 % 26
    // gives c, then n = 1 gives a, so the result is ac.
    while (n > 0) {
        --n;
        out += static_cast<char>('a' + n % 26);
        n /= 26;
    }
    Extensions::Reverse(out);
    return out;
}

// Plain positional notation in which baseChar stands for the digit zero; a value below 1 gives
// that single character.
std::string ToBaseNAlphaString(std::int64_t value, char baseChar, std::int32_t numericBase) {
    std::string out;
    while (value >= 1) {
        out += static_cast<char>(baseChar + value % numericBase);
        value /= numericBase;
    }
    if (out.empty())
        out += baseChar;
    Extensions::Reverse(out);
    return out;
}

std::string ToBase27AlphaString(std::int64_t value) {
    // The backtick sits just before a in ASCII, so digits 1 to 26 land on a to z: 28 becomes aa,
    // while 27 becomes a followed by a backtick.
    return ToBaseNAlphaString(value, '`', 27);
}

// The rounding to float can push the estimate one too high just below a power of ten: for 9999999
// the logarithm rounds to 7, which gives 8 digits. FormatGeneral is unaffected, as it counts the
// characters of the text.
std::int32_t SinglePrecisionDigits(float absolute) {
    // log10 of the single-precision value, rounded back to single precision.
    const auto log = static_cast<float>(std::log10(static_cast<double>(absolute)));
    return static_cast<std::int32_t>(std::floor(log + 1.0f));
}

std::int32_t SinglePrecisionSeparators(std::int32_t digits) {
    return static_cast<std::int32_t>(std::ceil(static_cast<float>(digits) / 3.0f - 1.0f));
}

std::string FormatSinglePrecisionInteger(std::uint64_t absolute, std::int32_t maxNonFormattedLength,
                                         bool truncateZeroDecimals, const CultureInfo& culture) {
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, absolute).ptr;
    const std::string_view digitsText(buffer, static_cast<std::size_t>(end - buffer));
    std::int32_t digits = 1;
    std::int32_t separators = 0;
    // Zero has no finite logarithm, so it keeps the preset of one digit and no separators.
    if (absolute != 0) {
        digits = SinglePrecisionDigits(static_cast<float>(absolute));
        separators = SinglePrecisionSeparators(digits);
    }
    if (digits + separators <= maxNonFormattedLength)
        return culture.FormatInteger(digitsText, false, true);
    if (absolute >= 1000 && absolute < 1000000)
        return FormatThousands(digitsText, maxNonFormattedLength, truncateZeroDecimals);
    return FormatGeneral(digitsText, maxNonFormattedLength, truncateZeroDecimals);
}

// Looks at the shown digits, not the number, so a negative value whose text has been cut to zeros
// gets no sign.
std::string WithNegativeSign(const CultureInfo& culture, std::string text) {
    if (text.find_first_of("123456789") == std::string::npos)
        return text;
    text.insert(0, culture.NegativeSign());
    return text;
}

// The returned reference points into the optional, so it must not be kept across a Reset().
const CultureInfo& ClassCulture::Get() {
    if (!culture_)
        culture_ = CultureInfo::FromEnglishName(CultureInfo::DeviceLanguage());
    return *culture_;
}

}  // namespace vr::NumberFormatSteps
