#pragma once

// The fixed display tables of gear: a rarity as a backing sprite, a colour or
// a localised name; a stat as its enchant sprite; the loot slots no reward
// targets. Each is total: a value outside its enumeration takes the last row.
// The stat tables of the progression module are handed in by the game
// (`StatDisplay`), since that module is built on this one.

#include "gear/records/InstancedItem.h"
#include "platform/ui/DrawList.h"
#include "progression/records/BaseStat.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vr {

struct RarityBackgroundFilename {
    static std::string GetRarityBackgroundFilename(Rarity rarity);
};

struct RarityColor {
    static ui::Color GetRarityColor(Rarity rarity);
};

struct RarityLocalized {
    // The translation of the rarity's term; empty for a value outside the enumeration.
    static std::string GetRarityLocalizedName(Rarity rarity);
    static std::string GetRarityTerm(Rarity rarity);
};

struct StatEnchantFilename {
    static std::string GetStatEnchantFilename(Stat stat);
};

struct LootSLotUtilities {
    // NotSet, Eleven, Twelve; the same list object on every read.
    static const std::shared_ptr<const std::vector<LootSlot>>& NonRewardableLootSlots();
};

// What a gear screen shows of a stat: colour, icon address and localised
// name. Unset parts give white, no icon and the stat's abbreviation.
struct StatDisplay {
    std::function<ui::Color(Stat)> Colour;
    std::function<std::string(Stat)> Icon;
    std::function<std::string(Stat)> Name;

    ui::Color ColourOf(Stat stat) const;
    std::string IconOf(Stat stat) const;
    std::string NameOf(Stat stat) const;
};

}  // namespace vr
