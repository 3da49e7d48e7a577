/*
 * Tests the dungeon fight as it is shown on screen: that it gives the same strikes and ending as
 * the headless run, keeps to the assets of its scope, places and moves the party's pawns, resumes
 * a saved encounter, and lets go of a fight that someone else owns. Each test builds a view on its
 * own page, starts a sample dungeon with a seeded random source, or shows a running fight, and
 * steps frames through the driver. Results are read from the view's widgets, the policy's run and
 * the recorded analytics. The last tests measure rectangles to keep pawns, chests and the enemy
 * apart on the board.
 */
#include "combat/screens/DungeonFightView.h"

#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "combat/CombatEngine.h"
#include "combat/EnemyRules.h"
#include "combat/demo/SampleDungeon.h"
#include "combat/records/InstancedNpcCharacter.h"
#include "combat/screens/CharacterAnimController.h"
#include "combat/screens/CombatWidgetFixture.h"
#include "combat/screens/DungeonGameBoard.h"
#include "combat/screens/DungeonTileWidget.h"
#include "combat/screens/EnemyHealthBar.h"
#include "combat/screens/PartyMemberHPGauge.h"
#include "common/AnalyticsManager.h"
#include "dungeons/records/DungeonPartyMember.h"
#include "dungeons/records/InstancedDungeon.h"
#include "framework/ListenerTable.h"
#include "loot/records/DropTable.h"
#include "platform/engine/Random.h"
#include "platform/engine/RecordJson.h"
#include "platform/ui/Animator.h"
#include "platform/ui/DrawList.h"
#include "support/RectChecks.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>

namespace vr::test {
namespace {

using vr::testing::ExpectApart;
using vr::testing::ExpectWithin;

// Counts what reaches the game's own fight assets, by their real names.
class Watcher : public engine::Component {
public:
    // These stay null until the test points them at assets, which it does while the node is
    // inactive.
    GameEvent* enemyUpdated = nullptr;
    GameEvent* playerLanded = nullptr;
    GameEvent* tileComplete = nullptr;
    GameEventInstancedNPCCharacter* enemyAttack = nullptr;
    GameEventInstancedNPCCharacter* attackLanded = nullptr;
    // One counter serves all five events, because the tests ask whether anything arrived, not
    // which event it was.
    int raised = 0;

protected:
    void Awake() override {
        // The table gets the address of each field, not the event itself, so registering does not
        // copy a pointer that may be set later.
        listeners_.Add(&enemyUpdated, [this] { ++raised; });
        listeners_.Add(&playerLanded, [this] { ++raised; });
        listeners_.Add(&tileComplete, [this] { ++raised; });
        listeners_.Add(&enemyAttack, [this](const std::shared_ptr<InstancedNpcCharacter>&) { ++raised; });
        listeners_.Add(&attackLanded, [this](const std::shared_ptr<InstancedNpcCharacter>&) { ++raised; });
    }
    void OnEnable() override { listeners_.Enable(); }
    void OnDisable() override { listeners_.Disable(); }

private:
    ListenerTable listeners_;
};

// Adds the sample's names, event recording and helpers for reading pawns to the widget fixture.
class DungeonFightViewTest : public CombatWidgetFixture {
protected:
    DungeonFightViewTest() {
        AddDungeonFightAliases(aliases);
        // The manager is given a pointer to a member of this test, so the destructor has to
        // disconnect it before that member is destroyed.
        AnalyticsManager::Connect(&analytics, nullptr);
        // Only the display names of the sample's enemies are listed; any other term reads as its
        // key unless a test adds it.
        terms.table = {{"VRC/VRC_NpcSewerRat", "Sewer rat"},
                       {"VRC/VRC_NpcBloatedRat", "Bloated rat"},
                       {"VRC/VRC_NpcRatKing", "Rat King"}};
    }
    ~DungeonFightViewTest() override { AnalyticsManager::Connect(nullptr, nullptr); }

    // The scope picks the set of assets the fight talks through. With "SampleFight" the current
    // enemy lives in "SampleFight/SO_CurrentEnemy", while "DungeonFight" meets the plain
    // "SO_CurrentEnemy". Each call makes a new page, so one test can hold several views.
    DungeonFightView& Build(const std::string& scope) {
        engine::Node& page = canvas.AddChild("Page " + scope);
        page.AddComponent<ui::RectTransform>().Stretch();
        return BuildDungeonFightView(page, binder, scope);
    }

