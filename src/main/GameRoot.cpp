#include "GameRoot.h"

#include "platform/cloud/LocalCloud.h"
#include "platform/engine/App.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

#include <fmt/format.h>

#include <cmath>

namespace vr {

GameRoot::GameRoot(const Options& options) : options_(options) {
    engine::AppSettings settings;
    settings.dataFolder = options.dataDir;
    settings.assetsFolder = options.assetsDir;
    app_ = std::make_unique<engine::App>(settings);
    app_->MakeCurrent();
    engine::Log::OpenFile(app_->PersistentDataFolder().string());
    if (options.seed) {
        engine::Random::Game().Seed(*options.seed);
    }

    engine_ = std::make_unique<engine::Engine>();
    cloud_ = std::make_unique<cloud::LocalCloud>(
        cloud::LocalCloudOptions{app_->PersistentDataFolder(), app_->AssetsFolder() / "cloud-seed"});
    engine_->AddHook(engine::FramePhase::Platform, [this] {
        cloud_->Update();
        app_->SetInternetReachability(static_cast<engine::NetworkReachability>(cloud_->Reachability()));
    });

    engine_->LoadScene();
    app_->ReportLaunch();
}

GameRoot::~GameRoot() {
    // Components first: their OnDisable still talks to the services.
    engine_->UnloadScene();
    engine_.reset();
    cloud_.reset();
}

void GameRoot::RunFrames(int frames) { engine_->RunFrames(frames, options_.dt); }

int GameRoot::Run() {
    int frames = 0;
    if (options_.frames) {
        frames = *options_.frames;
    } else if (options_.seconds) {
        frames = static_cast<int>(std::ceil(*options_.seconds / options_.dt));
    } else {
        frames = static_cast<int>(std::ceil(5.0 / options_.dt));
    }
    RunFrames(frames);
    engine::Log::Info(fmt::format("Ran {} frames", engine_->GetTime().frameCount()));
    return 0;
}

}  // namespace vr
