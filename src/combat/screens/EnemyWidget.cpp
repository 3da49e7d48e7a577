/*
 * Translates between game events and one enemy's animator. Incoming attack and hit events become
 * the Attack, Defend or Death triggers, and the animator's own events go back out as game events.
 * Death has two ways to its end, the animator's event or the DeathFallback timer, and both lead
 * through RestartDelayDestroy to DelayDestroy, which requests the reset of the enemy info and
 * destroys the node.
 */
#include "combat/screens/EnemyWidget.h"

#include "combat/records/InstancedNpcCharacter.h"
#include "combat/records/NpcCategory.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace vr {
namespace {

// Counted from the moment the Death trigger is set; a death event from the animator stops the
// timer earlier.
constexpr float kDeathFallbackSeconds = 1.0f;

}  // namespace

void EnemyWidget::Bind(engine::AssetBinder& binder) {
    binder.Field("SE_EnemyAttackLanded", SE_EnemyAttackLanded);
    binder.Field("SE_EnemyDeathAnimComplete", SE_EnemyDeathAnimComplete);
    binder.Field("SE_RequestResetEnemyInfo", SE_RequestResetEnemyInfo);
    binder.Field("SE_RequestEnemyAttack", SE_RequestEnemyAttack);
    binder.Field("SE_OnPlayerAttackLanded", SE_OnPlayerAttackLanded);
}

void EnemyWidget::Awake() {
    listeners_.Add(&SE_RequestEnemyAttack,
                   [this](const std::shared_ptr<InstancedNpcCharacter>& e) { OnRequestEnemyAttack(e); });
    listeners_.Add(&SE_OnPlayerAttackLanded,
                   [this](const std::shared_ptr<InstancedNpcCharacter>& e) { OnPlayerAttackLanded(e); });
}

void EnemyWidget::UpdateVisual() {
    // UpdateVisual may run again for the same widget. Without the flag each call would add another
    // pair of listeners and one landed blow would raise its event several times.
    if (ActiveEnemyAnimator && !animatorEventsAdded_) {
        animatorEventsAdded_ = true;
        // The callbacks hold a handle and test it when they fire, so an animator event that comes
        // after the widget is gone does nothing.
        engine::Handle<EnemyWidget> self(this);
        ActiveEnemyAnimator->AddEventListener(kAttackLandedEvent, [self] {
            if (self) {
                self->OnAttackLanded();
            }
        });
        ActiveEnemyAnimator->AddEventListener(kDeathCompleteEvent, [self] {
            if (self) {
                self->OnDeathAnimComplete();
            }
        });
    }
    // Comes after the listeners are added, so a widget without a chosen character still reports
    // its animator's events.
    if (!enemy || !ChosenCharacter) {
        return;
    }
    const BaseNpcCharacter* chosen = ChosenCharacter(*enemy);
    if (!chosen || chosen->AnimsAssetName.empty()) {
        return;
    }
    enemyOverrideController = chosen->AnimsAssetName;
    if (ActiveEnemyAnimator) {
        ActiveEnemyAnimator->LoadOverride(chosen->AnimsAssetName);
    }
}

void EnemyWidget::OnRequestEnemyAttack(const std::shared_ptr<InstancedNpcCharacter>& attacker) {
    // Compares pointers, not contents: the event has to carry the very object this widget holds,
    // and another enemy with equal stats is ignored.
    if (attacker && attacker == enemy && ActiveEnemyAnimator) {
        ActiveEnemyAnimator->SetTrigger("Attack");
    }
}

void EnemyWidget::OnPlayerAttackLanded(const std::shared_ptr<InstancedNpcCharacter>& target) {
    if (!target || target != enemy) {
        return;
    }
    // Life is read as the event arrives, so the damage must already be applied when the event is
    // raised; otherwise a killing blow would play Defend.
    if (enemy->IsAlive()) {
        if (ActiveEnemyAnimator) {
            ActiveEnemyAnimator->SetTrigger("Defend");
        }
        return;
    }
    if (ActiveEnemyAnimator) {
        ActiveEnemyAnimator->SetTrigger("Death");
    }
    // A further hit on a dead enemy restarts the wait instead of leaving two timers running.
    deathFallback_.Stop();
    deathFallback_ = StartRoutine(DeathFallback());
}

void EnemyWidget::OnAttackLanded() {
    if (SE_EnemyAttackLanded) {
        SE_EnemyAttackLanded->Raise();
    }
}

// The event is raised first, so the node's state is checked after its listeners have run; if the
// node is inactive by then, no removal is started.
void EnemyWidget::OnDeathAnimComplete() {
    if (SE_EnemyDeathAnimComplete) {
        SE_EnemyDeathAnimComplete->Raise();
    }
    deathFallback_.Stop();
    if (GetNode().activeInHierarchy()) {
        RestartDelayDestroy();
    }
}

void EnemyWidget::RestartDelayDestroy() {
    delayDestroy_.Stop();
    delayDestroy_ = StartRoutine(DelayDestroy());
}

// Goes straight to the removal and does not raise SE_EnemyDeathAnimComplete.
engine::Routine EnemyWidget::DeathFallback() {
    co_await engine::WaitForSeconds{kDeathFallbackSeconds};
    RestartDelayDestroy();
}

// Waits for the end of the frame so that the node outlasts the callbacks that led here. The reset
// is requested while the widget still exists.
engine::Routine EnemyWidget::DelayDestroy() {
    co_await engine::EndOfFrame{};
    if (SE_RequestResetEnemyInfo) {
        SE_RequestResetEnemyInfo->Raise();
    }
    GetNode().Destroy();
}

}  // namespace vr

namespace vr {

// Leaves ChosenCharacter unset and does not call UpdateVisual; until the caller does both, the
// widget shows the icon and has no animation set loaded.
EnemyWidget& BuildEnemyWidget(engine::Node& enemyLocation, engine::AssetBinder& binder,
                              std::shared_ptr<InstancedNpcCharacter> enemy, const std::string& iconAddress) {
    engine::Node& root = enemyLocation.AddChild("EnemyWidget");
    // Off while it is put together, so it starts listening with its fields bound.
    root.SetActive(false);
    root.AddComponent<ui::RectTransform>().SetSizeDelta({200, 200});
    auto& image = root.AddComponent<ui::Image>();
    image.skin = ui::ImageSkin::Plain;
    image.preserveAspect = true;
    image.raycastTarget = false;
    image.SetSprite(iconAddress.empty() ? std::string("Enemy Icon") : iconAddress);
    auto& animator = root.AddComponent<ui::Animator>();
    auto& widget = root.AddComponent<EnemyWidget>();
    widget.enemy = std::move(enemy);
    widget.ActiveEnemyAnimator = &animator;
    widget.Bind(binder);
    root.SetActive(true);
    return widget;
}

}  // namespace vr