    // Plays the fight frame by frame until it reports its end.
    std::vector<std::string> Play(DungeonFightView& view, DungeonCombatContext ctx, engine::Random& random) {
        std::vector<std::string> lines;
        bool over = false;
        // The hooks are set on ctx before it is moved into Begin; afterwards the view's policy
        // holds the context, which is why the room is read through view.Policy().
        ctx.hooks.currentDungeonCompleted = [&] {
            lines.push_back("complete");
            over = true;
        };
        ctx.hooks.dungeonFailed = [&] {
            // Room indexes start at 0, so a defeat in the first room reads "failed in room 1".
            lines.push_back("failed in room " + std::to_string(view.Policy()->Context().run->CurrentRoomIndex + 1));
            over = true;
        };
        view.OnStrike = [&](const StrikeRecord& r) {
            lines.push_back(SampleStrikeLine(r, view.Policy()->Context().run->CurrentRoomIndex + 1));
        };
        view.Begin(std::move(ctx), random);
        // The cap of 36,000 frames keeps a fight that never ends from hanging the test. In that
        // case the returned lines lack a closing "complete" or "failed" entry, and the caller's
        // comparison shows it.
        for (int frame = 0; frame < 60 * 600 && !over; ++frame) {
            driver.Frames(1);
        }
        return lines;
    }

    // A fight of five living members, halted with its first tile in place.
    DungeonFightView& FullPartyAtRest() {
        DungeonFightView& view = Build("DungeonFight");
        engine::Random random(7);
        view.Begin(MakeSampleDungeon(3), random);
        // Halting right after Begin stops strikes from changing who is alive while the formation
        // is being measured.
        view.Combat()->Halt();
        auto& members = view.Policy()->Context().run->dungeonPartyMembers;
        // The sample brings three members, so the last one is copied until each pawn has a member.
        // Every copy starts from the newest entry, so the added keys end in "+" and then "++" and
        // stay distinct.
        while (members.size() < kPartyPawns) {
            auto copy = std::make_shared<DungeonPartyMember>(*members.back());
            copy->IdKey += "+";
            // Copies give up both flags so that copying never adds a second leader or active
            // member.
            copy->isActive = copy->isLeader = false;
            members.push_back(copy);
        }
        // A duration of 0 puts the pawns straight on their places, with no walk to wait for.
        view.PlacePartyMembers(0);
        driver.Wait(2.5);
        return view;
    }
    ui::RectF BoardRect(DungeonFightView& view) { return driver.Read(view.GameBoard->GetNode()).rect; }
    // Every shown pawn, as its node and its picture.
    std::vector<ui::RectF> ShownPawnRects(DungeonFightView& view) {
        // Each shown pawn adds two rectangles, since the picture may reach beyond its node. Five
        // shown pawns therefore give ten entries, a count the callers check.
        std::vector<ui::RectF> rects;
        for (const auto& pawn : view.PartyAnimators) {
            if (pawn && pawn->GetNode().activeInHierarchy()) {
                rects.push_back(driver.Read(pawn->GetNode()).rect);
                rects.push_back(driver.Read(*pawn->GetNode().Find("Place/Body")).rect);
            }
        }
        return rects;
    }

    CharacterAnimController& Pawn(DungeonFightView& view, std::size_t i) { return *view.PartyAnimators[i]; }
    // This is the anchored position, in the same terms as the view's AnimatorLocs(), so the two
    // can be compared directly.
    ui::Vec2 At(DungeonFightView& view, std::size_t i) {
        return Pawn(view, i).GetNode().GetComponent<ui::RectTransform>()->anchoredPosition();
    }

