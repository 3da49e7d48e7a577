// The Specials tab's slot tiles driven at screen coordinates: an
// Inconceivable item dragged onto a forge zone is asked into the forge and
// hides once taken; dropped elsewhere it glides back; other gear never moves.

#include "forge/screens/SpecialsLoadoutTiles.h"

#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "gear/SlottedItem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/UiSystem.h"
#include "support/EventRecorder.h"

#include <gtest/gtest.h>

namespace vr::test {
namespace {

// A stand-in forge slot: announces itself while a Specials tile is dragged.
class ForgeZone : public engine::Component, public IDropZone {
public:
    std::string TypeName() const override { return "ForgeZone"; }
    DropZoneType ZoneType() const override { return DropZoneType::Forge; }
    // Measured at each call, so the zone follows its node. The node must already have a
    // RectTransform, as the pointer is used unchecked.
    ui::RectF ZoneRect() const override { return GetNode().GetComponent<ui::RectTransform>()->WorldRect(); }
    engine::Component& ZoneComponent() override { return *this; }
};

class SpecialsLoadoutTilesTest : public ::testing::Test {
protected:
    // Lays out a screen with the slot tiles below and the forge above, then wires up the forge's
    // reply. The character, the party and the listener are in place before the loadout is built,
    // so the tiles have their records and a drag can be answered from the start.
    SpecialsLoadoutTilesTest() : ui(engine), driver(engine, ui) {
        AddSpecialsLoadoutAliases(aliases);
        ui.SetScreenSize(540, 960);
        engine::Node& canvasNode = engine.GetScene().CreateRoot("Canvas");
        canvasNode.AddComponent<ui::RectTransform>();
        canvasNode.AddComponent<ui::Canvas>();
        engine::Node& grid = canvasNode.AddChild("SpecialsGear");
        auto& gridRect = grid.AddComponent<ui::RectTransform>();
        // Keeps the tiles 400 units short of the top. The forge is 120 high and hangs 200 below
        // that edge, so it stays inside the free band and a drop on it cannot also land on a tile.
        gridRect.Stretch({0.0f, 0.0f}, {0.0f, -400.0f});
        engine::Node& forge = canvasNode.AddChild("Forge");
        auto& forgeRect = forge.AddComponent<ui::RectTransform>();
        forgeRect.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
        forgeRect.SetSizeDelta({120.0f, 120.0f});
        forgeRect.SetAnchoredPosition({0.0f, -200.0f});
        forge.AddComponent<ui::Image>();
        zone = &forge.AddComponent<ForgeZone>();
        Asset<ValueVariable<std::shared_ptr<PlayerCharacter>>>("SO_ActivePlayerCharacter").Value = character;
        Asset<CharacterPartyVariable>("SO_CharacterParty").Value = party;
        // The forge slot's answer to a Specials drag.
        selected.AddListener([this](SpecialsDraggableGear*) { Asset<GameEventDropZone>("DropZoneGameEvent").Raise(zone, true); });
        selectedListener.GameEvent = &Asset<GameEventOfSpecialsDraggableGear>("SE_SpecialsGearSelected");
        selectedListener.Event = &selected;
        // Raising SE_SpecialsGearSelected now runs the response above, which announces the zone.
        // Without that announcement a dragged tile would know of no forge to be dropped on.
        selectedListener.GameEvent->RegisterListener(selectedListener);
        engine.LoadScene();
        BuildSpecialsLoadout(grid, binder);
        driver.Frames(2);
    }
    // The listener is a member and is destroyed before the engine that owns the event, so it has
    // to be unregistered first or the event would keep a dangling reference.
    ~SpecialsLoadoutTilesTest() override {
        selectedListener.GameEvent->UnregisterListener(selectedListener);
        engine.GetScene().Clear();
    }

    template <class T>
    T& Asset(const std::string& name) {
        // Creates the asset on first request, so the tests and the widgets can ask for it in any
        // order and share the one object.
        return engine.Assets().GetOrCreate<T>(name);
    }
    // Adds an item to the character and announces the loadout as it now stands. The id is derived
    // from the slot number, so it is unique as long as a test fills each slot once. Earlier items
    // are announced again along with the new one.
    std::shared_ptr<InstancedItem> Wear(LootSlot slot, Rarity rarity) {
        auto item = std::make_shared<InstancedItem>();
        item->IdKey = "GR_Test";
        item->UniqueId = "U" + std::to_string(static_cast<int>(slot));
        item->Slot = slot;
        item->Rarity = rarity;
        item->Level = 3;
        character->gearLoadout.push_back(item);
        // Sends a copy of the list, so later additions to the character's loadout do not change
        // what a receiver may have kept.
        Asset<GameEventListInstancedItem>("SE_LoadoutUpdatedGameEvent")
            .Raise(std::make_shared<std::vector<std::shared_ptr<InstancedItem>>>(character->gearLoadout));
        driver.Frames(2);
        return item;
    }
    ui::Vec2 Centre(const std::string& node) const {
        const ui::RectF r = driver.Read(node).rect;
        return {r.x + r.w / 2.0f, r.y + r.h / 2.0f};
    }

