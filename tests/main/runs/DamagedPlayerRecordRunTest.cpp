// A leaf of the player's cloud record that no client writes (a damaged
// database can hold one) is reported and read as its default, and the game
// starts on it: the home screen, or the terms asked for again when the leaf is
// the acceptance itself.

#include "GameProcess.h"

#include "platform/cloud/local/NodeStore.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>

namespace vr::testing {
namespace {

namespace fs = std::filesystem;

struct BadLeaf {
    const char* name;
    const char* leaf;
    int kind;  // the row's kind: 2 integer, 4 number, 5 text
    cloud::local::StoredCell value;
    bool asksForTheTerms;
};

// The case's name, so each test is named alike in every build.
void PrintTo(const BadLeaf& leaf, std::ostream* out) {
    *out << leaf.name;
}

// Puts the row in place as a damage would leave it, while no game has the file open.
void WriteRow(const fs::path& file, const std::string& path, int kind, cloud::local::StoredCell value) {
    cloud::local::NodeStore store(file);
    cloud::local::StoredCell kindCell;
    kindCell.type = cloud::local::StoredCell::Type::Integer;
    kindCell.integer = kind;
    store.Begin();
    store.InsertRows({cloud::local::StoredRow{path, kindCell, std::move(value)}});
    store.Commit();
}

cloud::local::StoredCell Text(const char* text) {
    return {cloud::local::StoredCell::Type::Text, 0, 0.0, text};
}
cloud::local::StoredCell Whole(std::int64_t value) {
    return {cloud::local::StoredCell::Type::Integer, value, 0.0, {}};
}
cloud::local::StoredCell Real(double value) {
    return {cloud::local::StoredCell::Type::Real, 0, value, {}};
}

class DamagedPlayerLeafRunTest : public ::testing::TestWithParam<BadLeaf> {};

TEST_P(DamagedPlayerLeafRunTest, IsReportedAndTheGameStarts) {
    const BadLeaf& c = GetParam();
    const fs::path root =
        fs::path(VR_BINARY_DIR) / "test-game-runs" / (std::string("damaged-leaf-") + c.name);
    fs::remove_all(root);
    fs::create_directories(root);
    const fs::path data = root / "data";
    WriteScript(root / "accept.json",
                {R"({"frames": 5})", R"({"tap": "GDPRModal (Clone)/Container/CheckBox"})",
                 R"({"tap": "GDPRModal (Clone)/Container/ContinueButton"})", R"({"wait": 3.0})",
                 R"({"expectActive": {"node": "Loading/Screen", "active": false}})"});
    const GameRun first = RunGame(data, root / "accept.json", std::nullopt, {}, std::chrono::seconds(300));
    ASSERT_EQ(first.exitCode, 0) << first.output;

    const auto auth = nlohmann::json::parse(ReadAll(data / "cloud" / "auth.json"), nullptr, false);
    ASSERT_TRUE(auth.is_object() && auth.value("userId", "") != "") << ReadAll(data / "cloud" / "auth.json");
    const std::string path = "Players/" + auth["userId"].get<std::string>() + "/" + c.leaf;
    WriteRow(data / "cloud" / "database.sqlite", path, c.kind, c.value);

    const std::string shown =
        c.asksForTheTerms
            ? R"({"expectActive": {"node": "GDPRModal (Clone)/Container/CheckBox", "active": true}})"
            : R"({"expectActive": {"node": "Foot Store", "active": true}})";
    WriteScript(
        root / "again.json",
        {R"({"frames": 5})", R"({"waitFor": {"node": "Loading/Screen", "active": false, "seconds": 20.0}})",
         R"({"wait": 1.0})", shown, R"({"screenshot": ")" + (root / "started.png").string() + R"("})"});
    const GameRun again = RunGame(data, root / "again.json", std::nullopt, {}, std::chrono::seconds(300));
    EXPECT_EQ(again.exitCode, 0) << again.output;
    EXPECT_NE(again.output.find(std::string("damaged leaves, read as their defaults: ") + c.leaf),
              std::string::npos)
        << again.output;
}

INSTANTIATE_TEST_SUITE_P(Leaves, DamagedPlayerLeafRunTest,
                         ::testing::Values(BadLeaf{"KeysAsText", "EventKeyBalance", 5, Text("many"), false},
                                           BadLeaf{"KeysTooMany", "EventKeyBalance", 2,
                                                   Whole(std::int64_t{1} << 62), false},
                                           BadLeaf{"KeysHuge", "EventKeyBalance", 4, Real(1e300), false},
                                           BadLeaf{"VersionNegative", "Version", 2, Whole(-1), false},
                                           BadLeaf{"TermsAsText", "TermsAccept", 5, Text("yes"), true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vr::testing
