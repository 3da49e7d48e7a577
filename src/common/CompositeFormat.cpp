/*
 * Turns a format text and its arguments into one string. FormatComposite scans the text once from
 * left to right and hands each item's argument to FormatValue, which chooses between a standard
 * letter and a custom digit pattern. Fixed, grouped, decimal and custom output share ToDigits,
 * which works on decimal text, and then take separators and sign from CultureInfo::Current() at
 * the time of the call. Shortest and hexadecimal output do not depend on the culture. An error
 * leaves by exception, so the caller gets no partial text.
 */
#include "common/CompositeFormat.h"

#include "common/CultureInfo.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>

namespace vr {

namespace {

constexpr const char* kBadFormat = "Input string was not in a correct format.";
constexpr const char* kBadIndex =
    "Index (zero based) must be greater than or equal to zero and less than the size of the argument list.";
constexpr const char* kBadSpecifier = "Format specifier was invalid.";
constexpr std::size_t kMaxIndex = 1'000'000;
constexpr int kMaxAlignment = 1'000'000;

// Gives the fewest digits that read back as the same value. A float has to be narrowed first:
// formatted as a double, 0.1f would show the extra digits of its wider form. The exponent mark
// becomes a capital, as in 1E+20.
std::string ShortestText(double value, bool isFloat) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-Infinity" : "Infinity";
    }
    std::string text = isFloat ? fmt::format("{}", static_cast<float>(value)) : fmt::format("{}", value);
    std::replace(text.begin(), text.end(), 'e', 'E');
    return text;
}

bool IsNumber(FormatArg::Kind kind) {
    using K = FormatArg::Kind;
    return kind == K::Signed || kind == K::Unsigned || kind == K::Float || kind == K::Double;
}

bool IsInteger(FormatArg::Kind kind) {
    return kind == FormatArg::Kind::Signed || kind == FormatArg::Kind::Unsigned;
}

// The magnitude as decimal digits split at the point, rounded to `decimals`
// places with halves away from zero.
struct Digits {
    std::string whole;
    std::string fraction;
    bool negative = false;

    // Looks at the digits after rounding, so -0.001 kept to two places counts as zero. An empty
    // fraction counts as zero too.
    bool IsZero() const {
        return std::all_of(whole.begin(), whole.end(), [](char c) { return c == '0'; }) &&
               std::all_of(fraction.begin(), fraction.end(), [](char c) { return c == '0'; });
    }
};

