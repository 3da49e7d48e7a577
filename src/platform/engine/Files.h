#pragma once

// Files and folders of the data folder and the packaged assets.
//
// - Text is UTF-8 and written without a byte-order mark; reads drop a leading
//   mark when one is present.
// - WriteAtomic and ReplaceWithBackup never leave a torn file: after a crash
//   at any moment the target holds the old or the new content, whole. Their
//   temporary files live in the target's own folder (a rename is only atomic
//   within one file system) and are named ".<target name>.<guid>.tmp";
//   ListFiles never lists such leftovers.
// - A missing folder is never an error for listing or deleting; every other
//   failure raises FileError with the path and the system's reason.

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vr::engine {

class FileError : public std::runtime_error {
public:
    FileError(const std::string& message, std::filesystem::path path)
        : std::runtime_error(message), path_(std::move(path)) {}
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

class Files {
public:
    using Path = std::filesystem::path;
    // Told the temporary path before anything is written to it.
    using TempObserver = std::function<void(const Path& tempPath)>;

    static bool Exists(const Path& path);
    static bool FileExists(const Path& path);
    static bool FolderExists(const Path& path);
    // Whether the path itself is a symbolic link (whatever it points to).
    static bool IsSymbolicLink(const Path& path);

    // Makes the folder and its parents; nothing when it exists.
    static void CreateFolders(const Path& folder);

    // Deletes a file, or a folder with everything in it. Returns whether
    // anything was there.
    static bool DeleteRecursively(const Path& path);

    // Deletes one file. Returns whether it was there.
    static bool DeleteFile(const Path& path);

    // Names (not paths) directly in the folder, sorted by byte value; empty
    // when the folder is missing.
    static std::vector<std::string> ListFiles(const Path& folder);
    static std::vector<std::string> ListFolders(const Path& folder);

    // Bytes of capacity a read text keeps after its end, so that a parser
    // that reads ahead of the end can read it where it lies.
    static constexpr std::size_t kRoomAfterText = 64;
    // The whole text, with kRoomAfterText bytes of capacity after it;
    // FileError when missing or unreadable.
    static std::string ReadText(const Path& path);
    // The whole text, or none when the file does not exist.
    static std::optional<std::string> TryReadText(const Path& path);
    // Whether the file exists and its bytes are exactly the text; false when
    // it cannot be read. A different size answers without reading.
    static bool Holds(const Path& path, std::string_view text);

    // Plain overwrite: creates or truncates the file in place. A crash during
    // the write can leave it torn; prefer WriteAtomic for anything that matters.
    static void WriteText(const Path& path, std::string_view text);

    // Appends one line (the newline is added) to a file of lines, creating
    // the file. A last line left without its newline, torn by a crash, is
    // ended first, so the new line never glues onto it.
    static void AppendLine(const Path& path, std::string_view line);

    // Temporary file in the same folder, written and flushed to the device,
    // renamed over the target, and the folder flushed.
    static void WriteAtomic(const Path& path, std::string_view text, const TempObserver& observer = {});

    // As WriteAtomic, and the target's previous content (when it had one) is
    // kept as BackupPathOf(path). The old backup is replaced only once the
    // new one is complete, so a failure part-way keeps the last good backup.
    static void ReplaceWithBackup(const Path& path, std::string_view text, const TempObserver& observer = {});

    // "<path>.backup".
    static Path BackupPathOf(const Path& path);

    // When a backup exists: the file at path (if any) is kept as asidePath and
    // the backup takes its place in one rename (the backup no longer exists
    // afterwards), so a crash never leaves the path without either. Returns
    // false, changing nothing, when there is no backup.
    static bool RestoreFromBackup(const Path& path, const Path& asidePath);

    // Makes the creations, renames and deletions in the path's folder durable.
    static void FlushFolderOf(const Path& path);

    // Renames, or copies and deletes when the two lie on different file systems.
    static void Move(const Path& from, const Path& to);

    // Creates a new empty file with a unique name in the folder and returns its path.
    static Path CreateUniqueFile(const Path& folder, std::string_view suffix = ".tmp");

    // Whether a name is that of an atomic write's temporary file.
    static bool IsTemporaryName(std::string_view name);

    // The temporary files that atomic writes of this file left behind when cut short;
    // the file itself is whole, so they only take room.
    static std::vector<Path> LeftoverTemporariesOf(const Path& target);
    // Removes, with a log line each, those of the file and of its backup.
    static void RemoveLeftoverTemporariesOf(const Path& target);
};

}  // namespace vr::engine
