/*
 * Holds the arithmetic shared by buffs, potions and upgrades: speed shares, saturating sums,
 * prices, descriptions and stacked multipliers. Prices are worked out first and judged afterwards,
 * so a computed price may be out of range until ChargeablePrice accepts it. Potion prices, upgrade
 * prices and parsed descriptions are kept after the first calculation, and each has its own test
 * for when to work them out again.
 */
#include "buffs/BuffRules.h"

#include "buffs/records/InstancedPotion.h"
#include "buffs/records/Upgrade.h"
#include "common/CheckedMath.h"
#include "common/Debug.h"

#include <algorithm>
#include <cmath>

namespace vr {

float SpeedModifierShare(float modifier) {
    // A modifier of 25 gives 100 / 125 = 0.8 and one of -50 gives 2. At -100 or below, or for NaN,
    // the test fails and the neutral 1 is returned.
    const float divisor = modifier + 100.0f;
    return divisor > 0.0f ? 100.0f / divisor : 1.0f;
}

bool CheckSpeedModifier(const std::string& name, float modifier) {
    // The same condition as in SpeedModifierShare, so a warning here matches the modifiers that
    // fall back to 1 there.
    if (modifier + 100.0f > 0.0f) {
        return true;
    }
    Debug::LogWarningFormat("{0} of {1} leaves no time to divide; it is not applied", name, modifier);
    return false;
}

std::int32_t SaturatingAdd32(std::int32_t a, std::int32_t b) {
    // Added in 64 bits, where two 32-bit values cannot overflow, and only then clamped.
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, kMinInt32, kMaxInt32));
}

std::optional<std::int64_t> ChargeablePrice(double price) {
    if (!std::isfinite(price)) {
        return std::nullopt;
    }
    const double rounded = RoundHalfEven(price);
    // The limit is 2^63, which a double holds exactly, so everything below it fits the cast. A
    // price of 0.5 rounds to the even 0 and is refused, while 1.5 becomes 2.
    if (rounded <= 0.0 || rounded >= 9223372036854775808.0) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(rounded);
}

std::optional<std::int64_t> ChargeablePrice(const BigInteger& price) {
    if (price.Sign() <= 0 || !price.FitsInt64()) {
        return std::nullopt;
    }
    return price.ToInt64();
}

InventoryPotion& InventoryOf(InstancedPotion& potion) {
    // Created on first use, so callers can rely on a reference; the id is copied only if the
    // potion has an item.
    if (!potion.Inventory) {
        potion.Inventory = std::make_shared<InventoryPotion>();
        if (potion.Item) {
            potion.Inventory->PotionIdKey = potion.Item->IdKey;
        }
    }
    return *potion.Inventory;
}

namespace {

// factor^n x base, stopping once the value has left the 64-bit range: such a
// price is never charged, and a damaged purchase count must not make a
// number of millions of digits.
BigInteger PotionPriceOf(const BigInteger& factor, std::int32_t n, std::int32_t baseCost) {
    const BigInteger base(baseCost);
    if (n == 0) {
        return base;
    }
    const BigInteger magnitude = factor.Abs();
    if (magnitude <= BigInteger(1)) {
        // 0, 1 or -1: the power is known without multiplying n times.
        if (factor.IsZero()) {
            return BigInteger(0);
        }
        // A factor of -1 flips the sign for odd n only. The caller has already raised a negative n
        // to 0.
        return (factor.Sign() < 0 && n % 2 == 1) ? -base : base;
    }
    BigInteger price = base;
    for (std::int32_t i = 0; i < n; ++i) {
        price = price * factor;
        // The factor's magnitude is above 1 here, so a product that has left the range cannot come
        // back into it. The value returned is then not the true power, but ChargeablePrice refuses
        // it all the same.
        if (!price.FitsInt64()) {
            break;
        }
    }
    return price;
}

}  // namespace

