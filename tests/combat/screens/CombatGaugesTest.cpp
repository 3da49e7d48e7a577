/*
 * Tests the enemy's health bar and the party's cards along with the number helpers GaugeFraction
 * and CountTween. The fixture puts both widgets on one page and ties a seeded dungeon run to them:
 * the combat engine calls the policy's hooks, which write shared variables, raise an event and
 * call the widgets. RunUntil moves the fight and the UI together, while driver.Frames moves only
 * the UI, so a count can settle with the fight standing still. Other tests change a record by hand
 * and ask the widget to show it.
 */
#include "combat/CombatEngine.h"
#include "combat/NpcFactory.h"
#include "combat/demo/SampleDungeon.h"
#include "combat/records/NpcCategory.h"
#include "combat/screens/CombatGaugeTemplates.h"
#include "combat/screens/EnemyHealthBar.h"
#include "combat/screens/GaugeAnimation.h"
#include "combat/screens/PartyMemberHPGauge.h"
#include "characters/records/PlayerCharacter.h"
#include "dungeons/records/Dungeon.h"
#include "dungeons/records/DungeonBoss.h"
#include "dungeons/records/DungeonPartyMember.h"
#include "dungeons/records/InstancedDungeon.h"
#include "combat/records/DungeonEncounter.h"
#include "combat/screens/CombatWidgetFixture.h"
#include "platform/engine/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vr::test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

TEST(GaugeFraction, StaysWithinTheBarWhateverTheNumbers) {
    // Values outside the bar are clamped, -20 of 100 to 0 and 150 of 100 to 1. A cap of zero or
    // less gives an empty bar and is not divided by.
    struct Case {
        std::int64_t value, cap;
        float expected;
    } cases[] = {{50, 100, 0.5f},  {0, 100, 0.0f},
                 {-20, 100, 0.0f}, {150, 100, 1.0f},
                 {10, 0, 0.0f},    {10, -5, 0.0f},
                 {0, 0, 0.0f},     {std::numeric_limits<std::int64_t>::max(), 1, 1.0f}};
    for (const Case& c : cases) {
        const float f = GaugeFraction(c.value, c.cap);
        EXPECT_FALSE(std::isnan(f));
        EXPECT_FLOAT_EQ(f, c.expected) << c.value << "/" << c.cap;
    }
}

TEST(CountTween, EndsOnTheTargetNeverBelowZeroAndRestartsWhenAskedAgain) {
    CountTween count;
    // The target lies below zero, as after a blow larger than the HP that was left. The count must
    // stop at 0 and show no minus sign on the way.
    count.Start(100, -40, 0.5f, "", "HP");
    std::string text;
    // Sixty steps make one second, twice the length of the count, so the bound matters only for a
    // count that doesn't end.
    for (int i = 0; i < 60 && count.Running(); ++i) {
        text = count.Step(kFrame);
        EXPECT_EQ(text.find('-'), std::string::npos) << text;
    }
    EXPECT_EQ(text, "0HP");

    count.Start(100, 50, 0.5f, "", " HP");
    count.Step(kFrame);
    // This start comes one step into the first count, whose target of 50 must be forgotten: the
    // text ends on 20.
    count.Start(80, 20, 0.5f, "", " HP");
    for (int i = 0; i < 60 && count.Running(); ++i) {
        text = count.Step(kFrame);
    }
    EXPECT_EQ(text, "20 HP");
}

// Sample NPC names as the catalogue terms would give them.
void AddNpcTerms(TableTerms& terms, DungeonCombatContext& ctx) {
    // Writes the name keys into the dungeon's own NPC records, for the first category only. An NPC
    // that isn't "Rat" becomes "Bloated Rat", and the enemy bar test expects the same rule.
    for (auto& npc : ctx.dungeon->npcCategories.front()->Npcs) {
        npc->DisplayNameKey = "NPC/" + npc->IdKey;
        terms.table[npc->DisplayNameKey] = npc->IdKey == "Rat" ? "Sewer Rat" : "Bloated Rat";
    }
}

