/*
 * Fills one counter's row by matching its catalogue metric with the player's record of the same
 * IdKey. The amount has two labels, a plain text and a localized fraction, and UpdateVisual shows
 * just one of them at a time. It runs again when the row's own category is raised; the row's
 * builder leaves the metric empty, so the caller sets it and makes the first call.
 */
#include "progress/screens/HistoryStatInfo.h"

#include "app/PageParts.h"
#include "common/LocalizedStringExtensions.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "platform/engine/Node.h"
#include "platform/ui/RectTransform.h"
#include "progress/records/PlayerHistory.h"

#include <string>
#include <utility>

namespace vr {

namespace pp = page_parts;

void HistoryStatInfo::Bind(engine::AssetBinder& b) {
    b.Field("SO_PlayerHistory", SO_PlayerHistory);
    b.Field("SE_MetricCategoryUpdated", SE_MetricCategoryUpdated);
}

HistoryStatInfo::HistoryStatInfo() {
    listeners_.Add(&SE_MetricCategoryUpdated, [this](MetricCategory category) {
        if (metric && metric->Category == category) {
            UpdateVisual();
        }
    });
}

void HistoryStatInfo::UpdateVisual() {
    if (!metric || !AmountLocalize || !AmountText) {
        return;
    }
    if (TitleLocalize) {
        // The title follows the language by itself; it is set again only
        // when the row shows another counter.
        std::string term = LocalizedStringExtensions::ToI2LocalizationTerm(metric->DisplayNameKey);
        if (TitleLocalize->Term() != term) {
            TitleLocalize->SetTerm(std::move(term));
        }
    }
    std::shared_ptr<PlayerHistoryMetric> record;
    if (SO_PlayerHistory) {
        const PlayerHistory& h = *SO_PlayerHistory->Value();
        // The plain metrics are searched before the derived ones and the first match is kept, so a
        // derived record with the same IdKey cannot replace it.
        for (const auto* list : {&h.metrics, &h.derivedMetrics}) {
            for (const auto& r : *list) {
                if (!record && r && r->IdKey == metric->IdKey) {
                    record = r;
                }
            }
        }
    }
    // A total above 0 selects the fraction: quantity 3 of 10 fills x from 3 and y from 10, while a
    // total of 0 leaves the plain amount. A counter without a record also takes the plain label
    // and reads "0".
    const bool fraction = record && record->MaxQuantity.Value() > BigInteger(0);
    AmountLocalize->GetNode().SetActive(fraction);
    AmountText->GetNode().SetActive(!fraction);
    if (!record) {
        AmountText->SetText("0");
    } else if (fraction) {
        AmountLocalize->SetParameter("x", record->Quantity.DisplayString(5, true));
        AmountLocalize->SetParameter("y", record->MaxQuantity.DisplayString(5, true));
    } else {
        AmountText->SetText(record->Quantity.DisplayString(10, true));
    }
}

HistoryStatInfo& BuildHistoryStatInfo(engine::Node& vert, const engine::AssetBinder& binder) {
    engine::Node& row = pp::AddColumnRow(vert, "Stat", 44.0f);
    // The row is inactive while its labels and fields are put in place, so the component is
    // complete before it is enabled.
    row.SetActive(false);
    pp::AddPanel(row);
    auto& info = row.AddComponent<HistoryStatInfo>();
    engine::Node& title = row.AddChild("Title");
    pp::PlaceTopLeft(title, 12.0f, 0.0f, 330.0f, 44.0f);
    info.TitleLocalize = engine::Handle<ui::LocalizedText>(
        &pp::AddTermText(title, "Label", "", 18.0f, ui::TextAlign::MiddleLeft));
    engine::Node& amount = row.AddChild("Amount");
    amount.AddComponent<ui::RectTransform>().Stretch({340.0f, 0.0f}, {-12.0f, 0.0f});
    info.AmountText =
        engine::Handle<ui::Text>(&pp::AddText(amount, "Label", 18.0f, ui::TextAlign::MiddleRight));
    info.AmountLocalize = engine::Handle<ui::LocalizedText>(
        &pp::AddTermText(amount, "Fraction", "xyfraction", 18.0f, ui::TextAlign::MiddleRight));
    pp::BindAs(info, binder);
    row.SetActive(true);
    return info;
}

}  // namespace vr
