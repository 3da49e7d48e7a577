/*
 * Checks how records turn into JSON text and back through RecordJson. A sample record lists its
 * members once in a Fields template, and that listing serves both directions: ToJson visits it to
 * write, while FromJson and FromJsonOverwrite visit it to fill the fields. Most tests write or
 * parse a small text and compare the outcome with the record or the exact text, and two
 * parameterized suites feed in tables of member orders and of damaged texts. Text that cannot be
 * read must surface as InvalidJsonError, whereas blank text yields no record and no error.
 */
#include "platform/engine/RecordJson.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vr::engine {

// A number type of its own, stored as JSON text.
struct Decimal {
    long long units = 0;
    bool operator==(const Decimal&) const = default;
};

// Decimal travels as a quoted string, so 12345 units become "12345" and a bare 12 is refused.
// std::stoll throws its own exception on text such as "twelve", and the damage suite expects that
// to come out of the reader as InvalidJsonError.
template <>
struct JsonText<Decimal> {
    static std::string ToText(const Decimal& d) { return std::to_string(d.units); }
    static Decimal FromText(std::string_view text) { return Decimal{std::stoll(std::string(text))}; }
};

namespace {

// The gaps make an enumerator's value differ from its position: Epic comes third but is written as
// 4, and a 2 in the text reads as Rare.
enum class Rarity { Common = 0, Rare = 2, Epic = 4 };

struct Stat {
    std::string IdKey;
    // A default other than zero lets the tests tell a field that kept its default from one that
    // was zeroed.
    int Level = 1;
    template <class V>
    void Fields(V& v) {
        v("IdKey", IdKey);
        v("Level", Level);
    }
    bool operator==(const Stat&) const = default;
};

struct Info {
    bool IsHero = false;
    bool IsLeader = false;
    template <class V>
    void Fields(V& v) {
        v("IsHero", IsHero);
        v("IsLeader", IsLeader);
    }
};

// Brings scalars, an enum, lists, shared pointers, a map and a custom text type together in one
// record. The order of the calls in Fields is the order of the keys in the output, so moving a
// line there changes the expected text.
struct Character {
    std::string KeyId;
    int Level = 1;
    std::int64_t Gold = 0;
    float Speed = 1.5f;
    double Luck = 0.25;
    bool Active = false;
    Rarity Kind = Rarity::Common;
    std::vector<Stat> Stats;
    std::vector<std::string> Tags;
    std::vector<int> Slots;
    std::shared_ptr<Info> HeroInfo;
    std::vector<std::shared_ptr<Stat>> Shared;
    std::map<std::string, int> Counts;
    Decimal Balance;
    // Left out of Fields, so it is neither written nor read: after a round trip the new record
    // holds this initial text again, whatever the old one held.
    std::string runtimeOnly = "not saved";

