/*
 * Checks a key-value store kept in a JSON file, mostly by opening a second store on the same path
 * and reading what the first one wrote. Further tests cover how loading deals with leftovers of
 * interrupted saves and with content it cannot use, which is set aside under another name.
 */
#include "platform/engine/Preferences.h"

#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/TempFolder.h"

#include <gtest/gtest.h>

namespace vr::engine {
namespace {

class PreferencesTest : public ::testing::Test {
protected:
    testing::TempFolder temp;
    std::filesystem::path File() const { return temp / Preferences::kFileName; }
};

TEST_F(PreferencesTest, ValuesPersistAcrossAReload) {
    {
        Preferences prefs(File());
        // A missing file counts as an empty store.
        EXPECT_FALSE(prefs.HasKey("APP_PAUSE_TIME"));
        prefs.SetString("APP_PAUSE_TIME", "638000000000000000");
        prefs.SetString("Lang", "Deutsch \"de\"");
        prefs.SetString("gone", "x");
        prefs.DeleteKey("gone");
    }
    Preferences reloaded(File());
    EXPECT_EQ(reloaded.GetString("APP_PAUSE_TIME"), "638000000000000000");
    EXPECT_EQ(reloaded.GetString("Lang"), "Deutsch \"de\"");
    EXPECT_FALSE(reloaded.HasKey("gone"));
    EXPECT_EQ(reloaded.GetString("gone", "fallback"), "fallback");
}

TEST_F(PreferencesTest, DeleteAllEmptiesTheFileToo) {
    Preferences prefs(File());
    prefs.SetString("a", "1");
    prefs.DeleteAll();
    // The first store is still alive here, so the change must have reached the file with the call
    // itself and not with the destructor.
    EXPECT_FALSE(Preferences(File()).HasKey("a"));
}

TEST_F(PreferencesTest, MissingFolderIsCreatedOnFirstWrite) {
    const auto nested = temp / "deep" / "prefs.json";
    Preferences prefs(nested);
    prefs.SetString("a", "1");
    EXPECT_EQ(Preferences(nested).GetString("a"), "1");
}

TEST_F(PreferencesTest, TemporaryFilesOfCutShortSavesGoOnTheNextLoadAndOthersStay) {
    {
        Preferences prefs(File());
        prefs.SetString("a", "1");
    }
    // A temporary name is a dot, the file's name, a dot, a GUID and ".tmp". The three files below
    // differ in one part each: the first fits, the second has another base name, and the third has
    // "notes" where the GUID belongs.
    const std::string base = "." + File().filename().string() + ".";
    const auto leftover = temp / (base + "0b7c2e4a-7f1d-4c3e-9a55-1f2e3d4c5b6a.tmp");
    // Another file's temporary and a name that only starts alike are not this file's to remove.
    const auto otherTemp = temp / ".Other.json.0b7c2e4a-7f1d-4c3e-9a55-1f2e3d4c5b6a.tmp";
    const auto notTemp = temp / (base + "notes.tmp");
    for (const auto& path : {leftover, otherTemp, notTemp}) {
        Files::WriteText(path, "{\"a\": \"half");
    }
    Preferences reloaded(File());
    // The half-written text in the leftover must not replace the last complete save.
    EXPECT_EQ(reloaded.GetString("a"), "1");
    EXPECT_FALSE(Files::Exists(leftover));
    EXPECT_TRUE(Files::Exists(otherTemp));
    EXPECT_TRUE(Files::Exists(notTemp));
}

class DamagedPreferencesTest : public PreferencesTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DamagedPreferencesTest, StartsEmptyAndKeepsTheDamagedContentAside) {
    Files::WriteText(File(), GetParam());
    Log::Capture log;
    Preferences prefs(File());
    EXPECT_FALSE(prefs.HasKey("a"));
    EXPECT_TRUE(log.Contains("could not be read"));
    auto aside = File();
    aside += ".damaged";
    // The original text is kept byte for byte, so it can still be recovered by hand.
    EXPECT_EQ(Files::ReadText(aside), GetParam());

    prefs.SetString("b", "2");
    EXPECT_EQ(Preferences(File()).GetString("b"), "2");
    // Saving again writes the main file and must leave the copy alone.
    EXPECT_EQ(Files::ReadText(aside), GetParam());
}

// Being valid JSON is not enough: an array at the top, or a number where a string is expected, is
// treated as damage just like text that does not parse.
INSTANTIATE_TEST_SUITE_P(Texts, DamagedPreferencesTest,
                         ::testing::Values("{\"a\":\"1\"", "[\"a\"]", "{\"a\":1}", "garbage"));

TEST_F(PreferencesTest, ASecondDamagedFileDoesNotReplaceTheFirstKeptAside) {
    Files::WriteText(File(), "{one");
    { Preferences first(File()); }
    Files::WriteText(File(), "{two");
    { Preferences second(File()); }
    auto aside = File();
    aside += ".damaged";
    auto second = File();
    // The first free name is used, with a number added once ".damaged" is taken.
    second += ".damaged.1";
    EXPECT_EQ(Files::ReadText(aside), "{one");
    EXPECT_EQ(Files::ReadText(second), "{two");
}

}  // namespace
}  // namespace vr::engine
