#pragma once

// The versioned local cache of game data, under the cache root:
//   <root>/<data version>/<set folder>/<set version>/<file>
// The same layout as the packaged files. Guarantees:
// - the data version, every folder segment, id and file name is checked as
//   a path component (letters, digits, "_", "-", "."; never ".."); a path
//   that fails is refused with a log line: a load misses, a save writes
//   nothing;
// - a load that finds the set's version folder missing deletes the set's
//   older versions and misses;
// - a file that cannot be read or parsed is deleted with a log line and the
//   load misses, so the caller goes on to the cloud; so is a one-record file
//   that holds an empty object, which no cloud record ever gives;
// - an error of the file system (a name too long, a file where a folder
//   should be) never leaves the cache: a load misses and a save writes
//   nothing, each with a log line;
// - every write is atomic: the file holds the old or the new content, whole.

#include "data/catalogue/records/JsonHelper.h"
#include "platform/engine/Files.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vr {

namespace gamedatacache {
using Path = std::filesystem::path;

// Letters, digits, "_", "-" and "." only, and never "..": a name that
// cannot leave its folder (it may still be too long for the file system).
bool IsSafeName(std::string_view component);
bool IsCacheComponent(std::string_view component);
// <root>/<dataVersion>/<dataPath segments>; none, logged, when invalid.
std::optional<Path> SetFolder(std::string_view dataVersion, std::string_view dataPath);
// folder / component, none (logged) when the component is invalid.
std::optional<Path> Below(const std::optional<Path>& folder, std::string_view component);
std::optional<Path> VersionFolder(const std::optional<Path>& setFolder, std::int32_t version);
// Whether the version folder and the file exist; a missing version folder
// deletes the set folder.
bool CheckVersionedDataFolder(const Path& setFolder, const Path& versionFolder, const Path& file);
bool CheckVersionFolder(const Path& setFolder, const Path& versionFolder);
// The text of an existing file; none (file deleted, logged) when unreadable.
std::optional<std::string> ReadText(const Path& file);
void Discard(const Path& file, std::string_view reason);
void Write(const Path& file, std::string_view text);
std::string FileNameOf(std::string_view id);
// "{}" or an object holding only white space.
bool IsEmptyObject(std::string_view text);
void LogFailure(std::string_view step, const std::exception& error);

// Runs one cache step; an error in it is logged and gives R{} instead.
template <class F>
auto Guarded(std::string_view step, F&& body) -> decltype(body()) {
    using R = decltype(body());
    try {
        return body();
    } catch (const std::exception& error) {
        LogFailure(step, error);
        if constexpr (!std::is_void_v<R>) {
            return R{};
        }
    }
}
}  // namespace gamedatacache

template <class T>
class DataHelpers {
public:
    using RecordPtr = std::shared_ptr<T>;
    using Path = std::filesystem::path;

    static std::vector<RecordPtr> LoadFirebaseListDataFromLocalStorage(std::string_view coreDataVersion,
                                                                       std::string_view dataPath,
                                                                       std::int32_t configVersion,
                                                                       std::string_view fileName) {
        return gamedatacache::Guarded("load failed, taken as a miss", [&]() -> std::vector<RecordPtr> {
            const auto set = gamedatacache::SetFolder(coreDataVersion, dataPath);
            const auto version = gamedatacache::VersionFolder(set, configVersion);
            const auto file = gamedatacache::Below(version, fileName);
            if (!file || !gamedatacache::CheckVersionedDataFolder(*set, *version, *file)) {
                return {};
            }
            return ParseOrDiscard<std::vector<RecordPtr>>(
                *file, [](std::string_view text) { return JsonHelper<T>::FromJsonList(text); });
        });
    }

    static RecordPtr LoadFirebaseDataFromLocalStorage(std::string_view coreDataVersion,
                                                      std::string_view dataPath, std::int32_t configVersion,
                                                      std::string_view fileName) {
        return LoadFirebaseDataFromLocalStorage(coreDataVersion, dataPath, configVersion, {}, fileName);
    }

