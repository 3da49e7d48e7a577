#include "questing/screens/CurrentFactorScripts.h"

#include "characters/records/PlayerCharacter.h"
#include "platform/engine/Asset.h"
#include "platform/ui/Text.h"

namespace vr {

void FactorTextScript::ShowFactor(ui::Text* text, StoredBigDecimal PlayerCharacter::*factor) const {
    const PlayerCharacter* pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value.get() : nullptr;
    if (text && pc) {
        text->SetText((pc->*factor).DisplayString(kMaxCharacters, false));
    }
}

void CurrentAttackFactorScript::Bind(engine::AssetBinder& b) {
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("AttackFactorUpdatedGameEvent", AttackFactorUpdatedGameEvent);
}

void CurrentAttackFactorScript::Awake() {
    listeners_.Add(&AttackFactorUpdatedGameEvent, [this] { OnAttackFactorUpdated(); });
}

void CurrentAttackFactorScript::OnAttackFactorUpdated() {
    ShowFactor(AttackFactorText.Get(), &PlayerCharacter::Attack);
}

void CurrentDefenseFactorScript::Bind(engine::AssetBinder& b) {
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("DefenseFactorUpdatedGameEvent", DefenseFactorUpdatedGameEvent);
}

void CurrentDefenseFactorScript::Awake() {
    listeners_.Add(&DefenseFactorUpdatedGameEvent, [this] { OnDefenseFactorUpdated(); });
}

void CurrentDefenseFactorScript::OnDefenseFactorUpdated() {
    ShowFactor(DefenseFactorText.Get(), &PlayerCharacter::Defense);
}

}  // namespace vr
