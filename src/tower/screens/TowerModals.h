#pragma once

// The modals of the Tower page, all on the page's own modal stack: the
// landing chooser, tribute with the reward it pays, the landing rewards that
// close themselves after five seconds of game time, the tower's statistics
// with its treasures, and the climb's settings (pause, flight), which are the
// dungeon run's settings modals bound to the tower's flight.

#include "app/modals/ModalTemplate.h"
#include "app/modals/ModalView.h"
#include "combat/screens/TowerTransition.h"
#include "data/catalogue/records/CatalogueHolders.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "data/gateway/VaultreachFileManager.h"
#include "dungeons/screens/DungeonSettingsModal.h"
#include "framework/CombatModeVariable.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "platform/engine/Routine.h"
#include "loot/screens/RewardHistoryItemWidget.h"
#include "loot/screens/RewardTileLayout.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vr {

namespace ui {
class ScrollRect;
class Button;
class Image;
class LocalizedText;
class RectTransform;
class Text;
}  // namespace ui

class CurrentDataSource;
struct InstancedTowerTreasure;
struct PlayerCharacter;
struct TowerDropReward;
struct TowerTreasure;
struct TowerTreasureReward;
struct IReward;
struct InstancedItem;
struct InstancedEnchantItem;

// A tower modal that asks its stack to remove it (its corner X), and holds the
// listeners its Listen adds enabled only while it is.
class TowerModal : public ModalView {
public:
    using ModalView::ModalView;
    void Bind(engine::AssetBinder& binder) override;

    GameEventIModalView* SE_RemoveModalView = nullptr;

    void XButtonSelected();

protected:
    void OnEnable() override;
    void OnDisable() override;
    // Adds the modal's listeners; called once, on the first enabling.
    virtual void Listen(ListenerTable&) {}
    // Raises the removal of this modal; false without a stack to ask.
    bool AskStackRemoval();

private:
    ListenerTable listeners_;
};

// ---- the landing chooser ----

class LandingSelect : public engine::Component {
public:
    std::string TypeName() const override { return "LandingSelect"; }
    void Bind(engine::AssetBinder& binder) override;

    int LandingNumber = 1;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    TowerLandingListVariable* SO_TowerLandings = nullptr;
    GameEventInt* SE_RequestStartTowerLanding = nullptr;
    engine::Handle<ui::LocalizedText> LandingText;
    engine::Handle<engine::Node> LockImage;
    engine::Handle<ui::Button> EnterTowerButton;
    engine::Handle<ui::Image> RoomImage;

    // The colour band of landing n of `landings`.
    static TowerStackLevel Level(int landingNumber, int landings);
    void UpdateVisual();
    void OnButtonSelected();
};

class TowerLandingChooserModal : public TowerModal {
public:
    TowerLandingChooserModal() : TowerModal({.allowFullScreenDismiss = true, .close = CloseVariant::DestroyInactive}) {}
    std::string TypeName() const override { return "TowerLandingChooserModal"; }
    void Bind(engine::AssetBinder& binder) override;

    CharacterPartyVariable* SO_CharacterParty = nullptr;
    TowerLandingListVariable* SO_TowerLandings = nullptr;
    GameEventInt* SE_RequestStartTowerLanding = nullptr;
    engine::Handle<engine::Node> LandingsVert;
    std::function<LandingSelect&(engine::Node& vert)> LandingSelectButton;
    std::function<engine::Node&(engine::Node& vert)> TowerTopWidget;
    engine::Handle<ui::ScrollRect> TowerScrollRect;

    void UpdateVisual();
    // The list's vertical position (0 the bottom) showing the highest landing reached.
    static float ScrollPosition(int highestLanding, int landings);

protected:
    void Listen(ListenerTable& listeners) override;
};

// ---- tribute ----

// The reward a tribute level paid, with Collect: it asks the redemption to
// redeem what is still pending (pressable only while it finds room), and the
// stack closes the modal on the answer or once its last reward went.
class TowerRewardsModal : public ModalView {
public:
    inline static const std::string CollectButtonBlue = "Blue Button 9 Patch 17x17";
    inline static const std::string CollectButtonDisabled = "UI/Button Disabled";

    TowerRewardsModal() : ModalView({.close = CloseVariant::DestroyInactive}) {}
    std::string TypeName() const override { return "TowerRewardsModal"; }
    void Bind(engine::AssetBinder& binder) override;

