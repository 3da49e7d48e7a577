/*
 * Picks a single offer for a currency shortfall by trying the ways out in a fixed order and
 * returning the first that covers it. QuantityFor turns the shortfall into units to pay, the
 * balance is checked against that count, and Convert fills in the result.
 */
#include "store/ConversionOffer.h"

#include <limits>

namespace vr {

// Adding rate - 1 before dividing rounds up: 101 at a rate of 50 is 150 / 50 = 3, while 100 is 149
// / 50 = 2.
std::optional<std::int32_t> QuantityFor(const BigInteger& amount, std::int32_t rate) {
    if (rate <= 0) {
        return std::nullopt;
    }
    if (amount.Sign() <= 0) {
        return 0;
    }
    const BigInteger r(rate);
    const BigInteger q = (amount + r - BigInteger(1)) / r;
    // The 64-bit test has to come first, as ToInt64 is only meaningful for a value that fits.
    if (!q.FitsInt64() || q.ToInt64() > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(q.ToInt64());
}

namespace {

// Multiplies in 64 bits and caps: 50,000 times 50,000 gives 2,147,483,647.
std::int32_t Times(std::int32_t q, std::int32_t rate) {
    const std::int64_t v = static_cast<std::int64_t>(q) * rate;
    return v > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                        : static_cast<std::int32_t>(v);
}

ConversionOffer Convert(PurchaseCurrency from, PurchaseCurrency to, std::int32_t q, std::int32_t rate) {
    return {from, from, to, q, Times(q, rate)};
}

}  // namespace

ConversionOffer ChooseConversionOffer(PurchaseCurrency needed, const BigInteger& amountNeeded,
                                      const CurrencyConfig& config, const BigInteger& xpBalance,
                                      const BigInteger& elementBalance, std::optional<std::int32_t> adGoldReward,
                                      bool hasNoAds) {
    // The ad has to cover the whole need; a smaller reward falls through to the conversions.
    if (needed == PurchaseCurrency::Gold && adGoldReward && !hasNoAds && amountNeeded <= BigInteger(*adGoldReward)) {
        ConversionOffer ad;
        ad.buttonTrigger = PurchaseCurrency::AdWatch;
        ad.fromCurrency = PurchaseCurrency::AdWatch;
        ad.toCurrency = PurchaseCurrency::Gold;
        ad.gives = *adGoldReward;
        return ad;
    }
    if (needed == PurchaseCurrency::Gold) {
        // XP is tried before element. Rounding up can give more than was asked: 101 gold at 50 per
        // XP costs 3 XP and gives 150.
        const auto xp = QuantityFor(amountNeeded, config.GoldPerXP());
        if (xp && xpBalance >= BigInteger(*xp)) {
            return Convert(PurchaseCurrency::XP, PurchaseCurrency::Gold, *xp, config.GoldPerXP());
        }
        const auto element = QuantityFor(amountNeeded, config.GoldPerElement);
        if (element && elementBalance >= BigInteger(*element)) {
            return Convert(PurchaseCurrency::Element, PurchaseCurrency::Gold, *element, config.GoldPerElement);
        }
    } else if (needed == PurchaseCurrency::XP) {
        const auto element = QuantityFor(amountNeeded, config.XpPerElement);
        if (element && elementBalance >= BigInteger(*element)) {
            return Convert(PurchaseCurrency::Element, PurchaseCurrency::XP, *element, config.XpPerElement);
        }
    }
    // The default offer is RealMoney throughout, with zero amounts.
    return {};
}

}  // namespace vr
