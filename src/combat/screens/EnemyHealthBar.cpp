/*
 * Shows the current enemy, reading it afresh through Enemy() each time instead of keeping a copy.
 * A show request or a direct UpdateVisual paints everything at once, while factor events rewrite
 * just their own text. A landed hit starts two tweens, bar_ for the width and count_ for the
 * number, which Update advances frame by frame. CurrentHP links the calls: it holds the hit points
 * last painted or counted towards, from which the next count starts.
 */
#include "combat/screens/EnemyHealthBar.h"

#include "combat/NpcFactory.h"
#include "combat/records/NpcCategory.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/engine/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <algorithm>

namespace vr {

void EnemyHealthBar::Bind(engine::AssetBinder& binder) {
    binder.Field("SO_CurrentEnemy", SO_CurrentEnemy);
    binder.Field("SE_EnemyAttackFactorUpdated", SE_EnemyAttackFactorUpdated);
    binder.Field("SE_EnemyDefenseFactorUpdated", SE_EnemyDefenseFactorUpdated);
    binder.Field("SE_RequestShowEnemyInfo", SE_RequestShowEnemyInfo);
    binder.Field("SE_RequestResetEnemyInfo", SE_RequestResetEnemyInfo);
}

void EnemyHealthBar::Awake() {
    listeners_.Add(&SE_RequestShowEnemyInfo, [this] { UpdateVisual(); });
    listeners_.Add(&SE_RequestResetEnemyInfo, [this] { OnRequestResetEnemyInfo(); });
    listeners_.Add(&SE_EnemyAttackFactorUpdated, [this] { OnAttackFactorUpdated(); });
    listeners_.Add(&SE_EnemyDefenseFactorUpdated, [this] { OnDefenseFactorUpdated(); });
}

// Starts from the reset state, so the name stays hidden and the factors empty until a show request
// or an UpdateVisual call arrives.
void EnemyHealthBar::OnEnable() {
    listeners_.Enable();
    OnRequestResetEnemyInfo();
}

InstancedNpcCharacter* EnemyHealthBar::Enemy() const {
    return SO_CurrentEnemy ? SO_CurrentEnemy->Value.get() : nullptr;
}

// Returns a copy of the first HP entry. An enemy without such an entry gives the same fresh HP
// stat as no enemy at all, so callers need no null check.
BaseStat EnemyHealthBar::hp() const {
    if (const InstancedNpcCharacter* enemy = Enemy()) {
        for (const BaseStat& s : enemy->baseStats) {
            if (s.Stat == Stat::HP) {
                return s;
            }
        }
    }
    return BaseStat(Stat::HP);
}

float EnemyHealthBar::FullWidth() const {
    return OpponentHpGaugeHolder ? OpponentHpGaugeHolder->width() : 0.0f;
}

float EnemyHealthBar::BarWidth() const {
    return OpponentHpGaugeImage ? OpponentHpGaugeImage->GetNode().GetComponent<ui::RectTransform>()->width()
                                : 0.0f;
}

void EnemyHealthBar::SetBarWidth(float width) {
    if (OpponentHpGaugeImage) {
        OpponentHpGaugeImage->GetNode().GetComponent<ui::RectTransform>()->SetWidth(width);
    }
}

// A bar 50 wide in a holder 200 wide gives 0.25. A missing or zero-width holder gives 0 instead of
// a division by zero.
float EnemyHealthBar::ShownFraction() const {
    const float full = FullWidth();
    return full > 0.0f ? std::clamp(BarWidth() / full, 0.0f, 1.0f) : 0.0f;
}

// Without an enemy it returns before touching anything, so whatever was painted last stays on
// show.
void EnemyHealthBar::UpdateVisual() {
    const InstancedNpcCharacter* enemy = Enemy();
    if (!enemy) {
        return;
    }
    if (EnemyNameLocalize) {
        EnemyNameLocalize->GetNode().SetActive(true);
        const BaseNpcCharacter* chosen = ChosenCharacter ? ChosenCharacter(*enemy) : nullptr;
        // With no chosen character the name node is still switched on but keeps the term it had.
        if (chosen) {
            EnemyNameLocalize->SetTerm(chosen->DisplayNameKey);
        }
    }
    if (EnemyNameText) {
        const auto c = EnemyQualityColor(enemy->Quality);
        EnemyNameText->color = ui::Color{c[0], c[1], c[2], c[3]};
    }
    const BaseStat stat = hp();
    // The tween is stopped before the width is set; otherwise the next Update would put the old
    // animation's width back.
    bar_.Stop();
    SetBarWidth(FullWidth() * GaugeFraction(stat.current, stat.max));
    OnAttackFactorUpdated();
    OnDefenseFactorUpdated();
    if (QualityIcon) {
        switch (enemy->Quality) {
            case EnemyQuality::Elite:
                QualityIcon->SetSprite(EliteSprite);
                break;
            case EnemyQuality::Boss:
                QualityIcon->SetSprite(BossSprite);
                break;
            case EnemyQuality::Overlord:
                QualityIcon->SetSprite(OverlordSprite);
                break;
            default:
                QualityIcon->SetSprite(MinionSprite);
                break;
        }
    }
    // A fresh tween drops any count still under way, so Update does not write an old number over
    // the text set here.
    count_ = CountTween();
    if (EnemyHPText) {
        EnemyHPText->SetText(HpNumberText(stat.current) + "HP");
    }
    CurrentHP = stat.current;
}

void EnemyHealthBar::OnAttackFactorUpdated() {
    if (const InstancedNpcCharacter* enemy = Enemy(); enemy && EnemyAFText) {
        EnemyAFText->SetText(enemy->AttackFactor.DisplayString(5, false));
    }
}

void EnemyHealthBar::OnDefenseFactorUpdated() {
    if (const InstancedNpcCharacter* enemy = Enemy(); enemy && EnemyDFText) {
        EnemyDFText->SetText(enemy->DefenseFactor.DisplayString(5, false));
    }
}

void EnemyHealthBar::OnRequestResetEnemyInfo() {
    if (EnemyNameLocalize) {
        EnemyNameLocalize->GetNode().SetActive(false);
    }
    if (EnemyAFText) {
        EnemyAFText->SetText("");
    }
    if (EnemyDFText) {
        EnemyDFText->SetText("");
    }
}

// Must be called after the enemy's hit points have changed, since the target is read from hp()
// here. The bar starts from its present width: full at 200, with a fraction of 0.5 left, it
// shrinks from 200 to 100 over damageAnimDuration.
void EnemyHealthBar::OnPlayerAttackLanded() {
    const BaseStat stat = hp();
    bar_.Start(BarWidth(), FullWidth() * GaugeFraction(stat.current, stat.max), damageAnimDuration);
    count_.Start(CurrentHP, stat.current, damageAnimDuration, "", "HP");
    // Stored after count_ has started, because the count needs the former value as its starting
    // number.
    CurrentHP = stat.current;
}

void EnemyHealthBar::Update() {
    const float dt = GetTime().deltaTime();
    if (bar_.Running()) {
        SetBarWidth(bar_.Step(dt));
    }
    if (count_.Running() && EnemyHPText) {
        EnemyHPText->SetText(count_.Step(dt));
    }
}

}  // namespace vr
