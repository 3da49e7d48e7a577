/*
 * Drives the modals of an event dungeon run and builds their node trees. The rewards modal keeps
 * no list of its own: it reads the pending rewards straight from the record, and its buttons only
 * raise events that carry this record. An update event for the same record then redraws the modal
 * or removes it. Bind has to run before OnEnable, because it registers the listener that OnEnable
 * switches on.
 */
#include "events/modals/EventDungeonModals.h"

#include "app/modals/ModalBuild.h"
#include "common/AnalyticsManager.h"
#include "common/Debug.h"
#include "dungeons/screens/DungeonRewardsModal.h"
#include "dungeons/screens/DungeonWidgets.h"
#include "events/records/DungeonEvent.h"
#include "events/records/PlayerEvent.h"
#include "loot/screens/RewardHistoryItemWidget.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace vr {

using namespace dungeon_widgets;

void AddEventDungeonModalAliases(engine::AssetAliases& aliases) {
    aliases.Add("EventDungeonSettingsModal.SE_AddModalViewBool", "SE_AddModalViewStack");
    aliases.Add("FleeEventDungeonModal.SE_FleeDungeon", "SE_FleeEventDungeon");
    // The sale of an event dungeon's rewards is the tracker's.
    aliases.Add("EventDungeonRewardsModal.SE_SellRewardsForGold", "SE_SellEventDungeonRewards");
    // The part after the dot must match the field name used in EventDungeonRewardsModal::Bind, or
    // the alias is not applied.
    aliases.Add("EventDungeonRewardsModal.SE_PlayerEventDungeonInfoUpdated", "SE_PlayerEventDungeonUpdated");
}

// ---- Failed ---------------------------------------------------------------

void EventDungeonFailedModal::UpdateVisual() {
    ui::LocalizedText* desc = Desc.Get();
    if (!desc) {
        return;
    }
    // Set in both directions, so a modal that was hidden for lack of a record shows its text again
    // once it has one.
    desc->GetNode().SetActive(DungeonInfo != nullptr);
    if (!DungeonInfo) {
        return;
    }
    // A record without its dungeon definition still shows the line, with a room count of 0 and an
    // empty name. With both present, failing in room 7 of 10 passes 7, 10 and the translated name.
    ShowRoom(DungeonInfo->LastRoomFailedIn, DungeonInfo->Dungeon ? DungeonInfo->Dungeon->RoomCount : 0,
             DungeonInfo->Dungeon ? Translated(DungeonInfo->Dungeon->DisplayNameKey) : std::string());
}

// ---- Rewards ----------------------------------------------------------------

namespace {
constexpr const char* kRewardsModalName = "MODAL_EventDungeonRewards";
}

void EventDungeonRewardsModal::Bind(engine::AssetBinder& b) {
    BindBase(b);
    b.Field("SE_RedeemEventDungeonRewards", SE_RedeemEventDungeonRewards);
    b.Field("SE_SellRewardsForGold", SE_SellRewardsForGold);
    // RedeemAnswer and SaleAnswer are inherited members; this class only supplies the asset names
    // for them.
    b.Field("SE_RedeemPendingRewardsResponse", RedeemAnswer);
    b.Field("SE_SellDungeonRewardsSuccess", SaleAnswer);
    b.Field("SE_PlayerEventDungeonInfoUpdated", SE_PlayerEventDungeonInfoUpdated);
    b.Field("SE_RequestReloadCurrentFilter", SE_RequestReloadCurrentFilter);
    // Guards against a repeated Bind, since a second entry would handle each update twice.
    if (listeners_.Empty()) {
        listeners_.Add(&SE_PlayerEventDungeonInfoUpdated, [this](const std::shared_ptr<PlayerEventDungeon>& record) {
            OnPlayerEventDungeonInfoUpdated(record);
        });
    }
}

void EventDungeonRewardsModal::OnEnable() {
    RewardsModalBase::OnEnable();
    listeners_.Enable();
}

void EventDungeonRewardsModal::OnDisable() {
    // The reverse of OnEnable: listening stops first, so no update reaches the modal while its
    // base is being disabled.
    listeners_.Disable();
    RewardsModalBase::OnDisable();
}

void EventDungeonRewardsModal::RenderContents(engine::Node* parent) {
    ModalView::RenderContents(parent);
    AnalyticsManager::LogEvent("ModalView", cloud::ParameterNames::ItemName, kRewardsModalName);
}

const std::vector<std::shared_ptr<RewardHistoryItem>>* EventDungeonRewardsModal::Rewards() const {
    // Points into the record itself, so it is valid only while that record lives. Null means no
    // record, which differs from a record with an empty list.
    return Dungeon ? &Dungeon->PendingRewards : nullptr;
}

