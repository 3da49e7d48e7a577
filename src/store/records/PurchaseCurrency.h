#pragma once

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

}  // namespace vr
