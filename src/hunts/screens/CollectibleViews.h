#pragma once

// The views of one collectible: the detail popup (name, found count, where
// it drops, its threshold rewards, and Collect for a waiting collectible
// reward), the collection's buttons that open it, one threshold line, and
// one prize of a completed hunt. They change nothing but the cached drop
// place of a collectible bound to one dungeon; collecting goes through the
// rewards manager.

#include "app/modals/ModalTemplate.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "framework/Variables.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/OneShotReply.h"
#include "framework/TypedEvents.h"
#include "hunts/records/Collectible.h"
#include "hunts/records/CollectibleReward.h"
#include "hunts/records/InstancedCollectible.h"
#include "hunts/records/MotivationCollectible.h"
#include "loot/screens/RewardCollectModal.h"
#include "loot/screens/RewardHistoryItemWidget.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Node.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/RectTransform.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vr::ui {
class Button;
class Image;
class LocalizedText;
class Text;
}  // namespace vr::ui

namespace vr {

using GameEventOfCollectibleCounter = GameEventOfT<std::shared_ptr<InstancedCollectible>>;

// Where a collectible bound to one dungeon drops: the dungeon's name in a
// phrase, or the restriction's label while the name is not known.
std::string DungeonDropPlace(DropRestriction restriction, const std::string& dungeonName);

// Tints of a collectible's icon: its colours once found, grey while held at 0.
ui::Color CollectibleIconTint(bool greyed);

class ThresholdRewardInfo : public engine::Component {
public:
    std::string TypeName() const override { return "ThresholdRewardInfo"; }

    engine::Handle<ui::LocalizedText> RewardParams;

    const std::shared_ptr<CollectibleQuantityReward>& Reward() const { return reward_; }
    void SetReward(std::shared_ptr<CollectibleQuantityReward> reward) { reward_ = std::move(reward); }
    void UpdateVisual();

    // What a threshold pays, as the line names it; empty for a kind that pays nothing.
    static std::string RewardName(const CollectibleQuantityReward& reward);

private:
    std::shared_ptr<CollectibleQuantityReward> reward_;
};

// The parts of a collectible's detail panel, in the order they stand from the
// top: title, icon, found count, found-in line (`foundInHeight` tall, wrapped),
// the threshold caption and list, and the Collect area at the foot (hidden).
struct CollectiblePopupLayout {
    ui::LocalizedText* Title = nullptr;
    ui::Image* Icon = nullptr;
    ui::LocalizedText* FoundNum = nullptr;
    engine::Node* FoundNumRect = nullptr;
    ui::LocalizedText* FoundIn = nullptr;
    engine::Node* FoundInLine = nullptr;
    engine::Node* RewardInfoRect = nullptr;
    engine::Node* RewardsRect = nullptr;
    engine::Node* RewardsVert = nullptr;
    engine::Node* CollectRect = nullptr;
    ui::Button* CollectButton = nullptr;
};
CollectiblePopupLayout BuildCollectiblePopupLayout(engine::Node& panel, float foundInHeight,
                                                   std::function<void()> onClose, std::function<void()> onCollect);

// The layout above on a popup's container, its parts bound to the popup's
// fields of the same names and its buttons to its close and collect handlers.
template <class M>
CollectiblePopupLayout BuildCollectiblePopupFor(M& modal, float foundInHeight) {
    const engine::Handle<M> self(modal);
    const CollectiblePopupLayout parts = BuildCollectiblePopupLayout(
        modal.Container->GetNode(), foundInHeight,
        [self] {
            if (self) {
                self->CloseButtonSelected();
            }
        },
        [self] {
            if (self) {
                self->OnCollectButtonSelected();
            }
        });
    modal.TitleLocalize = parts.Title;
    modal.Icon = parts.Icon;
    modal.FoundNumParams = parts.FoundNum;
    modal.FoundNumRect = engine::Handle<engine::Node>(parts.FoundNumRect);
    modal.FoundInParams = parts.FoundIn;
    modal.FoundInLine = engine::Handle<engine::Node>(parts.FoundInLine);
    modal.RewardInfoRect = engine::Handle<engine::Node>(parts.RewardInfoRect);
    modal.RewardsRect = engine::Handle<engine::Node>(parts.RewardsRect);
    modal.RewardsVert = engine::Handle<engine::Node>(parts.RewardsVert);
    modal.CollectButton = parts.CollectButton;
    modal.CollectRect = engine::Handle<engine::Node>(parts.CollectRect);
    return parts;
}

// One line per threshold reward under vert, in order.
void AddThresholdLines(engine::Node& vert, const std::vector<CollectibleQuantityReward>& rewards);

class CollectiblePopupScript : public RewardCollectModal {
public:
    CollectiblePopupScript() : RewardCollectModal({.useBrickBG = false, .allowFullScreenDismiss = true}) {}

    std::string TypeName() const override { return "CollectiblePopupScript"; }
    void Bind(engine::AssetBinder& binder) override;
    void RenderContents(engine::Node* parent) override;

    PartyDungeonsVariable* SO_PartyDungeons = nullptr;
    GameEventString* SE_RequestDungeonDisplayName = nullptr;
    GameEventString* SE_RequestDungeonDisplayNameResponse = nullptr;
    CueEventOfString DungeonDisplayNameEvent;

