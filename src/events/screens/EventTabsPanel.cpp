/*
 * Runs the three tabs that the event panels share. A tab button stores the chosen filter and calls
 * FilterByCurrentFilterType, which the concrete panel implements; ShowOpenTab and LoadOpenTab are
 * its tools for switching nodes and choosing the loader. The Build methods then refill a page from
 * an event, using the row and cell makers set from outside. Game events can trigger the same
 * reload while the panel is enabled.
 */
#include "events/screens/EventTabsPanel.h"

#include "common/Debug.h"
#include "events/screens/EventBaseGearItem.h"
#include "events/screens/EventCollectibleViews.h"
#include "events/screens/EventDungeonInfoWidget.h"
#include "events/screens/EventScreenParts.h"
#include "events/screens/EventsHeaderScript.h"
#include "gear/records/GearLootTableItem.h"
#include "hunts/screens/HuntOverlay.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"

namespace vr {

namespace es = event_screens;

EventTabsPanel::EventTabsPanel() {
    // The address of the field is registered, not its value, because the field is still null here
    // and is filled later by Bind.
    listeners_.Add(&SE_RequestReloadCurrentFilter, [this] { OnRequestReloadCurrentFilter(); });
    listeners_.Add(&SE_NewEventCollectibleReceived, [this] { OnNewEventCollectible(); });
}

void EventTabsPanel::Bind(engine::AssetBinder& b) {
    b.Field("SO_DungeonEvents", SO_DungeonEvents);
    b.Field("SO_PlayerEventStatus", SO_PlayerEventStatus);
    b.Field("SO_SlottedGear", SO_SlottedGear);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
    b.Field("SE_RequestReloadCurrentFilter", SE_RequestReloadCurrentFilter);
    b.Field("SE_NewEventCollectibleReceived", SE_NewEventCollectibleReceived);
}

void EventTabsPanel::OnEnable() {
    listeners_.Enable();
}

void EventTabsPanel::OnDisable() {
    listeners_.Disable();
}

EventsHeaderScript* EventTabsPanel::Header() const {
    return HeaderPrefab.Get();
}

void EventTabsPanel::SelectFilter(CurrentFilterType type) {
    RaiseIf(SE_RequestPlayButtonTap);
    // The filter must be stored before the reload, since ShowOpenTab and LoadOpenTab read it.
    // Tapping the tab that is already open rebuilds its page too.
    currentFilterType = type;
    FilterByCurrentFilterType();
}

void EventTabsPanel::OnNewEventCollectible() {
    // The other tabs show no collectibles, and the collection page is rebuilt when it is opened,
    // so nothing is lost by skipping the reload.
    if (currentFilterType == CurrentFilterType::Collection) {
        LoadCollectionList();
    }
}

void EventTabsPanel::ShowOpenTab() {
    const auto show = [](const engine::Handle<engine::Node>& node, bool on) {
        if (node) {
            node->SetActive(on);
        }
    };
    // Each flag drives both a highlight and its page, so the two cannot disagree, and one tab at
    // most is shown.
    const bool dungeons = currentFilterType == CurrentFilterType::Dungeons;
    const bool gear = currentFilterType == CurrentFilterType::Gear;
    const bool collection = currentFilterType == CurrentFilterType::Collection;
    show(HighlightDungeons, dungeons);
    show(DungeonsListRect, dungeons);
    show(HighlightGear, gear);
    show(GearListRect, gear);
    show(HightlightCollection, collection);
    show(CollectionRect, collection);
}

void EventTabsPanel::LoadOpenTab() {
    switch (currentFilterType) {
        case CurrentFilterType::Collection: LoadCollectionList(); break;
        case CurrentFilterType::Gear: LoadGearList(); break;
        case CurrentFilterType::Dungeons: LoadDungeonList(); break;
    }
}

void EventTabsPanel::BuildDungeonRows(const DungeonEvent* event) {
    // Clearing comes before the checks, so a null event leaves an empty list instead of the rows
    // of the event shown before.
    ClearHuntRows(DungeonListVert);
    if (!event || !DungeonListVert || !DungeonInfoPrefab) {
        return;
    }
    // This counts null entries as well, so it can exceed the number of rows, which come from
    // SortedDungeons.
    Debug::LogFormat("DUNGEON COUNT : {0}", static_cast<std::int32_t>(event->Dungeons().size()));
    for (const auto& dungeon : es::SortedDungeons(*event)) {
        EventDungeonInfoWidget& row = DungeonInfoPrefab(*DungeonListVert);
        row.GetNode().SetName("DungeonRow " + dungeon->IdKey);
        // The row is filled before it is switched on; the maker the events page installs hands it
        // over inactive.
        row.SetBaseItem(dungeon);
        row.UpdateVisual();
        row.GetNode().SetActive(true);
    }
}

void EventTabsPanel::BuildGearCells(const DungeonEvent* event) {
    ClearHuntRows(GearGrid);
    // A blank set id means the event has no gear set to look up; the grid is already cleared and
    // stays empty.
    if (!event || es::IsBlank(event->GearSetId) || !SO_SlottedGear || !GearGrid || !GearItemPrefab) {
        return;
    }
    for (const auto& item : SO_SlottedGear->GetGearBySetId(event->GearSetId)) {
        EventBaseGearItem& cell = GearItemPrefab(*GearGrid);
        // A null item still gets a cell, with nothing after the prefix in its name, whereas null
        // dungeons get no row.
        cell.GetNode().SetName("GearCell " + (item ? item->IdKey : std::string()));
        cell.SetBaseItem(item);
        cell.UpdateVisual();
        cell.GetNode().SetActive(true);
    }
}

void EventTabsPanel::BuildCollectibleCells(const DungeonEvent* event) {
    ClearHuntRows(CollectiblesGrid);
    if (!event || !event->CollectibleSet || !CollectiblesGrid || !CollectiblePrefab) {
        return;
    }
    // Cells follow the order of the collectible set; nothing is sorted or filtered here.
    for (const auto& collectible : event->CollectibleSet->values) {
        EventCollectibleWidget& cell = CollectiblePrefab(*CollectiblesGrid);
        cell.GetNode().SetName("CollectibleCell " + (collectible ? collectible->keyId : std::string()));
        cell.SetBaseItem(collectible);
        cell.UpdateVisual();
        cell.GetNode().SetActive(true);
    }
}

}  // namespace vr
