#include "platform/engine/Files.h"

#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

namespace vr::engine {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kTempSuffix = ".tmp";
constexpr std::size_t kGuidLength = 36;

[[noreturn]] void Fail(const char* action, const fs::path& path, int error) {
    throw FileError(
        std::string("Could not ") + action + " \"" + path.string() + "\": " + std::strerror(error), path);
}

[[noreturn]] void Fail(const char* action, const fs::path& path, const std::error_code& error) {
    throw FileError(std::string("Could not ") + action + " \"" + path.string() + "\": " + error.message(),
                    path);
}

// Temporary names need uniqueness, not reproducibility, so they come from a
// source of their own and never shift the game's seeded draws. A forked
// process reseeds it, or parent and child would pick the same names.
std::string NewTempGuid() {
    static Random source(Random::DeviceSeed());
    static pid_t seededFor = ::getpid();
    if (::getpid() != seededFor) {
        seededFor = ::getpid();
        source.Seed(Random::DeviceSeed());
    }
    return source.NewGuid();
}

fs::path FolderOf(const fs::path& path) {
    fs::path folder = path.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

void WriteAll(int fd, std::string_view text, const fs::path& path) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail("write", path, errno);
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
}

// Opens the file with the flags, runs the work on it and closes it, also
// when the work fails; FileError when it cannot be opened or closed.
template <class Work>
void WithOpenFile(const fs::path& path, int flags, const Work& work) {
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        Fail("open", path, errno);
    }
    try {
        work(fd);
    } catch (...) {
        ::close(fd);
        throw;
    }
    if (::close(fd) != 0) {
        Fail("close", path, errno);
    }
}

// Opens a new file that must not exist yet; -1 with errno on failure.
int OpenNew(const fs::path& path) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Writes the text to a new temporary file beside target, flushed to the
// device, and returns its path. Nothing is left behind on failure.
fs::path WriteDurableTemp(const fs::path& target, std::string_view text,
                          const Files::TempObserver& observer) {
    const fs::path folder = FolderOf(target);
    const std::string base = "." + target.filename().string() + ".";
    for (int attempt = 0;; ++attempt) {
        fs::path temp = folder / (base + NewTempGuid() + std::string(kTempSuffix));
        if (observer && attempt == 0) {
            observer(temp);
        }
        int fd = OpenNew(temp);
        if (fd < 0) {
            if (errno == EEXIST && attempt < 8) {
                continue;
            }
            Fail("create", temp, errno);
        }
        try {
            WriteAll(fd, text, temp);
            if (::fsync(fd) != 0) {
                Fail("flush", temp, errno);
            }
        } catch (...) {
            ::close(fd);
            ::unlink(temp.c_str());
            throw;
        }
        if (::close(fd) != 0) {
            int error = errno;
            ::unlink(temp.c_str());
            Fail("close", temp, error);
        }
        return temp;
    }
}

// The rename itself is only durable once its folder entry is on the device.
void FlushFolder(const fs::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    ::fsync(fd);
    ::close(fd);
}

void RenameOver(const fs::path& from, const fs::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        int error = errno;
        ::unlink(from.c_str());
        Fail("replace", to, error);
    }
}

