/*
 * Turns one request event into a table lookup, a payment to the party and two follow-up events.
 * Bind must fill the pointers before OnEnable registers the listener on them. The party and the
 * configuration are read afresh at each request, so a value replaced in either variable counts
 * from the next deed on.
 */
#include "progress/RenownManager.h"

#include "characters/records/CharacterParty.h"
#include "data/catalogue/records/VersionConfig.h"
#include "loot/RewardHoldings.h"
#include "platform/engine/Asset.h"
#include "progress/records/MetricCategory.h"
#include "progress/records/RenownConfig.h"

#include <algorithm>

namespace vr {

void RenownManager::Bind(engine::AssetBinder& b) {
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SE_EarnRenownRequest", SE_EarnRenownRequest);
    b.Field("SE_RenownUpdated", SE_RenownUpdated);
    b.Field("SE_RequestSetHistoryMetric", SE_RequestSetHistoryMetric);
}

void RenownManager::OnEnable() {
    // The listener is added on the first enable only; without this check each further enable would
    // add another, and one deed would be paid several times.
    if (listeners_.Empty()) {
        listeners_.Add(&SE_EarnRenownRequest, [this](RenownEarningType type) { OnEarnRenownRequested(type); });
    }
    listeners_.Enable();
}

void RenownManager::OnDisable() {
    listeners_.Disable();
}

void RenownManager::OnEarnRenownRequested(RenownEarningType value) {
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    const auto& config = SO_VersionConfig ? SO_VersionConfig->Value : nullptr;
    if (!party || !config) {
        return;
    }
    const auto& table = config->RenownConfig.RenownEarningTable;
    // The first row of the kind wins, so a second row for the same kind has no effect.
    const auto row = std::find_if(table.begin(), table.end(),
                                  [value](const RenownEarningAmount& r) { return r.EarningType == value; });
    if (row == table.end()) {
        return;
    }
    RewardHoldings::AddRenown(*party, row->Amount);
    // Both events follow AddRenown, so a listener that reads the party sees the new total.
    if (SE_RenownUpdated) {
        SE_RenownUpdated->Raise();
    }
    if (SE_RequestSetHistoryMetric) {
        SE_RequestSetHistoryMetric->Raise(MetricCategory::RenownReward, 0);
    }
}

}  // namespace vr
