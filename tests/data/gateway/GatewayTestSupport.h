/*
 * Runs whole launches of the game against a local cloud, and lets the gateway tests watch and
 * disturb them. The fixture prepares an empty folder with a seed, NewLaunch builds a Launch on it,
 * Install connects the gateway to the scripted cloud, and Start begins the sign-in. Nothing in the
 * local cloud moves on by itself: it is updated by a hook in the engine's frames, so a test has to
 * run frames to get answers. Recorders and references obtained from a launch must not be used once
 * that launch has been closed or replaced.
 */
#pragma once

#include "data/catalogue/DataPathConstants.h"
#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/FirebaseAuth.h"
#include "data/gateway/GatewayCatalogue.h"
#include "data/gateway/GatewayRoot.h"
#include "data/gateway/JsonMixedSODataSource.h"
#include "framework/GameEvent.h"
#include "framework/TypedEvents.h"
#include "platform/cloud/LocalCloud.h"
#include "platform/engine/App.h"
#include "platform/engine/Engine.h"
#include "platform/engine/MainThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vr::testing {

// Missing parent folders are created and old content is replaced. The stream is a temporary that
// closes at the end of its statement, so the file can be read straight afterwards.
inline void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A missing file gives an empty text and no error, so a test that looks for the absence of
// something should also check that the file is there.
inline std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Counts the raises of one event asset, and remembers their order across
// every recorder of a test.
template <class... Args>
class Recorder : public IBasicGameEventListener<Args...> {
public:
    Recorder(BasicGameEvent<Args...>& event, std::vector<std::string>* order = nullptr)
        : event_(event), order_(order) {
        event_.RegisterListener(*this);
    }
    // Takes the recorder off the event, which would otherwise be left with a dangling listener.
    // The event must still exist here, so a recorder has to go before its launch does.
    ~Recorder() override { event_.UnregisterListener(*this); }
    void OnEventRaised(EventParam<Args>...) override {
        ++count;
        if (order_) {
            order_->push_back(event_.Name());
        }
    }
    int count = 0;

private:
    BasicGameEvent<Args...>& event_;
    // Not owned, and null when only the count is wanted.
    std::vector<std::string>* order_;
};

// A cloud client over the local back end whose callable functions can fail
// or hold their answers, and which notes when each call was made.
class ScriptedFunctionsCloud : public cloud::CloudClient, public cloud::Functions {
public:
    ScriptedFunctionsCloud(cloud::LocalCloud& inner, const engine::Time& time) : inner_(inner), time_(time) {}

    engine::Task<cloud::DependencyStatus> CheckAndFixDependenciesAsync() override {
        return inner_.CheckAndFixDependenciesAsync();
    }
    cloud::Auth& GetAuth() override { return inner_.GetAuth(); }
    cloud::Database& GetDatabase() override { return inner_.GetDatabase(); }
    // Returning itself sends function calls to CallAsync below, while the other services go
    // straight to the local cloud.
    cloud::Functions& GetFunctions() override { return *this; }
    cloud::Storage& GetStorage() override { return inner_.GetStorage(); }
    cloud::Analytics& GetAnalytics() override { return inner_.GetAnalytics(); }
    cloud::CrashReports& GetCrashReports() override { return inner_.GetCrashReports(); }

    engine::Task<cloud::DataSnapshot> CallAsync(std::string name, cloud::CloudValue data) override {
        // Noted before anything else, so failed and held calls are listed as well. Failing is
        // tested before holding: with failing at 1 and holding set, the first call fails and the
        // second is held.
        callTimes.push_back(time_.unscaledTime());
        if (failing > 0) {
            --failing;
            engine::TaskCompletionSource<cloud::DataSnapshot> failed;
            failed.SetException(std::make_exception_ptr(cloud::CloudError(
                cloud::CloudService::Functions, cloud::CloudErrorCode::NetworkError, "held down")));
            return failed.GetTask();
        }
        if (!holding) {
            return inner_.GetFunctions().CallAsync(std::move(name), std::move(data));
        }
        engine::TaskCompletionSource<cloud::DataSnapshot> source;
        // The real call is not made until Release. The copy of source kept here completes the task
        // returned below, so copies must share one state.
        held_.push_back([this, source, name]() mutable {
            inner_.GetFunctions().CallAsync(name).ContinueWith(
                [source](const engine::Task<cloud::DataSnapshot>& t) mutable {
                    if (t.IsCompletedSuccessfully()) {
                        source.SetResult(t.Result());
                    } else {
                        source.SetException(t.Exception());
                    }
                });
        });
        return source.GetTask();
    }

    void Release() {
        // Holding ends first and the list is moved out, so a call made while an answer is
        // delivered goes straight through and cannot change the list being walked. Held calls are
        // made in the order they came in.
        holding = false;
        auto held = std::move(held_);
        for (auto& answer : held) {
            answer();
        }
    }
    std::size_t HeldCount() const { return held_.size(); }

    // How many of the next calls fail; it counts down to zero by itself.
    int failing = 0;
    bool holding = false;
    std::vector<double> callTimes;

private:
    cloud::LocalCloud& inner_;
    const engine::Time& time_;
    std::vector<std::function<void()>> held_;
};

