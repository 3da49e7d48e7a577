/*
 * Keeps the translation tables in step with English and with the code. Each translated table is
 * compared with the English one in both directions, for keys, placeholders and blank texts, and
 * the localisation package must load every language it claims to support. The last test scans the
 * source tree for literal term keys and looks each one up in English, so a key added in code
 * without its text fails here.
 */
#include "platform/localisation/Localization.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace vr::test {
namespace {

namespace fs = std::filesystem;

using Table = std::map<std::string, std::string>;

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A missing file reads as empty text, which the parser rejects with an exception, so the test
// fails instead of comparing an empty table. A value that is not a string throws as well.
Table ReadTable(const std::string& language) {
    const fs::path file = fs::path(VR_ASSETS_DIR) / "i18n" / (language + ".json");
    Table table;
    const auto json = nlohmann::json::parse(ReadAll(file));
    for (const auto& [key, text] : json.items()) {
        table[key] = text.get<std::string>();
    }
    return table;
}

// What a translation must keep of its English text: the "{[name]}"
// parameters and the rich-text tags, each as often as English has it.
std::multiset<std::string> Placeholders(const std::string& text) {
    // "Beat {[n]} <b>foes</b>" gives three entries: "{[n]}", "<b>" and "</b>". The multiset
    // forgets their order, so a translation may move them within the sentence.
    static const std::regex placeholder(R"(\{\[[^\]]*\]\}|<[^<>]+>)");
    std::multiset<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder); it != std::sregex_iterator();
         ++it) {
        found.insert(it->str());
    }
    return found;
}

class TranslationTest : public ::testing::TestWithParam<std::string> {};

TEST_P(TranslationTest, HasEveryEnglishTermWithTheSameParametersAndNothingElse) {
    const Table english = ReadTable("English");
    const Table table = ReadTable(GetParam());
    for (const auto& [key, text] : english) {
        const auto it = table.find(key);
        if (it == table.end()) {
            ADD_FAILURE() << GetParam() << " lacks \"" << key << "\"";
            // Without this the checks below would dereference the end iterator.
            continue;
        }
        EXPECT_EQ(Placeholders(it->second), Placeholders(text)) << GetParam() << " \"" << key << "\"";
        // A text that is blank in English may be blank in the translation too.
        if (!text.empty()) {
            EXPECT_FALSE(it->second.empty()) << GetParam() << " \"" << key << "\" is blank";
        }
    }
    for (const auto& [key, text] : table) {
        EXPECT_TRUE(english.contains(key)) << GetParam() << " has \"" << key << "\", which English lacks";
    }
}

INSTANTIATE_TEST_SUITE_P(OfferedLanguages, TranslationTest,
                         ::testing::Values("Spanish", "German", "French", "Portuguese"),
                         [](const auto& info) { return info.param; });

TEST(TermTablesTest, EveryOfferedLanguageHasATable) {
    localisation::Localization package;
    package.LoadFolder(fs::path(VR_ASSETS_DIR) / "i18n");
    for (const std::string& language : localisation::Localization::SupportedLanguages()) {
        EXPECT_TRUE(package.HasLanguage(language)) << language;
        EXPECT_TRUE(package.SetCurrentLanguage(language)) << language;
    }
}

// A term key written out in the code ("SET/SET_Language") must have an
// English text; keys built at run time (a literal followed by "+") are
// checked by the whole-game test.
TEST(TermTablesTest, EveryTermKeyWrittenInTheSourcesHasAnEnglishText) {
    const Table english = ReadTable("English");
    // The back reference wants the prefix twice: "SET/SET_Language" matches, "SET/MSG_Language"
    // does not. The surrounding quotes are part of the match.
    static const std::regex termKey(R"re("([A-Z]{2,6})/\1_[A-Za-z0-9_]+")re");
    std::set<std::string> missing;
    std::size_t seen = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(VR_SOURCE_DIR) / "src")) {
        const auto extension = entry.path().extension();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) {
            continue;
        }
        std::istringstream lines(ReadAll(entry.path()));
        for (std::string line; std::getline(lines, line);) {
            const auto first = line.find_first_not_of(" \t");
            if (first != std::string::npos && line.compare(first, 2, "//") == 0) {
                continue;  // a comment may quote a key as an example
            }
            for (auto it = std::sregex_iterator(line.begin(), line.end(), termKey);
                 it != std::sregex_iterator(); ++it) {
                // Cuts off both quotes: the 18 characters matched for "SET/SET_Language" become
                // the 16 of the key.
                const std::string key = it->str().substr(1, it->length() - 2);
                // A literal that starts a key built at run time ("REW/REW_Type" + kind) is no key.
                const auto end = static_cast<std::size_t>(it->position() + it->length());
                const auto after = line.find_first_not_of(" \t", end);
                if (after != std::string::npos && line[after] == '+') {
                    continue;
                }
                ++seen;
                if (!english.contains(key)) {
                    // The file is part of the entry, so a key missing in two files is reported for
                    // both, but once per file.
                    missing.insert(key + " (" + fs::relative(entry.path(), VR_SOURCE_DIR).string() + ")");
                }
            }
        }
    }
    // A pattern that no longer matched would leave the missing set empty and the test green; at
    // least 21 finds are required to rule that out.
    EXPECT_GT(seen, 20u) << "the term keys are found in the sources";
    for (const std::string& key : missing) {
        ADD_FAILURE() << "no English text for " << key;
    }
}

}  // namespace
}  // namespace vr::test
