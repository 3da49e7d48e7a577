/*
 * Passes clip events from the animator on a relay's own node to the game events bound to that
 * relay. Bind supplies the events and Start registers one listener per clip event name. Each
 * listener calls a public operation, so a direct call and a clip event raise the game event by the
 * same path.
 */
#include "combat/screens/AnimEventRelays.h"

#include "platform/engine/Asset.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Node.h"
#include "platform/ui/Animator.h"

namespace vr {

namespace {

template <class Relay>
void ForwardClipEvent(Relay& relay, const char* eventName, void (Relay::*operation)()) {
    if (auto* animator = relay.GetNode().template GetComponent<ui::Animator>()) {
        // The listener holds a handle instead of a bare reference, so a clip event arriving after
        // the relay is gone is dropped by the test inside.
        animator->AddEventListener(eventName, [r = engine::Handle<Relay>(&relay), operation] {
            if (r) {
                ((*r).*operation)();
            }
        });
    }
}

// An event left unbound makes the relay do nothing.
void RaiseIfSet(GameEvent* event) {
    if (event) {
        event->Raise();
    }
}

}  // namespace

void AnimEventEnemyAttackLanded::Bind(engine::AssetBinder& b) {
    b.Field("SE_DungeonEnemyAttackLanded", SE_DungeonEnemyAttackLanded);
    b.Field("SE_DungeonEnemyDeathAnimComplete", SE_DungeonEnemyDeathAnimComplete);
}

void AnimEventEnemyAttackLanded::Start() {
    ForwardClipEvent(*this, "OnAttackLanded", &AnimEventEnemyAttackLanded::OnAttackLanded);
    ForwardClipEvent(*this, "OnDeathAnimComplete", &AnimEventEnemyAttackLanded::OnDeathAnimComplete);
}

void AnimEventEnemyAttackLanded::OnAttackLanded() {
    RaiseIfSet(SE_DungeonEnemyAttackLanded);
}

void AnimEventEnemyAttackLanded::OnDeathAnimComplete() {
    RaiseIfSet(SE_DungeonEnemyDeathAnimComplete);
}

void AnimEventPlayerAttackLanded::Bind(engine::AssetBinder& b) {
    b.Field("SE_DungeonPlayerAttackLanded", SE_DungeonPlayerAttackLanded);
}

void AnimEventPlayerAttackLanded::Start() {
    ForwardClipEvent(*this, "OnAttackLanded", &AnimEventPlayerAttackLanded::OnAttackLanded);
}

void AnimEventPlayerAttackLanded::OnAttackLanded() {
    RaiseIfSet(SE_DungeonPlayerAttackLanded);
}

}  // namespace vr
