/*
 * Damages the local cloud's SQLite file, its copy or its seed while no client is open, then checks
 * what the next open saves and reports. A test writes through a client, closes it, changes the
 * files with Sql, Garble or plain file calls, and reads again. Cloud() opens a new client on first
 * use, so that read is what sets off the repair, and a log capture has to start before it. Server
 * nodes can come back from the seed, but a player's records only from the file's readable rows or
 * from the copy the close leaves.
 */
#include "CloudTestSupport.h"

#include "platform/cloud/CloudJson.h"
#include "platform/engine/Log.h"

#include <sqlite3.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vr::cloud::testing {
namespace {

std::filesystem::path CloudFolder(const std::filesystem::path& data) {
    return data / "cloud";
}

// A prefix also takes in longer names: "database.sqlite.damaged-" finds the "damaged-rows-" files
// too, so a count of one under it leaves no room for a second file of either sort. The folder must
// exist, or the iterator throws.
std::vector<std::filesystem::path> FilesStartingWith(const std::filesystem::path& folder,
                                                     const std::string& prefix) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // Searching backwards from position 0 can match only at the start, which makes this a
        // starts-with test.
        if (entry.path().filename().string().rfind(prefix, 0) == 0) {
            found.push_back(entry.path());
        }
    }
    return found;
}

// Statements run on a database file while no client has it open.
void Sql(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    // sqlite3_exec runs all statements in the text, so a case can hold several, parted by
    // semicolons.
    const int code = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    // Copied before the free, and the result is asserted last, because a failed ASSERT returns at
    // once and would skip the clean-up.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(code, SQLITE_OK) << message << " in " << sql;
}

// The leaf value at path in a database file (a copy included), as text.
std::optional<std::string> RowOf(const std::filesystem::path& file, const std::string& path) {
    sqlite3* db = nullptr;
    std::optional<std::string> value;
    // Read-only, so looking at a copy neither creates nor changes it. A file that does not open, a
    // missing table and a missing row all give an empty result.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM nodes WHERE path = ?1", -1, &stmt, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(stmt, 1, path.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(stmt) == SQLITE_ROW) {
                // SQLite converts a number to text here, so a stored 3 reads as "3". Its buffer
                // lasts only until the statement is finalized, hence the copy into a string.
                value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            }
        }
        // Must come before the close, which refuses while a statement is open. Finalizing a null
        // statement does nothing.
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return value;
}

// Makes an SQL text literal by doubling single quotes: it's becomes 'it''s'.
std::string Quoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text) {
        out += c;
        if (c == '\'') {
            out += '\'';
        }
    }
    return out + "'";
}

class DamageTest : public LocalCloudTest {
protected:
    std::filesystem::path File() const { return CloudFolder(DataFolder()) / "database.sqlite"; }

    // Closes the client, so the file can be changed as a damage would.
    void Close() {
        // Destroying the client saves its data and leaves the copy. The drain then runs what it
        // had queued for the main thread, so nothing of the old client reaches the next one.
        cloud_.reset();
        engine::MainThread::Get().Drain();
    }

    // One report per line. A missing file reads as empty text and counts as 0.
    std::size_t CrashReportLines() {
        const auto text = ReadFile(CloudFolder(DataFolder()) / "crash-reports.jsonl");
        return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    }
};

// kind and value are pasted into the statement as they are, so a case can give NULL, a cast or a
// quoted text. The path is quoted by the test.
struct DamagedRow {
    const char* name;
    std::string path;   // below the player's node
    const char* kind;   // SQL
    const char* value;  // SQL
};

class DamagedRows : public DamageTest, public ::testing::WithParamInterface<DamagedRow> {};

// Builds a path of that many keys, the digit starting over after 9: three keys give "k0/k1/k2",
// and the eleventh is "k0" again.
std::string DeepPath(std::size_t keys) {
    std::string path;
    for (std::size_t i = 0; i < keys; ++i) {
        path += (i ? "/k" : "k") + std::to_string(i % 10);
    }
    return path;
}