    engine::Engine engine;
    engine::AssetAliases aliases;
    engine::AssetBinder binder{engine.Assets(), aliases};
    ui::UiSystem ui;
    ui::UiDriver driver;
    ForgeZone* zone = nullptr;
    std::shared_ptr<PlayerCharacter> character = std::make_shared<PlayerCharacter>();
    std::shared_ptr<CharacterParty> party = std::make_shared<CharacterParty>();
    ResponseList<SpecialsDraggableGear*> selected;
    BasicGameEventListener<SpecialsDraggableGear*> selectedListener;
};

TEST_F(SpecialsLoadoutTilesTest, AnInconceivableItemDroppedOnTheForgeIsAskedInOnceAndHidesWhenTaken) {
    vr::testing::EventRecorder<std::shared_ptr<InstancedItem>> forged(
        Asset<GameEventInstancedItem>("SE_AddItemToForge"));
    const auto item = Wear(LootSlot::MainHand, Rarity::Inconceivable);
    const std::string tile = "SpecialsSlot MainHand/Container/ItemRect/DragTile";
    ASSERT_TRUE(driver.Read(tile).active);
    const ui::Vec2 home = Centre(tile);

    driver.Drag(home, Centre("Forge"), 8);
    driver.Frames(1);
    ASSERT_EQ(forged.raises.size(), 1u);
    EXPECT_EQ(std::get<0>(forged.raises[0]), item);
    // Plays the part of the forge accepting the item. The drop merely asks, and the tile hides
    // once this success arrives.
    Asset<GameEventBool>("SE_LootItemRemovalSuccess").Raise(true);
    driver.Wait(0.3);
    auto* rect = driver.FindNode(tile)->GetComponent<ui::RectTransform>();
    // The tile is hidden by shrinking it to nothing, so its node stays active and the scale is
    // what has to be read.
    EXPECT_FLOAT_EQ(rect->localScale().x, 0.0f);
    // Emptying the forge brings the tile back at once: the scale is read straight after the event,
    // with no frame run between them.
    Asset<GameEvent>("ForgingItemResetGameEvent").Raise();
    EXPECT_FLOAT_EQ(rect->localScale().x, 1.0f);
    EXPECT_EQ(forged.raises.size(), 1u) << "one request per drop";
}

TEST_F(SpecialsLoadoutTilesTest, ADropOutsideTheForgeGlidesBackInAQuarterSecondAndOtherGearNeverMoves) {
    vr::testing::EventRecorder<std::shared_ptr<InstancedItem>> forged(
        Asset<GameEventInstancedItem>("SE_AddItemToForge"));
    Wear(LootSlot::Head, Rarity::Inconceivable);
    Wear(LootSlot::Chest, Rarity::Epic);
    const std::string head = "SpecialsSlot Head/Container/ItemRect/DragTile";
    const ui::Vec2 home = Centre(head);
    driver.Drag(home, {home.x + 60.0f, home.y + 300.0f}, 8);
    driver.Frames(1);
    EXPECT_TRUE(forged.raises.empty());
    // Longer than the quarter second of the glide, so the tile must be back within half a pixel of
    // where it was picked up.
    driver.Wait(0.3);
    EXPECT_NEAR(Centre(head).x, home.x, 0.5f);
    EXPECT_NEAR(Centre(head).y, home.y, 0.5f);

    const std::string chest = "SpecialsSlot Chest/Container/ItemRect/DragTile";
    const ui::Vec2 chestHome = Centre(chest);
    driver.Drag(chestHome, Centre("Forge"), 8);
    // Two frames are far too short for a glide home. An Epic tile found at its start this soon has
    // not been moved, even though it was dragged right onto the forge.
    driver.Frames(2);
    EXPECT_TRUE(forged.raises.empty());
    EXPECT_NEAR(Centre(chest).x, chestHome.x, 0.5f);
}

TEST_F(SpecialsLoadoutTilesTest, BonusSlotsShowByThePartysCountAndAnEmptyLoadoutListChangesNothing) {
    EXPECT_FALSE(driver.Read("SpecialsSlot Eleven/Container").active) << "no bonus slot yet";
    // One bonus slot opens Eleven and leaves Twelve closed. The count changes silently, and the
    // event after it makes the tiles read it.
    party->BonusLoadoutSlots = 1;
    Asset<GameEvent>("SE_BonusLoadoutSlotsUpdated").Raise();
    EXPECT_TRUE(driver.Read("SpecialsSlot Eleven/Container").active);
    EXPECT_FALSE(driver.Read("SpecialsSlot Twelve/Container").active);
    Wear(LootSlot::Ring, Rarity::Inconceivable);
    // The Ring tile must survive an empty list, so that list is not taken as gear having been
    // removed.
    Asset<GameEventListInstancedItem>("SE_LoadoutUpdatedGameEvent")
        .Raise(std::make_shared<std::vector<std::shared_ptr<InstancedItem>>>());
    EXPECT_TRUE(driver.Read("SpecialsSlot Ring/Container/ItemRect").active);
    // Clearing a slot has its own event, which names the slot. It has to empty both the shared
    // SlottedItem record and the item held by the draggable tile, or the tile could still be
    // dragged with gear that is gone.
    Asset<GameEventLootSlot>("SE_SlottedItemReset").Raise(LootSlot::Ring);
    EXPECT_EQ(Asset<SlottedItem>("SlottedItem Ring").Item, nullptr);
    EXPECT_FALSE(driver.FindNode("SpecialsSlot Ring/Container/ItemRect/DragTile")
                     ->GetComponent<SpecialsDraggableGear>()
                     ->Item);
}

}  // namespace
}  // namespace vr::test
