// Returning launches and questing on a long-played save beside a fresh one:
// ten characters of thirty gear pieces each, a reward history of 50 records
// (and one of 5,000, as a save of an older build that kept every record),
// and 2,000 older messages besides the first launch's; and a fresh save
// whose cloud database holds 80,000 rows of other players' records besides
// its 7,000 (87,000 rows). Each save is made from the data folder a first launch
// left (terms accepted, ten game-seconds played, quit) by multiplying the
// records it holds; every launch starts from a fresh copy of it.
//
// A launch is the game composed on the folder up to the end of the first
// frame without the loading screen; questing is frames of the screen that
// launch ends on. Teardown and the copying of folders are not timed.

#include "QuestingGame.h"

#include "loot/records/RewardHistory.h"
#include "loot/records/TypedRewards.h"
#include "messages/records/MessageHistory.h"
#include "platform/cloud/LocalCloud.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Handle.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/RecordJson.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <stdexcept>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;
// Ordered, so that a record copied keeps its fields in the order the game writes them.
using json = nlohmann::ordered_json;
using vr::bench::kFrame;
using vr::bench::QuestingGame;

struct SaveSize {
    int characters = 1;
    int items = 0;  // gear pieces in each character's inventory
    int rewards = 0;
    int messages = 0;
    int cloudRows = 0;  // more rows in the cloud database, other players' records
};

json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    if (!in) {
        throw std::runtime_error("cannot read " + file.string());
    }
    return json::parse(in);
}

// `indent` as the game's writer: -1 compact, 4 for the files it writes indented.
void WriteJson(const fs::path& file, const json& value, int indent = -1) {
    std::ofstream(file) << value.dump(indent);
    fs::remove(file.string() + ".backup");
}

// `count` copies of the list's first entry, each told apart by `vary`.
template <class Vary>
json Copies(const json& list, int count, const std::string& what, Vary vary) {
    if (!list.is_array() || list.empty()) {
        throw std::runtime_error("the first launch left no " + what + " to multiply");
    }
    json copies = json::array();
    for (int i = 0; i < count; ++i) {
        json entry = list.front();
        vary(entry, i);
        copies.push_back(std::move(entry));
    }
    return copies;
}

// Other players' records of `rows` leaves in all, written as the server would.
void GrowCloud(const fs::path& data, int rows) {
    vr::cloud::LocalCloud cloud(vr::cloud::LocalCloudOptions{data, fs::path(VR_ASSETS_DIR) / "cloud-seed"});
    constexpr int kPlayers = 50;
    constexpr int kLeaves = 4;  // per history record
    for (int p = 0; p < kPlayers; ++p) {
        json history = json::object();
        for (int i = 0; i < rows / kPlayers / kLeaves; ++i) {
            history["-Nq" + std::to_string(100000 + i)] = {{"Time", 1700000000000LL + i},
                                                          {"Kind", "Drop"},
                                                          {"Amount", i},
                                                          {"Note", "a reward of the dungeon run, kept"}};
        }
        auto write = cloud.ServerWriteJson("Players/BenchOther" + std::to_string(p),
                                           json{{"Version", "Default"}, {"History", history}}.dump());
        for (int f = 0; f < 10 && !write.IsCompleted(); ++f) {
            cloud.Update();
            vr::engine::MainThread::Get().Drain();
        }
        if (!write.IsCompletedSuccessfully()) {
            throw std::runtime_error("the cloud rows were not written");
        }
    }
}

// The first launch's character multiplied into `size`'s characters.
void GrowCharacters(const fs::path& data, const SaveSize& size) {
    const fs::path folder = data / "Character";
    const fs::path first = folder / "PlayerCharacter1.json";
    json character = ReadJson(first);
    json gear = character["inventory"];
    if (gear.empty()) {
        gear = character["gearLoadout"];
    }
    character["inventory"] = Copies(gear, size.items, "gear piece", [](json& item, int i) {
        item["UniqueId"] = "bench-item-" + std::to_string(i);
    });
    WriteJson(first, character);
    for (int c = 2; c <= size.characters; ++c) {
        json other = character;
        other["KeyId"] = "PlayerCharacter" + std::to_string(c);
        for (auto& item : other["inventory"]) {
            item["UniqueId"] = item["UniqueId"].get<std::string>() + "-" + std::to_string(c);
        }
        WriteJson(folder / ("PlayerCharacter" + std::to_string(c) + ".json"), other);
    }
}

