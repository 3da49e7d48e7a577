/*
 * Tests FormatComposite, which fills numbered items such as {0} in a text from an argument list,
 * with optional alignment and number format. One table lists texts that must be filled exactly,
 * another lists those that must throw FormatError. Number output depends on the current culture, a
 * process-wide setting, so the separators expected in the first table hold only while that culture
 * uses a comma for groups and a full stop for decimals.
 */
#include "common/CompositeFormat.h"

#include "common/CultureInfo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vr {
namespace {

// Taking a vector lets the tests write the arguments as a braced list.
std::string Format(std::string_view format, std::vector<FormatArg> args) {
    return FormatComposite(format, args);
}

struct FormatCase {
    const char* format;
    std::vector<FormatArg> args;
    const char* expected;
};

class CompositeFormatFills : public ::testing::TestWithParam<FormatCase> {};

TEST_P(CompositeFormatFills, ItemsFromTheArgumentList) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(Format(c.format, c.args), c.expected) << c.format;
}

INSTANTIATE_TEST_SUITE_P(
    Items, CompositeFormatFills,
    ::testing::Values(FormatCase{"Loading step: {0}", {3}, "Loading step: 3"},
                      FormatCase{"{1} then {0} then {1}", {"a", "b"}, "b then a then b"},
                      FormatCase{"no items", {1, 2}, "no items"},
                      FormatCase{"{{literal}} {0}", {7}, "{literal} 7"},
                      FormatCase{"{0} {1} {2}", {true, false, nullptr}, "True False "},
                      FormatCase{"{0}", {std::int64_t{-9000000000}}, "-9000000000"},
                      FormatCase{"{0}", {0.1}, "0.1"}, FormatCase{"{0}", {0.1f}, "0.1"},
                      FormatCase{"{0}", {2.0}, "2"}, FormatCase{"[{0,5}]", {"ab"}, "[   ab]"},
                      FormatCase{"[{0,-5}]", {"ab"}, "[ab   ]"},
                      FormatCase{"[{0,3}]", {"abcdef"}, "[abcdef]"}, FormatCase{"{0:D2}", {7}, "07"},
                      FormatCase{"{0:D2}", {123}, "123"}, FormatCase{"{0:D3}", {-5}, "-005"},
                      FormatCase{"{0:00}", {5}, "05"}, FormatCase{"{0:00}", {5.5}, "06"},
                      FormatCase{"{0:0.0#}", {1.0}, "1.0"}, FormatCase{"{0:0.0#}", {1.256}, "1.26"},
                      FormatCase{"{0:#,0}", {1234567}, "1,234,567"},
                      FormatCase{"{0:n1}", {1234.56}, "1,234.6"}, FormatCase{"{0:N0}", {-1234}, "-1,234"},
                      FormatCase{"{0:N}", {1.5}, "1.50"}, FormatCase{"{0:F2}", {0.125}, "0.13"},
                      FormatCase{"{0:F0}", {2.5}, "3"}, FormatCase{"{0:F1}", {-0.25}, "-0.3"},
                      FormatCase{"{0:X}", {255}, "FF"}, FormatCase{"{0:x4}", {255}, "00ff"},
                      FormatCase{"{0:D2}", {"text ignores formats"}, "text ignores formats"},
                      FormatCase{"{0,6:F1}", {3.14159}, "   3.1"}, FormatCase{"{0 , 3 }", {1}, "  1"}));

class CompositeFormatRejects : public ::testing::TestWithParam<FormatCase> {};

TEST_P(CompositeFormatRejects, MalformedOrMismatchedItems) {
    const FormatCase& c = GetParam();
    EXPECT_THROW(Format(c.format, c.args), FormatError) << c.format;
}

// The expected text stays empty in these cases because the test looks only at the exception. Too
// few arguments is an error, whereas surplus ones are accepted, as the "no items" case above
// shows.
INSTANTIATE_TEST_SUITE_P(
    Errors, CompositeFormatRejects,
    ::testing::Values(FormatCase{"Loading step: {0}", {}, ""},  // no argument for the item
                      FormatCase{"{1}", {1}, ""},               // index past the end
                      FormatCase{"{0", {1}, ""},                // unclosed
                      FormatCase{"a } b", {}, ""},              // stray closing brace
                      FormatCase{"{}", {1}, ""},                // no index
                      FormatCase{"{x}", {1}, ""},               // index not a number
                      FormatCase{"{-1}", {1}, ""},              // negative index
                      FormatCase{"{0,}", {1}, ""},              // alignment without digits
                      FormatCase{"{0:D2}", {1.5}, ""},          // whole-number format on a fraction
                      FormatCase{"{0:X}", {2.0}, ""},           // hex on a fraction
                      FormatCase{"{0:Q}", {1}, ""},             // unknown standard format
                      FormatCase{"{0:a{b}", {1}, ""},           // brace inside a format string
                      FormatCase{"{99999999999}", {1}, ""}));   // absurd index

TEST(CompositeFormat, NumbersFollowTheCurrentCulture) {
    // A copy is kept so that the old culture can be put back once SetCurrent has replaced it.
    const CultureInfo saved = CultureInfo::Current();
    CultureInfo::SetCurrent(CultureInfo::FromName("de-DE"));
    const std::string grouped = Format("{0:N1}", {1234.5});
    const std::string fixed = Format("{0:F2}", {0.5});
    // Both texts are already built, so the culture is restored before the checks and later tests
    // do not inherit German separators.
    CultureInfo::SetCurrent(saved);
    EXPECT_EQ(grouped, "1.234,5");
    EXPECT_EQ(fixed, "0,50");
}

TEST(CompositeFormat, ShortestDoubleTextUsesUpperCaseExponent) {
    // ToText is called directly, without a format string, so this is the text an item without a
    // format is based on.
    EXPECT_EQ(FormatArg(1e21).ToText(), "1E+21");
}

}  // namespace
}  // namespace vr
