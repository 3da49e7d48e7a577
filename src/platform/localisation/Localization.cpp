/*
 * Keeps one table of terms per language, parsed from JSON either at once or on the first lookup
 * that needs it, and renders terms from them. A lookup tries the current language, then the
 * fallback one, then shows the term itself, and may fill in named parameters from the caller or
 * the registered providers. Changing the language calls the listeners so that shown texts are
 * rendered again. Lookups are const yet may read a file and change the tables.
 */
#include "platform/localisation/Localization.h"

#include "platform/engine/Files.h"
#include "platform/engine/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace vr::localisation {

namespace Log = engine::Log;

const std::vector<std::string>& Localization::SupportedLanguages() {
    static const std::vector<std::string> languages{"English", "Spanish", "German", "French", "Portuguese"};
    return languages;
}

Localization& Localization::Global() {
    static Localization global;
    return global;
}

// A missing or broken file is logged and left out of the count; the other languages are still
// read.
std::size_t Localization::LoadFolder(const std::filesystem::path& folder) {
    std::size_t loaded = 0;
    for (const std::string& language : SupportedLanguages()) {
        if (ReadTableFile(language, folder / (language + ".json"))) {
            ++loaded;
        }
    }
    return loaded;
}

std::size_t Localization::UseFolder(const std::filesystem::path& folder) {
    std::size_t found = 0;
    for (const std::string& language : SupportedLanguages()) {
        const auto path = folder / (language + ".json");
        if (language == kFallbackLanguage) {
            // The fallback table is read now and counted only if it parsed; the other languages
            // count as soon as their file exists, and are parsed on first use.
            found += ReadTableFile(language, path) ? 1 : 0;
            continue;
        }
        // With the error code, a file system failure is treated as a missing file instead of
        // throwing.
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error)) {
            Log::Warning("Localisation: no term table for " + language + " at " + path.string());
            continue;
        }
        // A table already loaded for this language stays until the next lookup reads this file,
        // and survives if that read fails.
        pending_[language] = path;
        ++found;
    }
    return found;
}

void Localization::LoadPending(std::string_view language) const {
    const auto pending = pending_.find(language);
    if (pending == pending_.end()) {
        return;
    }
    // Copies, because the erase below destroys the entry. Erasing before reading means a bad file
    // is tried and logged once, not on every lookup.
    const std::string name = pending->first;
    const std::filesystem::path path = pending->second;
    pending_.erase(pending);
    ReadTableFile(name, path);
}

bool Localization::ReadTableFile(const std::string& language, const std::filesystem::path& path) const {
    try {
        const auto text = engine::Files::TryReadText(path);
        if (!text) {
            Log::Warning("Localisation: no term table for " + language + " at " + path.string());
            return false;
        }
        return ParseTable(language, *text, path.string());
    } catch (const engine::FileError& e) {
        Log::Error("Localisation: cannot read the term table " + path.string() + ": " + e.what());
        return false;
    }
}

bool Localization::LoadTable(const std::string& language, std::string_view jsonText,
                             std::string_view origin) {
    return ParseTable(language, jsonText, origin);
}

bool Localization::ParseTable(const std::string& language, std::string_view jsonText,
                              std::string_view origin) const {
    // The last argument turns off exceptions: malformed text gives a discarded value, and the
    // return below leaves any earlier table untouched.
    const auto json = nlohmann::json::parse(jsonText.begin(), jsonText.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        Log::Error("Localisation: the term table " + std::string(origin) +
                   " is not a JSON object of terms; its texts are not used");
        return false;
    }
    Table table;
    std::size_t skipped = 0;
    for (const auto& [term, text] : json.items()) {
        if (text.is_string()) {
            table.emplace(term, text.get<std::string>());
        } else {
            ++skipped;
        }
    }
    if (skipped > 0) {
        Log::Warning("Localisation: " + std::to_string(skipped) + " entries of " + std::string(origin) +
                     " are not texts and were left out");
    }
    // The new table replaces the old one whole, without merging, so pointers that Find gave into
    // the old table are no longer valid.
    tables_[language] = std::move(table);
    // Otherwise a file still waiting for this language would overwrite this table on the next
    // lookup.
    pending_.erase(language);
    return true;
}

// Providers and listeners stay registered. Clearing the last localised language makes the next
// LocalizeAll run even if the same language is chosen again.
void Localization::Reset() {
    tables_.clear();
    pending_.clear();
    currentLanguage_ = std::string(kFallbackLanguage);
    lastLocalizedLanguage_.clear();
    reportedMissing_.clear();
}

bool Localization::HasLanguage(std::string_view language) const {
    LoadPending(language);
    return tables_.find(language) != tables_.end();
}

// Supported languages come first in their fixed order, then other loaded ones. Asking HasLanguage
// reads every waiting file, so one that fails to parse is not listed.
std::vector<std::string> Localization::Languages() const {
    std::vector<std::string> names;
    for (const std::string& language : SupportedLanguages()) {
        if (HasLanguage(language)) {
            names.push_back(language);
        }
    }
    for (const auto& [language, table] : tables_) {
        if (std::find(names.begin(), names.end(), language) == names.end()) {
            names.push_back(language);
        }
    }
    return names;
}

