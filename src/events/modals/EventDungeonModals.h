#pragma once

// The modals of a running event dungeon, on the dungeon run's own: its
// settings (opening pauses the fight, closing lifts a pause it set while the
// time scale is still 0) with the flee confirmation stacked on it, whose
// Flee raises SE_FleeEventDungeon; the notice of a lost run with the room
// reached; and the event dungeon's rewards on the shared rewards modal,
// whose Collect and Sell ask the tracker to redeem or sell the record's
// pending rewards, and which follows the record while single rewards leave
// it elsewhere (the last one closes it). Every close of the rewards modal
// asks the open event tab to reload.

#include "app/modals/ModalTemplate.h"
#include "app/modals/ModalView.h"
#include "dungeons/screens/DungeonFailedModal.h"
#include "dungeons/screens/DungeonSettingsModal.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "loot/screens/RewardTileLayout.h"
#include "loot/screens/RewardsModalBase.h"

#include <functional>
#include <memory>
#include <string>

namespace vr {

namespace ui {
class LocalizedText;
}

struct PlayerEventDungeon;

class FleeEventDungeonModal : public FleeDungeonModal {
public:
    std::string TypeName() const override { return "FleeEventDungeonModal"; }
};

class EventDungeonSettingsModal : public DungeonSettingsModal {
public:
    std::string TypeName() const override { return "EventDungeonSettingsModal"; }
};

class EventDungeonFailedModal : public RunFailedModal {
public:
    std::string TypeName() const override { return "EventDungeonFailedModal"; }

    std::shared_ptr<PlayerEventDungeon> DungeonInfo;

    // The room the party fell in, of how many, hidden without a record.
    void UpdateVisual();
};

class EventDungeonRewardsModal : public RewardsModalBase {
public:
    inline static const std::string TileScreenName = "EventsScreen";

    EventDungeonRewardsModal() : RewardsModalBase({false, false, CloseVariant::Always}) {}
    std::string TypeName() const override { return "EventDungeonRewardsModal"; }
    void Bind(engine::AssetBinder& binder) override;
    void RenderContents(engine::Node* parent) override;

    std::shared_ptr<PlayerEventDungeon> Dungeon;
    engine::Handle<ui::LocalizedText> HeaderText;
    // Called once the modal has left its stack.
    std::function<void()> Closed;

    GameEventOfPlayerEventDungeon* SE_RedeemEventDungeonRewards = nullptr;
    GameEventOfPlayerEventDungeon* SE_SellRewardsForGold = nullptr;
    GameEventOfPlayerEventDungeon* SE_PlayerEventDungeonInfoUpdated = nullptr;
    GameEvent* SE_RequestReloadCurrentFilter = nullptr;

    void SetHeaderText(const std::string& term);
    void OnPlayerEventDungeonInfoUpdated(const std::shared_ptr<PlayerEventDungeon>& record);
    void OnXButtonSelected();
    void CloseModal() override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    const std::vector<std::shared_ptr<RewardHistoryItem>>* Rewards() const override;
    void DressTile(RewardHistoryItemWidget& tile, std::size_t index) override;
    void RequestCollect() override;
    void RequestSell() override;
    const char* CollectedName() const override { return "EventDungeonRewards_Collect"; }
    const char* SoldName() const override { return "EventDungeonRewards_Sell"; }
    const char* CollectingLine() const override { return "COLLECTING EVENT DUNGEON REWARDS"; }

private:
    ListenerTable listeners_;
};

ModalTemplate<EventDungeonSettingsModal> MakeEventDungeonSettingsModalTemplate(engine::Scene& scene,
                                                                               const engine::AssetBinder& binder);
ModalTemplate<EventDungeonFailedModal> MakeEventDungeonFailedModalTemplate(engine::Scene& scene,
                                                                           const engine::AssetBinder& binder);
ModalTemplate<EventDungeonRewardsModal> MakeEventDungeonRewardsModalTemplate(
    engine::Scene& scene, const engine::AssetBinder& binder,
    std::shared_ptr<const RewardDetailModals> detailModals = nullptr);

// The asset pairs of these modals.
void AddEventDungeonModalAliases(engine::AssetAliases& aliases);

}  // namespace vr