    template <class V>
    void Fields(V& v) {
        v("KeyId", KeyId);
        v("Level", Level);
        v("Gold", Gold);
        v("Speed", Speed);
        v("Luck", Luck);
        v("Active", Active);
        v("Kind", Kind);
        v("Stats", Stats);
        v("Tags", Tags);
        v("Slots", Slots);
        v("HeroInfo", HeroInfo);
        v("Shared", Shared);
        v("Counts", Counts);
        v("Balance", Balance);
    }
};

// Can contain itself through Next. Since a null nested record is written as an object of defaults,
// writing a Node would never end without a depth limit.
struct Node {
    int Value = 0;
    std::shared_ptr<Node> Next;
    template <class V>
    void Fields(V& v) {
        v("Value", Value);
        v("Next", Next);
    }
};

// Its integer fields have tight ranges, so a number that is valid JSON may still not fit: Small
// ends at 255 and Count takes nothing negative.
struct Narrow {
    std::uint8_t Small = 0;
    unsigned Count = 0;
    int Level = 0;
    float Ratio = 0;
    template <class V>
    void Fields(V& v) {
        v("Small", Small);
        v("Count", Count);
        v("Level", Level);
        v("Ratio", Ratio);
    }
};

TEST(RecordJsonTest, WritesListedFieldsInDeclarationOrderCompact) {
    Character c;
    c.KeyId = "k1";
    c.Level = 7;
    // This is 1099511627776, too large for 32 bits, so narrowing through an int would show in the
    // text.
    c.Gold = 1LL << 40;
    c.Kind = Rarity::Epic;
    c.Stats = {{"str", 3}};
    c.Tags = {"a"};
    c.Slots = {1, 2};
    c.Counts = {{"x", 1}};
    c.Balance = Decimal{12345};
    // HeroInfo was never set and still appears as an object of defaults, while the empty Shared
    // list stays [].
    EXPECT_EQ(RecordJson::ToJson(c),
              "{\"KeyId\":\"k1\",\"Level\":7,\"Gold\":1099511627776,\"Speed\":1.5,\"Luck\":0.25,"
              "\"Active\":false,\"Kind\":4,\"Stats\":[{\"IdKey\":\"str\",\"Level\":3}],\"Tags\":[\"a\"],"
              "\"Slots\":[1,2],\"HeroInfo\":{\"IsHero\":false,\"IsLeader\":false},\"Shared\":[],"
              "\"Counts\":{\"x\":1},\"Balance\":\"12345\"}");
}

TEST(RecordJsonTest, IndentedOutputReadsBackTheSame) {
    Character c;
    c.KeyId = "k";
    c.Stats = {{"a", 1}, {"b", 2}};
    const std::string pretty = RecordJson::ToJson(c, true);
    EXPECT_NE(pretty.find("\n    \"KeyId\": \"k\""), std::string::npos) << pretty;
    auto back = RecordJson::FromJson<Character>(pretty);
    ASSERT_TRUE(back);
    // Character has no equality operator, so the compact texts are compared instead. The null
    // HeroInfo of c comes back as an object, but both forms write the same text.
    EXPECT_EQ(RecordJson::ToJson(*back), RecordJson::ToJson(c));
}

TEST(RecordJsonTest, RoundTripKeepsEveryListedField) {
    Character c;
    c.KeyId = "hero-7";
    c.Level = -3;
    // This is -9007199254740993, one step past the range in which a double holds every whole
    // number, so reading it by way of a double would round it.
    c.Gold = -(1LL << 53) - 1;
    // Neither this value nor the third below is exact in binary, so the exact comparisons further
    // down hold only if enough digits are written to restore the same number.
    c.Speed = 0.1f;
    c.Luck = 1.0 / 3.0;
    c.Active = true;
    c.Kind = Rarity::Rare;
    c.Stats = {{"str", 3}, {"dex", 9}};
    // The quote has to be escaped on the way out and unescaped on the way in, and the last tag
    // takes more than one byte in UTF-8.
    c.Tags = {"x", "y\"z", "ü"};
    c.Slots = {0, -1, 2147483647};
    c.HeroInfo = std::make_shared<Info>(Info{true, true});
    c.Shared = {std::make_shared<Stat>(Stat{"s", 5})};
    c.Counts = {{"a", 1}, {"b", 2}};
    c.Balance = Decimal{-99};
    c.runtimeOnly = "changed";

    auto back = RecordJson::FromJson<Character>(RecordJson::ToJson(c));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->KeyId, c.KeyId);
    EXPECT_EQ(back->Level, c.Level);
    EXPECT_EQ(back->Gold, c.Gold);
    EXPECT_EQ(back->Speed, c.Speed);
    EXPECT_EQ(back->Luck, c.Luck);
    EXPECT_TRUE(back->Active);
    EXPECT_EQ(back->Kind, Rarity::Rare);
    EXPECT_EQ(back->Stats, c.Stats);
    EXPECT_EQ(back->Tags, c.Tags);
    EXPECT_EQ(back->Slots, c.Slots);
    ASSERT_TRUE(back->HeroInfo);
    EXPECT_TRUE(back->HeroInfo->IsHero);
    ASSERT_EQ(back->Shared.size(), 1u);
    EXPECT_EQ(*back->Shared[0], (Stat{"s", 5}));
    EXPECT_EQ(back->Counts, c.Counts);
    EXPECT_EQ(back->Balance, c.Balance);
    EXPECT_EQ(back->runtimeOnly, "not saved");
}

TEST(RecordJsonTest, MissingAndNullKeysKeepDefaultsAndUnknownKeysAreIgnored) {
    // A null is treated like an absent key, so Level stays 1 and HeroInfo stays a null pointer.
    // The nested value under Unknown has to be skipped as a whole for the keys after it to be
    // found.
    auto c = RecordJson::FromJson<Character>(
        "{\"Level\":null,\"KeyId\":\"k\",\"Unknown\":{\"deep\":[1,2]},\"Stats\":null,\"HeroInfo\":null}");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->KeyId, "k");
    EXPECT_EQ(c->Level, 1);
    EXPECT_EQ(c->Speed, 1.5f);
    EXPECT_TRUE(c->Stats.empty());
    EXPECT_FALSE(c->HeroInfo);
}