// Searches the dungeon's categories first and the boss's category last; the first matching id
// wins, and null means that none has it. The dungeon keeps ownership, so the pointer is good only
// as long as the dungeon's records are.
const BaseNpcCharacter* FindChosen(const DungeonCombatContext& ctx, const InstancedNpcCharacter& enemy) {
    for (const auto& category : ctx.dungeon->npcCategories) {
        for (const auto& npc : category->Npcs) {
            if (npc->IdKey == enemy.ChosenNpcId) {
                return npc.get();
            }
        }
    }
    // The boss and its category are both optional, so each is checked before use.
    if (ctx.dungeon->Boss && ctx.dungeon->Boss->BossCategory) {
        for (const auto& npc : ctx.dungeon->Boss->BossCategory->Npcs) {
            if (npc->IdKey == enemy.ChosenNpcId) {
                return npc.get();
            }
        }
    }
    return nullptr;
}

// The dungeon run with its presentation hooks raising the shared events
// and writing the variables the combat screen binds, as that screen does.
class ScreenWiredPolicy final : public DungeonCombatPolicy {
public:
    // The variables and the event are fetched by name and held as references into the registry,
    // which therefore has to outlive the policy.
    ScreenWiredPolicy(DungeonCombatContext ctx, engine::AssetRegistry& assets)
        : DungeonCombatPolicy(std::move(ctx)),
          currentEnemy(assets.GetOrCreate<InstancedNPCVariable>("SO_CurrentEnemy")),
          defender(assets.GetOrCreate<DungeonPartyMemberVariable>("SO_DungeonCurrentDefender")),
          showEnemy(assets.GetOrCreate<GameEvent>("SE_RequestShowEnemyInfo")) {}

    void OnEncounterBegins() override {
        // The enemy is stored before the event is raised; in the other order a listener that reads
        // the variable would still find the previous enemy.
        currentEnemy.Value = Context().run->currentEncounter->ChosenEnemy;
        showEnemy.Raise();
        ++encounters;
    }
    void OnEnemyHealthChanged() override {
        if (bar) {
            bar->OnPlayerAttackLanded();
        }
        ++enemyHits;
    }
    void OnEnemyStrikeLands(const CombatMember& member) override {
        // The defender is looked up by key and stored before the cards are told. The call goes to
        // all the cards, and only the one showing the defender may react, so a late write would
        // move the wrong card.
        for (auto& m : Context().run->dungeonPartyMembers) {
            if (m->IdKey == member.idKey) {
                defender.Value = m;
            }
        }
        for (PartyMemberHPGauge* card : cards) {
            card->OnDungeonEnemyAttackLanded();
        }
        ++partyHits;
    }
    void OnMemberHealthChanged() override {
        for (PartyMemberHPGauge* card : cards) {
            card->ApplyRegenToHPGauge();
        }
    }
    void OnRageChanged(bool raging) override {
        for (PartyMemberHPGauge* card : cards) {
            card->ToggleEnraged(raging);
        }
    }

    InstancedNPCVariable& currentEnemy;
    DungeonPartyMemberVariable& defender;
    GameEvent& showEnemy;
    EnemyHealthBar* bar = nullptr;
    std::vector<PartyMemberHPGauge*> cards;
    int encounters = 0;
    int enemyHits = 0;
    int partyHits = 0;
};

// The two widgets on a combat-like page, driven by the sample dungeon run
// on a seeded random source, one engine step per frame.
class CombatGaugesTest : public CombatWidgetFixture {
protected:
    CombatGaugesTest() : ctx(MakeSampleDungeon(3)) {
        AddNpcTerms(terms, ctx);
        for (std::size_t i = 0; i < ctx.run->dungeonPartyMembers.size(); ++i) {
            auto& member = ctx.run->dungeonPartyMembers[i];
            // A member without a Character goes by its key.
            member->DisplayName = member->Character ? member->Character->DisplayName : member->IdKey;
            member->AvatarFilename = i == 1 ? "" : "Human Male";
        }
        engine::Node& page = canvas.AddChild("CombatPage");
        page.AddComponent<ui::RectTransform>().Stretch();
        // The page stays inactive until the widgets are built and the bar has its lookup, so they
        // come up only when complete.
        page.SetActive(false);
        bar = &BuildEnemyHealthBar(page, binder);
        bar->GetNode().GetComponent<ui::RectTransform>()->SetAnchoredPosition({10, -40});
        bar->ChosenCharacter = [this](const InstancedNpcCharacter& e) { return FindChosen(ctx, e); };
        // Five cards for a party of three: cards 3 and 4 stay without a member and show the empty
        // place.
        for (int i = 0; i < 5; ++i) {
            auto& card = BuildPartyMemberHPGauge(page, binder, ("Card" + std::to_string(i)).c_str());
            card.GetNode().GetComponent<ui::RectTransform>()->SetAnchoredPosition({2.0f + 107.0f * i, -740});
            cards.push_back(&card);
        }
        page.SetActive(true);
        // The policy gets its own copy of the context, but run and dungeon are held through
        // pointers, so the records changed by the fight are the ones the tests read.
        policy = std::make_unique<ScreenWiredPolicy>(ctx, engine.Assets());
        policy->bar = bar;
        policy->cards = cards;
        combat = std::make_unique<CombatEngine>(*policy, random);
        BindCards();
        driver.Frames(2);
    }

