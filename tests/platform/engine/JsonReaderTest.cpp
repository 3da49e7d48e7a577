#include "platform/engine/JsonReader.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vr::engine {
namespace {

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
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"a", "last a"}, {"b", "last b"}, {"c", "array"}};
    EXPECT_EQ(Members(root), expected);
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
    EXPECT_EQ(k.At(1).At(1).ReadInt(0, 100, path), 21);
    EXPECT_EQ(k.At(2).Find("x")->ReadInt(0, 100, path), 30);
    EXPECT_TRUE(root.At(0).Find("m")->IsObject());
    EXPECT_EQ(root.At(1).ArraySize(path), 0u);
    EXPECT_EQ(root.At(2).At(0).At(0).ReadInt(0, 100, path), 40);
    EXPECT_EQ(root.At(3).Find("k")->At(0).ReadInt(0, 100, path), 50);
}

TEST(JsonReaderTest, NumbersKeepTheirKindsAndRanges) {
    const JsonDocument document = JsonDocument::Parse(
        "\xEF\xBB\xBF[18446744073709551615,-9223372036854775808,3.0,2.5,-1]");
    const JsonNode root = document.Root();
    const JsonPath path;
    EXPECT_EQ(root.At(0).ReadUInt(UINT64_MAX, path), UINT64_MAX);
    EXPECT_EQ(root.At(1).ReadInt(INT64_MIN, INT64_MAX, path), INT64_MIN);
    EXPECT_EQ(root.At(2).ReadInt(0, 5, path), 3);
    EXPECT_THROW(root.At(3).ReadInt(0, 5, path), InvalidJsonError);
    EXPECT_DOUBLE_EQ(root.At(3).ReadDouble(path), 2.5);
    EXPECT_THROW(root.At(4).ReadUInt(10, path), InvalidJsonError);
    EXPECT_THROW(root.At(0).ReadString(path), InvalidJsonError);
}

TEST(JsonReaderTest, DamagedTextRaisesTheParsersError) {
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

}  // namespace
}  // namespace vr::engine