// `size`'s reward records, and its older messages before the ones the last
// run left, written as the game writes them.
void GrowHistories(const fs::path& data, const SaveSize& size) {
    const fs::path folder = data / "Character";
    auto history = std::make_shared<vr::RewardHistory>();
    for (int i = 0; i < size.rewards; ++i) {
        auto record = std::make_shared<vr::RewardHistoryItem>();
        auto gold = std::make_shared<vr::GoldReward>();
        gold->Amount = 10 + i;
        gold->SetIsRedeemed(true);
        record->RewardType = vr::RewardType::Gold;
        record->Source = vr::DropSource::Quest;
        record->SetRewardItem(gold);
        record->CreatedDate = 1700000000 - i;
        history->historyItems.push_back(std::move(record));
    }
    fs::create_directories(folder / "RewardHistory");
    WriteJson(folder / "RewardHistory" / "Rewards.json", json::parse(vr::engine::RecordJson::ToJson(history)));

    auto messages = std::make_shared<vr::MessageHistory>();
    for (int i = 0; i < size.messages; ++i) {
        auto message = std::make_shared<vr::InstancedMessage>();
        message->IdKey = "bench-message-" + std::to_string(i);
        message->VrcMessageId = "TutorialLearnMoves";
        message->CreatedDate = 1700000000 - i;
        // The text's parameter, as the tutorial posts it.
        message->messageStringReplacements.push_back({"nextstep", "TUT/TUT_DescTutorialComplete"});
        messages->messages.push_back(std::move(message));
    }
    // Older messages before the ones the last run posted: a returning
    // player's history holds the notices its last run put up.
    const fs::path messagesFile = folder / "MessageHistory" / "Messages.json";
    json grown = json::parse(vr::engine::RecordJson::ToJson(messages));
    if (fs::exists(messagesFile)) {
        // Held by name: a loop over a member of the read's temporary would
        // walk it after it is gone.
        const json posted = ReadJson(messagesFile);
        for (const json& message : posted.at("messages")) {
            grown.at("messages").push_back(message);
        }
    }
    fs::create_directories(folder / "MessageHistory");
    WriteJson(messagesFile, grown, 4);
}

std::unique_ptr<vr::GameRoot> ComposeUntilShown(const fs::path& folder, int& frames);

const SaveSize kSizes[] = {
    {1, 0, 0, 0, 0},           // fresh: what a first launch leaves
    {10, 30, 50, 2000, 0},     // long played
    {10, 30, 5000, 2000, 0},   // long played by a build that kept every reward
    {1, 0, 1, 1, 80000},       // fresh, in a cloud database of 87,000 rows
};

// The grown save of `index`, made once per run; launches copy it.
// VR_LARGE_SAVE_KEEP names a folder to make them in and leave, for the
// executable's launches on them (bench/returning_launch.sh).
fs::path Save(int index) {
    // Otherwise removed when the run ends: each save is tens of megabytes with its copies.
    static const struct Work {
        const char* kept = std::getenv("VR_LARGE_SAVE_KEEP");
        fs::path path = kept ? fs::path(kept)
                             : fs::temp_directory_path() / ("vr-large-save-bench-" + std::to_string(::getpid()));
        ~Work() {
            std::error_code ignored;
            if (!kept) {
                fs::remove_all(path, ignored);
            }
        }
    } owned;
    const fs::path& work = owned.path;
    const fs::path made = work / ("save-" + std::to_string(index));
    if (!fs::exists(made)) {
        const fs::path first = work / "first";
        if (!fs::exists(first)) {
            QuestingGame played(first, true);
        }
        fs::copy(first, made, fs::copy_options::recursive);
        const SaveSize& size = kSizes[index];
        if (size.cloudRows > 0) {
            GrowCloud(made / "data", size.cloudRows);
        } else if (index > 0) {
            // A returning player's last run played these characters: what it
            // posted (the move a hero can learn next) is the game's own, as
            // the launch finds it, before the histories grow behind it.
            GrowCharacters(made / "data", size);
            int frames = 0;
            ComposeUntilShown(made, frames).reset();
            GrowHistories(made / "data", size);
        }
    }
    return made;
}

// A copied database is a file of another identity and change time than the
// last clean close noted, so its start checks and reads every row as after a
// kill. The large cloud's launch is a returning player's: its copy is opened
// and closed once first, untimed, as that player's last run left it.
void CloseCloudCleanly(const fs::path& data) {
    vr::cloud::LocalCloud cloud(vr::cloud::LocalCloudOptions{data, fs::path(VR_ASSETS_DIR) / "cloud-seed"});
    vr::engine::MainThread::Get().Drain();
}

