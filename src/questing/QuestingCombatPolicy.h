#pragma once

// Questing as a combat mode of the shared engine: the active character alone
// against one enemy after another along its quest branch, without end. The
// damage values are computed once per encounter (and on stat changes); a
// strike adds luck, the crit power and boost and the tap gauge's bonus. A won
// encounter moves the position through quests, lines and tiers with their
// drops; a defeat sends the quest back to its first encounter and nothing
// else. The position lives in the character's progress record.

#include "combat/ICombatPolicy.h"
#include "combat/records/CombatConfig.h"
#include "combat/records/MemberFactors.h"
#include "common/BigDecimal.h"
#include "questing/records/QuestingConfigs.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vr {

struct DropRequest;
struct InstancedNpcCharacter;
struct NpcCategory;
struct QuestBranch;
struct QuestBranchProgress;
struct QuestLineData;
struct QuestingAuthoredDrop;
struct TapGaugeStatus;

// Which end an authored drop pays for; its notice differs by kind.
enum class AuthoredDropKind { Quest, QuestLine, QuestLineTier };

// What the fight reads, each asked for when needed so a branch switch or a
// new active character is seen at once.
struct QuestingCombatContext {
    std::function<std::shared_ptr<PlayerCharacter>()> activeCharacter;
    std::function<std::shared_ptr<QuestBranchProgress>()> progress;
    std::function<std::shared_ptr<QuestBranch>()> branch;
    std::function<bool()> questing;
    std::function<std::vector<std::shared_ptr<NpcCategory>>()> categories;
    std::function<std::vector<std::shared_ptr<QuestingAuthoredDrop>>()> authoredDrops;
    std::function<QuestCombatConfig()> questConfig;
    std::function<CombatConfig()> combatConfig;
    std::function<float()> difficultyModifier;
    std::function<float()> regenFactor;
    std::function<std::shared_ptr<TapGaugeStatus>()> tapGauge;
};

// What the fight tells the screen and the neighbours.
struct QuestingCombatHooks {
    std::function<void(std::shared_ptr<InstancedNpcCharacter>)> enemyChanged;
    std::function<void(const QuestLineData*)> questLineChanged;
    std::function<void(bool questComplete)> gaugesChanged;
    std::function<void(const DropRequest&)> dropRequested;
    std::function<void(std::shared_ptr<QuestingAuthoredDrop>, AuthoredDropKind)> authoredDropRequested;
    std::function<void()> enemyKilled;
    std::function<void(std::int32_t newTier)> tierCompleted;
    std::function<void()> progressUpdated;
    std::function<void()> encounterWon;
    std::function<void()> defeated;
    // Presentation.
    std::function<void()> characterStrikes;
    std::function<void()> enemyStrikes;
    std::function<void()> enemyStrikeLands;
    std::function<void()> enemyHealthChanged;
    std::function<void()> characterHealthChanged;
    std::function<void(bool defence)> enemyFactorChanged;
    std::function<void(bool defence)> characterFactorChanged;
    std::function<void(const std::shared_ptr<InstancedSpecialPower>&)> specialPowerExecuted;
};

class QuestingCombatPolicy : public ICombatPolicy {
public:
    explicit QuestingCombatPolicy(QuestingCombatContext context, QuestingCombatHooks hooks = {})
        : ctx_(std::move(context)), hooks_(std::move(hooks)) {}

    QuestingCombatHooks& Hooks() { return hooks_; }

    int Mode() const override;
    const char* ModeName() const override { return "Questing"; }
    bool ModeIsCurrent() const override { return ctx_.questing && ctx_.questing(); }
    std::string CountdownName() const override { return "QuestCombatTimer"; }
    float TurnIntervalSeconds() const override { return 1.0f; }

    bool HasRun() const override;
    std::vector<CombatMember> Roster() override;
    std::shared_ptr<PlayerCharacter> ActiveCharacter() override;
    bool DrawsDefender() const override { return false; }

    bool HasCommencedEncounter() override { return false; }
    void SetupNextEncounter(CombatEngine& engine) override;
    void SetupCurrentValues(CombatEngine& engine, bool) override { SetupNextEncounter(engine); }
    InstancedNpcCharacter* Enemy() override { return enemy_.get(); }

    BigDecimal PartyStrikeDamage(CombatEngine& engine, const CombatMember& leader) override;
    std::int64_t EnemyStrikeDamage(CombatEngine& engine, const CombatMember& defender) override;
    BigDecimal CombinedPartyAF(CombatEngine&) override { return CompoundedAF(); }
    BigDecimal CurrentLeaderDF(CombatEngine&) override { return CompoundedDF(); }
    std::int64_t RegenAmount(const CombatMember& member) override;

    EncounterOutcome OnEncounterWon(CombatEngine& engine) override;
    void OnCompleted(CombatEngine&) override {}
    void OnFailed(CombatEngine& engine) override;
    // Questing has no end: the screen's restart sets up the next encounter.
    bool DefeatEndsRun() const override { return false; }
    void OnEncounterBegins() override;

    void OnPartyStrikeStarts(const CombatMember&) override;
    void OnEnemyStrikeStarts() override;
    void OnEnemyStrikeLands(const CombatMember&) override;
    void OnEnemyHealthChanged() override;
    void OnEnemyFactorChanged(bool defence) override;
    void OnMemberFactorChanged(bool defence) override;
    void OnSpecialPowerExecuted(const std::shared_ptr<InstancedSpecialPower>& power) override;
    void OnMemberHealthChanged() override;

    // The damage values, again after a stat change; nothing without a
    // progress or an enemy.
    void CalculateDPT();
    // The character's factor plus what Surge or Harden added this encounter.
    BigDecimal CompoundedAF();
    BigDecimal CompoundedDF();

    const BigDecimal& activePlayerCharacterDPT() const { return playerDPT_; }
    const BigDecimal& opponentDPT() const { return opponentDPT_; }
    void SetEnemyForTest(std::shared_ptr<InstancedNpcCharacter> enemy) { enemy_ = std::move(enemy); }

private:
    void Progress(QuestBranchProgress& p, const QuestBranch& b, CombatEngine& engine);
    std::shared_ptr<QuestingAuthoredDrop> FindAuthored(std::int32_t tier, std::int32_t line,
                                                       std::int32_t quest) const;
    bool Earned(const std::string& id);
    void RequestRandomDrop(const QuestBranch& b, bool line, std::int32_t tier, std::int32_t quantity);

    QuestingCombatContext ctx_;
    QuestingCombatHooks hooks_;
    std::shared_ptr<InstancedNpcCharacter> enemy_;
    MemberFactors factors_;
    bool leader_ = true;
    BigDecimal playerDPT_;
    BigDecimal opponentDPT_;
};

}  // namespace vr
