#pragma once

#include "common/EnumNames.h"

#include <array>

namespace vr {

// The currencies a price or a grant is paid in.
enum class PurchaseCurrency : int {
    Gold = 0,
    XP = 1,
    Element = 2,
    RealMoney = 3,
    AdWatch = 4,
    Everlerium = 5,
    EveBolts = 6,
};

// The names analytics and logs give the currencies; "Gold", "XP" and
// "Element" are also the terms of their shown names.
inline constexpr std::array<EnumName<PurchaseCurrency>, 7> PurchaseCurrencyNames{{
    {"Gold", PurchaseCurrency::Gold},
    {"XP", PurchaseCurrency::XP},
    {"Element", PurchaseCurrency::Element},
    {"RealMoney", PurchaseCurrency::RealMoney},
    {"AdWatch", PurchaseCurrency::AdWatch},
    {"Everlerium", PurchaseCurrency::Everlerium},
    {"EveBolts", PurchaseCurrency::EveBolts},
}};

}  // namespace vr
