#pragma once

namespace vr {

// The outcome of a request to redeem a whole list of rewards.
enum class RedeemRewardResponse : int { Success = 0, InventoryFull = 1, EnchantsFull = 2 };

// The term of the banner that explains a refused collection, for every
// rewards modal: the enchants' when they are full, else the inventory's.
inline const char* RefusedCollectionTerm(RedeemRewardResponse response) {
    return response == RedeemRewardResponse::EnchantsFull ? "REW/REW_EnchantsFull" : "REW/REW_InventoryFull";
}

}  // namespace vr
