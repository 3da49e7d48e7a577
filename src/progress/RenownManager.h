#pragma once

// The one place renown is earned by deed: on SE_EarnRenownRequest it adds the
// version configuration's amount for that kind of deed to the party's
// renown (saturating at the 32-bit limit), then announces it. A kind
// without a row earns nothing and announces nothing.

#include "data/catalogue/records/GameDataHolders.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"

#include <string>

namespace vr {

enum class RenownEarningType : int;

class RenownManager : public engine::Component {
public:
    std::string TypeName() const override { return "RenownManager"; }
    void Bind(engine::AssetBinder& binder) override;

    CharacterPartyVariable* SO_CharacterParty = nullptr;
    VersionConfigVariable* SO_VersionConfig = nullptr;
    GameEventOfRenownEarningType* SE_EarnRenownRequest = nullptr;
    GameEvent* SE_RenownUpdated = nullptr;
    GameEventOfMetricCategoryAndInt* SE_RequestSetHistoryMetric = nullptr;

    void OnEarnRenownRequested(RenownEarningType value);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    ListenerTable listeners_;
};

}  // namespace vr
