// The packaged events speak every offered language: the name, description
// and information of each event and the name of each of its dungeons have a
// text of their own in every term table, so no page shows them in English
// to a player who reads another language.

#include "common/LocalizedStringExtensions.h"
#include "platform/localisation/Localization.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vr::test {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every display key of the packaged events, as "event: field" and its term.
std::vector<std::pair<std::string, std::string>> EventTerms() {
    const auto events = nlohmann::json::parse(ReadAll(fs::path(VR_ASSETS_DIR) / "cloud-seed" / "EventData.json"));
    std::vector<std::pair<std::string, std::string>> terms;
    const auto add = [&](const std::string& where, const nlohmann::json& key) {
        terms.emplace_back(where, LocalizedStringExtensions::ToI2LocalizationTerm(key.get<std::string>()));
    };
    for (const auto& [id, event] : events.items()) {
        for (const char* field : {"DisplayNameKey", "DescKey", "InfoKey"}) {
            add(id + ": " + field, event.at(field));
        }
        for (const auto& [dungeonId, dungeon] : event.at("dungeons").items()) {
            add(id + ": " + dungeonId, dungeon.at("DisplayNameKey"));
        }
    }
    return terms;
}

TEST(PackagedEventTextsTest, EveryEventAndDungeonNameHasATextInEveryLanguage) {
    const auto terms = EventTerms();
    ASSERT_GE(terms.size(), 9u) << "three events with their dungeons";
    for (const std::string& language : localisation::Localization::SupportedLanguages()) {
        // The table alone, so a term it lacks cannot borrow the English text.
        localisation::Localization package;
        ASSERT_TRUE(package.LoadTable(language, ReadAll(fs::path(VR_ASSETS_DIR) / "i18n" / (language + ".json")),
                                      language));
        ASSERT_TRUE(package.SetCurrentLanguage(language));
        for (const auto& [where, term] : terms) {
            const auto text = package.TryGetTranslation(term);
            EXPECT_TRUE(text && !text->empty()) << language << " has no text for " << where << " (\"" << term << "\")";
        }
    }
}

}  // namespace
}  // namespace vr::test
