/*
 * Builds three small event modals and handles their buttons. The two note modals share one builder
 * and a close handler that asks for the top modal to be removed. The claim modal reaches the claim
 * only through two functions set by its factory, one for the amounts and one for the claim itself.
 * Collect disables its button, waits for the result, and then either closes the modal or enables
 * the button again.
 */
#include "events/screens/EventModals.h"

#include "app/PageParts.h"
#include "app/modals/ModalBuild.h"
#include "common/Debug.h"
#include "common/Lifetime.h"
#include "events/screens/EventScreenParts.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <string>

namespace vr {

namespace es = event_screens;
namespace pp = page_parts;

void EventNoteModal::Bind(engine::AssetBinder& b) {
    ModalView::Bind(b);
    b.Field("SE_RemoveTopModalInStack", SE_RemoveTopModalInStack);
}

void EventNoteModal::OnCloseButtonSelected() {
    PlayTap();
    RaiseIf(SE_RemoveTopModalInStack);
}

// Calls the EventNoteModal version, not ModalView's, so that the event used by the close button is
// bound too.
void EventInfoModal::Bind(engine::AssetBinder& b) {
    EventNoteModal::Bind(b);
    b.Field("SO_DungeonEvents", SO_DungeonEvents);
}

void EventInfoModal::UpdateVisual() {
    if (!SO_DungeonEvents) {
        return;
    }
    auto shown = SO_DungeonEvents->CurrentEvent();
    if (!shown) {
        shown = SO_DungeonEvents->NextEvent();
    }
    if (!shown) {
        shown = SO_DungeonEvents->PreviousEvent();
    }
    // With no event at all, the title and text keep the terms given when the modal was built.
    if (!shown) {
        return;
    }
    if (ui::LocalizedText* header = HeaderText.Get()) {
        header->SetTerm(es::Term(shown->DisplayNameKey));
    }
    if (ui::LocalizedText* desc = EventDescLocalize.Get()) {
        desc->SetTerm(es::Term(shown->InfoKey));
    }
}

void EventClaimRewardsModal::Bind(engine::AssetBinder& b) {
    ModalView::Bind(b);
    b.Field("SE_RemoveTopModalInStack", SE_RemoveTopModalInStack);
}

// Reads the amounts afresh on each call and keeps no copy. If no Rewards function is set, a
// default ClaimRewards is shown instead.
void EventClaimRewardsModal::UpdateVisual() {
    const ClaimRewards rewards = Rewards ? Rewards() : ClaimRewards{};
    if (ui::Text* renown = RenownText.Get()) {
        renown->SetText(std::to_string(rewards.Of(DungeonRewardItemType::Renown)));
    }
    if (ui::Text* chests = ChestsText.Get()) {
        chests->SetText(std::to_string(rewards.Of(DungeonRewardItemType::GachaChest)));
    }
}

// Runs as a coroutine that nobody awaits, so the outcome is handled here: a finished claim closes
// the modal and a failed one lets the player try again.
engine::FireAndForget EventClaimRewardsModal::OnCollectButtonSelected() {
    PlayTap();
    if (ui::Button* button = CollectButton.Get()) {
        // The button's state doubles as the guard against a second claim. It is disabled before
        // the wait begins, so another press during the wait returns here.
        if (!button->interactable()) {
            co_return;
        }
        button->SetInteractable(false);
    }
    if (!Collect) {
        co_return;
    }
    // Taken before the wait and kept in the coroutine's own frame. The modal may be destroyed
    // while the claim runs; its alive_ then goes with it and this weak pointer expires. No member
    // may be touched after the wait until that has been checked.
    const std::weak_ptr<bool> alive = alive_;
    const ClaimResult result = co_await Collect();
    if (!IsAlive(alive)) {
        co_return;
    }
    // AlreadyCollected counts as finished, since another try could pay nothing more. The button
    // stays disabled on this path while the modal is being removed.
    if (result == ClaimResult::Paid || result == ClaimResult::AlreadyCollected) {
        RaiseIf(SE_RemoveTopModalInStack);
        co_return;
    }
    // The result is logged as its enum number. Every result other than the two above comes here,
    // including the Failed returned when there is no claim collection.
    Debug::LogWarningFormat("The event rewards were not claimed ({0}); Collect can be pressed again",
                            static_cast<int>(result));
    if (ui::Button* button = CollectButton.Get()) {
        button->SetInteractable(true);
    }
}

namespace {

// Hands back the text through the reference parameter and the title's node as the return value;
// the callers here use only the text.
engine::Node& AddModalTitle(engine::Node& panel, ui::LocalizedText*& text, const std::string& term) {
    engine::Node& title = panel.AddChild("TitleRect");
    pp::PlaceBand(title, 16.0f, 44.0f, 60.0f);
    text = &pp::AddTermText(title, "Title", term, 26.0f);
    return title;
}

// A note modal's frame: its corner close, title and text.
template <class Modal>
Modal& BuildNoteModal(engine::Node& root, const engine::AssetBinder& binder, const std::string& title,
                      const std::string& text, ui::LocalizedText*& desc) {
    // Modal must derive from EventNoteModal, because HeaderText and OnCloseButtonSelected are used
    // below. The description's text goes back through desc, since the base class has no field for
    // it.
    auto& modal = BuildModalFrame<Modal>(root, binder);
    modal.Container->SetAnchors({0.08f, 0.3f}, {0.92f, 0.7f});
    engine::Node& panel = modal.Container->GetNode();
    const engine::Handle<Modal> self(modal);
    // The button holds a handle and tests it on each press, so it does not reach a modal that is
    // gone.
    AddCornerCloseButton(panel, [self] {
        if (self) {
            self->OnCloseButtonSelected();
        }
    });
    ui::LocalizedText* header = nullptr;
    AddModalTitle(panel, header, title);
    modal.HeaderText = header;
    engine::Node& descRect = panel.AddChild("DescRect");
    pp::PlaceBand(descRect, 72.0f, 230.0f, 24.0f);
    desc = &pp::AddTermText(descRect, "Desc", text, 19.0f, ui::TextAlign::UpperLeft);
    // Relies on AddTermText having put a Text on the same node as the LocalizedText, as the result
    // is used without a null test. Wrapping lets the description run over several lines.
    desc->GetNode().GetComponent<ui::Text>()->wrap = true;
    return modal;
}

}  // namespace

ModalTemplate<EventInfoModal> MakeEventInfoModalTemplate(engine::Scene& scene, const engine::AssetBinder& binder) {
    return {scene, "EventInfoModal", [binder](engine::Node& root) -> EventInfoModal& {
                ui::LocalizedText* desc = nullptr;
                auto& modal = BuildNoteModal<EventInfoModal>(root, binder, "EVT/EVT_HdrEvents", "", desc);
                // Kept because UpdateVisual replaces the term with the event's own description.
                modal.EventDescLocalize = desc;
                return modal;
            }};
}

ModalTemplate<EventChestInfoModal> MakeEventChestInfoModalTemplate(engine::Scene& scene,
                                                                   const engine::AssetBinder& binder) {
    return {scene, "EventChestInfoModal", [binder](engine::Node& root) -> EventChestInfoModal& {
                // Needed only to satisfy the builder; this modal's text is fixed, so the pointer
                // is dropped.
                ui::LocalizedText* desc = nullptr;
                return BuildNoteModal<EventChestInfoModal>(root, binder, "EVT/EVT_ChestInfoTitle",
                                                           "EVT/EVT_ChestInfoDesc", desc);
            }};
}

ModalTemplate<EventClaimRewardsModal> MakeEventClaimRewardsModalTemplate(engine::Scene& scene,
                                                                         const engine::AssetBinder& binder,
                                                                         std::function<EventClaimCollection*()> claim) {
    // Both captures are copies because the lambda can run after the factory has returned.
    return {scene, "EventClaimRewardsModal", [binder, claim](engine::Node& root) -> EventClaimRewardsModal& {
                auto& modal = BuildModalFrame<EventClaimRewardsModal>(root, binder);
                modal.Container->SetAnchors({0.08f, 0.32f}, {0.92f, 0.68f});
                engine::Node& panel = modal.Container->GetNode();
                const engine::Handle<EventClaimRewardsModal> self(modal);
                ui::LocalizedText* header = nullptr;
                AddModalTitle(panel, header, "EVT/EVT_ClaimRewards");
                // Adds one row with a label on the left and returns the amount's text on the
                // right, for UpdateVisual to fill. It refers to panel by reference and is used
                // only during this build.
                const auto line = [&panel](const char* name, const char* term, float top) -> ui::Text& {
                    engine::Node& row = panel.AddChild(name);
                    pp::PlaceBand(row, top, 36.0f, 40.0f);
                    pp::AddTermText(row, "Label", term, 20.0f, ui::TextAlign::MiddleLeft);
                    return pp::AddText(row, "Amount", 22.0f, ui::TextAlign::MiddleRight);
                };
                modal.RenownText = &line("RenownRow", "EVT/EVT_ClaimRenown", 80.0f);
                modal.ChestsText = &line("ChestsRow", "EVT/EVT_ClaimChests", 124.0f);
                engine::Node& collect = panel.AddChild("CollectButton");
                pp::PlaceFromTop(collect, 190.0f, 240.0f, 56.0f);
                modal.CollectButton = &pp::MakeButton(collect, "REW/REW_Collect", 20.0f, [self] {
                    if (self) {
                        self->OnCollectButtonSelected();
                    }
                });
                // The collection is fetched through claim on each call instead of being stored, so
                // the modal holds no pointer that could outlive it. With no collection the amounts
                // come from a default ClaimRewards.
                modal.Rewards = [claim] {
                    EventClaimCollection* live = claim ? claim() : nullptr;
                    return live ? live->ClaimableRewards() : ClaimRewards{};
                };
                // This lambda is itself a coroutine, and its capture lives in the closure that the
                // modal owns, not in the coroutine frame. claim is therefore read only before the
                // wait, as the modal may be destroyed during it. Code added after the co_await
                // must not use claim.
                modal.Collect = [claim]() -> engine::Task<ClaimResult> {
                    EventClaimCollection* live = claim ? claim() : nullptr;
                    if (!live) {
                        co_return ClaimResult::Failed;
                    }
                    co_return co_await live->CollectEventRewards();
                };
                return modal;
            }};
}

}  // namespace vr
