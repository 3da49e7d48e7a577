/*
 * Plays the sample dungeon twice with the same seed, with and without animation relays on the
 * sprites, and compares the two fights. With relays, a strike sets an animator trigger, the clip's
 * event makes the relay raise a GameEvent, and a listener reports the landing to the combat
 * engine. Without them the engine's fallbacks have to complete the strikes, and each fallback
 * leaves a name in the analytics. Strikes and outcome must be the same either way.
 */
#include "combat/CombatEngine.h"
#include "combat/demo/SampleDungeon.h"
#include "combat/screens/AnimEventRelays.h"
#include "combat/screens/CombatWidgetFixture.h"
#include "common/AnalyticsManager.h"
#include "dungeons/records/DungeonRunState.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Random.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vr {
namespace {

// A battle controller whose attack clip reports its hit and whose death clip
// reports its end, as the real animation assets do.
ui::AnimatorController BattleController() {
    ui::AnimatorController c;
    c.defaultState = "Idle";
    c.states = {{"Idle", ""}, {"Attack", "Attack"}, {"Death", "Death"}};
    ui::AnimationClip attack;
    attack.name = "Attack";
    attack.length = 0.4f;
    // The hit comes at 0.25 in a clip 0.4 long, so it is reported before the clip ends and the
    // sprite returns to Idle.
    attack.events = {{0.25f, "OnAttackLanded"}};
    ui::AnimationClip death;
    death.name = "Death";
    death.length = 0.35f;
    death.events = {{0.3f, "OnDeathAnimComplete"}};
    c.clips = {{"Attack", attack}, {"Death", death}};
    ui::AnimatorController::Transition toAttack;
    toAttack.to = "Attack";
    toAttack.trigger = "Attack";
    ui::AnimatorController::Transition toDeath;
    toDeath.to = "Death";
    toDeath.trigger = "Death";
    ui::AnimatorController::Transition back;
    back.from = "Attack";
    back.to = "Idle";
    back.onClipEnd = true;
    // The copy keeps the return to Idle at the clip's end and changes only where it starts. The
    // sprite has to come back from Death, because one enemy node serves for all the enemies of the
    // run.
    ui::AnimatorController::Transition deathBack = back;
    deathBack.from = "Death";
    c.transitions = {toAttack, toDeath, back, deathBack};
    return c;
}

using test::RecordingAnalytics;

// Turns a raised event into a call. The action must be set before the event can be raised, since
// calling an empty std::function throws.
struct Forward : IGameEventListener {
    std::function<void()> action;
    void OnEventRaised() override { action(); }
};

// The sample dungeon whose strikes play the sprites' animations.
class AnimatedDungeonPolicy : public DungeonCombatPolicy {
public:
    using DungeonCombatPolicy::DungeonCombatPolicy;
    // The nodes own both animators. Fight fills these pointers in before the combat begins,
    // because the hooks below use them without a check.
    ui::Animator* leader = nullptr;
    ui::Animator* enemy = nullptr;
    // One sprite stands for the whole party, so the striking member makes no difference to the
    // animation.
    void OnPartyStrikeStarts(const CombatMember&) override { leader->SetTrigger("Attack"); }
    void OnEnemyStrikeStarts() override { enemy->SetTrigger("Attack"); }
    void OnEnemyDefeated() override { enemy->SetTrigger("Death"); }
};

struct FightResult {
    std::vector<std::string> strikes;
    std::string outcome;
    int fallbacks = 0;
};

// Runs one fight to its end or to the frame limit. Seed, dungeon and step length are fixed, so a
// difference between two results can come only from the relays.
FightResult Fight(bool withRelays) {
    RecordingAnalytics analytics;
    AnalyticsManager::Connect(&analytics, nullptr);
    engine::Engine eng;
    ui::UiSystem ui(eng);
    engine::Node& canvas = eng.GetScene().CreateRoot("Canvas");
    canvas.AddComponent<ui::RectTransform>();
    canvas.AddComponent<ui::Canvas>();

    FightResult result;
    DungeonCombatContext ctx = MakeSampleDungeon(4);
    ctx.hooks.currentDungeonCompleted = [&] { result.outcome = "complete"; };
    ctx.hooks.dungeonFailed = [&] { result.outcome = "failed"; };
    AnimatedDungeonPolicy policy(ctx);
    engine::Random random(21);
    CombatEngine combat(policy, random);
    combat.OnStrike = [&](const StrikeRecord& r) {
        result.strikes.push_back((r.party ? "party " : "enemy ") + r.attacker + " -> " + r.target + " " +
                                 std::to_string(r.damage) + " " + std::to_string(r.targetHpAfter));
    };

    GameEvent playerLanded, enemyLanded, enemyDeath;
    Forward onPlayer, onEnemy, onDeath;
    onPlayer.action = [&] { combat.OnPlayerAttackLanded(); };
    onEnemy.action = [&] { combat.OnEnemyAttackLanded(); };
    onDeath.action = [&] { combat.OnEnemyDeathAnimCompleted(); };
    playerLanded.RegisterListener(onPlayer);
    enemyLanded.RegisterListener(onEnemy);
    enemyDeath.RegisterListener(onDeath);

    engine::Node& leaderSprite = canvas.AddChild("Leader");
    leaderSprite.AddComponent<ui::RectTransform>();
    policy.leader = &leaderSprite.AddComponent<ui::Animator>();
    policy.leader->SetController(BattleController());
    engine::Node& enemySprite = canvas.AddChild("Enemy");
    enemySprite.AddComponent<ui::RectTransform>();
    policy.enemy = &enemySprite.AddComponent<ui::Animator>();
    policy.enemy->SetController(BattleController());
    // Without the relays the triggers are still set, but nothing raises the three events, and the
    // engine is left to its fallbacks.
    if (withRelays) {
        auto& player = leaderSprite.AddComponent<AnimEventPlayerAttackLanded>();
        player.SE_DungeonPlayerAttackLanded = &playerLanded;
        auto& enemy = enemySprite.AddComponent<AnimEventEnemyAttackLanded>();
        enemy.SE_DungeonEnemyAttackLanded = &enemyLanded;
        enemy.SE_DungeonEnemyDeathAnimComplete = &enemyDeath;
    }

    combat.BeginCombatFallback();
    constexpr float kStep = 1.0f / 60.0f;
    // The scene steps before the combat, so a landing reported by a clip is known to the engine
    // before its own update of the same frame. If the limit is reached, the outcome stays empty
    // and the test fails on it.
    for (int frame = 0; frame < 200000 && result.outcome.empty(); ++frame) {
        eng.RunFrames(1, kStep);
        combat.Update(kStep, kStep);
    }
    for (const std::string& name : analytics.names) {
        if (name == "AttackLandedEventMissing" || name == "DeathCompleteEventMissing") {
            ++result.fallbacks;
        }
    }
    // The recorder is a local object, so the manager has to let go of it before the function
    // returns.
    AnalyticsManager::Connect(nullptr, nullptr);
    // The listeners were declared after the events and are destroyed first, so they are taken off
    // while both still exist.
    playerLanded.UnregisterListener(onPlayer);
    enemyLanded.UnregisterListener(onEnemy);
    enemyDeath.UnregisterListener(onDeath);
    return result;
}

TEST(AnimRelayFight, RelaysCompleteTheFightWithoutFallbacksAndTheSameStrikes) {
    const FightResult relayed = Fight(true);
    const FightResult plain = Fight(false);
    ASSERT_FALSE(relayed.outcome.empty());
    EXPECT_EQ(relayed.outcome, plain.outcome);
    EXPECT_EQ(relayed.fallbacks, 0);
    // The plain run must need fallbacks, or the zero for the relayed run would prove nothing.
    EXPECT_GT(plain.fallbacks, 0);
    ASSERT_GT(relayed.strikes.size(), 4u);
    EXPECT_EQ(relayed.strikes, plain.strikes);
}

}  // namespace
}  // namespace vr
