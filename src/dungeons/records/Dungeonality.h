#pragma once

#include "common/BlankText.h"
#include <cstdint>
#include <memory>
#include <string>

namespace vr {

struct CharacterClass;
struct Race;

enum class DungeonCategory : int { Normal = 0, Special = 1, Event = 2, Chain = 3 };

enum class DungeonEffect : int {
    Nothing = 0,
    Attack = 1,
    Defense = 2,
    SecretPassage = 3,
    RoomQuantityMod = 4,
    DamBetweenRooms = 5,
    HealthBetweenRooms = 6,
};

// A bonus for having found MinQuantity of a collectible.
struct DungeonCollectibleBonus {
    std::string CollectibleId;
    std::int32_t MinQuantity = 0;
    DungeonEffect FlatBonus = DungeonEffect::Nothing;
    float FlatBonusAmount = 0.0f;

    template <class V>
    void Fields(V& v) {
        v("CollectibleId", CollectibleId);
        v("MinQuantity", MinQuantity);
        v("FlatBonus", FlatBonus);
        v("FlatBonusAmount", FlatBonusAmount);
    }
};

// A trait of a dungeon: one effect when a living member has the needed class
// (or race), another when none has.
struct Dungeonality {
    std::string IdKey;
    std::string DisplayNameKey;
    // Never filled; the checks use the ids.
    std::shared_ptr<CharacterClass> NeededClass;
    std::string NeededClassId;
    std::shared_ptr<Race> NeededRace;
    std::string NeededRaceId;
    DungeonEffect IfHasEffect = DungeonEffect::Nothing;
    float HasAmount = 0.0f;
    DungeonEffect IfNotHasEffect = DungeonEffect::Nothing;
    float NotHasAmount = 0.0f;
    std::shared_ptr<DungeonCollectibleBonus> CollectibleBonus;

    template <class V>
    void Fields(V& v) {
        v("IdKey", IdKey);
        v("DisplayNameKey", DisplayNameKey);
        v("NeededClassId", NeededClassId);
        v("NeededRaceId", NeededRaceId);
        v("IfHasEffect", IfHasEffect);
        v("HasAmount", HasAmount);
        v("IfNotHasEffect", IfNotHasEffect);
        v("NotHasAmount", NotHasAmount);
        v("CollectibleBonus", CollectibleBonus);
    }

    friend bool operator==(const Dungeonality& a, const Dungeonality& b) {
        return SameRecordId(&a, &b, a.IdKey, b.IdKey);
    }
    // The catalogue lists' equality: by id, blank ones included.
    bool Equals(const Dungeonality& other) const { return this == &other || IdKey == other.IdKey; }
};

}  // namespace vr
