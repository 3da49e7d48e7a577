#pragma once

// A fixture for dungeon runs of the real executable on a copy of the packaged
// assets (`assets`, which a test may change first): scripted runs, a run
// started in the background, and a kill in the middle of a run, at a moment
// its saved file (`runFile`, below the character folder) holds a live enemy
// in its second room or later.

#include "support/GameRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#if defined(VR_SCRIPTS_DIR) && defined(VR_EXECUTABLE)

extern char** environ;

namespace vr::testing {

inline void WriteJson(const std::filesystem::path& path, const nlohmann::json& json) {
    std::ofstream(path) << json.dump(1);
}

class DungeonRunFolder : public GameRunFolder {
protected:
    DungeonRunFolder(std::string prefix, std::string runFile)
        : GameRunFolder(std::move(prefix)), runFileName_(std::move(runFile)) {}

    void SetUp() override {
        GameRunFolder::SetUp();
        assets = root / "assets";
        std::filesystem::copy(VR_ASSETS_DIR, assets, std::filesystem::copy_options::recursive);
    }

    std::filesystem::path RunFile() const { return data / "Character" / runFileName_; }

    // Runs `script`.json once on the copied assets (or the packaged ones) with the seed 5; its log.
    std::string Play(const std::string& script, bool packaged = false, const std::string& more = "") {
        return RunScripted(VR_EXECUTABLE, packaged ? std::filesystem::path(VR_ASSETS_DIR) : assets, root, data,
                           std::filesystem::path(VR_SCRIPTS_DIR) / (script + ".json"), root / (script + ".log"),
                           nullptr, "--seed 5" + more);
    }

    // Starts the game with the script in the background; its process id.
    pid_t Launch(const std::string& script) {
        const std::string command = "cd '" + root.string() + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy exec '" +
                                    std::string(VR_EXECUTABLE) + "' --headless --seed 5 --assets '" + assets.string() +
                                    "' --data-dir '" + data.string() + "' --script '" + std::string(VR_SCRIPTS_DIR) +
                                    "/" + script + ".json' > '" + (root / (script + ".log")).string() + "' 2>&1";
        const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
        pid_t pid = -1;
        EXPECT_EQ(posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
        return pid;
    }

    // The dungeon bosses of the copied assets (the packaged tables and the cloud seed).
    void SetBossHitPoints(int hitPoints) {
        const std::filesystem::path tables = assets / "v" / "v1" / "NPC" / "bsd" / "1" / "bsd.json";
        nlohmann::json packaged = ReadJson(tables);
        for (auto& table : packaged["Items"]) {
            if (table["IdKey"] == "NPC_DungeonBoss") {
                table["BaseHitPoints"] = hitPoints;
            }
        }
        WriteJson(tables, packaged);
        const std::filesystem::path seed = assets / "cloud-seed" / "CoreData.json";
        nlohmann::json core = ReadJson(seed);
        core["v1"]["Npc"]["NpcBaseData"]["NPC_DungeonBoss"]["BaseHitPoints"] = hitPoints;
        WriteJson(seed, core);
    }

    // The Cellar's completion table of the copied assets keeps only its one row of `rewardItemType`, so
    // the completion's roll from it is that row whatever the seeded generator drew before.
    void CellarCompletionDrawsOnly(int rewardItemType) {
        const std::filesystem::path seed = assets / "cloud-seed" / "CoreData.json";
        nlohmann::json core = ReadJson(seed);
        nlohmann::json& kinds = core["v1"]["Dungeon"]["DungeonRewardTables"]["DRT_Cellar"]["rewardTypes"];
        nlohmann::json kept = nlohmann::json::array();
        for (const auto& kind : kinds) {
            if (kind["rewardItemType"] == rewardItemType) {
                kept.push_back(kind);
            }
        }
        ASSERT_EQ(kept.size(), 1u) << kinds.dump();
        kinds = kept;
        WriteJson(seed, core);
    }

    // The hit points of a saved run's current enemy, if it has one.
    static std::optional<std::int64_t> EnemyHp(const nlohmann::json& run) {
        if (!run.contains("currentEncounter") || run["currentEncounter"].is_null()) {
            return std::nullopt;
        }
        for (const auto& stat : run["currentEncounter"]["ChosenEnemy"]["baseStats"]) {
            if (stat["Stat"] == 7) {
                return stat["current"].get<std::int64_t>();
            }
        }
        return std::nullopt;
    }

    // The enemy's hit points of a saved run in its second room or later whose enemy is alive; none otherwise.
    std::optional<std::int64_t> LiveEnemyMidRun() const {
        try {
            const nlohmann::json run = ReadJson(RunFile());
            if (run["CurrentRoomIndex"].get<int>() < 1) {
                return std::nullopt;
            }
            const auto hp = EnemyHp(run);
            return hp && *hp > 0 ? hp : std::nullopt;
        } catch (const std::exception&) {
        }
        return std::nullopt;
    }

    // Kills the launched game (SIGKILL) once its run file shows a live enemy mid-run; that enemy's hit
    // points, or none when the game ended first or `limit` passed. The game may strike again between the
    // look and the kill, so it is stopped first and the file looked at once more while nothing writes it.
    std::optional<std::int64_t> KillMidRun(pid_t game, std::chrono::seconds limit = std::chrono::seconds(600)) {
        std::optional<std::int64_t> live;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        int status = 0;
        bool exited = false;
        while (std::chrono::steady_clock::now() < deadline && !(exited = waitpid(game, &status, WNOHANG) == game)) {
            if (LiveEnemyMidRun()) {
                kill(game, SIGSTOP);
                waitpid(game, &status, WUNTRACED);
                if (!WIFSTOPPED(status)) {
                    exited = true;  // it ended on its own before the stop
                    break;
                }
                if ((live = LiveEnemyMidRun())) {
                    break;
                }
                kill(game, SIGCONT);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (!exited) {
            kill(game, SIGKILL);
            waitpid(game, &status, 0);
        }
        return live;
    }

    std::filesystem::path assets;

private:
    std::string runFileName_;
};

}  // namespace vr::testing

#endif
