/*
 * Builds a small tower in code and climbs it without a screen, collecting what happens as text
 * lines. MakeSampleTower borrows the party and its settings from the sample dungeon and adds enemy
 * data, tower rules and a fresh status. RunSampleTower attaches hooks that all write to one list,
 * creates the policy and the engine, and steps frames until the flag set by the towerFailed hook
 * or the frame limit. Those hooks refer to locals of that function, so they are valid only while
 * it runs.
 */
#include "combat/demo/SampleTower.h"

#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "combat/CombatEngine.h"
#include "combat/demo/SampleDungeon.h"
#include "combat/records/NpcBaseData.h"
#include "combat/records/NpcCategory.h"
#include "platform/engine/Random.h"
#include "tower/records/TowerCatalogue.h"
#include "tower/records/TowerCombatStatus.h"

namespace vr {

TowerCombatContext MakeSampleTower(int landings) {
    const DungeonCombatContext sample = MakeSampleDungeon(3);
    TowerCombatContext ctx;
    // Copies only the base part that both kinds of context share; the rooms and hooks of the
    // dungeon stay behind.
    static_cast<PartyRunSettings&>(ctx) = sample;
    auto table = std::make_shared<NpcBaseData>();
    table->IdKey = "SampleTowerNpcs";
    table->BaseHitPoints = 45;
    table->BaseAttackFactor = 1.2f;
    table->BaseDefenseFactor = 0.8f;
    table->BaseDamage = 6.0f;
    table->BaseTierModifier = 1.1f;
    // Has an entry for each quality that EncounterQualities uses below; Overlord does not occur
    // there and has none.
    table->NpcQualities = {{EnemyQuality::Minion, 1.0f}, {EnemyQuality::Elite, 1.5f}, {EnemyQuality::Boss, 2.0f}};
    auto tower = std::make_shared<TowerConfig>();
    // Two encounters on each of two floors make four a landing, so two landings come to eight.
    tower->EncountersPerFloor = 2;
    tower->FloorsPerLanding = 2;
    tower->EnemyStartTier = 1;
    tower->FloorEnemyTierFactor = 0.5f;
    tower->EncounterQualities = {EnemyQuality::Minion, EnemyQuality::Minion, EnemyQuality::Elite,
                                 EnemyQuality::Minion, EnemyQuality::Boss};
    tower->EliteChestChance = 0.1f;
    tower->MinionChestChance = 0.3f;
    tower->HealingFountainChance = 0.2f;
    // Both pointers share one table, so a change to it affects bosses as well as the other
    // enemies.
    tower->BaseData = table;
    tower->BossData = table;
    ctx.tower = tower;
    auto category = std::make_shared<NpcCategory>();
    category->IdKey = "SampleImps";
    // These modifiers default to 0 in the record, so all four have to be set; 1 is neutral for a
    // multiplier.
    category->HitPointsModifier = category->AttackFactorModifier = category->DefenseFactorModifier =
        category->BaseDamageModifier = 1.0f;
    auto imp = std::make_shared<NpcCharacter>();
    imp->IdKey = "SampleImp";
    category->Npcs = {imp};
    ctx.categories = {category};
    ctx.landingCount = landings;
    ctx.status = std::make_shared<TowerCombatStatus>();
    // RunSampleTower reads the encounter through this pointer without a null check, so it has to
    // exist from the start.
    ctx.status->currentEncounter = std::make_shared<TowerEncounter>();
    ctx.status->currentEncounter->Floor = 1;
    for (std::size_t i = 0; i < sample.party->members.size(); ++i) {
        const auto& pc = sample.party->members[i];
        auto member = std::make_shared<TowerPartyMember>();
        member->Character = pc;
        member->IdKey = pc->KeyId;
        // Only the first member starts as active and leader; the others get false for both.
        member->isActive = member->isLeader = i == 0;
        for (const BaseStat& s : pc->computedStats) {
            // The current value fills all three numbers: a stat that stands at 120 is passed as
            // 120, 120, 120.
            member->stats.emplace_back(s.Stat, s.current, s.current, s.current);
        }
        member->CurrentAF.SetValue(pc->Attack.Value());
        member->CurrentDF.SetValue(pc->Defense.Value());
        ctx.status->partyMembers.push_back(member);
    }
    return ctx;
}

std::vector<std::string> RunSampleTower(std::uint64_t seed, int landings, int maxFrames) {
    std::vector<std::string> lines;
    bool over = false;
    // The landing hook needs the policy and the engine, but the policy is built from the context
    // that holds the hook. These pointers break the circle: they are filled in once both objects
    // exist, and the hook uses them unchecked, so that must happen before the fight begins.
    TowerCombatPolicy* climb = nullptr;
    CombatEngine* fight = nullptr;
    // Zero or a negative count falls back to 2; 5 stays 5.
    TowerCombatContext ctx = MakeSampleTower(landings > 0 ? landings : 2);
    // Holds the status itself, because ctx is moved into the policy below; the number is read
    // afresh at each call.
    const auto encounter = [status = ctx.status] { return status->currentEncounter->EncounterNumber; };
    ctx.hooks.landingReached = [&](int landing) {
        lines.push_back("landing " + std::to_string(landing));
        climb->TransitionToLanding(*fight);
    };
    // The sample shows only its tiles, as lines.
    struct TileLog final : ITowerFightPresenter {
        std::vector<std::string>& lines;
        explicit TileLog(std::vector<std::string>& out) : lines(out) {}
        void OnStartRoutine() override {}
        void OnEncounterShown(bool) override {}
        void OnFirstTile(bool) override {}
        // Writes only the parts that apply: a floor's last tile with a fountain and no chest gives
        // "tile last fountain".
        void OnNextTile(const TowerTile& tile) override {
            lines.push_back(std::string("tile") + (tile.lastOfFloor ? " last" : "") +
                            (tile.chestAnimController.empty() ? "" : " " + tile.chestAnimController) +
                            (tile.healingFountain ? " fountain" : ""));
        }
        void OnEncounterBegins() override {}
        void OnPartyStrikeStarts(const std::string&) override {}
        void OnPartyStrikeLands() override {}
        void OnEnemyHealthChanged() override {}
        void OnEnemyStrikeStarts() override {}
        void OnEnemyStrikeLands(const std::string&) override {}
        void OnMemberDied(const std::string&, bool) override {}
        void OnLeaderChanged(const std::string&) override {}
        void OnMemberHealthChanged() override {}
        void OnRageChanged(bool) override {}
        void OnSpecialPowerExecuted(const std::shared_ptr<InstancedSpecialPower>&) override {}
        void OnMemberFactorChanged(bool) override {}
        // Reports that no transition was started, and the next method that none is running, since
        // there is nothing on screen to wait for.
        bool TransitionTowerLevel(float) override { return false; }
        bool TransitionRunning() const override { return false; }
        void OnFailedModal() override {}
    };
    auto tiles = std::make_shared<TileLog>(lines);
    // The hook shares ownership of the log, so the raw pointer it returns stays valid as long as
    // the hook exists.
    ctx.hooks.presenter = [tiles]() -> ITowerFightPresenter* { return tiles.get(); };
    ctx.hooks.topReached = [&](bool) { lines.push_back("top at encounter " + std::to_string(encounter())); };
    ctx.hooks.towerFailed = [&] {
        lines.push_back("ended at encounter " + std::to_string(encounter()));
        over = true;
    };
    TowerCombatPolicy policy(std::move(ctx));
    engine::Random random(seed);
    CombatEngine engine(policy, random);
    climb = &policy;
    fight = &engine;
    // Attached before combat begins so that the first strike is recorded too; the encounter number
    // takes the place of the room number.
    engine.OnStrike = [&](const StrikeRecord& r) {
        lines.push_back(SampleStrikeLine(r, policy.Context().status->currentEncounter->EncounterNumber));
    };
    engine.BeginCombatFallback();
    RunSampleFrames(engine, over, maxFrames, lines);
    return lines;
}

}  // namespace vr
