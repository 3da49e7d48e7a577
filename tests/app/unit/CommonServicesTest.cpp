/*
 * Runs the audio manager, the attribution start-up and the localisation parameter provider on a
 * real engine with a local cloud, and checks how they react to shared assets and events. The
 * fixture installs the gateway, the shell and the services, loads the scene and reports the
 * launch, but runs no frame itself. Cloud answers arrive while a test runs frames, so a test
 * chooses whether it acts before or after the player record comes in. Tests reach the same
 * variables as the services through the engine's asset table, by name.
 */
#include "app/AppAssetAliases.h"
#include "app/AppShellInstaller.h"
#include "app/CommonServicesInstaller.h"
#include "app/GameInit.h"
#include "app/records/VaultreachPlayerSettings.h"
#include "characters/records/CharacterClass.h"
#include "characters/records/PlayerCharacter.h"
#include "characters/records/Race.h"
#include "common/AppsFlyerObjectScript.h"
#include "common/AudioManager.h"
#include "common/LocalizationHelper.h"
#include "data/gateway/FirebaseAuth.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "data/gateway/GatewayRoot.h"
#include "framework/CombatModeVariable.h"
#include "framework/GameEvent.h"
#include "platform/cloud/LocalCloud.h"
#include "platform/engine/App.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/localisation/Localization.h"
#include "platform/render/AudioSource.h"
#include "platform/services/AttributionClient.h"
#include "platform/ui/UiSystem.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vr::test {
namespace {

namespace fs = std::filesystem;

// The app shell and the common services on a real engine and local cloud in
// a fresh folder, launched once; the attribution start-up talks to a client
// of its own so that earlier tests' calls do not show.
class CommonServicesTest : public ::testing::Test {
protected:
    CommonServicesTest() {
        root = vr::testing::TestFolderPath("vr-common-services");
        // Data left by an interrupted run would otherwise be found by the new cloud.
        fs::remove_all(root);
        fs::create_directories(root / "data");

        engine::AppSettings settings;
        settings.dataFolder = root / "data";
        settings.assetsFolder = VR_ASSETS_DIR;
        app = std::make_unique<engine::App>(settings);
        app->MakeCurrent();
        engine = std::make_unique<engine::Engine>();
        cloud = std::make_unique<cloud::LocalCloud>(
            cloud::LocalCloudOptions{root / "data", fs::path(VR_ASSETS_DIR) / "cloud-seed"});
        // The fixture drives the cloud from this hook alone, so requests made at launch stay open
        // until frames run. The hook captures this and uses the cloud pointer, which is why the
        // engine has to go before the cloud in the destructor.
        engine->AddHook(engine::FramePhase::Platform, [this] { cloud->Update(); });
        ui = std::make_unique<ui::UiSystem>(*engine);
        // Static state outlives a fixture; without the reset a test would start with what an
        // earlier one left in the process.
        FirebaseAuth::ClearFirebaseDataInitialized();

        AddAppAssetAliases(aliases);
        GatewayRoot::Install(*engine, *cloud, aliases);
        InstallAppShell(*engine, aliases);
        services = InstallCommonServices(*engine, aliases, VR_ASSETS_DIR);
        // Set before the scene loads and the launch is reported, so that no start-up call can
        // reach another client.
        services.Attribution->Client = &client;
        engine->LoadScene();
        app->ReportLaunch();
    }

    ~CommonServicesTest() override {
        // Let the launch's sign-in chain finish, so no coroutine is left
        // waiting on an answer that the torn-down cloud would never send.
        Frames(30);
        // The scene goes while everything its components may use still exists. After that the
        // order is the reverse of construction: the UI system was built on the engine, the
        // engine's hook uses the cloud, and the folder is deleted once the cloud that works in it
        // is gone.
        engine->UnloadScene();
        ui.reset();
        engine.reset();
        cloud.reset();
        app.reset();
        fs::remove_all(root);
    }

    template <class T>
    T& Asset(const std::string& name) {
        return engine->Assets().GetOrCreate<T>(name);
    }
    // Steps are a fixed 1/60 s, so 200 frames make about 3.3 s of game time whatever the speed of
    // the machine.
    void Frames(int n) { engine->RunFrames(n, 1.0f / 60.0f); }
    // Tests the condition before each frame, so one that already holds costs no frame. The default
    // limit of 600 frames is 10 s of game time. The condition is asked once more at the end, so a
    // change made by the last frame still counts, and it should therefore have no side effects.
    bool FramesUntil(const std::function<bool()>& done, int limit = 600) {
        for (int i = 0; i < limit && !done(); ++i) {
            Frames(1);
        }
        return done();
    }
    // Makes a settings record when the shared variable is still empty, so a test can change
    // settings before any have been delivered. The record is put in the variable, where the
    // services look for it, and not kept as a private copy.
    VaultreachPlayerSettings& Settings() {
        auto& holder = Asset<PlayerSettingsVariable>("SO_PlayerSettings");
        if (!holder.Value) {
            holder.Value = std::make_shared<VaultreachPlayerSettings>();
        }
        return *holder.Value;
    }
    void SetMode(CombatMode mode) {
        // The value goes in before the event, because a listener that reads the variable on the
        // event would otherwise see the old mode.
        Asset<CombatModeVariable>("SO_CurrentCombatMode").SetValue(mode);
        Asset<GameEvent>("SE_CurrentCombatModeUpdated").Raise();
    }

