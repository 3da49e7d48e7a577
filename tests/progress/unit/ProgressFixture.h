/*
 * Sets up a small running scene for tests of the history and achievements managers, plus a
 * recorder that logs event raises by name. The constructor prepares the folder and party, loads
 * the scene, then makes both managers over one asset store and one file manager. A test fills the
 * catalogue with the Add helpers, calls Load, then drives the managers with Kill, SetNow and
 * Frames. Results are read back from the shared assets, which are found by name, or from the JSON
 * files in the folder.
 */
#pragma once

#include "characters/records/CharacterParty.h"
#include "common/BigInteger.h"
#include "common/CheckedMath.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "data/gateway/VaultreachFileManager.h"
#include "dungeons/records/PartyDungeons.h"
#include "framework/BasicGameEvent.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "progress/AchievementsManager.h"
#include "progress/HistoryManager.h"
#include "progress/records/Achievement.h"
#include "progress/records/PlayerAchievements.h"
#include "progress/records/PlayerDailies.h"
#include "progress/records/PlayerHistory.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vr::test {

// Every raise of one event while it lives, as text, in the order heard.
template <class... Args>
class Recorder {
public:
    // Keeps a pointer to the event and a reference to the log, so both must outlive the recorder.
    // Several recorders can share one log, which then shows the order across different events. The
    // response is wired before the listener is registered, so the first raise is already counted.
    Recorder(BasicGameEvent<Args...>* event, std::vector<std::string>& log, std::string name)
        : event_(event), log_(log), name_(std::move(name)) {
        // The event's arguments are dropped; a raise is logged by name alone.
        responses_.AddListener([this](EventParam<Args>...) { log_.push_back(name_); ++count; });
        listener_.GameEvent = event_;
        listener_.Event = &responses_;
        event_->RegisterListener(listener_);
    }
    // The event lives on in the asset store, so it must let go of the listener before the response
    // list is destroyed.
    ~Recorder() { event_->UnregisterListener(listener_); }
    // The response captures this and the listener points at responses_, so a copy would still
    // count into the original.
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
    int count = 0;

private:
    BasicGameEvent<Args...>* event_;
    std::vector<std::string>& log_;
    std::string name_;
    ResponseList<Args...> responses_;
    BasicGameEventListener<Args...> listener_;
};

// Both managers in one scene over a catalogue each test fills, a party, a
// data folder of its own and a server clock the test sets.
class ProgressFixture : public ::testing::Test {
protected:
    ProgressFixture() : binder(engine.Assets(), aliases) {
        folder = vr::testing::TestFolderPath("vr-progress");
        // A run that stopped early may have left saves here, and Load must start from an empty
        // folder.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "Character");
        std::filesystem::create_directories(folder / "tmp");
        files.SetFolders(folder, folder / "tmp");
        // The party is in place before either manager is made, so code that runs on activation can
        // find it.
        Asset<CharacterPartyVariable>("SO_CharacterParty").Value = party;
        engine.LoadScene();
        history = &Make<HistoryManager>("HistoryManager");
        achievements = &Make<AchievementsManager>("AchievementsManager");
        // The clock reads the member on each call, so a later SetNow takes effect without
        // installing it again.
        achievements->Now = [this] { return now; };
        // Midday leaves twelve hours to midnight on either side, so a test crosses a day boundary
        // on purpose.
        SetNow(2026, 6, 10, 12, 0, 0);
    }
    ~ProgressFixture() override {
        // Members are destroyed after this body and the engine goes last, so components left in
        // the scene would outlive the file manager and the clock they point to.
        engine.GetScene().Clear();
        std::filesystem::remove_all(folder);
    }

    // The first request creates the asset and later ones return the same object, so a misspelt
    // name yields a fresh, empty asset and no error.
    template <class T>
    T& Asset(const std::string& name) {
        return engine.Assets().GetOrCreate<T>(name);
    }

    // The node stays inactive until the binder and file manager are set, so activation finds the
    // component fully wired.
    template <class T>
    T& Make(const char* name) {
        engine::Node& node = engine.GetScene().CreateRoot(name);
        node.SetActive(false);
        auto& component = node.AddComponent<T>();
        component.Bind(binder);
        component.FileManager = &files;
        node.SetActive(true);
        return component;
    }

    // Takes UTC. The date becomes whole days since 1970 and the time is added as a duration:
    // 2026-06-10 12:00:00 is 20614 days plus 43200 s, or 1781092800000 ms. Hour 24 rolls into the
    // next day.
    void SetNow(int y, unsigned m, unsigned d, int hh, int mm, int ss) {
        using namespace std::chrono;
        const sys_days date = year{y} / month{m} / std::chrono::day{d};
        const auto at = date + hours{hh} + minutes{mm} + seconds{ss};
        now = DateTimeOffset::FromUnixTimeMilliseconds(duration_cast<milliseconds>(at.time_since_epoch()).count());
    }

