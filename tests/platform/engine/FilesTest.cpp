/*
 * Exercises the file helpers on a real temporary folder, with the weight on what is left after a
 * failure or a kill. WriteAtomic goes through a temporary file beside the target, and
 * ReplaceWithBackup also keeps the version before as a backup, which RestoreFromBackup can put
 * back. Listings hide leftover temporary files, so tests that look for them walk the folder
 * directly. Reading drops a byte-order mark, and appending keeps a new line apart from a torn one.
 */
#include "platform/engine/Files.h"

#include "platform/engine/TempFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vr::engine {
namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
protected:
    testing::TempFolder temp;
    fs::path Target() const { return temp / "PlayerCharacter.json"; }
};

TEST_F(FilesTest, MissingFoldersAreEmptyAndDeletingThemIsNoError) {
    // Two levels are missing, so not even the parent exists. Queries and deletes treat that as
    // nothing there; only ReadText, which has no way to say so in its result, throws.
    const fs::path missing = temp / "nope" / "deeper";
    EXPECT_TRUE(Files::ListFiles(missing).empty());
    EXPECT_TRUE(Files::ListFolders(missing).empty());
    EXPECT_FALSE(Files::DeleteRecursively(missing));
    EXPECT_FALSE(Files::DeleteFile(missing / "x.json"));
    EXPECT_FALSE(Files::TryReadText(missing / "x.json").has_value());
    EXPECT_THROW(Files::ReadText(missing / "x.json"), FileError);
}

TEST_F(FilesTest, ListsFilesAndFoldersSeparatelySortedByName) {
    Files::CreateFolders(temp / "b" / "inner");
    Files::CreateFolders(temp / "A");
    Files::WriteText(temp / "z.json", "1");
    Files::WriteText(temp / "a.json", "2");
    Files::WriteText(temp / "B.json", "3");
    // Names are sorted by byte value, which puts capitals first: B.json comes before a.json.
    EXPECT_EQ(Files::ListFiles(temp.Path()), (std::vector<std::string>{"B.json", "a.json", "z.json"}));
    EXPECT_EQ(Files::ListFolders(temp.Path()), (std::vector<std::string>{"A", "b"}));
}

TEST_F(FilesTest, DeleteRecursivelyRemovesAFolderWithItsContents) {
    Files::CreateFolders(temp / "Character" / "Heroes");
    Files::WriteText(temp / "Character" / "Heroes" / "h.json", "{}");
    EXPECT_TRUE(Files::DeleteRecursively(temp / "Character"));
    EXPECT_FALSE(Files::Exists(temp / "Character"));
}

TEST_F(FilesTest, WritesWithoutByteOrderMarkAndReadsDroppingOne) {
    Files::WriteText(Target(), "{\"Name\":\"Zoë\"}");
    EXPECT_EQ(Files::ReadText(Target()), "{\"Name\":\"Zoë\"}");
    // The size equals that of the text alone; a byte-order mark would add three bytes.
    EXPECT_EQ(fs::file_size(Target()), std::string("{\"Name\":\"Zoë\"}").size());

    // The mark is part of the text here, as if another program had written the file.
    Files::WriteText(Target(), "\xEF\xBB\xBF{\"a\":1}");
    EXPECT_EQ(Files::ReadText(Target()), "{\"a\":1}");
}

// A parser reads its text in place only where the room after it is there:
// for texts of every size, with and without a byte-order mark.
TEST_F(FilesTest, ReadTextKeepsRoomAfterTheText) {
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{15}, std::size_t{4096},
                                   std::size_t{70000}, std::size_t{1} << 20}) {
        for (const bool mark : {false, true}) {
            const std::string text(size, 'x');
            Files::WriteText(Target(), (mark ? "\xEF\xBB\xBF" : "") + text);
            const std::string read = Files::ReadText(Target());
            EXPECT_EQ(read, text) << size;
            // The room is measured on the returned string, so it must still be there after a mark
            // has been dropped, and also for an empty file.
            EXPECT_GE(read.capacity() - read.size(), Files::kRoomAfterText) << size << (mark ? " marked" : "");
        }
    }
}

