/*
 * Drives the cloud database through its public references and snapshots, from path handling to
 * writes, key order and JSON export. An async call only queues its work, so a test starts it,
 * turns the main thread with Drain or PumpFrames, and then looks at the task or reads the node
 * back. Tests that write sign in first and stay below Players/{uid}, because a write into another
 * player's node is refused.
 */
#include "CloudTestSupport.h"

#include "platform/cloud/CloudJson.h"

#include <chrono>
#include <set>

namespace vr::cloud::testing {
namespace {

using Database = LocalCloudTest;

TEST_F(Database, ReferencesToTheSameLocationAreEqualAndHashAlike) {
    auto a = Ref("Players/u1/RollTimes");
    // The leading, doubled and trailing slashes are empty segments and drop out, leaving the same
    // three segments as the plain spelling.
    auto b = Ref("/Players//u1/").Child("RollTimes/");
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<DatabaseReference>()(a), std::hash<DatabaseReference>()(b));
    EXPECT_NE(a, a.Parent());
    EXPECT_EQ(a.Key(), "RollTimes");
    EXPECT_EQ(a.Parent().Parent().Parent(), a.Root());
}

TEST_F(Database, ReadIsAnsweredLaterNeverInsideTheCall) {
    auto task = Ref("AppVersions/Android").GetValueAsync();
    // A result that was ready here would let callers see completion before GetValueAsync had
    // returned; Drain is what delivers it.
    EXPECT_FALSE(task.IsCompleted());
    engine::MainThread::Get().Drain();
    ASSERT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(task.Result().Child("MinVersion").AsText(), "1.0.0.0");
}

TEST_F(Database, SnapshotGivesTypedValuesChildrenAndRawJson) {
    SignIn();
    auto uid = Cloud().GetAuth().CurrentUser()->UserId();
    auto task =
        Ref("Players/" + uid + "/S")
            .SetRawJsonValueAsync(
                R"({"flag": true, "count": 7, "ratio": 1.5, "name": "Ann", "list": [{"a": 1}, {"a": 2}], "map": {"x": 1}})");
    PumpFrames(Cloud());
    ASSERT_TRUE(task.IsCompletedSuccessfully()) << ErrorOf(task);

    auto s = Read("Players/" + uid + "/S");
    EXPECT_TRUE(s.Exists());
    EXPECT_EQ(s.Key(), "S");
    EXPECT_EQ(s.Type(), ValueType::Map);
    EXPECT_EQ(s.Child("flag").Type(), ValueType::Bool);
    EXPECT_TRUE(s.Child("flag").AsBool());
    EXPECT_EQ(s.Child("count").Type(), ValueType::Integer);
    EXPECT_EQ(s.Child("count").AsInt64(), 7);
    EXPECT_EQ(s.Child("ratio").Type(), ValueType::Double);
    EXPECT_DOUBLE_EQ(s.Child("ratio").AsDouble(), 1.5);
    EXPECT_EQ(s.Child("ratio").AsText(), "1.5");
    EXPECT_EQ(s.Child("name").Type(), ValueType::Text);
    EXPECT_EQ(s.Child("name").AsText(), "Ann");
    // List elements are addressed by index as if they were keys, so list/1/a is the field a of the
    // second element.
    EXPECT_EQ(s.Child("list/1/a").AsInt64(), 2);
    EXPECT_TRUE(s.HasChild("map/x"));
    EXPECT_FALSE(s.HasChild("missing"));
    EXPECT_EQ(s.Child("list").RawJson(), R"([{"a":1},{"a":2}])");
    // Counts direct children only: flag, count, ratio, name, list and map. The entries inside list
    // and map add nothing.
    EXPECT_EQ(s.ChildrenCount(), 6u);

    // A path that leads nowhere still yields a usable snapshot that reads as 0, false or null.
    // Only a value of the wrong kind throws, as the text "Ann" does when read as an integer.
    auto missing = s.Child("missing");
    EXPECT_FALSE(missing.Exists());
    EXPECT_EQ(missing.Type(), ValueType::None);
    EXPECT_EQ(missing.AsInt64(), 0);
    EXPECT_FALSE(missing.AsBool());
    EXPECT_EQ(missing.RawJson(), "null");
    EXPECT_THROW(s.Child("name").AsInt64(), CloudError);
}

TEST_F(Database, ChildrenComeIntegerKeysFirstNumericallyThenByteOrder) {
    auto uid = SignIn();
    CloudValue::Map children;
    // Just -1, 2 and 10 count as integers and sort by value. "-0" and "02" are not how an integer
    // is normally written, and 2147483648 is one above the 32-bit maximum, so these sort as text,
    // where '-' comes before digits, digits before capitals and capitals before small letters.
    for (const char* key : {"b", "10", "2", "-1", "a", "02", "B", "2147483648", "-0"}) {
        children[key] = true;
    }
    Write("Players/" + uid + "/K", children);
    std::vector<std::string> keys;
    for (const auto& child : Read("Players/" + uid + "/K").Children()) {
        keys.push_back(child.Key());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"-1", "2", "10", "-0", "02", "2147483648", "B", "a", "b"}));
}