    // The catalogue and the caller share the returned object, so a test can still change the
    // metric after adding it.
    std::shared_ptr<HistoryMetric> AddMetric(const std::string& id, MetricCategory category, bool derived = false) {
        auto m = std::make_shared<HistoryMetric>();
        m->IdKey = id;
        m->Category = category;
        m->IsDerived = derived;
        m->DisplayNameKey = "HST/" + id;
        m->Display = true;
        Asset<HistoryMetricListVariable>("SO_HistoryMetrics").Values()->push_back(m);
        return m;
    }

    // Numbers the ids from 1 in the order given, without sorting: id "A" with {10, 50} gives A_T1
    // at 10 and A_T2 at 50, each with the same reward.
    static std::vector<AchievementThreshold> Thresholds(const std::string& id, std::vector<std::int64_t> amounts,
                                                        AchievementRewardType type = AchievementRewardType::Element,
                                                        float amount = 5.0f) {
        std::vector<AchievementThreshold> out;
        int n = 1;
        for (const auto a : amounts) {
            AchievementThreshold t;
            t.IdKey = id + "_T" + std::to_string(n++);
            t.MinAmount = a;
            t.Reward.RewardType = type;
            t.Reward.Amount = amount;
            out.push_back(t);
        }
        return out;
    }

    std::shared_ptr<Achievement> AddAchievement(const std::string& id, MetricCategory category,
                                                std::vector<std::int64_t> amounts, bool derived = false) {
        auto a = std::make_shared<Achievement>();
        a->IdKey = id;
        a->DisplayNameKey = "ACH/" + id;
        a->Category = category;
        a->IsDerived = derived;
        a->Thresholds = Thresholds(id, std::move(amounts));
        Asset<AchievementListVariable>("SO_Achievements").Values()->push_back(a);
        return a;
    }

    std::shared_ptr<DailyAchievement> AddDaily(const std::string& id, DailyAchCat category,
                                               std::vector<std::int64_t> amounts) {
        auto d = std::make_shared<DailyAchievement>();
        d->IdKey = id;
        d->DisplayNameKey = "ACH/" + id;
        d->Category = category;
        d->Thresholds = Thresholds(id, std::move(amounts));
        Asset<DailyAchievementListVariable>("SO_DailyAchievements").Values()->push_back(d);
        return d;
    }

    void Load() {
        history->LoadPlayerHistory();
        achievements->LoadPlayerAchievements();
    }

    // Raises one request carrying n, not n requests, and goes through the event so that the
    // manager's listening is tested too.
    void Kill(int n = 1) {
        Asset<GameEventOfMetricCategoryAndInt>("SE_RequestIncrementMetricCategory")
            .Raise(MetricCategory::EnemiesKilled, n);
    }

    // These three dereference the held value without a null check, so the asset must have one, as
    // after Load.
    PlayerHistory& History() { return *Asset<PlayerHistoryVariable>("SO_PlayerHistory").Value(); }
    PlayerDailies& Dailies() { return *Asset<PlayerDailiesVariable>("SO_PlayerDailies").Value(); }
    PlayerAchievements& Achievements() { return *Asset<PlayerAchievementsVariable>("SO_PlayerAchievements").Value(); }

    // Skips null entries and returns null when the id is absent, so a test can assert that no
    // record was made.
    std::shared_ptr<PlayerDaily> DailyRecord(const std::string& id) {
        for (const auto& d : Dailies().dailies) {
            if (d && d->IdKey == id) {
                return d;
            }
        }
        return nullptr;
    }
    std::shared_ptr<PlayerAchievement> AchievementRecord(const std::string& id) {
        for (const auto& a : Achievements().achieves) {
            if (a && a->IdKey == id) {
                return a;
            }
        }
        return nullptr;
    }
    // Searches plain metrics before derived ones. Text keeps big counts exact and lets "none" tell
    // a missing counter from one at "0".
    std::string Counted(const std::string& id) {
        for (const auto& m : History().metrics) {
            if (m && m->IdKey == id) {
                return m->Quantity.Value().ToString();
            }
        }
        for (const auto& m : History().derivedMetrics) {
            if (m && m->IdKey == id) {
                return m->Quantity.Value().ToString();
            }
        }
        return "none";
    }

    // A missing file gives JSON null. Broken text gives a discarded value instead of throwing,
    // since exceptions are turned off in the parse.
    nlohmann::json ReadFile(const std::string& name) const {
        std::ifstream in(folder / "Character" / name);
        if (!in) {
            return nullptr;
        }
        return nlohmann::json::parse(in, nullptr, false);
    }

    void Frames(int n, float dt = 0.5f) { engine.RunFrames(n, dt); }

    // The engine and aliases come before the binder because the binder is built from both.
    engine::Engine engine;
    engine::AssetAliases aliases;
    engine::AssetBinder binder;
    std::filesystem::path folder;
    VaultreachFileManager files;
    std::shared_ptr<CharacterParty> party = std::make_shared<CharacterParty>();
    HistoryManager* history = nullptr;
    AchievementsManager* achievements = nullptr;
    DateTimeOffset now;
};

}  // namespace vr::test