TEST(RecordJsonTest, KeyOrderInTheFileDoesNotMatter) {
    auto c = RecordJson::FromJson<Character>("{\"Kind\":2,\"KeyId\":\"z\",\"Level\":4}");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->KeyId, "z");
    EXPECT_EQ(c->Level, 4);
    EXPECT_EQ(c->Kind, Rarity::Rare);
}

struct Link {
    std::string A;
    int B = 0;
    // Not empty, so a missing or null key can be told from a key that was read as an empty string.
    std::string C = "c";
    bool D = false;
    template <class V>
    void Fields(V& v) {
        v("A", A);
        v("B", B);
        v("C", C);
        v("D", D);
    }
    bool operator==(const Link&) const = default;
};

struct Links {
    std::vector<Link> Items;
    template <class V>
    void Fields(V& v) {
        v("Items", Items);
    }
};

// Many members besides a record's own: past the count whose keys are told
// apart when read, and keys of one length, which are compared in full.
std::string WithManyOthers(const std::string& members) {
    std::string text = "{";
    // Counting from 100 keeps every key at four characters, k100 to k179. Each entry ends in a
    // comma, so members must not be empty or the object would close after a stray comma.
    for (int i = 0; i < 80; ++i) {
        text += "\"k" + std::to_string(100 + i) + "\":" + std::to_string(i) + ",";
    }
    return text + members + "}";
}

struct MemberOrderCase {
    const char* name;
    std::string text;
    Link expected;
};

// GoogleTest finds this function by argument-dependent lookup and uses it to show a case as its
// JSON text instead of as raw bytes.
void PrintTo(const MemberOrderCase& c, std::ostream* out) {
    *out << c.text;
}

class RecordJsonMemberOrderTest : public ::testing::TestWithParam<MemberOrderCase> {};

// Whatever the order of the members, a key given twice reads as its last
// value (null there counts as missing), and a missing key keeps its field.
TEST_P(RecordJsonMemberOrderTest, ReadsEachFieldFromItsLastMember) {
    const MemberOrderCase& c = GetParam();
    const std::optional<Link> link = RecordJson::FromJson<Link>(c.text);
    ASSERT_TRUE(link) << c.text;
    EXPECT_EQ(*link, c.expected) << c.text;
    // The same inside a list, where each element's order differs from the last.
    const std::string list = "{\"Items\":[{\"D\":true,\"C\":\"x\",\"B\":1,\"A\":\"y\"}," + c.text + "," + c.text + "]}";
    // The first element has its keys in reverse and the case's own text follows twice, so anything
    // wrongly carried over from one element's key order to the next would show in the second or
    // third element.
    const std::optional<Links> links = RecordJson::FromJson<Links>(list);
    ASSERT_TRUE(links);
    ASSERT_EQ(links->Items.size(), 3u);
    EXPECT_EQ(links->Items[0], (Link{"y", 1, "x", true}));
    EXPECT_EQ(links->Items[1], c.expected);
    EXPECT_EQ(links->Items[2], c.expected);
}