    RecordingAnalytics analytics;
};

TEST_F(DungeonFightViewTest, AShownFightStrikesAsTheHeadlessOneAndItsAnimationsCarryIt) {
    // Each pair is a seed and a number of rooms.
    const std::pair<std::uint64_t, int> runs[] = {{7, 3}, {21, 4}, {3, 1}};
    for (const auto& [seed, rooms] : runs) {
        // The headless run acts through its fallbacks alone; the shown one must not.
        const std::vector<std::string> headless = RunSampleDungeon(seed, rooms);
        DungeonFightView& view = Build("SampleFight");
        // The same seed as the headless run, in a fresh generator: the lines can match only if
        // both runs draw the same numbers in the same order.
        engine::Random random(seed);
        // The headless run logs the events for missing animations as part of its normal course, so
        // they are cleared before the shown run is counted.
        analytics.names.clear();
        const std::vector<std::string> shown = Play(view, MakeSampleDungeon(rooms), random);
        EXPECT_EQ(shown, headless) << seed;
        EXPECT_GT(analytics.Count("EnemyDefeated"), 0);
        // Either event would mean that the fight went on through a fallback instead of through the
        // pawn's or enemy's animation.
        EXPECT_EQ(analytics.Count("AttackLandedEventMissing"), 0) << seed;
        EXPECT_EQ(analytics.Count("DeathCompleteEventMissing"), 0) << seed;
        // The whole page goes, not just the view, and the extra frame lets the removal finish
        // before the next round builds the same scope again.
        view.GetNode().Parent()->Destroy();
        driver.Frames(1);
    }
}

TEST_F(DungeonFightViewTest, TheSamplesScopeNeverReachesTheGamesFightAssets) {
    engine::Node& node = canvas.AddChild("Watcher");
    // The node stays inactive until all five fields are filled, so listening starts with real
    // events.
    node.SetActive(false);
    auto& watcher = node.AddComponent<Watcher>();
    watcher.enemyUpdated = &Asset<GameEvent>("SE_EnemyUpdated");
    watcher.playerLanded = &Asset<GameEvent>("SE_DungeonPlayerAttackLanded");
    watcher.tileComplete = &Asset<GameEvent>("SE_TileAnimComplete");
    watcher.enemyAttack = &Asset<GameEventInstancedNPCCharacter>("SE_RequestEnemyAttack");
    watcher.attackLanded = &Asset<GameEventInstancedNPCCharacter>("SE_OnPlayerAttackLanded");
    node.SetActive(true);
    // A marker standing for an enemy from elsewhere in the game: if the sample wrote to the
    // unscoped variable, this pointer would be replaced.
    auto questEnemy = std::make_shared<InstancedNpcCharacter>();
    auto& current = Asset<InstancedNPCVariable>("SO_CurrentEnemy");
    current.Value = questEnemy;

    DungeonFightView& sample = Build("SampleFight");
    engine::Random random(7);
    sample.Begin(MakeSampleDungeon(3), random);
    driver.Wait(8.0);
    // Without at least one strike, the silence checked next would prove nothing.
    ASSERT_GT(sample.Combat()->partyAttackCount + sample.Combat()->enemyAttackCount, 0);
    EXPECT_EQ(watcher.raised, 0);
    EXPECT_EQ(current.Value, questEnemy);
    // The sample is stopped first, so whatever the watcher counts from here on comes from the
    // second fight.
    sample.Stop();

    // The game's own fight does meet through them.
    DungeonFightView& game = Build("DungeonFight");
    engine::Random other(7);
    game.Begin(MakeSampleDungeon(3), other);
    driver.Wait(6.0);
    EXPECT_GT(watcher.raised, 0);
    EXPECT_NE(current.Value, questEnemy);
}

TEST_F(DungeonFightViewTest, ThePartyTakesItsFormationPlaces) {
    DungeonFightView& view = Build("SampleFight");
    engine::Random random(7);
    DungeonCombatContext ctx = MakeSampleDungeon(3);
    view.Begin(ctx, random);
    view.Combat()->Halt();
    driver.Frames(1);
    view.PlacePartyMembers(0);
    const auto& locs = view.AnimatorLocs();
    // The order of filling with three alive: pawn 0 leads, pawn 1 takes the right front and pawn 2
    // the left front. The enum value is also the index into locs.
    const SpriteLocation threeAlive[] = {SpriteLocation::Leader, SpriteLocation::RightFront,
                                         SpriteLocation::LeftFront};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Pawn(view, i).CurrentSpriteLocation, threeAlive[i]) << i;
        EXPECT_EQ(At(view, i), locs[static_cast<std::size_t>(threeAlive[i])]) << i;
        EXPECT_TRUE(Pawn(view, i).GetNode().activeSelf());
    }
    // Pawns without a member are hidden and flagged dead, so they take no place in the formation.
    for (std::size_t i = 3; i < 5; ++i) {
        EXPECT_FALSE(Pawn(view, i).GetNode().activeSelf()) << i;
        EXPECT_TRUE(Pawn(view, i).CharaAnimator->GetBool("IsDead")) << i;
    }

    // Five members, the second one dead: the last steps into the right front
    // place, the fourth stays behind on the left.
    auto& members = view.Policy()->Context().run->dungeonPartyMembers;
    for (int extra = 0; extra < 2; ++extra) {
        // The copy has its own stats, which matters below: members[2] is killed later while its
        // copies must stay alive.
        auto copy = std::make_shared<DungeonPartyMember>(*members[2]);
        copy->IdKey += std::to_string(extra);
        copy->isActive = copy->isLeader = false;
        members.push_back(copy);
    }
    // A member counts as fallen once the combat value of its HP stat is 0; the rest of its record
    // is left alone.
    for (BaseStat& s : members[1]->stats) {
        if (s.Stat == Stat::HP) {
            s.combatValue = 0;
        }
    }
    view.PlacePartyMembers(0);
    EXPECT_FALSE(Pawn(view, 1).GetNode().activeSelf());
    EXPECT_EQ(Pawn(view, 4).CurrentSpriteLocation, SpriteLocation::RightFront);
    EXPECT_EQ(At(view, 4), locs[1]);
    EXPECT_EQ(Pawn(view, 3).CurrentSpriteLocation, SpriteLocation::LeftRear);
    // The placement map has to name the new occupant too, not just the pawn's own field.
    EXPECT_EQ(view.pawnPlacements().at(SpriteLocation::RightFront).Get(), &Pawn(view, 4));
    Shot("fight-view-formation");

