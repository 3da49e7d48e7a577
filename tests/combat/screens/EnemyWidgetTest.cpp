/*
 * Exercises an enemy widget together with the enemy health bar through the named event assets they
 * react to. The tests raise an attack request or a landed player attack, then look at animator
 * triggers, listener counts, bar texts and whether the widget still exists. The enemy record is
 * shared between the test, the widget and the current-enemy variable, so a test changes its hit
 * points in place first and raises the event afterwards. Time is advanced through the driver's
 * frames and waits.
 */
#include "combat/screens/EnemyWidget.h"

#include "combat/records/InstancedNpcCharacter.h"
#include "combat/screens/CombatGaugeTemplates.h"
#include "combat/screens/CombatWidgetFixture.h"
#include "combat/screens/EnemyHealthBar.h"
#include "platform/ui/Animator.h"

#include <gtest/gtest.h>

namespace vr::test {
namespace {

// The health stat sits at index 0, which the death tests rely on when they write
// baseStats[0].current.
std::shared_ptr<InstancedNpcCharacter> MakeEnemy(std::int64_t hp) {
    auto enemy = std::make_shared<InstancedNpcCharacter>();
    enemy->ChosenNpcId = "Rat";
    enemy->baseStats = {BaseStat(Stat::HP, hp, 100)};
    return enemy;
}

// The enemy bar above a board place holding the enemy widget.
class EnemyWidgetTest : public CombatWidgetFixture {
protected:
    EnemyWidgetTest() {
        engine::Node& page = canvas.AddChild("Board");
        page.AddComponent<ui::RectTransform>().Stretch();
        // The page stays inactive until bar and widget are both built, so they become active
        // together.
        page.SetActive(false);
        bar = &BuildEnemyHealthBar(page, binder);
        engine::Node& place = page.AddChild("EnemyLocation");
        place.AddComponent<ui::RectTransform>().SetSizeDelta({200, 200});
        enemy = MakeEnemy(40);
        widget = &BuildEnemyWidget(place, binder, enemy, "Enemy Icon");
        // The handle turns false once the widget is destroyed; the raw pointer beside it would
        // dangle.
        handle = widget;
        page.SetActive(true);
        Asset<InstancedNPCVariable>("SO_CurrentEnemy").Value = enemy;
        bar->UpdateVisual();
        driver.Frames(1);
    }

    GameEventInstancedNPCCharacter& Event(const char* name) {
        return Asset<GameEventInstancedNPCCharacter>(name);
    }

    EnemyHealthBar* bar = nullptr;
    EnemyWidget* widget = nullptr;
    engine::Handle<EnemyWidget> handle;
    std::shared_ptr<InstancedNpcCharacter> enemy;
};

TEST_F(EnemyWidgetTest, PlaysOnlyItsOwnEnemysAttackAndDefence) {
    ui::Animator& animator = *widget->ActiveEnemyAnimator;
    // This enemy has the same id and hit points but is another record, so the widget must match by
    // identity and not by content.
    Event("SE_RequestEnemyAttack").Raise(MakeEnemy(40));
    EXPECT_FALSE(animator.IsTriggerSet("Attack"));
    Event("SE_RequestEnemyAttack").Raise(enemy);
    EXPECT_TRUE(animator.IsTriggerSet("Attack"));
    Event("SE_OnPlayerAttackLanded").Raise(enemy);
    EXPECT_TRUE(animator.IsTriggerSet("Defend"));
    EXPECT_FALSE(animator.IsTriggerSet("Death"));
    Shot("enemy-widget");
}

TEST_F(EnemyWidgetTest, TheBlowLandsWhenTheAttackAnimationSaysSo) {
    int landed = 0;
    CueEvent responses;
    responses.AddListener([&] { ++landed; });
    GameEventListener listener(&Asset<GameEvent>("SE_EnemyAttackLanded"), responses);
    Asset<GameEvent>("SE_EnemyAttackLanded").RegisterListener(listener);
    ui::AnimatorController controller;
    controller.defaultState = "Idle";
    controller.states = {{"Idle", ""}, {"Attack", "Strike"}};
    controller.transitions = {{"", "Attack", "Attack"}};
    ui::AnimationClip clip;
    clip.name = "Strike";
    clip.length = 0.3f;
    // The cue sits 0.2 s into a 0.3 s clip, so the 0.5 s wait below runs past it.
    clip.events = {{0.2f, EnemyWidget::kAttackLandedEvent}};
    controller.clips["Strike"] = clip;
    widget->ActiveEnemyAnimator->SetController(controller);
    widget->UpdateVisual();
    Event("SE_RequestEnemyAttack").Raise(enemy);
    driver.Wait(0.5f);
    EXPECT_EQ(landed, 1);
    // Listener and responses live on this test's stack, so they must leave the event before they
    // go.
    Asset<GameEvent>("SE_EnemyAttackLanded").UnregisterListener(listener);
}

TEST_F(EnemyWidgetTest, ADeathThatNeverReportsIsRemovedASecondLaterAndTheBarClears) {
    ASSERT_TRUE(driver.Read("EnemyNameText").active);
    enemy->baseStats[0].current = -5;
    Event("SE_OnPlayerAttackLanded").Raise(enemy);
    EXPECT_TRUE(widget->ActiveEnemyAnimator->IsTriggerSet("Death"));
    // Nothing reports the end of the death here, so the fallback must act: the checks at 0.9 s and
    // 1.1 s bracket its one second.
    driver.Wait(0.9f);
    EXPECT_TRUE(handle);
    driver.Wait(0.2f);
    EXPECT_FALSE(handle);
    EXPECT_FALSE(driver.Read("EnemyNameText").active);
    EXPECT_EQ(driver.Read("EnemyAFText").text, "");
}

TEST_F(EnemyWidgetTest, AReportedDeathEndsAtTheEndOfItsFrameAndOnlyOnce) {
    int completes = 0;
    CueEvent responses;
    responses.AddListener([&] { ++completes; });
    GameEventListener listener(&Asset<GameEvent>("SE_EnemyDeathAnimComplete"), responses);
    Asset<GameEvent>("SE_EnemyDeathAnimComplete").RegisterListener(listener);
    enemy->baseStats[0].current = 0;
    Event("SE_OnPlayerAttackLanded").Raise(enemy);
    driver.Frames(2);
    // The direct call takes the place of the report from the animation. The event is raised within
    // the call, while the widget goes during the next frame.
    widget->OnDeathAnimComplete();
    EXPECT_EQ(completes, 1);
    driver.Frames(1);
    EXPECT_FALSE(handle);
    driver.Wait(1.5f);
    EXPECT_EQ(completes, 1) << "the fallback stopped with the report";
    Asset<GameEvent>("SE_EnemyDeathAnimComplete").UnregisterListener(listener);
}

}  // namespace
}  // namespace vr::test
