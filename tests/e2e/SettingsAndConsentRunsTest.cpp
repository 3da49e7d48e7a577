// Runs the real executable headless on a fresh data folder with a UI script,
// as a player would play it, then reads what the run left behind: its log,
// the files in the data folder and the player's record in the local cloud.

#include "support/CloudDatabaseFile.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vr::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Binary mode keeps the bytes as they are. A file that is missing or empty reads as "" and raises
// no error.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Exceptions are turned off, so text that does not parse, the "" of a missing file included, gives
// a discarded value whose is_object() is false. Callers can test for that before they look up
// fields.
json ReadJson(const fs::path& file) {
    return json::parse(ReadText(file), nullptr, false);
}

// What one finished run left behind. The data folder is read when a method asks for it, so
// Record() and UserId() show the files as they are at the time of the call.
struct GameRun {
    int code = -1;
    std::string log;
    fs::path data;

    // A plain, case-sensitive substring search over the whole log, error output included.
    bool Logged(const std::string& text) const { return log.find(text) != std::string::npos; }
    // The signed-in player's record under "Players" in the local cloud.
    json Record() const {
        // The sign-in file names the player, and that id is the key of the record under "Players"
        // in the database.
        const json auth = ReadJson(data / "cloud" / "auth.json");
        const json database = vr::testing::ReadCloudDatabase(data / "cloud");
        // Without a user id or a readable database there is no record to look up, and the caller
        // gets a null json. Tests assert is_object() where they need a clear failure message.
        if (!auth.is_object() || !auth.contains("userId") || !database.is_object()) {
            return json();
        }
        const std::string uid = auth["userId"].get<std::string>();
        // The defaults cover a database without "Players" and a player without a record: the first
        // becomes an empty object, and both end as null.
        return database.value("Players", json::object()).value(uid, json());
    }
    // Needs auth.json to hold a JSON object, since value() throws on any other type. A missing
    // userId gives "".
    std::string UserId() const { return ReadJson(data / "cloud" / "auth.json").value("userId", ""); }
};

// The steps every run takes first: the terms accepted, the game loaded, and
// the settings page opened from the heroes' sub-menu.
json AcceptTheTerms() {
    // Each step is an object with one action as its key. The box is tapped before Continue, which
    // stays disabled until then, and the final check stops a script whose loading screen is still
    // up from going on to the pages behind it.
    return json::array({
        {{"frames", 5}},
        {{"tap", "GDPRModal (Clone)/Container/CheckBox"}},
        {{"tap", "GDPRModal (Clone)/Container/ContinueButton"}},
        {{"wait", 3.0}},
        {{"expectActive", {{"node", "Loading/Screen"}, {"active", false}}}},
    });
}

json OpenTheSettings() {
    json steps = AcceptTheTerms();
    // The sub-menu entry is tapped after the footer button that belongs to it, with a wait after
    // each tap for the page to settle. The four steps follow the five of AcceptTheTerms, so a
    // settings script begins with nine.
    for (const json& step : json::array({
             {{"tap", "Foot Character"}},
             {{"wait", 1.0}},
             {{"tap", "SubMenu Character/SettingsScreen"}},
             {{"wait", 4.0}},
         })) {
        steps.push_back(step);
    }
    return steps;
}

// Appends step by step, because pushing the array whole would nest it as a single step. The first
// list is taken by value, so the caller's own list stays unchanged, and an empty second list adds
// nothing.
json Then(json steps, const json& more) {
    for (const json& step : more) {
        steps.push_back(step);
    }
    return steps;
}

class GameRunTest : public ::testing::Test {
protected:
    // Writes the steps as a script, runs the game on it to its end and gathers the exit code, the
    // log and the data folder. The checks written in the script run inside the game; the test
    // reads the results afterwards.
    GameRun Play(const json& steps) {
        // The folder is named after the running test, so tests do not share data. A second Play in
        // one test would clear away what the first left.
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        const fs::path root = fs::path(VR_BINARY_DIR) / "e2e-runs" / name;
        // Leftovers of an earlier run go first. An old player record or saved settings would skip
        // the consent modal that the scripts start from.
        fs::remove_all(root);
        fs::create_directories(root);
        const fs::path script = root / "script.json";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the script before the game opens it.
        std::ofstream(script) << steps.dump(2);
        GameRun run;
        run.data = root / "data";
        const fs::path log = root / "run.log";
        // SDL's dummy drivers let the game run without a display or sound device, and the seed is
        // the same for each run. Error output is sent after standard output into the same log, so
        // sanitizer reports can be searched there too.
        const std::string command = "cd '" + root.string() +
                                    "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" +
                                    std::string(VR_GAME_EXE) + "' --headless --seed 7 --assets '" +
                                    std::string(VR_ASSETS_DIR) + "' --data-dir '" + run.data.string() +
                                    "' --script '" + script.string() + "' > '" + log.string() + "' 2>&1";
        // Blocks until the game has ended, so the log and the data files are complete when they
        // are read.
        const int status = std::system(command.c_str());
        // A normal end gives the exit code. When the shell was ended by a signal there is no code
        // and -1 stands in, so it cannot pass for success.
        run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.log = ReadText(log);
        return run;
    }
};