    engine::Handle<ui::LocalizedText> TitleLocalize;
    engine::Handle<ui::LocalizedText> FoundInParams;
    engine::Handle<engine::Node> FoundInLine;
    engine::Handle<ui::LocalizedText> FoundNumParams;
    engine::Handle<engine::Node> FoundNumRect;
    engine::Handle<ui::Image> Icon;
    engine::Handle<engine::Node> RewardsRect;
    engine::Handle<engine::Node> RewardInfoRect;
    engine::Handle<engine::Node> RewardsVert;

    // The party's counter of a collectible.
    void SetCollectible(std::shared_ptr<InstancedCollectible> counter) { collectible_ = std::move(counter); }
    // The party's counter of a won prize.
    void SetPrize(std::shared_ptr<InstancedMotivationCollectible> prize) { prize_ = std::move(prize); }
    // A catalogue entry the party never held (the developer's view).
    void SetDefinition(std::shared_ptr<vr::Collectible> definition) { definition_ = std::move(definition); }
    void SetPrizeDefinition(std::shared_ptr<MotivationCollectible> definition) {
        prizeDefinition_ = std::move(definition);
    }
    // A collectible reward that may still wait to be collected.
    void SetReward(std::shared_ptr<CollectibleReward> reward) { reward_ = std::move(reward); }
    const std::shared_ptr<CollectibleReward>& Reward() const { return reward_; }

    void UpdateVisual();
    void OnCollectibleRestrictionNameLoaded(const std::string& displayNameKey);
    // The corner button: the modal stack takes the popup off and shows the one below.
    void CloseButtonSelected();

protected:
    void OnDisable() override;
    std::shared_ptr<IReward> HeldReward() const override;
    bool IsOwnReward(const std::shared_ptr<IReward>& reward) const override;
    void CollectWithoutReward() override;

private:
    std::shared_ptr<vr::Collectible> Definition() const;
    std::shared_ptr<MotivationCollectible> PrizeDefinition() const;
    std::int32_t Found() const;
    bool HasCounter() const { return collectible_ || prize_; }
    void ShowDropPlace(const vr::Collectible& definition);
    void ShowThresholds(const vr::Collectible& definition);

    std::shared_ptr<InstancedCollectible> collectible_;
    std::shared_ptr<InstancedMotivationCollectible> prize_;
    std::shared_ptr<vr::Collectible> definition_;
    std::shared_ptr<MotivationCollectible> prizeDefinition_;
    std::shared_ptr<CollectibleReward> reward_;
    OneShotReplyFor<GameEventString> nameReply_{EndOfFrameOf(*this)};
};

ModalTemplate<CollectiblePopupScript> MakeCollectiblePopupTemplate(engine::Scene& scene,
                                                                   const engine::AssetBinder& binder);

// Opens a filled popup over the current modal; no popup without a template or the event.
using CollectiblePopupOpener = std::function<void(CollectiblePopupScript&)>;
void OpenCollectiblePopup(const ModalTemplate<CollectiblePopupScript>& popup, GameEventOfIModalViewBool* add,
                          const CollectiblePopupOpener& fill);

// The popup a collectible reward's tile opens, for the reward tiles' makers.
RewardDetailModals MakeCollectibleDetailModals(engine::Scene& scene, const engine::AssetBinder& binder);

// One button of the collection grids: the collectible's icon (grey while
// held at 0, the unknown picture and not pressable without a definition);
// a tap opens its popup.
class CollectibleButtonWidget : public engine::Component {
public:
    std::string TypeName() const override { return "CollectibleButtonWidget"; }
    void Bind(engine::AssetBinder& binder) override;

    std::shared_ptr<InstancedCollectible> Item;
    std::shared_ptr<InstancedMotivationCollectible> Prize;
    std::string KeyId;
    engine::Handle<ui::Button> ItemButton;
    engine::Handle<ui::Image> ItemImage;
    // The found count under the icon, when the cell has one.
    engine::Handle<ui::Text> CountText;
    ModalTemplate<CollectiblePopupScript> CollectiblePopupPrefab;
    GameEventOfIModalViewBool* SE_AddModalViewStack = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    GameEventOfCollectibleCounter* SE_InstancedCollectibleUpdated = nullptr;

    // The catalogue entry shown when no counter is held (the developer's view).
    std::shared_ptr<vr::Collectible> BaseItem;
    std::shared_ptr<MotivationCollectible> BasePrize;

    void UpdateVisual();
    void OnItemButtonSelected();
    std::string collectibleAssetName() const;
    // A catalogue entry to show: a pressable button.
    bool HasDefinition() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnInstancedCollectibleUpdated(const std::shared_ptr<InstancedCollectible>& counter);
    ListenerTable listeners_;
};

// One prize of a completed hunt: its picture, name and motivation.
class MotivationRewardWidget : public engine::Component {
public:
    std::string TypeName() const override { return "MotivationRewardWidget"; }

    std::shared_ptr<MotivationCollectible> Item;
    engine::Handle<ui::Image> Icon;
    engine::Handle<ui::LocalizedText> MotivationParams;

    void UpdateVisual();
};

}  // namespace vr