bool Localization::SetCurrentLanguage(std::string_view language) {
    if (!HasLanguage(language)) {
        Log::Warning("Localisation: no term table for the language \"" + std::string(language) +
                     "\"; staying with " + currentLanguage_);
        return false;
    }
    currentLanguage_ = std::string(language);
    // Does nothing when this language was the last one localised; after reloading its table, texts
    // refresh only through a forced LocalizeAll.
    LocalizeAll();
    return true;
}

const std::string* Localization::Find(std::string_view language, std::string_view term) const {
    LoadPending(language);
    const auto table = tables_.find(language);
    if (table == tables_.end()) {
        return nullptr;
    }
    const auto entry = table->second.find(term);
    return entry == table->second.end() ? nullptr : &entry->second;
}

std::optional<std::string> Localization::TryGetTranslation(std::string_view term) const {
    // An entry with an empty text still counts as found, so it does not fall back.
    if (const std::string* text = Find(currentLanguage_, term)) {
        return *text;
    }
    if (const std::string* text = Find(kFallbackLanguage, term)) {
        return *text;
    }
    return std::nullopt;
}

std::string Localization::GetTranslation(std::string_view term, bool /*fixForRightToLeft*/,
                                         bool applyParameters, const Parameters& parameters) {
    std::optional<std::string> text = TryGetTranslation(term);
    if (!text) {
        // insert succeeds only the first time, so each missing term is logged once until Reset.
        if (reportedMissing_.insert(std::string(term)).second) {
            Log::Warning("Localisation: no text for the term \"" + std::string(term) + "\" in any table");
        }
        text = std::string(term);
    }
    return applyParameters ? ApplyParameters(*text, parameters) : *text;
}

// Copies the text piece by piece. For "Hi {[name]}!" with name = Ana, start is 3 and end is 9: "Hi
// " is copied, the name is the 4 characters from 5, and scanning goes on at 11, giving "Hi Ana!".
std::string Localization::ApplyParameters(std::string_view text, const Parameters& parameters) const {
    constexpr std::string_view open = "{[";
    constexpr std::string_view close = "]}";
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto start = text.find(open, pos);
        const auto end = start == std::string_view::npos ? start : text.find(close, start + open.size());
        // Covers both no further opening and an opening never closed; the rest is copied as it
        // stands.
        if (end == std::string_view::npos) {
            out.append(text.substr(pos));
            break;
        }
        out.append(text.substr(pos, start - pos));
        const std::string_view name = text.substr(start + open.size(), end - start - open.size());
        std::optional<std::string> value;
        for (const auto& [key, given] : parameters) {
            if (key == name) {
                value = given;
                break;
            }
        }
        // The caller's parameters win; providers are asked in the order they were added, and the
        // first answer is used.
        if (!value) {
            // A provider may change the list while it answers.
            const auto providers = providers_;
            for (IParameterProvider* provider : providers) {
                if ((value = provider->GetParameterValue(name))) {
                    break;
                }
            }
        }
        // An unknown name leaves its placeholder visible, while an empty value removes it.
        // Inserted values are not scanned again, so a value holding a placeholder cannot cause a
        // loop.
        out.append(value ? *value : std::string(text.substr(start, end + close.size() - start)));
        pos = end + close.size();
    }
    return out;
}

void Localization::AddParameterProvider(IParameterProvider& provider) {
    // Only the address is kept, so a provider must be removed before it is destroyed. One added
    // twice is listed twice, and removal drops both.
    providers_.push_back(&provider);
}

void Localization::RemoveParameterProvider(const IParameterProvider& provider) {
    std::erase(providers_, &provider);
}

bool Localization::HasParameterProvider(const IParameterProvider& provider) const {
    return std::find(providers_.begin(), providers_.end(), &provider) != providers_.end();
}

void Localization::LocalizeAll(bool force) {
    if (!force && lastLocalizedLanguage_ == currentLanguage_) {
        return;
    }
    // Set before the listeners run, so an unforced LocalizeAll from inside one returns at once
    // instead of recursing.
    lastLocalizedLanguage_ = currentLanguage_;
    // A text may subscribe or unsubscribe others while it renders.
    const auto snapshot = listeners_;
    for (const auto& [id, listener] : snapshot) {
        // A listener removed earlier in this round must not be called, as what it refers to may be
        // gone. One added during the round waits for the next.
        const bool stillListening = std::any_of(listeners_.begin(), listeners_.end(),
                                                [id = id](const auto& entry) { return entry.first == id; });
        if (stillListening) {
            listener();
        }
    }
}

std::uint64_t Localization::AddLocalizeListener(Listener listener) {
    // Ids are not reused, even after Reset, so removing an old id cannot drop a newer listener.
    const std::uint64_t id = nextListenerId_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void Localization::RemoveLocalizeListener(std::uint64_t id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

}  // namespace vr::localisation
