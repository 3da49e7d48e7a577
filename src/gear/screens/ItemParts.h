#pragma once

// What a gear tile or a loadout slot draws of an item, and which item the
// active character wears in a slot. The loadout, enchant and forge pages
// draw through these, so an item looks the same on each.

#include "gear/LoadoutSlots.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "gear/records/InstancedItem.h"
#include "platform/engine/Handle.h"
#include "platform/ui/DrawList.h"

#include "framework/GameEvent.h"

#include <array>
#include <functional>
#include <memory>
#include <utility>

namespace vr {

namespace ui {
class Image;
class Text;
}  // namespace ui
namespace engine {
class Component;
class Node;
}  // namespace engine
struct PlayerCharacter;
struct CharacterParty;

// The parts of a tile or a slot that draw an item; any may be absent.
struct ItemParts {
    engine::Handle<ui::Image> icon;
    engine::Handle<ui::Image> backing;
    engine::Handle<ui::Text> level;
    engine::Handle<engine::Node> levelIndicator;
    engine::Handle<engine::Node> statsFull;
    engine::Handle<engine::Node> forgeLock;
};

// The icon (the catalogue's ultimate look from one ultimate level on), the
// rarity backing, the level badge above level 1, and the stats-full and
// forge-lock badges.
void ShowItemParts(const std::shared_ptr<InstancedItem>& item, const ItemParts& parts,
                   const VersionConfigVariable* versionConfig);

// The twelve slots in the order the pages show them, with their names' terms.
inline constexpr std::array<std::pair<LootSlot, const char*>, 12> kLoadoutSlotTerms{{
    {LootSlot::Head, "GEAR/GEAR_SlotHead"},
    {LootSlot::Shoulders, "GEAR/GEAR_SlotShoulders"},
    {LootSlot::Chest, "GEAR/GEAR_SlotChest"},
    {LootSlot::Legs, "GEAR/GEAR_SlotLegs"},
    {LootSlot::Feet, "GEAR/GEAR_SlotFeet"},
    {LootSlot::Hands, "GEAR/GEAR_SlotHands"},
    {LootSlot::MainHand, "GEAR/GEAR_SlotMainHand"},
    {LootSlot::OffHand, "GEAR/GEAR_SlotOffHand"},
    {LootSlot::Ring, "GEAR/GEAR_SlotRing"},
    {LootSlot::Trinket, "GEAR/GEAR_SlotTrinket"},
    {LootSlot::Eleven, "GEAR/GEAR_SlotEleven"},
    {LootSlot::Twelve, "GEAR/GEAR_SlotTwelve"},
}};

// A regular slot holds the loadout item of its kind; bonus slot Eleven the
// first bonus item and Twelve the second.
std::shared_ptr<InstancedItem> ItemInLoadoutSlot(const PlayerCharacter& pc, LootSlot slot);

// A tile's or a slot's screen rectangle, grown by `grow` in width and height
// about its centre: the target a drag must hit.
ui::RectF GrownWorldRect(const engine::Component& tile, float grow = 0.0f);

// What a tap on an item tile or slot does: the tap sound, then the item's
// detail where the page opens one; an empty tile does nothing. The item is
// held by value, so the detail keeps it while the tile changes under it.
void OnItemTileTapped(std::shared_ptr<InstancedItem> item, GameEvent* playTap,
                      const std::function<void(const std::shared_ptr<InstancedItem>&)>& openDetail);

}  // namespace vr
