/*
 * Plays scripted sessions of the real game in a child process and judges them from outside, by
 * exit code, printed output and the files left in the data folder. The fixture supplies an empty
 * folder, Play runs one script in it, and Database and ReadAll look at what the game saved. Play
 * therefore has to come before either of them in a test.
 */
#include "support/CloudDatabaseFile.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace vr::test {
namespace {

namespace fs = std::filesystem;

// A file that can't be opened reads as an empty string, so a search in it finds nothing and the
// expectation, not this helper, reports the failure.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The code stays -1 when the process could not be started or did not exit normally, so comparing
// with 0 covers those cases too.
struct GameRun {
    int code = -1;
    std::string output;
};

// The real executable, headless, on a fresh data folder, driven by one of
// the scripts beside this file.
class DeveloperPanelRunTest : public ::testing::Test {
protected:
    DeveloperPanelRunTest() {
        folder =
            vr::testing::TestFolderPath("vr-e2e-panel");
        // A failed run leaves its folder behind, so the leftovers are cleared before the game
        // starts on it.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    ~DeveloperPanelRunTest() override {
        if (!HasFailure()) {
            fs::remove_all(folder);
        }
    }

    GameRun Play(const std::string& script) {
        const fs::path shot = folder / (script + ".png");
        // From the run's own folder, so the script's screenshots land there.
        const std::string command =
            "cd '" + folder.string() + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" +
            std::string(VR_GAME_EXE) + "' --headless --seed 7 --assets '" + std::string(VR_ASSETS_DIR) +
            "' --data-dir '" + (folder / "data").string() + "' --script '" +
            (fs::path(VR_E2E_SCRIPTS) / (script + ".json")).string() + "' --frames 30 --screenshot '" +
            shot.string() + "' 2>&1";
        GameRun run;
        // The command sends stderr into stdout, so this one pipe carries both and the tests can
        // search the log messages as well.
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) {
            return run;
        }
        char buffer[4096];
        // Reading goes on to the end of the output before pclose, so the game can write everything
        // it has before the pipe is closed.
        while (const std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) {
            run.output.append(buffer, n);
        }
        const int status = pclose(pipe);
        // pclose returns a wait status, not the exit code itself; the macros unpack it, and a
        // process ended by a signal gives -1.
        run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run;
    }

    nlohmann::json Database() {
        return vr::testing::ReadCloudDatabase(folder / "data" / "cloud");
    }

    fs::path folder;
};

TEST_F(DeveloperPanelRunTest, HiddenTapsOpenTheLockedPanelAndAWrongPasswordClosesIt) {
    const GameRun run = Play("developer-panel-locked");
    // Stops the test here with the game's output, since the checks below read files that a failed
    // run may not have written.
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find("Script passed"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("requested as two types"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("no text for the term"), std::string::npos) << run.output;
    // The panel changes nothing of the player's: the record still holds the consent.
    const nlohmann::json players = Database()["Players"];
    // Has to be an assertion: begin() is dereferenced next, which is not valid on an empty
    // collection.
    ASSERT_EQ(players.size(), 1u) << players.dump();
    EXPECT_EQ(players.begin().value().value("TermsAccept", false), true) << players.dump();
    // A missing report file and an empty one both pass; only written content fails.
    EXPECT_FALSE(fs::exists(folder / "data" / "cloud" / "crash-reports.jsonl") &&
                 !ReadAll(folder / "data" / "cloud" / "crash-reports.jsonl").empty());
}

TEST_F(DeveloperPanelRunTest, TheRightPasswordUncoversCommandsThatRunAndSwitchThemselvesOff) {
    const GameRun run = Play("developer-panel-commands");
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find("Script passed"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("no text for the term"), std::string::npos) << run.output;
    // The test exception reaches the crash reports as an uncaught error, and the game goes on.
    const std::string reports = ReadAll(folder / "data" / "cloud" / "crash-reports.jsonl");
    EXPECT_NE(reports.find("Test exception propagation to Crashlytics"), std::string::npos) << reports;
    EXPECT_NE(run.output.find("Uncaught exception in an input handler"), std::string::npos) << run.output;
    // Brutal, the difficulty list's last entry, was picked from a list that opens upwards.
    const nlohmann::json settings = nlohmann::json::parse(ReadAll(folder / "data" / "Settings" / "PlayerSettings.json"),
                                                          nullptr, false);
    // The default of -1 makes a settings file without this key fail instead of passing by chance.
    EXPECT_EQ(settings.value("CurrentDifficulty", -1), 5) << settings.dump();
    const nlohmann::json players = Database()["Players"];
    ASSERT_EQ(players.size(), 1u) << players.dump();
    // The commands must leave the consent in place; a record without the field reads as false and
    // fails.
    EXPECT_EQ(players.begin().value().value("TermsAccept", false), true) << players.dump();
}

}  // namespace
}  // namespace vr::test
