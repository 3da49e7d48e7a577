/*
 * Holds JsonDocument, JsonNode and PeekTopLevelBool to what nlohmann::json makes of the same
 * texts. A text, written by hand or drawn from a fixed seed, goes through both parsers, and
 * ExpectSameAsTree walks the node and the library's tree together, comparing kinds, values, keys
 * and order. Where the library refuses a text, the reader must raise InvalidJsonError with the
 * same message. The peek is checked against a table of answers and against random documents, then
 * run on texts cut short.
 */
#include "platform/engine/JsonReader.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <random>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vr::engine {
namespace {

// Lists the members in the order ForEachMember visits them. An array is noted by a fixed word and
// other values go to ReadString, which throws for a kind that is not text, so this fits objects of
// strings and arrays alone.
std::vector<std::pair<std::string, std::string>> Members(const JsonNode& node) {
    std::vector<std::pair<std::string, std::string>> members;
    const JsonPath root;
    node.ForEachMember([&](std::string_view key, const JsonNode& value) {
        members.emplace_back(std::string(key), value.IsArray() ? "array" : value.ReadString(root));
    });
    return members;
}

TEST(JsonReaderTest, AKeyGivenTwiceReadsAsItsLastValueAndIsVisitedOnceInKeyOrder) {
    const JsonDocument document =
        JsonDocument::Parse(R"({"b":"first b","a":"first a","c":[1],"a":"last a","b":"last b"})");
    const JsonNode root = document.Root();
    const JsonPath path;
    EXPECT_EQ(root.Find("a")->ReadString(path), "last a");
    EXPECT_EQ(root.Find("b")->ReadString(path), "last b");
    EXPECT_FALSE(root.Find("d"));
    // The text gives b, a, c, a, b and the visit must give a, b, c, so the order comes from the
    // keys and not from the text, and neither repeat adds an entry.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"a", "last a"}, {"b", "last b"}, {"c", "array"}};
    EXPECT_EQ(Members(root), expected);
}

// Keys of every length, each beside keys of its length that differ from it
// in one byte at each place: a member is found by its whole key.
TEST(JsonReaderTest, AKeyIsFoundOnlyByEveryOneOfItsBytes) {
    // Length 0 tests the empty key, beside which only "k" stands, as the inner loops do not run.
    // At length 3 the object holds kkk, jkk, kjk, kkj and kkkk.
    for (std::size_t length = 0; length <= 40; ++length) {
        const std::string key(length, 'k');
        nlohmann::json object = nlohmann::json::object();
        object[key] = "the key";
        for (std::size_t at = 0; at < length; ++at) {
            std::string other = key;
            other[at] = 'j';
            object[other] = "differs at " + std::to_string(at);
        }
        // This key starts with the whole of the sought one, so a comparison that ignored the
        // length would mix them up.
        object[key + "k"] = "longer";
        const JsonDocument document = JsonDocument::Parse(object.dump());
        const JsonNode root = document.Root();
        const JsonPath path;
        ASSERT_TRUE(root.Find(key)) << length;
        EXPECT_EQ(root.Find(key)->ReadString(path), "the key") << length;
        for (std::size_t at = 0; at < length; ++at) {
            std::string other = key;
            other[at] = 'j';
            EXPECT_EQ(root.Find(other)->ReadString(path), "differs at " + std::to_string(at)) << length;
            // No stored key has this byte: at length 3 and place 1 the lookup is for kik, which
            // must miss although kkk and kjk differ from it in that one byte.
            other[at] = 'i';
            EXPECT_FALSE(root.Find(other)) << length << " at " << at;
        }
    }
}

// Containers closed in every order still find their own elements, not a
// neighbour's placed beside them in the document.
TEST(JsonReaderTest, NestedContainersKeepTheirOwnElements) {
    const JsonDocument document =
        JsonDocument::Parse(R"([{"k":[10,[20,21],{"x":30}],"m":{}},[],[[40]],{"k":[50]}])");
    const JsonNode root = document.Root();
    const JsonPath path;
    ASSERT_EQ(root.ArraySize(path), 4u);
    const JsonNode k = *root.At(0).Find("k");
    ASSERT_EQ(k.ArraySize(path), 3u);
    EXPECT_EQ(k.At(0).ReadInt(0, 100, path), 10);
    // The list [20,21] closes while the list around it is still open; index 1 in it must give 21
    // and not an element of the outer list.
    EXPECT_EQ(k.At(1).At(1).ReadInt(0, 100, path), 21);
    EXPECT_EQ(k.At(2).Find("x")->ReadInt(0, 100, path), 30);
    EXPECT_TRUE(root.At(0).Find("m")->IsObject());
    // The empty list stands between two filled containers and must take nothing from either.
    EXPECT_EQ(root.At(1).ArraySize(path), 0u);
    EXPECT_EQ(root.At(2).At(0).At(0).ReadInt(0, 100, path), 40);
    EXPECT_EQ(root.At(3).Find("k")->At(0).ReadInt(0, 100, path), 50);
}

TEST(JsonReaderTest, NumbersKeepTheirKindsAndRanges) {
    // The three bytes before the bracket are the UTF-8 byte order mark, which the reader has to
    // skip. The first number is the largest unsigned 64-bit value, which a detour through double
    // would round up to 2^64.
    const JsonDocument document = JsonDocument::Parse(
        "\xEF\xBB\xBF[18446744073709551615,-9223372036854775808,3.0,2.5,-1]");
    const JsonNode root = document.Root();
    const JsonPath path;
    EXPECT_EQ(root.At(0).ReadUInt(UINT64_MAX, path), UINT64_MAX);
    EXPECT_EQ(root.At(1).ReadInt(INT64_MIN, INT64_MAX, path), INT64_MIN);
    // A number written with a fraction part still reads as an integer when its value is whole, so
    // 3.0 gives 3 while 2.5 is refused.
    EXPECT_EQ(root.At(2).ReadInt(0, 5, path), 3);
    EXPECT_THROW(root.At(3).ReadInt(0, 5, path), InvalidJsonError);
    EXPECT_DOUBLE_EQ(root.At(3).ReadDouble(path), 2.5);
    // A negative number must be refused and not wrapped round to a huge unsigned one.
    EXPECT_THROW(root.At(4).ReadUInt(10, path), InvalidJsonError);
    EXPECT_THROW(root.At(0).ReadString(path), InvalidJsonError);
}

TEST(JsonReaderTest, DamagedTextRaisesTheParsersError) {
    // In turn: a member cut off after its colon, a list never closed, text after the end, a byte
    // that is not UTF-8, a comma before the closing bracket and a missing colon.
    for (const char* text : {"{\"a\":", "[1,2", "{\"a\":1}x", "\"\xff\"", "[1,]", "{\"a\" 1}"}) {
        try {
            JsonDocument::Parse(text);
            ADD_FAILURE() << text << " was read";
        } catch (const InvalidJsonError& error) {
            EXPECT_NE(std::string(error.what()).find("Invalid JSON: [json.exception.parse_error"), std::string::npos)
                << error.what();
        }
    }
}


// The reads of a node against the library's own tree of the same text, as
// the reader held documents before: kinds, values to the bit, members in
// the map's order with a repeated key's last value, and elements.
void ExpectSameAsTree(const JsonNode& node, const nlohmann::json& tree, const std::string& where) {
    const JsonPath path;
    // The kinds come first because the reads below depend on them. A failed ASSERT leaves just the
    // current call and not its callers, so a test that loops over many texts asks HasFatalFailure
    // before going on.
    ASSERT_EQ(node.IsNull(), tree.is_null()) << where;
    ASSERT_EQ(node.IsObject(), tree.is_object()) << where;
    ASSERT_EQ(node.IsArray(), tree.is_array()) << where;
    if (tree.is_object()) {
        std::vector<std::string> keys;
        node.ForEachMember([&](std::string_view key, const JsonNode& value) {
            keys.emplace_back(key);
            // Inside the lambda a failed ASSERT ends the visit of this member alone. It also keeps
            // the at call below from throwing for a key the tree lacks.
            ASSERT_TRUE(tree.contains(key)) << where << "." << key;
            ExpectSameAsTree(value, tree.at(std::string(key)), where + "." + std::string(key));
        });
        std::vector<std::string> treeKeys;
        // The second walk goes by the tree's keys, so a member that the visit left out is noticed,
        // and Find is tried for each key. Values are thus compared twice per object level: one
        // lying under three nested objects is compared eight times.
        for (const auto& [key, value] : tree.items()) {
            treeKeys.push_back(key);
            const std::optional<JsonNode> found = node.Find(key);
            ASSERT_TRUE(found) << where << "." << key;
            ExpectSameAsTree(*found, value, where + "." + key);
        }
        // Equal vectors mean the same keys in the same order, with none visited twice.
        EXPECT_EQ(keys, treeKeys) << where;
        EXPECT_FALSE(node.Find("no such key")) << where;
        return;
    }
    if (tree.is_array()) {
        ASSERT_EQ(node.ArraySize(path), tree.size()) << where;
        for (std::size_t i = 0; i < tree.size(); ++i) {
            ExpectSameAsTree(node.At(i), tree[i], where + "[" + std::to_string(i) + "]");
        }
        return;
    }
    if (tree.is_boolean()) {
        EXPECT_EQ(node.ReadBool(path), tree.get<bool>()) << where;
    } else if (tree.is_string()) {
        EXPECT_EQ(node.ReadString(path), tree.get<std::string>()) << where;
    } else if (tree.is_number_unsigned()) {
        // Unsigned is asked before integer, since is_number_integer is true for both kinds. The
        // library keeps a whole number without a minus sign as unsigned when it fits 64 bits.
        EXPECT_EQ(node.ReadUInt(UINT64_MAX, path), tree.get<std::uint64_t>()) << where;
    } else if (tree.is_number_integer()) {
        EXPECT_EQ(node.ReadInt(INT64_MIN, INT64_MAX, path), tree.get<std::int64_t>()) << where;
        // What arrives here was written with a minus sign, so ReadUInt must refuse it even with
        // the widest limit. That includes -0, which the library keeps as a signed integer: ReadInt
        // gives 0 and ReadUInt throws.
        EXPECT_THROW(node.ReadUInt(UINT64_MAX, path), InvalidJsonError) << where;
    } else if (tree.is_number_float()) {
        // The bits are compared because == holds between 0.0 and -0.0, and the sign of a zero has
        // to survive.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(node.ReadDouble(path)),
                  std::bit_cast<std::uint64_t>(tree.get<double>()))
            << where;
    }
    // Objects and lists have returned above, so this is for scalars. A null matches no branch
    // before it and gets this check alone, besides the kinds at the top.
    if (!tree.is_string()) {
        EXPECT_THROW(node.ReadString(path), InvalidJsonError) << where;
    }
}

