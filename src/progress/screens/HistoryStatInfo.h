#pragma once

// One counter of the History page: its title and its amount, "x / y" when
// the counter has a total. It refills when its own category changes.

#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/Text.h"

#include <memory>
#include <string>

namespace vr {

struct HistoryMetric;

class HistoryStatInfo : public engine::Component {
public:
    std::string TypeName() const override { return "HistoryStatInfo"; }
    void Bind(engine::AssetBinder& b) override;

    PlayerHistoryVariable* SO_PlayerHistory = nullptr;
    GameEventOfMetricCategory* SE_MetricCategoryUpdated = nullptr;
    engine::Handle<ui::LocalizedText> TitleLocalize;
    engine::Handle<ui::LocalizedText> AmountLocalize;
    engine::Handle<ui::Text> AmountText;
    std::shared_ptr<HistoryMetric> metric;

    HistoryStatInfo();
    void UpdateVisual();

protected:
    void OnEnable() override { listeners_.Enable(); }
    void OnDisable() override { listeners_.Disable(); }

private:
    ListenerTable listeners_;
};

// A counter's row in `vert`, bound, before its metric is given.
HistoryStatInfo& BuildHistoryStatInfo(engine::Node& vert, const engine::AssetBinder& binder);

}  // namespace vr