    // The left front member falls: the one behind walks up in one second.
    for (BaseStat& s : members[2]->stats) {
        if (s.Stat == Stat::HP) {
            s.combatValue = 0;
        }
    }
    // Only the place that fell empty is named; the view finds the pawn behind it, here pawn 3 on
    // the left rear.
    view.FillSpriteLocationIfAvailable(SpriteLocation::LeftFront);
    driver.Wait(0.5);
    // Halfway through the one-second walk the pawn must lie strictly between the two places. The
    // front place has the larger y, so walking up raises it.
    EXPECT_GT(At(view, 3).y, locs[3].y);
    EXPECT_LT(At(view, 3).y, locs[2].y);
    // 1.1 s have now passed, so the walk is over and the pawn must stand exactly on its place, not
    // merely near it.
    driver.Wait(0.6);
    EXPECT_EQ(At(view, 3), locs[2]);
    EXPECT_EQ(Pawn(view, 3).CurrentSpriteLocation, SpriteLocation::LeftFront);

    // Nobody alive behind: nothing moves; the leader's and the rear places fill nothing.
    for (SpriteLocation place : {SpriteLocation::LeftFront, SpriteLocation::Leader, SpriteLocation::LeftRear,
                                 SpriteLocation::RightRear}) {
        const ui::Vec2 before = At(view, 0);
        view.FillSpriteLocationIfAvailable(place);
        // Waiting longer than a full walk gives a wrongly started one time to show.
        driver.Wait(1.1);
        EXPECT_EQ(At(view, 0), before);
        EXPECT_EQ(Pawn(view, 3).CurrentSpriteLocation, SpriteLocation::LeftFront);
    }
}

TEST_F(DungeonFightViewTest, APawnNamesItsBattleAnimationsAndFlinchesOnlyForItsOwnMember) {
    DungeonFightView& view = Build("SampleFight");
    CharacterAnimController& pawn = Pawn(view, 0);
    // A pawn that has no member yet names no controller at all.
    EXPECT_EQ(pawn.BattleAnimControllerName(), "");
    struct Case {
        const char* race;
        const char* cls;
        bool female;
        const char* name;
    };
    // The name is race, class and gender joined by spaces. Missing parts leave their spaces
    // behind, so an empty race and class give two leading spaces before "MaleAnimController".
    for (const Case& c : {Case{"Human", "Warrior", false, "Human Warrior MaleAnimController"},
                          Case{"Elf", "Ranger", true, "Elf Ranger FemaleAnimController"},
                          Case{"", "", false, "  MaleAnimController"}}) {
        auto member = std::make_shared<DungeonPartyMember>();
        member->RaceId = c.race;
        member->CharacterClassId = c.cls;
        member->GenderFemale = c.female;
        pawn.CurrentMember = member;
        EXPECT_EQ(pawn.BattleAnimControllerName(), c.name);
    }
    // The pawn must be bound to the variable inside the sample's scope, under the prefixed name.
    auto& defender = Asset<DungeonPartyMemberVariable>("SampleFight/SO_DungeonCurrentDefender");
    EXPECT_EQ(pawn.SO_DungeonCurrentDefender, &defender);
    // A different member object is under attack, so the landed blow is none of this pawn's
    // business and must set no trigger.
    defender.Value = std::make_shared<DungeonPartyMember>();
    pawn.OnDungeonEnemyAttackLanded();
    EXPECT_FALSE(pawn.CharaAnimator->IsTriggerSet("Defend"));
    EXPECT_FALSE(pawn.CharaAnimator->IsTriggerSet("Death"));
    // Now the defender is the very object the pawn holds, left over from the last case of the loop
    // above.
    defender.Value = pawn.CurrentMember;
    pawn.OnDungeonEnemyAttackLanded();
    EXPECT_TRUE(pawn.CharaAnimator->IsTriggerSet("Death"));  // a member without a character is not alive
    EXPECT_TRUE(pawn.CharaAnimator->GetBool("IsDead"));
}

