// The party-move details modal and its template.

#include "progression/screens/MoveScreenParts.h"

namespace vr {

using namespace move_screen_parts;

// ---- details modal

void PartyMoveDetailsModal::Bind(engine::AssetBinder& b) {
    // The base binds its own fields here; leaving the call out would skip that work for this
    // modal.
    ModalView::Bind(b);
    b.Field("RemoveCurrentModalGameEvent", RemoveCurrentModalGameEvent);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_AbilityMoves", SO_AbilityMoves);
    b.Field("SO_HeroMoves", SO_HeroMoves);
}

void PartyMoveDetailsModal::RenderContents(engine::Node* parent) {
    // Texts and rows are brought up to date before the base renders, so the modal does not appear
    // with the contents of an earlier Item.
    UpdateVisual();
    ModalView::RenderContents(parent);
}

void PartyMoveDetailsModal::UpdateVisual() {
    // Without an Item nothing is touched, so labels and rows keep what they last showed.
    if (!Item) {
        return;
    }
    SetTerm(TitleLocalize, TermOf(Item->DisplayNameKey));
    SetTerm(DescriptionLocalize, TermOf(Item->DescriptionKey));
    LoadIcon(Icon, Item->IconName);
    // The title, description and icon are already set by now, so a missing list or row builder
    // costs only the requirement lines.
    engine::Node* list = RequirementsVert.Get();
    if (!list || !RequirementRow) {
        return;
    }
    // Old rows have to go first because RequirementRow places each new row by the child count:
    // with three left behind, the next would start at 120 instead of 0.
    ClearChildren(list);
    // Stays empty when there is no party. The rows are still built, but without an owned move they
    // are met only if the required level is below 1.
    std::vector<std::shared_ptr<InstancedMove>> partyMoves;
    if (SO_CharacterParty && SO_CharacterParty->Value) {
        partyMoves = SO_CharacterParty->Value->CurrentPartyMoves();
    }
    // Finds a move's definition by id, skipping absent lists and null entries. An id found in
    // neither list gives null, and the row then leaves its icon and move name unset.
    const auto definitionOf = [this](const std::string& id) -> std::shared_ptr<const AbilityMove> {
        for (const AbilityMoveListVariable* moves : {SO_AbilityMoves, SO_HeroMoves}) {
            if (moves && moves->Values()) {
                for (const auto& move : *moves->Values()) {
                    if (move && move->KeyId == id) {
                        return move;
                    }
                }
            }
        }
        return nullptr;
    };
    // One row per id in the order of the list, so an id listed twice gives two rows.
    for (const std::string& id : Item->RequiredMoveIds) {
        PartyMoveRequirement& row = RequirementRow(*list);
        row.abilityMove = definitionOf(id);
        // Of two members with the move, the row reflects the further one.
        for (const auto& move : partyMoves) {
            // The comparison is strict, so ties keep the first found: for levels 3, 7 and 7 the
            // row takes 3, moves to the first 7 and stays there.
            if (move && move->MoveId == id && (!row.instancedMove || move->HighestLevel > row.instancedMove->HighestLevel)) {
                row.instancedMove = move;
            }
        }
        // The same minimum level applies to each required move of this item.
        row.levelRequired = Item->MinMoveLevel;
        // Comes last because the row reads the definition, the owned move and the level when it
        // draws.
        row.UpdateVisual();
    }
}

void PartyMoveDetailsModal::OnCloseButtonSelected() {
    PlayTap();
    // With no event bound the tap is acknowledged but the modal stays open.
    if (RemoveCurrentModalGameEvent) {
        RemoveCurrentModalGameEvent->Raise(this);
    }
}

namespace move_screen_parts {

ModalTemplate<PartyMoveDetailsModal> MakePartyMoveDetailsTemplate(engine::Scene& scene, const engine::AssetBinder& binder) {
    // The binder is captured by copy, since the builder runs when the template is instantiated,
    // possibly after the caller's binder is gone.
    return {scene, "PartyMoveDetailsModal", [binder](engine::Node& root) -> PartyMoveDetailsModal& {
                auto& modal = BuildModalFrame<PartyMoveDetailsModal>(root, binder);
                // The result of Find is dereferenced at once, so BuildModalFrame must have created
                // a child named "Container" before this line.
                engine::Node& panel = *root.Find("Container");
                // Anchors are fractions of the parent: the panel takes 88% of the width and 60% of
                // the height, centred.
                panel.GetComponent<ui::RectTransform>()->SetAnchors({0.06f, 0.2f}, {0.94f, 0.8f});
                modal.Icon = IconNode(panel, "Icon", 20.0f, 16.0f, 48.0f);
                modal.TitleLocalize = Text(panel, "Title", "", 80.0f, 16.0f, 360.0f, 48.0f, 24.0f);
                engine::Node& desc = Across(panel, "Description", 74.0f, 70.0f);
                modal.DescriptionLocalize = TermLabel(desc, "", 17.0f, ui::TextAlign::UpperLeft);
                // Four requirement rows fit in the 170 units: the fourth starts at 120 and ends at
                // 156.
                engine::Node& list = Across(panel, "RequirementsVert", 152.0f, 170.0f);
                modal.RequirementsVert = engine::Handle<engine::Node>(list);
                modal.RequirementRow = [binder](engine::Node& into) -> PartyMoveRequirement& {
                    return RequirementRow(into, binder);
                };
                engine::Node& close = Across(panel, "CloseButton", 336.0f, 44.0f, 130.0f);
                // The button holds a handle, not a reference, so a click arriving after the modal
                // is destroyed does nothing.
                MakeButton(close, "Close", 20.0f, [self = engine::Handle<PartyMoveDetailsModal>(modal)] {
                    if (self) {
                        self->OnCloseButtonSelected();
                    }
                });
                return modal;
            }};
}

}  // namespace move_screen_parts

}  // namespace vr
