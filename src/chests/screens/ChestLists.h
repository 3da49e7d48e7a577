#pragma once

// The chest lists: one modal per pool (the character's chests, the party's
// royal chests, the gacha chests of events), one row per chest. A row opens
// its chest: an unrolled chest asks for its roll and waits for the answer
// for that very chest; a rolled one shows its rewards modal at once. The
// royal and gacha lists show their first ten chests and, when empty, a way
// to the bundle store.

#include "app/modals/ModalTemplate.h"
#include "app/modals/ModalView.h"
#include "chests/screens/ChestModals.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/SubscreenName.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "loot/records/RewardHistoryItem.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Task.h"

#include <functional>
#include <memory>
#include <string>

namespace vr {

namespace ui {
class Button;
class LocalizedText;
class Text;
}  // namespace ui

class CurrentDataSource;
struct PlayerCharacter;
struct PurchasedChest;
struct RewardDrop;

// One chest of a list. A character chest rolls through the classic drop
// roll and saves its character as soon as the rewards are stored.
class ChestRowWidget : public engine::Component {
public:
    std::string TypeName() const override { return "ChestRowWidget"; }
    void Bind(engine::AssetBinder& binder) override;

    ChestCategory Variant = ChestCategory::Character;
    std::shared_ptr<PurchasedChest> Item;
    engine::Handle<ui::LocalizedText> RewardsLocalize;
    engine::Handle<ui::Button> RewardsButton;
    ModalTemplate<ChestRewardsModal> RewardsModal;

    vr::CurrentDataSource* CurrentDataSource = nullptr;
    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    GameEventDropRequest* SE_RequestRedeemChestDrop = nullptr;
    GameEventRewardDrop* SE_PurchasedChestDropRewarded = nullptr;
    GameEventOfPurchasedChest* SE_RequestRedeemRoyalChestDrop = nullptr;
    GameEventOfPurchasedChest* SE_RoyalChestDropRewarded = nullptr;
    GameEventOfPurchasedChest* SE_RequestRedeemGachaChestDrop = nullptr;
    GameEventOfPurchasedChest* SE_GachaChestDropRewarded = nullptr;
    GameEventOfIModalViewBool* SE_AddModalViewStack = nullptr;
    GameEventOfMetricCategoryAndInt* SE_RequestIncrementMetricCategory = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;

    void UpdateVisual();
    engine::FireAndForget OnRedeemButtonSelected();
    void OnChestDropRewarded(const std::shared_ptr<PurchasedChest>& chest);
    void OnCharacterChestDropRewarded(const std::shared_ptr<RewardDrop>& drop);
    ChestRewardsModal* ShowRewards();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    ListenerTable answers_;
    bool awaiting_ = false;
    // A character chest's answer is taken only while its own request is
    // being raised, so a second row never takes the first row's rewards.
    bool inOwnRequest_ = false;
};

class ChestListModal : public ModalView {
public:
    static constexpr std::size_t kMaxRows = 10;

    ChestListModal() : ModalView({false, true, CloseVariant::DestroyInactive}) {}
    std::string TypeName() const override { return "ChestListModal"; }
    void Bind(engine::AssetBinder& binder) override;
    void RenderContents(engine::Node* parent) override;

    ChestCategory Variant = ChestCategory::Character;
    engine::Handle<ui::Text> ChestCountText;
    engine::Handle<engine::Node> ChestsVert;
    engine::Handle<engine::Node> ChestListContainer;
    engine::Handle<engine::Node> NoChestsContainer;
    engine::Handle<ui::LocalizedText> DescParams;
    std::function<ChestRowWidget&(engine::Node& parent, std::size_t index)> RowPrefab;
    // The event chest list's information modal; its button shows only when it is set.
    std::function<IModalView*()> InfoModalPrefab;
    engine::Handle<engine::Node> InfoButton;

    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    PartyChestsVariable* SO_PartyChests = nullptr;
    GachaChestsVariable* SO_GachaChests = nullptr;
    DropConfigVariable* SO_DropConfig = nullptr;
    GameEvent* SE_PurchasedChestCountUpdated = nullptr;
    GameEvent* SE_PartyPurchasedChestsUpdated = nullptr;
    GameEvent* SE_GachaChestsUpdated = nullptr;
    GameEvent* SE_RemoveTopModalInStack = nullptr;
    GameEventOfSubscreenName* SE_RequestSetSubscreenByName = nullptr;
    GameEventOfIModalViewBool* SE_AddModalViewStack = nullptr;

    const std::vector<std::shared_ptr<PurchasedChest>>* Pool() const;
    void UpdateVisual();
    void OnPoolUpdated();
    void OnCloseButtonSelected();
    void OnNoChestsButtonSelected();
    void OnInfoButtonSelected();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    ListenerTable listeners_;
};

ModalTemplate<ChestListModal> MakeChestListModalTemplate(engine::Scene& scene, const engine::AssetBinder& binder,
                                                         ChestCategory variant,
                                                         std::shared_ptr<const RewardDetailModals> detailModals);

}  // namespace vr
