/*
 * Builds and checks the folder paths of the local game-data cache and does its file work. A path
 * grows through Below one component at a time; once a component is refused, the empty optional
 * passes through the remaining steps, so a caller can test just the end result. Loads then check
 * the version folder and the file before reading, and a file that cannot be read is discarded.
 * Write lets its errors out as exceptions, which DataHelpers catches in Guarded.
 */
#include "data/catalogue/records/DataHelpers.h"

#include "common/Debug.h"
#include "data/catalogue/DataPathConstants.h"
#include "platform/engine/Files.h"
#include "platform/engine/SafePath.h"

#include <algorithm>

namespace vr::gamedatacache {

namespace {
bool IsAllowedChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

void Refuse(std::string_view component) {
    Debug::LogError("Game-data cache: refused the path component \"" + std::string(component) + "\"");
}
}  // namespace

bool IsSafeName(std::string_view component) {
    // Dots are allowed characters, so "." and names containing ".." need this extra test; "a..b"
    // is refused too.
    if (component.empty() || component.find("..") != std::string_view::npos || component == ".") {
        return false;
    }
    return std::all_of(component.begin(), component.end(), IsAllowedChar);
}

bool IsCacheComponent(std::string_view component) {
    return IsSafeName(component) && engine::SafePath::IsValidComponent(component);
}

std::optional<Path> Below(const std::optional<Path>& folder, std::string_view component) {
    // No log line here: the step that refused the component has already written one.
    if (!folder) {
        return std::nullopt;
    }
    if (!IsCacheComponent(component)) {
        Refuse(component);
        return std::nullopt;
    }
    return *folder / std::string(component);
}

std::optional<Path> SetFolder(std::string_view dataVersion, std::string_view dataPath) {
    std::optional<Path> folder = Below(DataPathConstants::RootDataVersionPath(), dataVersion);
    std::size_t start = 0;
    // For "a/b" the steps are "a", moving start to 2, then "b", moving it to 4, past the size of
    // 3. The test is <= so that an empty path or a trailing slash yields an empty component, which
    // Below refuses.
    while (folder && start <= dataPath.size()) {
        const std::size_t slash = std::min(dataPath.find('/', start), dataPath.size());
        folder = Below(folder, dataPath.substr(start, slash - start));
        start = slash + 1;
    }
    return folder;
}

std::optional<Path> VersionFolder(const std::optional<Path>& setFolder, std::int32_t version) {
    return Below(setFolder, std::to_string(version));
}

bool CheckVersionedDataFolder(const Path& setFolder, const Path& versionFolder, const Path& file) {
    // The folder is tested first because only its absence clears the set; a missing file in an
    // existing version folder is a plain miss and deletes nothing.
    if (!CheckVersionFolder(setFolder, versionFolder)) {
        return false;
    }
    return engine::Files::FileExists(file);
}

bool CheckVersionFolder(const Path& setFolder, const Path& versionFolder) {
    if (engine::Files::FolderExists(versionFolder)) {
        return true;
    }
    engine::Files::DeleteRecursively(setFolder);
    return false;
}

std::optional<std::string> ReadText(const Path& file) {
    try {
        return engine::Files::ReadText(file);
    } catch (const std::exception& error) {
        Discard(file, error.what());
        return std::nullopt;
    }
}

void Discard(const Path& file, std::string_view reason) {
    try {
        engine::Files::DeleteFile(file);
    } catch (const std::exception&) {
        // The file stays; the next load meets it again and retries the delete.
    }
    Debug::LogError("Game-data cache: deleted unreadable file " + file.generic_string() + " (" +
                    std::string(reason) + ")");
}

void Write(const Path& file, std::string_view text) {
    engine::Files::CreateFolders(file.parent_path());
    engine::Files::WriteAtomic(file, text);
}

bool IsEmptyObject(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    const auto last = text.find_last_not_of(" \t\r\n");
    // The npos test must come first, as blank text has no character to index.
    if (first == std::string_view::npos || text[first] != '{' || text[last] != '}' || last == first) {
        return false;
    }
    // For "{ }" first is 0 and last is 2, so the one inner character is tested and the answer is
    // true.
    return text.substr(first + 1, last - first - 1).find_first_not_of(" \t\r\n") == std::string_view::npos;
}

void LogFailure(std::string_view step, const std::exception& error) {
    Debug::LogError("Game-data cache: " + std::string(step) + " (" + error.what() + ")");
}

std::string FileNameOf(std::string_view id) {
    return std::string(id) + ".json";
}

}  // namespace vr::gamedatacache
