#pragma once

// The one way out the insufficient-funds modal offers for a shortfall, chosen
// in this order: an ad that pays enough gold (gold only, not for a player who
// owns "NoAds"), a conversion of XP or element the player holds enough of, or
// the store. A quantity that does not fit 32 bits, or a rate of 0, offers no
// conversion.

#include "common/BigInteger.h"
#include "progression/records/ProgressionConfigs.h"
#include "store/records/PurchaseCurrency.h"

#include <cstdint>
#include <optional>

namespace vr {

struct ConversionOffer {
    // AdWatch, XP or Element (a conversion from it), or RealMoney (the store).
    PurchaseCurrency buttonTrigger = PurchaseCurrency::RealMoney;
    PurchaseCurrency fromCurrency = PurchaseCurrency::RealMoney;
    PurchaseCurrency toCurrency = PurchaseCurrency::RealMoney;
    std::int32_t quantity = 0;
    // What the conversion gives, or the gold the ad pays.
    std::int32_t gives = 0;
};

ConversionOffer ChooseConversionOffer(PurchaseCurrency needed, const BigInteger& amountNeeded,
                                      const CurrencyConfig& config, const BigInteger& xpBalance,
                                      const BigInteger& elementBalance, std::optional<std::int32_t> adGoldReward,
                                      bool hasNoAds);

// The ceiling of amount / rate as a 32-bit count; none for a rate not above 0 or a count beyond 32 bits.
std::optional<std::int32_t> QuantityFor(const BigInteger& amount, std::int32_t rate);

}  // namespace vr
