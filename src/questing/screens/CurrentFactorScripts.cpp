/*
 * Shows one number of the active character, its attack or its defense, and shows it again when the
 * matching event is raised. The base class reads and formats the number, while each subclass
 * supplies its text, its event and the member to read through Fill. Awake registers the listener,
 * and enabling and disabling switch it on and off.
 */
#include "questing/screens/CurrentFactorScripts.h"

#include "characters/records/PlayerCharacter.h"
#include "platform/engine/Asset.h"
#include "platform/ui/Text.h"

namespace vr {

void FactorTextScript::OnEnable() {
    listeners_.Enable();
    // Fill's result is kept, so an enabling that finds no character or no text leaves the flag
    // false and the next enabling tries again.
    if (!filled_) {
        filled_ = Fill();
    }
}

bool FactorTextScript::ShowFactor(ui::Text* text, StoredBigDecimal PlayerCharacter::*factor) const {
    const PlayerCharacter* pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value.get() : nullptr;
    if (!text || !pc) {
        return false;
    }
    text->SetText((pc->*factor).DisplayString(kMaxCharacters, false));
    return true;
}

void CurrentAttackFactorScript::Bind(engine::AssetBinder& b) {
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("AttackFactorUpdatedGameEvent", AttackFactorUpdatedGameEvent);
}

void CurrentAttackFactorScript::Awake() {
    listeners_.Add(&AttackFactorUpdatedGameEvent, [this] { OnAttackFactorUpdated(); });
}

void CurrentAttackFactorScript::OnAttackFactorUpdated() {
    Fill();
}

bool CurrentAttackFactorScript::Fill() {
    return ShowFactor(AttackFactorText.Get(), &PlayerCharacter::Attack);
}

void CurrentDefenseFactorScript::Bind(engine::AssetBinder& b) {
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("DefenseFactorUpdatedGameEvent", DefenseFactorUpdatedGameEvent);
}

void CurrentDefenseFactorScript::Awake() {
    listeners_.Add(&DefenseFactorUpdatedGameEvent, [this] { OnDefenseFactorUpdated(); });
}

void CurrentDefenseFactorScript::OnDefenseFactorUpdated() {
    Fill();
}

bool CurrentDefenseFactorScript::Fill() {
    return ShowFactor(DefenseFactorText.Get(), &PlayerCharacter::Defense);
}

}  // namespace vr