// One launch of the game's sign-in over a data folder kept by the fixture:
// the app, the local back end, the engine and the installed gateway.
struct Launch {
    Launch(const std::filesystem::path& root) {
        engine::AppSettings settings;
        settings.dataFolder = root / "data";
        settings.assetsFolder = root / "assets";
        settings.cacheFolder = root / "cache";
        app = std::make_unique<engine::App>(settings);
        app->MakeCurrent();
        // Both values are static and would survive from an earlier launch in the same process.
        // They are reset once the new app is current, so that this launch starts like a fresh
        // process.
        DataPathConstants::ResetPersistentDataPath();
        FirebaseAuth::ClearFirebaseDataInitialized();
        cloud =
            std::make_unique<cloud::LocalCloud>(cloud::LocalCloudOptions{settings.dataFolder, root / "seed"});
        engine = std::make_unique<engine::Engine>();
        scripted = std::make_unique<ScriptedFunctionsCloud>(*cloud, engine->GetTime());
        // The hook keeps this pointer, so a Launch must stay at its address; the fixture holds it
        // by unique_ptr for that reason too.
        engine->AddHook(engine::FramePhase::Platform, [this] { cloud->Update(); });
    }

    ~Launch() {
        // The order matters: the scene and the engine go first, as their objects and the hook use
        // the clouds, then the scripted cloud, which refers to the local one. What is still queued
        // for the main thread is run last, while app still exists, because members are destroyed
        // after this body.
        engine->UnloadScene();
        engine.reset();
        scripted.reset();
        cloud.reset();
        engine::MainThread::Get().Drain();
    }

    void Install(IConsentClients* consent = nullptr) {
        auto installed = GatewayRoot::Install(*engine, *scripted, aliases, consent);
        InstallGameDataHolders(*engine, *scripted, aliases);
        gateway = &installed.Gateway;
        signIn = &installed.SignIn;
        // Loaded last, when the gateway and the data holders are in place.
        engine->LoadScene();
    }

    template <class T>
    T& Asset(const std::string& name) {
        return engine->Assets().GetOrCreate<T>(name);
    }

    void Start() { GatewayRoot::StartSignIn(engine->Assets()); }

    // Returns whether done became true. The defaults allow 600 frames of 1/30 second, which is 20
    // seconds of game time and not of real waiting.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 600, float dt = 1.0f / 30.0f) {
        return engine->RunUntil(done, maxFrames, dt);
    }
    void Run(int frames, float dt = 1.0f / 30.0f) { engine->RunFrames(frames, dt); }

    std::string UserId() const {
        auto user = cloud->GetAuth().CurrentUser();
        // Empty as long as nobody is signed in.
        return user ? user->UserId() : std::string();
    }

    std::filesystem::path DataFolder() const { return app->PersistentDataFolder(); }

    std::unique_ptr<engine::App> app;
    std::unique_ptr<cloud::LocalCloud> cloud;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<ScriptedFunctionsCloud> scripted;
    engine::AssetAliases aliases;
    // Null until Install has run, and not owned; the same goes for signIn.
    JsonMixedSODataSource* gateway = nullptr;
    FirebaseAuth* signIn = nullptr;
};

// A fresh folder per test with the packaged build file and the cloud seed.
class GatewayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Shared by all tests of the process, so two tests of the same name get different folders.
        // The name of a parameterised test contains a slash, which simply makes root_ one level
        // deeper.
        static std::atomic<int> counter{0};
        root_ = std::filesystem::path(VR_BINARY_DIR) / "test-gateway" /
                (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                 std::to_string(counter++));
        // The counter starts at 0 in every run, so a folder left by an earlier run can have the
        // same name.
        std::filesystem::remove_all(root_);
        WriteText(root_ / "assets" / "Data" / "Model" / "BuildNumber.json",
                  R"({"mobileBuildNumber": 15, "defaultDataVersion": "v1"})");
        WriteText(
            root_ / "seed" / "AppVersions.json",
            R"({"Android": {"DefaultDataVersion": "v1", "MinVersion": "1.0.0.0", "RecoVersion": "1.0.0.1"}})");
        WriteText(root_ / "seed" / "CoreData.json",
                  R"({"v1": {"DataVersions": {"MinimumBuildNumber": 0, "Races": 3}}})");
        engine::MainThread::Get().Drain();
    }

    void TearDown() override {
        // The launch is closed before its folder is deleted, so that nothing writes to it
        // afterwards.
        launch_.reset();
        engine::MainThread::Get().Drain();
        std::filesystem::remove_all(root_);
    }

    // A new launch of the app on the same folders (the previous one closed).
    Launch& NewLaunch() {
        // The old launch must be gone before the new one is built. Assignment alone would build
        // the new one first, and the old destructor would then run after the new app had become
        // current.
        launch_.reset();
        launch_ = std::make_unique<Launch>(root_);
        return *launch_;
    }

    // Installs and signs in, running frames until the gateway is ready.
    Launch& SignedIn() {
        Launch& launch = NewLaunch();
        launch.Install();
        // Registered before Start so that no ready event can be missed, and gone again on return,
        // so tests count later ones with a recorder of their own.
        Recorder<> ready(launch.Asset<GameEvent>("DataGatewayInitializedGameEvent"));
        launch.Start();
        EXPECT_TRUE(launch.RunUntil([&] { return ready.count > 0; }));
        return launch;
    }

    std::filesystem::path root_;
    std::unique_ptr<Launch> launch_;
};

}  // namespace vr::testing
