#pragma once

// The forge rules of the character tracker: one gear item, the forging item,
// is raised one rarity by feeding it other items of its rarity. Items come in
// by a drop on the forge (OnAddItemToForge) or by the fill button
// (OnFillCurrentlyForgingItem); the forge empties on a rarity step and on the
// reset event (recall, tab change, level-up, another active character). All
// work acts on the active character; the tracker's save writes the changes.
//
// Guarantees:
// - only an item the active character holds (inventory or loadout) is fed:
//   any other is refused with SE_LootItemRemovalSuccess false, so its tile
//   goes back and no progress is counted for it;
// - a locked item or one of another rarity replaces the forging item and is
//   never consumed; Inconceivable items never match;
// - a fill takes inventory items only, lowest level first, never locked or
//   equipped ones;
// - after a rarity step the forge is empty and SE_ForgingItemUpdated has
//   announced it with none.

#include "data/catalogue/records/GameDataHolders.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"

#include <cstdint>
#include <memory>

namespace vr {

namespace render {
class AudioSource;
}  // namespace render
struct InstancedItem;
struct PlayerCharacter;

// The value one fed item adds: max(progress, 1), plus Level - 1 from level 2 on.
std::int32_t ForgeValue(const InstancedItem& item);

class ForgeHandlers {
public:
    GameEventInstancedItem* SE_InstancedItemRemoved = nullptr;
    InstancedItemVariable* SO_CurrentlyForgingItem = nullptr;
    engine::Handle<render::AudioSource> ForgeItemAudio;
    GameEventInstancedItem* SE_ForgedItemUpdated = nullptr;
    GameEventInstancedItem* SE_ForgingItemUpdated = nullptr;
    GameEventBool* SE_FillForgingItemSuccess = nullptr;
    GearLootTableLootSlotListVariable* SO_SlottedGear = nullptr;
    ForgeConfigVariable* SO_ForgeConfig = nullptr;
    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    PlayerSettingsVariable* SO_PlayerSettings = nullptr;
    GameEvent* SE_RequestUpdateInventoryItems = nullptr;
    GameEvent* SE_RequestUpdateLoadout = nullptr;
    GameEventInstancedItem* SlottedItemUpdatedEvent = nullptr;
    GameEventInstancedItem* SE_ReqeustRemoveItemFromLoadout = nullptr;
    GameEventBool* SE_LootItemRemovalSuccess = nullptr;
    GameEventOfDailyAchCatAndLong* SE_RequestIncrementDaily = nullptr;
    GameEventOfStatList* SE_RequestCalculateStatInstances = nullptr;
    GameEvent* SE_AutoEnchantUpdated = nullptr;

    // The fields, by the tracker's binder.
    void Bind(engine::AssetBinder& binder);

    void OnAddItemToForge(const std::shared_ptr<InstancedItem>& item);
    void OnFillCurrentlyForgingItem();
    void OnForgingItemReset();
    // The rarity step of the forging item; the stepped-up item, or none
    // without a forging item.
    std::shared_ptr<InstancedItem> UpgradeRarity();

private:
    enum class Place { None, Inventory, Loadout };

    std::shared_ptr<PlayerCharacter> Active() const;
    std::shared_ptr<InstancedItem> Forging() const;
    std::int32_t Threshold() const;
    Place Where(const std::shared_ptr<InstancedItem>& item) const;
    void SetForgingItem(const std::shared_ptr<InstancedItem>& item);
    void FeedItem(const std::shared_ptr<InstancedItem>& item, Place from);
    void RemoveFromInventory(const std::shared_ptr<InstancedItem>& item) const;
    void AwardStat(InstancedItem& item) const;
    void PlayForgeSound() const;
};

}  // namespace vr