// A macro and not a function, because ASSERT_EQ returns from the function it stands in, and here
// that has to be the test itself. It expands to two statements, so it needs braces under an if.
// The exit code and the log line are both required, and a failure prints the whole log.
#define EXPECT_PASSED(run)                 \
    ASSERT_EQ((run).code, 0) << (run).log; \
    EXPECT_TRUE((run).Logged("Script passed")) << (run).log

TEST_F(GameRunTest, AcceptingTheTermsWritesTheAcceptanceAndLoadsTheGame) {
    // Before the tick, Continue is disabled and its label asks for the box; after it, the button
    // is enabled and reads "Continue". Checking both sides shows that the tap on the box made the
    // change.
    const GameRun run = Play(
        Then(json::array({
                 {{"frames", 5}},
                 {{"expectInteractable",
                   {{"node", "GDPRModal (Clone)/Container/ContinueButton"}, {"interactable", false}}}},
                 {{"expectText",
                   {{"node", "GDPRModal (Clone)/Container/ContinueButton/Label"},
                    {"text", "Tick the box to continue"}}}},
                 {{"tap", "GDPRModal (Clone)/Container/CheckBox"}},
                 {{"expectInteractable", {{"node", "GDPRModal (Clone)/Container/ContinueButton"}}}},
                 {{"expectText",
                   {{"node", "GDPRModal (Clone)/Container/ContinueButton/Label"}, {"text", "Continue"}}}},
                 {{"tap", "GDPRModal (Clone)/Container/ContinueButton"}},
                 {{"wait", 3.0}},
             }),
             json::array({
                 {{"expectActive", {{"node", "Loading/Screen"}, {"active", false}}}},
                 {{"expectText", {{"node", "Header Combat/Titles/Title"}, {"text", "Quests"}}}},
                 {{"screenshot", "main.png"}},
             })));
    EXPECT_PASSED(run);
    EXPECT_TRUE(run.Logged("FINISHED LOADING CORE DATA"));
    const json record = run.Record();
    // Asserted first because value() throws on a null record.
    ASSERT_TRUE(record.is_object()) << run.log;
    // The defaults decide what a missing field means: an absent TermsAccept fails here, while an
    // absent OptOut passes the next check as not opted out.
    EXPECT_EQ(record.value("TermsAccept", false), true);
    EXPECT_FALSE(record.value("OptOut", false));
    std::size_t starts = 0;
    // Each search starts one character past the last hit, so every occurrence is counted. No hit
    // leaves 0 and two hits give 2, and both fail the check for exactly one.
    for (std::size_t at = run.log.find("AppsFlyer Initializing"); at != std::string::npos;
         at = run.log.find("AppsFlyer Initializing", at + 1)) {
        ++starts;
    }
    EXPECT_EQ(starts, 1u) << "the attribution client starts once";
}

// The resume's server-time request is still on its way when the run ends.
TEST_F(GameRunTest, ARunEndingOnTheFrameOfAResumeShutsDownCleanly) {
    // No wait follows the second pause step, so the script is over as soon as the game has been
    // resumed.
    const GameRun run = Play(Then(AcceptTheTerms(), json::array({{{"pause", true}}, {{"pause", false}}})));
    EXPECT_PASSED(run);
    // LeakSanitizer puts its own name in its report on standard error, which Play sends into this
    // log.
    EXPECT_FALSE(run.Logged("LeakSanitizer")) << run.log;
    EXPECT_FALSE(run.Logged("Unhandled exception")) << run.log;
    EXPECT_TRUE(fs::exists(run.data / "preferences.json"));
}

