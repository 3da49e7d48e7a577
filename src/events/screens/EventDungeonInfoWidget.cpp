/*
 * Draws one dungeon by joining the event's definition with the player's record, and routes a tap
 * to the waiting rewards or to the selection. The record is looked up through SO_PlayerEventStatus
 * on each use, so no copy of it can go stale here. Selection travels through
 * SE_SelectEventDungeon, which the row both raises and listens to, and that is how the highlight
 * moves between rows. SetBaseItem and OnEnable do not draw, so the owner calls UpdateVisual after
 * setting the item.
 */
#include "events/screens/EventDungeonInfoWidget.h"

#include "dungeons/records/Dungeonality.h"
#include "events/screens/EventScreenParts.h"
#include "hunts/screens/CollectibleViews.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"

#include <string>

namespace vr {

namespace es = event_screens;

EventDungeonInfoWidget::EventDungeonInfoWidget() {
    listeners_.Add(&SE_SelectEventDungeon,
                   [this](const std::shared_ptr<EventDungeon>& dungeon) { OnDungeonSelected(dungeon); });
    listeners_.Add(&SE_PlayerEventDungeonUpdated,
                   [this](const std::shared_ptr<PlayerEventDungeon>& record) { OnPlayerEventDungeonUpdated(record); });
}

void EventDungeonInfoWidget::Bind(engine::AssetBinder& b) {
    b.Field("SO_PlayerEventStatus", SO_PlayerEventStatus);
    b.Field("SE_SelectEventDungeon", SE_SelectEventDungeon);
    b.Field("SE_PlayerEventDungeonUpdated", SE_PlayerEventDungeonUpdated);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
}

// Null means that the player has no record of this dungeon, which the row shows as 0 runs.
std::shared_ptr<PlayerEventDungeon> EventDungeonInfoWidget::Dungeon() const {
    const auto record = SO_PlayerEventStatus ? SO_PlayerEventStatus->PlayerEvent : nullptr;
    if (!record || !baseItem) {
        return nullptr;
    }
    for (const auto& dungeon : record->Dungeons()) {
        if (dungeon && dungeon->DungeonId == baseItem->IdKey) {
            return dungeon;
        }
    }
    return nullptr;
}

// A blank prerequisite leaves the dungeon open. Otherwise the prerequisite needs a record with at
// least one run: with PrereqId "d1", Runs 0 keeps the lock, Runs 1 opens it, and no record for
// "d1" keeps it locked.
bool EventDungeonInfoWidget::Available() const {
    if (!baseItem || es::IsBlank(baseItem->PrereqId)) {
        return true;
    }
    const auto record = SO_PlayerEventStatus ? SO_PlayerEventStatus->PlayerEvent : nullptr;
    if (!record) {
        return false;
    }
    for (const auto& dungeon : record->Dungeons()) {
        if (dungeon && dungeon->DungeonId == baseItem->PrereqId) {
            return dungeon->Runs != 0;
        }
    }
    return false;
}

void EventDungeonInfoWidget::UpdateVisual() {
    if (!baseItem) {
        return;
    }
    const bool available = Available();
    const bool participating = SO_PlayerEventStatus && SO_PlayerEventStatus->Status == EventStatus::Participating;
    if (ui::Button* button = SelectButton.Get()) {
        // The button needs both conditions while the lock follows the prerequisite alone, so a
        // player who has not joined can see an open dungeon that cannot be tapped.
        button->SetInteractable(available && participating);
    }
    if (engine::Node* lock = LockedIcon.Get()) {
        lock->SetActive(!available);
    }
    const auto record = Dungeon();
    if (ui::Image* icon = DungeonIcon.Get()) {
        // Waiting rewards take the place of the dungeon's own icon; a blank IconPath falls back to
        // the default one.
        if (record && !record->PendingRewards.empty()) {
            icon->SetSprite(kPendingRewardsSprite);
            icon->GetNode().SetActive(true);
        } else {
            icon->color = CollectibleIconTint(!available);
            icon->LoadSprite(es::IsBlank(baseItem->IconPath) ? std::string(kDefaultIcon) : baseItem->IconPath);
            icon->GetNode().SetActive(true);
        }
    }
    if (ui::LocalizedText* text = InfoTextParams.Get()) {
        const auto dungeonality = [](const std::shared_ptr<Dungeonality>& d) {
            return d ? d->DisplayNameKey : std::string();
        };
        es::ShowName(*text, "name", baseItem->DisplayNameKey);
        text->SetParameter("x", std::to_string(baseItem->TierNumber));
        text->SetParameter("r", std::to_string(baseItem->RoomCount));
        text->SetParameter("y", std::to_string(record ? record->Runs : 0));
        es::ShowName(*text, "dly1", dungeonality(baseItem->Dungeonality1));
        es::ShowName(*text, "dly2", dungeonality(baseItem->Dungeonality2));
    }
}

// Compares pointers, so the event must carry the same definition object the row was given. A null
// dungeon clears the highlight.
void EventDungeonInfoWidget::OnDungeonSelected(const std::shared_ptr<EventDungeon>& dungeon) {
    if (engine::Node* highlight = ActiveHighlightImage.Get()) {
        highlight->SetActive(dungeon && dungeon == baseItem);
    }
}

void EventDungeonInfoWidget::OnButtonSelected() {
    RaiseIf(SE_RequestPlayButtonTap);
    const auto record = Dungeon();
    // Rewards come first, and that tap leaves the selection as it was. Without an
    // OpenPendingRewards handler the tap selects the dungeon as usual.
    if (record && !record->PendingRewards.empty() && OpenPendingRewards) {
        OpenPendingRewards(record);
        return;
    }
    RaiseIf(SE_SelectEventDungeon, baseItem);
}

void EventDungeonInfoWidget::OnPlayerEventDungeonUpdated(const std::shared_ptr<PlayerEventDungeon>& record) {
    // Matches by identity with the record now in the player's event, so an update carrying a
    // detached copy does not redraw the row.
    if (record && record == Dungeon()) {
        UpdateVisual();
    }
}

}  // namespace vr
