/*
 * Draws the active character's health from its HP stat by sliding a bar and counting a number
 * towards the stat's combat value. OnEnemyAttackLanded and ShowRegen only read that value, so it
 * must already hold the new health when they are called, while Reset and RegenToFull write it
 * themselves. CurrentHP keeps the number from which a count starts, and Update moves both
 * animations on by the frame time.
 */
#include "questing/screens/ActiveCharacterHealthBar.h"

#include "characters/records/PlayerCharacter.h"
#include "common/LongFormatter.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "questing/screens/QuestCharacterAnimController.h"

#include <algorithm>

namespace vr {

void ActiveCharacterHealthBar::Bind(engine::AssetBinder& b) {
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SO_ActiveCharacterRegenFactor", SO_ActiveCharacterRegenFactor);
}

// Returns the first stat of the kind as a pointer into the character's own list, so writing
// through it changes the character. Each method fetches it anew, since the active character may
// change between calls.
BaseStat* ActiveCharacterHealthBar::StatOf(Stat kind) const {
    PlayerCharacter* pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value.get() : nullptr;
    if (!pc) {
        return nullptr;
    }
    for (BaseStat& s : pc->computedStats) {
        if (s.Stat == kind) {
            return &s;
        }
    }
    return nullptr;
}

BaseStat* ActiveCharacterHealthBar::CurrentPlayerHP() const {
    return StatOf(Stat::HP);
}
BaseStat* ActiveCharacterHealthBar::CurrentPlayerDAM() const {
    return StatOf(Stat::Dam);
}
BaseStat* ActiveCharacterHealthBar::CurrentPlayerREG() const {
    return StatOf(Stat::Reg);
}

float ActiveCharacterHealthBar::maxHpGaugeWidth() const {
    return HPGaugeHolder ? HPGaugeHolder->width() : 0.0f;
}

float ActiveCharacterHealthBar::ShownWidth() const {
    return HPGaugeImage ? HPGaugeImage->width() : 0.0f;
}

float ActiveCharacterHealthBar::Fraction() const {
    const BaseStat* hp = CurrentPlayerHP();
    return hp ? GaugeFraction(hp->combatValue, hp->ComputedCurrent()) : 0.0f;
}

void ActiveCharacterHealthBar::SetDead(bool dead) {
    isDead_ = dead;
    if (QuestCharacterAnimController* sprite = CharacterAnimator.Get()) {
        sprite->SetDead(dead);
    }
}

// Starts from the width on screen, so a hit that lands during a slide carries on without a jump.
void ActiveCharacterHealthBar::AnimateGauge(float toWidth, float seconds) {
    gauge_.Start(ShownWidth(), toWidth, seconds);
}

void ActiveCharacterHealthBar::Count(std::int64_t from, std::int64_t to, float seconds) {
    count_.Start(from, to, seconds, "", "HP");
    // A step of zero seconds yields the starting text, which then shows at once instead of at the
    // next Update.
    if (HPText) {
        HPText->SetText(count_.Step(0.0f));
    }
}

void ActiveCharacterHealthBar::Reset() {
    BaseStat* hp = CurrentPlayerHP();
    if (!hp) {
        return;
    }
    // Must come before UpdateVisual, which takes the width, the number and the dead flag from this
    // value.
    hp->combatValue = hp->ComputedCurrent();
    SetDead(false);
    if (QuestCharacterAnimController* sprite = CharacterAnimator.Get()) {
        sprite->Reset();
    }
    CurrentHP = hp->combatValue;
    UpdateVisual();
    if (QuestCharacterAnimController* sprite = CharacterAnimator.Get()) {
        sprite->UpdateVisual();
    }
}

void ActiveCharacterHealthBar::UpdateVisual() {
    PlayerCharacter* pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value.get() : nullptr;
    BaseStat* hp = CurrentPlayerHP();
    if (!pc || !hp) {
        return;
    }
    // A slide still running would overwrite the width set below at the next Update.
    gauge_.Stop();
    if (HPGaugeImage) {
        HPGaugeImage->SetWidth(maxHpGaugeWidth() * Fraction());
    }
    if (AFText) {
        AFText->SetText(pc->Attack.DisplayString(7, false));
    }
    if (DFText) {
        DFText->SetText(pc->Defense.DisplayString(7, false));
    }
    if (DPTText) {
        const BaseStat* dam = CurrentPlayerDAM();
        DPTText->SetText(LongFormatter::FormatNumberString(dam ? dam->ComputedCurrent() : 0, 7, true));
    }
    CurrentHP = hp->combatValue;
    SetDead(CurrentHP <= 0);
    Count(CurrentHP, hp->combatValue, damageAnimDuration);
}

void ActiveCharacterHealthBar::RegenToFull(int seconds) {
    BaseStat* hp = CurrentPlayerHP();
    if (!hp) {
        return;
    }
    // The old health is saved before the stat is overwritten, as the count needs both ends. From
    // 30 of 100 with 5 seconds, the stat is 100 at once while the text climbs there over that
    // time.
    CurrentHP = hp->combatValue;
    hp->combatValue = hp->ComputedCurrent();
    SetDead(false);
    AnimateGauge(maxHpGaugeWidth(), static_cast<float>(seconds));
    Count(CurrentHP, hp->combatValue, static_cast<float>(seconds));
    // The next hit counts down from full health, not from before the refill.
    CurrentHP = hp->combatValue;
}

void ActiveCharacterHealthBar::OnEnemyAttackLanded() {
    BaseStat* hp = CurrentPlayerHP();
    if (!hp) {
        return;
    }
    // Health at or below zero empties the bar. Otherwise a fraction of 0.25 in a holder 200 wide
    // ends the slide at 50.
    const float target = hp->combatValue <= 0 ? 0.0f : maxHpGaugeWidth() * Fraction();
    AnimateGauge(target, damageAnimDuration);
    Count(CurrentHP, hp->combatValue, damageAnimDuration);
    CurrentHP = hp->combatValue;
    // A hit can only raise the dead flag; Reset, UpdateVisual and RegenToFull are what clear it.
    if (CurrentHP <= 0) {
        SetDead(true);
    }
}

void ActiveCharacterHealthBar::ShowRegen() {
    BaseStat* hp = CurrentPlayerHP();
    if (!hp) {
        return;
    }
    AnimateGauge(maxHpGaugeWidth() * Fraction(), damageAnimDuration);
    Count(CurrentHP, hp->combatValue, damageAnimDuration);
}

void ActiveCharacterHealthBar::UpdateHPText() {
    BaseStat* hp = CurrentPlayerHP();
    if (!hp) {
        return;
    }
    Count(CurrentHP, hp->combatValue, 0.1f);
}

void ActiveCharacterHealthBar::Update() {
    const float dt = GetEngine().GetTime().deltaTime();
    if (gauge_.Running() && HPGaugeImage) {
        HPGaugeImage->SetWidth(gauge_.Step(dt));
    }
    if (count_.Running() && HPText) {
        HPText->SetText(count_.Step(dt));
    }
}

}  // namespace vr
