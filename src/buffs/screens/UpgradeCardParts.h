/*
 * Keeps no state: everything is an inline constant or a free function, so several source files can
 * include it without clashing definitions and call it in any order.
 */
#pragma once

// What the upgrade cards' files share: the sprites, the switch colours and
// the small conversions of quantities, currency names and owned texts.

#include "common/EnumNames.h"
#include "platform/ui/Graphic.h"
#include "store/records/PurchaseCurrency.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

namespace vr::upgrade_cards {

inline constexpr const char* kChestSprite = "Purple Chest 40x40";
inline constexpr const char* kAutoChestSprite = "Purple Chest 24x24";
inline constexpr const char* kAutoEnchantSprite = "Enchant Icon 40x40";
inline constexpr const char* kPartySprite = "Sub Menu Party Icon";
inline constexpr const char* kSingleSprite = "Sub Menu Character Icon";
inline constexpr ui::Color kSwitchOn{0.30f, 0.62f, 0.36f, 1.0f};
inline constexpr ui::Color kSwitchOff{0.30f, 0.30f, 0.34f, 1.0f};

// Rounds up with a floor of 1: 0.2 and 0 both give 1, and 2.1 gives 3.
inline std::int32_t CeilQuantity(float quantity) {
    return static_cast<std::int32_t>(std::ceil(std::max(1.0f, quantity)));
}

inline std::string CurrencyName(PurchaseCurrency currency) {
    return std::string(EnumToName(PurchaseCurrencyNames, currency));
}

inline std::optional<std::int64_t> ParseWhole(const std::string& text) {
    std::int64_t value = 0;
    const auto* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    // The whole text has to be one number that fits in 64 bits: "12" and "-7" parse, while
    // "1,200", "12x" and an empty text give none. CountOwnedTo uses this to decide whether there
    // is a number to count from.
    if (error != std::errc() || at != end || text.empty()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace vr::upgrade_cards
