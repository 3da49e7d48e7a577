/*
 * Defines the motivations, the kinds of threshold reward and the prize record that hunts pay out.
 * A prize is stored whole within a finished hunt, with its nested reward lines, so a field left
 * out of Fields is missing from that stored copy as well.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vr {

// MotivationHelpers indexes its term table by value less one, so the values from 1 to 7 must stay
// gapless and in that table's order, with None outside it.
enum class Motivation : int {
    None = 0,
    Honor = 1,
    Justice = 2,
    Glory = 3,
    Adventure = 4,
    Revenge = 5,
    Plunder = 6,
    Blood = 7
};
enum class CollectibleRewardType : int {
    DungeonKey = 0,
    Upgrade = 1,
    Element = 2,
    EverleriumSpark = 3,
    EverleriumBolt = 4
};

// A threshold reward of a collectible.
struct CollectibleQuantityReward {
    CollectibleRewardType RewardType = CollectibleRewardType::DungeonKey;
    std::string IdKey;
    std::int32_t Quantity = 0;
    std::int32_t RewardQuantity = 0;

    template <class V>
    void Fields(V& v) {
        v("RewardType", RewardType);
        v("IdKey", IdKey);
        v("Quantity", Quantity);
        v("RewardQuantity", RewardQuantity);
    }
};

// A hunt prize; saved whole inside a finished hunt's rewards.
struct MotivationCollectible {
    std::string keyId;
    std::string displayNameKey;
    std::string iconName;
    std::string assetBundleName;
    std::vector<CollectibleQuantityReward> rewards;
    vr::Motivation Motivation = vr::Motivation::None;

    template <class V>
    void Fields(V& v) {
        v("keyId", keyId);
        v("displayNameKey", displayNameKey);
        v("iconName", iconName);
        v("assetBundleName", assetBundleName);
        v("rewards", rewards);
        v("Motivation", Motivation);
    }
};

}  // namespace vr