// Puts one bad row beside three good ones and expects the open to move it to a file of its own,
// report it, and load the others.
TEST_P(DamagedRows, AreSetAsideReportedAndTheRestLoads) {
    const auto uid = SignIn();
    const std::string node = "Players/" + uid;
    Write(node, CloudValue::Map{{"Gold", 5}, {"TermsAccept", true}, {"Name", "Ann"}});
    Close();
    const std::string path = node + "/" + GetParam().path;
    Sql(File(), "INSERT OR REPLACE INTO nodes (path, kind, value) VALUES (" + Quoted(path) + ", " +
                    GetParam().kind + ", " + GetParam().value + ")");
    {
        // Started before the read, since it is the read that opens the client and finds the row.
        engine::Log::Capture capture;
        const auto record = Read(node);
        ASSERT_TRUE(record.Exists());
        // The three written leaves in key order, with no trace of the bad row.
        EXPECT_EQ(record.RawJson(), R"({"Gold":5,"Name":"Ann","TermsAccept":true})");
        EXPECT_TRUE(capture.Contains("set aside")) << capture.Text();
        EXPECT_EQ(Read("AppVersions/Android/MinVersion").AsText(), "1.0.0.0");
        EXPECT_EQ(Read("").Child(node + "/Gold").AsInt64(), 5) << "a read of everything works too";
    }
    const auto aside = FilesStartingWith(CloudFolder(DataFolder()), "database.sqlite.damaged-rows-");
    ASSERT_EQ(aside.size(), 1u);
    // The set-aside file holds one JSON object per line; the first is the row, with its full path
    // and a reason.
    const auto line = nlohmann::json::parse(ReadFile(aside[0]).substr(0, ReadFile(aside[0]).find('\n')));
    EXPECT_EQ(line["path"], path);
    EXPECT_FALSE(line["why"].get<std::string>().empty());
    EXPECT_GE(CrashReportLines(), 1u);
    // The repaired file must still take writes, and the next open must find nothing left to set
    // aside.
    Write(node + "/Gold", 6);
    engine::Log::Capture again;
    Restart();
    EXPECT_EQ(Read(node + "/Gold").AsInt64(), 6);
    EXPECT_FALSE(again.Contains("damaged")) << "set aside once, not found again";
}

// By the cases, kind 1 is a bool, 2 an integer, 3 a large number kept as text, 4 a floating-point
// number and 5 a text; 9 is none of them. The player's node is two keys deep, so kMaxDepth - 1
// keys below it make kMaxDepth + 1, one too many. 9e999 is beyond a double and is stored as
// infinity. In the broken texts, C3 opens a two-byte UTF-8 character, and 28 or the end of the
// text cannot complete it.
INSTANTIATE_TEST_SUITE_P(
    Rows, DamagedRows,
    ::testing::Values(
        DamagedRow{"HundredThousandLevelsDeep", DeepPath(100000), "2", "1"},
        DamagedRow{"OneLevelPastTheLimit", DeepPath(cloudjson::kMaxDepth - 1), "2", "1"},
        DamagedRow{"LargeNumberThatDoesNotParse", "Big", "3", "'12x'"},
        DamagedRow{"LargeNumberOutOfRange", "Big", "3", "'99999999999999999999999'"},
        DamagedRow{"IntegerHoldingText", "Level", "2", "'ten'"},
        DamagedRow{"BoolHoldingTwo", "Flag", "1", "2"}, DamagedRow{"InfiniteNumber", "Rate", "4", "9e999"},
        DamagedRow{"TextHoldingANumber", "Title", "5", "12"},
        DamagedRow{"TextThatIsNotUtf8", "Title", "5", "CAST(X'C328' AS TEXT)"},
        DamagedRow{"TextNotUtf8AfterEightLetters", "Title", "5", "CAST(X'41424344454647484A4BC328' AS TEXT)"},
        DamagedRow{"TextCutInTheLastOfItsEightBytes", "Title", "5", "CAST(X'41424344454647C3' AS TEXT)"},
        DamagedRow{"MissingValue", "Title", "5", "NULL"}, DamagedRow{"UnknownKind", "Title", "9", "'x'"},
        DamagedRow{"KindThatIsText", "Title", "'text'", "'x'"}, DamagedRow{"InvalidKey", "a$b", "2", "1"},
        DamagedRow{"EmptyKey", "a//b", "2", "1"}, DamagedRow{"ControlCharacterInKey", "a\tb", "2", "1"}),
    [](const auto& info) { return std::string(info.param.name); });

// The other side of the OneLevelPastTheLimit case: 2 + (kMaxDepth - 2) keys are exactly kMaxDepth,
// which must load without a report.
TEST_F(DamageTest, NodeAtTheDeepestLevelAllowedLoads) {
    const auto uid = SignIn();
    Close();
    // The player's node is two keys deep.
    const std::string path = "Players/" + uid + "/" + DeepPath(cloudjson::kMaxDepth - 2);
    Sql(File(), "INSERT INTO nodes (path, kind, value) VALUES (" + Quoted(path) + ", 2, 7)");
    engine::Log::Capture capture;
    EXPECT_EQ(Read(path).AsInt64(), 7);
    // Reading from the player's node has to build and write out the whole nested map, not just
    // fetch one leaf.
    EXPECT_FALSE(Read("Players/" + uid).RawJson().empty());
    EXPECT_FALSE(capture.Contains("damaged"));
}

