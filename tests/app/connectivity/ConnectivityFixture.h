/*
 * Sets up what the connectivity tests share: a modal manager built by hand under a canvas and an
 * app running in a folder of its own. A test sets the reachability, steps frames and looks at the
 * manager's current modal.
 */
#pragma once

#include "app/connectivity/ConnectivityInstaller.h"
#include "app/modals/ModalManager.h"
#include "app/records/DebugTimescale.h"
#include "app/unit/ShellFixture.h"
#include "characters/records/CharacterParty.h"
#include "platform/engine/App.h"
#include "platform/ui/UiDriver.h"
#include "support/TestFolder.h"

#include <filesystem>
#include <memory>
#include <string>

namespace vr::test {

// The app-wide modal manager on a canvas, an App whose reachability the test
// sets, and frames of a quarter second (exact in binary, so sums of scaled
// time land exactly on the delay).
class ConnectivityFixture : public ShellFixture {
protected:
    static constexpr float kFrame = 0.25f;

    ConnectivityFixture()
        : dataFolder(vr::testing::TestFolderPath("connectivity")),
          app(Settings(dataFolder)) {
        app.MakeCurrent();
        AddConnectivityAssetAliases(aliases);
        aliases.Add("SE_AddModalToStack", "SE_AddModalViewStack");
        engine::Node& node = canvas.AddChild("ModalManager");
        // Kept inactive while it is put together, so the manager isn't enabled before its
        // container and bound fields are in place.
        node.SetActive(false);
        node.AddComponent<ui::RectTransform>().Stretch();
        auto& area = node.AddChild("ModalContainer");
        area.AddComponent<ui::RectTransform>().Stretch();
        container = &area;
        manager = &node.AddComponent<ModalManager>();
        manager->ModalContainer = container;
        engine::AssetBinder forManager = binder.ForComponent("ModalManager");
        manager->Bind(forManager);
        node.SetActive(true);
    }
    ~ConnectivityFixture() override {
        // The scene is cleared while the app and the other members still exist, since they are
        // destroyed only after this body has run.
        engine.GetScene().Clear();
        std::filesystem::remove_all(dataFolder);
    }

    // Static because it is called in the initialiser list, before the fixture is fully built.
    static engine::AppSettings Settings(const std::filesystem::path& folder) {
        engine::AppSettings s;
        s.dataFolder = folder;
        s.assetsFolder = VR_ASSETS_DIR;
        s.cacheFolder = folder / "cache";
        return s;
    }

    void SetReach(engine::NetworkReachability kind) { app.SetInternetReachability(kind); }
    // Step(4) runs one second, before any time scale is applied.
    void Step(int frames = 1) { engine.RunFrames(frames, kFrame); }
    float TimeScale() { return engine.GetTime().timeScale(); }
    void SetTimeScale(float scale) { engine.GetTime().setTimeScale(scale); }
    IModalView* Current() const { return manager->CurrentModal(); }
    void Stack(IModalView& modal) { manager->SE_AddModalViewStack->Raise(&modal, true); }

    // The selected time scale and the party whose buff the restart adds.
    void SelectTimescale(float amount, float gameSpeedBuff) {
        timescale.TimescaleAmount = amount;
        // The asset points at the fixture's own member, so a second call changes the value in
        // place, while the party is a new object each time.
        Asset<DebugTimescaleVariable>("SO_CurrentDebugTimescale").Value = &timescale;
        auto party = std::make_shared<CharacterParty>();
        party->GameSpeedBuff = gameSpeedBuff;
        Asset<CharacterPartyVariable>("SO_CharacterParty").Value = party;
    }

    // Must stay declared ahead of app, which is built from it.
    std::filesystem::path dataFolder;
    engine::App app;
    ModalManager* manager = nullptr;
    engine::Node* container = nullptr;
    DebugTimescale timescale;
    ui::UiDriver driver{engine, ui, kFrame};
};

}  // namespace vr::test