TEST_F(FilesTest, PlainWriteOverwritesAndTruncates) {
    Files::WriteText(Target(), "a long first content");
    // Without truncation the tail of the longer text would remain, giving "shortg first content".
    Files::WriteText(Target(), "short");
    EXPECT_EQ(Files::ReadText(Target()), "short");
}

TEST_F(FilesTest, AtomicWriteReplacesContentAndLeavesNoTemporaryFile) {
    Files::WriteAtomic(Target(), "old");
    fs::path seenTemp;
    // The callback is given the path of the temporary file, the only way to learn its name, since
    // the file is gone when the call returns.
    Files::WriteAtomic(Target(), "new", [&](const fs::path& t) { seenTemp = t; });
    EXPECT_EQ(Files::ReadText(Target()), "new");
    // The temporary file must be in the target's own folder: a rename replaces a file in one step
    // only within one file system.
    EXPECT_EQ(seenTemp.parent_path(), Target().parent_path());
    EXPECT_TRUE(Files::IsTemporaryName(seenTemp.filename().string()));
    EXPECT_FALSE(Files::Exists(seenTemp));
    EXPECT_EQ(Files::ListFiles(temp.Path()), std::vector<std::string>{"PlayerCharacter.json"});
}

TEST_F(FilesTest, AtomicWriteIntoAMissingFolderFailsWithoutCreatingAnything) {
    EXPECT_THROW(Files::WriteAtomic(temp / "missing" / "x.json", "x"), FileError);
    EXPECT_FALSE(Files::Exists(temp / "missing"));
}

TEST_F(FilesTest, LeftoverTemporaryFilesAreNotListed) {
    Files::WriteText(temp / ".Set1.json.0f8fad5b-d9cb-469f-a165-70867728950e.tmp", "{\"torn");
    Files::WriteText(temp / "Set1.json", "{}");
    // An ordinary file that merely ends in .tmp is still listed. What hides a leftover is the
    // whole pattern of its name, not the ending.
    Files::WriteText(temp / "notes.tmp", "");
    EXPECT_EQ(Files::ListFiles(temp.Path()), (std::vector<std::string>{"Set1.json", "notes.tmp"}));
}

TEST_F(FilesTest, FirstReplaceWithBackupMakesNoBackup) {
    // With no earlier version there is nothing to back up, and an empty backup could later be
    // restored by mistake.
    Files::ReplaceWithBackup(Target(), "first");
    EXPECT_EQ(Files::ReadText(Target()), "first");
    EXPECT_FALSE(Files::Exists(Files::BackupPathOf(Target())));
}

TEST_F(FilesTest, ReplaceWithBackupKeepsThePreviousVersion) {
    Files::ReplaceWithBackup(Target(), "first");
    Files::ReplaceWithBackup(Target(), "second");
    // The backup moves on with each call: it holds "first" after the second and "second" after the
    // third, so just one earlier version is kept.
    Files::ReplaceWithBackup(Target(), "third");
    EXPECT_EQ(Files::BackupPathOf(Target()), temp / "PlayerCharacter.json.backup");
    EXPECT_EQ(Files::ReadText(Target()), "third");
    EXPECT_EQ(Files::ReadText(Files::BackupPathOf(Target())), "second");
    EXPECT_EQ(Files::ListFiles(temp.Path()),
              (std::vector<std::string>{"PlayerCharacter.json", "PlayerCharacter.json.backup"}));
}

TEST_F(FilesTest, BackupIsACopyThatAPlainWriteOfTheTargetCannotReach) {
    Files::ReplaceWithBackup(Target(), "first");
    Files::ReplaceWithBackup(Target(), "second");
    // A plain write changes the file in place. If the backup were another name for that same file,
    // it would change along with it.
    Files::WriteText(Target(), "overwritten in place");
    EXPECT_EQ(Files::ReadText(Files::BackupPathOf(Target())), "first");
}