// Seeded texts whose objects repeat keys and whose scalars are the edges of
// every kind, so that nesting, repeats and numbers meet in orders no table lists.
TEST(JsonReaderTest, RandomDocumentsReadAsTheLibrarysTree) {
    // The fixed start makes every run draw the same texts, so a failure can be repeated.
    std::uint64_t state = 0x2545f4914f6cdd1dULL;
    const auto next = [&](std::uint64_t bound) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The upper 31 bits are used, as the low bits of a generator of this form repeat after
        // short periods.
        return (state >> 33) % bound;
    };
    // The entries carry their quotes and are pasted into the text as they are. Two of them spell
    // the same key, once with an escape and once in raw UTF-8, so an object that draws both has a
    // repeat that shows only after decoding.
    const std::vector<std::string> keys = {"\"a\"", "\"b\"", "\"IdKey\"", "\"caf\\u00e9\"", "\"caf\xc3\xa9\"",
                                           "\"\"", "\"B\"", "\"a\\\"q\""};
    const std::vector<std::string> scalars = {
        "0", "-0", "-0.0", "0.0", "1", "-1", "9007199254740993", "-9007199254740993", "18446744073709551615",
        "-9223372036854775808", "9223372036854775807", "9223372036854775808", "18446744073709551616", "2.5",
        "1e300", "-1e-300", "5e-324", "3.0", "1E2", "0.1", "true", "false", "null", "\"\"", "\"text\"",
        "\"esc \\\" \\\\ \\/ \\b\\f\\n\\r\\t\"", "\"\\u0000nul\"", "\"\\ud83d\\udde1 sword\"",
        "\"\xc3\xa9\xe2\x82\xac raw\""};
    for (int document = 0; document < 400; ++document) {
        std::string text;
        // The lambda is handed itself as an argument, because a variable with a deduced type
        // cannot be used inside its own initializer.
        const auto value = [&](int depth, auto& self) -> void {
            // Choices 0 to 5 write a scalar, 6 and 7 an object and 8 a list. Past depth 4 just the
            // scalars remain, so containers open at depths 0 to 4 and the recursion ends.
            const auto choice = next(depth > 4 ? 6 : 9);
            if (choice < 6) {
                text += scalars[next(scalars.size())];
                return;
            }
            const bool object = choice < 8;
            text += object ? "{" : "[";
            // Zero to five entries, so empty containers come up too.
            const auto count = next(6);
            for (std::uint64_t i = 0; i < count; ++i) {
                if (i > 0) {
                    text += ", ";
                }
                if (object) {
                    text += keys[next(keys.size())] + ":";
                }
                self(depth + 1, self);
            }
            text += object ? "}" : "]";
        };
        value(0, value);
        const nlohmann::json tree = nlohmann::json::parse(text);
        const JsonDocument read = JsonDocument::Parse(text);
        ExpectSameAsTree(read.Root(), tree, "document " + std::to_string(document) + " " + text);
        if (HasFatalFailure()) {
            return;
        }
        // Read in place, the text ends exactly where its block of room does,
        // so a read past the room is one the sanitized build reports; the
        // room's bytes are not the text's and must not change the reading.
        constexpr std::size_t kRoom = 64;
        const std::unique_ptr<char[]> held(new char[text.size() + kRoom]);
        std::memcpy(held.get(), text.data(), text.size());
        // A text that ends in a number shows why the filling matters: 5 followed by a run of 1s
        // would read as a longer number if the reader took the room for text. The quote tempts it
        // with a string instead, and the two fillings take turns.
        std::memset(held.get() + text.size(), document % 2 == 0 ? '1' : '"', kRoom);
        const JsonDocument inPlace = JsonDocument::Parse(std::string_view(held.get(), text.size()), kRoom);
        ExpectSameAsTree(inPlace.Root(), tree, "in place, document " + std::to_string(document) + " " + text);
        if (HasFatalFailure()) {
            return;
        }
    }
}

