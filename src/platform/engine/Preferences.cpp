/*
 * Keeps the preferences in a sorted map that mirrors one JSON file. The constructor loads the
 * file, and each effective change sets unsaved_ and calls Save, which writes the whole map again.
 * A failed write leaves unsaved_ set, so the next change or an explicit Save tries again with
 * everything.
 */
#include "platform/engine/Preferences.h"

#include "platform/engine/Files.h"
#include "platform/engine/JsonReader.h"
#include "platform/engine/JsonWriter.h"
#include "platform/engine/Log.h"

#include <exception>

namespace vr::engine {

Preferences::Preferences(std::filesystem::path file) : file_(std::move(file)) {
    Load();
}

void Preferences::Load() {
    Files::RemoveLeftoverTemporariesOf(file_);
    std::optional<std::string> text;
    try {
        text = Files::TryReadText(file_);
    } catch (const std::exception& error) {
        KeepDamagedFileAside(error.what());
        return;
    }
    // A missing or empty file means no preferences yet, not damage, so nothing is moved aside.
    if (!text || text->empty()) {
        return;
    }
    try {
        JsonDocument document = JsonDocument::Parse(*text);
        const JsonNode root = document.Root();
        const JsonPath rootPath;
        root.RequireObject(rootPath);
        // Filled apart from values_, so a file that turns out invalid halfway leaves no partial
        // preferences behind.
        std::map<std::string, std::string, std::less<>> loaded;
        root.ForEachMember([&](std::string_view key, const JsonNode& value) {
            loaded.insert_or_assign(std::string(key), value.ReadString(rootPath.Child(key)));
        });
        values_ = std::move(loaded);
    } catch (const InvalidJsonError& error) {
        KeepDamagedFileAside(error.what());
    }
}

void Preferences::KeepDamagedFileAside(std::string_view reason) {
    // Takes the first free name: "preferences.json.damaged", then "preferences.json.damaged.1",
    // then ".2", so earlier damaged copies are not replaced.
    std::filesystem::path aside = file_;
    aside += ".damaged";
    for (int n = 1; Files::Exists(aside); ++n) {
        aside = file_;
        aside += ".damaged." + std::to_string(n);
    }
    try {
        Files::Move(file_, aside);
        Log::Warning("Preferences file \"" + file_.string() + "\" could not be read (" + std::string(reason) +
                     "); it was kept as \"" + aside.string() + "\" and the preferences start empty");
    } catch (const std::exception& error) {
        Log::Error("Preferences file \"" + file_.string() + "\" could not be read (" + std::string(reason) +
                   ") nor moved aside (" + error.what() + "); the preferences start empty");
    }
}

// A key stored with empty text returns that text, not the default.
std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    return it != values_.end() ? it->second : std::string(defaultValue);
}

bool Preferences::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void Preferences::SetString(std::string_view key, std::string_view value) {
    auto it = values_.find(key);
    // An unchanged value costs no disk write.
    if (it != values_.end() && it->second == value) {
        return;
    }
    values_.insert_or_assign(std::string(key), std::string(value));
    unsaved_ = true;
    Save();
}

void Preferences::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        return;
    }
    values_.erase(it);
    unsaved_ = true;
    Save();
}

void Preferences::DeleteAll() {
    values_.clear();
    unsaved_ = true;
    Save();
}

bool Preferences::Save() {
    if (!unsaved_) {
        return true;
    }
    JsonWriter writer(JsonForm::Indented);
    writer.BeginObject();
    for (const auto& [key, value] : values_) {
        writer.Key(key);
        writer.String(value);
    }
    writer.EndObject();
    try {
        Files::CreateFolders(file_.parent_path());
        Files::WriteAtomic(file_, std::move(writer).ToText());
        // Cleared only once the write has returned; an exception from either file call skips this
        // and keeps the changes marked as pending.
        unsaved_ = false;
        return true;
    } catch (const std::exception& error) {
        Log::Error(std::string("Preferences could not be saved: ") + error.what());
        return false;
    }
}

}  // namespace vr::engine
