#pragma once

// The localisation package: term tables per language, the current language,
// named parameters inside texts and the signal that re-renders every shown
// text.
//
// - Terms are "Category/Key"; a table is a JSON object from term to text in
//   "<Language>.json" (English, Spanish, German, French, Portuguese).
// - Lookup: the current language, then English, then the term itself; a term
//   no table has is logged once per term.
// - Parameters are written "{[name]}" in texts. A name is filled from the
//   caller's parameters first, then from the global providers in the order
//   they were added; a name nobody fills stays as written. Values are
//   inserted once and never searched for further parameters.
// - Damaged or unreadable tables are logged and left out; nothing throws.
// - A folder may be used instead of loaded: English is read at once and
//   every other table the first time anything asks for its language, so a
//   start reads only the languages it shows.
// - None of the shipped languages is written right to left, so the
//   right-to-left correction leaves texts as they are.
// Main thread only.

#include "platform/localisation/IParameterProvider.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vr::localisation {

class Localization {
public:
    using Parameters = std::vector<std::pair<std::string, std::string>>;
    using Listener = std::function<void()>;

    static constexpr std::string_view kFallbackLanguage = "English";
    static const std::vector<std::string>& SupportedLanguages();

    // The package instance the game uses.
    static Localization& Global();

    Localization() = default;
    Localization(const Localization&) = delete;
    Localization& operator=(const Localization&) = delete;

    // Reads "<Language>.json" of every supported language from the folder;
    // returns how many tables were loaded.
    std::size_t LoadFolder(const std::filesystem::path& folder);
    // Reads English from the folder now and each other supported language's
    // table when that language is first asked for (HasLanguage, Languages,
    // SetCurrentLanguage, a lookup); returns how many tables the folder has.
    std::size_t UseFolder(const std::filesystem::path& folder);
    // One table from JSON text; `origin` names it in log lines. A damaged
    // table is logged and leaves that language as it was.
    bool LoadTable(const std::string& language, std::string_view jsonText, std::string_view origin);
    // Drops the tables, the language and the record of missing terms, as a
    // new package has them; providers and listeners stay with their owners.
    void Reset();

    bool HasLanguage(std::string_view language) const;
    std::vector<std::string> Languages() const;

    const std::string& CurrentLanguage() const { return currentLanguage_; }
    // Changes the language and re-renders every text; a language without a
    // table is logged and refused.
    bool SetCurrentLanguage(std::string_view language);

    // The text in the current language or English, or none.
    std::optional<std::string> TryGetTranslation(std::string_view term) const;
    // The text, or the term itself when no table has it.
    std::string GetTranslation(std::string_view term, bool fixForRightToLeft = true,
                               bool applyParameters = true, const Parameters& parameters = {});
    // Fills every "{[name]}" of text.
    std::string ApplyParameters(std::string_view text, const Parameters& parameters = {}) const;

    // The global list of parameter providers. The list holds what it is
    // given, a provider added twice included; Remove takes out every entry.
    void AddParameterProvider(IParameterProvider& provider);
    void RemoveParameterProvider(const IParameterProvider& provider);
    bool HasParameterProvider(const IParameterProvider& provider) const;
    const std::vector<IParameterProvider*>& ParameterProviders() const { return providers_; }

    // Tells every localised text to render again: always when forced, else
    // only when the language differs from the one of the last re-render.
    void LocalizeAll(bool force = false);
    // Every term looked up so far that no table has.
    const std::set<std::string, std::less<>>& MissingTerms() const { return reportedMissing_; }
    std::uint64_t AddLocalizeListener(Listener listener);
    void RemoveLocalizeListener(std::uint64_t id);

private:
    using Table = std::map<std::string, std::string, std::less<>>;

    const std::string* Find(std::string_view language, std::string_view term) const;
    // Reads the table of `language` if the used folder holds one not read yet.
    void LoadPending(std::string_view language) const;
    bool ReadTableFile(const std::string& language, const std::filesystem::path& path) const;
    bool ParseTable(const std::string& language, std::string_view jsonText, std::string_view origin) const;

    // Filled on first use of a language by the folder given to UseFolder.
    mutable std::map<std::string, Table, std::less<>> tables_;
    mutable std::map<std::string, std::filesystem::path, std::less<>> pending_;
    std::string currentLanguage_{kFallbackLanguage};
    std::string lastLocalizedLanguage_;
    std::vector<IParameterProvider*> providers_;
    std::vector<std::pair<std::uint64_t, Listener>> listeners_;
    std::uint64_t nextListenerId_ = 1;
    std::set<std::string, std::less<>> reportedMissing_;
};

}  // namespace vr::localisation