    VersionConfigVariable* SO_VersionConfig = nullptr;
    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    GameEvent* SE_RemoveTopModalInStack = nullptr;
    GameEventOfRewardHistoryItemList* SE_RedeemPendingRewards = nullptr;
    GameEventRedeemRewardResponse* SE_RedeemPendingRewardsResponse = nullptr;
    GameEventOfIReward* SE_IRewardCollected = nullptr;
    GameEventInstancedItem* SE_InstancedItemRemoved = nullptr;
    GameEventInstancedEnchantItem* SE_InstancedEnchantRemoved = nullptr;
    GameEventListInstancedItem* SE_InventoryUpdatedGameEvent = nullptr;
    GameEventListInstancedEnchantItem* SE_EnchantsUpdatedGameEvent = nullptr;
    std::vector<std::shared_ptr<RewardHistoryItem>> RewardHistoryItems;
    engine::Handle<engine::Node> RewardHorz;
    engine::Handle<ui::Button> CollectButton;
    engine::Handle<ui::Image> CollectButtonImage;
    RewardTileMaker RewardTilePrefab;

    void UpdateVisual();
    void UpdateCollectButton();
    void OnCollectButtonSelected();
    void OnRedeemPendingRewardResponse();
    void OnInstancedItemRemoved(const std::shared_ptr<InstancedItem>& item);
    void OnInstancedEnchantRemoved(const std::shared_ptr<InstancedEnchantItem>& enchant);
    void OnIRewardCollected(const std::shared_ptr<IReward>& reward);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Drops the shown rewards that `gone` names; the stack is asked to close the modal, once, when none is left.
    void RemoveWhere(const std::function<bool(const RewardHistoryItem&)>& gone);

    ListenerTable listeners_;
    ListenerTable answer_;
    bool answerOn_ = false;
    bool awaitingAnswer_ = false;
    bool closeAsked_ = false;
};

class TributeModal : public TowerModal {
public:
    TributeModal() : TowerModal({.allowFullScreenDismiss = true, .close = CloseVariant::DestroyInactive}) {}
    std::string TypeName() const override { return "TributeModal"; }
    void Bind(engine::AssetBinder& binder) override;

    CharacterPartyVariable* SO_CharacterParty = nullptr;
    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    TributeTableListVariable* SO_TributeTables = nullptr;
    CombatModeVariable* SO_CurrentCombatMode = nullptr;
    GameEvent* SE_RequestTribute = nullptr;
    GameEvent* SE_GoldBalanceUpdated = nullptr;
    GameEvent* SE_CurrentCombatModeUpdated = nullptr;
    GameEventOfRewardHistoryItem* SE_TributeReward = nullptr;
    GameEventOfIModalViewSubscreenNameBool* SE_AddModalViewSwipeScreen = nullptr;
    engine::Handle<ui::LocalizedText> GoldParams;
    engine::Handle<ui::Text> TributeGoldText;
    engine::Handle<ui::Button> TributeButton;
    engine::Handle<ui::RectTransform> Guage;
    float GuageWidth = 0.0f;
    ModalTemplate<TowerRewardsModal> TowerRewardsModalPrefab;

    // The gauge's share of the step from the last reached threshold to the next.
    static float GaugeFraction(std::int64_t tributeGold, const std::vector<std::int64_t>& thresholds);
    void UpdateVisual();
    void OnGoldBalanceUpdated();
    void OnUpdateTributeGold();
    void OnTributeButtonSelected();
    void OnTributeCompleted(const std::shared_ptr<RewardHistoryItem>& reward);

    static constexpr float kGaugeSeconds = 0.5f;

protected:
    void Listen(ListenerTable& listeners) override;

private:
    engine::Routine AnimateGauge(float toWidth, float seconds);
    engine::RoutineHandle gauge_;
};

// ---- a lost climb ----

class TowerFailedModal : public TowerModal {
public:
    TowerFailedModal() : TowerModal({.close = CloseVariant::DestroyInactive}) {}
    std::string TypeName() const override { return "TowerFailedModal"; }
};

// ---- landing rewards ----

class TowerLandingRewardsModal : public TowerModal {
public:
    static constexpr int kClosingSeconds = 5;

    TowerLandingRewardsModal() : TowerModal({.allowFullScreenDismiss = true, .close = CloseVariant::DestroyInactive}) {}
    std::string TypeName() const override { return "TowerLandingRewardsModal"; }
    void Bind(engine::AssetBinder& binder) override;

    TowerCombatStatusVariable* SO_TowerCombatStatus = nullptr;
    GameEvent* SE_TowerLandingRewardsCollected = nullptr;
    std::vector<std::shared_ptr<TowerDropReward>> LandingRewards;
    engine::Handle<ui::LocalizedText> TitleParams;
    engine::Handle<ui::LocalizedText> ClosingTimerParams;
    engine::Handle<engine::Node> RewardHorz;
    engine::Handle<engine::Node> CollectButton;
    RewardTileMaker RewardTilePrefab;

    void UpdateVisual();
    void OnCollectButtonSelected();
    void CloseModal() override;
    // Whole seconds of game time left before the modal closes itself.
    int SecondsLeft() const { return shown_; }

protected:
    void Update() override;

private:
    void AskRemoval();