// In RepeatedFirstOfWrongKind, B is "two" and later 3: only the last value counts, so the text
// reads as 3 without an error. RepeatedLastNull is the opposite: B is 3 and later null, and ends
// at its default 0, not at 3. UnknownBetween hides an A inside the list under Y, which must not
// reach the record's own A.
INSTANTIATE_TEST_SUITE_P(
    Texts, RecordJsonMemberOrderTest,
    ::testing::Values(
        MemberOrderCase{"WrittenOrder", R"({"A":"a","B":2,"C":"z","D":true})", {"a", 2, "z", true}},
        MemberOrderCase{"Reversed", R"({"D":true,"C":"z","B":2,"A":"a"})", {"a", 2, "z", true}},
        MemberOrderCase{"Rotated", R"({"C":"z","D":true,"A":"a","B":2})", {"a", 2, "z", true}},
        MemberOrderCase{"FirstMissing", R"({"B":2,"C":"z","D":true})", {"", 2, "z", true}},
        MemberOrderCase{"MiddleMissing", R"({"A":"a","D":true})", {"a", 0, "c", true}},
        MemberOrderCase{"LastMissing", R"({"A":"a","B":2,"C":"z"})", {"a", 2, "z", false}},
        MemberOrderCase{"AllMissing", R"({})", {"", 0, "c", false}},
        MemberOrderCase{"UnknownBetween", R"({"A":"a","X":1,"B":2,"Y":[{"A":"no"}],"C":"z"})", {"a", 2, "z", false}},
        MemberOrderCase{"RepeatedLater", R"({"A":"first","B":2,"A":"last"})", {"last", 2, "c", false}},
        MemberOrderCase{"RepeatedAtOnce", R"({"A":"first","A":"last","B":2})", {"last", 2, "c", false}},
        MemberOrderCase{"RepeatedFirstOfWrongKind", R"({"B":"two","A":"a","B":3})", {"a", 3, "c", false}},
        MemberOrderCase{"RepeatedLastNull", R"({"B":3,"C":"z","B":null})", {"", 0, "z", false}},
        MemberOrderCase{"RepeatedBeforeNextField", R"({"A":"a","B":1,"C":"z","B":4,"D":true})", {"a", 4, "z", true}},
        MemberOrderCase{"NullKeepsField", R"({"A":null,"B":null,"C":null,"D":null})", {"", 0, "c", false}},
        MemberOrderCase{"ManyOthers", WithManyOthers(R"("B":2,"A":"a","D":true)"), {"a", 2, "c", true}},
        MemberOrderCase{"ManyOthersRepeated", WithManyOthers(R"("A":"first","k100":1,"A":"last")"),
                        {"last", 0, "c", false}},
        MemberOrderCase{"SameLengthKeys", R"({"A":"a","B":1,"E":0,"B":5,"C":"z","F":1})", {"a", 5, "z", false}}),
    [](const ::testing::TestParamInfo<MemberOrderCase>& info) { return std::string(info.param.name); });

TEST(RecordJsonTest, ARepeatedKeyWhoseLastValueIsOfTheWrongKindFailsAtItsPath) {
    // In the second text both values are unfit: the earlier string does not matter, but 3.5 comes
    // last and is no whole number, so B still fails.
    for (const char* text : {R"({"B":3,"A":"a","B":"three"})", R"({"B":"three","B":3.5})"}) {
        try {
            RecordJson::FromJson<Link>(text);
            // ADD_FAILURE notes the failure without leaving the test, so the other text is still
            // tried.
            ADD_FAILURE() << text << " was read";
        } catch (const InvalidJsonError& error) {
            EXPECT_NE(std::string(error.what()).find("Invalid JSON at B: "), std::string::npos) << error.what();
        }
    }
}

TEST(RecordJsonTest, NullNestedRecordsAndElementsAreWrittenAsDefaultObjects) {
    Character c;
    // The null element is not dropped: it is written as a default Stat, which keeps the list at
    // one element and makes it read back as a real object.
    c.Shared = {nullptr};
    const std::string json = RecordJson::ToJson(c);
    EXPECT_NE(json.find("\"HeroInfo\":{\"IsHero\":false,\"IsLeader\":false}"), std::string::npos) << json;
    EXPECT_NE(json.find("\"Shared\":[{\"IdKey\":\"\",\"Level\":1}]"), std::string::npos) << json;
    auto back = RecordJson::FromJson<Character>(json);
    ASSERT_TRUE(back && back->HeroInfo);
    ASSERT_EQ(back->Shared.size(), 1u);
    EXPECT_TRUE(back->Shared[0]);
}

TEST(RecordJsonTest, NullElementsInAFileReadAsDefaults) {
    // A null inside a list keeps its place and becomes a default element, even in a list of
    // pointers. That differs from a null for a pointer field such as HeroInfo, which stays null.
    auto c = RecordJson::FromJson<Character>("{\"Stats\":[null,{\"IdKey\":\"a\"}],\"Shared\":[null]}");
    ASSERT_TRUE(c);
    ASSERT_EQ(c->Stats.size(), 2u);
    EXPECT_EQ(c->Stats[0], Stat{});
    EXPECT_EQ(c->Stats[1], (Stat{"a", 1}));
    ASSERT_EQ(c->Shared.size(), 1u);
    EXPECT_TRUE(c->Shared[0]);
}

