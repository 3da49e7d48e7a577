// Loading the forty packaged game-data sets of the sample catalogue into
// their holders, as the catalogue loader does at start-up (packaged-file
// requests, the record reader, the holders, the links), against a bare JSON
// parse of the same bytes: once from memory, once with the file reads too.
// Run with stderr sent elsewhere: the loader logs its two lines per set.

#include "data/catalogue/CatalogueInstaller.h"
#include "data/catalogue/CoreDataManager.h"
#include "data/catalogue/DataPathConstants.h"
#include "data/catalogue/DataVersionsConfig.h"
#include "framework/Variables.h"
#include "platform/cloud/LocalCloud.h"
#include "platform/engine/Engine.h"
#include "platform/engine/RecordJson.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kAssets = VR_ASSETS_DIR;

// Binary mode keeps the string the same length as the file, which matters because CountBytes sums
// these sizes. A file that cannot be opened gives an empty string, not an error.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every packaged set file of data version "v1", in a fixed order.
std::vector<fs::path> PackagedFiles() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(kAssets / "v" / "v1")) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") {
            files.push_back(entry.path());
        }
    }
    // Directory iteration has no specified order, so sorting makes each run parse the files in the
    // same sequence.
    std::sort(files.begin(), files.end());
    return files;
}

// SeedVersion and SeedRoot model just the path "v1" / "DataVersions" of the seed document. Each
// Fields passes a JSON key with the member it belongs to, so the key text has to match the file
// exactly.
struct SeedVersion {
    vr::DataVersionsConfig DataVersions;
    template <class V>
    void Fields(V& v) {
        v("DataVersions", DataVersions);
    }
};
struct SeedRoot {
    SeedVersion v1;
    template <class V>
    void Fields(V& v) {
        v("v1", v1);
    }
};

// The set versions the packaged folders are named after.
std::shared_ptr<vr::DataVersionsConfig> SeedVersions() {
    const auto seed =
        vr::engine::RecordJson::FromJson<SeedRoot>(ReadAll(kAssets / "cloud-seed" / "CoreData.json"));
    if (!seed) {
        throw std::runtime_error("no data versions in the cloud seed");
    }
    // The versions are copied out because seed is local, and the shared result is then used by the
    // Game of every iteration.
    return std::make_shared<vr::DataVersionsConfig>(seed->v1.DataVersions);
}

// A game with the catalogue installed and nothing loaded yet.
struct Game {
    // The engine and aliases members are already constructed when this body runs, so the installer
    // can take them although they are declared further down.
    explicit Game(vr::cloud::LocalCloud& cloud, const std::shared_ptr<vr::DataVersionsConfig>& versions) {
        auto installed = vr::InstallCatalogue(engine, cloud, aliases);
        manager = &installed.Manager;
        manager->SetStreamingAssetsRoot(kAssets);
        auto& assets = engine.Assets();
        // Both variables are filled before any call to LoadCoreData. "v1" is also the folder
        // PackagedFiles walks, which keeps the load and the bare parses on the same data version.
        assets.GetOrCreate<vr::StringVariableNonSerialized>("SO_PlayerDataVersion").Value = "v1";
        assets.GetOrCreate<vr::DataVersionsConfigVariable>("SO_DataVersionsConfig").Value = versions;
    }
    // Members are destroyed in reverse order, so the engine goes last, after the aliases.
    vr::engine::Engine engine;
    vr::engine::AssetAliases aliases;
    vr::CoreDataManager* manager = nullptr;
};

void BM_CatalogueLoadIntoHolders(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / "vr-catalogue-bench";
    fs::remove_all(folder);
    vr::DataPathConstants::SetPersistentDataPath(folder / "persistent");
    // One cloud serves all iterations and is declared before the loop, so it outlives every Game
    // that was built on it.
    vr::cloud::LocalCloud cloud({folder / "data", {}});
    const auto versions = SeedVersions();
    int frames = 0;
    for (auto _ : state) {
        // Building the game, and destroying it below, happen with the clock stopped, so the time
        // covers only LoadCoreData and the frames it needs.
        state.PauseTiming();
        auto game = std::make_unique<Game>(cloud, versions);
        state.ResumeTiming();
        game->manager->LoadCoreData();
        // Reset per iteration, so the "frames" counter reports the last load and not a sum.
        frames = 0;
        while (!game->manager->IsCoreDataLoaded()) {
            // At most 100 frames are run for one load; the check gives up when the count reaches
            // 101.
            if (++frames > 100) {
                state.SkipWithError("the catalogue did not load from the packaged files");
                break;
            }
            // The load advances as frames run, and the zero step lets them pass without adding
            // game time.
            game->engine.Frame(0.0f);
        }
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
    fs::remove_all(folder);
}

// Call this after the timed loop, when the iteration count is final. Each iteration handles every
// text once: 3 iterations over files of 100 and 200 bytes report 900 bytes.
void CountBytes(benchmark::State& state, const std::vector<std::string>& texts) {
    std::size_t bytes = 0;
    for (const auto& text : texts) {
        bytes += text.size();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["files"] = static_cast<double>(texts.size());
}

void BM_BareJsonParse(benchmark::State& state) {
    std::vector<std::string> texts;
    for (const auto& file : PackagedFiles()) {
        texts.push_back(ReadAll(file));
    }
    for (auto _ : state) {
        for (const auto& text : texts) {
            auto json = nlohmann::json::parse(text);
            // Keeps the compiler from dropping a parse whose result is otherwise unused. The
            // document is also freed inside the loop, so its destruction is timed.
            benchmark::DoNotOptimize(json);
        }
    }
    CountBytes(state, texts);
}

void BM_BareJsonReadAndParse(benchmark::State& state) {
    const auto files = PackagedFiles();
    // These copies serve only the byte count. The timed loop reads each file again, after this
    // first pass has already read it once.
    std::vector<std::string> texts;
    for (const auto& file : files) {
        texts.push_back(ReadAll(file));
    }
    for (auto _ : state) {
        for (const auto& file : files) {
            auto json = nlohmann::json::parse(ReadAll(file));
            benchmark::DoNotOptimize(json);
        }
    }
    CountBytes(state, texts);
}

}  // namespace

BENCHMARK(BM_CatalogueLoadIntoHolders)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareJsonParse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareJsonReadAndParse)->Unit(benchmark::kMicrosecond);
