// The compact party-move line of a move detail.

#include "progression/screens/MoveScreenParts.h"

namespace vr {

using namespace move_screen_parts;

// ---- compact line

void InstancedMovePartyMoveInfo::Bind(engine::AssetBinder& b) {
    b.Field("SO_CharacterParty", SO_CharacterParty);
}

void InstancedMovePartyMoveInfo::UpdatevVisual() {
    if (!partyMove) {
        return;
    }
    LoadIcon(Icon, partyMove->IconName, true);
    const bool available =
        SO_CharacterParty && SO_CharacterParty->Value && partyMove->IsAvailableToParty(*SO_CharacterParty->Value);
    grey_ = !available;
    if (ui::Image* icon = Icon.Get()) {
        // The grey look stands for the grayscale material of a move the party lacks.
        icon->color = available ? ui::Color{1.0f, 1.0f, 1.0f, 1.0f} : ui::Color{0.45f, 0.45f, 0.45f, 1.0f};
    }
    Param(PartyMoveInfoParams, "Move", Translated(partyMove->DisplayNameKey));
    Param(PartyMoveInfoParams, "lvl", std::to_string(partyMove->MinMoveLevel));
}

}  // namespace vr