// A kill between the backup's rename and the target's leaves both names on
// one file; the next replace must part them and leave nothing behind.
TEST_F(FilesTest, ABackupLeftOnTheTargetsOwnFileIsPartedByTheNextReplace) {
    Files::ReplaceWithBackup(Target(), "first");
    Files::ReplaceWithBackup(Target(), "second");
    const fs::path backup = Files::BackupPathOf(Target());
    fs::remove(backup);
    // Recreates the state after such a kill: a hard link makes both names lead to the file that
    // holds "second".
    fs::create_hard_link(Target(), backup);
    // A backup that is the target itself offers no other version, so restoring is refused.
    EXPECT_FALSE(Files::RestoreFromBackup(Target(), temp / "aside.json"));

    Files::ReplaceWithBackup(Target(), "third");
    EXPECT_EQ(Files::ReadText(Target()), "third");
    EXPECT_EQ(Files::ReadText(backup), "second");
    // Writing in place once more proves that the names are parted; equal or different text alone
    // would not show whether they share a file.
    Files::WriteText(Target(), "overwritten in place");
    EXPECT_EQ(Files::ReadText(backup), "second");
    EXPECT_EQ(fs::hard_link_count(backup), 1u);
    EXPECT_EQ(Files::ListFiles(temp.Path()),
              (std::vector<std::string>{"PlayerCharacter.json", "PlayerCharacter.json.backup"}));
    // Walks the folder itself, because ListFiles would leave out the very names looked for.
    for (const auto& entry : fs::directory_iterator(temp.Path())) {
        EXPECT_FALSE(Files::IsTemporaryName(entry.path().filename().string())) << entry.path();
    }
}

TEST_F(FilesTest, FailedReplaceKeepsTheTargetAndLeavesNoTemporaryFile) {
    Files::ReplaceWithBackup(Target(), "first");
    // A folder where the backup belongs makes the backup step fail.
    Files::CreateFolders(Files::BackupPathOf(Target()) / "blocker");
    EXPECT_THROW(Files::ReplaceWithBackup(Target(), "second"), FileError);
    // The backup step comes before the target is replaced, so when it fails the target still has
    // its old content.
    EXPECT_EQ(Files::ReadText(Target()), "first");
    for (const auto& entry : fs::directory_iterator(temp.Path())) {
        EXPECT_FALSE(Files::IsTemporaryName(entry.path().filename().string())) << entry.path();
    }
}

TEST_F(FilesTest, RestoreFromBackupMovesTheDamagedFileAside) {
    Files::ReplaceWithBackup(Target(), "good");
    // This makes "good" the backup and leaves the damaged text in the target.
    Files::ReplaceWithBackup(Target(), "{damaged");
    Files::CreateFolders(temp / "aside");
    // The place to move to already exists as an empty file, which reserves a unique name; the move
    // has to replace it.
    const fs::path aside = Files::CreateUniqueFile(temp / "aside");
    EXPECT_TRUE(Files::RestoreFromBackup(Target(), aside));
    EXPECT_EQ(Files::ReadText(Target()), "good");
    EXPECT_EQ(Files::ReadText(aside), "{damaged");
    // Restoring uses the backup up: it becomes the target and is not copied.
    EXPECT_FALSE(Files::Exists(Files::BackupPathOf(Target())));
}

TEST_F(FilesTest, RestoreWithoutBackupChangesNothing) {
    Files::WriteText(Target(), "{damaged");
    // The backup is looked for first. Moving the damaged file away without one would leave no
    // target at all.
    EXPECT_FALSE(Files::RestoreFromBackup(Target(), temp / "aside.tmp"));
    EXPECT_EQ(Files::ReadText(Target()), "{damaged");
    EXPECT_FALSE(Files::Exists(temp / "aside.tmp"));
}