TEST_F(DamageTest, ValueWithRowsBelowItIsSetAsideAndTheMapKept) {
    const auto uid = SignIn();
    Write("Players/" + uid + "/Slot/a", 2);
    Close();
    // Slot is now a value and also the parent of Slot/a. The rows below win, so only the value at
    // Slot is set aside.
    Sql(File(), "INSERT INTO nodes (path, kind, value) VALUES ('Players/" + uid + "/Slot', 2, 1)");
    engine::Log::Capture capture;
    EXPECT_EQ(Read("Players/" + uid + "/Slot").RawJson(), R"({"a":2})");
    EXPECT_EQ(Read("Players/" + uid).RawJson(), R"({"Slot":{"a":2}})");
    EXPECT_TRUE(capture.Contains("set aside"));
}

TEST_F(DamageTest, DamagedServerLeafIsSetAsideAndComesBackFromTheSeed) {
    // Opens the client once, so that the seed's nodes are in the file before one is damaged.
    Read("AppVersions");
    Close();
    // Text that is no number under the large-number kind: the row does not decode, so it is first
    // set aside and then, being missing, restored.
    Sql(File(), "UPDATE nodes SET kind = 3, value = 'zz' WHERE path = 'AppVersions/Android/MinVersion'");
    engine::Log::Capture capture;
    EXPECT_EQ(Read("AppVersions/Android/MinVersion").AsText(), "1.0.0.0");
    EXPECT_TRUE(capture.Contains("set aside"));
    EXPECT_TRUE(capture.Contains("restored from the seed"));
}

// sql may hold several statements, which Sql runs in order.
struct ChangedServerRows {
    const char* name;
    const char* sql;
};

class ServerRowsChanged : public DamageTest, public ::testing::WithParamInterface<ChangedServerRows> {};

// Rows that decode but no longer match the seed, in a healthy file: the open
// finds them from the rows it has read and puts the seed's nodes back once.
TEST_P(ServerRowsChanged, ComeBackFromTheSeedAtTheNextOpenAndThePlayerStays) {
    const auto uid = SignIn();
    // A player leaf among the changed server rows, to show that the restore leaves the players'
    // records alone.
    Write("Players/" + uid + "/Version", "Mine");
    Read("AppVersions");
    Close();
    Sql(File(), GetParam().sql);
    {
        engine::Log::Capture capture;
        EXPECT_EQ(Read("AppVersions/Android/MinVersion").AsText(), "1.0.0.0");
        EXPECT_EQ(Read("CoreData/v1/DataVersions/Races").AsInt64(), 3);
        EXPECT_EQ(Read("Players/" + uid + "/Version").AsText(), "Mine");
        EXPECT_TRUE(capture.Contains("restored from the seed"));
        // Each of these rows decodes, so only the comparison with the seed can find the change.
        EXPECT_FALSE(capture.Contains("set aside"));
    }
    Close();
    // The restored nodes were written to the file, so a second open has nothing to put back.
    engine::Log::Capture again;
    EXPECT_EQ(Read("AppVersions/Android/MinVersion").AsText(), "1.0.0.0");
    EXPECT_FALSE(again.Contains("restored from the seed")) << "restored once, kept";
}

