#pragma once

// The price and factor rules of potions, upgrades and boosts, kept apart
// from the managers so the screens and the combat loops read the same rules.
//
// Guarantees:
// - a price is charged only when it is above 0 and within the 64-bit range;
// - a potion's price is exact: the truncated growth factor to the power of
//   this level's purchases, times the base cost (a factor that is not finite
//   gives no chargeable price);
// - an upgrade's price is computed in double and rounded half to even;
// - a (1 - amount)^stacks multiplier never drops below 0.01 and never rises
//   above 1, whatever the data (the bookkeeping logs such amounts when it
//   pairs or buys them);

#include "common/BigInteger.h"
#include "common/QMBigInteger.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace vr {

struct InstancedPotion;
struct InventoryPotion;
struct Potion;
struct Upgrade;

// 100 / (modifier + 100): the share of the base regeneration time that a
// class's speed modifier leaves; 1 (no contribution) when the divisor is 0
// or below, or not a number.
float SpeedModifierShare(float modifier);
// Checks a speed modifier as it is loaded: false, with one log line naming
// it, when it can give no contribution.
bool CheckSpeedModifier(const std::string& name, float modifier);

// a + b, held within the 32-bit range.
std::int32_t SaturatingAdd32(std::int32_t a, std::int32_t b);

// The amount a purchase may carry for this price; none when it must not be
// sold (0 or less, not finite, or past the 64-bit range).
std::optional<std::int64_t> ChargeablePrice(double price);
std::optional<std::int64_t> ChargeablePrice(const BigInteger& price);

// The potion's stock record, made from its catalogue entry when missing.
InventoryPotion& InventoryOf(InstancedPotion& potion);
// The gold price of the next purchase of this potion in the current level,
// cached until the level's purchase count changes; never none.
const std::shared_ptr<QMBigInteger>& CurrentPrice(InstancedPotion& potion);
// The description with its "{quantity-percent}" and "{quantity-int}"
// placeholders filled, cached in the potion.
const std::string& ParsedDescription(Potion& potion);

// The price of the next stack of an upgrade, of which `stacks` are owned,
// cached as the purchase widgets do.
class UpgradePrice {
public:
    double PriceFor(const Upgrade& upgrade, std::int32_t stacks);

private:
    std::int32_t cachedLevel_ = -1;
    double cachedPrice_ = 0.0;
};

// Multiplies (1 - quantity)^stacks terms; what the regeneration reads.
class StackMultiplier {
public:
    static constexpr float kLeast = 0.01f;

    // Whether an amount lies outside what the multiplier takes as it is.
    static bool IsClamped(float quantity);
    // The data warning for such an amount of the potion or upgrade `id`.
    static void WarnIfClamped(const std::string& id, float quantity);
    void Add(float quantity, std::int32_t stacks);
    float Value() const;

private:
    float product_ = 1.0f;
};

}  // namespace vr
