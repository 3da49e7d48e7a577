// The party-moves counter button and its template.

#include "progression/screens/MoveScreenParts.h"

namespace vr {

using namespace move_screen_parts;

// ---- counter

void PartyMovesButton::Bind(engine::AssetBinder& b) {
    // Each string must match the asset field name the binder looks up, so renaming a member here
    // also means checking its key. PartyMovesModal, Screen and PartyMovesParams are absent because
    // BuildPartyMovesButton sets them by hand.
    b.Field("SO_PartyMoves", SO_PartyMoves);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SE_PartyMembersUpdated", SE_PartyMembersUpdated);
    b.Field("SE_AddModalViewScreenToStack", SE_AddModalViewScreenToStack);
    b.Field("AddModalViewGameEvent", AddModalViewGameEvent);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
}

void PartyMovesButton::Awake() {
    listeners_.Add(&SE_PartyMembersUpdated, [this] { UpdateVisual(); });
}

void PartyMovesButton::OnEnable() {
    listeners_.Enable();
    // Recounts on each enable, so the label is right before the next SE_PartyMembersUpdated
    // arrives.
    UpdateVisual();
}

void PartyMovesButton::UpdateVisual() {
    int available = 0;
    int all = 0;
    if (SO_PartyMoves && SO_PartyMoves->Values()) {
        for (const auto& partyMove : *SO_PartyMoves->Values()) {
            if (!partyMove) {
                continue;
            }
            // Null entries are left out of both counts. With five entries, one null and two usable
            // by the party, x becomes 2 and y becomes 4. Without a party, x stays 0 while y still
            // counts the moves.
            ++all;
            if (SO_CharacterParty && SO_CharacterParty->Value && partyMove->IsAvailableToParty(*SO_CharacterParty->Value)) {
                ++available;
            }
        }
    }
    Param(PartyMovesParams, "x", std::to_string(available));
    Param(PartyMovesParams, "y", std::to_string(all));
}

void PartyMovesButton::OnSelected() {
    Tap(SE_RequestPlayButtonTap);
    ShowModal(PartyMovesModal ? PartyMovesModal() : nullptr, Screen, SE_AddModalViewScreenToStack,
              AddModalViewGameEvent);
}

PartyMovesButton& BuildPartyMovesButton(engine::Node& parent, const engine::AssetBinder& binder, SubscreenName screen) {
    engine::Node& node = parent.AddChild("PartyMovesButton");
    // Built switched off, so its listeners register with every field bound.
    node.SetActive(false);
    node.AddComponent<ui::RectTransform>().Stretch();
    auto& button = AddBound<PartyMovesButton>(node, binder);
    button.Screen = screen;
    // The factory holds the template through a shared pointer, so copies of the factory share one
    // template and keep it alive.
    auto modal = std::make_shared<ModalTemplate<PartyMovesModal>>(MakePartyMovesModalTemplate(parent.GetScene(), binder, screen));
    button.PartyMovesModal = [modal]() -> IModalView* { return modal->Instantiate(); };
    MakeButton(node, "PRG/PRG_PartyMovesCount", 19.0f, [b = engine::Handle<PartyMovesButton>(button)] {
        if (b) {
            b->OnSelected();
        }
    });
    // Must follow MakeButton, which creates the "Label" child found here. The zeros below stand
    // until the first UpdateVisual replaces them.
    button.PartyMovesParams = node.Find("Label")->GetComponent<ui::LocalizedText>();
    button.PartyMovesParams->SetParameter("x", "0");
    button.PartyMovesParams->SetParameter("y", "0");
    node.SetActive(true);
    return button;
}

}  // namespace vr
