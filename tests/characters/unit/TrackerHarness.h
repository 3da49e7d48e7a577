#pragma once

#include "characters/PlayerCharacterTracker.h"
#include "data/gateway/CurrentDataSource.h"
#include "platform/engine/App.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace vr::test {

// A character tracker bound on an engine of its own, over `Storage` as the
// gateway, in an app whose data folder is the test's own. `beforeLoad` runs
// after binding and before the scene loads.
template <class Storage>
class TrackerHarness : public ::testing::Test {
protected:
    explicit TrackerHarness(const std::string& prefix,
                            const std::function<void(PlayerCharacterTracker&)>& beforeLoad = {}) {
        settings.dataFolder = vr::testing::TestFolderPath(prefix);
        settings.assetsFolder = VR_ASSETS_DIR;
        app = std::make_unique<engine::App>(settings);
        app->MakeCurrent();
        engine.Assets().GetOrCreate<CurrentDataSource>("CurrentDataSource").DataSource.Result = &storage;
        engine::Node& node = engine.GetScene().CreateRoot("PlayerCharacterTracker");
        node.SetActive(false);
        tracker = &node.AddComponent<PlayerCharacterTracker>();
        engine::AssetBinder binder(engine.Assets(), aliases);
        tracker->Bind(binder);
        if (beforeLoad) {
            beforeLoad(*tracker);
        }
        engine.LoadScene();
        node.SetActive(true);
    }
    ~TrackerHarness() override {
        engine.GetScene().Clear();
        std::filesystem::remove_all(settings.dataFolder);
    }

    engine::AppSettings settings;
    std::unique_ptr<engine::App> app;
    engine::Engine engine;
    engine::AssetAliases aliases;
    Storage storage;
    PlayerCharacterTracker* tracker = nullptr;
};

}  // namespace vr::test