    void BindCards() {
        auto& members = policy->Context().run->dungeonPartyMembers;
        for (std::size_t i = 0; i < cards.size(); ++i) {
            // Cards past the end of the member list get null and are still marked as set, so an
            // empty place counts as bound too.
            cards[i]->DungeonMemberInfo = i < members.size() ? members[i] : nullptr;
            cards[i]->DungeonMemberSet = true;
            cards[i]->UpdateVisual();
        }
    }

    // Steps the fight and the UI together until the condition holds.
    template <class F>
    bool RunUntil(F done, int maxFrames = 20000) {
        for (int i = 0; i < maxFrames; ++i) {
            // The condition is tested before each step, so one that already holds costs no frame,
            // and the fight stops as soon as it is met.
            if (done()) {
                return true;
            }
            // The fight steps first, which gives a hook fired here one UI frame before the
            // condition is tested again.
            combat->Update(kFrame, kFrame);
            driver.Frames(1);
        }
        // Catches a condition met by the very last step; otherwise the caller sees false.
        return done();
    }

    BaseStat EnemyHp() const { return bar->hp(); }

    // Members are destroyed in reverse order, so combat goes before the policy and the random
    // source it was built on. Keep it below them.
    DungeonCombatContext ctx;
    engine::Random random{7};
    EnemyHealthBar* bar = nullptr;
    std::vector<PartyMemberHPGauge*> cards;
    std::unique_ptr<ScreenWiredPolicy> policy;
    std::unique_ptr<CombatEngine> combat;
};

TEST_F(CombatGaugesTest, EnemyBarShowsTheNewEnemyAndFollowsEveryStrike) {
    EXPECT_FALSE(driver.Read("EnemyNameText").active);
    combat->BeginCombatFallback();
    ASSERT_TRUE(RunUntil([&] { return policy->encounters > 0; }));
    driver.Frames(1);
    const InstancedNpcCharacter& enemy = *policy->currentEnemy.Value;
    const ui::NodeState name = driver.Read("EnemyNameText");
    EXPECT_TRUE(name.active);
    EXPECT_EQ(name.text, enemy.ChosenNpcId == "Rat" ? "Sewer Rat" : "Bloated Rat");
    const auto quality = EnemyQualityColor(enemy.Quality);
    EXPECT_EQ(name.color, (ui::Color{quality[0], quality[1], quality[2], quality[3]}));
    EXPECT_EQ(driver.Read("EnemyHPText").text, HpNumberText(EnemyHp().current) + "HP");
    EXPECT_NEAR(bar->ShownFraction(), 1.0f, 1e-4f);
    EXPECT_FALSE(driver.Read("EnemyAFText").text.empty());
    EXPECT_EQ(driver.Read("QualityIcon").sprite, "Enemy Icon");

    ASSERT_TRUE(RunUntil([&] { return policy->enemyHits > 0; }));
    // The count and the slide settle within the animation.
    for (int i = 0; i < 40 && policy->enemyHits == 1; ++i) {
        // Only the UI advances here. The fight can't land a second hit, so the bar settles on the
        // HP read below.
        driver.Frames(1);
    }
    const BaseStat hp = EnemyHp();
    // An enemy's life is current against max, unlike a party member's, which is combatValue
    // against current.
    ASSERT_LT(hp.current, hp.max);
    EXPECT_EQ(driver.Read("EnemyHPText").text, HpNumberText(hp.current) + "HP");
    EXPECT_NEAR(bar->ShownFraction(), GaugeFraction(hp.current, hp.max), 1e-3f);
    Shot("enemy-bar-after-hit");
}

