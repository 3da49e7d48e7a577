#pragma once

// The character tracker's sale part: an owned gear item sold for gold, or an
// Inconceivable one for party renown, and taken out of the character's gear.
//
// Public interface (the tracker owns one, binds it with its own fields and
// calls these from its listeners of SellItemGameEvent and SE_SellItemForRenown):
// - getGoldPriceForGear(item): floor(m x character level x item level) in
//   32-bit floats, m the first price row of the item's rarity, 1 without one;
// - OnSellItem(item), OnSellItemForRenown(item).
// Guarantee: an item sold once in this run is never paid again, whichever
// sale is asked for the second time. Nothing is saved here.

#include "data/catalogue/records/GameDataHolders.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "gear/SoldOnce.h"
#include "platform/engine/Handle.h"

#include <cstdint>
#include <memory>

namespace vr::engine {
class AssetBinder;
}

namespace vr {

namespace render {
class AudioSource;
}

struct InstancedItem;
struct PlayerCharacter;

class ItemSaleHandlers {
public:
    using ActiveCharacterVariable = ValueVariable<std::shared_ptr<PlayerCharacter>>;

    ActiveCharacterVariable* SO_ActivePlayerCharacter = nullptr;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    VersionConfigVariable* SO_VersionConfig = nullptr;
    PlayerSettingsVariable* SO_PlayerSettings = nullptr;
    engine::Handle<render::AudioSource> GoldAudio;
    GameEventOfMetricCategoryAndInt* SE_RequestIncrementMetricCategory = nullptr;
    GameEventOfMetricCategoryAndInt* SE_RequestSetHistoryMetric = nullptr;
    GameEvent* SE_GoldBalanceUpdated = nullptr;
    GameEvent* SE_GoldEarnedUpdated = nullptr;
    GameEvent* SE_RenownUpdated = nullptr;
    GameEventInstancedItem* SE_ReqeustRemoveItemFromLoadout = nullptr;
    GameEvent* SE_RequestUpdateInventoryItems = nullptr;
    GameEventBool* SE_LootItemRemovalSuccess = nullptr;
    GameEventInstancedItem* SE_InstancedItemRemoved = nullptr;

    void Bind(engine::AssetBinder& binder);

    float GetGoldPriceMod(Rarity rarity) const;
    std::int32_t getGoldPriceForGear(const InstancedItem& item) const;
    void OnSellItem(const std::shared_ptr<InstancedItem>& item);
    void OnSellItemForRenown(const std::shared_ptr<InstancedItem>& item);
    void ProcessItemSold(const std::shared_ptr<InstancedItem>& item);

private:
    std::shared_ptr<PlayerCharacter> Active() const;
    // Logs and answers false when the item was sold before.
    bool FirstSale(InstancedItem& item);

    SoldOnce sold_;
};

}  // namespace vr
