/*
 * Checks that SafePath builds paths only from names that cannot lead out of their folder.
 * IsValidComponent judges one name, and CheckComponent throws InvalidPathError for the names it
 * rejects. Join takes a list of names below a root, JoinRelative takes one text and splits it at
 * slashes, and both refuse a bad part with that same error.
 */
#include "platform/engine/SafePath.h"

#include <gtest/gtest.h>

#include <string>

namespace vr::engine {
namespace {

struct ComponentCase {
    std::string component;
    bool valid;
};

class SafePathComponentTest : public ::testing::TestWithParam<ComponentCase> {};

TEST_P(SafePathComponentTest, AcceptsOnlyNamesThatStayInTheirFolder) {
    const ComponentCase& c = GetParam();
    EXPECT_EQ(SafePath::IsValidComponent(c.component), c.valid);
    if (c.valid) {
        EXPECT_NO_THROW(SafePath::CheckComponent(c.component));
    } else {
        EXPECT_THROW(SafePath::CheckComponent(c.component), InvalidPathError);
    }
}

// Only the exact names "." and ".." are refused for their dots, so ".backup" and "..." pass. The
// name with a zero byte is given its length of 3, since a plain C string would end at that byte
// and be tested as "a". A name of exactly kMaxComponentBytes is still accepted.
INSTANTIATE_TEST_SUITE_P(
    Components, SafePathComponentTest,
    ::testing::Values(ComponentCase{"PlayerCharacterParty.json", true},
                      ComponentCase{"3f2b-char_bst.json", true}, ComponentCase{".backup", true},
                      ComponentCase{"...", true}, ComponentCase{"", false}, ComponentCase{".", false},
                      ComponentCase{"..", false}, ComponentCase{"a/b", false}, ComponentCase{"/etc", false},
                      ComponentCase{"a\\b", false}, ComponentCase{std::string("a\0b", 3), false},
                      ComponentCase{std::string(SafePath::kMaxComponentBytes, 'a'), true},
                      ComponentCase{std::string(SafePath::kMaxComponentBytes + 1, 'a'), false},
                      ComponentCase{std::string(300, 'a'), false}));

TEST(SafePathTest, JoinAppendsEveryComponentBelowTheRoot) {
    EXPECT_EQ(SafePath::Join("/data", {"Character", "Heroes", "k1.json"}),
              std::filesystem::path("/data/Character/Heroes/k1.json"));
}

TEST(SafePathTest, JoinRefusesADataDerivedNameThatClimbsOut) {
    // An element of the list is one name and is not split, so this one is refused as a name with
    // slashes in it.
    EXPECT_THROW(SafePath::Join("/data", {"Character", "../../etc/passwd"}), InvalidPathError);
    EXPECT_THROW(SafePath::Join("/data", {".."}), InvalidPathError);
}

TEST(SafePathTest, AcceptedNameLeavesRoomForTheFileStoresCompanions) {
    // The temporary copy of a backup is the longest name an atomic write makes.
    const std::string name(SafePath::kMaxComponentBytes, 'a');
    // Around the name stand 1 + 8 + 36 + 4 = 49 more bytes, so kMaxComponentBytes can be raised
    // only while it stays at least 49 below kNameMax.
    const std::string companion = "." + name + ".backup." + std::string(36, 'g') + ".tmp";
    EXPECT_LE(companion.size(), SafePath::kNameMax);
    EXPECT_THROW(SafePath::JoinRelative("/data", "v/" + std::string(SafePath::kMaxComponentBytes + 1, 'a')),
                 InvalidPathError);
}

TEST(SafePathTest, JoinRelativeSkipsDoubledSeparatorsAndChecksSegments) {
    EXPECT_EQ(SafePath::JoinRelative("/data", "Character/pcs//pcs.json"),
              std::filesystem::path("/data/Character/pcs/pcs.json"));
    // With no segments to append, the root itself is the result.
    EXPECT_EQ(SafePath::JoinRelative("/data", ""), std::filesystem::path("/data"));
    EXPECT_THROW(SafePath::JoinRelative("/data", "v/../../x"), InvalidPathError);
    // A slash at the start is not skipped like a doubled one further in: it makes the path
    // absolute, and that is refused.
    EXPECT_THROW(SafePath::JoinRelative("/data", "/etc/passwd"), InvalidPathError);
    EXPECT_THROW(SafePath::JoinRelative("/data", std::string("a\0b", 3)), InvalidPathError);
}

}  // namespace
}  // namespace vr::engine
