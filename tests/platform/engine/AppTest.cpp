/*
 * Builds an App from settings that point into a temporary folder and checks its setup, its
 * language lookup and its pause reports. The constructor either leaves usable folders behind or
 * throws AppSetupError. Listeners stay registered as long as the subscription they were given, and
 * they hear changes of state, not calls. Current works only between MakeCurrent and the end of
 * that App.
 */
#include "platform/engine/App.h"

#include "platform/engine/Files.h"
#include "platform/engine/TempFolder.h"

#include <gtest/gtest.h>

#include <regex>

namespace vr::engine {
namespace {

class AppTest : public ::testing::Test {
protected:
    testing::TempFolder temp;
    // Makes the assets folder only, since an App expects to find that one. The data and cache
    // folders are left for the App to create.
    AppSettings Settings() const {
        Files::CreateFolders(temp / "assets");
        return AppSettings{temp / "data", temp / "assets", temp / "cache", "German"};
    }
};

TEST_F(AppTest, MakesItsFoldersAndTakesTheGivenLanguage) {
    App app(Settings());
    EXPECT_TRUE(Files::FolderExists(app.PersistentDataFolder()));
    EXPECT_TRUE(Files::FolderExists(app.TemporaryCacheFolder()));
    EXPECT_EQ(app.AssetsFolder(), temp / "assets");
    EXPECT_EQ(app.SystemLanguage(), "German");
    app.Prefs().SetString("k", "v");
    EXPECT_TRUE(Files::FileExists(temp / "data" / Preferences::kFileName));
}

TEST_F(AppTest, MissingAssetsFolderIsASetupError) {
    AppSettings s = Settings();
    s.assetsFolder = temp / "no-assets";
    EXPECT_THROW(App app(s), AppSetupError);
}

TEST_F(AppTest, UnwritableDataFolderIsASetupError) {
    AppSettings s = Settings();
    Files::WriteText(temp / "file", "x");
    // A folder below a plain file cannot be created by any user, so this fails even where
    // permissions would not stop it.
    s.dataFolder = temp / "file" / "data";
    EXPECT_THROW(App app(s), AppSetupError);
}

TEST_F(AppTest, CurrentIsTheAppMadeCurrentAndEndsWithIt) {
    {
        // The inner block ends the App, after which Current must throw and not return a reference
        // to a dead object.
        App app(Settings());
        app.MakeCurrent();
        EXPECT_EQ(&App::Current(), &app);
    }
    EXPECT_FALSE(App::HasCurrent());
    EXPECT_THROW(App::Current(), std::logic_error);
}

TEST_F(AppTest, VersionTextIsVersionDotBuild) {
    // The first three parts are digits; the build part may also contain letters.
    EXPECT_TRUE(std::regex_match(App::VersionText(), std::regex("^[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9A-Za-z]+$")))
        << App::VersionText();
    EXPECT_EQ(App::VersionText(), App::Version() + "." + App::BuildNumber());
}

struct LocaleCase {
    const char* locale;
    const char* language;
};

class LanguageTest : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LanguageTest, LocaleMapsToTheEnglishNameOfItsLanguage) {
    EXPECT_EQ(App::LanguageFromLocale(GetParam().locale), GetParam().language);
}

// Only the language before the underscore counts, so the codeset and the modifier in pt_BR.UTF-8@x
// are ignored. C, POSIX and an empty locale name no language and fall back to English, while an
// unlisted code such as qq gives Unknown.
INSTANTIATE_TEST_SUITE_P(Locales, LanguageTest,
                         ::testing::Values(LocaleCase{"de_DE.UTF-8", "German"}, LocaleCase{"fr_FR", "French"},
                                           LocaleCase{"en_US.UTF-8", "English"}, LocaleCase{"es", "Spanish"},
                                           LocaleCase{"pt_BR.UTF-8@x", "Portuguese"},
                                           LocaleCase{"C", "English"}, LocaleCase{"POSIX", "English"},
                                           LocaleCase{"", "English"}, LocaleCase{"qq_ZZ", "Unknown"}));

TEST_F(AppTest, PauseListenersHearChangesOnceAndTheLaunchReportOnce) {
    App app(Settings());
    std::vector<bool> heard;
    auto subscription = app.AddPauseListener([&](bool paused) { heard.push_back(paused); });
    app.ReportLaunch();
    app.ReportLaunch();
    app.Pause(true);
    app.Pause(true);
    app.Pause(false);
    // Five calls, three reports: the first launch report gives false, the first Pause(true) gives
    // true, and Pause(false) gives false. The repeated calls change nothing and stay silent.
    EXPECT_EQ(heard, (std::vector<bool>{false, true, false}));
    subscription.Reset();
    // The state still changes after the listener has gone; it is just no longer told.
    app.Pause(true);
    EXPECT_EQ(heard.size(), 3u);
    EXPECT_TRUE(app.IsPaused());
}

TEST_F(AppTest, ListenerRemovedDuringAReportIsNotCalledAndAThrowingOneDoesNotStopOthers) {
    App app(Settings());
    std::vector<std::string> heard;
    // Declared ahead of the first listener, which captures it and resets it while a report is
    // under way.
    App::PauseSubscription second;
    auto first = app.AddPauseListener([&](bool) {
        heard.push_back("first");
        second.Reset();
    });
    second = app.AddPauseListener([&](bool) { heard.push_back("second"); });
    auto thrower = app.AddPauseListener([&](bool) -> void { throw std::runtime_error("boom"); });
    auto last = app.AddPauseListener([&](bool) { heard.push_back("last"); });
    app.Pause(true);
    // The second listener was still registered when the report began, yet it must not be called.
    // The exception from the third must not keep the last from its turn.
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "last"}));
}

TEST_F(AppTest, SubscriptionMayOutliveItsApp) {
    App::PauseSubscription subscription;
    {
        App app(Settings());
        subscription = app.AddPauseListener([](bool) {});
    }
    // The App is already gone, so Reset must cope without reaching into it.
    subscription.Reset();
}

TEST_F(AppTest, ReachabilityAndQuitAreSettable) {
    App app(Settings());
    EXPECT_EQ(app.InternetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    app.SetInternetReachability(NetworkReachability::NotReachable);
    // The number itself is checked, so the enum must keep NotReachable at 0.
    EXPECT_EQ(static_cast<int>(app.InternetReachability()), 0);
    EXPECT_FALSE(app.QuitRequested());
    app.RequestQuit();
    EXPECT_TRUE(app.QuitRequested());
}

}  // namespace
}  // namespace vr::engine
