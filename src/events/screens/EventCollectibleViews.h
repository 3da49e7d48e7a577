#pragma once

// The event collectibles on screen. EventCollectibleWidget is one cell of
// an event panel's collection: the icon, grey until the player owns the
// collectible; a tap opens EventCollectiblePopupScript, the details: name,
// icon, how many were found, where it is found (the event, by its name),
// its threshold rewards, and a Collect button while it shows a pending
// reward.

#include "app/modals/ModalTemplate.h"
#include "events/records/EventCollectibleReward.h"
#include "events/records/EventHolders.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "loot/screens/RewardCollectModal.h"
#include "loot/screens/RewardHistoryItemWidget.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

#include <functional>
#include <memory>

namespace vr {

namespace ui {
class Image;
class LocalizedText;
}  // namespace ui

struct InstancedEventCollectible;

class EventCollectiblePopupScript : public RewardCollectModal {
public:
    EventCollectiblePopupScript() : RewardCollectModal({.useBrickBG = false, .allowFullScreenDismiss = true}) {}
    std::string TypeName() const override { return "EventCollectiblePopupScript"; }
    void Bind(engine::AssetBinder& binder) override;
    void RenderContents(engine::Node* parent) override;

    InstancedEventCollectiblesVariable* SO_InstancedEventCollectibles = nullptr;
    DungeonEventListVariable* SO_DungeonEvents = nullptr;
    engine::Handle<ui::LocalizedText> TitleLocalize;
    engine::Handle<ui::LocalizedText> FoundInParams;
    engine::Handle<ui::LocalizedText> FoundNumParams;
    engine::Handle<engine::Node> FoundNumRect;
    engine::Handle<engine::Node> FoundInLine;
    engine::Handle<ui::Image> Icon;
    engine::Handle<engine::Node> RewardsRect;
    engine::Handle<engine::Node> RewardInfoRect;
    engine::Handle<engine::Node> RewardsVert;

    const std::shared_ptr<InstancedEventCollectible>& Collectible() const { return collectible; }
    void SetCollectible(std::shared_ptr<InstancedEventCollectible> owned) { collectible = std::move(owned); }
    std::shared_ptr<EventCollectible> Item();
    void SetItem(std::shared_ptr<EventCollectible> definition) { item = std::move(definition); }
    const std::shared_ptr<EventCollectibleReward>& Reward() const { return reward; }
    void SetReward(std::shared_ptr<EventCollectibleReward> pending) { reward = std::move(pending); }

    void UpdateVisual();
    void OnCollectibleRestrictionNameLoaded(const std::string& key);
    void CloseButtonSelected();

protected:
    std::shared_ptr<IReward> HeldReward() const override { return reward; }
    bool IsOwnReward(const std::shared_ptr<IReward>& collected) const override;
    void CollectWithoutReward() override;

private:
    std::shared_ptr<EventCollectible> Shown();
    // The name term of the event whose set holds the collectible, or none.
    std::string EventNameTerm(const EventCollectible& definition) const;

    std::shared_ptr<InstancedEventCollectible> collectible;
    std::shared_ptr<EventCollectible> item;
    std::shared_ptr<EventCollectibleReward> reward;
};

ModalTemplate<EventCollectiblePopupScript> MakeEventCollectiblePopupTemplate(engine::Scene& scene,
                                                                             const engine::AssetBinder& binder);

// The popup an event collectible reward's tile opens, for the reward tiles' makers.
RewardDetailModals MakeEventCollectibleDetailModals(engine::Scene& scene, const engine::AssetBinder& binder);

class EventCollectibleWidget : public engine::Component {
public:
    EventCollectibleWidget();
    std::string TypeName() const override { return "EventCollectibleWidget"; }
    void Bind(engine::AssetBinder& binder) override;

    engine::Handle<ui::Image> Icon;
    InstancedEventCollectiblesVariable* SO_InstancedEventCollectibles = nullptr;
    GameEventOfInstancedEventCollectible* SE_InstancedEventCollectibleUpdated = nullptr;
    GameEventOfIModalViewBool* SE_AddModalToStack = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    std::function<EventCollectiblePopupScript*()> BaseItemModalPrefab;

    const std::shared_ptr<EventCollectible>& BaseItem() const { return baseItem; }
    void SetBaseItem(std::shared_ptr<EventCollectible> item) { baseItem = std::move(item); }

    void UpdateVisual();
    void OnInstancedEventCollectibleUpdated(const std::shared_ptr<InstancedEventCollectible>& owned);
    void OnDetailsButtonSelected();

protected:
    // Shown again, it draws the finds as they stand now: a find made while it was hidden counts.
    void OnEnable() override {
        listeners_.Enable();
        UpdateVisual();
    }
    void OnDisable() override { listeners_.Disable(); }

private:
    ListenerTable listeners_;
    std::shared_ptr<EventCollectible> baseItem;
};

}  // namespace vr
