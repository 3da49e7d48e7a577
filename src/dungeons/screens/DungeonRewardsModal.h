#pragma once

// The rewards of a dungeon's last completion: one line per pending reward,
// a Collect button and a Sell button. Collect is interactable only when the
// inventory has room for the gear and the enchant list for the enchants the
// rewards hold (a kind that is absent is not tested); Sell redeems what
// cannot be sold and pays for gold, gear and enchants. The modal closes once
// the request is answered and then calls Closed.

#include "app/modals/ModalTemplate.h"
#include "app/modals/ModalView.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "data/catalogue/records/GameDataHolders.h"

#include <functional>
#include <memory>
#include <string>

namespace vr {

namespace ui {
class Button;
class LocalizedText;
}  // namespace ui

struct PartyDungeonInfo;
struct PlayerCharacter;
struct RewardHistoryItem;

class DungeonRewardsModal : public ModalView {
public:
    DungeonRewardsModal() : ModalView({}) {}
    std::string TypeName() const override { return "DungeonRewardsModal"; }
    void Bind(engine::AssetBinder& binder) override;

    std::shared_ptr<PartyDungeonInfo> Dungeon;
    engine::Handle<ui::LocalizedText> Header;
    engine::Handle<engine::Node> RewardsList;
    engine::Handle<ui::Button> CollectButton;
    engine::Handle<ui::Button> SellButton;
    // Makes one reward line under the list.
    std::function<ui::LocalizedText&(engine::Node& list)> RewardLine;
    std::function<void()> Closed;

    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    VersionConfigVariable* SO_VersionConfig = nullptr;
    GameEventOfPartyDungeonInfo* SE_RedeemDungeonRewards = nullptr;
    GameEventOfPartyDungeonInfo* SE_SellRewardsForGold = nullptr;
    GameEventRedeemRewardResponse* SE_RedeemPendingRewardsResponse = nullptr;
    GameEventBool* SE_SellDungeonRewardsSuccess = nullptr;
    GameEventIModalView* RemoveCurrentModalGameEvent = nullptr;

    void SetHeaderText(const std::string& term);
    void UpdateVisual();
    // Whether the held gear and enchants fit.
    bool CanCollect() const;
    void OnCollectSelected();
    void OnSellSelected();
    void Close() override;

    // The term and parameters of one reward's line.
    static void DescribeReward(const RewardHistoryItem& record, ui::LocalizedText& line);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Answered();

    ListenerTable listeners_;
    bool asked_ = false;
};

ModalTemplate<DungeonRewardsModal> MakeDungeonRewardsModalTemplate(engine::Scene& scene,
                                                                   const engine::AssetBinder& binder);

}  // namespace vr