const std::shared_ptr<QMBigInteger>& CurrentPrice(InstancedPotion& potion) {
    if (!potion.currentPrice) {
        potion.currentPrice = std::make_shared<QMBigInteger>(0);
    }
    std::int32_t n = InventoryOf(potion).QuantityPurchasedThisLevel;
    // The price depends on the purchase count, so an unchanged count returns the stored one
    // without new work.
    if (n == potion.lastPriceLevel) {
        return potion.currentPrice;
    }
    const Potion* item = potion.Item.get();
    const std::string id = item ? item->IdKey : std::string();
    if (n < 0) {
        Debug::LogWarningFormat("{0}: a purchase count of {1} is read as 0", id, n);
        n = 0;
    }
    BigInteger price(0);
    if (item && std::isfinite(item->CostStackFactor)) {
        price = PotionPriceOf(BigInteger::FromDouble(item->CostStackFactor), n, item->BaseCost);
    } else if (item) {
        Debug::LogWarningFormat("{0}: the price factor is not a number; the potion is not sold", id);
    }
    // The value changes inside the existing object, so anyone already holding the pointer sees the
    // new price.
    potion.currentPrice->SetValue(std::move(price));
    // Stores the count as it was read, not the corrected n; otherwise a negative count would never
    // match and would warn on every call.
    potion.lastPriceLevel = InventoryOf(potion).QuantityPurchasedThisLevel;
    return potion.currentPrice;
}

const std::string& ParsedDescription(Potion& potion) {
    // A blank description counts as not yet parsed; any other text is returned as it is, even if
    // Quantity has changed since.
    if (!potion.description.empty() && !std::all_of(potion.description.begin(), potion.description.end(),
                                                    [](unsigned char c) { return std::isspace(c) != 0; })) {
        return potion.description;
    }
    std::string text = potion.DescriptionKey;
    const auto replace = [&text](const std::string& placeholder, const std::string& value) {
        // Replaces the first occurrence only; a text without the placeholder stays unchanged.
        const std::size_t at = text.find(placeholder);
        if (at != std::string::npos) {
            text.replace(at, placeholder.size(), value);
        }
    };
    // A stored float such as 0.15 lies a hair above its decimal; that hair
    // must not round 15 % up to 16 %.
    const auto ceilText = [](double value) {
        // For 0.15 the product is about 15.0000006, which less 0.0001 still rounds up to 15; 15.2
        // becomes 16.
        return std::to_string(static_cast<long long>(RoundHalfEvenToInt64(std::ceil(value - 1e-4))));
    };
    replace("{quantity-percent}", ceilText(static_cast<double>(potion.Quantity) * 100.0) + "%");
    replace("{quantity-int}", ceilText(static_cast<double>(potion.Quantity)));
    potion.description = std::move(text);
    return potion.description;
}

double UpgradePrice::PriceFor(const Upgrade& upgrade, std::int32_t stacks) {
    // The stack count is the whole key, so one UpgradePrice must serve a single upgrade with fixed
    // costs.
    if (stacks == cachedLevel_) {
        return cachedPrice_;
    }
    const double raw = std::pow(static_cast<double>(upgrade.CostStackFactor), static_cast<double>(stacks)) *
                       static_cast<double>(upgrade.BaseCost);
    // An infinite or NaN price is kept unrounded, and ChargeablePrice turns it away. A factor of
    // 1.5, 2 stacks and a base of 10 give 22.5, rounded to the even 22.
    cachedPrice_ = std::isfinite(raw) ? RoundHalfEven(raw) : raw;
    cachedLevel_ = stacks;
    return cachedPrice_;
}

bool StackMultiplier::IsClamped(float quantity) {
    const float base = 1.0f - quantity;
    // Written as a negated range test so that NaN, which fails both comparisons, counts as
    // clamped.
    return !(base >= kLeast && base <= 1.0f);
}

void StackMultiplier::WarnIfClamped(const std::string& id, float quantity) {
    if (IsClamped(quantity)) {
        Debug::LogWarningFormat(
            "{0}: a regeneration amount of {1} is out of range; the factor is kept within "
            "[0.01, 1]",
            id, quantity);
    }
}

void StackMultiplier::Add(float quantity, std::int32_t stacks) {
    if (stacks <= 0) {
        return;
    }
    float base = 1.0f - quantity;
    base = std::isnan(base) ? 1.0f : std::clamp(base, kLeast, 1.0f);
    // Each stack multiplies again: a quantity of 0.1 with 3 stacks gives 0.9^3 = 0.729. The floor
    // that follows keeps many stacks from driving the product to zero.
    product_ *= std::pow(base, static_cast<float>(stacks));
    product_ = std::max(product_, kLeast);
}

float StackMultiplier::Value() const {
    return std::max(product_, kLeast);
}

}  // namespace vr
