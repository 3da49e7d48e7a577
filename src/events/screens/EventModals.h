#pragma once

// The events screen's small modals. EventInfoModal shows the event's
// name and description (the current event, else the next, else the last
// one); EventChestInfoModal, opened from the event chest list, tells what
// event chests are, in fixed text. EventClaimRewardsModal shows what the final standing of the last
// event pays (renown and gacha chests, summed over its leaderboards) and
// claims it once on Collect; it closes when the claim is over and stays
// open, Collect usable again, when the claim failed.

#include "app/modals/ModalTemplate.h"
#include "app/modals/ModalView.h"
#include "events/EventClaim.h"
#include "events/EventClaimCollection.h"
#include "events/records/EventHolders.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Task.h"

#include <functional>
#include <memory>

namespace vr {

namespace ui {
class Button;
class LocalizedText;
class Text;
}  // namespace ui

// The information modals: a title, a text and a corner close.
class EventNoteModal : public ModalView {
public:
    EventNoteModal() : ModalView({.useBrickBG = false, .allowFullScreenDismiss = false}) {}
    void Bind(engine::AssetBinder& binder) override;

    engine::Handle<ui::LocalizedText> HeaderText;
    GameEvent* SE_RemoveTopModalInStack = nullptr;

    void OnCloseButtonSelected();
};

class EventInfoModal : public EventNoteModal {
public:
    std::string TypeName() const override { return "EventInfoModal"; }
    void Bind(engine::AssetBinder& binder) override;

    engine::Handle<ui::LocalizedText> EventDescLocalize;
    DungeonEventListVariable* SO_DungeonEvents = nullptr;

    void UpdateVisual();
};

class EventChestInfoModal : public EventNoteModal {
public:
    std::string TypeName() const override { return "EventChestInfoModal"; }
};

class EventClaimRewardsModal : public ModalView {
public:
    EventClaimRewardsModal() : ModalView({.useBrickBG = false, .allowFullScreenDismiss = false}) {}
    std::string TypeName() const override { return "EventClaimRewardsModal"; }
    void Bind(engine::AssetBinder& binder) override;

    GameEvent* SE_RemoveTopModalInStack = nullptr;
    engine::Handle<ui::Text> RenownText;
    engine::Handle<ui::Text> ChestsText;
    engine::Handle<ui::Button> CollectButton;
    // What the claim pays, and the claim itself (EventClaimCollection's).
    std::function<ClaimRewards()> Rewards;
    std::function<engine::Task<ClaimResult>()> Collect;

    void UpdateVisual();
    engine::FireAndForget OnCollectButtonSelected();

private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

ModalTemplate<EventInfoModal> MakeEventInfoModalTemplate(engine::Scene& scene, const engine::AssetBinder& binder);
ModalTemplate<EventChestInfoModal> MakeEventChestInfoModalTemplate(engine::Scene& scene,
                                                                   const engine::AssetBinder& binder);
ModalTemplate<EventClaimRewardsModal> MakeEventClaimRewardsModalTemplate(engine::Scene& scene,
                                                                         const engine::AssetBinder& binder,
                                                                         std::function<EventClaimCollection*()> claim);

}  // namespace vr
