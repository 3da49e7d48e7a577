#pragma once

namespace vr {

// The outcome of a request to redeem a whole list of rewards.
enum class RedeemRewardResponse : int { Success = 0, InventoryFull = 1, EnchantsFull = 2 };

}  // namespace vr
