#pragma once

// The daily roll's screens. DailyRollWidget is the roll panel of the Rolls
// page (tier, streak, total rolls, usable slots or the time to the next one,
// the Roll button); RollRewardModal is the result (the die on the face
// thrown, its description, the prizes, Collect and Sell);
// LastXDailyRollDropsWidget the row of uncollected prizes; DailyRollInfo the
// home screen's die and DailyRollFooterButton the footer's counter;
// RenownInfo shows the party's renown. Widgets draw from the shared state
// when enabled and then follow its events.

#include "app/modals/ModalTemplate.h"
#include "app/modals/ModalView.h"
#include "app/navigation/SubMatrixScreen.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "loot/screens/RewardHistoryItemWidget.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "progress/records/DailyRollCountdownItem.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vr {

namespace ui {
class Button;
class Image;
class LocalizedText;
class Text;
}  // namespace ui
namespace render {
class AudioSource;
}

class DiceDisplay;
class FirebasePlayerDataVariable;
struct InstancedDailyRewardDrop;

// The usable slots at the server-corrected now; 0 while that is not known.
int UsableRollSlots(const FirebasePlayerDataVariable* player, const DailyRollCountdownItemListVariable* slots);

class RollRewardModal : public ModalView {
public:
    RollRewardModal() : ModalView({.useBrickBG = false, .allowFullScreenDismiss = true}) {}
    std::string TypeName() const override { return "RollRewardModal"; }
    void Bind(engine::AssetBinder& binder) override;

    VersionConfigVariable* SO_VersionConfig = nullptr;
    GameEventOfRewardHistoryItemList* SE_CollectRewardHistoryItems = nullptr;
    GameEventOfRewardHistoryItemList* SE_SellRewardsForGold = nullptr;
    GameEventOfRewardHistoryItemList* SE_RewardsSoldForGold = nullptr;
    GameEventOfRewardHistoryItemList* SE_RewardHistoryItemsCollected = nullptr;
    GameEvent* RemoveCurrentModalGameEvent = nullptr;

    std::shared_ptr<InstancedDailyRewardDrop> RewardDrop;
    engine::Handle<engine::Node> PrizeHorz;
    std::function<RewardHistoryItemWidget&(engine::Node& row)> ItemWidget;
    engine::Handle<DiceDisplay> Die;
    engine::Handle<ui::Text> DiceRollText;
    engine::Handle<ui::LocalizedText> DetailsLocalize;
    engine::Handle<ui::Button> CollectButton;
    engine::Handle<engine::Node> SellForGoldContainer;
    engine::Handle<ui::LocalizedText> SellParams;
    // Says why a Collect left prizes behind (no room for them in the bag or among the enchants).
    engine::Handle<engine::Node> RedeemFailedView;
    engine::Handle<ui::LocalizedText> RedeemFailedText;

    void UpdateVisual();
    void OnCollectButtonSelected();
    void OnSellButtonSelected();
    void CloseModal() override;

    bool anyEnchantsOrGear() const;
    std::vector<std::shared_ptr<RewardHistoryItem>> enchantsAndGear() const;
    // The gold the shown enchants and gear sell for.
    std::int64_t SellPrice() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    // Already taken off by the modal manager: only goes.
    void OnModalRemoved() override;

private:
    void OnAnswered(const ListRef<std::shared_ptr<RewardHistoryItem>>& items);
    void OnCollected(const ListRef<std::shared_ptr<RewardHistoryItem>>& items);

    ListenerTable listeners_;
    bool closing_ = false;
};

class DailyRollWidget : public engine::Component {
public:
    std::string TypeName() const override { return "DailyRollWidget"; }
    void Bind(engine::AssetBinder& binder) override;

    FirebasePlayerDataVariable* SO_FirebasePlayerData = nullptr;
    DailyRollCountdownItemListVariable* SO_DailyRollCountdownItemList = nullptr;
    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    IntVariable* SO_CurrentDailyRollTier = nullptr;
    PlayerSettingsVariable* SO_PlayerSettings = nullptr;
    GameEvent* SE_DailyRollTableUpdated = nullptr;
    GameEvent* SE_DailyRollTierUpdated = nullptr;
    GameEvent* SE_DailyRollTotalRollsUpdate = nullptr;
    GameEventOfDailyRollCountdownItemList* SE_DailyRollTimerListUpdated = nullptr;
    GameEventOfInstancedDailyRewardDrop* SE_DailyRollRewardDropped = nullptr;
    GameEventDailyRollCountdownItem* SE_RequestRedeemDailyRoll = nullptr;
    GameEventIModalView* AddModalViewGameEvent = nullptr;
    GameEventInt* SE_RequestUpdateRollMessage = nullptr;
    GameEventOfMessageCatAndSubCat* SE_RequestRemoveMessageByCatSubCat = nullptr;

