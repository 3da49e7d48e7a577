// The real executable, with a preloaded shim that copies the data folder as a
// kill just before or just after the K-th rename, removal or flush of the
// player's files along one feature's road leaves it, for every K from the
// road's first group of saves on. After each kill the game starts again on
// that folder: no file is torn, no
// group of saves, temporary file or cloud mark is left over, and the road's
// reward is paid exactly once or not at all, with what it spends spent as often.
// Each road's points run in shares, each share a test of its own.

#include "support/CloudDatabaseFile.h"
#include "support/CrashPoints.h"
#include "support/GameRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace vr::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using vr::testing::CrashProblems;
using vr::testing::ReadText;
using vr::testing::TryJson;

long long Whole(const json& value) {
    if (value.is_object() && value.contains("ValueString")) {
        return std::stoll(value["ValueString"].get<std::string>());
    }
    return value.is_number() ? value.get<long long>() : 0;
}

// What a check reads of a data folder.
struct Reading {
    json party;
    json player;        // the player's record in the local cloud
    json transactions;  // the server's record of the store's transactions
    json ladder;
    json ledger;
};

Reading Read(const fs::path& data) {
    Reading r;
    r.party = TryJson(data / "Character" / "PlayerCharacterParty.json").value_or(json::object());
    r.ladder = TryJson(data / "Character" / "AdLadderStatus.json").value_or(json::object());
    r.ledger = TryJson(data / "Purchases" / "Granted.json").value_or(json::object());
    const json database = vr::testing::ReadCloudDatabase(data / "cloud");
    if (database.is_object() && database.contains("IAPTransactions")) {
        r.transactions = database["IAPTransactions"];
    }
    const json auth = TryJson(data / "cloud" / "auth.json").value_or(json::object());
    for (const auto& [key, value] : auth.items()) {
        if (value.is_string() && database.contains("Players") &&
            database["Players"].contains(value.get<std::string>())) {
            r.player = database["Players"][value.get<std::string>()];
        }
    }
    return r;
}

// One road: its scripts and what must hold after a kill and a restart,
// given the folder before the road ("before") and after ("after"); empty
// when it holds.
struct Road {
    const char* name;
    const char* run;
    std::function<std::string(const Reading& before, const Reading& after)> check;
};

std::string RollPaidOnce(const Reading& before, const Reading& after) {
    // The server counts a spent slot; the roll's renown is paid in the party file.
    const long long rolls = after.player.value("TotalRolls", 0) - before.player.value("TotalRolls", 0);
    const long long renown = Whole(after.party["Renown"]) - Whole(before.party["Renown"]);
    if (rolls < 0 || rolls > 1 || renown != rolls) {
        return "slots spent " + std::to_string(rolls) + ", renown paid " + std::to_string(renown);
    }
    return "";
}

std::string AdBenefitPaidOnce(const Reading& before, const Reading& after) {
    const auto reached = [](const Reading& r) {
        const json rewards = r.ladder.value("rewards", json::array());
        return std::count_if(rewards.begin(), rewards.end(),
                             [](const json& b) { return b.value("IdKey", "") == "AP_Everlerium25"; });
    };
    const long long benefits = reached(after) - reached(before);
    const long long everlerium = Whole(after.party["EverleriumEarned"]) - Whole(before.party["EverleriumEarned"]);
    if (benefits < 0 || benefits > 1 || everlerium != 25 * benefits) {
        return "benefit recorded " + std::to_string(benefits) + " times, everlerium paid " +
               std::to_string(everlerium);
    }
    return "";
}

std::string PurchaseGrantedOnce(const Reading& before, const Reading& after) {
    const auto granted = [](const Reading& r) {
        return static_cast<long long>(r.ledger.value("Granted", json::array()).size());
    };
    const long long grants = granted(after) - granted(before);
    const long long element = Whole(after.party["elementEarned"]) - Whole(before.party["elementEarned"]);
    // A purchase not granted before the kill is delivered again and granted at the restart.
    if (grants != 1 || element != 1200) {
        return "granted " + std::to_string(grants) + " times, element paid " + std::to_string(element);
    }
    // And the server holds the grant, so the receipt is never paid again wherever it comes from.
    for (const auto& [id, record] : after.transactions.items()) {
        if (!record.is_object() || record.value("granted", json()) != json(true)) {
            return "the server's record of " + id + " is " + record.dump();
        }
    }
    if (after.transactions.empty()) {
        return "the server holds no record of the purchase";
    }
    return "";
}

