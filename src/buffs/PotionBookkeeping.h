#pragma once

// The character tracker's potion part: the offered potions of the active
// character, buying into the stock, drinking into the active set, combat
// potions, the gold that active potions pay and their regeneration factor.
//
// Public interface (the tracker owns one, binds it with its own fields and
// calls these from its listeners and its load chain):
// - ProcessPotions(): rebuilds SO_Potions from the catalogue and the active
//   character's records (drops activation records without stacks, makes a
//   stock record for every potion), then the gold rate and two events.
// - AddPotionToInventory(potion): one more in stock and one more purchase in
//   this level (the price exponent). Nothing is saved here.
// - ActivatePotion(potion): one from the stock into the active set; refused
//   without stock and, when MaxActive is above 0, at MaxActive active stacks.
// - OnUseConsumablePotion(potion): a heal or rage potion leaves the stock and
//   SE_ConsumablePotionUsed tells the combat loop.
// - EndActivationsForLevelUp(): what a level-up does to potions: every
//   activation ends, this level's purchase counts go back to 0 (prices fall
//   back to the base cost), the stock stays.
// - UpdateGoldGenerateFromPotions(): gold per second of the active gold potions.
// - GetResourceBuffFromPotions(resource): the (1 - amount)^stacks factor of the
//   time to earn one unit, within [0.01, 1].

#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "data/catalogue/records/GameDataHolders.h"

#include <cstdint>
#include <memory>

namespace vr::engine {
class AssetBinder;
}

namespace vr {

struct PlayerCharacter;

class PotionBookkeeping {
public:
    using ActiveCharacterVariable = ValueVariable<std::shared_ptr<PlayerCharacter>>;

    // The tracker's gold-rate fields, written by the gold computation.
    PotionBookkeeping(std::int32_t& goldPerInterval, float& goldIntervalSecs)
        : goldPerInterval_(goldPerInterval), goldIntervalSecs_(goldIntervalSecs) {}

    ActiveCharacterVariable* SO_ActivePlayerCharacter = nullptr;
    InstancedPotionListVariable* SO_Potions = nullptr;
    PotionListVariable* SO_BasePotions = nullptr;
    GameEventInstancedPotion* SE_InstancedPotionUpdated = nullptr;
    GameEvent* SE_InstancedPotionsUpdated = nullptr;
    GameEvent* SE_PotionDataLoaded = nullptr;
    GameEventInstancedPotion* SE_ConsumablePotionUsed = nullptr;
    GameEventOfStat* SE_RequestCalculateStatInstance = nullptr;
    GameEventOfMetricCategoryAndInt* SE_RequestIncrementMetricCategory = nullptr;

    void Bind(engine::AssetBinder& binder);

    void ProcessPotions();
    void AddPotionToInventory(const std::shared_ptr<InstancedPotion>& potion);
    void ActivatePotion(const std::shared_ptr<InstancedPotion>& potion);
    void OnUseConsumablePotion(const std::shared_ptr<InstancedPotion>& potion);
    void EndActivationsForLevelUp();
    void UpdateGoldGenerateFromPotions();
    float GetResourceBuffFromPotions(ResourceType resource) const;

private:
    std::shared_ptr<PlayerCharacter> Active() const;

    std::int32_t& goldPerInterval_;
    float& goldIntervalSecs_;
};

}  // namespace vr
