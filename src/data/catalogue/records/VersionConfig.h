/*
 * Groups the tuning sections in one plain record that holds them by value and shows them to a
 * visitor through Fields, which pairs each member with its text key. The record checks nothing
 * itself, so a section's content is left to the section's own type and to the visitor. A new
 * section needs both a member and a line in Fields; without the line the visitor never sees it.
 */
#pragma once

#include "characters/records/PartyConfig.h"
#include "events/records/EventCollectible.h"
#include "forge/records/ForgeConfig.h"
#include "gear/records/GearConfigs.h"
#include "hunts/records/Collectible.h"
#include "loot/records/DropConfig.h"
#include "progress/records/DailyRollConfig.h"
#include "progress/records/RenownConfig.h"
#include "progression/records/ProgressionConfigs.h"
#include "questing/records/QuestingConfigs.h"
#include "tower/records/TowerCatalogue.h"

namespace vr {

// The game's main tuning record, one of the four configs: one section per
// subsystem that reads it.
struct VersionConfig {
    // The vr:: prefix is needed because the member takes its type's name, and inside the struct
    // that name then means the member.
    vr::QuestCombatConfig QuestCombatConfig;
    vr::PrestigeConfig PrestigeConfig;
    vr::CurrencyConfig CurrencyConfig;
    vr::DailyRollConfig DailyRollConfig;
    vr::MovesConfig MovesConfig;
    vr::PartyConfig PartyConfig;
    vr::WywaConfig WywaConfig;
    vr::DropConfig DropConfig;
    vr::SellForGoldConfig SellForGoldConfig;
    vr::ResourcesConfig ResourcesConfig;
    vr::PowerRatingConfig PowerRatingConfig;
    vr::RenownConfig RenownConfig;
    vr::TowerConfig TowerConfig;
    vr::SpecialsConfig SpecialsConfig;
    vr::GearLevelingConfig GearLevelingConfig;
    vr::InventoryConfig InventoryConfig;
    vr::HuntConfig HuntConfig;
    vr::EventConfig EventConfig;
    TagGaugeConfig TapGaugeConfig;

    // The quoted names are the outside contract: changing one loses the data stored under the old
    // key, while a member can be renamed freely.
    template <class V>
    void Fields(V& v) {
        v("QuestCombatConfig", QuestCombatConfig);
        v("PrestigeConfig", PrestigeConfig);
        v("CurrencyConfig", CurrencyConfig);
        v("DailyRollConfig", DailyRollConfig);
        v("MovesConfig", MovesConfig);
        v("PartyConfig", PartyConfig);
        v("WywaConfig", WywaConfig);
        v("DropConfig", DropConfig);
        v("SellForGoldConfig", SellForGoldConfig);
        v("ResourcesConfig", ResourcesConfig);
        v("PowerRatingConfig", PowerRatingConfig);
        v("RenownConfig", RenownConfig);
        v("TowerConfig", TowerConfig);
        v("SpecialsConfig", SpecialsConfig);
        v("GearLevelingConfig", GearLevelingConfig);
        v("InventoryConfig", InventoryConfig);
        v("HuntConfig", HuntConfig);
        v("EventConfig", EventConfig);
        v("TapGaugeConfig", TapGaugeConfig);
    }
};

}  // namespace vr