class InvalidKey : public LocalCloudTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(InvalidKey, IsRefusedWithInvalidArgument) {
    auto uid = SignIn();
    // A key can arrive as a path segment or nested in a written value, and both routes must refuse
    // it. The closing read proves that not even the parent "ok" was left behind.
    auto byPath = Ref("Players/" + uid + "/" + GetParam()).SetValueAsync(1);
    auto byValue = Ref("Players/" + uid).UpdateChildrenAsync({{"ok", CloudValue::Map{{GetParam(), 1}}}});
    PumpFrames(Cloud());
    EXPECT_EQ(FaultCode(byPath), CloudErrorCode::InvalidArgument);
    EXPECT_EQ(FaultCode(byValue), CloudErrorCode::InvalidArgument);
    EXPECT_FALSE(Read("Players/" + uid).Exists());
}

INSTANTIATE_TEST_SUITE_P(Keys, InvalidKey, ::testing::Values("a.b", "a#b", "a$b", "a[b", "a]b", "\x01"));

TEST_F(Database, EmptyKeyInsideAWrittenMapIsRefused) {
    auto uid = SignIn();
    // Only a written value can carry an empty key, since an empty path segment is simply dropped.
    auto task = Ref("Players/" + uid + "/M").SetRawJsonValueAsync(R"({"": 1})");
    PumpFrames(Cloud());
    EXPECT_EQ(FaultCode(task), CloudErrorCode::InvalidArgument);
}

TEST_F(Database, WritingNoneOrAnEmptyMapRemovesTheNodeAndEmptiedParents) {
    auto uid = SignIn();
    const std::string base = "Players/" + uid;
    Write(base + "/A/B/C", 1);
    Write(base + "/Keep", 2);
    // Clearing C leaves B empty and then A, so both vanish, while Keep still holds the player's
    // node up. Removing Keep at the end takes that node away too.
    Write(base + "/A/B/C", CloudValue());
    EXPECT_FALSE(Read(base + "/A").Exists());
    Write(base + "/X", 3);
    Write(base + "/X", CloudValue::Map{});
    EXPECT_FALSE(Read(base + "/X").Exists());
    auto removal = Ref(base + "/Keep").RemoveValueAsync();
    PumpFrames(Cloud());
    EXPECT_TRUE(removal.IsCompletedSuccessfully());
    EXPECT_FALSE(Read(base).Exists());
}

TEST_F(Database, MultiChildUpdateAppliesEveryPathOrNone) {
    auto uid = SignIn();
    const std::string base = "Players/" + uid;
    Write(base + "/Other", 1);
    // Keys of the update are paths relative to the reference, so "A/x" reaches two levels down,
    // and siblings it doesn't name, such as Other, survive.
    auto ok = Ref(base).UpdateChildrenAsync({{"A/x", 1}, {"B", "two"}});
    PumpFrames(Cloud());
    ASSERT_TRUE(ok.IsCompletedSuccessfully()) << ErrorOf(ok);
    EXPECT_EQ(Read(base + "/A/x").AsInt64(), 1);
    EXPECT_EQ(Read(base + "/B").AsText(), "two");
    EXPECT_EQ(Read(base + "/Other").AsInt64(), 1);

    // One refused path refuses the whole update.
    auto refused = Ref("").UpdateChildrenAsync({{base + "/C", 1}, {"Players/someone-else/C", 1}});
    PumpFrames(Cloud());
    EXPECT_EQ(FaultCode(refused), CloudErrorCode::PermissionDenied);
    // C lies in the player's own node and would be accepted alone, so its absence shows that
    // nothing was applied before the refusal.
    EXPECT_FALSE(Read(base + "/C").Exists());
}

