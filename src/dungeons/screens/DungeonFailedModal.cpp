/*
 * Shows the notice of a lost run and takes it off the modal stack when it closes. The template
 * first builds the common modal frame, then the body with its texts and button, and UpdateVisual
 * later fills the text from the party's record of the dungeon.
 */
#include "dungeons/screens/DungeonFailedModal.h"

#include "app/modals/ModalBuild.h"
#include "dungeons/records/Dungeon.h"
#include "dungeons/records/PartyDungeons.h"
#include "dungeons/screens/DungeonWidgets.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace vr {

using namespace dungeon_widgets;

void RunFailedModal::Bind(engine::AssetBinder& b) {
    ModalView::Bind(b);
    b.Field("SE_RemoveCurrentScreenModal", RemoveCurrentModalGameEvent);
}

void RunFailedModal::ShowRoom(std::int32_t room, std::int32_t rooms, const std::string& dungeonName) {
    ui::LocalizedText* desc = Desc.Get();
    if (!desc) {
        return;
    }
    // A room of 0 is shown as 1, and a room count below the room is raised to it: room 0 of 0
    // reads 1 of 1, and room 7 of 5 reads 7 of 7.
    const std::int32_t shown = std::max(1, room);
    desc->SetParameter("room", std::to_string(shown));
    desc->SetParameter("rooms", std::to_string(std::max(rooms, shown)));
    desc->SetParameter("dungeon", dungeonName);
}

// The removal is requested only while the modal is not yet closing, so a repeated call does not
// ask for it again. The base close runs either way.
void RunFailedModal::CloseModal() {
    if (!IsClosing() && RemoveCurrentModalGameEvent) {
        RemoveCurrentModalGameEvent->Raise(this);
    }
    ModalView::CloseModal();
}

// Needs the frame's Container to exist already, as it is used without a check.
void BuildRunFailedModalBody(RunFailedModal& modal) {
    engine::Node& container = modal.Container->GetNode();
    modal.Container->SetAnchors({0.08f, 0.34f}, {0.92f, 0.66f});
    ui::LocalizedText& header = Label(container, "Header", 28.0f, ui::TextAlign::MiddleCenter);
    header.SetTerm("DGN/DGN_Failed");
    Place(header.GetNode(), {0.0f, 1.0f}, {1.0f, 1.0f}, {10.0f, -70.0f}, {-10.0f, -10.0f});
    ui::LocalizedText& desc = Label(container, "Desc", 20.0f, ui::TextAlign::MiddleCenter);
    desc.SetTerm("DGN/DGN_FailedDesc");
    desc.SetParameter("room", "1");
    desc.SetParameter("rooms", "1");
    desc.SetParameter("dungeon", "");
    Place(desc.GetNode(), {0.0f, 0.35f}, {1.0f, 0.75f}, {20.0f, 0.0f}, {-20.0f, 0.0f});
    modal.Desc = &desc;
    ui::Button& close = AddButton(container, "CloseButton", "DGN/DGN_Close", {0.3f, 0.0f}, {0.7f, 0.0f},
                                  {0.0f, 20.0f}, {0.0f, 80.0f});
    close.onClick.AddListener([handle = engine::Handle<RunFailedModal>(modal)] {
        if (handle) {
            handle->Close();
        }
    });
}

// Without a record the text stays as it was. Without the catalogue summary the count is passed as
// 0, so a fall in room 3 reads 3 of 3 with an empty name.
void DungeonFailedModal::UpdateVisual() {
    if (!DungeonInfo) {
        return;
    }
    ShowRoom(DungeonInfo->LastRoomFailedIn, DungeonInfo->Info ? DungeonInfo->Info->rm : 0,
             DungeonInfo->Info ? Translated(DungeonInfo->Info->nKey) : std::string());
}

ModalTemplate<DungeonFailedModal> MakeDungeonFailedModalTemplate(engine::Scene& scene,
                                                                 const engine::AssetBinder& binder) {
    // The binder is captured by value, because the builder may run after the caller's reference
    // has ended.
    return {scene, "DungeonFailedModal", [binder](engine::Node& root) -> DungeonFailedModal& {
                auto& modal = BuildModalFrame<DungeonFailedModal>(root, binder);
                BuildRunFailedModalBody(modal);
                return modal;
            }};
}

}  // namespace vr
