// The tracker's forge rows: the forge's requests and the one reset asset
// reach its forge part through the names the raisers use.

#include "app/unit/FakeDataSource.h"
#include "characters/PlayerCharacterTracker.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "data/gateway/CurrentDataSource.h"
#include "forge/ForgeInstaller.h"
#include "gear/records/InstancedItem.h"
#include "platform/engine/App.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vr::test {
namespace {

// Gives each test a tracker on its own engine, with an active character that holds one item. The
// tests raise events and read variables by asset name only, so a wrong alias fails them just as a
// wrong handler would.
class TrackerForgeRowsTest : public ::testing::Test {
protected:
    TrackerForgeRowsTest() {
        settings.dataFolder = vr::testing::TestFolderPath("vr-tracker-forge");
        settings.assetsFolder = VR_ASSETS_DIR;
        app = std::make_unique<engine::App>(settings);
        app->MakeCurrent();
        // The aliases have to be filled in before Bind, because the binder looks up the tracker's
        // assets through them.
        AddForgeAliases(aliases);
        engine.Assets().GetOrCreate<CurrentDataSource>("CurrentDataSource").DataSource.Result = &storage;
        engine::Node& node = engine.GetScene().CreateRoot("PlayerCharacterTracker");
        // The node stays inactive until the tracker is bound and the scene is loaded, so
        // activation finds the asset fields already set.
        node.SetActive(false);
        tracker = &node.AddComponent<PlayerCharacterTracker>();
        engine::AssetBinder binder(engine.Assets(), aliases, "PlayerCharacterTracker");
        tracker->Bind(binder);
        engine.LoadScene();
        node.SetActive(true);
        auto pc = std::make_shared<PlayerCharacter>();
        pc->KeyId = "PlayerCharacter1";
        pc->inventory.push_back(item);
        tracker->SO_ActivePlayerCharacter->Value = pc;
        // The inventory shares this pointer, so the id set here also shows on the character's copy
        // of the item.
        item->UniqueId = "vest";
    }
    ~TrackerForgeRowsTest() override {
        // Members are destroyed in reverse order, so storage goes before engine. Clearing the
        // scene first removes the tracker while the data source it was given still exists.
        engine.GetScene().Clear();
        std::filesystem::remove_all(settings.dataFolder);
    }

    engine::AppSettings settings;
    std::unique_ptr<engine::App> app;
    engine::Engine engine;
    engine::AssetAliases aliases;
    FakeDataSource storage;
    PlayerCharacterTracker* tracker = nullptr;
    std::shared_ptr<InstancedItem> item = std::make_shared<InstancedItem>();
};

TEST_F(TrackerForgeRowsTest, ADroppedTileSetsTheForgingItemAndTheResetEmptiesIt) {
    engine.Assets().GetOrCreate<GameEventInstancedItem>("SE_AddItemToForge").Raise(item);
    auto& forging = engine.Assets().GetOrCreate<InstancedItemVariable>("SO_CurrentlyForgingItem");
    EXPECT_EQ(forging.Value, item);
    engine.Assets().GetOrCreate<GameEvent>("ForgingItemResetGameEvent").Raise();
    EXPECT_FALSE(forging.Value);
}

TEST_F(TrackerForgeRowsTest, AFillWithoutForgingItemAnswersFalse) {
    // Starts as true so that a request nobody answers fails the test as well as a wrong answer
    // does.
    bool answered = true;
    auto& answer = engine.Assets().GetOrCreate<GameEventBool>("SE_FillForgingItemSuccess");
    CueEventOfBool responses;
    responses.AddListener([&answered](bool value) { answered = value; });
    GameEventBoolListener listener;
    listener.GameEvent = &answer;
    listener.Event = &responses;
    answer.RegisterListener(listener);
    engine.Assets().GetOrCreate<GameEvent>("SE_FillCurrentlyForgingItem").Raise();
    // The listener is a local while the event belongs to the engine, so it must be taken off
    // before it goes out of scope.
    answer.UnregisterListener(listener);
    EXPECT_FALSE(answered);
}

}  // namespace
}  // namespace vr::test