TEST_F(DungeonFightViewTest, AResumedEncounterShowsTheSameEnemyWithoutTheBetweenRoomEffectsAgain) {
    DungeonFightView& view = Build("SampleFight");
    engine::Random random(21);
    view.Begin(MakeSampleDungeon(4), random);
    DungeonCombatPolicy& policy = *view.Policy();
    // The save has to be taken in mid-encounter: past the first room, so that a between-room step
    // has already happened, and with an enemy that is wounded but alive, so that a fresh enemy
    // could not pass for the saved one.
    const auto hurt = [&] {
        InstancedNpcCharacter* enemy = policy.Enemy();
        return policy.Context().run->CurrentRoomIndex >= 1 && enemy && enemy->IsAlive() &&
               OpponentHPStat(*enemy).current < OpponentHPStat(*enemy).max;
    };
    // At most 7,200 frames; the assertion after the loop tells a found moment from a run that
    // ended or ran out of frames.
    for (int frame = 0; frame < 60 * 120 && !hurt(); ++frame) {
        driver.Frames(1);
    }
    ASSERT_TRUE(hurt());
    // The fight is halted before saving, so the record and the hit points noted next describe the
    // same moment.
    view.Combat()->Halt();
    auto run = std::static_pointer_cast<InstancedDungeon>(policy.Context().run);
    const std::string saved = engine::RecordJson::ToJson(*run, false);
    const std::int64_t enemyHp = OpponentHPStat(*policy.Enemy()).current;
    std::vector<std::int64_t> memberHp;
    for (const auto& member : run->dungeonPartyMembers) {
        memberHp.push_back(member->stats.front().combatValue);
    }

    auto restored = engine::RecordJson::FromJson<InstancedDungeon>(saved);
    ASSERT_TRUE(restored);
    // A new sample supplies the party's characters and texts; its own run is then replaced by the
    // restored one.
    DungeonCombatContext ctx = MakeSampleDungeon(4);
    auto resumed = std::make_shared<InstancedDungeon>(*restored);
    // What the dungeon manager binds again on a restore: characters and display texts.
    for (std::size_t i = 0; i < resumed->dungeonPartyMembers.size(); ++i) {
        DungeonPartyMember& member = *resumed->dungeonPartyMembers[i];
        member.Character = ctx.party->members[i];
        member.DisplayName = ctx.run->dungeonPartyMembers[i]->DisplayName;
        member.AvatarFilename = ctx.run->dungeonPartyMembers[i]->AvatarFilename;
    }
    ctx.run = resumed;
    // The chosen enemy's definition is not part of the saved record, so the view has to find it
    // again for the name checked at the end.
    ASSERT_EQ(resumed->currentEncounter->ChosenEnemy->ChosenNpc, nullptr);
    // Another seed than the first run's: enemy and hit points have to come from the record, not
    // from repeating the same draws.
    engine::Random again(5);
    view.Begin(ctx, again);
    // Checked straight after Begin, before any strike: a second round of between-room effects
    // would show here as changed values.
    for (std::size_t i = 0; i < memberHp.size(); ++i) {
        EXPECT_EQ(resumed->dungeonPartyMembers[i]->stats.front().combatValue, memberHp[i]) << i;
    }
    // Long enough for the enemy's bar to appear, yet the expected hit points are still the saved
    // ones.
    driver.Wait(1.8);
    ASSERT_TRUE(view.EnemyBar);
    EXPECT_EQ(view.EnemyBar->hp().current, enemyHp);
    // A position of 0 means the text starts with the current hit points; what follows them is not
    // checked.
    EXPECT_EQ(view.EnemyBar->EnemyHPText->text().find(std::to_string(enemyHp)), 0u);
    const std::string name = view.EnemyBar->EnemyNameText->text();
    // Either ordinary rat may have been drawn, but the name must be a translated one and not a
    // bare key.
    EXPECT_TRUE(name == "Sewer rat" || name == "Bloated rat") << name;
    Shot("fight-view-resumed");
}

TEST_F(DungeonFightViewTest, AFallenPartyGetsTheDefeatBannerAndEmptyCards) {
    terms.table["VRC/VRC_Defeat"] = "Defeat";
    DungeonFightView& view = Build("SampleFight");
    engine::Random random(7);
    DungeonCombatContext ctx = MakeSampleDungeon(3);
    // One hit point each, so that any blow taken is enough to bring a member down.
    for (const auto& member : ctx.run->dungeonPartyMembers) {
        for (BaseStat& s : member->stats) {
            if (s.Stat == Stat::HP) {
                s.combatValue = 1;
            }
        }
    }
    // Weaken the party's strike so the enemy outlives it.
    for (const auto& pc : ctx.party->members) {
        pc->Attack.SetValue(BigDecimal(0.01));
    }
    const std::vector<std::string> lines = Play(view, ctx, random);
    ASSERT_FALSE(lines.empty());
    // The fight must end in the first room, and the failure must be the last thing reported, after
    // every strike.
    EXPECT_EQ(lines.back(), "failed in room 1");
    engine::Node* banner = view.BannerPlace->GetNode().Find("VictoryDefeatModal/BannerText");
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->GetComponent<ui::Text>()->text(), "Defeat");
    // Once the party has lost, no card may go on showing a member.
    for (const auto& card : view.PartyMemberGauges) {
        EXPECT_FALSE(card->DungeonMemberSet);
    }
    // The banner is photographed while it is still up; the further 2.5 s then outlast its fading.
    driver.Wait(0.6);
    Shot("fight-view-defeat");
    driver.Wait(2.5);
    EXPECT_EQ(view.BannerPlace->GetNode().ChildCount(), 0u);  // the banner fades and goes
}

