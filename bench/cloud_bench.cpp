// The local cloud's database at two sizes, 0.2 MB and 10 MB of JSON: a frame
// with one small write (with and without a value listener on the large
// player record), a returning launch (open, sign-in and the reads of a
// launch) with its peak memory, the same launch on a damaged database, and a
// read of one small node. Compare the two
// sizes within one run.
//
// The databases are made once per run under the build folder by importing a
// generated "database.json", as an upgrade would.

#include "platform/cloud/LocalCloud.h"
#include "platform/engine/MainThread.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;
using vr::cloud::CloudValue;
using vr::cloud::LocalCloud;
using vr::cloud::LocalCloudOptions;

const fs::path kSeed = fs::path(VR_ASSETS_DIR) / "cloud-seed";
const fs::path kWork = VR_BENCH_WORK;
const std::string kUser = "BenchPlayer0000000000000000";
std::string gSelf;

void Pump(LocalCloud& cloud) {
    cloud.Update();
    vr::engine::MainThread::Get().Drain();
}

// Records of about 110 bytes each until the text reaches bytes.
nlohmann::json History(std::size_t bytes) {
    nlohmann::json history = nlohmann::json::object();
    std::size_t size = 0;
    for (int i = 0; size < bytes; ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "-Nq%017d", i);
        nlohmann::json entry{{"Time", 1700000000000LL + i},
                             {"Kind", "Drop"},
                             {"Amount", i},
                             {"Note", "a reward of the dungeon run, kept for the history"}};
        size += entry.dump().size() + 24;
        history[key] = std::move(entry);
    }
    return history;
}

enum class Bulk { OwnRecord, Elsewhere };

// A data folder whose database holds the seed, a small own record, and
// bytes of history either in the own record or in other players' records.
fs::path Folder(std::size_t bytes, Bulk bulk) {
    const fs::path data = kWork / ((bulk == Bulk::OwnRecord ? "own-" : "elsewhere-") + std::to_string(bytes));
    static std::map<fs::path, bool> made;
    if (made[data]) {
        return data;
    }
    fs::remove_all(data);
    fs::create_directories(data / "cloud");
    nlohmann::json own{{"Version", "Default"}, {"TermsAccept", true}, {"Small", 0}};
    nlohmann::json root = nlohmann::json::object();
    if (bulk == Bulk::OwnRecord) {
        own["History"] = History(bytes);
    } else if (bytes > 0) {
        const std::size_t players = 50;
        for (std::size_t i = 0; i < players; ++i) {
            root["Players"]["Other" + std::to_string(i)] =
                nlohmann::json{{"Version", "Default"}, {"History", History(bytes / players)}};
        }
    }
    root["Players"][kUser] = own;
    std::ofstream(data / "cloud" / "database.json") << root.dump();
    std::ofstream(data / "cloud" / "auth.json") << nlohmann::json{{"userId", kUser}}.dump();
    {
        LocalCloud cloud(LocalCloudOptions{data, kSeed});
        Pump(cloud);
    }
    vr::engine::MainThread::Get().Drain();
    made[data] = true;
    return data;
}

std::size_t Bytes(std::int64_t arg) {
    return arg == 0 ? 200 * 1000 : 10 * 1000 * 1000;
}