// The cases are a leaf gone, a leaf of another kind, and a value and a map swapped in either
// direction. Where the shape changes, the old rows are deleted first, so that a value with rows
// below it, which would be set aside, does not arise.
INSTANTIATE_TEST_SUITE_P(
    Rows, ServerRowsChanged,
    ::testing::Values(
        ChangedServerRows{"Missing", "DELETE FROM nodes WHERE path = 'AppVersions/Android/MinVersion'"},
        ChangedServerRows{"OfAnotherKind",
                          "UPDATE nodes SET kind = 2, value = 7 WHERE path = 'AppVersions/Android/MinVersion'"},
        ChangedServerRows{"AMapForAValue",
                          "DELETE FROM nodes WHERE path = 'AppVersions/Android/MinVersion'; "
                          "INSERT INTO nodes (path, kind, value) VALUES ('AppVersions/Android/MinVersion/x', 2, 1)"},
        ChangedServerRows{"AValueForAMap",
                          "DELETE FROM nodes WHERE path LIKE 'CoreData/v1/DataVersions/%'; "
                          "INSERT INTO nodes (path, kind, value) VALUES ('CoreData/v1/DataVersions', 5, 'oops')"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DamageTest, ValueWithRowsBelowItIsFoundPastKeysThatSortBetweenThem) {
    const auto uid = SignIn();
    Write("Players/" + uid + "/Slot/a", 2);
    // '-' is 45 and '/' is 47, so both "Slot-a" and "Slot-a-b" sort ahead of "Slot/a". Comparing a
    // row only with the one after it would miss the conflict.
    Write("Players/" + uid + "/Slot-a", 3);
    Write("Players/" + uid + "/Slot-a-b", 4);
    Close();
    // "Slot-a" sorts between "Slot" and "Slot/a": the value at "Slot" still has rows below it.
    Sql(File(), "INSERT INTO nodes (path, kind, value) VALUES ('Players/" + uid + "/Slot', 2, 1)");
    engine::Log::Capture capture;
    EXPECT_EQ(Read("Players/" + uid).RawJson(), R"({"Slot":{"a":2},"Slot-a":3,"Slot-a-b":4})");
    EXPECT_EQ(FilesStartingWith(CloudFolder(DataFolder()), "database.sqlite.damaged-rows-").size(), 1u);
}

TEST_F(DamageTest, ASeedChangedBetweenStartsIsCheckedAgain) {
    EXPECT_EQ(Read("AppVersions/Android/MinVersion").AsText(), "1.0.0.0");
    Close();
    // MinVersion stays as it was and RecoVersion is new, so the file already in use lacks one node
    // of the seed.
    WriteFile(SeedFolder() / "AppVersions.json", R"({"Android": {"MinVersion": "1.0.0.0", "RecoVersion": "2.0"}})");
    engine::Log::Capture capture;
    EXPECT_EQ(Read("AppVersions/Android/RecoVersion").AsText(), "2.0");
    EXPECT_TRUE(capture.Contains("restored from the seed"));
}

// The seed is read again only when it or a server node changed: a start after
// play that wrote only the players' records parses no seed file.
TEST_F(DamageTest, AStartAfterOnlyThePlayersChangedReadsNoSeed) {
    // Makes seed reading visible: parsing the seed logs this file as skipped, so a log without
    // that line means no seed file was parsed.
    WriteFile(SeedFolder() / "Broken.json", "{ not json");
    {
        engine::Log::Capture capture;
        const auto uid = SignIn();
        Write("Players/" + uid + "/Version", "Mine");
        // Allowed because the fixture's seed defines event e1.
        Write("Events/e1/Players/" + uid + "/TotalChestsEarned", 5);
        EXPECT_TRUE(capture.Contains("Broken.json skipped"));
    }
    // The event's node is there now, through its players: checked once more.
    Close();
    // This second start may still read the seed and is not captured; the start after it is the one
    // that must not.
    const auto uid = SignIn();
    Write("Players/" + uid + "/Version", "Mine again");
    Write("Events/e1/Players/" + uid + "/TotalChestsEarned", 6);
    Close();
    {
        engine::Log::Capture capture;
        EXPECT_EQ(Read("Players/" + uid + "/Version").AsText(), "Mine again");
        EXPECT_EQ(Read("AppVersions/Android/MinVersion").AsText(), "1.0.0.0");
        // Nothing but player records changed since the last check, so the line must be absent.
        EXPECT_FALSE(capture.Contains("Broken.json skipped"));
    }
    Close();
    // Control case: with a server leaf changed, the same line has to come back.
    Sql(File(), "UPDATE nodes SET kind = 2, value = 7 WHERE path = 'AppVersions/Android/MinVersion'");
    engine::Log::Capture capture;
    EXPECT_EQ(Read("AppVersions/Android/MinVersion").AsText(), "1.0.0.0");
    EXPECT_TRUE(capture.Contains("Broken.json skipped")) << "a changed server leaf is checked again";
}

// A player with a record of many rows, so that the file has many pages.
class DamagedPages : public DamageTest {
protected:
    // Writes 1500 rows of 120 characters, 180000 bytes of values alone, which is more than 40
    // pages of 4096. A garbled stretch in the middle then falls among the Bulk rows.
    std::string MakePlayer() {
        const auto uid = SignIn();
        CloudValue::Map bulk;
        for (int i = 0; i < 1500; ++i) {
            // Keys run from k1000 to k2499, all of one length, so text order is number order. The
            // letter follows the index (27 gives 'b'), which lets a test work out the value a row
            // had.
            bulk["k" + std::to_string(1000 + i)] = std::string(120, 'a' + static_cast<char>(i % 26));
        }
        Write("Players/" + uid,
              CloudValue::Map{{"TermsAccept", true}, {"Version", "Default"}, {"Bulk", bulk}});
        return uid;
    }

    // Overwrites pages of the closed file (or of another), from the first-th on (1 is the header).
    void Garble(int first, int count, const std::filesystem::path& of = {}) {
        // Opened for reading as well as writing, which keeps the existing content; writing alone
        // would empty the file first.
        std::fstream file(of.empty() ? File() : of, std::ios::in | std::ios::out | std::ios::binary);
        // Pages count from 1, so page 3 starts at byte 8192.
        file.seekp(static_cast<std::streamoff>(first - 1) * 4096);
        const std::string garbage(static_cast<std::size_t>(count) * 4096, '\xA5');
        file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }

    // Counts the Bulk rows but does not compare their values; tests that care about those check
    // them on their own.
    void ExpectRecordWhole(const std::string& uid) {
        const auto record = Read("Players/" + uid);
        EXPECT_TRUE(record.Child("TermsAccept").AsBool());
        EXPECT_EQ(record.Child("Bulk").ChildrenCount(), 1500u);
    }

    // Uses the same page size of 4096 as Garble.
    std::size_t Pages() const { return std::filesystem::file_size(File()) / 4096; }
};

TEST_F(DamagedPages, UnreadablePagesAreTakenFromTheCopyAndReadableNewerRowsKept) {
    const auto uid = MakePlayer();
    Close();  // the close leaves a copy
    const auto copy = CloudFolder(DataFolder()) / "database.sqlite.backup";
    ASSERT_TRUE(std::filesystem::exists(copy));
    // The next close would write a copy that has Zed too. Putting this older one back afterwards
    // leaves Zed in the database alone, so reading 9 proves that the row came from the damaged
    // file.
    const auto older = root_ / "older-copy";
    std::filesystem::copy_file(copy, older);
    Write("Players/" + uid + "/Zed", 9);  // sorts last: its page is left whole
    Close();
    std::filesystem::copy_file(older, copy, std::filesystem::copy_options::overwrite_existing);
    // Makes sure that the three middle pages are far from both the header and the last rows.
    ASSERT_GT(Pages(), 20u);
    Garble(static_cast<int>(Pages() / 2), 3);
    engine::Log::Capture capture;
    ExpectRecordWhole(uid);
    EXPECT_EQ(Read("Players/" + uid + "/Zed").AsInt64(), 9) << "newer than the copy, readable";
    EXPECT_TRUE(capture.Contains("cannot be read")) << capture.Text();
    EXPECT_TRUE(capture.Contains("copy")) << capture.Text();
    // The damaged file itself is kept, once, and no file of single damaged rows was made beside
    // it.
    EXPECT_EQ(FilesStartingWith(CloudFolder(DataFolder()), "database.sqlite.damaged-").size(), 1u);
    EXPECT_GE(CrashReportLines(), 1u);
    EXPECT_EQ(Read("AppVersions/Android/MinVersion").AsText(), "1.0.0.0");
    // The rebuild has to be on disk, not just in the client that made it.
    Restart();
    ExpectRecordWhole(uid);
}

// The rebuild starts from the copy: rows changed or removed since it, where the
// damaged file still reads them, must come out as the file has them.
TEST_F(DamagedPages, RowsChangedOrRemovedSinceTheCopyKeepTheirChangeWhereTheFileReads) {
    const auto uid = MakePlayer();
    // In the copy, but removed from the file further down.
    Write("Players/" + uid + "/Yon", 1);
    Close();
    const auto copy = CloudFolder(DataFolder()) / "database.sqlite.backup";
    const auto older = root_ / "older-copy";
    std::filesystem::copy_file(copy, older);
    Write("Players/" + uid + "/Version", "Changed");
    // Writing an empty value removes the node. A rebuild that took all the copy's rows would bring
    // it back with the value 1.
    Write("Players/" + uid + "/Yon", CloudValue());
    Write("Players/" + uid + "/Bulk/k1000", "first changed");  // sorts first: its page is left whole
    Close();
    std::filesystem::copy_file(older, copy, std::filesystem::copy_options::overwrite_existing);
    // Falls among the Bulk rows in the middle, while Version, Yon and k1000 have to come from
    // pages that still read.
    Garble(static_cast<int>(Pages() / 2), 3);
    engine::Log::Capture capture;
    EXPECT_EQ(Read("Players/" + uid + "/Version").AsText(), "Changed");
    EXPECT_FALSE(Read("Players/" + uid + "/Yon").Exists()) << "removed after the copy was made";
    EXPECT_EQ(Read("Players/" + uid + "/Bulk/k1000").AsText(), "first changed");
    ExpectRecordWhole(uid);
    EXPECT_TRUE(capture.Contains("cannot be read")) << capture.Text();
    // The same answers after another open show that the changes were merged into the rebuilt file.
    Restart();
    EXPECT_EQ(Read("Players/" + uid + "/Version").AsText(), "Changed");
    EXPECT_FALSE(Read("Players/" + uid + "/Yon").Exists());
    ExpectRecordWhole(uid);
}

// A copy damaged too still gives what it reads: the file's lost rows come
// from it where its pages read, rows the file holds newer are kept, and the
// copy stays beside the rebuild.
TEST_F(DamagedPages, ACopyDamagedElsewhereGivesTheLostRowsAndTheFileItsNewerOnes) {
    const auto uid = MakePlayer();
    Close();
    const auto copy = CloudFolder(DataFolder()) / "database.sqlite.backup";
    const auto older = root_ / "older-copy";
    std::filesystem::copy_file(copy, older);
    Write("Players/" + uid + "/Bulk/k1000", "first changed");  // sorts first: its page is left whole
    Write("Players/" + uid + "/Zed", 9);                       // sorts last
    Close();
    std::filesystem::copy_file(older, copy, std::filesystem::copy_options::overwrite_existing);
    const int pages = static_cast<int>(Pages());
    // With more than 20 pages the two garbled ranges below cannot meet: for 60 pages the file
    // loses 30 to 32 and the copy 45 and 46. What one has lost can then still be read in the
    // other.
    ASSERT_GT(pages, 20);
    Garble(pages / 2, 3);
    Garble(pages * 3 / 4, 2, copy);
    engine::Log::Capture capture;
    // All 1500 rows are needed, and the lost ones can come only from the part of the copy that
    // still reads.
    ExpectRecordWhole(uid);
    EXPECT_EQ(Read("Players/" + uid + "/Bulk/k1000").AsText(), "first changed");
    EXPECT_EQ(Read("Players/" + uid + "/Zed").AsInt64(), 9);
    EXPECT_TRUE(capture.Contains("is damaged too")) << capture.Text();
    // The damaged copy is kept under another name and not replaced by the copy of the rebuild.
    EXPECT_EQ(FilesStartingWith(CloudFolder(DataFolder()), "database.sqlite.backup-before-rebuild-").size(), 1u);
    Restart();
    ExpectRecordWhole(uid);
    EXPECT_EQ(Read("Players/" + uid + "/Zed").AsInt64(), 9);
}

// Where the file reads, it is the newer: a row in the copy only is gone, one
// in both is the file's, and a row in a lost range is the copy's.
TEST_F(DamagedPages, TheCopyGivesOnlyTheLostRangesAndTheFileTheRest) {
    const auto uid = MakePlayer();
    Close();
    const auto copy = CloudFolder(DataFolder()) / "database.sqlite.backup";
    const auto older = root_ / "older-copy";
    std::filesystem::copy_file(copy, older);
    CloudValue::Map changed;
    for (int i = 0; i < 1500; ++i) {
        // A capital Z is not among the letters MakePlayer uses, so each value tells whether it
        // came from the file or from the older copy.
        changed["k" + std::to_string(1000 + i)] = std::string(120, 'Z');
    }
    Write("Players/" + uid + "/Bulk", changed);
    Close();
    std::filesystem::copy_file(older, copy, std::filesystem::copy_options::overwrite_existing);
    Garble(static_cast<int>(Pages() / 2), 3);
    engine::Log::Capture capture;
    const auto bulk = Read("Players/" + uid + "/Bulk");
    // The count comes first: a missing row would otherwise be taken for one from the copy.
    ASSERT_EQ(bulk.ChildrenCount(), 1500u) << capture.Text();
    std::size_t fromFile = 0;
    std::size_t fromCopy = 0;
    for (int i = 0; i < 1500; ++i) {
        const std::string value = bulk.Child("k" + std::to_string(1000 + i)).AsText();
        if (value == std::string(120, 'Z')) {
            ++fromFile;
        } else {
            // A value that is not the new one must be exactly the one MakePlayer wrote for this
            // index, so a mangled row fails here.
            EXPECT_EQ(value, std::string(120, 'a' + static_cast<char>(i % 26))) << i;
            ++fromCopy;
        }
    }
    EXPECT_GT(fromFile, 1000u) << "every row the file reads is its own";
    EXPECT_GT(fromCopy, 0u) << "the lost pages' rows are the copy's";
    // Three pages are 12288 bytes, room for at most 102 values of 120 characters. Far more rows
    // from the copy would mean that readable ones had been replaced.
    EXPECT_LT(fromCopy, 200u);
}

// A start on the bytes a clean close left needs no check of every row; any
// change of the file since (a damage, a log of commits a kill left) is found
// as before.
TEST_F(DamagedPages, AStartOnTheFileAsClosedSkipsItsCheckAndAnyChangeSinceIsFound) {
    const auto uid = MakePlayer();
    Close();
    // Left by a clean close; it lets the next open tell whether the file is still as it was
    // closed.
    const auto note = CloudFolder(DataFolder()) / "database.sqlite.clean";
    ASSERT_TRUE(std::filesystem::exists(note));
    {
        // Nothing touched the file since the close, so the check may be skipped and the record
        // must still be whole.
        engine::Log::Capture capture;
        ExpectRecordWhole(uid);
        EXPECT_TRUE(capture.Contains("opened without its check")) << capture.Text();
    }
    Write("Players/" + uid + "/Zed", 9);
    Close();
    {
        engine::Log::Capture capture;
        EXPECT_EQ(Read("Players/" + uid + "/Zed").AsInt64(), 9);
        EXPECT_TRUE(capture.Contains("opened without its check")) << "a clean close after writes";
    }
    Close();
    // A log of commits beside the file (as a kill leaves it) is more than the digest saw.
    WriteFile(CloudFolder(DataFolder()) / "database.sqlite-wal", std::string(64, 'x'));
    {
        engine::Log::Capture capture;
        // The 64 bytes are no valid log, so SQLite takes no commits from them. Their presence
        // alone has to bring the check back.
        ExpectRecordWhole(uid);
        EXPECT_FALSE(capture.Contains("opened without its check"));
    }
    Close();
    // The note of the last close is still there, but the bytes it vouches for have changed, so the
    // open has to check and then mend the file.
    Garble(static_cast<int>(Pages() / 2), 3);
    engine::Log::Capture capture;
    ExpectRecordWhole(uid);
    EXPECT_EQ(Read("Players/" + uid + "/Zed").AsInt64(), 9);
    EXPECT_FALSE(capture.Contains("opened without its check"));
    EXPECT_TRUE(capture.Contains("cannot be read")) << capture.Text();
}

TEST_F(DamagedPages, WithoutACopyTheReadableRowsAreKeptAndTheLossReported) {
    const auto uid = MakePlayer();
    Close();
    // With the copy gone, nothing can replace the garbled rows.
    std::filesystem::remove(CloudFolder(DataFolder()) / "database.sqlite.backup");
    Garble(static_cast<int>(Pages() / 2), 2);
    engine::Log::Capture capture;
    const auto record = Read("Players/" + uid);
    EXPECT_TRUE(record.Child("TermsAccept").AsBool());
    // The bounds are wide on purpose: some rows must be missing, yet the readable ones on both
    // sides of the gap must be kept.
    EXPECT_GT(record.Child("Bulk").ChildrenCount(), 500u);
    EXPECT_LT(record.Child("Bulk").ChildrenCount(), 1500u);
    EXPECT_TRUE(capture.Contains("they are lost")) << capture.Text();
}

TEST_F(DamagedPages, TruncatedFileIsMendedFromTheCopy) {
    const auto uid = MakePlayer();
    Close();
    // Half the pages are gone while the header still describes the full file. This is reported as
    // a file that cannot be used, not as pages that cannot be read.
    std::filesystem::resize_file(File(), std::filesystem::file_size(File()) / 2);
    engine::Log::Capture capture;
    ExpectRecordWhole(uid);
    EXPECT_TRUE(capture.Contains("cannot be used")) << capture.Text();
}

// Tells apart a database that is there with no bytes and one that is not there at all.
struct LostFile {
    const char* name;
    bool remove;  // else emptied
};

class LostDatabase : public DamageTest, public ::testing::WithParamInterface<LostFile> {};

TEST_P(LostDatabase, ThePlayerComesBackFromTheCopyAndTheLossIsReported) {
    const auto uid = SignIn();
    Write("Players/" + uid, CloudValue::Map{{"TermsAccept", true}, {"Gold", 12}});
    Close();
    // The empty suffix is the database itself. Its companion files go too, so no log of commits is
    // left to supply the rows.
    for (const char* companion : {"", "-wal", "-shm"}) {
        std::filesystem::remove(File().string() + companion);
    }
    // Recreated with a length of zero; in the other case the path stays missing while the copy
    // beside it remains.
    if (!GetParam().remove) {
        WriteFile(File(), "");
    }
    engine::Log::Capture capture;
    EXPECT_TRUE(Read("Players/" + uid + "/TermsAccept").AsBool());
    // The database held this value and is gone, so 12 can come only from the copy.
    EXPECT_EQ(Read("Players/" + uid + "/Gold").AsInt64(), 12);
    EXPECT_TRUE(capture.Contains("cannot be used")) << capture.Text();
    EXPECT_TRUE(capture.Contains("is kept")) << capture.Text();
    EXPECT_EQ(Read("AppVersions/Android/MinVersion").AsText(), "1.0.0.0");
}

INSTANTIATE_TEST_SUITE_P(Files, LostDatabase,
                         ::testing::Values(LostFile{"Emptied", false}, LostFile{"Removed", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DamageTest, EmptyFileWithoutACopyIsReportedAndTheSeedUsed) {
    // No client was opened yet, so this closes nothing and no copy exists. The empty file is the
    // first thing in the folder.
    Close();
    WriteFile(File(), "");
    engine::Log::Capture capture;
    EXPECT_EQ(Read("AppVersions/Android/MinVersion").AsText(), "1.0.0.0");
    EXPECT_TRUE(capture.Contains("the file is empty")) << capture.Text();
    EXPECT_TRUE(capture.Contains("records are lost")) << capture.Text();
}

TEST_F(DamageTest, CopyFollowsTheWritesAtItsInterval) {
    // Has to be set before SignIn, because Cloud() reads the interval when it creates the client.
    // Zero makes a copy due at each flush.
    copyInterval_ = std::chrono::milliseconds(0);
    const auto uid = SignIn();
    const auto copy = CloudFolder(DataFolder()) / "database.sqlite.backup";
    Write("Players/" + uid + "/Gold", 3);
    // Waits for the write to reach the disk, since RowOf opens the copy apart from the client.
    Cloud().Flush();
    EXPECT_EQ(RowOf(copy, "Players/" + uid + "/Gold"), "3");
    Write("Players/" + uid + "/Gold", 4);
    Cloud().Flush();
    EXPECT_EQ(RowOf(copy, "Players/" + uid + "/Gold"), "4");
    // The prefix ends in a hyphen, so the plain copy does not match. Ordinary copying replaces it
    // in place and keeps no old ones.
    EXPECT_TRUE(FilesStartingWith(CloudFolder(DataFolder()), "database.sqlite.backup-").empty());
}

TEST_F(DamageTest, GarbageFileIsKeptAsideAndThePlayerComesBackFromTheCopy) {
    const auto uid = SignIn();
    Write("Players/" + uid + "/Gold", 3);
    Close();
    const auto copy = CloudFolder(DataFolder()) / "database.sqlite.backup";
    // Confirms that the copy has the row before the database is destroyed; otherwise a failure
    // below could not be told from a copy that was never made.
    ASSERT_EQ(RowOf(copy, "Players/" + uid + "/Gold"), "3");
    // An SQLite file starts with a fixed header text, so this one is refused as a whole and no row
    // can be read from it.
    WriteFile(File(), std::string(8192, 'x'));
    for (const char* companion : {"-wal", "-shm"}) {
        std::filesystem::remove(File().string() + companion);
    }
    EXPECT_EQ(Read("Players/" + uid + "/Gold").AsInt64(), 3);
    EXPECT_EQ(FilesStartingWith(CloudFolder(DataFolder()), "database.sqlite.damaged-").size(), 1u);
}


// A copy the rebuild could not read may still hold what the rebuild lacks:
// the copy made of the rebuild goes beside it, never over it.
TEST_F(DamageTest, AnUnreadableCopyIsKeptAsideBeforeTheRebuildIsCopied) {
    const auto uid = SignIn();
    Write("Players/" + uid + "/Gold", 3);
    Close();
    const auto copy = CloudFolder(DataFolder()) / "database.sqlite.backup";
    // Another letter than the database gets, so the bytes of the kept file show that it is the
    // copy and not the database.
    const std::string unreadable(8192, 'y');
    WriteFile(copy, unreadable);
    WriteFile(File(), std::string(8192, 'x'));
    for (const char* companion : {"-wal", "-shm"}) {
        std::filesystem::remove(File().string() + companion);
    }
    engine::Log::Capture capture;
    // Opens the client, which rebuilds the file and copies the rebuild. Neither file gives any
    // rows, so only the seed's data is asked for, not the player's.
    EXPECT_EQ(Read("AppVersions/Android/MinVersion").AsText(), "1.0.0.0");
    const auto kept = FilesStartingWith(CloudFolder(DataFolder()), "database.sqlite.backup-before-rebuild-");
    ASSERT_EQ(kept.size(), 1u) << capture.Text();
    std::ifstream in(kept[0], std::ios::binary);
    // Byte for byte the old copy, so it was moved or copied whole and nothing was written into it.
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), unreadable);
}

}  // namespace
}  // namespace vr::cloud::testing
