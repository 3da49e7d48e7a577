// A scan of a database file with whole pages lost goes on past each lost
// page at the end of its range, which the pages above it give: every row of
// every page that still reads is found, also between two lost pages and
// without any key to try there.

#include "platform/cloud/local/NodeStore.h"
#include "support/TestFolder.h"

#include <sqlite3.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace vr::cloud::local {
namespace {

constexpr int kRows = 3000;

std::string Key(int i) {
    char key[16];
    std::snprintf(key, sizeof key, "k%05d", i);
    return "Bulk/" + std::string(key);
}

// A page of the nodes' tree: its number, and the rows of the tree in key
// order it holds (a leaf's own rows, or an interior page's whole range).
struct TreePage {
    long number;
    int first;
    int count;
    std::string path;  // where it hangs: "/" the root, "/001/" its second child, ...
};

class LostPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = vr::testing::TestFolderPath("vr-lost-pages");
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        NodeStore store(File());
        store.Begin();
        store.Initialise();
        nlohmann::json bulk = nlohmann::json::object();
        for (int i = 0; i < kRows; ++i) {
            bulk[Key(i).substr(5)] = std::string(100, static_cast<char>('a' + i % 26));
        }
        store.Replace({"Bulk"}, bulk);
        store.Commit();
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::filesystem::path File() const { return folder_ / "database.sqlite"; }

