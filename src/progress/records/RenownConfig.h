/*
 * Pairs kinds of deed with the renown they pay, as rows that RenownManager searches from the
 * front.
 */
#pragma once

#include <cstdint>
#include <vector>

namespace vr {

enum class RenownEarningType : int {
    Prestige = 0,
    FinishHunt = 1,
    FinishCollectibleSet = 2,
    FinishQuestLineTier = 3,
    CompleteDungeonFirstTime = 4,
    CompleteDungeonRun = 5,
    ExecuteDailyRoll = 6,
    SellInconceivableItem = 7,
    SellUltimateItem = 8,
};

struct RenownEarningAmount {
    // The enum has no unset value, so a row whose kind is never filled in counts as a Prestige
    // row.
    RenownEarningType EarningType = RenownEarningType::Prestige;
    std::int32_t Amount = 0;

    template <class V>
    void Fields(V& v) {
        v("EarningType", EarningType);
        v("Amount", Amount);
    }
};

// Renown earned per kind of deed (section "RenownConfig").
struct RenownConfig {
    std::vector<RenownEarningAmount> RenownEarningTable;

    template <class V>
    void Fields(V& v) {
        v("RenownEarningTable", RenownEarningTable);
    }
};

}  // namespace vr
