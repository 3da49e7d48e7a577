#pragma once

// The catalogue lookups that binding a loaded or new character needs. Each
// finds the single entry with the given id, or none; an unset lookup finds
// none. The composition root points them at the catalogue holders.

#include <functional>
#include <memory>
#include <string>

namespace vr {

struct CharacterBoost;
struct CharacterClass;
struct GearLootTableItem;
struct HeroClass;
struct Race;
struct VersionConfig;
enum class LootSlot : int;

struct PlayerStateCatalogue {
    std::function<std::shared_ptr<CharacterClass>(const std::string& keyId)> CharacterClassById;
    std::function<std::shared_ptr<HeroClass>(const std::string& keyId)> HeroClassById;
    std::function<std::shared_ptr<Race>(const std::string& keyId)> RaceById;
    std::function<std::shared_ptr<const GearLootTableItem>(LootSlot slot, const std::string& idKey)>
        GearBySlotAndId;
    std::function<std::shared_ptr<const CharacterBoost>(const std::string& idKey)> CharacterBoostById;
    // The held version config, none before the catalogue is loaded.
    std::function<std::shared_ptr<const VersionConfig>()> CurrentVersionConfig;
};

}  // namespace vr
