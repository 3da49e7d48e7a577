#pragma once

#include "common/QMBigInteger.h"
#include "store/records/Products.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace vr {

struct InstancedMove;
struct RewardDrop;

// What the player earned while away: credited once on return and once more
// when the player doubles it with an ad (the drop only the first time).
struct WYWAProduct : IProduct {
    std::shared_ptr<QMBigInteger> GoldAmount;
    std::int32_t StaminaAmount = 0;
    std::int32_t ManaAmount = 0;
    // Levels earned per owned move, in the order they were earned.
    std::shared_ptr<std::vector<std::pair<std::shared_ptr<InstancedMove>, std::int64_t>>> MoveLevels;
    std::shared_ptr<RewardDrop> Drop;
    std::string iconName;

    std::string IconName() const override { return iconName; }
    void SetIconName(std::string name) override { iconName = std::move(name); }
    VaultreachProductTypes VaultreachProductType() const override {
        return VaultreachProductTypes::Commodity;
    }
    std::vector<PurchaseCurrency> AvailablePurchaseCurrencies() const override {
        return {PurchaseCurrency::AdWatch};
    }
};

}  // namespace vr