// Texts at the edges of the grammar, of UTF-8, of escapes and of numbers:
// each is read as the library's own parse reads it, or refused with the
// library's own error.
TEST(JsonReaderTest, EdgeTextsReadOrFailAsTheLibrarysParse) {
    using namespace std::string_literals;
    // The s suffix keeps zero bytes inside a text, which would otherwise end at the first one:
    // "[1]\0"s has four bytes. The literal with \x01 is split because the hex escape would take
    // the b as another digit. The runs of brackets lie on both sides of 128 levels and go on to
    // 1100, and the last one lacks a single closing bracket.
    const std::vector<std::string> texts = {
        // strings, escapes and UTF-8
        R"("\udc00")", R"("\ud800")", R"("\ud800\u0041")", R"("\ud800x")", R"("\udbff\udfff")",
        R"("\u00e9\u20AC\u0000")", R"("\x")", R"("\u12")", R"("\u12G4")", R"("\/\b\f\n\r\t\"\\")",
        "\"a\x01" "b\"", "\"a\0b\""s, "\"tab\there\"", "\"\x7f\"", "\"\xc0\xaf\"", "\"\xed\xa0\x80\"",
        "\"\xf4\x90\x80\x80\"", "\"\xe2\x82\"", "\"\xf0\x9f\x97\xa1\"", "\"\xef\xbb\xbf inside\"",
        "[\"unterminated]", "[1]\xff", "\"\xff\"",
        // numbers
        "01", "-", "-01", "1.", ".5", "1e", "1e+", "+1", "0x10", "1.5e308", "1e309", "-1e400", "1e-400",
        "2.2250738585072011e-308", "4.9e-324", "1.7976931348623157e308", "123456789012345678901234567890",
        "-9223372036854775809", "-9223372036854775808", "9223372036854775807", "9223372036854775808",
        "18446744073709551615", "18446744073709551616", "9007199254740993", "0.1e1", "1E-2", "0e0", "-0e0",
        "-0", "[-0]", "[-0,1]", "-0.0", "[0,-0.5,-10]", "0.30000000000000004",
        "3.14159265358979323846264338327950288419716939937510582097494459",
        "1000000000000000000000000000000000000000000000000000000000000000000000000000e-50",
        "[\"v-0\",1]", "{\"a\":-0}", "[1, -0 ]", "[\"bench-message-0\",0]", "[\"a -0\",0]",
        "[\"2026-01-05T10:00:00-05:00\",7]",
        // structure
        "", " ", "[1] x", "[1]\0"s, "[1]\0 "s, "{\"a\":1,}", "[1,,2]", "{1:2}", "{\"a\"}", "nul", "truex",
        "[true false]", "\xEF\xBB\xBF{}", "\xEF\xBB{}", "\xEF\xBB\xBF", "\xEF\xBB\xBF\xEF\xBB\xBF{}",
        "\t\n\r [ ]", "\v[]", "\f[]", "[]]", "{}{}", "5", "\"x\"", "null", "true", "[null,false]",
        R"({"k":1,"k":{"k":[2]},"":3})", "{\"a\":[1,{\"b\":null}],\"c\":\"d\"}",
        std::string(127, '[') + std::string(127, ']'), std::string(128, '[') + std::string(128, ']'),
        std::string(129, '[') + std::string(129, ']'), std::string(1000, '[') + std::string(1000, ']'),
        std::string(1100, '[') + std::string(1100, ']'), std::string(1100, '[') + std::string(1099, ']')};
    for (const std::string& text : texts) {
        std::optional<nlohmann::json> tree;
        std::string libraryError;
        try {
            // The library goes first and its outcome decides what is asked of the reader, so the
            // table needs no expected values.
            tree = nlohmann::json::parse(text);
        } catch (const nlohmann::json::exception& error) {
            // The base class is caught, since a number too large for a double, such as 1e309, is
            // refused with out_of_range and not with parse_error.
            libraryError = std::string("Invalid JSON: ") + error.what();
        }
        if (!tree) {
            try {
                JsonDocument::Parse(text);
                ADD_FAILURE() << text << " was read";
            } catch (const InvalidJsonError& error) {
                // The whole message has to match, with any position it names, and not just the
                // kind of error.
                EXPECT_EQ(error.what(), libraryError) << text;
            }
            continue;
        }
        const JsonDocument read = JsonDocument::Parse(text);
        // The label is cut to 80 bytes, since the longest text has 2200.
        ExpectSameAsTree(read.Root(), *tree, text.substr(0, 80));
        if (HasFatalFailure()) {
            return;
        }
    }
}