    // The leaves in key order, each with the rows it holds: in the tree's
    // order a leaf's rows come before the divider that follows it.
    std::vector<TreePage> Leaves() const {
        std::vector<TreePage> leaves;
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(File().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db,
                                     "SELECT pageno, ncell, path FROM dbstat WHERE name = 'nodes' AND "
                                     "pagetype = 'leaf' ORDER BY path",
                                     -1, &stmt, nullptr),
                  SQLITE_OK);
        int next = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const int cells = sqlite3_column_int(stmt, 1);
            leaves.push_back({sqlite3_column_int(stmt, 0), next, cells,
                              reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2))});
            next += cells + 1;
        }
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return leaves;
    }

    // The number of the tree's page that hangs at path.
    long PageAt(const std::string& path) const {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(File().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT pageno FROM dbstat WHERE name = 'nodes' AND path = ?1", -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, path.c_str(), -1, SQLITE_TRANSIENT);
        const long page = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : 0;
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return page;
    }

    void Garble(long page) const {
        std::fstream file(File(), std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(static_cast<std::streamoff>(page - 1) * 4096);
        const std::string garbage(4096, '\xA5');
        file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }

    std::filesystem::path folder_;
};

struct Lost {
    const char* name;
    // Of the leaves in key order, those lost.
    std::function<std::vector<std::size_t>(std::size_t leaves)> pick;
};

void PrintTo(const Lost& lost, std::ostream* out) {
    *out << lost.name;
}

class LostLeaves : public LostPagesTest, public ::testing::WithParamInterface<Lost> {};

TEST_P(LostLeaves, EveryRowOfThePagesThatReadIsFound) {
    const std::vector<TreePage> leaves = Leaves();
    ASSERT_GT(leaves.size(), 20u) << "a tree of many leaves under interior pages";
    std::set<std::string> expected;
    for (int i = 0; i < kRows; ++i) {
        expected.insert(Key(i));
    }
    const std::vector<std::size_t> lost = GetParam().pick(leaves.size());
    for (std::size_t n = 0; n < lost.size(); ++n) {
        const TreePage& leaf = leaves[lost[n]];
        Garble(leaf.number);
        for (int i = leaf.first; i < leaf.first + leaf.count; ++i) {
            expected.erase(Key(i));
        }
        // The row between two lost leaves side by side is reached only
        // through one of them.
        if (n + 1 < lost.size() && lost[n + 1] == lost[n] + 1) {
            expected.erase(Key(leaf.first + leaf.count));
        }
    }
    NodeStore store(File());
    const ScanResult scan = store.Scan({}, true);
    std::set<std::string> found;
    for (const auto& row : scan.rows) {
        if (row.path.rfind("Bulk/", 0) == 0) {
            found.insert(row.path);
        }
    }
    EXPECT_EQ(found.size(), expected.size());
    EXPECT_EQ(found, expected);
    EXPECT_FALSE(scan.unreadable.empty());
    for (const auto& range : scan.unreadable) {
        for (const auto& key : found) {
            EXPECT_FALSE(range.Contains(key)) << key << " was read, yet noted as unreadable";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pages, LostLeaves,
    ::testing::Values(
        Lost{"TwoWithOneThatReadsBetween", [](std::size_t n) { return std::vector<std::size_t>{n / 2, n / 2 + 2}; }},
        Lost{"TwoSideBySide", [](std::size_t n) { return std::vector<std::size_t>{n / 3, n / 3 + 1}; }},
        Lost{"TheFirst", [](std::size_t) { return std::vector<std::size_t>{0}; }},
        Lost{"TheLast", [](std::size_t n) { return std::vector<std::size_t>{n - 1}; }},
        Lost{"EveryFourth", [](std::size_t n) {
                 std::vector<std::size_t> lost;
                 for (std::size_t i = 1; i < n; i += 4) {
                     lost.push_back(i);
                 }
                 return lost;
             }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LostPagesTest, ALostInteriorPageLosesOnlyTheRowsBelowIt) {
    const std::vector<TreePage> leaves = Leaves();
    const long interior = PageAt("/001/");
    ASSERT_GT(interior, 0) << "a tree of three levels";
    std::set<std::string> expected;
    for (int i = 0; i < kRows; ++i) {
        expected.insert(Key(i));
    }
    // Its leaves' rows and the dividers between them, on the page itself.
    std::vector<const TreePage*> below;
    for (const auto& leaf : leaves) {
        if (leaf.path.rfind("/001/", 0) == 0) {
            below.push_back(&leaf);
        }
    }
    ASSERT_GT(below.size(), 1u);
    for (int i = below.front()->first; i < below.back()->first + below.back()->count; ++i) {
        expected.erase(Key(i));
    }
    Garble(interior);
    NodeStore store(File());
    const ScanResult scan = store.Scan({}, true);
    std::set<std::string> found;
    for (const auto& row : scan.rows) {
        found.insert(row.path);
    }
    EXPECT_EQ(found, expected);
}

// A leaf whose kind still reads but whose cells do not is no lost page the
// tree above can tell the range of: the scan goes on at the keys it is given,
// here one at a time by a seek in another store, as the copy of a damaged file
// gives them.
TEST_F(LostPagesTest, AtALeafThatCannotBeToldTheKeysGivenOneByOneAreTried) {
    const std::vector<TreePage> leaves = Leaves();
    ASSERT_GT(leaves.size(), 20u);
    const TreePage& leaf = leaves[leaves.size() / 2];
    {
        std::fstream file(File(), std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(static_cast<std::streamoff>(leaf.number - 1) * 4096 + 1);  // past the kind
        const std::string garbage(4095, '\xA5');
        file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }
    std::set<std::string> expected;
    for (int i = 0; i < kRows; ++i) {
        if (i < leaf.first || i >= leaf.first + leaf.count) {
            expected.insert(Key(i));
        }
    }
    NodeStore keys((std::filesystem::path()));
    keys.Begin();
    keys.Initialise();
    nlohmann::json bulk = nlohmann::json::object();
    for (int i = 0; i < kRows; ++i) {
        bulk[Key(i).substr(5)] = i;
    }
    keys.Replace({"Bulk"}, bulk);
    keys.Commit();
    int asked = 0;
    const ResumeAfter fromKeys = [&](const std::string* after) {
        ++asked;
        return keys.KeyAfter(after);
    };
    NodeStore store(File());
    const ScanResult withKeys = store.Scan({}, true, fromKeys);
    std::set<std::string> found;
    for (const auto& row : withKeys.rows) {
        found.insert(row.path);
    }
    EXPECT_EQ(found, expected) << "the divider after the leaf is read from its right too";
    EXPECT_GE(asked, leaf.count) << "each key of the leaf is tried";
    ASSERT_EQ(withKeys.unreadable.size(), 1u);
    EXPECT_EQ(withKeys.unreadable[0].after, Key(leaf.first - 1));
    // Without them nothing past the leaf is reached: its subtree's end is past every row.
    const ScanResult alone = store.Scan({}, true);
    EXPECT_LT(alone.rows.size(), found.size());
}

// A scan that keeps no rows gives the keys of the leaves, and whole only the
// rows that are no leaf: one that does not decode, and a value with rows below it.
TEST_F(LostPagesTest, AScanWithoutItsRowsGivesWholeOnlyThoseThatAreNoLeaf) {
    {
        NodeStore store(File());
        store.Begin();
        store.InsertRows({StoredRow{Key(5), StoredCell{StoredCell::Type::Integer, 2, 0.0, {}},
                                    StoredCell{StoredCell::Type::Text, 0, 0.0, "not a number"}},
                          StoredRow{"Bulk", StoredCell{StoredCell::Type::Integer, 2, 0.0, {}},
                                    StoredCell{StoredCell::Type::Integer, 7, 0.0, {}}}});
        store.Commit();
    }
    NodeStore store(File());
    const ScanResult scan = store.Scan({}, false);
    ASSERT_EQ(scan.rows.size(), 2u);
    EXPECT_EQ(scan.rows[0].path, "Bulk");
    EXPECT_EQ(scan.rows[0].value.integer, 7);
    EXPECT_EQ(scan.rows[1].path, Key(5));
    EXPECT_EQ(scan.rows[1].value.bytes, "not a number");
    EXPECT_EQ(scan.leaves.size(), static_cast<std::size_t>(kRows - 1));
    EXPECT_EQ(scan.count, static_cast<std::size_t>(kRows + 1));
    EXPECT_EQ(scan.leaves[0].first, Key(0));
    EXPECT_EQ(scan.leaves[0].second, nlohmann::json::value_t::string);
}

TEST_F(LostPagesTest, ALostRootLeavesNothingToReadAndTheScanEnds) {
    Garble(PageAt("/"));
    NodeStore store(File());
    const ScanResult scan = store.Scan({Key(10), Key(2000)}, true);
    EXPECT_TRUE(scan.rows.empty());
    ASSERT_EQ(scan.unreadable.size(), 1u);
    EXPECT_FALSE(scan.unreadable[0].after);
    EXPECT_FALSE(scan.unreadable[0].before);
}

}  // namespace
}  // namespace vr::cloud::local
