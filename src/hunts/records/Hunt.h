/*
 * Describes the catalogue side of hunts: what a hunt asks for, what it pays, and the milestones
 * that open a choice of hunts. The records refer to collectibles by id or by motivation, and those
 * references are resolved at run time. A party's own progress is kept apart, in InstancedHunt, so
 * these records can be shared.
 */
#pragma once

#include "hunts/records/MotivationCollectible.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vr {

// A declaration is enough for the shared pointer below and spares this header from including
// Collectible.h.
struct Collectible;

struct HuntCollectible {
    // The id is the stored half of the link; the pointer next to it is null until linked and is
    // not passed to the visitor.
    std::string CollectibleId;
    // Linked when the hunt becomes the party's current hunt.
    std::shared_ptr<vr::Collectible> Collectible;
    // Compared with the party's counter by "at least": a need of 3 is met at 3 found, and the
    // default of 0 is met from the start.
    std::int32_t QuantityNeeded = 0;

    template <class V>
    void Fields(V& v) {
        v("CollectibleId", CollectibleId);
        v("QuantityNeeded", QuantityNeeded);
    }
};

// Quantity motivation collectibles of one motivation.
struct HuntReward {
    // A line of quantity 2 with motivation Glory stands for two Glory prizes, not for one
    // particular collectible.
    std::int32_t Quantity = 0;
    Motivation CollectibleMotivation = Motivation::None;

    template <class V>
    void Fields(V& v) {
        v("Quantity", Quantity);
        v("CollectibleMotivation", CollectibleMotivation);
    }
};

// A hunt: collectibles to find, and prizes for finding them.
struct Hunt {
    std::string KeyId;
    std::string DisplayNameKey;
    std::string DescriptionKey;
    std::string IconName;
    std::string AssetBundleName;
    std::vector<HuntCollectible> Collectibles;
    Motivation PrimaryMotivation = Motivation::None;
    Motivation SecondaryMotivation = Motivation::None;
    std::vector<HuntReward> Rewards;
    std::vector<std::string> KeyRewards;

    template <class V>
    void Fields(V& v) {
        v("KeyId", KeyId);
        v("DisplayNameKey", DisplayNameKey);
        v("DescriptionKey", DescriptionKey);
        v("IconName", IconName);
        v("AssetBundleName", AssetBundleName);
        v("Collectibles", Collectibles);
        v("PrimaryMotivation", PrimaryMotivation);
        v("SecondaryMotivation", SecondaryMotivation);
        v("Rewards", Rewards);
        v("KeyRewards", KeyRewards);
    }

    // Only the key counts, so two hunts with different requirements but one KeyId are equal.
    friend bool operator==(const Hunt& a, const Hunt& b) { return a.KeyId == b.KeyId; }
};

// The numbers are written out so that reordering the names does not change a category's value.
enum class MilestoneCategory : int {
    Custom = 0,
    PartyCount = 1,
    CharacterLevel = 2,
    QuestLineTier = 3,
    DungeonCompleteCount = 4,
    AllLoadoutRarity = 5,
    PowerRating = 6,
};

// A party achievement that unlocks a choice of hunts.
struct Milestone {
    std::string KeyId;
    std::string DisplayNameKey;
    std::string DescriptionKey;
    MilestoneCategory Category = MilestoneCategory::Custom;
    std::int32_t Quantity = 0;

    template <class V>
    void Fields(V& v) {
        v("KeyId", KeyId);
        v("DisplayNameKey", DisplayNameKey);
        v("DescriptionKey", DescriptionKey);
        v("Category", Category);
        v("Quantity", Quantity);
    }

    friend bool operator==(const Milestone& a, const Milestone& b) { return a.KeyId == b.KeyId; }
};

// Whether a data id may name a file: letters, digits, '_' and '-' only.
bool IsFileSafeId(const std::string& id);

}  // namespace vr
