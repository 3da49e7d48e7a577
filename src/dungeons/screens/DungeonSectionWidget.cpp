#include "dungeons/screens/DungeonSectionWidget.h"

#include "common/LocalizedStringExtensions.h"
#include "dungeons/records/Dungeon.h"
#include "dungeons/screens/DungeonWidgets.h"
#include "platform/engine/Node.h"
#include "platform/ui/LocalizedText.h"

namespace vr {

const char* DungeonListFilterName(DungeonListFilter filter) {
    switch (filter) {
        case DungeonListFilter::Chain:
            return "Chain";
        case DungeonListFilter::Special:
            return "Special";
        case DungeonListFilter::General:
        default:
            return "General";
    }
}

void DungeonSectionWidget::UpdateVisual() {
    if (!item) {
        return;
    }
    SetName(LocalizedStringExtensions::ToI2LocalizationTerm(item->displayNameKey));
    SetCompleted(static_cast<std::int32_t>(item->dungeonInfos.size()));
    SetTotal(static_cast<std::int32_t>(item->dungeonIds.size()));
}

void DungeonSectionWidget::SetName(const std::string& name) {
    if (ui::LocalizedText* text = InfoTextParams.Get()) {
        text->SetParameter("name", dungeon_widgets::Translated(name));
    }
}

void DungeonSectionWidget::SetCompleted(std::int32_t completed) {
    if (ui::LocalizedText* text = InfoTextParams.Get()) {
        text->SetParameter("x", std::to_string(completed));
    }
}

void DungeonSectionWidget::SetTotal(std::int32_t total) {
    if (ui::LocalizedText* text = InfoTextParams.Get()) {
        text->SetParameter("y", std::to_string(total));
    }
}

void FilterDungeonListButton::UpdateVisual(bool highlighted) {
    if (engine::Node* highlight = HighlightImage.Get()) {
        highlight->SetActive(highlighted);
    }
}

}  // namespace vr
