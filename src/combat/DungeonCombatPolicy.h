#pragma once

#include "combat/DungeonFightPresenter.h"
#include "combat/PartyRunPolicy.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vr {

struct CharacterParty;
struct DropTable;
struct Dungeon;
struct DungeonBaseData;
struct DungeonPartyMember;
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
    // A room other than the last was won and the next one is set up.
    std::function<void()> encounterComplete;
    std::function<void()> dungeonFailed;
    std::function<void()> failedModal;
    std::function<void(const DungeonBaseData& baseData, int tier, const std::string& dungeonId)>
        eliteDropRequested;
    std::function<void()> enemyKilled;
    std::function<void(const std::string& termKey)> partyMoveShown;
    std::function<void(const InstancedPotion&)> useConsumablePotion;
    std::function<void(const InstancedPotion&)> buyPotion;
    // The start routine began (the countdown before the fight).
    std::function<void()> startRoutine;
    std::function<void()> combatBegins;
    // The member who leads from now on.
    std::function<void(const std::shared_ptr<DungeonPartyMember>&)> leaderSet;
    // The leader's strike landed, with its character's class key.
    std::function<void(const std::string& classKey)> partyStrikeLanded;
    std::function<void(bool female)> memberDied;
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
    // The player's current record of the event dungeon, asked for when the
    // fight needs it: its owner may replace it during the run (a status
    // reload after the app comes back), so the fight never keeps one.
    std::function<std::shared_ptr<PlayerEventDungeon>()> eventRecord;
    DungeonCombatHooks hooks;
};

// The dungeon run as a combat mode: its party is the run's members, its
// enemies come from the dungeon's rooms, the boss's party move and the
// dungeonalities act on the fight, and its end goes to the dungeon manager.
class DungeonCombatPolicy : public PartyRunPolicy {
public:
    explicit DungeonCombatPolicy(DungeonCombatContext context);
    ~DungeonCombatPolicy() override;

    // Shows the fight as it happens; none runs it unseen.
    void SetPresenter(IDungeonFightPresenter* presenter) { presenter_ = presenter; }
    IDungeonFightPresenter* Presenter() const { return presenter_; }
    // Expires with the policy, so a view that let go of being its presenter
    // still knows when the fight it points at is gone.
    std::weak_ptr<const void> Lifetime() const { return lifetime_; }

    DungeonCombatContext& Context() { return ctx_; }

    int Mode() const override;
    const char* ModeName() const override { return "Vaultreach"; }
    std::string CountdownName() const override { return "DungeonCombatTimer"; }

    bool HasRun() const override;
    std::vector<CombatMember> Roster() override;

    void AfterEncounterPrepared(CombatEngine& engine) override;
    bool HasCommencedEncounter() override;
    bool LastEncounterWon() override;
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
    void OnStartRoutine(CombatEngine& engine) override;
    void OnEncounterBegins() override;
    void OnPartyStrikeStarts(const CombatMember& leader) override;
    void OnPartyStrikeLands(const CombatMember& leader) override;
    void OnEnemyHealthChanged() override;
    void OnEnemyStrikeStarts() override;
    void OnEnemyStrikeLands(const CombatMember& defender) override;
    void OnMemberDied(const CombatMember& member) override;
    void OnLeaderChanged(const CombatMember& leader) override;
    void OnLeaderSet(const CombatMember& leader) override;
    void OnMemberHealthChanged() override;
    void OnRageChanged(bool raging) override;
    void OnSpecialPowerExecuted(const std::shared_ptr<InstancedSpecialPower>& power) override;
    void OnEnemyFactorChanged(bool defence) override;
    void OnMemberFactorChanged(bool defence) override;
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

    template <class... Params, class... Args>
    void ShowWith(void (IDungeonFightPresenter::*call)(Params...), Args&&... args) {
        if (presenter_) {
            (presenter_->*call)(std::forward<Args>(args)...);
        }
    }

    DungeonCombatContext ctx_;
    IDungeonFightPresenter* presenter_ = nullptr;
    std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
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