void EventDungeonRewardsModal::DressTile(RewardHistoryItemWidget& tile, std::size_t) {
    tile.ScreenModal = TileScreenName;
}

void EventDungeonRewardsModal::RequestCollect() {
    RaiseIf(SE_RedeemEventDungeonRewards, Dungeon);
}

void EventDungeonRewardsModal::RequestSell() {
    RaiseIf(SE_SellRewardsForGold, Dungeon);
}

void EventDungeonRewardsModal::SetHeaderText(const std::string& term) {
    if (ui::LocalizedText* header = HeaderText.Get()) {
        header->SetTerm(term);
    }
}

void EventDungeonRewardsModal::OnPlayerEventDungeonInfoUpdated(const std::shared_ptr<PlayerEventDungeon>& record) {
    // Compares the pointers, not the contents: an update carrying another object for the same
    // dungeon is ignored.
    if (!record || record != Dungeon) {
        return;
    }
    // With three rewards pending, one redeemed elsewhere leaves two and the tiles are redrawn; at
    // zero the modal goes.
    if (!record->PendingRewards.empty()) {
        UpdateVisual();
    } else {
        RemoveSelf();
    }
}

void EventDungeonRewardsModal::OnXButtonSelected() {
    PlayTap();
    // The close is logged under the dungeon rewards' name, as the opening is not.
    LogClosedByButton("MODAL_DungeonRewards");
    RemoveSelf();
}

void EventDungeonRewardsModal::CloseModal() {
    // A second call during the closing stops here, so the reload is not requested again.
    if (IsClosing()) {
        return;
    }
    Debug::Log("UPDATING DUNGEON LIST");
    RaiseIf(SE_RequestReloadCurrentFilter);
    ModalView::CloseModal();
    if (Closed) {
        // The callback is moved to a local and the member cleared before the call. It thus runs
        // once, may set a new Closed itself, and stays alive even if the modal is destroyed while
        // it runs.
        auto closed = std::move(Closed);
        Closed = nullptr;
        closed();
    }
}

// ---- Templates ----------------------------------------------------------------

ModalTemplate<EventDungeonSettingsModal> MakeEventDungeonSettingsModalTemplate(engine::Scene& scene,
                                                                               const engine::AssetBinder& binder) {
    return MakeRunSettingsModalTemplate<EventDungeonSettingsModal, FleeEventDungeonModal>(
        scene, binder, "EventDungeonSettingsModal", "FleeEventDungeonModal");
}

ModalTemplate<EventDungeonFailedModal> MakeEventDungeonFailedModalTemplate(engine::Scene& scene,
                                                                           const engine::AssetBinder& binder) {
    // The builder is stored in the template and can run after this function has returned, so it
    // holds its own copy of the binder.
    return {scene, "EventDungeonFailedModal", [binder](engine::Node& root) -> EventDungeonFailedModal& {
                auto& modal = BuildModalFrame<EventDungeonFailedModal>(root, binder);
                BuildRunFailedModalBody(modal);
                return modal;
            }};
}

ModalTemplate<EventDungeonRewardsModal> MakeEventDungeonRewardsModalTemplate(
    engine::Scene& scene, const engine::AssetBinder& binder, std::shared_ptr<const RewardDetailModals> detailModals) {
    return {scene, "EventDungeonRewardsModal", [binder, detailModals](engine::Node& root) -> EventDungeonRewardsModal& {
                auto& modal = BuildModalFrame<EventDungeonRewardsModal>(root, binder);
                engine::Node& container = modal.Container->GetNode();
                // The box covers 88% of its parent's width (0.06 to 0.94) and 40% of its height
                // (0.3 to 0.7).
                modal.Container->SetAnchors({0.06f, 0.3f}, {0.94f, 0.7f});
                ui::LocalizedText& header = Label(container, "Header", 28.0f, ui::TextAlign::MiddleCenter);
                header.SetTerm("DGN/DGN_Complete");
                Place(header.GetNode(), {0.0f, 1.0f}, {1.0f, 1.0f}, {64.0f, -70.0f}, {-64.0f, -10.0f});
                // SetHeaderText reaches the label through this handle and does nothing while it is
                // empty.
                modal.HeaderText = &header;
                BuildRewardsModalBodyInto(modal, container, binder, detailModals);
                // The button keeps a handle and tests it at each tap, so a tap after the modal is
                // gone does nothing.
                const auto handle = engine::Handle<EventDungeonRewardsModal>(modal);
                AddCornerCloseButton(container, [handle] {
                    if (handle) {
                        handle->OnXButtonSelected();
                    }
                });
                return modal;
            }};
}

}  // namespace vr
