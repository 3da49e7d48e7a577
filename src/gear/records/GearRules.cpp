// The rules of owned gear and of the gear catalogue's records.

#include "common/BlankText.h"
#include "common/CheckedMath.h"
#include "common/Debug.h"
#include "gear/records/GearSalePrice.h"
#include "gear/records/GearConfigs.h"
#include "gear/records/GearLootTableItem.h"
#include "gear/records/InstancedItem.h"
#include "loot/records/DropConfig.h"
#include "platform/engine/Random.h"

#include <algorithm>
#include <cmath>

namespace vr {

namespace {

constexpr const char* kItemIconWithoutEntry = "Stamina Icon";

// Lets the rarity extras skip a stat the item already has.
bool HasAppliedStat(const InstancedItem& item, Stat stat) {
    return std::any_of(item.appliedStats.begin(), item.appliedStats.end(),
                       [stat](const BaseStat& s) { return s.Stat == stat; });
}

}  // namespace

// --- InstancedItem ---

std::string InstancedItem::DisplayNameKey() const {
    if (!BaseItem) {
        return {};
    }
    const GearLevelInfo* info = BaseItem->GetGearInfoByLevel(Level);
    return info ? info->DisplayNameKey : std::string();
}

std::string InstancedItem::IconName() const {
    if (!BaseItem) {
        return kItemIconWithoutEntry;
    }
    const GearLevelInfo* info = BaseItem->GetGearInfoByLevel(Level);
    return info ? info->IconPath : std::string();
}

// Uses a fixed 10 levels per tier, so tier 3 gives 30. GetGearMaxLevelByTier takes its step from
// the configuration instead, and the two agree only while that step is 10.
std::int32_t InstancedItem::MaxLevel() const {
    return WrapMul32(Tier, 10);
}

// Whole upgrades only: 12 bolts at 5 per upgrade give level 2. A step below 1 answers 0, which
// also avoids dividing by zero.
std::int32_t InstancedItem::GetUltimateUpgradeLevel(std::int32_t boltsPerUpgrade) const {
    if (Rarity != vr::Rarity::Inconceivable || boltsPerUpgrade < 1) {
        return 0;
    }
    return BoltsApplied / boltsPerUpgrade;
}

// Same rule as for bolts, counted in sparks.
std::int32_t InstancedItem::GetSpecialLevel(std::int32_t sparksPerUpgrade) const {
    if (Rarity != vr::Rarity::Inconceivable || sparksPerUpgrade < 1) {
        return 0;
    }
    return SparksApplied / sparksPerUpgrade;
}

std::int32_t GoldSalePrice(const InstancedItem& item, const std::vector<RarityFloatModifier>& rarityMods,
                           std::int32_t sellerLevel) {
    const float m = RarityModifierOf(rarityMods, item.Rarity);
    // Each product is rounded to a 32-bit float, so regrouping the factors could change the
    // floored price. With m 1.5, seller level 7 and item level 3 it is 10.5 x 3 = 31.5, which pays
    // 31.
    const float price = (m * static_cast<float>(sellerLevel)) * static_cast<float>(item.Level);
    return std::max(FloorToInt32(static_cast<double>(price)), 0);
}

// The item's Tier stands in for the seller's level, so no character is needed.
std::int32_t InstancedItem::GetGoldSellingPrice(const std::vector<RarityFloatModifier>& rarityMods) const {
    return GoldSalePrice(*this, rarityMods, Tier);
}

// IdKey is unique only within a slot, so the slot has to match too. Level and Tier may differ.
bool InstancedItem::LootLevelingMatch(const InstancedItem& other) const {
    return Slot == other.Slot && Rarity == other.Rarity && IdKey == other.IdKey;
}

// An item never matches itself, and Inconceivable items match nothing. Slot and IdKey play no
// part.
bool InstancedItem::LootForgingMatch(const InstancedItem& other) const {
    return !(*this == other) && Rarity == other.Rarity && Rarity != vr::Rarity::Inconceivable;
}

bool InstancedItem::ContainsAnyOfStats(const std::vector<Stat>& stats) const {
    return std::any_of(appliedStats.begin(), appliedStats.end(), [&stats](const BaseStat& applied) {
        return std::find(stats.begin(), stats.end(), applied.Stat) != stats.end();
    });
}

// Caps are worked out anew from the configuration and the item's present Level and Tier. An item
// without stats counts as full, and a stat without a row has a cap of 0.
bool InstancedItem::StatsFull(const GearLevelingConfig& config) const {
    return std::all_of(appliedStats.begin(), appliedStats.end(), [&](const BaseStat& applied) {
        return applied.current >= config.GetGearMaxStatValue(*this, applied.Stat);
    });
}

// --- GearLevelingConfig ---

const GearStatConfig* GearLevelingConfig::StatConfigOf(Stat stat) const {
    const auto row = std::find_if(StatConfigs.begin(), StatConfigs.end(),
                                  [stat](const GearStatConfig& config) { return config.Stat == stat; });
    // Points into StatConfigs, so it is valid only while that vector is not changed.
    return row == StatConfigs.end() ? nullptr : &*row;
}

std::int64_t GearLevelingConfig::GetGearMaxStatValue(const InstancedItem& item, Stat stat) const {
    if (stat == Stat::NotSet) {
        return 0;
    }
    const GearStatConfig* row = StatConfigOf(stat);
    if (!row) {
        return 0;
    }
    // Level 1 adds nothing for levels. With 2 per level, 10 per tier, level 5 and tier 3 the cap
    // is 2 x 4 + 3 x 10 = 38. StartingCurrent is not part of it.
    return WrapAdd32(WrapMul32(row->AmtPerLevel, WrapSub32(item.Level, 1)),
                     WrapMul32(item.Tier, row->AmtPerTier));
}

std::int32_t GearLevelingConfig::GetGearMaxLevelByTier(const InstancedItem& item) const {
    return GetGearMaxLevelByTier(item.Tier);
}

std::int32_t GearLevelingConfig::GetGearMaxLevelByTier(std::int32_t tier) const {
    return WrapMul32(tier, LevelMaxIncreasePerTier);
}

// --- GearLootTableItem ---

const GearLevelInfo* GearLootTableItem::GetGearInfoByLevel(std::int32_t level) const {
    if (LevelInfo.empty()) {
        Debug::LogErrorFormat("Gear Item {0} has an empty LevelInfo array!", IdKey);
        return nullptr;
    }
    const GearLevelInfo* best = nullptr;
    for (const GearLevelInfo& info : LevelInfo) {
        // The stages need not be sorted. For MinLevels 1, 10 and 20, level 15 picks 10; the strict
        // comparison keeps the earlier of two equal stages.
        if (info.MinLevel <= level && (!best || info.MinLevel > best->MinLevel)) {
            best = &info;
        }
    }
    // Below every MinLevel the first stage in list order is used, even if another has a lower
    // MinLevel.
    return best ? best : &LevelInfo.front();
}

// `self` is dereferenced at once and must not be null; the new item shares ownership of it.
std::shared_ptr<InstancedItem> GearLootTableItem::CopyToNewInstancedItem(
    const std::shared_ptr<const GearLootTableItem>& self, const GearLevelingConfig& gearConf,
    LootSlot /*slot*/, std::int32_t tier, vr::Rarity rarity, std::int32_t level) {
    auto item = std::make_shared<InstancedItem>();
    item->BaseItem = self;
    item->IdKey = self->IdKey;
    item->UniqueId = engine::Random::Game().NewGuid();
    item->Slot = self->Slot;
    // Tier and Level must be set before any stat is added, since GetGearMaxStatValue reads both
    // from the item.
    item->Tier = tier;
    item->Rarity = rarity;
    item->Level = level;
    for (const Stat stat : self->AwardedStats) {
        const GearStatConfig* row = gearConf.StatConfigOf(stat);
        // A stat without a row is still added, with a start and a cap of 0.
        item->appliedStats.emplace_back(stat, row ? row->StartingCurrent : 0,
                                        gearConf.GetGearMaxStatValue(*item, stat));
    }
    const auto addExtra = [&](Stat stat) {
        // A stat already among the awarded ones keeps its starting value, and an Epic and
        // Legendary extra of the same stat is added once.
        if (!HasAppliedStat(*item, stat)) {
            item->appliedStats.emplace_back(stat, 1, gearConf.GetGearMaxStatValue(*item, stat));
        }
    };
    // Compares by the order of the enum, so an item that passes the Legendary test as well can get
    // both extras.
    if (rarity >= vr::Rarity::Epic) {
        addExtra(self->AwardedEpicStat);
    }
    if (rarity >= vr::Rarity::Legendary) {
        addExtra(self->AwardedLegendaryStat);
    }
    return item;
}

float GearBoostByBonusType(const std::vector<std::shared_ptr<InstancedItem>>& items,
                           PartyBonusType bonusType) {
    float sum = 0.0f;
    for (const auto& item : items) {
        // Amounts are added, not multiplied: two matching bonuses of 0.1 and 0.05 give 0.15.
        if (item && item->BaseItem && item->BaseItem->PartyBonus &&
            item->BaseItem->PartyBonus->BonusType == bonusType) {
            sum += item->BaseItem->PartyBonus->BonusAmount;
        }
    }
    return sum;
}

}  // namespace vr