TEST_F(GameRunTest, TheConsentModalsTermsAndPrivacyLinksOpenTheConfiguredPagesAndLoadNothing) {
    // Neither modal's box is ticked and no Continue is tapped, so the whole script runs without
    // consent. The links are tapped in both the consent modal and the opt-out modal opened from
    // it.
    const GameRun run = Play(json::array({
        {{"frames", 5}},
        {{"tap", "GDPRModal (Clone)/Container/TermsButton"}},
        {{"tap", "GDPRModal (Clone)/Container/PrivacyButton"}},
        {{"frames", 5}},
        {{"expectActive", {{"node", "GDPRModal (Clone)"}}}},
        {{"tap", "GDPRModal (Clone)/Container/OptOutButton"}},
        {{"frames", 2}},
        {{"tap", "CCPAOptOutModal (Clone)/Container/TermsButton"}},
        {{"tap", "CCPAOptOutModal (Clone)/Container/PrivacyButton"}},
        {{"frames", 2}},
    }));
    EXPECT_PASSED(run);
    // The headless game logs the address it would open, so the log stands in for a browser.
    EXPECT_TRUE(run.Logged("Device: would open https://vaultreach.example/terms")) << run.log;
    EXPECT_TRUE(run.Logged("Device: would open https://vaultreach.example/privacy")) << run.log;
    // This line must be absent for all four taps, so it covers the links of both modals.
    EXPECT_FALSE(run.Logged("No address is set for this link")) << run.log;
    EXPECT_FALSE(run.Logged("FINISHED LOADING CORE DATA")) << "nothing loads before consent";
    // contains() is false on a null json as well, so this holds whether the player has no record
    // yet or one without an acceptance.
    EXPECT_FALSE(run.Record().contains("TermsAccept"));
}

TEST_F(GameRunTest, OptingOutAtStartUpWritesTheOptOutAndLoadsTheGame) {
    // The box of the consent modal is never ticked. The opt-out modal has a box and a Continue of
    // its own, and going through them has to be enough to load the game and put the consent modal
    // away.
    const GameRun run = Play(json::array({
        {{"frames", 5}},
        {{"tap", "GDPRModal (Clone)/Container/OptOutButton"}},
        {{"frames", 2}},
        {{"expectText",
          {{"node", "CCPAOptOutModal (Clone)/Container/CheckBoxLabel"}, {"text", "Do not sell my data"}}}},
        {{"expectActive", {{"node", "CCPAOptOutModal (Clone)/Container/CheckBox/Tick"}, {"active", false}}}},
        {{"expectInteractable",
          {{"node", "CCPAOptOutModal (Clone)/Container/ContinueButton"}, {"interactable", false}}}},
        {{"tap", "CCPAOptOutModal (Clone)/Container/CheckBox"}},
        {{"expectActive", {{"node", "CCPAOptOutModal (Clone)/Container/CheckBox/Tick"}}}},
        {{"tap", "CCPAOptOutModal (Clone)/Container/ContinueButton"}},
        {{"wait", 3.0}},
        {{"expectActive", {{"node", "Loading/Screen"}, {"active", false}}}},
        {{"expectActive", {{"node", "GDPRModal (Clone)"}, {"active", false}}}},
    }));
    EXPECT_PASSED(run);
    EXPECT_TRUE(run.Logged("FINISHED LOADING CORE DATA"));
    const json record = run.Record();
    // Opting out is stored apart from accepting: OptOut has to be written as true, while
    // TermsAccept may be false or absent.
    EXPECT_EQ(record.value("OptOut", false), true) << record.dump();
    EXPECT_FALSE(record.value("TermsAccept", false));
}

TEST_F(GameRunTest, TheDataSharingRowShowsTheChoiceAndEachTickWritesWhatTheBoxSays) {
    const GameRun run =
        Play(Then(OpenTheSettings(),
                  json::array({
                      {{"tap", "GDPRButton"}},
                      {{"frames", 2}},
                      {{"expectText",
                        {{"node", "CCPAOptOutModal (Clone)/Container/CheckBoxLabel"},
                         {"text", "Do not sell my data"}}}},
                      {{"expectActive",
                        {{"node", "CCPAOptOutModal (Clone)/Container/CheckBox/Tick"}, {"active", false}}}},
                      {{"tap", "CCPAOptOutModal (Clone)/Container/CheckBox"}},
                      {{"frames", 3}},
                      {{"expectActive", {{"node", "CCPAOptOutModal (Clone)/Container/CheckBox/Tick"}}}},
                      {{"screenshot", "opted-out.png"}},
                      {{"tap", "CCPAOptOutModal (Clone)/Container/XButton"}},
                      {{"frames", 3}},
                      {{"tap", "GDPRButton"}},
                      {{"frames", 2}},
                      {{"expectActive", {{"node", "CCPAOptOutModal (Clone)/Container/CheckBox/Tick"}}}},
                      {{"tap", "CCPAOptOutModal (Clone)/Container/XButton"}},
                      {{"frames", 3}},
                  })));
    EXPECT_PASSED(run);
    const json record = run.Record();
    // The terms were accepted on the way to the settings, so both flags are true at the end.
    // Writing one must not replace the whole record.
    EXPECT_EQ(record.value("OptOut", false), true) << record.dump();
    EXPECT_EQ(record.value("TermsAccept", false), true) << "opting out keeps the acceptance";
}