// Documents read one after another each keep their own texts and keys, the
// small ones whose parse shares its buffers as much as a long one.
TEST(JsonReaderTest, ADocumentKeepsItsTextsWhileOthersAreRead) {
    const std::string longText = "{\"long\":\"" + std::string(100000, 'x') + "\"}";
    // Nothing is reserved, so the vector also relocates earlier documents as it grows to eight,
    // and their texts must still be found after that.
    std::vector<JsonDocument> documents;
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i);
        documents.push_back(JsonDocument::Parse("{\"key " + n + "\":\"text " + n + "\"}"));
        documents.push_back(JsonDocument::Parse(longText));
    }
    const JsonPath path;
    for (int i = 0; i < 4; ++i) {
        // Short and long documents alternate: for i = 3 the short one is at 6 and the long one at
        // 7.
        const std::optional<JsonNode> found = documents[2 * i].Root().Find("key " + std::to_string(i));
        ASSERT_TRUE(found) << i;
        EXPECT_EQ(found->ReadString(path), "text " + std::to_string(i));
        EXPECT_EQ(documents[2 * i + 1].Root().Find("long")->ReadString(path).size(), 100000u);
    }
}

// A save's layout, indented, with numbers and strings that take the fast
// reading, against the library's tree of the same text.
TEST(JsonReaderTest, IndentedDocumentsReadAsTheLibrarysTree) {
    nlohmann::json save = nlohmann::json::object();
    for (int i = 0; i < 400; ++i) {
        // The first push_back turns the null that operator[] made for this key into an array. The
        // quotes, backslash and line break of the body come out of dump as escapes, beside UTF-8
        // bytes that stay raw. Count goes up to 399001197, which still fits a 32-bit int.
        save["Messages"].push_back({{"Id", "m" + std::to_string(i)},
                                    {"Body", "caf\u00e9 \"quoted\" \\ line\nnext \xf0\x9f\x97\xa1"},
                                    {"Count", i * 1000003},
                                    {"Delta", -i},
                                    {"Share", i / 7.0},
                                    {"Read", i % 2 == 0},
                                    {"Extra", nullptr},
                                    {"Tags", nlohmann::json::array({i, "t", nlohmann::json::object()})}});
    }
    // With -1 dump writes one line without spaces; 2 and 4 put each entry on a line of its own.
    for (const int indent : {-1, 2, 4}) {
        const std::string text = save.dump(indent);
        const JsonDocument read = JsonDocument::Parse(text);
        // The text is parsed again instead of comparing with save itself, which holds its numbers
        // as signed because they came from an int. A parse makes 7 unsigned; with the signed 7,
        // ExpectSameAsTree would wait for ReadUInt to throw.
        ExpectSameAsTree(read.Root(), nlohmann::json::parse(text), "indent " + std::to_string(indent));
    }
}