const Road kRoads[] = {
    {"DailyRollAndCollect", "run-roll", RollPaidOnce},
    {"AdLadderBenefit", "run-ad", AdBenefitPaidOnce},
    {"StorePurchaseAndConfirm", "run-store", PurchaseGrantedOnce},
};

// A road's kill points in shares, each its own test: a whole road takes
// several minutes under the sanitizers on a busy machine.
constexpr int kShares = 4;

// One share of one road's kill points; each runs the road and checks it whole.
struct RoadShare {
    Road road;
    vr::testing::CrashPointShare share;
    std::string Name() const { return std::string(road.name) + "_" + share.Name(); }
};

// The name, so each test is named alike in every build.
void PrintTo(const RoadShare& roadShare, std::ostream* out) {
    *out << roadShare.Name();
}

std::vector<RoadShare> RoadShares() {
    std::vector<RoadShare> all;
    for (const Road& road : kRoads) {
        for (int part = 0; part < kShares; ++part) {
            all.push_back({road, {part, kShares}});
        }
    }
    return all;
}

class FeatureCrashPointsTest : public vr::testing::GameRunFolder, public ::testing::WithParamInterface<RoadShare> {
protected:
    FeatureCrashPointsTest() : GameRunFolder("vr-crash-" + GetParam().Name()) {}

    void SetUp() override {
        GameRunFolder::SetUp();
        runner = {VR_EXECUTABLE, VR_CRASH_SHIM, VR_ASSETS_DIR, VR_SCRIPTS_DIR, root};
    }

    std::string KilledAt(long k, bool after, const Reading& before) const {
        const fs::path folder = vr::testing::CrashRunner::KilledAt(copies, k, after);
        if (!fs::is_directory(folder)) {
            return "no folder as a kill " + std::string(after ? "after" : "before") + " call " + std::to_string(k) +
                   " leaves it";
        }
        const int restarted = runner.Run(folder, "restart", -1, false);
        std::string wrong;
        if (restarted != 0) {
            wrong += "the restart ended with " + std::to_string(restarted) + "; ";
        }
        for (const std::string& problem : CrashProblems(folder)) {
            wrong += problem + "; ";
        }
        wrong += GetParam().road.check(before, Read(folder));
        return wrong.empty() ? wrong
                             : "killed " + std::string(after ? "after" : "before") + " call " + std::to_string(k) +
                                   ": " + wrong;
    }

    vr::testing::CrashRunner runner;
    fs::path prepared;
    fs::path copies;
};

TEST_P(FeatureCrashPointsTest, NoKillAlongTheRoadLosesOrDoublesItsReward) {
    prepared = root / "prepared";
    ASSERT_EQ(runner.Run(prepared, "prep-consent", -1, false), 0) << ReadText(prepared.string() + ".log");
    const Reading before = Read(prepared);

    // The whole road once, counting its calls and copying the folder around
    // each, then restarted: the reward is paid once.
    const fs::path counted = root / "counted";
    copies = root / "killed";
    fs::copy(prepared, counted, fs::copy_options::recursive);
    fs::create_directories(copies);
    ASSERT_EQ(runner.Run(counted, GetParam().road.run, 0, false, copies, GetParam().share), 0)
        << ReadText(counted.string() + ".log");
    const long calls = vr::testing::CrashRunner::Calls(counted);
    ASSERT_EQ(runner.Run(counted, "restart", -1, false), 0) << ReadText(counted.string() + ".log");
    ASSERT_GT(calls, 2) << "the road saves the player's files";
    EXPECT_EQ(GetParam().road.check(before, Read(counted)), "");
    EXPECT_TRUE(CrashProblems(counted).empty()) << ::testing::PrintToString(CrashProblems(counted));

    const std::vector<std::string> wrong =
        vr::testing::AtEveryCrashPoint(
            calls, copies, [&](long k, bool after) { return KilledAt(k, after, before); }, GetParam().share);
    EXPECT_TRUE(wrong.empty()) << calls << " calls; " << ::testing::PrintToString(wrong);
}

INSTANTIATE_TEST_SUITE_P(Roads, FeatureCrashPointsTest, ::testing::ValuesIn(RoadShares()),
                         [](const auto& info) { return info.param.Name(); });

}  // namespace
}  // namespace vr::test
