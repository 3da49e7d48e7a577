#pragma once

// One check of the configuration rows the gear, enchant and stat rules look
// up, made once when the game data has loaded. Each missing or doubled row is
// logged as an error; the game goes on with the run-time rules: the first row
// of a key counts, a missing rarity modifier counts as 1, a missing gear stat
// row as zeros, a missing enchant level is left out of the roll.
//
// GearConfigChecker makes the check on every core-data-loaded signal; tests
// and tools call CheckGearConfigRows directly.

#include "data/catalogue/records/GameDataHolders.h"
#include "framework/GameEvent.h"
#include "platform/engine/Component.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vr {

struct VersionConfig;
struct DropConfig;

// The problems found, one line each, in a fixed order; also logged.
std::vector<std::string> CheckGearConfigRows(const VersionConfig* version, const DropConfig* drop);

class GearConfigChecker : public engine::Component {
public:
    VersionConfigVariable* SO_VersionConfig = nullptr;
    DropConfigVariable* SO_DropConfig = nullptr;
    GameEvent* SE_CoreGameDataLoaded = nullptr;
    CueEvent CoreGameDataLoadedEvent;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "GearConfigChecker"; }

    void OnCoreGameDataLoaded();
    const std::vector<std::string>& Problems() const { return problems_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    LazyListener<GameEventListener> loaded_;
    std::vector<std::string> problems_;
};

}  // namespace vr