    fs::path root;
    engine::AssetAliases aliases;
    std::unique_ptr<engine::App> app;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<cloud::LocalCloud> cloud;
    std::unique_ptr<ui::UiSystem> ui;
    services::AttributionClient client;
    CommonServices services;
};

TEST_F(CommonServicesTest, AudioManagerSharesTheGatewaysSettingsAndHasLoopingMusicSources) {
    AudioManager& audio = *services.Audio;
    EXPECT_EQ(audio.SO_PlayerSettings, &Asset<PlayerSettingsVariable>("SO_PlayerSettings"));
    EXPECT_EQ(audio.SE_MusicVolumeUpdated, &Asset<GameEvent>("SE_MusicVolumeUpdated"));
    // A cross-fade needs one source for the old track and another for the new one.
    ASSERT_GE(audio.AmbientLoops.size(), 2u);
    for (const auto& source : audio.AmbientLoops) {
        ASSERT_TRUE(source);
        EXPECT_TRUE(source->loop);
    }
    ASSERT_TRUE(audio.WalkingAudio);
    EXPECT_TRUE(audio.WalkingAudio->loop);
    EXPECT_FALSE(audio.ButtonTapAudio->loop);
    EXPECT_FALSE(audio.ButtonTapAudio->clip.empty());
    EXPECT_FALSE(audio.PageSwipeAudio->clip.empty());
    EXPECT_FALSE(audio.WalkingAudio->clip.empty());
}

TEST_F(CommonServicesTest, AudioManagerPlaysTheModeMusicAndFollowsAMusicVolumeChange) {
    VaultreachPlayerSettings& settings = Settings();
    settings.MusicVolume = 0.0f;
    SetMode(CombatMode::Questing);
    Frames(200);  // past the 3 s cross-fade
    AudioManager& audio = *services.Audio;
    ASSERT_NE(audio.ActiveSource(), nullptr);
    EXPECT_EQ(audio.ActiveSource()->clip, audio.QuestingLoop);
    EXPECT_FALSE(audio.IsTransitioning());
    // The stored setting is not the playing level; RuntimeMusicVolume converts it, and the setting
    // may be negative, as the next step shows. Comparing through the conversion keeps its formula
    // out of the test.
    EXPECT_FLOAT_EQ(audio.ActiveSource()->volume, settings.RuntimeMusicVolume());

    // Off the combat screen the level is half the new music volume.
    settings.MusicVolume = -0.5f;
    Asset<GameEvent>("SE_MusicVolumeUpdated").Raise();
    // No frame runs after the event, so the new level has to be applied by the listener itself.
    EXPECT_FLOAT_EQ(audio.ActiveSource()->volume, 0.5f * settings.RuntimeMusicVolume());

    // The dungeon track takes over on the other ambient source.
    render::AudioSource* questing = audio.ActiveSource();
    SetMode(CombatMode::Vaultreach);
    Frames(200);
    ASSERT_NE(audio.ActiveSource(), nullptr);
    EXPECT_NE(audio.ActiveSource(), questing);
    EXPECT_EQ(audio.ActiveSource()->clip, audio.DungeonRunLoop);
}

TEST_F(CommonServicesTest, MusicDisabledInTheSettingsPreparesTheTrackWithoutFading) {
    // Set before the mode changes, so the flag is already in force when the track is chosen.
    Settings().MusicDisabled = true;
    SetMode(CombatMode::Tower);
    // Five frames are about 0.08 s, far less than the 3 s cross-fade. A manager that is not in
    // transition by now has not started a fade, and cannot merely have finished one.
    Frames(5);
    AudioManager& audio = *services.Audio;
    ASSERT_NE(audio.ActiveSource(), nullptr);
    EXPECT_EQ(audio.ActiveSource()->clip, audio.TowerLoop);
    EXPECT_FALSE(audio.IsTransitioning());
}

TEST_F(CommonServicesTest, AttributionStartsWhenThePlayerRecordArrivesAndFiltersSharingOnceOptedOut) {
    engine::Log::Capture log;
    auto& record = Asset<FirebasePlayerDataVariable>("SO_FirebasePlayerData");
    ASSERT_TRUE(FramesUntil([&] { return client.Started(); })) << log.Text();
    ASSERT_TRUE(record.HasValue());
    EXPECT_FALSE(client.SharingFilteredForAllPartners());
    EXPECT_TRUE(log.Contains("AppsFlyer Initializing"));
    EXPECT_FALSE(log.Contains("Setting sharing filter for all partners"));
    const std::string uid = record.Value()->UID;
    ASSERT_FALSE(uid.empty());

    // Marks where the list ends now, so that the calls added by the next delivery can be compared
    // on their own.
    const std::size_t before = client.Calls().size();
    // Changes the stored record in the cloud and not the local copy, so the opt-out has to travel
    // back through the gateway like a real change.
    cloud->GetDatabase().GetReference("Players").Child(uid).Child("OptOut").SetValueAsync(true);
    ASSERT_TRUE(FramesUntil([&] { return client.SharingFilteredForAllPartners(); })) << log.Text();
    EXPECT_TRUE(log.Contains("Setting sharing filter for all partners"));
    // Started once: the later delivery only adds the filter.
    EXPECT_EQ(std::vector<std::string>(client.Calls().begin() + static_cast<std::ptrdiff_t>(before),
                                       client.Calls().end()),
              std::vector<std::string>{"setSharingFilterForAllPartners"});
    // Counted over the whole list, so a second start would show up whether it came before or after
    // the opt-out.
    EXPECT_EQ(std::count(client.Calls().begin(), client.Calls().end(), "startSDK"), 1);
}

TEST_F(CommonServicesTest, AttributionWithoutARecordStartsUnfiltered) {
    // No frame has run yet, so the cloud has delivered no player record when the event asks for
    // the opt-out.
    Asset<GameEvent>("SE_InitializeAppsFlyer").Raise();
    EXPECT_TRUE(client.Started());
    EXPECT_FALSE(client.SharingFilteredForAllPartners());
    EXPECT_FALSE(Asset<FirebasePlayerDataVariable>("SO_FirebasePlayerData").HasValue())
        << "asking for the opt-out must not make an empty record";
}

TEST_F(CommonServicesTest, CharacterParametersAreEmptyWithoutAnActiveCharacterAndFollowIt) {
    auto& package = localisation::Localization::Global();
    ASSERT_TRUE(package.HasParameterProvider(*services.Localization));
    // All four parameters are known but empty, so just the brackets and bars remain. An unknown
    // parameter would not give this result if its placeholder were left standing.
    EXPECT_EQ(package.ApplyParameters(
                  "[{[CurrentLevel]}|{[CurrentRace]}|{[CurrentClass]}|{[ActiveCharacterName]}]"),
              "[|||]");
    Frames(5);

    auto character = std::make_shared<PlayerCharacter>();
    character->CurrentLevel = 12;
    character->DisplayName = "Ayla";
    // No event follows the assignment: the provider reads the variable at the moment a text is
    // filled in.
    Asset<PartyMemberVariable>("SO_ActivePlayerCharacter").Value = character;
    EXPECT_EQ(package.ApplyParameters("{[CurrentLevel]} {[ActiveCharacterName]} [{[CurrentRace]}]"),
              "12 Ayla []")
        << "the catalogue links are not bound yet";

    auto race = std::make_shared<Race>();
    // A key with no translation makes the expected text independent of the language files. The
    // provider puts the category in front, so RACE_NoSuchRace is looked up as RACE/RACE_NoSuchRace
    // and comes back in that form; the class works alike with CLS/.
    race->DisplayNameKey = "RACE_NoSuchRace";
    auto heroClass = std::make_shared<HeroClass>();
    heroClass->DisplayNameKey = "CLS_NoSuchClass";
    character->CharRace = race;
    character->CharClass = heroClass;
    // Untranslated terms come back as the term key.
    EXPECT_EQ(package.ApplyParameters("{[CurrentRace]} {[CurrentClass]}"),
              "RACE/RACE_NoSuchRace CLS/CLS_NoSuchClass");
}

TEST_F(CommonServicesTest, TheHelperLeavesTheProviderListWhenDisabledAndComesBackOnce) {
    auto& package = localisation::Localization::Global();
    const LocalizationHelper& helper = *services.Localization;
    engine::Node* node = engine->GetScene().FindRoot("CommonServices");
    ASSERT_NE(node, nullptr);
    // The package is global and outlives the scene, so a disabled helper has to take itself off
    // the list.
    node->SetActive(false);
    EXPECT_FALSE(package.HasParameterProvider(helper));
    node->SetActive(true);
    const auto& providers = package.ParameterProviders();
    // Counting, where HasParameterProvider would only say yes, also catches a helper registered
    // twice. The cast gives the interface pointer that the list holds, since std::count compares
    // the elements with the value it is given.
    EXPECT_EQ(std::count(providers.begin(), providers.end(),
                         static_cast<const localisation::IParameterProvider*>(&helper)),
              1);
}

}  // namespace
}  // namespace vr::test