TEST_F(DungeonFightViewTest, AFightOwnedElsewhereIsShownFromWhereItStandsAndForgottenWhenItGoes) {
    // The dungeon manager's way: its own policy and engine, stepped by it.
    const std::vector<std::string> headless = RunSampleDungeon(21, 3);
    // RunSampleDungeon has logged its own fallback events, which must not be mixed with those of
    // the fight below.
    analytics.names.clear();
    std::vector<std::string> lines;
    bool over = false;
    DungeonCombatContext ctx = MakeSampleDungeon(3);
    ctx.hooks.currentDungeonCompleted = [&] {
        lines.push_back("complete");
        over = true;
    };
    // The engine works on the policy by reference, so the policy is made first and, at the end,
    // released last.
    auto policy = std::make_unique<DungeonCombatPolicy>(ctx);
    engine::Random random(21);
    auto fight = std::make_unique<CombatEngine>(*policy, random);
    fight->OnStrike = [&](const StrikeRecord& r) {
        lines.push_back(SampleStrikeLine(r, policy->Context().run->CurrentRoomIndex + 1));
    };
    // Starts the fight with no view attached; it advances through its fallbacks until one is
    // shown.
    fight->BeginCombatFallback();
    constexpr float kStep = 1.0f / 60.0f;
    // Plays the owner's part: one UI frame, then one engine update of the same sixtieth of a
    // second. It stops as soon as the run is complete, so a generous frame count does no harm.
    const auto step = [&](int frames) {
        for (int i = 0; i < frames && !over; ++i) {
            driver.Frames(1);
            fight->Update(kStep, kStep);
        }
    };
    step(60 * 6);  // unseen for a while: it ran on its fallbacks
    ASSERT_FALSE(over);
    // The fallbacks used so far are kept as a baseline; once the view is attached, this number
    // must not grow.
    const int unseenFallbacks = analytics.Count("AttackLandedEventMissing");
    EXPECT_GT(unseenFallbacks, 0);

    DungeonFightView& view = Build("SampleFight");
    // Show joins a fight already under way, where Begin starts one, so the bar, the scoped enemy
    // variable and the pawns must at once match the fight's present state.
    view.Show(*policy, *fight);
    EXPECT_EQ(policy->Presenter(), &view);
    InstancedNpcCharacter* enemy = policy->Enemy();
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(Asset<InstancedNPCVariable>("SampleFight/SO_CurrentEnemy").Value.get(), enemy);
    EXPECT_EQ(view.EnemyBar->hp().current, OpponentHPStat(*enemy).current);
    EXPECT_TRUE(Pawn(view, 0).GetNode().activeSelf());
    step(60 * 120);
    // Gaining a view halfway through must change neither the strikes nor their order compared with
    // a run nobody watched.
    EXPECT_EQ(lines, headless);
    EXPECT_EQ(analytics.Count("AttackLandedEventMissing"), unseenFallbacks);  // shown, its animations carried it

    // The view is not told to stop: it has to notice by itself that the fight and its policy are
    // gone, and the frames that follow must not reach for them.
    fight.reset();
    policy.reset();
    EXPECT_FALSE(view.Running());
    EXPECT_EQ(view.Policy(), nullptr);
    driver.Wait(1.0);  // nothing left to reach
}

TEST_F(DungeonFightViewTest, AFightDestroyedWhileItsViewIsHiddenIsForgottenWhenTheViewComesBack) {
    DungeonCombatContext ctx = MakeSampleDungeon(3);
    auto policy = std::make_unique<DungeonCombatPolicy>(ctx);
    engine::Random random(21);
    auto fight = std::make_unique<CombatEngine>(*policy, random);
    fight->BeginCombatFallback();

    DungeonFightView& view = Build("SampleFight");
    view.Show(*policy, *fight);
    ASSERT_EQ(policy->Presenter(), &view);
    // The page is left: the view stops presenting, then the run ends and its
    // owner drops the fight before the page is shown again.
    view.GetNode().SetActive(false);
    EXPECT_EQ(policy->Presenter(), nullptr);
    // The fight goes while the view is inactive, which differs from the test before, where the
    // view was still running when its fight was dropped.
    fight.reset();
    policy.reset();

    view.GetNode().SetActive(true);
    // The returning view gets frames to run in, and must find its fight gone instead of picking it
    // up again.
    driver.Frames(2);
    EXPECT_FALSE(view.Running());
    EXPECT_EQ(view.Policy(), nullptr);
    // Stopping a view that has no fight left must do no harm.
    view.Stop();
}

