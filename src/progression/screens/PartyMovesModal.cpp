// The party-moves list modal and its template.

#include "progression/screens/MoveScreenParts.h"

namespace vr {

using namespace move_screen_parts;

// ---- list modal

void PartyMovesModal::Bind(engine::AssetBinder& b) {
    ModalView::Bind(b);
    b.Field("SE_RemoveModal", SE_RemoveModal);
    b.Field("SO_PartyMoves", SO_PartyMoves);
}

void PartyMovesModal::RenderContents(engine::Node* parent) {
    // The rows are rebuilt before the base class renders, so it receives a list that is already
    // filled.
    UpdateVisual();
    ModalView::RenderContents(parent);
    AnalyticsManager::LogEvent("ModalView", cloud::ParameterNames::ItemName, "MODAL_PartyMoves");
}

void PartyMovesModal::UpdateVisual() {
    engine::Node* list = PartyMoveVert.Get();
    if (!list) {
        return;
    }
    // Old rows go first, since a second call would otherwise append duplicates. Clearing before
    // the checks below also means that a missing move set leaves an empty list and not stale rows.
    ClearChildren(list);
    if (SO_PartyMoves && SO_PartyMoves->Values() && PartyMoveRow) {
        for (const auto& partyMove : *SO_PartyMoves->Values()) {
            if (partyMove) {
                PartyMoveRow(*list, partyMove);
            }
        }
    }
}

void PartyMovesModal::OnXButtonSelected() {
    PlayTap();
    if (SE_RemoveModal) {
        // The modal does not close itself; it passes itself along so the listener knows which one
        // to remove.
        SE_RemoveModal->Raise(this);
    }
}

ModalTemplate<PartyMovesModal> MakePartyMovesModalTemplate(engine::Scene& scene, const engine::AssetBinder& binder,
                                                           SubscreenName screen) {
    // One details template is made here and shared by the rows of each list built from this
    // template.
    auto details = std::make_shared<ModalTemplate<PartyMoveDetailsModal>>(MakePartyMoveDetailsTemplate(scene, binder));
    return {scene, "PartyMovesModal", [binder, details, screen](engine::Node& root) -> PartyMovesModal& {
                auto& modal = BuildModalFrame<PartyMovesModal>(root, binder);
                engine::Node& panel = *root.Find("Container");
                panel.GetComponent<ui::RectTransform>()->SetAnchors({0.06f, 0.08f}, {0.94f, 0.92f});
                Text(panel, "Title", "PRG/PRG_PartyMovesTitle", 20.0f, 14.0f, 435.0f, 40.0f, 26.0f,
                     ui::TextAlign::MiddleCenter);
                // The list runs from 64 to 464, which leaves 26 units above the close button at
                // 490.
                engine::Node& list = Across(panel, "PartyMoveVert", 64.0f, 400.0f);
                modal.PartyMoveVert = engine::Handle<engine::Node>(list);
                // Kept on the modal so that UpdateVisual can build rows without knowing the
                // binder, the details template or the screen. It captures by value because it is
                // called after this builder has returned.
                modal.PartyMoveRow = [binder, details, screen](engine::Node& into, const std::shared_ptr<PartyMove>& pm) {
                    PartyMoveInfoRow(into, pm, binder, details, screen);
                };
                engine::Node& close = Across(panel, "CloseButton", 490.0f, 46.0f, 130.0f);
                MakeButton(close, "Close", 20.0f, [self = engine::Handle<PartyMovesModal>(modal)] {
                    if (self) {
                        self->OnXButtonSelected();
                    }
                });
                return modal;
            }};
}

}  // namespace vr