TEST_F(CombatGaugesTest, TwoHitsWithinOneAnimationRestartFromWhatIsShown) {
    auto enemy = std::make_shared<InstancedNpcCharacter>();
    enemy->baseStats = {BaseStat(Stat::HP, 1000, 1000)};
    policy->currentEnemy.Value = enemy;
    bar->UpdateVisual();
    driver.Frames(1);
    enemy->baseStats[0].current = 600;
    bar->OnPlayerAttackLanded();
    // Five frames leave the slide on its way from 1.0 to 600 / 1000 = 0.6, so the value shown lies
    // strictly between the two.
    driver.Frames(5);
    const float midway = bar->ShownFraction();
    EXPECT_GT(midway, 0.6f);
    EXPECT_LT(midway, 1.0f);
    enemy->baseStats[0].current = -50;
    bar->OnPlayerAttackLanded();
    // A slide that started again from a full bar would show more than midway on this frame.
    driver.Frames(1);
    EXPECT_LE(bar->ShownFraction(), midway);
    driver.Frames(40);
    EXPECT_EQ(driver.Read("EnemyHPText").text, "0HP");
    EXPECT_FLOAT_EQ(bar->ShownFraction(), 0.0f);
}

TEST_F(CombatGaugesTest, EnemyWithoutAnHpCapShowsAnEmptyBarAndTheResetHidesItsInfo) {
    auto enemy = std::make_shared<InstancedNpcCharacter>();
    // A current of 30 with a max of 0: the text still says 30HP, while the bar shows a fraction of
    // 0.
    enemy->baseStats = {BaseStat(Stat::HP, 30, 0)};
    policy->currentEnemy.Value = enemy;
    bar->UpdateVisual();
    driver.Frames(1);
    EXPECT_FLOAT_EQ(bar->ShownFraction(), 0.0f);
    EXPECT_EQ(enemy->baseStats[0].max, 0) << "the view leaves the record alone";
    // The reset hides the name and clears the attack text but leaves the HP number as it was.
    Asset<GameEvent>("SE_RequestResetEnemyInfo").Raise();
    driver.Frames(1);
    EXPECT_FALSE(driver.Read("EnemyNameText").active);
    EXPECT_EQ(driver.Read("EnemyAFText").text, "");
    EXPECT_EQ(driver.Read("EnemyHPText").text, "30HP");
}

TEST_F(CombatGaugesTest, CardsShowTheBoundMembersAndEmptyPlaces) {
    const auto& members = policy->Context().run->dungeonPartyMembers;
    ASSERT_EQ(members.size(), 3u);
    EXPECT_TRUE(driver.Read("Card0/CharacterContainer").active);
    EXPECT_EQ(driver.Read("Card0/CharacterContainer/CharacterNameText").text, members[0]->DisplayName);
    EXPECT_TRUE(driver.Read("Card0/CharacterContainer/HightlightImage").active) << "the leader's mark";
    EXPECT_FALSE(driver.Read("Card1/CharacterContainer/HightlightImage").active);
    EXPECT_FALSE(driver.Read("Card3/CharacterContainer").active);
    EXPECT_TRUE(driver.Read("Card3/EmptyCharacterContainer").active);
    EXPECT_NEAR(cards[0]->ShownFraction(), 1.0f, 1e-4f);
    EXPECT_EQ(driver.Read("Card0/CharacterContainer/CharacterHpGaugeHolder/CharacterHpGaugeImage").color,
              cards[0]->HPGaugeGoodHP);
    EXPECT_EQ(driver.Read("Card0/CharacterContainer/AFText").text,
              members[0]->Character->Attack.DisplayString(5, true));
}

TEST_F(CombatGaugesTest, CardColourFollowsTheFractionAtItsEdges) {
    // Each border belongs to the better colour: 2 of 5 is 0.4 and still good, 39 of 100 is low, 1
    // of 5 is 0.2 and still low, 19 of 100 is very low. A cap of 0 counts as an empty gauge, so 10
    // of 0 is very low.
    struct Case {
        std::int64_t hp, cap;
        int colour;  // 0 good, 1 low, 2 very low
    } cases[] = {{5, 5, 0},    {2, 5, 0},   {41, 100, 0}, {39, 100, 1}, {1, 5, 1},
                 {19, 100, 2}, {0, 100, 2}, {-8, 100, 2}, {10, 0, 2}};
    // Member 1 is not the leader, so its highlight image is off while it lives. On card 0 the
    // leader's mark would hide the mark for death.
    auto member = policy->Context().run->dungeonPartyMembers[1];
    for (const Case& c : cases) {
        // The numbers are current, max and combatValue in that order. The card divides combatValue
        // by current, so the cap goes in first and the HP last.
        member->stats = {BaseStat(Stat::HP, c.cap, c.cap, c.hp)};
        cards[1]->UpdateVisual();
        driver.Frames(1);
        // The order has to match the numbers in Case::colour.
        const ui::Color colours[] = {cards[1]->HPGaugeGoodHP, cards[1]->HPGaugeLowHP,
                                     cards[1]->HPGaugeVeryLowHP};
        EXPECT_EQ(driver.Read("Card1/CharacterContainer/CharacterHpGaugeHolder/CharacterHpGaugeImage").color,
                  colours[c.colour])
            << c.hp << "/" << c.cap;
        EXPECT_NEAR(cards[1]->ShownFraction(), GaugeFraction(c.hp, c.cap), 1e-3f);
        EXPECT_EQ(driver.Read("Card1/CharacterContainer/HPText").text, HpNumberText(c.hp) + " HP");
        // The mark goes by the HP itself and not by the fraction: 10 of 0 shows an empty gauge but
        // no mark.
        EXPECT_EQ(driver.Read("Card1/CharacterContainer/HightlightImage").active, c.hp <= 0)
            << "a dead member's mark";
    }
}

