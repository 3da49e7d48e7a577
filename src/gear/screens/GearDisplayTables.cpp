/*
 * Turns rarities and stats into what gear screens draw. One rarity table serves the sprite, the
 * colour and the name, and a value without a row makes its lookup return null, for which the
 * functions substitute their own fallback. Stat sprites come from a switch, while the remaining
 * stat display calls the functions it was given or falls back when they are unset.
 */
#include "gear/screens/GearDisplayTables.h"

#include "common/EnumNames.h"
#include "platform/localisation/Localization.h"

#include <array>

namespace vr {

namespace {

struct RarityRow {
    Rarity rarity;
    const char* backing;
    ui::Color colour;
    const char* term;
};

// Colours are 8-bit channels divided by 255, so 128 becomes about 0.5. The last column is a key
// handed to the translation lookup, not text to display.
const std::array<RarityRow, 6> kRarities{{
    {Rarity::Common, "Item Backing Common 40x40", {169 / 255.0f, 169 / 255.0f, 169 / 255.0f, 1.0f}, "Common"},
    {Rarity::Uncommon, "Item Backing Uncommon 40x40", {0.0f, 128 / 255.0f, 0.0f, 1.0f}, "Uncommon"},
    {Rarity::Rare, "Item Backing Rare 40x40", {33 / 255.0f, 28 / 255.0f, 221 / 255.0f, 1.0f}, "Rare"},
    {Rarity::Epic, "Item Backing Epic 40x40", {128 / 255.0f, 0.0f, 128 / 255.0f, 1.0f}, "Epic"},
    {Rarity::Legendary, "Item Backing Legendary 40x40", {1.0f, 215 / 255.0f, 0.0f, 1.0f}, "Legendary"},
    {Rarity::Inconceivable, "Item Backing Inconceivable 40x40", {1.0f, 0.0f, 0.0f, 1.0f}, "inconceivable"},
}};

// Returns null for a rarity without a row, so callers must test the result before reading it.
const RarityRow* RowOf(Rarity rarity) {
    for (const RarityRow& row : kRarities) {
        if (row.rarity == rarity) {
            return &row;
        }
    }
    return nullptr;
}

}  // namespace

std::string RarityBackgroundFilename::GetRarityBackgroundFilename(Rarity rarity) {
    const RarityRow* row = RowOf(rarity);
    return row ? row->backing : "Item Backing Deactivated 40x40";
}

ui::Color RarityColor::GetRarityColor(Rarity rarity) {
    const RarityRow* row = RowOf(rarity);
    // The fallback has zero alpha, so anything tinted with it is invisible and not black.
    return row ? row->colour : ui::Color{0.0f, 0.0f, 0.0f, 0.0f};
}

std::string RarityLocalized::GetRarityTerm(Rarity rarity) {
    const RarityRow* row = RowOf(rarity);
    return row ? row->term : "";
}

std::string RarityLocalized::GetRarityLocalizedName(Rarity rarity) {
    const std::string term = GetRarityTerm(rarity);
    // An empty term is answered here and never reaches the translation lookup.
    return term.empty() ? std::string() : localisation::Localization::Global().GetTranslation(term);
}

std::string StatEnchantFilename::GetStatEnchantFilename(Stat stat) {
    switch (stat) {
        case Stat::Str: return "Str Enchant";
        case Stat::Int: return "Int Enchant";
        case Stat::Reg: return "Reg Enchant";
        case Stat::Con: return "Con Enchant";
        case Stat::Dex: return "Dex Enchant";
        // This name, like those for HP and Dam, departs from the enumerator's spelling, so sprite
        // names cannot be built from the stat's own name.
        case Stat::Lck: return "Luck Enchant";
        case Stat::HP: return "Health Enchant";
        case Stat::Dam: return "Pwr Enchant";
        default: return {};
    }
}

const std::shared_ptr<const std::vector<LootSlot>>& LootSLotUtilities::NonRewardableLootSlots() {
    static std::shared_ptr<const std::vector<LootSlot>> slots;
    // Built on the first call and kept in the static, so later calls return the same list.
    if (!slots || slots->empty()) {
        slots = std::make_shared<const std::vector<LootSlot>>(
            std::vector<LootSlot>{LootSlot::NotSet, LootSlot::Eleven, LootSlot::Twelve});
    }
    return slots;
}

ui::Color StatDisplay::ColourOf(Stat stat) const {
    return Colour ? Colour(stat) : ui::Color{1.0f, 1.0f, 1.0f, 1.0f};
}

std::string StatDisplay::IconOf(Stat stat) const {
    return Icon ? Icon(stat) : std::string();
}

std::string StatDisplay::NameOf(Stat stat) const {
    return Name ? Name(stat) : std::string(EnumToName(StatNames, stat));
}

}  // namespace vr
