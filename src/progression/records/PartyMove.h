#pragma once

#include "common/BlankText.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vr {

struct CharacterParty;

enum class PartyMoveEffectType : int {
    BossDAMInterval = 0,
    PartyDAMModInterval = 1,
    PartyDFInterval = 2,
    PartyDAMMod = 3,
    PartyHealthMod = 4,
    PartyFirstAttackDamMod = 5,
};

// A party move: open to a party whose members have levelled every required
// move to MinMoveLevel; bosses carry one too. Equal by IdKey; a blank IdKey
// equals nothing but the same object.
struct PartyMove {
    std::string IdKey;
    std::string AssetBundleName;
    std::string IconName;
    std::int32_t MinMoveLevel = 0;
    std::string DisplayNameKey;
    std::string DescriptionKey;
    std::vector<std::string> RequiredMoveIds;
    PartyMoveEffectType EffectType = PartyMoveEffectType::BossDAMInterval;
    float Modifier = 0.0f;
    std::int32_t Interval = 0;

    // Every required move is held by a member of the current party, in
    // order, at a highest level of MinMoveLevel or more; charsQualified counts
    // the requirements met before the first one that is not. A member move
    // stands for a required id when it is that move or its definition names
    // the id among its HeroMoveEqs.
    bool IsAvailableToParty(const CharacterParty& party, int& charsQualified) const;
    bool IsAvailableToParty(const CharacterParty& party) const;
    // The availability test, and an available move's id kept for good in the
    // party's acquired party moves (once).
    bool AcquireIfAvailable(CharacterParty& party, int& charsQualified) const;

    bool Equals(const PartyMove* other) const { return other == this || (other && IdKey == other->IdKey); }

    template <class V>
    void Fields(V& v) {
        v("IdKey", IdKey);
        v("AssetBundleName", AssetBundleName);
        v("IconName", IconName);
        v("MinMoveLevel", MinMoveLevel);
        v("DisplayNameKey", DisplayNameKey);
        v("DescriptionKey", DescriptionKey);
        v("RequiredMoveIds", RequiredMoveIds);
        v("EffectType", EffectType);
        v("Modifier", Modifier);
        v("Interval", Interval);
    }
};

inline bool operator==(const PartyMove& a, const PartyMove& b) {
    if (&a == &b) {
        return true;
    }
    return !IsBlankText(a.IdKey) && !IsBlankText(b.IdKey) && a.IdKey == b.IdKey;
}

inline bool operator!=(const PartyMove& a, const PartyMove& b) {
    return !(a == b);
}

}  // namespace vr

template <>
struct std::hash<vr::PartyMove> {
    std::size_t operator()(const vr::PartyMove& move) const noexcept {
        return std::hash<std::string>{}(move.IdKey);
    }
};