// One text and the answer the peek owes for it; an empty expected means that it must give none.
// The name becomes part of the test's name, where gtest wants it unique and made of letters,
// digits or underscores.
struct PeekCase {
    const char* name;
    std::string text;
    std::optional<bool> expected;
};

class PeekTopLevelBoolTest : public ::testing::TestWithParam<PeekCase> {};

// The peek answers as a parse of the whole text reads the member, for every
// valid text; what it cannot be sure of it leaves unanswered.
TEST_P(PeekTopLevelBoolTest, GivesWhatAParseReadsForTheTopLevelMember) {
    const PeekCase& c = GetParam();
    const std::optional<bool> peeked = PeekTopLevelBool(c.text, "isRedeemed");
    EXPECT_EQ(peeked, c.expected);
    // Texts without an answer stop here, since some of them, such as {not json, cannot be parsed
    // at all.
    if (!peeked) {
        return;
    }
    // The same text is now parsed in full, which checks the table's answer as well as the peek's.
    const JsonDocument document = JsonDocument::Parse(c.text);
    const std::optional<JsonNode> member = document.Root().Find("isRedeemed");
    ASSERT_TRUE(member);
    EXPECT_EQ(member->ReadBool(JsonPath{}), *peeked);
}

// The last member with the key decides, even when it is no boolean: null then true gives true,
// true then null gives no answer, so a peek that stopped at the first match would fail. Keys count
// only at the top level and by their decoded bytes, so a key with R written as an escape matches
// and isRedeemedAt does not. In AfterNestedValues the flag in the inner list is false and a text
// holds a closing brace; both must be stepped over to reach true.
INSTANTIATE_TEST_SUITE_P(
    Texts, PeekTopLevelBoolTest,
    ::testing::Values(PeekCase{"True", R"({"Amount":3,"isRedeemed":true,"uniqueId":"a"})", true},
                      PeekCase{"False", R"({"Amount":3,"isRedeemed":false})", false},
                      PeekCase{"Spaced", " \n{ \"isRedeemed\" :\ttrue }\n", true},
                      PeekCase{"AfterNestedValues",
                               R"({"Item":{"a":[1,{"isRedeemed":false}],"s":"}"},"isRedeemed":true})", true},
                      PeekCase{"LastOfARepeatedKey", R"({"isRedeemed":true,"isRedeemed":false})", false},
                      PeekCase{"EscapedKey", R"({"is\u0052edeemed":true})", true},
                      PeekCase{"ByteOrderMark", "\xEF\xBB\xBF{\"isRedeemed\":true}", true},
                      PeekCase{"LongerThanASharedParserHolds",
                               "{\"pad\":\"" + std::string(70000, 'x') + "\",\"isRedeemed\":true}", true},
                      PeekCase{"Missing", R"({"Amount":3})", std::nullopt},
                      PeekCase{"OnlyNested", R"({"rewardSource":{"isRedeemed":true}})", std::nullopt},
                      PeekCase{"OnlyInAText", R"({"note":"\"isRedeemed\":true"})", std::nullopt},
                      PeekCase{"Null", R"({"isRedeemed":null})", std::nullopt},
                      PeekCase{"ANumber", R"({"isRedeemed":1})", std::nullopt},
                      PeekCase{"AText", R"({"isRedeemed":"true"})", std::nullopt},
                      PeekCase{"TopLevelArray", R"([{"isRedeemed":true}])", std::nullopt},
                      PeekCase{"Blank", "  ", std::nullopt}, PeekCase{"NotJson", "{not json", std::nullopt},
                      PeekCase{"CutBeforeTheFlag", R"({"Amount": )", std::nullopt},
                      PeekCase{"NullThenTrue", R"({"isRedeemed":null,"isRedeemed":true})", true},
                      PeekCase{"TrueThenNull", R"({"isRedeemed":true,"isRedeemed":null})", std::nullopt},
                      PeekCase{"TrueThenAnObject", R"({"isRedeemed":true,"isRedeemed":{"isRedeemed":true}})",
                               std::nullopt},
                      PeekCase{"BracketsAndQuotesInTexts",
                               R"({"list":["}","isRedeemed\":true",{"x":"]\"{"}],"isRedeemed":false})", false},
                      PeekCase{"ABackslashEndingAText", R"({"note":"a\\","isRedeemed":true})", true},
                      PeekCase{"AnEscapedQuoteAtAWordsEnd", R"({"pad":"abcdef\"gh\"","isRedeemed":true})", true},
                      PeekCase{"AnotherKeyEscaped", R"({"a\"b":1,"isRedeemed":true})", true},
                      PeekCase{"ALongerKeyStartingAlike", R"({"isRedeemedAt":true})", std::nullopt},
                      PeekCase{"SpacesEverywhere", " {\r\n \"a\" : [ 1 , 2 ] ,\t\"isRedeemed\" : false \n} ", false},
                      PeekCase{"NumbersAndLiterals", R"({"a":-1.5e3,"b":null,"c":true,"isRedeemed":true})", true},
                      PeekCase{"EmptyObject", "{}", std::nullopt},
                      PeekCase{"UnclosedKey", R"({"isRedeemed)", std::nullopt},
                      PeekCase{"UnclosedNestedValue", R"({"a":{"b":[1,2)", std::nullopt}),
    [](const ::testing::TestParamInfo<PeekCase>& info) { return std::string(info.param.name); });

