#pragma once

// What the active panel and the upcoming-and-ended panel share: three tabs
// (the event's dungeons, its gear set, its collectibles), each a page that
// is rebuilt from the event it is given whenever it is opened, and the
// screen header the panel writes.

#include "data/catalogue/records/GameDataHolders.h"
#include "events/records/EventHolders.h"
#include "framework/GameEvent.h"
#include "framework/ListenerTable.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

#include <functional>
#include <memory>

namespace vr {

namespace ui {
class LocalizedText;
}

class EventBaseGearItem;
class EventCollectibleWidget;
class EventDungeonInfoWidget;
class EventsHeaderScript;

enum class CurrentFilterType : int { Dungeons = 0, Gear = 1, Collection = 2 };

class EventTabsPanel : public engine::Component {
public:
    void Bind(engine::AssetBinder& binder) override;

    engine::Handle<EventsHeaderScript> HeaderPrefab;
    DungeonEventListVariable* SO_DungeonEvents = nullptr;
    PlayerEventStatusVariable* SO_PlayerEventStatus = nullptr;
    GearLootTableLootSlotListVariable* SO_SlottedGear = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    GameEvent* SE_RequestReloadCurrentFilter = nullptr;
    GameEvent* SE_NewEventCollectibleReceived = nullptr;

    engine::Handle<engine::Node> HighlightDungeons;
    engine::Handle<engine::Node> HighlightGear;
    engine::Handle<engine::Node> HightlightCollection;
    engine::Handle<engine::Node> DungeonsListRect;
    engine::Handle<engine::Node> GearListRect;
    engine::Handle<engine::Node> CollectionRect;
    engine::Handle<engine::Node> DungeonListVert;
    engine::Handle<engine::Node> GearGrid;
    engine::Handle<engine::Node> CollectiblesGrid;
    engine::Handle<ui::LocalizedText> TotalRunsParams;
    std::function<EventDungeonInfoWidget&(engine::Node& parent)> DungeonInfoPrefab;
    std::function<EventBaseGearItem&(engine::Node& parent)> GearItemPrefab;
    std::function<EventCollectibleWidget&(engine::Node& parent)> CollectiblePrefab;

    CurrentFilterType Filter() const { return currentFilterType; }

    virtual void FilterByCurrentFilterType() = 0;
    virtual void LoadDungeonList() = 0;
    virtual void LoadGearList() = 0;
    virtual void LoadCollectionList() = 0;

    void FilterDungeonsButtonSelected() { SelectFilter(CurrentFilterType::Dungeons); }
    void FilterGearButtonSelected() { SelectFilter(CurrentFilterType::Gear); }
    void FilterCollectionButtonSelected() { SelectFilter(CurrentFilterType::Collection); }
    void OnRequestReloadCurrentFilter() { FilterByCurrentFilterType(); }
    void OnNewEventCollectible();

protected:
    EventTabsPanel();
    void OnEnable() override;
    void OnDisable() override;

    EventsHeaderScript* Header() const;
    // Shows the open tab's highlight and page, hides the others.
    void ShowOpenTab();
    // The open tab's page, rebuilt.
    void LoadOpenTab();
    void BuildDungeonRows(const DungeonEvent* event);
    void BuildGearCells(const DungeonEvent* event);
    void BuildCollectibleCells(const DungeonEvent* event);

    ListenerTable listeners_;
    CurrentFilterType currentFilterType = CurrentFilterType::Dungeons;

private:
    void SelectFilter(CurrentFilterType type);
};

}  // namespace vr