    // A blank subfolder is the form without one; a subfolder is made before
    // the version test, so a miss there keeps the older versions.
    static RecordPtr LoadFirebaseDataFromLocalStorage(std::string_view coreDataVersion,
                                                      std::string_view dataPath, std::int32_t configVersion,
                                                      std::string_view subfolder, std::string_view fileName) {
        return gamedatacache::Guarded("load failed, taken as a miss", [&]() -> RecordPtr {
            const auto set = gamedatacache::SetFolder(coreDataVersion, dataPath);
            const auto version = gamedatacache::VersionFolder(set, configVersion);
            auto folder = version;
            if (!jsonhelper::IsBlank(subfolder)) {
                folder = gamedatacache::Below(version, subfolder);
                if (folder) {
                    engine::Files::CreateFolders(*folder);
                }
            }
            const auto file = gamedatacache::Below(folder, fileName);
            if (!file || !gamedatacache::CheckVersionedDataFolder(*set, *version, *file)) {
                return nullptr;
            }
            return ParseOrDiscard<RecordPtr>(*file, ParseRecord);
        });
    }

    // One record per file of the version folder, in name order. A file that
    // is no record is deleted and the whole load misses, so the set is
    // fetched again.
    static std::vector<RecordPtr> LoadFirebaseListDataFromLocalStorageFolder(std::string_view coreDataVersion,
                                                                             std::string_view dataPath,
                                                                             std::int32_t configVersion) {
        return gamedatacache::Guarded("load failed, taken as a miss", [&]() -> std::vector<RecordPtr> {
            const auto set = gamedatacache::SetFolder(coreDataVersion, dataPath);
            const auto version = gamedatacache::VersionFolder(set, configVersion);
            if (!version || !gamedatacache::CheckVersionFolder(*set, *version)) {
                return {};
            }
            std::vector<RecordPtr> result;
            bool damaged = false;
            for (const std::string& name : engine::Files::ListFiles(*version)) {
                auto record = ParseOrDiscard<RecordPtr>(*version / name, ParseRecord);
                if (record) {
                    result.push_back(std::move(record));
                } else {
                    damaged = true;
                }
            }
            return damaged ? std::vector<RecordPtr>{} : result;
        });
    }

    static void SaveDataListToLocalStorage(const std::vector<RecordPtr>& data,
                                           std::string_view coreDataVersion, std::string_view dataPath,
                                           std::int32_t configVersion, std::string_view fileName) {
        return gamedatacache::Guarded("save failed, nothing written", [&] {
            const auto file =
                gamedatacache::Below(gamedatacache::VersionFolder(
                                         gamedatacache::SetFolder(coreDataVersion, dataPath), configVersion),
                                     fileName);
            if (file) {
                gamedatacache::Write(*file, JsonHelper<T>::ToJson(data, true));
            }
        });
    }

    static void SaveDataToLocalStorage(const RecordPtr& data, std::string_view coreDataVersion,
                                       std::string_view dataPath, std::int32_t configVersion,
                                       std::string_view fileName) {
        SaveDataToLocalStorage(data, coreDataVersion, dataPath, configVersion, {}, fileName);
    }

    static void SaveDataToLocalStorage(const RecordPtr& data, std::string_view coreDataVersion,
                                       std::string_view dataPath, std::int32_t configVersion,
                                       std::string_view subFolder, std::string_view fileName) {
        return gamedatacache::Guarded("save failed, nothing written", [&] {
            auto folder = gamedatacache::VersionFolder(gamedatacache::SetFolder(coreDataVersion, dataPath),
                                                       configVersion);
            if (!jsonhelper::IsBlank(subFolder)) {
                folder = gamedatacache::Below(folder, subFolder);
            }
            if (const auto file = gamedatacache::Below(folder, fileName)) {
                gamedatacache::Write(*file, engine::RecordJson::ToJson(data, true));
            }
        });
    }

private:
    static RecordPtr ParseRecord(std::string_view text) {
        if (gamedatacache::IsEmptyObject(text)) {
            throw std::runtime_error("the file holds an empty record");
        }
        return JsonHelper<T>::ParseJsonToT(text);
    }

    template <class R, class Parse>
    static R ParseOrDiscard(const Path& file, Parse parse) {
        const auto text = gamedatacache::ReadText(file);
        if (!text) {
            return R{};
        }
        try {
            return parse(*text);
        } catch (const std::exception& error) {
            gamedatacache::Discard(file, error.what());
            return R{};
        }
    }
};

}  // namespace vr
