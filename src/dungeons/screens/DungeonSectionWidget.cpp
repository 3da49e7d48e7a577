/*
 * Keeps the dungeon list's rows, group headers and filter buttons in step with the records bound
 * to them. SetItem merely stores a record, so UpdateVisual has to follow before the display
 * changes. A tap on a row raises SE_SelectDungeon, and enabled rows listen to that same event and
 * compare the chosen record with their own, so the highlight moves without the rows knowing each
 * other. A header keeps its untranslated name so that it can be translated again when the language
 * changes.
 */
#include "dungeons/screens/DungeonSectionWidget.h"

#include "common/LocalizedStringExtensions.h"
#include "dungeons/records/Dungeon.h"
#include "dungeons/records/Dungeonality.h"
#include "dungeons/records/PartyDungeons.h"
#include "dungeons/screens/DungeonWidgets.h"
#include "platform/engine/Node.h"
#include "platform/localisation/Localization.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/UiSystem.h"

namespace vr {

void DungeonInfoWidget::OnEnable() {
    // Filled on the first enable alone; later ones just switch the table on again, so a row
    // toggled many times still reacts once per selection.
    if (listeners_.Empty()) {
        listeners_.Add(&SE_SelectDungeon,
                       [this](const std::shared_ptr<PartyDungeonInfo>& value) { OnDungeonSelected(value); });
    }
    listeners_.Enable();
}

void DungeonInfoWidget::OnDisable() {
    listeners_.Disable();
}

namespace {

// A trait's line: its translated name, or nothing without a trait.
void ShowTrait(ui::LocalizedText* line, const std::shared_ptr<Dungeonality>& trait) {
    if (!line) {
        return;
    }
    // A trait with an empty name key counts as no trait: the line is hidden, and whatever term it
    // had stays set underneath.
    const bool shown = trait && !trait->DisplayNameKey.empty();
    if (shown) {
        line->SetTerm(LocalizedStringExtensions::ToI2LocalizationTerm(trait->DisplayNameKey));
    }
    line->GetNode().SetActive(shown);
}

}  // namespace

void DungeonInfoWidget::UpdateVisual() {
    if (!item) {
        return;
    }
    const auto& info = item->Info;
    if (ui::Image* icon = DungeonIcon.Get()) {
        // Waiting rewards win over the dungeon's own picture. With neither rewards nor a picture
        // name the icon is left as it was.
        if (item->HasPendingRewards()) {
            icon->SetSprite(PendingRewardsSprite);
            icon->GetNode().SetActive(true);
        } else if (info && !info->ic.empty()) {
            if (ui::UiSystem* system = ui::UiSystem::Of(GetEngine())) {
                // The row may be rebuilt away before the picture arrives.
                system->Sprites().Request(info->ic, [shown = engine::Handle<ui::Image>(icon)](const ui::Sprite* s) {
                    if (shown && s) {
                        shown->SetSprite(*s);
                        shown->GetNode().SetActive(true);
                    }
                });
            }
        }
    }
    ShowTrait(Dungeonality1Text.Get(), info ? info->Dungeonality1 : nullptr);
    ShowTrait(Dungeonality2Text.Get(), info ? info->Dungeonality2 : nullptr);
}

void DungeonInfoWidget::OnButtonSelected() {
    // Raised before the item check, so a tap on a row without a record is still announced.
    if (SE_RequestPlayButtonTap) {
        SE_RequestPlayButtonTap->Raise();
    }
    if (!item) {
        return;
    }
    // While rewards wait no selection is raised, so the highlight stays where it is.
    if (!item->HasPendingRewards()) {
        if (SE_SelectDungeon) {
            SE_SelectDungeon->Raise(item);
        }
    } else if (OpenRewards) {
        OpenRewards(item);
    }
}

void DungeonInfoWidget::OnDungeonSelected(const std::shared_ptr<PartyDungeonInfo>& value) {
    if (engine::Node* highlight = ActiveHighlightImage.Get()) {
        // Set both ways, so the row that loses the selection switches its highlight off in
        // response to the same event.
        highlight->SetActive(item && SameDungeon(value.get(), item.get()));
    }
}

const char* DungeonListFilterName(DungeonListFilter filter) {
    switch (filter) {
        case DungeonListFilter::Chain:
            return "Chain";
        case DungeonListFilter::Special:
            return "Special";
        case DungeonListFilter::General:
        // A value outside the enum, such as 7, is reported as General too.
        default:
            return "General";
    }
}

void DungeonSectionWidget::UpdateVisual() {
    if (!item) {
        return;
    }
    SetName(LocalizedStringExtensions::ToI2LocalizationTerm(item->displayNameKey));
    // With three infos and five ids the header's parameters become x = 3 and y = 5.
    SetCompleted(static_cast<std::int32_t>(item->dungeonInfos.size()));
    SetTotal(static_cast<std::int32_t>(item->dungeonIds.size()));
}

void DungeonSectionWidget::OnEnable() {
    languageListener_ = localisation::Localization::Global().AddLocalizeListener([this] { SetName(name_); });
    // The language may have changed while no listener was registered, so the stored name is
    // translated afresh.
    SetName(name_);
}

void DungeonSectionWidget::OnDisable() {
    // The listener captures this, so it must not stay registered with the global object after the
    // header is disabled.
    localisation::Localization::Global().RemoveLocalizeListener(languageListener_);
    languageListener_ = 0;
}

void DungeonSectionWidget::SetName(const std::string& name) {
    // Stored before the text is looked up, so a name set without a text is still kept. OnEnable
    // and the listener pass name_ itself, which self-assignment leaves unchanged.
    name_ = name;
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