TEST_F(FilesTest, UniqueFilesAreNewAndEmpty) {
    const fs::path a = Files::CreateUniqueFile(temp.Path());
    // The first file really exists by now, so the second call cannot be given the same name.
    const fs::path b = Files::CreateUniqueFile(temp.Path());
    EXPECT_NE(a, b);
    EXPECT_TRUE(Files::FileExists(a));
    EXPECT_EQ(fs::file_size(a), 0u);
}

TEST_F(FilesTest, AppendedLineStaysApartFromALineTornByACrash) {
    struct Case {
        std::optional<std::string> before;
        std::string after;
    };
    // No file, an empty file, a file that ends in a newline, and one that ends in the middle of a
    // line. Only the last gets an extra newline before the new text; in the others it would leave
    // a blank line.
    const Case cases[] = {
        {std::nullopt, "{\"n\":2}\n"},
        {"", "{\"n\":2}\n"},
        {"{\"n\":1}\n", "{\"n\":1}\n{\"n\":2}\n"},
        {"{\"n\":1}\n{\"n\"", "{\"n\":1}\n{\"n\"\n{\"n\":2}\n"},
    };
    const fs::path file = temp / "analytics.jsonl";
    for (const Case& c : cases) {
        // Each case starts without a file. In the first round there is none to delete, which is no
        // error.
        Files::DeleteFile(file);
        if (c.before) {
            Files::WriteText(file, *c.before);
        }
        Files::AppendLine(file, "{\"n\":2}");
        EXPECT_EQ(Files::ReadText(file), c.after) << c.before.value_or("(no file)");
    }
    EXPECT_THROW(Files::AppendLine(temp / "missing" / "x.jsonl", "{}"), FileError);
}

TEST_F(FilesTest, SymbolicLinksAreToldApartFromWhatTheyPointAt) {
    Files::WriteText(temp / "real.json", "{}");
    fs::create_symlink(temp / "real.json", temp / "link.json");
    // A link to a folder must be recognised as a link as well, so that code walking a tree can
    // stop there and not wander out of it.
    fs::create_directory_symlink("/", temp / "root");
    EXPECT_TRUE(Files::IsSymbolicLink(temp / "link.json"));
    EXPECT_TRUE(Files::IsSymbolicLink(temp / "root"));
    EXPECT_FALSE(Files::IsSymbolicLink(temp / "real.json"));
    EXPECT_FALSE(Files::IsSymbolicLink(temp / "missing"));
}

TEST_F(FilesTest, HoldsIsTrueOnlyForTheSameBytes) {
    const std::string big(40000, 'x');
    Files::WriteText(Target(), big);
    EXPECT_TRUE(Files::Holds(Target(), big));
    std::string changedAtTheEnd = big;
    // The difference is in the very last byte, so neither the size nor the start of the file gives
    // it away.
    changedAtTheEnd.back() = 'y';
    const struct {
        std::string text;
        fs::path path;
    } differing[] = {
        {changedAtTheEnd, Target()},   // same size, read past the first block
        {big + "x", Target()},         // longer
        {big.substr(1), Target()},     // shorter
        {"", temp / "missing.json"},   // no file
        {"", temp.Path()},             // a folder
    };
    for (const auto& c : differing) {
        EXPECT_FALSE(Files::Holds(c.path, c.text)) << c.path << " " << c.text.size();
    }
    Files::WriteText(Target(), "");
    // An empty file holds the empty text, whereas the missing file and the folder above do not:
    // the file has to exist.
    EXPECT_TRUE(Files::Holds(Target(), ""));
}

TEST_F(FilesTest, ReadingAFolderAsTextFailsCleanly) {
    Files::CreateFolders(temp / "folder.json");
    // On Linux a folder can be opened for reading and fails only at the read itself, so checking
    // the open alone would not be enough.
    EXPECT_THROW(Files::ReadText(temp / "folder.json"), FileError);
}

}  // namespace
}  // namespace vr::engine
