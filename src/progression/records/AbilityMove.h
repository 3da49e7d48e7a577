/*
 * Holds the catalogue entry for a move, which InstancedMove reaches through its BaseAbility link
 * to work out levelling times. The visitor in Fields reads or writes the plain values by name,
 * while the SpecialPower pointer is filled in separately.
 */
#pragma once

#include "progression/records/ResourceInfo.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vr {

struct SpecialPower;

// A move definition: class moves and hero moves share it. Moves are the same
// move when their KeyId texts are equal.
struct AbilityMove {
    std::string KeyId;
    std::vector<std::string> HeroMoveEqs;
    std::string DisplayNameKey;
    std::string DescKey;
    std::string AssetBundleName;
    std::string IconName;
    ResourceType RequiredResource = ResourceType::Mana;
    bool IsDefensive = false;
    // The unmodified time per level. At level 1 with 0 dexterity, 10 here and 2 resource
    // allocated, InstancedMove arrives at 10 / 2 = 5 seconds.
    std::int32_t BaseSecsToLevel = 0;
    float MoveModifier = 0.0f;
    std::string RequiresMoveId;
    std::int32_t AtLevel = 0;
    std::int32_t GoldCost = 0;
    std::string AssociatedClassId;
    std::string SpecialPowerId;

    // Linked by SpecialPowerId.
    std::shared_ptr<vr::SpecialPower> SpecialPower;

    // SpecialPower is left out, so a freshly read move has only its SpecialPowerId.
    template <class V>
    void Fields(V& v) {
        v("KeyId", KeyId);
        v("HeroMoveEqs", HeroMoveEqs);
        v("DisplayNameKey", DisplayNameKey);
        v("DescKey", DescKey);
        v("AssetBundleName", AssetBundleName);
        v("IconName", IconName);
        v("RequiredResource", RequiredResource);
        v("IsDefensive", IsDefensive);
        v("BaseSecsToLevel", BaseSecsToLevel);
        v("MoveModifier", MoveModifier);
        v("RequiresMoveId", RequiresMoveId);
        v("AtLevel", AtLevel);
        v("GoldCost", GoldCost);
        v("AssociatedClassId", AssociatedClassId);
        v("SpecialPowerId", SpecialPowerId);
    }
};

}  // namespace vr