TEST_F(GameRunTest, OptingBackInFromTheSettingsWritesTheOptIn) {
    const GameRun run =
        Play(Then(OpenTheSettings(),
                  json::array({
                      {{"tap", "GDPRButton"}},
                      {{"frames", 2}},
                      {{"tap", "CCPAOptOutModal (Clone)/Container/CheckBox"}},
                      {{"frames", 3}},
                      {{"tap", "CCPAOptOutModal (Clone)/Container/CheckBox"}},
                      {{"frames", 3}},
                      {{"expectActive",
                        {{"node", "CCPAOptOutModal (Clone)/Container/CheckBox/Tick"}, {"active", false}}}},
                  })));
    EXPECT_PASSED(run);
    // The default is true here, the opposite of the other tests, so an absent OptOut fails. Opting
    // back in has to leave an explicit false in the record.
    EXPECT_EQ(run.Record().value("OptOut", true), false) << run.Record().dump();
}

TEST_F(GameRunTest, TheLinkRowsOpenTheConfiguredPagesAndTheDataKeyIsThePlayers) {
    const GameRun run =
        Play(Then(OpenTheSettings(),
                  json::array({
                      {{"tap", "FeedbackButton"}},
                      {{"tap", "ChatButton"}},
                      {{"tap", "WikiButton"}},
                      {{"tap", "TermsButton"}},
                      {{"tap", "PrivacyButton"}},
                      {{"tap", "DataKeyButton"}},
                      {{"frames", 2}},
                      {{"expectText", {{"node", "BuildNumberButton/Label"}, {"text", "Version 1.0.0.1"}}}},
                      {{"expectText", {{"node", "DataVersionButton/Label"}, {"text", "Game data v1"}}}},
                      {{"screenshot", "settings.png"}},
                  })));
    EXPECT_PASSED(run);
    for (const char* page : {"mailto:support@vaultreach.example", "https://chat.vaultreach.example",
                             "https://wiki.vaultreach.example", "https://vaultreach.example/terms",
                             "https://vaultreach.example/privacy"}) {
        // Each address is joined to the log's prefix, so an address that merely appears elsewhere
        // in the log does not count.
        EXPECT_TRUE(run.Logged(std::string("Device: would open ") + page)) << page;
    }
    // The analytics file is searched as plain text, so a label counts wherever it stands in an
    // event.
    const std::string analytics = ReadText(run.data / "cloud" / "analytics.jsonl");
    for (const char* label : {"FeedbackEmail", "Chat", "Wiki", "Terms", "Privacy"}) {
        EXPECT_NE(analytics.find(label), std::string::npos) << label;
    }
}

TEST_F(GameRunTest, TheFrameRateAndScreenSleepRowsSaveTheSettingsAtOnce) {
    const GameRun run = Play(
        Then(OpenTheSettings(),
             json::array({
                 {{"expectText", {{"node", "FPSButton/Label"}, {"text", "Frame rate: 60 (Smooth)"}}}},
                 {{"tap", "FPSButton"}},
                 {{"frames", 2}},
                 {{"expectText", {{"node", "FPSButton/Label"}, {"text", "Frame rate: 30 (Battery saver)"}}}},
                 {{"tap", "WakeLockButton"}},
                 {{"frames", 2}},
             })));
    EXPECT_PASSED(run);
    const json settings = ReadJson(run.data / "Settings" / "PlayerSettings.json");
    ASSERT_TRUE(settings.is_object()) << run.log;
    // The defaults 0 and false differ from the expected 30 and true, so a setting that was never
    // saved fails.
    EXPECT_EQ(settings.value("TargetFrameRate", 0), 30);
    EXPECT_EQ(settings.value("WakeLockEnabled", false), true);
}

