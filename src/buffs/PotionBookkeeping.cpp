/*
 * Links catalogue potions to the active character's stock and activation records and derives gold
 * and regeneration effects from those links. ProcessPotions comes first: it fills the offered
 * list, whose entries share their records with the character, so a change made through either is
 * seen by both. Buying raises a stock record, drinking moves one stack into an activation record,
 * and a level-up drops the activations. The gold rate is stored and must be recomputed after
 * activations change, whereas the resource factor is worked out on each call.
 */
#include "buffs/PotionBookkeeping.h"

#include "buffs/BuffRules.h"
#include "buffs/records/InstancedPotion.h"
#include "characters/records/PlayerCharacter.h"
#include "common/AnalyticsManager.h"
#include "common/CheckedMath.h"
#include "common/Debug.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Asset.h"
#include "progress/records/MetricCategory.h"

#include <algorithm>
#include <cmath>

namespace vr {

namespace {

// Serves both activation and stock records, as each has a PotionIdKey. Null entries are skipped,
// the first match wins, and no match gives null.
template <class Record>
std::shared_ptr<Record> FirstWithKey(const std::vector<std::shared_ptr<Record>>& records,
                                     const std::string& key) {
    for (const auto& record : records) {
        if (record && record->PotionIdKey == key) {
            return record;
        }
    }
    return nullptr;
}

bool IsConsumable(PotionTypes type) {
    return type == PotionTypes::CombatHeal || type == PotionTypes::CombatDAM;
}

void WarnOfClampedAmount(const Potion& potion, float quantity) {
    if (potion.PotionType == PotionTypes::ResourceTypeBuff) {
        StackMultiplier::WarnIfClamped(potion.IdKey, quantity);
    }
}

}  // namespace

void PotionBookkeeping::Bind(engine::AssetBinder& b) {
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SO_Potions", SO_Potions);
    b.Field("SO_BasePotions", SO_BasePotions);
    b.Field("SE_InstancedPotionUpdated", SE_InstancedPotionUpdated);
    b.Field("SE_InstancedPotionsUpdated", SE_InstancedPotionsUpdated);
    b.Field("SE_PotionDataLoaded", SE_PotionDataLoaded);
    b.Field("SE_ConsumablePotionUsed", SE_ConsumablePotionUsed);
    b.Field("SE_RequestCalculateStatInstance", SE_RequestCalculateStatInstance);
    b.Field("SE_RequestIncrementMetricCategory", SE_RequestIncrementMetricCategory);
}

std::shared_ptr<PlayerCharacter> PotionBookkeeping::Active() const {
    return SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
}

// Without an active character or a catalogue the offered list ends up empty, yet the gold rate is
// still reset and the events still go out, so listeners can drop the former character's potions.
void PotionBookkeeping::ProcessPotions() {
    const std::shared_ptr<PlayerCharacter> active = Active();
    if (!SO_Potions) {
        return;
    }
    auto& offered = *SO_Potions->Values();
    offered.clear();
    if (active && SO_BasePotions) {
        for (const auto& potion : *SO_BasePotions->Values()) {
            if (!potion) {
                continue;
            }
            auto instanced = std::make_shared<InstancedPotion>();
            instanced->Item = potion;
            auto& running = active->activePotions;
            if (const auto record = FirstWithKey(running, potion->IdKey)) {
                if (record->Stacks < 1) {
                    running.erase(std::find(running.begin(), running.end(), record));
                } else {
                    WarnOfClampedAmount(*potion, record->Quantity);
                    instanced->Activated = record;
                }
            }
            if (auto stock = FirstWithKey(active->inventoryPotions, potion->IdKey)) {
                instanced->Inventory = std::move(stock);
            } else {
                instanced->Inventory = std::make_shared<InventoryPotion>();
                instanced->Inventory->PotionIdKey = potion->IdKey;
                active->inventoryPotions.push_back(instanced->Inventory);
            }
            offered.push_back(std::move(instanced));
        }
    }
    // Comes after the list is filled, because the rate is summed from the offered entries, and
    // before the events, so listeners read the new rate.
    UpdateGoldGenerateFromPotions();
    if (SE_InstancedPotionsUpdated) {
        SE_InstancedPotionsUpdated->Raise();
    }
    if (SE_PotionDataLoaded) {
        SE_PotionDataLoaded->Raise();
    }
}

void PotionBookkeeping::AddPotionToInventory(const std::shared_ptr<InstancedPotion>& potion) {
    const std::shared_ptr<PlayerCharacter> active = Active();
    if (!active || !potion || !potion->Item) {
        Debug::LogWarning("A potion was bought without an active character or a catalogue entry");
        return;
    }
    auto stock = FirstWithKey(active->inventoryPotions, potion->Item->IdKey);
    if (!stock) {
        stock = std::make_shared<InventoryPotion>();
        stock->PotionIdKey = potion->Item->IdKey;
        active->inventoryPotions.push_back(stock);
    }
    // The two counts part ways once a potion is drunk: after three purchases and two drinks in a
    // level the price still counts 3, while the stock has grown by 1.
    stock->QuantityPurchasedThisLevel = SaturatingAdd32(stock->QuantityPurchasedThisLevel, 1);
    stock->Stacks = SaturatingAdd32(stock->Stacks, 1);
    potion->Inventory = stock;
    if (SE_InstancedPotionUpdated) {
        SE_InstancedPotionUpdated->Raise(potion);
    }
}

void PotionBookkeeping::ActivatePotion(const std::shared_ptr<InstancedPotion>& potion) {
    const std::shared_ptr<PlayerCharacter> active = Active();
    if (!active || !potion || !potion->Item || InventoryOf(*potion).Stacks <= 0) {
        return;
    }
    const Potion& item = *potion->Item;
    auto record = FirstWithKey(active->activePotions, item.IdKey);
    // Checked before anything is changed, so a refused drink costs no stock. With MaxActive 3, a
    // record at 2 goes to 3 and the next drink is refused; 0 or below sets no limit.
    if (record && item.MaxActive > 0 && record->Stacks >= item.MaxActive) {
        Debug::LogWarningFormat("{0}: {1} are active already, the most there may be", item.IdKey,
                                record->Stacks);
        return;
    }
    if (!record) {
        record = std::make_shared<ActivatedPotion>();
        record->PotionIdKey = item.IdKey;
        // The amount is copied when the record is made; further drinks raise only the stacks and
        // keep it.
        record->Quantity = item.Quantity;
        active->activePotions.push_back(record);
    }
    potion->Activated = record;
    record->Stacks = SaturatingAdd32(record->Stacks, 1);
    // InventoryOf above has made sure that the stock record exists, and the check that it holds at
    // least 1, so this cannot fall below 0.
    potion->Inventory->Stacks -= 1;
    WarnOfClampedAmount(item, record->Quantity);
    if (SE_RequestIncrementMetricCategory) {
        SE_RequestIncrementMetricCategory->Raise(MetricCategory::PotionUsed, 1);
    }
    if (item.DurationType == DurationTypes::RepeatingUntilLevel &&
        item.PotionType == PotionTypes::GoldGenarate) {
        UpdateGoldGenerateFromPotions();
    }
    if (item.PotionType == PotionTypes::StatBuff && SE_RequestCalculateStatInstance) {
        SE_RequestCalculateStatInstance->Raise(item.PotionStat);
    }
    if (SE_InstancedPotionUpdated) {
        SE_InstancedPotionUpdated->Raise(potion);
    }
    // The quantity sent is the number of active stacks after this drink, not 1 for the single
    // potion.
    AnalyticsManager::LogEvent("PotionDrink",
                               {AnalyticsParameter(std::string(cloud::ParameterNames::ItemName), item.IdKey),
                                AnalyticsParameter(std::string(cloud::ParameterNames::Quantity),
                                                   static_cast<std::int64_t>(record->Stacks))});
}

void PotionBookkeeping::OnUseConsumablePotion(const std::shared_ptr<InstancedPotion>& potion) {
    if (!potion || !potion->Item) {
        return;
    }
    const std::string& id = potion->Item->IdKey;
    if (!IsConsumable(potion->Item->PotionType)) {
        Debug::LogWarningFormat("Unable to consume potion: {0}. Not a consumable type", id);
        return;
    }
    InventoryPotion& stock = InventoryOf(*potion);
    if (stock.Stacks <= 0) {
        Debug::LogWarningFormat("Unable to consume potion: {0}. No stacks available", id);
        return;
    }
    // Taken before either event, so listeners see the lowered stock. No activation record is made;
    // the effect is left to the listeners of SE_ConsumablePotionUsed.
    stock.Stacks -= 1;
    if (SE_InstancedPotionUpdated) {
        SE_InstancedPotionUpdated->Raise(potion);
    }
    if (SE_ConsumablePotionUsed) {
        SE_ConsumablePotionUsed->Raise(potion);
    }
}

void PotionBookkeeping::EndActivationsForLevelUp() {
    if (SO_Potions) {
        for (const auto& potion : *SO_Potions->Values()) {
            if (potion) {
                // The link has to go as well as the character's list entry: a shared record would
                // live on through it and keep adding to the gold rate and the resource factor.
                potion->Activated = nullptr;
                InventoryOf(*potion).QuantityPurchasedThisLevel = 0;
            }
        }
    }
    if (const std::shared_ptr<PlayerCharacter> active = Active()) {
        active->activePotions.clear();
    }
    UpdateGoldGenerateFromPotions();
    if (SE_InstancedPotionsUpdated) {
        SE_InstancedPotionsUpdated->Raise();
    }
}

void PotionBookkeeping::UpdateGoldGenerateFromPotions() {
    std::int32_t gold = 0;
    goldIntervalSecs_ = 1.0f;
    if (SO_Potions) {
        for (const auto& potion : *SO_Potions->Values()) {
            if (!potion || !potion->Item || !potion->Activated ||
                potion->Item->PotionType != PotionTypes::GoldGenarate ||
                potion->Item->DurationType != DurationTypes::RepeatingUntilLevel) {
                continue;
            }
            // The product is rounded to float before it is rounded up: 0.1 times 10 stacks becomes
            // exactly 1 and pays 1, where a double product of the float 0.1 would lie just above 1
            // and pay 2. Rounding is per potion, so two potions of 1.5 each pay 4, not 3.
            const float product = potion->Activated->Quantity * static_cast<float>(potion->Activated->Stacks);
            gold = SaturatingAdd32(gold, CeilToInt32(static_cast<double>(product)));
        }
    }
    goldPerInterval_ = gold;
}

// Amounts multiply across stacks and potions: two stacks of 0.1 and one of 0.2 give 0.9 * 0.9 *
// 0.8 = 0.648. Without a matching active potion the factor stays 1.
float PotionBookkeeping::GetResourceBuffFromPotions(ResourceType resource) const {
    StackMultiplier factor;
    if (SO_Potions) {
        for (const auto& potion : *SO_Potions->Values()) {
            if (potion && potion->Item && potion->Activated &&
                potion->Item->PotionType == PotionTypes::ResourceTypeBuff &&
                potion->Item->PotionResource == resource) {
                factor.Add(potion->Activated->Quantity, potion->Activated->Stacks);
            }
        }
    }
    return factor.Value();
}

}  // namespace vr