TEST_F(CombatGaugesTest, CardsFollowTheEnemysStrikesOnTheirDefenderOnly) {
    combat->BeginCombatFallback();
    ASSERT_TRUE(RunUntil([&] { return policy->partyHits > 0; }));
    const auto& members = policy->Context().run->dungeonPartyMembers;
    ASSERT_NE(policy->defender.Value, nullptr);
    // RunUntil returned right after the first strike landed, so the defender's count is still
    // under way. Extra frames before this loop could let it finish and turn running() false.
    for (std::size_t i = 0; i < members.size(); ++i) {
        EXPECT_EQ(cards[i]->running(), members[i] == policy->defender.Value)
            << "only the defender's card counts";
    }
    for (int i = 0; i < 40; ++i) {
        driver.Frames(1);
    }
    // Every member is checked, so a card that moved without its member being hit fails as well.
    for (std::size_t i = 0; i < members.size(); ++i) {
        const std::string card = "Card" + std::to_string(i);
        const BaseStat* hp = nullptr;
        for (const BaseStat& s : members[i]->stats) {
            if (s.Stat == Stat::HP) {
                hp = &s;
            }
        }
        ASSERT_NE(hp, nullptr);
        EXPECT_EQ(driver.Read(card + "/CharacterContainer/HPText").text,
                  HpNumberText(hp->combatValue) + " HP");
        EXPECT_NEAR(cards[i]->ShownFraction(), GaugeFraction(hp->combatValue, hp->current), 1e-3f) << card;
    }
    Shot("party-cards-after-hit");
}

TEST_F(CombatGaugesTest, TheRagingPartyShowsRedNames) {
    // No frame is stepped between the toggle and the read, so the colour has to change within the
    // call.
    cards[0]->ToggleEnraged(true);
    EXPECT_EQ(driver.Read("Card0/CharacterContainer/CharacterNameText").color, (ui::Color{1, 0, 0, 1}));
    cards[0]->ToggleEnraged(false);
    EXPECT_EQ(driver.Read("Card0/CharacterContainer/CharacterNameText").color, (ui::Color{1, 1, 1, 1}));
}

TEST_F(CombatGaugesTest, ACountAskedForWhileOneRunsEndsOnTheLatestValue) {
    auto member = policy->Context().run->dungeonPartyMembers[0];
    member->stats = {BaseStat(Stat::HP, 200, 200, 200)};
    cards[0]->UpdateVisual();
    member->stats[0].combatValue = 150;
    cards[0]->ApplyDamageToHPGauge();
    driver.Frames(3);
    EXPECT_TRUE(cards[0]->running());
    // The new value arrives three frames into the count from 200 to 150. The card must end on 90,
    // a fraction of 90 / 200 = 0.45, which is above the 0.4 border and keeps the good colour.
    member->stats[0].combatValue = 90;
    cards[0]->ApplyDamageToHPGauge();
    driver.Frames(40);
    EXPECT_EQ(driver.Read("Card0/CharacterContainer/HPText").text, "90 HP");
    EXPECT_NEAR(cards[0]->ShownFraction(), 0.45f, 1e-3f);
    EXPECT_EQ(driver.Read("Card0/CharacterContainer/CharacterHpGaugeHolder/CharacterHpGaugeImage").color,
              cards[0]->HPGaugeGoodHP);
}

}  // namespace
}  // namespace vr::test