fs::path FreshCopy(int index) {
    const fs::path from = Save(index);
    const fs::path to = from.string() + "-run";
    fs::remove_all(to);
    fs::copy(from, to, fs::copy_options::recursive);
    if (kSizes[index].cloudRows > 0) {
        CloseCloudCleanly(to / "data");
    }
    return to;
}

// The game composed on folder/data, up to the first frame without the loading screen.
std::unique_ptr<vr::GameRoot> ComposeUntilShown(const fs::path& folder, int& frames) {
    vr::FirebaseAuth::ClearFirebaseDataInitialized();
    auto root = std::make_unique<vr::GameRoot>(vr::bench::HeadlessOptions(folder));
    vr::ui::UiDriver& driver = root->GetPresentation().Driver();
    frames = 0;
    // Found once: a search of the whole tree at every frame would count the
    // bench's own looking, and more of it the larger the save's tree.
    vr::engine::Handle<vr::engine::Node> loading;
    while (frames < 3000) {
        if (!loading.Get()) {
            loading = vr::engine::Handle<vr::engine::Node>(driver.FindNode("Loading/Screen"));
        }
        if (loading.Get() && !loading.Get()->activeInHierarchy()) {
            break;
        }
        driver.Frames(1);
        ++frames;
    }
    if (frames >= 3000) {
        throw std::runtime_error("the game did not load");
    }
    return root;
}

// The timed launch. Out of line so that callgrind can count the launches alone
// (--collect-atstart=no --toggle-collect='*::Launch(*'), not the untimed one a
// grown save is settled by.
[[gnu::noinline]] std::unique_ptr<vr::GameRoot> Launch(const fs::path& folder, int& frames) {
    return ComposeUntilShown(folder, frames);
}

// This thread's CPU time in user space and in the kernel (the files'
// reads, writes and flushes, and the first touch of fresh memory), in
// milliseconds, and the process's page faults.
struct Usage {
    double user = 0.0;
    double kernel = 0.0;
    double faults = 0.0;
};
Usage ThreadUsage() {
    rusage thread{};
    getrusage(RUSAGE_THREAD, &thread);
    rusage process{};
    getrusage(RUSAGE_SELF, &process);
    const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + t.tv_usec / 1e3; };
    return {ms(thread.ru_utime), ms(thread.ru_stime), static_cast<double>(process.ru_minflt + process.ru_majflt)};
}

void BM_ReturningLaunchOfSave(benchmark::State& state) {
    int frames = 0;
    Usage used;
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path folder = FreshCopy(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        const Usage before = ThreadUsage();
        auto root = Launch(folder, frames);
        const Usage after = ThreadUsage();
        used.user += after.user - before.user;
        used.kernel += after.kernel - before.kernel;
        used.faults += after.faults - before.faults;
        state.PauseTiming();
        root.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
    state.counters["user_ms"] = benchmark::Counter(used.user, benchmark::Counter::kAvgIterations);
    state.counters["kernel_ms"] = benchmark::Counter(used.kernel, benchmark::Counter::kAvgIterations);
    state.counters["faults"] = benchmark::Counter(used.faults, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ReturningLaunchOfSave)
    ->ArgName("save")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// Out of line so that callgrind can count the timed frames alone
// (--toggle-collect='*TimedFrame*'), without the launch and the frames before.
[[gnu::noinline]] void TimedFrame(vr::engine::Engine& engine) {
    engine.Frame(kFrame);
}

// Questing frames on the screen a launch of the save ends on, its autosaves included.
void BM_QuestingFrameOfSave(benchmark::State& state) {
    int frames = 0;
    const fs::path folder = FreshCopy(static_cast<int>(state.range(0)));
    auto root = Launch(folder, frames);
    vr::engine::Engine& engine = root->GetEngine();
    for (int i = 0; i < 600; ++i) {
        engine.Frame(kFrame);  // past the entrance of the first fight
    }
    for (auto _ : state) {
        TimedFrame(engine);
    }
    state.counters["update_list"] = static_cast<double>(engine.GetScene().UpdateListSize(0));
    // Seconds for 600 game-seconds of such frames.
    state.counters["600_game_s"] = benchmark::Counter(
        1.0 / (600.0 * 60.0), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_QuestingFrameOfSave)->ArgName("save")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(3.0);
// The same frames a fixed number of times, for instruction counts that do not
// vary with the machine's load (valgrind --tool=callgrind).
BENCHMARK(BM_QuestingFrameOfSave)
    ->Name("BM_QuestingFixedFramesOfSave")
    ->ArgName("save")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
