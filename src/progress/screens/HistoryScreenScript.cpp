/*
 * Rebuilds the list of lifetime counters from the catalogue and installs the page that holds it.
 * Both the update event and the enabling of the page lead to OnPlayerHistoryUpdated, which drops
 * the old rows and makes new ones through StatInfoPrefab. InstallHistoryScreen supplies that
 * prefab and the list node, without which no rows are made.
 */
#include "progress/screens/HistoryScreenScript.h"

#include "data/catalogue/records/GameDataHolders.h"
#include "platform/engine/Node.h"
#include "platform/ui/RectTransform.h"
#include "app/PageParts.h"
#include "progress/records/PlayerHistory.h"
#include "progress/screens/HistoryStatInfo.h"

namespace vr {

namespace pp = page_parts;

void HistoryScreenScript::Bind(engine::AssetBinder& b) {
    SubMatrixScreen::Bind(b);
    b.Field("SO_PlayerHistory", SO_PlayerHistory);
    b.Field("SO_HistoryMetrics", SO_HistoryMetrics);
    b.Field("SE_PlayerHistoryUpdated", SE_PlayerHistoryUpdated);
}

HistoryScreenScript::HistoryScreenScript() {
    listeners_.Add(&SE_PlayerHistoryUpdated, [this] { OnPlayerHistoryUpdated(); });
}

void HistoryScreenScript::OnPlayerHistoryUpdated() {
    if (!StatsVert || !SO_HistoryMetrics || !StatInfoPrefab) {
        return;
    }
    ClearRows(*StatsVert);
    for (const auto& m : ByIndex(*SO_HistoryMetrics->Values())) {
        if (m->Display) {
            HistoryStatInfo& row = StatInfoPrefab(*StatsVert);
            row.GetNode().SetName("Stat " + m->IdKey);
            // The metric has to be set before UpdateVisual, which returns at once without one.
            row.metric = m;
            row.UpdateVisual();
        }
    }
}

void HistoryScreenScript::OnEnable() {
    ListeningScreen::OnEnable();
    // Updates raised while the page was disabled went unheard, so the rows are rebuilt from the
    // present state.
    if (SO_PlayerHistory && SO_PlayerHistory->Initialized) {
        OnPlayerHistoryUpdated();
    }
}

SubMatrixScreen& InstallHistoryScreen(engine::Node& page, const engine::AssetBinder& binder) {
    // The page stays inactive until its fields are bound and its list exists, since OnEnable uses
    // both.
    const bool wasActive = page.activeSelf();
    page.SetActive(false);
    auto& screen = page.AddComponent<HistoryScreenScript>();
    engine::Node& list = page.AddChild("HistoryList");
    list.AddComponent<ui::RectTransform>().Stretch({8.0f, 10.0f}, {-8.0f, -62.0f});
    screen.StatsVert = engine::Handle<engine::Node>(&pp::AddScrollColumn(list, 4.0f));
    screen.StatInfoPrefab = [binder](engine::Node& vert) -> HistoryStatInfo& {
        return BuildHistoryStatInfo(vert, binder);
    };
    pp::BindAs(screen, binder);
    page.SetActive(wasActive);
    return screen;
}

}  // namespace vr