    std::shared_ptr<DailyRollCountdownItem> OldestItem;
    std::shared_ptr<DailyRollCountdownItem> NextRoll;
    int curReady = 0;
    float accumTime = 0.0f;

    engine::Handle<ui::LocalizedText> TierParams;
    engine::Handle<ui::LocalizedText> ChainParams;
    engine::Handle<ui::Text> TotalRollsText;
    engine::Handle<ui::LocalizedText> RollsAvailable;
    engine::Handle<ui::Button> RollButton;
    engine::Handle<ui::LocalizedText> RollButtonTerm;
    engine::Handle<render::AudioSource> RollSound;
    // Shows the face last thrown.
    engine::Handle<DiceDisplay> Die;
    std::function<RollRewardModal*()> RewardModalPrefab;

    int NumRollsAvailable();
    void UpdateVisual();
    void OnRollButtonSelected();
    void OnDailyRollRewardDropped(const std::shared_ptr<InstancedDailyRewardDrop>& drop);
    // The time to NextRoll, or the largest span when it is not known.
    std::chrono::seconds TimeLeft() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Invalidate() { numRollsAvailable_ = -1; numRollsSet_ = false; }
    void ShowTimeLeft(std::chrono::seconds left);

    int numRollsAvailable_ = -1;
    bool numRollsSet_ = false;
    ListenerTable listeners_;
};

class LastXDailyRollDropsWidget : public engine::Component {
public:
    std::string TypeName() const override { return "LastXDailyRollDropsWidget"; }
    void Bind(engine::AssetBinder& binder) override;

    RewardHistoryVariable* SO_DailyRollRewardHistory = nullptr;
    GameEvent* SE_DailyRollRewardHistoryUpdated = nullptr;
    engine::Handle<engine::Node> Row;
    std::function<RewardHistoryItemWidget&(engine::Node& row)> RewardHistoryPrefab;

    void OnRewardsHistoryUpdated();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    ListenerTable listeners_;
};

// The home die and the footer's counter: the count of usable slots, shown
// only above 0, and the active or inactive icon. The home die jiggles while
// a roll waits.
class DailyRollInfo : public engine::Component {
public:
    std::string TypeName() const override { return "DailyRollInfo"; }
    void Bind(engine::AssetBinder& binder) override;

    FirebasePlayerDataVariable* SO_FirebasePlayerData = nullptr;
    DailyRollCountdownItemListVariable* SO_DailyRollCountdownItemList = nullptr;
    GameEventOfDailyRollCountdownItemList* SE_DailyRollTimerListUpdated = nullptr;
    GameEvent* SE_ServerTimeOffsetUpdated = nullptr;

    engine::Handle<ui::Text> NumText;
    // Shown with the count.
    engine::Handle<engine::Node> Badge;
    engine::Handle<ui::Image> Icon;
    std::string InactiveSprite = "D20 Icon";
    std::string ActiveSprite = "Roll Notice Icon Colored 22x22";
    bool Jiggles = true;
    float jiggleInterval = 8.0f;
    float jiggleRange = 2.0f;

    void OnDailyRollTimersUpdated();
    bool RollWaiting() const { return rollsAvailable_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    ListenerTable listeners_;
    bool rollsAvailable_ = false;
    float t_ = 0.0f;
    float nextRoll_ = 0.0f;
    float jiggleLeft_ = 0.0f;
    bool startSet_ = false;
    float startX_ = 0.0f;
    float startY_ = 0.0f;
};

class RenownInfo : public engine::Component {
public:
    std::string TypeName() const override { return "RenownInfo"; }
    void Bind(engine::AssetBinder& binder) override;

    CharacterPartyVariable* SO_CharacterParty = nullptr;
    GameEvent* SE_RenownUpdated = nullptr;
    engine::Handle<ui::Text> AmountText;
    int MaxCharacters = 6;
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    GameEventIModalView* AddModalViewGameEvent = nullptr;
    // Makes the stats explanation.
    std::function<IModalView*()> ModalView;

    void OnRenownUpdated();
    void OnStatsModalButtonSelected();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    ListenerTable listeners_;
};

// The daily roll page (Rolls), the home die and the footer counter.
struct NavigationBuildOptions;
void AddDailyRollScreens(NavigationBuildOptions& navigation, const engine::AssetBinder& binder,
                         std::shared_ptr<const RewardDetailModals> detailModals,
                         std::function<void(SubMatrixScreen*)> rollScreenBuilt,
                         std::function<void()> homeDieTapped);

ModalTemplate<RollRewardModal> MakeRollRewardModalTemplate(engine::Scene& scene, const engine::AssetBinder& binder,
                                                           std::shared_ptr<const RewardDetailModals> detailModals);

void AddDailyRollAliases(engine::AssetAliases& aliases);

}  // namespace vr
