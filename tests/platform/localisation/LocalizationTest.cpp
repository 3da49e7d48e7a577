/*
 * Checks how text is looked up, filled with parameters and loaded from tables. A lookup tries the
 * current language, then English, then returns the key itself; parameters come from the caller
 * first and then from registered providers in order. The fixture tests share a full English table
 * and a one-term German one, so fallback is easy to provoke. The table tests start from an empty
 * object and compare loading a whole folder at once with reading each language when it is first
 * needed.
 */
#include "platform/localisation/Localization.h"

#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/TempFolder.h"

#include <nlohmann/json.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vr::localisation {
namespace {

using ::testing::HasSubstr;

// Reads the keys straight from the JSON, independent of Localization, so a test can hold the
// loader against the file itself. Damaged text makes parse throw, which fails the test.
std::vector<std::string> TermsOf(const std::string& tableText) {
    std::vector<std::string> terms;
    const auto table = nlohmann::json::parse(tableText);
    for (const auto& [term, text] : table.items()) {
        terms.push_back(term);
    }
    return terms;
}

// Answers exactly one parameter name and gives nullopt for others, which lets the search go on to
// the next provider.
class MapProvider : public IParameterProvider {
public:
    MapProvider(std::string name, std::string value) : name_(std::move(name)), value_(std::move(value)) {}
    std::optional<std::string> GetParameterValue(std::string_view name) override {
        // Counts questions it cannot answer as well, so a count of 0 proves the provider was never
        // reached.
        ++asked;
        return name == name_ ? std::optional<std::string>(value_) : std::nullopt;
    }
    int asked = 0;

private:
    std::string name_;
    std::string value_;
};

class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(loc.LoadTable("English", R"({"UI/UI_Hello":"Hello","UI/UI_Only":"English only",
                                               "UPD/UPD_Body":"Update from {[oldver]} to {[newver]}"})",
                                  "English test table"));
        ASSERT_TRUE(loc.LoadTable("German", R"({"UI/UI_Hello":"Hallo"})", "German test table"));
    }
    Localization loc;
};

TEST_F(LocalizationTest, LookupUsesCurrentLanguageThenEnglishThenTheKey) {
    ASSERT_TRUE(loc.SetCurrentLanguage("German"));
    EXPECT_EQ(loc.GetTranslation("UI/UI_Hello"), "Hallo");
    // German has no such term, so the English text is used. The next term is in neither table:
    // GetTranslation returns the key, while TryGetTranslation returns nothing.
    EXPECT_EQ(loc.GetTranslation("UI/UI_Only"), "English only");
    EXPECT_EQ(loc.GetTranslation("UI/UI_Nowhere"), "UI/UI_Nowhere");
    EXPECT_EQ(loc.TryGetTranslation("UI/UI_Nowhere"), std::nullopt);
}

TEST_F(LocalizationTest, AResetPackageIsANewOne) {
    ASSERT_TRUE(loc.SetCurrentLanguage("German"));
    // Records a missing term first, so the empty list after Reset shows that it was cleared.
    loc.GetTranslation("UI/UI_Nowhere");
    loc.Reset();
    EXPECT_TRUE(loc.Languages().empty());
    EXPECT_EQ(loc.CurrentLanguage(), Localization::kFallbackLanguage);
    EXPECT_FALSE(loc.TryGetTranslation("UI/UI_Hello").has_value());
    EXPECT_TRUE(loc.MissingTerms().empty());
}

TEST_F(LocalizationTest, MissingTermIsLoggedOncePerKey) {
    engine::Log::Capture capture;
    loc.GetTranslation("UI/UI_Nowhere");
    loc.GetTranslation("UI/UI_Nowhere");
    loc.GetTranslation("UI/UI_Elsewhere");
    const std::string text = capture.Text();
    // Counts occurrences in the captured log, restarting each search one character past the last
    // match.
    const auto count = [&](const std::string& s) {
        std::size_t n = 0;
        for (auto p = text.find(s); p != std::string::npos; p = text.find(s, p + 1)) {
            ++n;
        }
        return n;
    };
    // The surrounding quotes tie the match to the whole key.
    EXPECT_EQ(count("\"UI/UI_Nowhere\""), 1u);
    EXPECT_EQ(count("\"UI/UI_Elsewhere\""), 1u);
}

TEST_F(LocalizationTest, UnknownLanguageIsRefusedAndKeepsTheCurrentOne) {
    ASSERT_TRUE(loc.SetCurrentLanguage("German"));
    EXPECT_FALSE(loc.SetCurrentLanguage("Klingon"));
    EXPECT_EQ(loc.CurrentLanguage(), "German");
}