// Adds one unit in the last kept place and carries leftwards through the nines, from the fraction
// into the whole part. 9.99 becomes 10.00: both fraction digits turn to 0, the 9 turns to 0, and a
// new leading 1 is inserted. The fraction keeps its length.
void IncrementDecimal(std::string& whole, std::string& fraction) {
    for (auto it = fraction.rbegin(); it != fraction.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    for (auto it = whole.rbegin(); it != whole.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    whole.insert(whole.begin(), '1');
}

Digits ToDigits(const FormatArg& arg, int decimals) {
    Digits d;
    switch (arg.GetKind()) {
        case FormatArg::Kind::Signed: {
            const std::int64_t v = arg.SignedValue();
            d.negative = v < 0;
            // Negating in unsigned arithmetic keeps the smallest 64-bit value valid: its
            // magnitude, 9223372036854775808, does not fit in a signed integer.
            const std::uint64_t magnitude =
                d.negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
            d.whole = fmt::format("{}", magnitude);
            d.fraction.assign(static_cast<std::size_t>(decimals), '0');
            return d;
        }
        case FormatArg::Kind::Unsigned:
            d.whole = fmt::format("{}", arg.UnsignedValue());
            d.fraction.assign(static_cast<std::size_t>(decimals), '0');
            return d;
        default:
            break;
    }
    const double v = arg.DoubleValue();
    // The sign bit is read instead of comparing with zero, so negative zero is marked negative as
    // well. Signed decides later whether that shows.
    d.negative = std::signbit(v);
    // Extra digits let the rounding see the true digit after the last kept one.
    const std::string text = fmt::format("{:.{}f}", std::fabs(v), decimals + 20);
    const auto point = text.find('.');
    d.whole = text.substr(0, point);
    const std::string all = point == std::string::npos ? std::string() : text.substr(point + 1);
    d.fraction = all.substr(0, static_cast<std::size_t>(decimals));
    // Only the first dropped digit decides. 0.125 at two places is cut to 12 with a 5 next, giving
    // 0.13, while 1.005 is stored slightly below its written value, has a 4 next and stays 1.00.
    if (all.size() > static_cast<std::size_t>(decimals) && all[static_cast<std::size_t>(decimals)] >= '5') {
        IncrementDecimal(d.whole, d.fraction);
    }
    return d;
}

// Puts the culture's minus sign in front of a finished body. With `keepNegativeZero`, -0.001 at
// two places reads "-0.00", as F and N ask for; D and custom patterns pass false and drop the sign
// once the digits are all zero.
std::string Signed(const Digits& d, std::string body, bool keepNegativeZero) {
    if (d.negative && (keepNegativeZero || !d.IsZero())) {
        return CultureInfo::Current().NegativeSign() + body;
    }
    return body;
}

std::string FixedOrNumber(const FormatArg& arg, int decimals, bool grouped) {
    if (arg.GetKind() == FormatArg::Kind::Float || arg.GetKind() == FormatArg::Kind::Double) {
        const double v = arg.DoubleValue();
        // Values without digits must leave before ToDigits, which expects decimal text it can
        // split and round.
        if (std::isnan(v) || std::isinf(v)) {
            return ShortestText(v, false);
        }
    }
    const CultureInfo& culture = CultureInfo::Current();
    const Digits d = ToDigits(arg, decimals);
    std::string body;
    if (grouped) {
        culture.AppendGrouped(body, d.whole);
    } else {
        body = d.whole;
    }
    if (decimals > 0) {
        body += culture.DecimalSeparator();
        body += d.fraction;
    }
    return Signed(d, std::move(body), true);
}

// A negative signed value shows its 64-bit two's complement pattern, so -1 gives sixteen F digits
// and no minus sign.
std::string Hex(const FormatArg& arg, int width, bool upper) {
    const std::uint64_t bits = arg.GetKind() == FormatArg::Kind::Signed
                                   ? static_cast<std::uint64_t>(arg.SignedValue())
                                   : arg.UnsignedValue();
    std::string text = upper ? fmt::format("{:X}", bits) : fmt::format("{:x}", bits);
    // The size is cast to int because `width` is -1 when no width was given; in an unsigned
    // comparison that would become a huge number and ask for padding.
    if (static_cast<int>(text.size()) < width) {
        text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
    }
    return text;
}

// The width counts digits only: zeros are filled in before the sign is added, so -5 with D3 gives
// "-005". A longer number is not cut.
std::string Decimal(const FormatArg& arg, int width) {
    Digits d = ToDigits(arg, 0);
    if (static_cast<int>(d.whole.size()) < width) {
        d.whole.insert(0, static_cast<std::size_t>(width) - d.whole.size(), '0');
    }
    return Signed(d, d.whole, false);
}

// Patterns of '0' (digit always shown), '#' (digit if significant), '.' and
// ',' (grouping), with literal text before and after.
std::string Custom(const FormatArg& arg, std::string_view pattern) {
    const auto first = pattern.find_first_of("0#");
    // Without a digit place the pattern is plain literal text, and the number does not appear.
    if (first == std::string_view::npos) {
        return std::string(pattern);
    }
    const auto last = pattern.find_last_of("0#");
    std::size_t bodyEnd = last + 1;
    // A point just after the last digit place belongs to the body. With no fraction places behind
    // it, "0." then prints no separator, where otherwise the point would be copied as literal
    // suffix text.
    if (bodyEnd < pattern.size() && pattern[bodyEnd] == '.') {
        ++bodyEnd;
    }
    std::size_t bodyStart = first;
    // Likewise a point before the first digit place opens the body, so ".00" has an empty whole
    // part and 0.5 prints as a separator followed by 50.
    if (bodyStart > 0 && pattern[bodyStart - 1] == '.') {
        --bodyStart;
    }
    const std::string_view prefix = pattern.substr(0, bodyStart);
    const std::string_view body = pattern.substr(bodyStart, bodyEnd - bodyStart);
    const std::string_view suffix = pattern.substr(bodyEnd);

    const auto point = body.find('.');
    const std::string_view wholePattern = body.substr(0, point);
    const std::string_view fractionPattern =
        point == std::string_view::npos ? std::string_view() : body.substr(point + 1);
    const auto wholeZero = wholePattern.find('0');
    // The places from the first '0' onwards are mandatory, including any '#' after it: "#,##0"
    // needs one whole digit, "0,000" needs four.
    const int minWhole = wholeZero == std::string_view::npos
                             ? 0
                             : static_cast<int>(std::count_if(
                                   wholePattern.begin() + static_cast<std::ptrdiff_t>(wholeZero),
                                   wholePattern.end(), [](char c) { return c == '0' || c == '#'; }));
    const bool grouped = wholePattern.find(',') != std::string_view::npos;
    const int maxFraction = static_cast<int>(std::count_if(fractionPattern.begin(), fractionPattern.end(),
                                                           [](char c) { return c == '0' || c == '#'; }));
    const auto lastZero = fractionPattern.find_last_of('0');
    // Fraction places up to the last '0' are mandatory and later ones optional. "0.0#" has a
    // minimum of 1 and a maximum of 2, so 2 prints with one fraction digit and 2.25 with two.
    const int minFraction = lastZero == std::string_view::npos
                                ? 0
                                : static_cast<int>(std::count_if(
                                      fractionPattern.begin(),
                                      fractionPattern.begin() + static_cast<std::ptrdiff_t>(lastZero) + 1,
                                      [](char c) { return c == '0' || c == '#'; }));

    if (!IsInteger(arg.GetKind())) {
        const double v = arg.DoubleValue();
        if (std::isnan(v) || std::isinf(v)) {
            return ShortestText(v, false);
        }
    }
    Digits d = ToDigits(arg, maxFraction);
    std::string whole = d.whole;
    // Leading zeros go first, so that the pattern alone decides how many come back. For an
    // all-zero text the search finds nothing, and the min turns that into erasing the whole
    // string. `d` itself stays unchanged for the later zero test.
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    if (static_cast<int>(whole.size()) < minWhole) {
        whole.insert(0, static_cast<std::size_t>(minWhole) - whole.size(), '0');
    }
    std::string fraction = d.fraction;
    // Rounding has already happened at the maximum number of places, so only zeros in optional
    // places are dropped here.
    while (static_cast<int>(fraction.size()) > minFraction && fraction.back() == '0') {
        fraction.pop_back();
    }
    const CultureInfo& culture = CultureInfo::Current();
    std::string text;
    if (grouped && !whole.empty()) {
        culture.AppendGrouped(text, whole);
    } else {
        text = whole;
    }
    if (!fraction.empty()) {
        text += culture.DecimalSeparator();
        text += fraction;
    }
    // A zero under a pattern of optional places, such as "#", has lost its digits by now and still
    // shows one 0.
    if (text.empty()) {
        text = "0";
    }
    return std::string(prefix) + Signed(d, std::move(text), false) + std::string(suffix);
}

// Counts the bytes that are not UTF-8 continuation bytes, so a letter or separator of several
// bytes takes one column when an item is padded.
std::size_t CodePoints(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

std::string FormatArg::ToText() const {
    switch (kind_) {
        case Kind::Null:
            return {};
        case Kind::Text:
            return text_;
        case Kind::Bool:
            return signed_ ? "True" : "False";
        case Kind::Signed:
            return fmt::format("{}", signed_);
        case Kind::Unsigned:
            return fmt::format("{}", unsigned_);
        case Kind::Float:
            return ShortestText(double_, true);
        case Kind::Double:
            return ShortestText(double_, false);
    }
    return {};
}

std::string FormatValue(const FormatArg& arg, std::string_view formatString) {
    if (formatString.empty() || !IsNumber(arg.GetKind())) {
        return arg.ToText();
    }
    const char letter = formatString.front();
    const std::string_view rest = formatString.substr(1);
    // A single letter followed by digits or nothing is a standard format, such as "N" or "N2".
    // "00" and "0.0#" do not begin with a letter and go to Custom.
    const bool standard = std::isalpha(static_cast<unsigned char>(letter)) &&
                          std::all_of(rest.begin(), rest.end(),
                                      [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    if (!standard) {
        return Custom(arg, formatString);
    }
    // At most two digits are accepted, which holds the precision to 0 to 99 and keeps the
    // conversion below in range.
    if (rest.size() > 2) {
        throw FormatError(kBadSpecifier);
    }
    // -1 stands for no precision given: F and N then use 2 places, D and X add no padding, and G
    // gives the shortest text.
    const int precision = rest.empty() ? -1 : std::stoi(std::string(rest));
    switch (std::toupper(static_cast<unsigned char>(letter))) {
        case 'D':
            if (!IsInteger(arg.GetKind())) {
                throw FormatError(kBadSpecifier);
            }
            return Decimal(arg, precision);
        case 'X':
            if (!IsInteger(arg.GetKind())) {
                throw FormatError(kBadSpecifier);
            }
            // Upper and lower case select the same format; only for X does the case matter, as it
            // sets the case of the hex digits.
            return Hex(arg, precision, letter == 'X');
        case 'F':
            return FixedOrNumber(arg, precision < 0 ? 2 : precision, false);
        case 'N':
            return FixedOrNumber(arg, precision < 0 ? 2 : precision, true);
        case 'G':
            if (precision <= 0 || IsInteger(arg.GetKind())) {
                return arg.ToText();
            }
            // The value is rounded to the requested significant digits and read back, so
            // ShortestText settles the final notation: 1234.5678 with G3 is first 1.23e+03, then
            // the number 1230.
            return ShortestText(std::stod(fmt::format("{:.{}g}", arg.DoubleValue(), precision)), false);
        default:
            throw FormatError(kBadSpecifier);
    }
}

std::string FormatComposite(std::string_view format, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(format.size() + 16 * args.size());
    const std::size_t n = format.size();
    std::size_t i = 0;
    auto skipSpaces = [&] {
        while (i < n && format[i] == ' ') {
            ++i;
        }
    };
    while (i < n) {
        const char c = format[i];
        if (c == '}') {
            if (i + 1 < n && format[i + 1] == '}') {
                out += '}';
                i += 2;
                continue;
            }
            throw FormatError(kBadFormat);
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < n && format[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        ++i;
        // The index must follow the brace directly; spaces are accepted only after it.
        if (i >= n || !std::isdigit(static_cast<unsigned char>(format[i]))) {
            throw FormatError(kBadFormat);
        }
        std::size_t index = 0;
        while (i < n && std::isdigit(static_cast<unsigned char>(format[i]))) {
            index = index * 10 + static_cast<std::size_t>(format[i] - '0');
            // Checking after each digit stops a long run of digits before the index can overflow.
            // The alignment loop below relies on the same kind of check.
            if (index >= kMaxIndex) {
                throw FormatError(kBadFormat);
            }
            ++i;
        }
        skipSpaces();
        int alignment = 0;
        if (i < n && format[i] == ',') {
            ++i;
            skipSpaces();
            bool left = false;
            if (i < n && format[i] == '-') {
                left = true;
                ++i;
            }
            if (i >= n || !std::isdigit(static_cast<unsigned char>(format[i]))) {
                throw FormatError(kBadFormat);
            }
            while (i < n && std::isdigit(static_cast<unsigned char>(format[i]))) {
                alignment = alignment * 10 + (format[i] - '0');
                if (alignment >= kMaxAlignment) {
                    throw FormatError(kBadFormat);
                }
                ++i;
            }
            if (left) {
                alignment = -alignment;
            }
            skipSpaces();
        }
        std::string formatString;
        if (i < n && format[i] == ':') {
            ++i;
            // The format string runs to the first closing brace, with no escapes inside. In
            // "{0:00}}}" the first brace ends the item and the other two give one literal brace.
            while (i < n && format[i] != '}') {
                if (format[i] == '{') {
                    throw FormatError(kBadFormat);
                }
                formatString += format[i];
                ++i;
            }
        }
        // Catches both a text that ends inside an item and a stray character after the index or
        // alignment.
        if (i >= n || format[i] != '}') {
            throw FormatError(kBadFormat);
        }
        ++i;
        // The index is tested once the item has been read to its end, so a malformed item is
        // reported as such even if its index is too large as well.
        if (index >= args.size()) {
            throw FormatError(kBadIndex);
        }
        std::string value = FormatValue(args[index], formatString);
        // The alignment is a minimum width: 42 in "{0,5}" gets three spaces in front, in "{0,-5}"
        // three behind, and a longer value is kept whole.
        const std::size_t width = static_cast<std::size_t>(alignment < 0 ? -alignment : alignment);
        const std::size_t length = CodePoints(value);
        if (length < width) {
            const std::string pad(width - length, ' ');
            value = alignment < 0 ? value + pad : pad + value;
        }
        out += value;
    }
    return out;
}

}  // namespace vr
