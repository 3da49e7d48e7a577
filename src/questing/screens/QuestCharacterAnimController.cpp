/*
 * Shows the active player character and keeps its animator in step with its health. Race, class
 * and gender form the sprite's name, and the HP stat decides between a flinch and a death when an
 * enemy blow lands. The strike's hit travels the other way, from an animator event to a raised
 * game event. The dead flag is shared state: it drives both the animator's bool and the sprite's
 * tint.
 */
#include "questing/screens/QuestCharacterAnimController.h"

#include "characters/records/PlayerCharacter.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace vr {

void QuestCharacterAnimController::Bind(engine::AssetBinder& b) {
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SE_ActiveCharacterGenderUpdated", SE_ActiveCharacterGenderUpdated);
    b.Field("SE_PlayerAttackLanded", SE_PlayerAttackLanded);
}

void QuestCharacterAnimController::Awake() {
    listeners_.Add(&SE_ActiveCharacterGenderUpdated, [this] { UpdateBattleSprite(); });
}

void QuestCharacterAnimController::OnEnable() {
    if (CharaAnimator && !animatorEventsAdded_) {
        animatorEventsAdded_ = true;
        // The flag keeps a second enable from adding another callback, which would raise the hit
        // twice for one strike. The callback tests a handle instead of using this directly.
        CharaAnimator->AddEventListener(kAttackLandedEvent, [self = engine::Handle<QuestCharacterAnimController>(this)] {
            if (self && self->SE_PlayerAttackLanded) {
                self->SE_PlayerAttackLanded->Raise();
            }
        });
    }
    listeners_.Enable();
}

BaseStat* QuestCharacterAnimController::CurrentPlayerHP() const {
    PlayerCharacter* pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value.get() : nullptr;
    if (!pc) {
        return nullptr;
    }
    // The result points into the character's own stat list, so fetch it afresh instead of keeping
    // it.
    for (BaseStat& s : pc->computedStats) {
        if (s.Stat == Stat::HP) {
            return &s;
        }
    }
    return nullptr;
}

bool QuestCharacterAnimController::Alive() const {
    // Without an HP stat there is nothing to have lost: shown standing.
    const BaseStat* hp = CurrentPlayerHP();
    return !hp || hp->combatValue > 0;
}

std::string QuestCharacterAnimController::BattleSpriteName() const {
    const PlayerCharacter* pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value.get() : nullptr;
    if (!pc) {
        return {};
    }
    // Keys "Elf" and "Mage" with GenderFemale set give "Elf Mage Female".
    return pc->CharRaceKeyid + " " + pc->CharClassKeyId + " " + (pc->GenderFemale ? "Female" : "Male");
}

std::string QuestCharacterAnimController::BattleAnimControllerName() const {
    const std::string look = BattleSpriteName();
    return look.empty() ? look : look + "AnimController";
}

void QuestCharacterAnimController::UpdateBattleSprite() {
    const std::string sprite = BattleSpriteName();
    // A repeated event for an unchanged look skips the load.
    if (CharaImage && !sprite.empty() && sprite != shownSprite_) {
        shownSprite_ = sprite;
        CharaImage->LoadSprite(sprite);
    }
}

void QuestCharacterAnimController::UpdateVisual() {
    const bool hasCharacter = SO_ActivePlayerCharacter && SO_ActivePlayerCharacter->Value;
    if (CharaImage) {
        CharaImage->SetEnabled(hasCharacter);
    }
    if (!hasCharacter) {
        return;
    }
    UpdateBattleSprite();
    // A refresh can stand the character up but does not lay it down; that is left to
    // OnEnemyAttackLanded.
    if (Alive()) {
        SetDead(false);
    }
}

void QuestCharacterAnimController::OnEnemyAttackLanded() {
    if (Alive()) {
        Trigger("Defend");
    } else {
        Trigger("Death");
        SetDead(true);
    }
}

void QuestCharacterAnimController::Reset() {
    Trigger("Reset");
}

void QuestCharacterAnimController::Trigger(const std::string& trigger) {
    lastTrigger_ = trigger;
    if (CharaAnimator) {
        CharaAnimator->SetTrigger(trigger);
    }
}

void QuestCharacterAnimController::SetDead(bool dead) {
    // The old state is read before it is overwritten, so repeated SetDead(false) calls do not fire
    // "Reset" again.
    const bool wasDead = isDead_;
    isDead_ = dead;
    if (CharaAnimator) {
        CharaAnimator->SetBool("IsDead", dead);
        // Standing up again after a refill: out of the lying pose.
        if (wasDead && !dead) {
            CharaAnimator->SetTrigger("Reset");
        }
    }
    Pose();
}

void QuestCharacterAnimController::Pose() {
    if (CharaImage) {
        CharaImage->color = isDead_ ? ui::Color{0.55f, 0.55f, 0.55f, 0.8f} : ui::Color{1.0f, 1.0f, 1.0f, 1.0f};
    }
}

}  // namespace vr