void FrameWithOneSmallWrite(benchmark::State& state) {
    const auto data = Folder(Bytes(state.range(0)), Bulk::OwnRecord);
    LocalCloud cloud(LocalCloudOptions{data, kSeed});
    auto& database = cloud.GetDatabase();
    std::int64_t heard = 0;
    if (state.range(1) != 0) {
        database.GetReference("Players/" + kUser).AddValueListener([&](const vr::cloud::DatabaseEvent& e) {
            heard += e.Snapshot.Exists() ? 1 : 0;
        });
    }
    auto signIn = cloud.GetAuth().SignInAnonymouslyAsync();
    Pump(cloud);
    auto small = database.GetReference("Players/" + kUser + "/Small");
    std::int64_t i = 0;
    for (auto _ : state) {
        auto task = small.SetValueAsync(++i);
        Pump(cloud);
        if (!task.IsCompletedSuccessfully()) {
            state.SkipWithError("the write did not complete in its frame");
            break;
        }
    }
    state.counters["heard"] = static_cast<double>(heard);
}
BENCHMARK(FrameWithOneSmallWrite)
    ->ArgNames({"10MB", "listener"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMicrosecond);

// What a returning launch asks of the back end before the game can load.
void Launch(const fs::path& data) {
    LocalCloud cloud(LocalCloudOptions{data, kSeed});
    auto signIn = cloud.GetAuth().SignInAnonymouslyAsync();
    auto& database = cloud.GetDatabase();
    auto versions = database.GetReference("AppVersions/Android").GetValueAsync();
    auto dataVersions = database.GetReference("CoreData/v1/DataVersions").GetValueAsync();
    auto record = database.GetReference("Players/" + kUser).GetValueAsync();
    Pump(cloud);
    if (!signIn.IsCompletedSuccessfully() || !versions.IsCompletedSuccessfully() ||
        !dataVersions.Result().Exists() || !record.Result().Exists()) {
        throw std::runtime_error("the launch reads failed");
    }
}

void ReturningLaunch(benchmark::State& state) {
    const auto data = state.range(0) == 0 ? Folder(0, Bulk::Elsewhere) : Folder(Bytes(1), Bulk::Elsewhere);
    for (auto _ : state) {
        Launch(data);
        vr::engine::MainThread::Get().Drain();
    }
}
BENCHMARK(ReturningLaunch)->ArgName("10MB")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Every fourth page of the database file past the first few overwritten, as a
// device's storage may leave it.
void DamagePages(const fs::path& file) {
    std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
    const std::string garbage(4096, static_cast<char>(0xA5));
    const auto size = static_cast<std::size_t>(fs::file_size(file));
    for (std::size_t page = 4; (page + 1) * garbage.size() <= size; page += 4) {
        bytes.seekp(static_cast<std::streamoff>(page * garbage.size()));
        bytes.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }
}

// A launch on a fresh copy of the clean folder after spoil has changed it.
template <class Spoil>
void LaunchOnCopy(benchmark::State& state, const char* name, Spoil spoil) {
    const auto clean = state.range(0) == 0 ? Folder(0, Bulk::Elsewhere) : Folder(Bytes(1), Bulk::Elsewhere);
    const fs::path data = kWork / name;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(data);
        fs::copy(clean, data, fs::copy_options::recursive);
        spoil(data / "cloud");
        state.ResumeTiming();
        Launch(data);
        vr::engine::MainThread::Get().Drain();
    }
}

// A returning launch on that damaged database: the rebuild from what the file
// still gives and its checked copy should cost about what ReturningLaunch does.
void DamagedLaunch(benchmark::State& state) {
    LaunchOnCopy(state, "damaged", [](const fs::path& cloud) { DamagePages(cloud / "database.sqlite"); });
}
BENCHMARK(DamagedLaunch)->ArgName("10MB")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A returning launch after a kill: no clean close is noted, so the open
// checks the whole file and reads every row, which is what the rebuild of a
// damaged one has to read too.
void LaunchAfterKill(benchmark::State& state) {
    LaunchOnCopy(state, "killed", [](const fs::path& cloud) { fs::remove(cloud / "database.sqlite.clean"); });
}
BENCHMARK(LaunchAfterKill)->ArgName("10MB")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Peak memory of a fresh process that makes one launch, as the system counts
// it (VmHWM), reported by the process itself.
void ReturningLaunchPeakMemory(benchmark::State& state) {
    const auto data = state.range(0) == 0 ? Folder(0, Bulk::Elsewhere) : Folder(Bytes(1), Bulk::Elsewhere);
    double peakKiB = 0;
    for (auto _ : state) {
        const std::string command = "'" + gSelf + "' --launch-probe '" + data.string() + "' 2>/dev/null";
        FILE* probe = popen(command.c_str(), "r");
        long kib = 0;
        if (!probe || std::fscanf(probe, "%ld", &kib) != 1 || pclose(probe) != 0) {
            state.SkipWithError("the probe failed");
            break;
        }
        peakKiB = static_cast<double>(kib);
    }
    state.counters["peak_KiB"] = peakKiB;
}
BENCHMARK(ReturningLaunchPeakMemory)
    ->ArgName("10MB")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

void ReadOneSmallNode(benchmark::State& state) {
    const auto data = Folder(Bytes(state.range(0)), Bulk::OwnRecord);
    LocalCloud cloud(LocalCloudOptions{data, kSeed});
    auto version = cloud.GetDatabase().GetReference("Players/" + kUser + "/Version");
    for (auto _ : state) {
        auto task = version.GetValueAsync();
        Pump(cloud);
        benchmark::DoNotOptimize(task.Result().AsText());
    }
}
BENCHMARK(ReadOneSmallNode)->ArgName("10MB")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    gSelf = fs::canonical("/proc/self/exe").string();
    if (argc == 3 && std::string(argv[1]) == "--launch-probe") {
        try {
            Launch(argv[2]);
            std::ifstream status("/proc/self/status");
            for (std::string line; std::getline(status, line);) {
                if (line.rfind("VmHWM:", 0) == 0) {
                    std::printf("%ld\n", std::strtol(line.c_str() + 6, nullptr, 10));
                }
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