TEST_F(LocalizationTest, CallerParametersComeBeforeGlobalProviders) {
    MapProvider provider("newver", "2.0");
    // Could answer "oldver" and is registered first, yet the caller's "1.0" is used. Only
    // "newver", which the caller leaves out, reaches the providers.
    MapProvider shadowed("oldver", "never used");
    loc.AddParameterProvider(shadowed);
    loc.AddParameterProvider(provider);
    EXPECT_EQ(loc.GetTranslation("UPD/UPD_Body", true, true, {{"oldver", "1.0"}}), "Update from 1.0 to 2.0");
}

TEST_F(LocalizationTest, FirstProviderThatAnswersWins) {
    MapProvider first("p", "first");
    MapProvider second("p", "second");
    loc.AddParameterProvider(first);
    loc.AddParameterProvider(second);
    EXPECT_EQ(loc.ApplyParameters("[{[p]}]"), "[first]");
    // The search stopped at the first answer, so the second provider was not even asked.
    EXPECT_EQ(second.asked, 0);
    loc.RemoveParameterProvider(first);
    EXPECT_EQ(loc.ApplyParameters("[{[p]}]"), "[second]");
}

TEST_F(LocalizationTest, ParametersNobodyFillsOrUnclosedStayAsWritten) {
    // The first parameter has no value anywhere, and the second never closes with "]}". Both are
    // copied through unchanged.
    EXPECT_EQ(loc.ApplyParameters("a {[unknown]} b {[open"), "a {[unknown]} b {[open");
    // With the third argument false the text comes back raw, even though the caller supplies a
    // value for "oldver".
    EXPECT_EQ(loc.GetTranslation("UPD/UPD_Body", true, false, {{"oldver", "1.0"}}),
              "Update from {[oldver]} to {[newver]}");
}

TEST_F(LocalizationTest, ValuesAreNotSearchedForFurtherParameters) {
    // Filling is a single pass from left to right. The value of a is the text "{[b]}", which is
    // written out and not looked at again; the real {[b]} then becomes "x". Searching the values
    // too would give "xx".
    EXPECT_EQ(loc.ApplyParameters("{[a]}{[b]}", {{"a", "{[b]}"}, {"b", "x"}}), "{[b]}x");
}

TEST_F(LocalizationTest, ChangingLanguageReRendersListenersUntilRemoved) {
    int renders = 0;
    const auto id = loc.AddLocalizeListener([&] { ++renders; });
    ASSERT_TRUE(loc.SetCurrentLanguage("German"));
    // Setting the language notified the listener by itself, with no call to LocalizeAll.
    EXPECT_EQ(renders, 1);
    loc.LocalizeAll();
    EXPECT_EQ(renders, 1) << "same language, not forced";
    loc.LocalizeAll(true);
    EXPECT_EQ(renders, 2);
    loc.RemoveLocalizeListener(id);
    loc.LocalizeAll(true);
    EXPECT_EQ(renders, 2);
}

TEST_F(LocalizationTest, ListenerRemovedDuringReRenderIsNotCalled) {
    std::uint64_t second = 0;
    int secondCalls = 0;
    // Captures the id by reference because the second listener does not exist yet. By the time
    // this runs, the id is filled in and names a listener still waiting in the same round.
    loc.AddLocalizeListener([&] { loc.RemoveLocalizeListener(second); });
    second = loc.AddLocalizeListener([&] { ++secondCalls; });
    loc.LocalizeAll(true);
    EXPECT_EQ(secondCalls, 0);
}

TEST_F(LocalizationTest, ProviderListKeepsDuplicatesAndRemoveTakesThemAll) {
    MapProvider p("x", "1");
    loc.AddParameterProvider(p);
    loc.AddParameterProvider(p);
    EXPECT_EQ(loc.ParameterProviders().size(), 2u);
    // One call removes both entries, so a caller need not count how often it added a provider.
    loc.RemoveParameterProvider(p);
    EXPECT_FALSE(loc.HasParameterProvider(p));
}

TEST(LocalizationTables, DamagedTablesAreLoggedAndLeftOut) {
    Localization loc;
    engine::Log::Capture capture;
    // The Spanish text is cut off and cannot be parsed. The French text is valid JSON, but a list
    // where an object of terms is needed, so it is refused as well.
    EXPECT_FALSE(loc.LoadTable("Spanish", "{\"UI/UI_Hello\": ", "Spanish.json"));
    EXPECT_FALSE(loc.LoadTable("French", "[\"not\", \"an object\"]", "French.json"));
    // One bad entry does not cost the whole table: the number 3 is not text, so that term is left
    // out and counted in the log.
    EXPECT_TRUE(loc.LoadTable("German", R"({"UI/UI_Hello":"Hallo","UI/UI_Count":3})", "German.json"));
    EXPECT_FALSE(loc.HasLanguage("Spanish"));
    EXPECT_FALSE(loc.HasLanguage("French"));
    EXPECT_THAT(capture.Text(), HasSubstr("Spanish.json"));
    EXPECT_THAT(capture.Text(), HasSubstr("1 entries of German.json"));
    ASSERT_TRUE(loc.SetCurrentLanguage("German"));
    // No English table is loaded here, so the dropped term falls all the way through to its key.
    EXPECT_EQ(loc.GetTranslation("UI/UI_Count"), "UI/UI_Count");
}

