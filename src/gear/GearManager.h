#pragma once

// The one component that changes the active character's gear lists: equip
// into the ten regular and two bonus slots, combine equal items, refill the
// inventory from pending gear rewards, the gear factor, the reload that links
// loaded gear to the catalogue, and sparks and bolts on Inconceivable gear.
//
// Guarantees:
// - an equip takes only an item of the inventory; combining an item with
//   itself, or with an item the inventory does not hold, is refused;
// - a loadout combine never passes the occupant's Tier x LevelMaxIncreasePerTier;
// - a bonus slot takes gear only once the party has opened it, and BonusGear
//   is read by position (0 is Eleven, 1 is Twelve); every walk skips empty
//   positions (none, or an entry without an IdKey as the file gives it);
// - every change of the loadout (equip, removal) ends with the gear factor,
//   the enchant factor, the stats it touched, the special powers and the
//   time scale brought up to date;
// - sparks and bolts are never spent beyond the party's balances.
// Nothing is saved here.

#include "data/catalogue/records/GameDataHolders.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vr {

namespace render {
class AudioSource;
}

struct CharacterParty;
struct InstancedItem;
struct PlayerCharacter;
struct PlayerCharacterSpecialPowers;
struct VersionConfig;

class GearManager : public engine::Component {
public:
    using ActiveCharacterVariable = ValueVariable<std::shared_ptr<PlayerCharacter>>;
    using ItemList = std::vector<std::shared_ptr<InstancedItem>>;

    ActiveCharacterVariable* SO_ActivePlayerCharacter = nullptr;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    VersionConfigVariable* SO_VersionConfig = nullptr;
    GearLootTableLootSlotListVariable* SO_SlottedGear = nullptr;
    RewardHistoryVariable* SO_RewardHistory = nullptr;
    FloatVariable* SO_GearFactor = nullptr;
    PlayerSettingsVariable* SO_PlayerSettings = nullptr;
    engine::Handle<render::AudioSource> DropGearAudio;
    // The character's special powers with its equipped gear; unset keeps them.
    std::function<std::shared_ptr<PlayerCharacterSpecialPowers>(const std::shared_ptr<PlayerCharacter>&)>
        CharacterSpecialPowers;

    // Heard.
    GameEventOfInstancedItemAndSlot* SE_AssignLootItemGameEvent = nullptr;
    GameEventTwoInstancedItems* SE_CombineTwoItems = nullptr;
    GameEvent* SE_RequestUpdateInventoryItems = nullptr;
    GameEvent* SE_RequestUpdateLoadout = nullptr;
    GameEventInstancedItem* SE_ReqeustRemoveItemFromLoadout = nullptr;
    GameEvent* SE_RequestUpdateGearFactor = nullptr;
    GameEventInstancedItem* SE_RequestUpdateSlottedItem = nullptr;
    GameEventOfInstancedItemAndInt* SE_AddSparkToGear = nullptr;
    GameEventOfInstancedItemAndInt* SE_AddBoltToGear = nullptr;
    GameEventInt* SE_ConvertSparksToBolts = nullptr;
    GameEventInstancedItem* SE_FillSparksInGear = nullptr;
    GameEventInstancedItem* SE_FillBoltsInGear = nullptr;
    // Raised.
    GameEventListInstancedItem* InventoryUpdatedGameEvent = nullptr;
    GameEvent* SE_RewardHistoryUpdated = nullptr;
    GameEventListInstancedItem* SE_LoadoutUpdatedGameEvent = nullptr;
    GameEventInstancedItem* SlottedItemUpdatedEvent = nullptr;
    GameEventLootSlot* SE_SlottedItemReset = nullptr;
    GameEventBool* SE_LootItemRemovalSuccess = nullptr;
    GameEventBool* SE_CombineInventoryItemsSuccess = nullptr;
    GameEventInstancedItem* SE_InstancedItemRemoved = nullptr;
    GameEventOfStatList* SE_StatsUpdated = nullptr;
    GameEventOfStatList* SE_RequestCalculateStatInstances = nullptr;
    GameEvent* SE_RequestUpdateEnchantFactor = nullptr;
    GameEvent* SE_AutoEnchantUpdated = nullptr;
    GameEvent* SE_GearFactorUpdated = nullptr;
    GameEvent* SE_EquippedGear = nullptr;
    GameEvent* SE_RequestUpdateCurrentTimescale = nullptr;
    GameEvent* SE_EverleriumBalanceUpdated = nullptr;
    GameEvent* SE_EveBoltsBalanceUpdated = nullptr;
    GameEventOfInstancedSpecialPower* SE_InstancedSpecialUpdated = nullptr;
    GameEventInstancedItem* SE_UltimateModUpdated = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "GearManager"; }

    void OnAssignLootItemToLoadout(const std::shared_ptr<InstancedItem>& newItem, LootSlot slot);
    void OnCombineTwoInventoryItems(const std::shared_ptr<InstancedItem>& item1,
                                    const std::shared_ptr<InstancedItem>& item2);
    void UpdateInventory();
    void OnRequestInventory() { UpdateInventory(); }
    void UpdateLoadout();
    void RemoveItemFromGearLoadout(const std::shared_ptr<InstancedItem>& item);
    void UpdateGearFactor();
    void OnRequestUpdateSlottedItem(const std::shared_ptr<InstancedItem>&) { UpdateGearFactor(); }
    void OnReloadLoadout();
    void OnAddSparksToGearRequested(const std::shared_ptr<InstancedItem>& item, int amount);
    void OnAddBoltsToGearRequested(const std::shared_ptr<InstancedItem>& item, int amount);
    void OnConvertSparksToBolts(int sparks);
    void OnFillSparksInGear(const std::shared_ptr<InstancedItem>& item);
    void OnFillBoltsInGear(const std::shared_ptr<InstancedItem>& item);

    // item1 takes item2's level and stats (each stat up to its new cap) and
    // item2 leaves the inventory; the stats that changed.
    std::vector<Stat> LevelUpLootItem(const std::shared_ptr<InstancedItem>& item1,
                                      const std::shared_ptr<InstancedItem>& item2, bool inLoadout);
    // Moves the item from the inventory into the slot; the item's stats.
    std::vector<Stat> AddItemToGearLoadout(const std::shared_ptr<InstancedItem>& item, LootSlot slot);

    // An empty bonus position: none, or an entry without an IdKey.
    static bool IsEmptyPosition(const std::shared_ptr<InstancedItem>& item);
    static bool IsBonusSlot(LootSlot slot) { return slot == LootSlot::Eleven || slot == LootSlot::Twelve; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<PlayerCharacter> Active() const;
    std::shared_ptr<CharacterParty> Party() const;
    const VersionConfig* Config() const;
    bool AutoEnchantOn() const;
    ItemList EquippedItems(const PlayerCharacter& pc) const;
    void PlayDropSound();
    void Raise(GameEvent* event) const;
    void RaiseItem(GameEventInstancedItem* event, const std::shared_ptr<InstancedItem>& item) const;
    void RaiseStats(GameEventOfStatList* event, const std::vector<Stat>& stats) const;
    void Answer(GameEventBool* event, bool outcome) const;
    // What every change of the loadout ends with.
    void AfterLoadoutChanged(const std::shared_ptr<PlayerCharacter>& pc, const std::vector<Stat>& stats);
    void AddSparks(const std::shared_ptr<InstancedItem>& item, int amount);
    void AddBolts(const std::shared_ptr<InstancedItem>& item, int amount);

    ListenerTable listeners_;
};

}  // namespace vr
