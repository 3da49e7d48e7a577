#pragma once

#include "combat/records/InstancedNpcCharacter.h"
#include "common/BlankText.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vr {

// The look and name shared by every enemy definition.
struct BaseNpcCharacter {
    std::string IdKey;
    std::string DisplayNameKey;
    std::string AssetBundleName;
    std::string IconName;
    std::string AnimBundleName;
    std::string AnimsAssetName;

    template <class V>
    void Fields(V& v) {
        v("IdKey", IdKey);
        v("DisplayNameKey", DisplayNameKey);
        v("AssetBundleName", AssetBundleName);
        v("IconName", IconName);
        v("AnimBundleName", AnimBundleName);
        v("AnimsAssetName", AnimsAssetName);
    }
};

// An enemy of a category; unique by IdKey within it.
struct NpcCharacter : BaseNpcCharacter {};

// A kind of enemy: modifiers over the base data and the enemies met.
struct NpcCategory {
    std::int32_t CategoryIndex = 0;
    std::string IdKey;
    float HitPointsModifier = 0.0f;
    float AttackFactorModifier = 0.0f;
    float DefenseFactorModifier = 0.0f;
    float BaseDamageModifier = 0.0f;
    WeakAgainstResourceType WeakAgainst = WeakAgainstResourceType::None;
    std::vector<std::shared_ptr<NpcCharacter>> Npcs;

    template <class V>
    void Fields(V& v) {
        v("CategoryIndex", CategoryIndex);
        v("IdKey", IdKey);
        v("HitPointsModifier", HitPointsModifier);
        v("AttackFactorModifier", AttackFactorModifier);
        v("DefenseFactorModifier", DefenseFactorModifier);
        v("BaseDamageModifier", BaseDamageModifier);
        v("WeakAgainst", WeakAgainst);
        v("Npcs", Npcs);
    }

    // One record, or both ids non-blank and equal: a blank id names nothing.
    friend bool operator==(const NpcCategory& a, const NpcCategory& b) {
        return &a == &b || (!IsBlankText(a.IdKey) && !IsBlankText(b.IdKey) && a.IdKey == b.IdKey);
    }
};

}  // namespace vr