    float elapsed_ = 0.0f;
    int shown_ = kClosingSeconds;
    bool counting_ = false;
    bool removalAsked_ = false;
    bool collected_ = false;
};

// ---- statistics and treasures ----

class TowerTreasurePopupScript : public TowerModal {
public:
    TowerTreasurePopupScript() : TowerModal({.allowFullScreenDismiss = true, .close = CloseVariant::DestroyInactive}) {}
    std::string TypeName() const override { return "TowerTreasurePopupScript"; }
    void Bind(engine::AssetBinder& binder) override;

    std::shared_ptr<InstancedTowerTreasure> Treasure;
    // The reward shown when opened from a reward tile: its treasure is named even when never found.
    std::shared_ptr<TowerTreasureReward> Reward;
    std::shared_ptr<TowerTreasure> Item;
    GameEventOfIReward* SE_IRewardCollected = nullptr;
    GameEventOfSubscreenName* SE_RemoveModalStack = nullptr;
    engine::Handle<ui::LocalizedText> TitleLocalize;
    engine::Handle<ui::LocalizedText> FoundInParams;
    engine::Handle<ui::LocalizedText> FoundNumParams;
    engine::Handle<engine::Node> FoundNumRect;
    engine::Handle<ui::Image> Icon;
    vr::CurrentDataSource* CurrentDataSource = nullptr;

    void UpdateVisual();
    void RenderContents(engine::Node* parent) override;
    // The dungeon's name key of a treasure that drops in one dungeon, kept on the catalogue record.
    void OnTreasureRestrictionNameLoaded(const std::shared_ptr<TowerTreasure>& treasure, const std::string& key);
    // The reward shown was collected: the stack it stands on closes.
    void OnIRewardCollected(const std::shared_ptr<IReward>& reward);

protected:
    void Listen(ListenerTable& listeners) override;
};

class TreasureWidgetScript : public engine::Component {
public:
    std::string TypeName() const override { return "TreasureWidgetScript"; }
    void Bind(engine::AssetBinder& binder) override;

    std::shared_ptr<InstancedTowerTreasure> OwnedTreasure;
    std::shared_ptr<TowerTreasure> Item;
    engine::Handle<ui::Image> Icon;
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    GameEventOfIModalViewSubscreenNameBool* AddModalViewToStack = nullptr;
    ModalTemplate<TowerTreasurePopupScript> TowerPopupModal;

    bool Found() const;
    void UpdateVisual();
    void TreasureDetailsButtonSelected();
};

class TowerStatsModal : public TowerModal {
public:
    TowerStatsModal() : TowerModal({.allowFullScreenDismiss = true, .close = CloseVariant::DestroyInactive}) {}
    std::string TypeName() const override { return "TowerStatsModal"; }
    void Bind(engine::AssetBinder& binder) override;

    CharacterPartyVariable* SO_CharacterParty = nullptr;
    TowerTreasureListVariable* SO_TowerTreasure = nullptr;
    GameEvent* SE_NewTowerTreasureFound = nullptr;
    GameEventOfInstancedTowerTreasure* SE_InstanceTowerTreasureUpdated = nullptr;
    engine::Handle<ui::LocalizedText> AttemptsParams;
    engine::Handle<ui::LocalizedText> KillsParams;
    engine::Handle<ui::LocalizedText> LandingParams;
    engine::Handle<ui::LocalizedText> TreasuresParams;
    engine::Handle<ui::LocalizedText> SacrificesParams;
    engine::Handle<engine::Node> TreasureGrid;
    std::function<TreasureWidgetScript&(engine::Node& grid)> TreasureWidgetPrefab;

    void RenderContents(engine::Node* parent) override;
    void UpdateVisual();

protected:
    void Listen(ListenerTable& listeners) override;
};

// ---- the templates ----

struct TowerModalTemplates {
    ModalTemplate<TowerLandingChooserModal> Chooser;
    ModalTemplate<TributeModal> Tribute;
    ModalTemplate<TowerLandingRewardsModal> LandingRewards;
    ModalTemplate<TowerStatsModal> Stats;
    ModalTemplate<DungeonSettingsModal> Settings;
    ModalTemplate<TowerFailedModal> Failed;
};

// The reward modals' tiles open their details through `detailModals`, as every other reward tile does.
TowerModalTemplates MakeTowerModalTemplates(engine::Scene& scene, const engine::AssetBinder& binder,
                                            std::shared_ptr<const RewardDetailModals> detailModals);

// The details of a tower treasure reward, opened from its reward tile.
RewardDetailModals MakeTowerDetailModals(engine::Scene& scene, const engine::AssetBinder& binder);

// The component-qualified names the tower's modals meet their assets through.
void AddTowerScreenAliases(engine::AssetAliases& aliases);

}  // namespace vr
