#pragma once

// The History page: one row per displayed lifetime counter in catalogue
// order, built when the counters are loaded and whenever the page is shown
// once they are.

#include "data/catalogue/records/GameDataHolders.h"
#include "framework/GameEvent.h"
#include "framework/Variables.h"
#include "progress/screens/ListeningScreen.h"

#include <functional>
#include <string>

namespace vr {

class HistoryStatInfo;

class HistoryScreenScript : public ListeningScreen {
public:
    std::string TypeName() const override { return "HistoryScreenScript"; }
    void Bind(engine::AssetBinder& b) override;

    PlayerHistoryVariable* SO_PlayerHistory = nullptr;
    HistoryMetricListVariable* SO_HistoryMetrics = nullptr;
    GameEvent* SE_PlayerHistoryUpdated = nullptr;
    engine::Handle<engine::Node> StatsVert;
    std::function<HistoryStatInfo&(engine::Node&)> StatInfoPrefab;

    HistoryScreenScript();
    void OnPlayerHistoryUpdated();

protected:
    void OnEnable() override;
};

// The page's screen with its list, built into `page`.
SubMatrixScreen& InstallHistoryScreen(engine::Node& page, const engine::AssetBinder& binder);

}  // namespace vr
