#pragma once

#include "combat/PartyRunPolicy.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vr {

struct CharacterParty;
struct Dungeon;
struct DungeonBaseData;
struct Dungeonality;
struct DungeonRunState;
struct InstancedPotion;
struct PartyDungeonInfo;
struct PlayerEventDungeon;
struct PartyMove;
struct PlayerCharacter;

enum class DungeonalityStatus : int { NotApplicable = 0, SatisfiesReq = 1, FailsReq = 2 };

// What the dungeon fight hands to the dungeon manager and the screen; each
// is optional. The manager's side is the least one: the completion and the
// failure reports and the elite drop request.
struct DungeonCombatHooks {
    std::function<void()> currentDungeonCompleted;
    std::function<void()> dungeonFailed;
    std::function<void()> failedModal;
    std::function<void(const DungeonBaseData& baseData, int tier, const std::string& dungeonId)>
        eliteDropRequested;
    std::function<void()> enemyKilled;
    std::function<void(const std::string& termKey)> partyMoveShown;
    std::function<void(const InstancedPotion&)> useConsumablePotion;
    std::function<void(const InstancedPotion&)> buyPotion;
};

// The run a dungeon or event-dungeon fight works on and what it reads
// around it. The run's id is its dungeon's (or event dungeon's) id; the
// failure is recorded on the party's record of the dungeon, or on the
// player's record of the event dungeon.
struct DungeonCombatContext : PartyRunSettings {
    std::shared_ptr<DungeonRunState> run;
    std::string runId;
    std::shared_ptr<const Dungeon> dungeon;
    std::shared_ptr<PartyDungeonInfo> partyInfo;
    std::shared_ptr<PlayerEventDungeon> eventInfo;
    DungeonCombatHooks hooks;
};

// The dungeon run as a combat mode: its party is the run's members, its
// enemies come from the dungeon's rooms, the boss's party move and the
// dungeonalities act on the fight, and its end goes to the dungeon manager.
class DungeonCombatPolicy : public PartyRunPolicy {
public:
    explicit DungeonCombatPolicy(DungeonCombatContext context);

    DungeonCombatContext& Context() { return ctx_; }

    int Mode() const override;
    const char* ModeName() const override { return "Vaultreach"; }
    std::string CountdownName() const override { return "DungeonCombatTimer"; }

    bool HasRun() const override;
    std::vector<CombatMember> Roster() override;

    void AfterEncounterPrepared(CombatEngine& engine) override;
    bool HasCommencedEncounter() override;
    void SetupNextEncounter(CombatEngine& engine) override;
    void SetupCurrentValues(CombatEngine& engine, bool initialLoad) override;
    InstancedNpcCharacter* Enemy() override;
    bool OpponentTurn() const override;

    void OnEnemyKilled(CombatEngine& engine) override;
    EncounterOutcome OnEncounterWon(CombatEngine& engine) override;
    void OnCompleted(CombatEngine& engine) override;
    void OnCompletedReported(CombatEngine& engine) override;
    void OnFailed(CombatEngine& engine) override;
    void OnFailedModal(CombatEngine& engine) override;
    void OnFailedReported(CombatEngine& engine) override;
    void OnCombatBegins() override;
    void OnPotionUsed(const InstancedPotion& potion) override;
    void OnUseConsumablePotion(const InstancedPotion& potion) override;
    void OnBuyPotion(const InstancedPotion& potion) override;

    // The dungeon's room count with the run's factor, rounded up.
    int CalculatedRoomCount() const;
    DungeonalityStatus Satisfies(const Dungeonality* dungeonality);
    // A trait's effect in the first room (the room-count factor) and in every
    // later room (buffs or a share of the living members' HP). They act only
    // when an encounter is newly set up, never again when a run resumes.
    void ProcessStartDungeonDungeonality(const Dungeonality& d, bool satisfiesDungeonality);
    void ProcessBetweenRoomsDungeonality(const Dungeonality& d, bool satisfiesDungeonality);
    bool PartyMoveAvailable();
    bool partyMoveAvailable = false;
    bool partyMoveAvailSetForBoss = false;

protected:
    PartyRunSettings& Settings() override { return ctx_; }
    BigDecimal StrikePartyMove(CombatEngine& engine, BigDecimal damage) override;
    std::int64_t EnemyStrikePartyMove(CombatEngine& engine, std::int64_t damage) override;

private:
    const PartyMove* BossMove() const;
    // An interval move's interval: 0 or below acts on every attack.
    int EffectiveInterval() const;
    void ShowPartyMove();
    void ApplyDungeonalities();
    void SetNextTileWithChests(CombatEngine& engine);

    DungeonCombatContext ctx_;
};

// The event-dungeon run: the dungeon fight with the event's mode, its own
// analytics names, and a party attack that does not count the inactive
// members' attack boosts.
class EventDungeonCombatPolicy : public DungeonCombatPolicy {
public:
    using DungeonCombatPolicy::DungeonCombatPolicy;

    int Mode() const override;
    const char* ModeName() const override { return "EventVaultreach"; }
    float PartyAFModifier() override;
    void OnPotionUsed(const InstancedPotion& potion) override;
};

}  // namespace vr
