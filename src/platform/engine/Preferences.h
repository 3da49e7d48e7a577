#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace vr::engine {

// The device's key-value preferences: text under text keys, kept in one JSON
// object file in the data folder. Every change is written at once with an
// atomic write, so a crash never loses or tears the file. A damaged file is
// logged, moved aside as "<file>.damaged" (numbered when one exists) so its
// content is kept, and the preferences start empty.
class Preferences {
public:
    static constexpr const char* kFileName = "preferences.json";

    // Loads the file when it exists.
    explicit Preferences(std::filesystem::path file);

    const std::filesystem::path& FilePath() const { return file_; }

    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    bool HasKey(std::string_view key) const;
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes what is not yet on disk (after a failed write); true when the
    // file holds every change. Failures are logged, never thrown.
    bool Save();

private:
    void Load();
    void KeepDamagedFileAside(std::string_view reason);

    std::filesystem::path file_;
    std::map<std::string, std::string, std::less<>> values_;
    bool unsaved_ = false;
};

}  // namespace vr::engine