TEST_F(DungeonFightViewTest, ANewPlacementWalksOnlyThePawnsWhosePlaceChanged) {
    DungeonFightView& view = Build("SampleFight");
    engine::Random random(7);
    view.Begin(MakeSampleDungeon(3), random);
    view.Combat()->Halt();
    auto& members = view.Policy()->Context().run->dungeonPartyMembers;
    // With two copies of the third member all five pawns are in use, and pawn 4 starts on the
    // right rear.
    for (int extra = 0; extra < 2; ++extra) {
        auto copy = std::make_shared<DungeonPartyMember>(*members[2]);
        copy->IdKey += std::to_string(extra);
        copy->isActive = copy->isLeader = false;
        members.push_back(copy);
    }
    view.PlacePartyMembers(0);
    const auto& locs = view.AnimatorLocs();
    ASSERT_EQ(Pawn(view, 4).CurrentSpriteLocation, SpriteLocation::RightRear);
    // The second member held the right front, so exactly one place changes hands: pawn 4 moves up
    // into it.
    for (BaseStat& s : members[1]->stats) {
        if (s.Stat == Stat::HP) {
            s.combatValue = 0;
        }
    }
    // The 0.7 s say when the walk ends, not how fast it goes. Were the curve stretched to fit, the
    // pawn would be at half the way after 0.35 s instead of at about a third.
    view.PlacePartyMembers(0.7f);
    const ui::Vec2 from = locs[static_cast<std::size_t>(SpriteLocation::RightRear)];
    const ui::Vec2 to = locs[static_cast<std::size_t>(SpriteLocation::RightFront)];
    driver.Wait(0.35);
    // The walk's curve spans a second: after 0.35 s about 35 % of the way.
    EXPECT_NEAR(At(view, 4).y, from.y + (to.y - from.y) * 0.35f, 2.0f);
    EXPECT_EQ(At(view, 0), locs[0]);  // the others stay where they stand
    EXPECT_EQ(At(view, 2), locs[2]);
    // 0.75 s have now passed, just over the duration given, so the pawn must have been set on its
    // final place although the curve itself had not run out.
    driver.Wait(0.4);
    EXPECT_EQ(At(view, 4), to);
    EXPECT_EQ(Pawn(view, 4).CurrentSpriteLocation, SpriteLocation::RightFront);
}

}  // namespace
}  // namespace vr