TEST(RecordJsonTest, SelfReferencingRecordStopsWritingDefaultsAtTheDepthLimit) {
    Node n;
    const std::string json = RecordJson::ToJson(n);
    // Each object opens one brace, so ten of them are the outer record and nine defaults nested
    // under Next; the innermost Next is then written as null, which ends the chain.
    EXPECT_EQ(std::count(json.begin(), json.end(), '{'), 10) << json;
    EXPECT_NE(json.find("\"Next\":null"), std::string::npos);
    EXPECT_TRUE(RecordJson::FromJson<Node>(json));
}

TEST(RecordJsonTest, EmptyTextIsNoRecordAndNoRecordIsEmptyText) {
    EXPECT_FALSE(RecordJson::FromJson<Character>(""));
    EXPECT_FALSE(RecordJson::FromJson<Character>("  \n\t"));
    EXPECT_FALSE(RecordJson::FromJsonShared<Character>(""));
    // A null pointer gives empty text, and empty text reads as no record, so absence survives a
    // round trip.
    EXPECT_EQ(RecordJson::ToJson(std::shared_ptr<Character>()), "");
    Character c;
    c.Level = 5;
    // The result tells the two outcomes apart: false means that blank text changed nothing, true
    // that the keys present were applied.
    EXPECT_FALSE(RecordJson::FromJsonOverwrite("", c));
    EXPECT_EQ(c.Level, 5);
}

TEST(RecordJsonTest, OverwriteReplacesOnlyTheKeysPresent) {
    Character c;
    c.KeyId = "keep";
    c.Level = 9;
    EXPECT_TRUE(RecordJson::FromJsonOverwrite("{\"Level\":10}", c));
    EXPECT_EQ(c.KeyId, "keep");
    EXPECT_EQ(c.Level, 10);
}

TEST(RecordJsonTest, OverwriteLeavesTheRecordUnchangedOnError) {
    Character c;
    c.KeyId = "keep";
    // KeyId is valid and stands before the Level that fails. Reading straight into c would leave
    // it at "changed" when the exception leaves the call, so an overwrite has to apply either as a
    // whole or not at all.
    EXPECT_THROW(RecordJson::FromJsonOverwrite("{\"KeyId\":\"changed\",\"Level\":\"high\"}", c),
                 InvalidJsonError);
    EXPECT_EQ(c.KeyId, "keep");
}

TEST(RecordJsonTest, FloatsAreWrittenInTheirShortestForm) {
    Narrow n;
    // Widened to a double, this value would print as 0.10000000149011612; the short form 0.1 is
    // enough to get the same float back.
    n.Ratio = 0.1f;
    EXPECT_EQ(RecordJson::ToJson(n), "{\"Small\":0,\"Count\":0,\"Level\":0,\"Ratio\":0.1}");
    // The list includes the largest finite float, the smallest positive one (1e-45f) and 16777217,
    // which a float already rounds to 16777216 because its 24 bits of precision end there.
    for (float f : {0.1f, 1.0f / 3.0f, 3.4028235e38f, 1e-45f, -2.5f, 16777217.0f}) {
        n.Ratio = f;
        auto back = RecordJson::FromJson<Narrow>(RecordJson::ToJson(n));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->Ratio, f);
    }
}

TEST(RecordJsonTest, NonFiniteNumbersAreWrittenAsNullAndReadAsDefault) {
    Narrow n;
    // JSON has no notation for NaN. The null written in its place counts as a missing key when
    // read, so Ratio comes back as its default 0 and the NaN is lost.
    n.Ratio = std::nanf("");
    const std::string json = RecordJson::ToJson(n);
    EXPECT_NE(json.find("\"Ratio\":null"), std::string::npos);
    auto back = RecordJson::FromJson<Narrow>(json);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Ratio, 0.0f);
}

TEST(RecordJsonTest, WholeNumbersWrittenWithAFractionReadIntoIntegers) {
    // What counts is the value, not the notation: 3.0 and 4e2 are whole and read as 3 and 400,
    // while the damage suite shows 7.5 being refused for an int.
    auto n = RecordJson::FromJson<Narrow>("{\"Level\":3.0,\"Count\":4e2,\"Ratio\":2}");
    ASSERT_TRUE(n);
    EXPECT_EQ(n->Level, 3);
    EXPECT_EQ(n->Count, 400u);
    EXPECT_EQ(n->Ratio, 2.0f);
}

TEST(RecordJsonTest, InvalidUtf8InAStringIsWrittenAsReplacementNotAFailure) {
    Stat s;
    // The byte FF never occurs in valid UTF-8. It is replaced by U+FFFD, whose bytes are EF BF BD,
    // so the text on both sides of it survives.
    s.IdKey = "bad\xFFtext";
    const std::string json = RecordJson::ToJson(s);
    auto back = RecordJson::FromJson<Stat>(json);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->IdKey, "bad\xEF\xBF\xBDtext");
}