TEST_F(GameRunTest, TheSupportUploadFromTheSettingsOffersTheUploadAndThanksOnceTheFilesArrive) {
    // The header tells the modal's state: it offers the upload first and gives thanks after the
    // wait, which leaves time for the files to be sent. Closing it then has to put the modal away.
    const GameRun run = Play(Then(
        OpenTheSettings(),
        json::array({
            {{"tap", "DebugUploadButton"}},
            {{"frames", 2}},
            {{"expectText",
              {{"node", "DebugUploadData (Clone)/Container/Header"}, {"text", "Send your save"}}}},
            {{"expectText",
              {{"node", "DebugUploadData (Clone)/Container/Body"},
               {"text", "Send your save files to our support team so they can help you."}}}},
            {{"screenshot", "upload-offered.png"}},
            {{"tap", "DebugUploadData (Clone)/Container/UploadButton"}},
            {{"wait", 1.0}},
            {{"expectText", {{"node", "DebugUploadData (Clone)/Container/Header"}, {"text", "Thank you!"}}}},
            {{"screenshot", "uploaded.png"}},
            {{"tap", "DebugUploadData (Clone)/Container/CloseButton"}},
            {{"frames", 3}},
            {{"expectActive", {{"node", "DebugUploadData (Clone)"}, {"active", false}}}},
        })));
    EXPECT_PASSED(run);
    // Under the version and the player's id, the stored file keeps the path it has in the data
    // folder, Settings/PlayerSettings.json.
    const fs::path stored = run.data / "cloud" / "storage" / "vaultreach-support" / "UserData" / "1.0.0.1" /
                            run.UserId() / "Settings" / "PlayerSettings.json";
    EXPECT_TRUE(fs::exists(stored)) << "the saved settings reached the support storage";
    EXPECT_FALSE(run.Logged("Support upload failed")) << run.log;
}

TEST_F(GameRunTest, TheLanguageSoundResetAndCacheRowsOpenTheirModals) {
    const GameRun run =
        Play(Then(OpenTheSettings(),
                  json::array({
                      {{"tap", "LanguageButton"}},
                      {{"frames", 2}},
                      {{"expectActive", {{"node", "ChooseLanguageModal (Clone)"}}}},
                      {{"tap", "ChooseLanguageModal (Clone)/Panel/CloseButton"}},
                      {{"frames", 3}},
                      {{"expectActive", {{"node", "ChooseLanguageModal (Clone)"}, {"active", false}}}},
                      {{"tap", "SoundButton"}},
                      {{"frames", 2}},
                      {{"expectActive", {{"node", "AudioSettingsModal (Clone)"}}}},
                      {{"tap", "AudioSettingsModal (Clone)/Panel/CloseButton"}},
                      {{"frames", 3}},
                      {{"tap", "ResetGameButton"}},
                      {{"frames", 2}},
                      {{"expectActive", {{"node", "ConfirmationModal (Clone)"}}}},
                      {{"tap", "ConfirmationModal (Clone)/Container/CancelButton"}},
                      {{"frames", 3}},
                      {{"tap", "ClearCacheButton"}},
                      {{"frames", 3}},
                  })));
    EXPECT_PASSED(run);
    const std::string analytics = ReadText(run.data / "cloud" / "analytics.jsonl");
    EXPECT_NE(analytics.find("MODAL_ChooseLanguage"), std::string::npos);
    // This one has to be absent. The events found before and after it show that the file was
    // written, so the absence is not that of an empty file.
    EXPECT_EQ(analytics.find("DBG_ResetGame"), std::string::npos) << "a cancelled reset resets nothing";
    EXPECT_NE(analytics.find("DBG_ClearCache"), std::string::npos);
}

TEST_F(GameRunTest, ConfirmingTheResetRowsQuestionResetsTheGame) {
    // The counterpart of the cancelled reset: the same row and question, answered with Confirm.
    // The modal has to close and the reset event has to appear, so the two tests together tie the
    // reset to the answer and not to the tap on the row.
    const GameRun run = Play(Then(
        OpenTheSettings(), json::array({
                               {{"tap", "ResetGameButton"}},
                               {{"frames", 2}},
                               {{"tap", "ConfirmationModal (Clone)/Container/ConfirmButton"}},
                               {{"frames", 3}},
                               {{"expectActive", {{"node", "ConfirmationModal (Clone)"}, {"active", false}}}},
                           })));
    EXPECT_PASSED(run);
    const std::string analytics = ReadText(run.data / "cloud" / "analytics.jsonl");
    EXPECT_NE(analytics.find("DBG_ResetGame"), std::string::npos) << "the settings heard the confirmation";
}

}  // namespace
}  // namespace vr::test