namespace vr::test {
namespace {

// A boss's party move names itself over the board for a second; a move acting
// again meanwhile keeps the banner up its full second from then.
TEST_F(DungeonFightViewTest, ABossPartyMoveShowsItsNameForASecond) {
    terms.table["PMV/PMV_BossRegen"] = "Undying";
    DungeonFightView& view = Build("SampleFight");
    driver.Frames(1);
    const std::string banner = "DungeonFightView/PartyMoveText";
    EXPECT_FALSE(driver.Read(banner).active) << "no banner before a move acts";
    // Called directly, with no fight running, so nothing else can raise or clear the banner.
    view.OnPartyMoveShown("PMV/PMV_BossRegen");
    driver.Frames(1);
    EXPECT_TRUE(driver.Read(banner).active);
    EXPECT_EQ(driver.Read(banner + "/Label").text, "Undying");
    driver.Wait(0.6);
    // The second showing comes 0.6 s into the first one's second.
    view.OnPartyMoveShown("PMV/PMV_BossRegen");
    driver.Wait(0.6);
    // 1.2 s after the first showing, when its own time would be over, but 0.6 s into the second's.
    // After the next wait, 1.2 s have passed since the second one, and the banner must be gone.
    EXPECT_TRUE(driver.Read(banner).active) << "the second showing keeps it up";
    driver.Wait(0.6);
    EXPECT_FALSE(driver.Read(banner).active);
}

// The party stands on the tile it fights on: every pawn shown, and its picture, lies inside the board.
TEST_F(DungeonFightViewTest, ThePartyStandsInsideTheBoard) {
    DungeonFightView& view = FullPartyAtRest();
    const ui::RectF board = BoardRect(view);
    ASSERT_GT(board.w, 0.0f);
    const std::vector<ui::RectF> pawns = ShownPawnRects(view);
    // A hidden pawn would be left out of the list and so never be checked; the full count rules
    // that out.
    ASSERT_EQ(pawns.size(), 2u * kPartyPawns) << "the whole party is shown";
    for (std::size_t i = 0; i < pawns.size(); ++i) {
        ExpectWithin(pawns[i], board, "pawn part " + std::to_string(i));
    }
    Shot("fight-view-full-party");
}

// Nothing a packaged dungeon tile carries stands under the party: on every tile of the tilesets the dungeons
// name, with a chest at each of its chest places, each chest and the enemy's place lie on the board and clear of
// every pawn, and the chests clear of the enemy.
TEST_F(DungeonFightViewTest, NoDungeonTilePutsItsChestsOrEnemyUnderTheParty) {
    const std::filesystem::path data = std::filesystem::path(VR_ASSETS_DIR) / "v" / "v1";
    // The parser throws on a file that is absent or malformed, so bad data ends the test instead
    // of passing as an empty list.
    const auto read = [](const std::filesystem::path& file) {
        std::ifstream in(file);
        return nlohmann::json::parse(in);
    };
    const nlohmann::json dungeons = read(data / "TmpData" / "ds" / "1" / "Vrcs.json");
    const nlohmann::json packaged = read(data / "Combat" / "ts" / "1" / "tls.json");
    // A set, because several dungeons may name the same tileset and its size is compared with the
    // number of tilesets found.
    std::set<std::string> named;
    for (const auto& dungeon : dungeons["Items"]) {
        named.insert(dungeon["ts"].get<std::string>());
    }
    ASSERT_FALSE(named.empty());
    std::vector<Tileset> tilesets;
    for (const auto& item : packaged["Items"]) {
        if (named.count(item["IdKey"].get<std::string>()) != 0) {
            // Each entry goes through the record reader into a Tileset, so the places measured
            // below are the ones the record type yields.
            const auto tileset = engine::RecordJson::FromJson<Tileset>(item.dump());
            ASSERT_TRUE(tileset) << item["IdKey"];
            tilesets.push_back(*tileset);
        }
    }
    ASSERT_EQ(tilesets.size(), named.size()) << "every tileset a dungeon names is packaged";

    DungeonFightView& view = FullPartyAtRest();
    const ui::RectF board = BoardRect(view);
    // Read once for all tiles: the party is at rest, and changing the tile does not move it.
    const std::vector<ui::RectF> pawns = ShownPawnRects(view);
    ASSERT_EQ(pawns.size(), 2u * kPartyPawns);
    DungeonTileWidget* tile = view.GameBoard->CurrentTile();
    ASSERT_NE(tile, nullptr);
    auto table = std::make_shared<DropTable>();
    int chests = 0;
    for (const Tileset& tileset : tilesets) {
        std::vector<CombatTile> tiles = tileset.Tiles;
        // The final tile is kept apart from the list, so it is added to a copy to be measured like
        // the others.
        tiles.push_back(tileset.FinalTile);
        for (const CombatTile& drawn : tiles) {
            SCOPED_TRACE(drawn.AssetName);
            tile->Tile = drawn;
            // One chest for each place the tile offers, so a tile with three places gets three
            // entries sharing the one empty table. The fields have to be filled before
            // UpdateVisual, which builds the picture from them.
            tile->PlacedChests.assign(drawn.AvailableChestLocations.size(), {table, "ChestBAnimController"});
            tile->UpdateVisual();
            // The new chests need a frame of layout before their rectangles can be read.
            driver.Frames(1);
            const ui::RectF enemy = driver.Read(tile->EnemyLocation->GetNode()).rect;
            ExpectWithin(enemy, board, "the enemy");
            for (const ui::RectF& pawn : pawns) {
                ExpectApart(enemy, pawn, "the enemy stands over a pawn");
            }
            for (const auto& child : tile->ChestsOverlay->GetNode().Children()) {
                // Chests of the tile before may still hang under the overlay, waiting to be
                // removed; measuring them would blame this tile for another's places.
                if (child->IsDestroyPending()) {
                    continue;
                }
                ++chests;
                const ui::RectF chest = driver.Read(*child).rect;
                ExpectWithin(chest, board, "a chest");
                ExpectApart(chest, enemy, "a chest under the enemy");
                for (const ui::RectF& pawn : pawns) {
                    ExpectApart(chest, pawn, "a chest under a pawn");
                }
            }
        }
    }
    // If no tile had produced a chest, the checks inside the loop would have passed without
    // testing anything.
    EXPECT_GT(chests, 0);
}

}  // namespace
}  // namespace vr::test