TEST(RecordJsonTest, ByteOrderMarkBeforeTheObjectIsAccepted) {
    auto s = RecordJson::FromJson<Stat>("\xEF\xBB\xBF{\"IdKey\":\"a\"}");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->IdKey, "a");
}

// Damaged or ill-fitting text: every case raises the one error kind, never crashes.
class RecordJsonDamageTest : public ::testing::TestWithParam<const char*> {};

TEST_P(RecordJsonDamageTest, RaisesInvalidJsonError) {
    const std::string text = GetParam();
    EXPECT_THROW(RecordJson::FromJson<Character>(text), InvalidJsonError) << text;
}

// The texts are broken or trailing syntax, top-level values that are no object, and well-formed
// JSON that does not fit its field. 99999999999 exceeds a 32-bit int, 1e39 the largest float of
// about 3.4e38, and 1e19 the signed 64-bit limit of about 9.2e18. A top-level null fails too,
// unlike blank text. Bytes C3 28 are invalid UTF-8 and are refused here, although the writer
// replaces such bytes.
INSTANTIATE_TEST_SUITE_P(
    Texts, RecordJsonDamageTest,
    ::testing::Values("{", "{\"KeyId\":", "{\"KeyId\":\"a\"", "not json", "{\"KeyId\":'a'}", "{\"a\":1,}",
                      "[]", "[{\"KeyId\":\"a\"}]", "42", "\"text\"", "null", "true", "{} {}",
                      "{\"KeyId\":\"\xC3\x28\"}", "{\"Level\":\"7\"}", "{\"Level\":7.5}",
                      "{\"Level\":99999999999}", "{\"Level\":true}", "{\"KeyId\":5}", "{\"Active\":1}",
                      "{\"Kind\":\"Rare\"}", "{\"Stats\":{}}", "{\"Stats\":[1]}",
                      "{\"Stats\":[{\"Level\":[]}]}", "{\"Tags\":[null, 3]}", "{\"HeroInfo\":[]}",
                      "{\"HeroInfo\":{\"IsHero\":\"yes\"}}", "{\"Counts\":[]}", "{\"Counts\":{\"a\":\"b\"}}",
                      "{\"Balance\":12}", "{\"Balance\":\"twelve\"}", "{\"Speed\":1e39}", "{\"Gold\":1e19}"));

TEST(RecordJsonTest, UnsignedFieldsRefuseNegativeAndOversizedNumbers) {
    EXPECT_THROW(RecordJson::FromJson<Narrow>("{\"Count\":-1}"), InvalidJsonError);
    EXPECT_THROW(RecordJson::FromJson<Narrow>("{\"Small\":256}"), InvalidJsonError);
    // Both are the largest values of their types, so the range check has to include its upper
    // bound; 256, one more than Small can hold, is refused above.
    auto n = RecordJson::FromJson<Narrow>("{\"Small\":255,\"Count\":4294967295}");
    ASSERT_TRUE(n);
    EXPECT_EQ(n->Small, 255);
    EXPECT_EQ(n->Count, 4294967295u);
}

TEST(RecordJsonTest, ErrorNamesWhereTheValueSits) {
    try {
        RecordJson::FromJson<Character>("{\"Stats\":[{},{\"Level\":\"x\"}]}");
        FAIL() << "no error";
    } catch (const InvalidJsonError& error) {
        // List positions in the path count from zero. The first element is an empty object and
        // reads without error, so the fault lies in the second, Stats[1].
        EXPECT_NE(std::string(error.what()).find("Stats[1].Level"), std::string::npos) << error.what();
    }
}

TEST(RecordJsonTest, DeeplyNestedDamageDoesNotCrashTheReader) {
    // A reader that called itself once per bracket could run out of stack at 100000 levels. On its
    // own this text must fail, since its top level is a list.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_THROW(RecordJson::FromJson<Character>(deep), InvalidJsonError);
    const std::string deepObject = "{\"Unknown\":" + deep + "}";
    // Under an unknown key the same nesting is skipped rather than refused, and a record still
    // comes back.
    EXPECT_TRUE(RecordJson::FromJson<Character>(deepObject));
}

}  // namespace
}  // namespace vr::engine