// A random value of every kind, its texts full of the bytes a scan of JSON
// has to step over (quotes, backslashes, brackets, the key itself).
nlohmann::json RandomValue(std::mt19937& random, int depth) {
    static const char* const kTexts[] = {"", "}", "]\"{", "isRedeemed", "\"isRedeemed\":true", "a\\", "caf\u00e9",
                                         "tab\there", "0123456789abcdef01234"};
    static const char* const kKeys[] = {"isRedeemed", "a", "isRedeemedAt", "uniqueId", "x y"};
    // From depth 3 on only cases 0 to 5 can be drawn, so no container opens there and the
    // recursion ends. Texts hold two of the cases and come up twice as often as each other kind.
    switch (std::uniform_int_distribution<int>(0, depth > 2 ? 5 : 7)(random)) {
        case 0: return nullptr;
        case 1: return std::uniform_int_distribution<int>(0, 1)(random) == 1;
        case 2: return std::uniform_int_distribution<int>(-1000, 1000)(random);
        case 3: return std::uniform_real_distribution<double>(-10, 10)(random);
        case 4:
        case 5: return kTexts[std::uniform_int_distribution<std::size_t>(0, std::size(kTexts) - 1)(random)];
        case 6: {
            nlohmann::json list = nlohmann::json::array();
            for (int i = std::uniform_int_distribution<int>(0, 3)(random); i > 0; --i) {
                list.push_back(RandomValue(random, depth + 1));
            }
            return list;
        }
        default: {
            nlohmann::json object = nlohmann::json::object();
            for (int i = std::uniform_int_distribution<int>(0, 4)(random); i > 0; --i) {
                // A key drawn twice overwrites its earlier value, so the object may have fewer
                // members than draws, and the dumped text repeats no key within an object.
                object[kKeys[std::uniform_int_distribution<std::size_t>(0, std::size(kKeys) - 1)(random)]] =
                    RandomValue(random, depth + 1);
            }
            return object;
        }
    }
}