TEST(LocalizationTables, FolderLoadsEachSupportedLanguageFile) {
    engine::testing::TempFolder folder;
    engine::Files::WriteText(folder / "English.json", R"({"A/A_x":"x"})");
    engine::Files::WriteText(folder / "Portuguese.json", R"({"A/A_x":"xis"})");
    engine::Files::WriteText(folder / "German.json", "damaged");
    Localization loc;
    // Three files exist, but only those that could be read are counted.
    EXPECT_EQ(loc.LoadFolder(folder.Path()), 2u);
    EXPECT_EQ(loc.Languages(), (std::vector<std::string>{"English", "Portuguese"}));
}

TEST(LocalizationTables, AUsedFolderReadsEachOtherLanguageWhenItIsFirstAskedFor) {
    engine::testing::TempFolder folder;
    engine::Files::WriteText(folder / "English.json", R"({"A/A_x":"x","A/A_y":"y"})");
    engine::Files::WriteText(folder / "German.json", R"({"A/A_x":"eins"})");
    engine::Files::WriteText(folder / "French.json", "damaged");
    Localization loc;
    engine::Log::Capture capture;
    // Counts the files found, without reading each of them: the damaged French one is included in
    // the 3.
    EXPECT_EQ(loc.UseFolder(folder.Path()), 3u);
    EXPECT_EQ(loc.GetTranslation("A/A_x"), "x");
    EXPECT_THAT(capture.Text(), ::testing::Not(HasSubstr("French.json")));
    // Read when asked for, not when the folder was named.
    engine::Files::WriteText(folder / "German.json", R"({"A/A_x":"zwei"})");
    ASSERT_TRUE(loc.SetCurrentLanguage("German"));
    EXPECT_EQ(loc.GetTranslation("A/A_x"), "zwei");
    EXPECT_EQ(loc.GetTranslation("A/A_y"), "y");
    // Asking about a language makes it get read. This is where the French damage is found and
    // logged, and from then on the language counts as absent.
    EXPECT_FALSE(loc.HasLanguage("French"));
    EXPECT_THAT(capture.Text(), HasSubstr("French.json"));
    EXPECT_FALSE(loc.SetCurrentLanguage("French"));
    EXPECT_EQ(loc.CurrentLanguage(), "German");
    // The folder first promised three languages; the one that failed to read is gone from the
    // list.
    EXPECT_EQ(loc.Languages(), (std::vector<std::string>{"English", "German"}));
}

TEST(LocalizationTables, AUsedFolderAnswersAsALoadedOne) {
    const std::filesystem::path folder = std::filesystem::path(VR_ASSETS_DIR) / "i18n";
    Localization loaded;
    Localization used;
    // Both objects must cover every supported language, otherwise the comparison below would pass
    // over gaps.
    ASSERT_EQ(loaded.LoadFolder(folder), Localization::SupportedLanguages().size());
    ASSERT_EQ(used.UseFolder(folder), Localization::SupportedLanguages().size());
    for (const std::string& language : Localization::SupportedLanguages()) {
        ASSERT_TRUE(used.SetCurrentLanguage(language));
        ASSERT_TRUE(loaded.SetCurrentLanguage(language));
        // English terms are used for each language, so terms that a language lacks are compared
        // too, through their fallback.
        for (const std::string& term : TermsOf(engine::Files::ReadText(folder / "English.json"))) {
            EXPECT_EQ(used.TryGetTranslation(term), loaded.TryGetTranslation(term)) << language << ": " << term;
        }
    }
    EXPECT_EQ(used.Languages(), loaded.Languages());
}

TEST(LocalizationTables, PackagedTablesAreValidAndEnglishHasEveryTermOfTheOthers) {
    Localization loc;
    const std::filesystem::path folder = std::filesystem::path(VR_ASSETS_DIR) / "i18n";
    ASSERT_EQ(loc.LoadFolder(folder), Localization::SupportedLanguages().size());
    for (const std::string& language : Localization::SupportedLanguages()) {
        // Every term of a partial language exists in English, so fallback never shows a key.
        for (const std::string& term : TermsOf(engine::Files::ReadText(folder / (language + ".json")))) {
            // The current language is never changed here, so this looks in English only. A term
            // that exists in German but not in English gives nothing and fails.
            EXPECT_TRUE(loc.TryGetTranslation(term)) << language << ": " << term;
        }
    }
}

}  // namespace
}  // namespace vr::localisation