bool SameFile(const fs::path& a, const fs::path& b) {
    struct stat first {};
    struct stat second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// The previous content is already whole on the device under the target's
// name, so the backup takes that file under a second name rather than a copy
// of its bytes: no read, no second write and flush. The target's next write
// renames a new file over its name, so no write through the target's name
// reaches the backup; only a kill between the two renames leaves both names
// on one file, both holding the previous save, and the next replace parts
// them again. False where the file system has no hard links.
bool LinkAsBackup(const fs::path& path, const fs::path& backup) {
    if (SameFile(path, backup)) {
        return true;
    }
    const fs::path link =
        FolderOf(backup) / ("." + backup.filename().string() + "." + NewTempGuid() + std::string(kTempSuffix));
    if (::link(path.c_str(), link.c_str()) != 0) {
        return false;
    }
    RenameOver(link, backup);
    return true;
}

std::string ReadRaw(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Fail("open", path, errno ? errno : ENOENT);
    }
    // In blocks, not a character at a time: the local database and the packaged
    // data are megabytes read at every start.
    std::string text;
    std::error_code sizeError;
    const auto size = fs::file_size(path, sizeError);
    if (!sizeError) {
        text.reserve(static_cast<std::size_t>(size) + Files::kRoomAfterText);
    }
    char block[1 << 16];
    while (in.read(block, sizeof block) || in.gcount() > 0) {
        text.append(block, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) {
        Fail("read", path, EIO);
    }
    return text;
}

std::vector<std::string> List(const fs::path& folder, bool wantFolders) {
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error) {
        if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory) {
            return names;
        }
        Fail("list", folder, error);
    }
    for (const fs::directory_entry& entry : it) {
        std::error_code typeError;
        const bool isFolder = entry.is_directory(typeError);
        const bool isFile = !isFolder && entry.is_regular_file(typeError);
        std::string name = entry.path().filename().string();
        if (wantFolders ? isFolder : (isFile && !Files::IsTemporaryName(name))) {
            names.push_back(std::move(name));
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

bool Files::Exists(const Path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

bool Files::FileExists(const Path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

bool Files::FolderExists(const Path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

bool Files::IsSymbolicLink(const Path& path) {
    std::error_code error;
    return fs::is_symlink(path, error);
}

void Files::CreateFolders(const Path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        Fail("create the folder", folder, error);
    }
}

bool Files::DeleteRecursively(const Path& path) {
    std::error_code error;
    std::uintmax_t removed = fs::remove_all(path, error);
    if (error && error != std::errc::no_such_file_or_directory) {
        Fail("delete", path, error);
    }
    return removed > 0 && removed != static_cast<std::uintmax_t>(-1);
}

bool Files::DeleteFile(const Path& path) {
    if (::unlink(path.c_str()) == 0) {
        return true;
    }
    if (errno == ENOENT) {
        return false;
    }
    Fail("delete", path, errno);
}

std::vector<std::string> Files::ListFiles(const Path& folder) {
    return List(folder, false);
}

std::vector<std::string> Files::ListFolders(const Path& folder) {
    return List(folder, true);
}

std::string Files::ReadText(const Path& path) {
    if (FolderExists(path)) {
        Fail("read", path, EISDIR);
    }
    std::string text = ReadRaw(path);
    if (std::string_view(text).starts_with(kBom)) {
        text.erase(0, kBom.size());
    }
    // A file that grew while it was read may have filled the room.
    if (text.capacity() - text.size() < kRoomAfterText) {
        text.reserve(text.size() + kRoomAfterText);
    }
    return text;
}

std::optional<std::string> Files::TryReadText(const Path& path) {
    if (!Exists(path)) {
        return std::nullopt;
    }
    return ReadText(path);
}

bool Files::Holds(const Path& path, std::string_view text) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    bool same = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                static_cast<std::uint64_t>(info.st_size) == text.size();
    char buffer[16384];
    std::size_t at = 0;
    while (same && at < text.size()) {
        const ssize_t got = ::read(fd, buffer, std::min(sizeof buffer, text.size() - at));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0 || std::memcmp(buffer, text.data() + at, static_cast<std::size_t>(got)) != 0) {
            same = false;
            break;
        }
        at += static_cast<std::size_t>(got);
    }
    ::close(fd);
    return same;
}

void Files::WriteText(const Path& path, std::string_view text) {
    WithOpenFile(path, O_WRONLY | O_CREAT | O_TRUNC, [&](int fd) { WriteAll(fd, text, path); });
}

void Files::AppendLine(const Path& path, std::string_view line) {
    WithOpenFile(path, O_RDWR | O_APPEND | O_CREAT, [&](int fd) {
        std::string text;
        const off_t size = ::lseek(fd, 0, SEEK_END);
        char last = '\n';
        if (size > 0) {
            const ssize_t got = ::pread(fd, &last, 1, size - 1);
            if (got != 1) {
                Fail("read", path, got < 0 ? errno : EIO);
            }
        }
        if (last != '\n') {
            text += '\n';
        }
        text += line;
        text += '\n';
        // In one piece, so a kill tears at most this line.
        WriteAll(fd, text, path);
    });
}

void Files::WriteAtomic(const Path& path, std::string_view text, const TempObserver& observer) {
    fs::path temp = WriteDurableTemp(path, text, observer);
    RenameOver(temp, path);
    FlushFolder(FolderOf(path));
}

void Files::ReplaceWithBackup(const Path& path, std::string_view text, const TempObserver& observer) {
    fs::path temp = WriteDurableTemp(path, text, observer);
    try {
        if (FileExists(path)) {
            const Path backup = BackupPathOf(path);
            if (!LinkAsBackup(path, backup)) {
                fs::path backupTemp = WriteDurableTemp(backup, ReadRaw(path), {});
                RenameOver(backupTemp, backup);
            }
        }
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    RenameOver(temp, path);
    FlushFolder(FolderOf(path));
}

Files::Path Files::BackupPathOf(const Path& path) {
    Path backup = path;
    backup += ".backup";
    return backup;
}

bool Files::RestoreFromBackup(const Path& path, const Path& asidePath) {
    const Path backup = BackupPathOf(path);
    // A backup that is the target's own file under a second name holds the
    // same bytes, so it is no earlier version to go back to.
    if (!FileExists(backup) || SameFile(path, backup)) {
        return false;
    }
    // The damaged file is copied aside first and the backup then renamed over
    // it, so at every moment the path holds the damaged file or the backup.
    if (Exists(path)) {
        if (::link(path.c_str(), asidePath.c_str()) != 0) {
            fs::path copyTemp = WriteDurableTemp(asidePath, ReadRaw(path), {});
            RenameOver(copyTemp, asidePath);
        }
        FlushFolder(FolderOf(asidePath));
    }
    if (::rename(backup.c_str(), path.c_str()) != 0) {
        Fail("restore the backup of", path, errno);
    }
    FlushFolder(FolderOf(path));
    return true;
}

void Files::FlushFolderOf(const Path& path) {
    FlushFolder(FolderOf(path));
}

void Files::Move(const Path& from, const Path& to) {
    std::error_code error;
    fs::rename(from, to, error);
    if (!error) {
        return;
    }
    if (error != std::errc::cross_device_link) {
        Fail("move", from, error);
    }
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
    if (error) {
        Fail("copy", from, error);
    }
    if (!fs::remove(from, error) && error) {
        Fail("delete", from, error);
    }
}

Files::Path Files::CreateUniqueFile(const Path& folder, std::string_view suffix) {
    for (int attempt = 0;; ++attempt) {
        Path path = folder / (NewTempGuid() + std::string(suffix));
        int fd = OpenNew(path);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST || attempt >= 8) {
            Fail("create", path, errno);
        }
    }
}

bool Files::IsTemporaryName(std::string_view name) {
    // ".<name>.<36-character guid>.tmp"
    const std::size_t minimum = 1 + 1 + 1 + kGuidLength + kTempSuffix.size();
    if (name.size() < minimum || name.front() != '.' || !name.ends_with(kTempSuffix)) {
        return false;
    }
    std::string_view guid = name.substr(name.size() - kTempSuffix.size() - kGuidLength, kGuidLength);
    const char before = name[name.size() - kTempSuffix.size() - kGuidLength - 1];
    return before == '.' && guid[8] == '-' && guid[13] == '-' && guid[18] == '-' && guid[23] == '-';
}

std::vector<Files::Path> Files::LeftoverTemporariesOf(const Path& target) {
    std::vector<fs::path> leftovers;
    const std::string prefix = "." + target.filename().string() + ".";
    std::error_code error;
    for (auto it = fs::directory_iterator(FolderOf(target), error);
         !error && it != fs::directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with(prefix) && IsTemporaryName(name) && name.size() == prefix.size() + kGuidLength + kTempSuffix.size()) {
            leftovers.push_back(it->path());
        }
    }
    return leftovers;
}

void Files::RemoveLeftoverTemporariesOf(const Path& target) {
    for (const Path& of : {target, BackupPathOf(target)}) {
        for (const Path& leftover : LeftoverTemporariesOf(of)) {
            Log::Info("Removed " + leftover.string() + ", left by a save cut short");
            std::error_code error;
            fs::remove(leftover, error);
        }
    }
}

}  // namespace vr::engine