// Random documents in both forms: the peek reads what the parse reads, and
// every cut of them, each in a buffer of exactly its size, is read without a
// step past its end (which the sanitized build reports).
TEST(PeekTopLevelBoolRandomTest, ReadsWhatTheParseReadsAndStaysInsideCutTexts) {
    // The seed is fixed, so runs with the same standard library draw the same documents and the
    // counts checked at the end do not vary between them.
    std::mt19937 random(20261221);
    int answeredTrue = 0;
    int answeredFalse = 0;
    for (int round = 0; round < 1500; ++round) {
        nlohmann::json document = nlohmann::json::object();
        for (int i = std::uniform_int_distribution<int>(0, 5)(random); i > 0; --i) {
            // Counting down from 5 writes pad5, isRedeemed, pad3, isRedeemed and pad1, the later
            // flag replacing the earlier; with a count of 0 or 1 there is no flag. The library
            // sorts its keys, so in the text the flag stands before the pads, and flags nested in
            // the pads come after the real one and must not change the answer.
            document[i % 2 == 0 ? "isRedeemed" : "pad" + std::to_string(i)] = RandomValue(random, 0);
        }
        const std::string text = document.dump(round % 3 == 0 ? 2 : -1);
        std::optional<bool> expected;
        // The contains call comes first, because operator[] on a document that is not const would
        // add the missing key.
        if (document.contains("isRedeemed") && document["isRedeemed"].is_boolean()) {
            expected = document["isRedeemed"].get<bool>();
        }
        EXPECT_EQ(PeekTopLevelBool(text, "isRedeemed"), expected) << text;
        // An empty optional equals neither true nor false, so rounds without an answer add to
        // neither count.
        answeredTrue += expected == true ? 1 : 0;
        answeredFalse += expected == false ? 1 : 0;
        // One round in ten is cut, as the bytes to read grow with the square of the text's length.
        // The answers for cut texts are dropped; the run itself is the check.
        if (round % 10 == 0) {
            for (std::size_t cut = 0; cut < text.size(); ++cut) {
                const std::unique_ptr<char[]> exact(new char[cut + 1]);
                std::memcpy(exact.get(), text.data(), cut);
                (void)PeekTopLevelBool(std::string_view(exact.get(), cut), "isRedeemed");
            }
        }
    }
    // The documents reach both answers often enough to mean something.
    EXPECT_GT(answeredTrue, 30);
    // The flag exists for counts of two to five, four of the six possible, and is a boolean one
    // time in eight: 1500 * 4/6 * 1/8 gives about 125 answers, some 62 for each value, or twice
    // the 30 asked for.
    EXPECT_GT(answeredFalse, 30);
}

}  // namespace
}  // namespace vr::engine