TEST_F(Database, ServerTimestampPlaceholderBecomesServerMilliseconds) {
    auto uid = SignIn();
    // Three hours of skew push a timestamp taken from the unskewed clock below the before bound,
    // so only server time fits the window.
    const auto skew = std::chrono::hours(3);
    Cloud().SetServerClockSkew(skew);
    const auto before = std::chrono::duration_cast<std::chrono::milliseconds>(
                            (std::chrono::system_clock::now() + skew).time_since_epoch())
                            .count();
    Write("Players/" + uid + "/FirstLaunch", CloudValue::ServerTimestamp());
    // The placeholder in its raw JSON form, one level down. It is accepted although a dot is
    // refused in ordinary keys.
    auto raw = Ref("Players/" + uid + "/Raw").SetRawJsonValueAsync(R"({"t": {".sv": "timestamp"}})");
    PumpFrames(Cloud());
    ASSERT_TRUE(raw.IsCompletedSuccessfully());
    const auto after = std::chrono::duration_cast<std::chrono::milliseconds>(
                           (std::chrono::system_clock::now() + skew).time_since_epoch())
                           .count();
    for (const auto* path : {"/FirstLaunch", "/Raw/t"}) {
        auto value = Read("Players/" + uid + path);
        EXPECT_EQ(value.Type(), ValueType::Integer);
        EXPECT_GE(value.AsInt64(), before);
        EXPECT_LE(value.AsInt64(), after);
    }
}

TEST_F(Database, PushKeysAreTwentyCharactersInCreationOrder) {
    auto uid = SignIn();
    // A list under the player's own node (purchase lists are the server's to write).
    auto purchases = Ref("Players/" + uid + "/MessageHistory/Read");
    std::vector<std::string> made;
    for (int i = 0; i < 300; ++i) {
        // Push makes the key at once, without a frame, so keys can be collected before a single
        // write has been carried out.
        auto child = purchases.Push();
        made.push_back(child.Key());
        child.SetValueAsync(i);
        if (i == 150) {
            // Keys 151 to 299 are made with the clock ten minutes behind, yet must sort after the
            // earlier ones. A key built from the clock reading alone would fail here.
            Cloud().SetServerClockSkew(std::chrono::minutes(-10));  // the clock steps back
        }
    }
    PumpFrames(Cloud());
    std::set<std::string> distinct(made.begin(), made.end());
    EXPECT_EQ(distinct.size(), made.size());
    std::vector<std::string> read;
    std::int64_t expected = 0;
    // Children arrive in key order, so values counting up from 0 show that key order equals
    // creation order. A write that failed would leave a gap and break the count.
    for (const auto& child : Read(purchases.Path()).Children()) {
        EXPECT_EQ(child.Key().size(), 20u);
        EXPECT_EQ(child.AsInt64(), expected++);
        read.push_back(child.Key());
    }
    EXPECT_EQ(read, made);
}

TEST(CloudJsonExport, OnlyDenseIndexMapsBecomeArrays) {
    using nlohmann::json;
    // Holes are tolerated up to a point: keys 0 and 2 fill two of three slots and give an array,
    // while 0 and 9 fill two of ten and stay an object. One key that isn't an index, such as "a",
    // also keeps the object.
    EXPECT_TRUE(cloudjson::Export(json{{"0", 1}, {"1", 2}}).is_array());
    EXPECT_TRUE(cloudjson::Export(json{{"0", 1}, {"2", 2}}).is_array());
    EXPECT_TRUE(cloudjson::Export(json{{"0", 1}, {"9", 2}}).is_object());
    EXPECT_TRUE(cloudjson::Export(json{{"1", 1}, {"a", 2}}).is_object());
}

}  // namespace
}  // namespace vr::cloud::testing
