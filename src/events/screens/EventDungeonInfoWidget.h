#pragma once

// One dungeon row of an event panel: icon, name, tier, rooms, the player's
// runs and the two dungeonalities; a lock while the prerequisite dungeon
// was never run; the pending-rewards icon while a finished run's rewards
// wait. A tap selects the dungeon (only while the player takes part in the
// event), or opens the rewards that wait.

#include "events/records/EventHolders.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

#include <functional>
#include <memory>

namespace vr {

namespace ui {
class Button;
class Image;
class LocalizedText;
}  // namespace ui

class EventDungeonInfoWidget : public engine::Component {
public:
    EventDungeonInfoWidget();
    std::string TypeName() const override { return "EventDungeonInfoWidget"; }
    void Bind(engine::AssetBinder& binder) override;

    static constexpr const char* kPendingRewardsSprite = "Event Chest 40x40";
    static constexpr const char* kDefaultIcon = "Sub Menu Events Icon";

    PlayerEventStatusVariable* SO_PlayerEventStatus = nullptr;
    engine::Handle<ui::Image> DungeonIcon;
    engine::Handle<engine::Node> LockedIcon;
    engine::Handle<ui::LocalizedText> InfoTextParams;
    engine::Handle<engine::Node> ActiveHighlightImage;
    engine::Handle<ui::Button> SelectButton;
    GameEventOfEventDungeon* SE_SelectEventDungeon = nullptr;
    GameEventOfPlayerEventDungeon* SE_PlayerEventDungeonUpdated = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    // Opens the event dungeon rewards modal for a record with pending rewards.
    std::function<void(const std::shared_ptr<PlayerEventDungeon>&)> OpenPendingRewards;

    const std::shared_ptr<EventDungeon>& BaseItem() const { return baseItem; }
    void SetBaseItem(std::shared_ptr<EventDungeon> item) { baseItem = std::move(item); }
    // The player's record of this dungeon, or none.
    std::shared_ptr<PlayerEventDungeon> Dungeon() const;
    bool Available() const;

    void UpdateVisual();
    void OnDungeonSelected(const std::shared_ptr<EventDungeon>& dungeon);
    void OnButtonSelected();
    void OnPlayerEventDungeonUpdated(const std::shared_ptr<PlayerEventDungeon>& record);

protected:
    void OnEnable() override { listeners_.Enable(); }
    void OnDisable() override { listeners_.Disable(); }

private:
    ListenerTable listeners_;
    std::shared_ptr<EventDungeon> baseItem;
};

}  // namespace vr
