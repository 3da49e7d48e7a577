#pragma once

// The dungeon fight on screen: the enemy's bar, the run board with its
// tiles and enemy, the party's pawns and cards and the victory or defeat
// banner, driven by one CombatEngine with the dungeon (or event-dungeon)
// policy. The view hands the animations' landings, deaths and the board's
// slides to the engine; whatever animation never reports, the engine's
// fallbacks carry the fight, so it plays out exactly as it does headless with
// the same seed. The board draws its tiles from a random source of its own,
// so showing a fight never changes its draws.
//
// Every part binds through the scope its builder is given ("DungeonFight"
// for the game's fight, "SampleFight" for the developer's sample), and
// AddDungeonFightAliases gives the sample private assets, so a sample fight
// never touches the enemy, the events or the landings of a fight or a quest
// running behind it.

#include "combat/DungeonCombatPolicy.h"
#include "combat/DungeonFightPresenter.h"
#include "combat/PawnPlacement.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Random.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Vec2.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vr::ui {
class LocalizedText;
class RectTransform;
class Text;
}  // namespace vr::ui

namespace vr::engine {
class AssetAliases;
}

namespace vr {

class CharacterAnimController;
class CombatEngine;
class DungeonGameBoard;
class EnemyHealthBar;
class PartyMemberHPGauge;
class VictoryDefeatModal;
struct BaseNpcCharacter;
struct StrikeRecord;

using GameEventInstancedNPCCharacter = EventOf<CueEventOfInstancedNPCCharacter>;

class DungeonFightView : public engine::Component, public IDungeonFightPresenter {
public:
    ~DungeonFightView() override;

    std::vector<engine::Handle<CharacterAnimController>> PartyAnimators;
    std::vector<engine::Handle<PartyMemberHPGauge>> PartyMemberGauges;
    engine::Handle<DungeonGameBoard> GameBoard;
    engine::Handle<EnemyHealthBar> EnemyBar;
    engine::Handle<CharacterAnimController> CurrentLeaderAnimator;
    engine::Handle<ui::LocalizedText> ProgressText;
    engine::Handle<ui::RectTransform> BannerPlace;
    // The banner naming a boss party move that just acted, hidden a moment later.
    engine::Handle<ui::LocalizedText> PartyMoveLocalize;
    engine::Handle<ui::Text> PartyMoveText;
    std::function<VictoryDefeatModal&(engine::Node& place, bool didWin)> VictoryDefeatModalPrefab;

    InstancedNPCVariable* SO_CurrentEnemy = nullptr;
    GameEvent* SE_EnemyUpdated = nullptr;
    GameEventInstancedNPCCharacter* SE_RequestEnemyAttack = nullptr;
    GameEventInstancedNPCCharacter* SE_OnPlayerAttackLanded = nullptr;
    GameEventOfInstancedSpecialPower* SE_SpecialPowerExecuted = nullptr;
    DungeonPartyMemberVariable* SO_DungeonCurrentDefender = nullptr;
    GameEvent* SE_EnemyAttackFactorUpdated = nullptr;
    GameEvent* SE_EnemyDefenseFactorUpdated = nullptr;
    GameEvent* SE_DungeonPartyMemberAFUpdated = nullptr;
    GameEvent* SE_DungeonPartyMmeberDFUpdated = nullptr;
    GameEvent* SE_DungeonPlayerAttackLanded = nullptr;
    GameEvent* SE_DungeonEnemyAttackLanded = nullptr;
    GameEvent* SE_DungeonEnemyDeathAnimCompleted = nullptr;
    GameEvent* SE_TileAnimComplete = nullptr;
    GameEventRequestLoadSprite* SE_RequestLoadSpriteResponse = nullptr;

    std::string TypeName() const override { return "DungeonFightView"; }
    void Bind(engine::AssetBinder& binder) override;

    // Enters the run of the context with a fight of the view's own, stepped
    // by the view: a saved encounter resumes as it was (same enemy, same hit
    // points, no once-only effects again), otherwise the next room is set up,
    // and a run whose last room was won completes. While the fight's
    // completion or failure waits to be reported, entering again keeps it.
    // The random source must outlive the fight.
    void Begin(DungeonCombatContext context, engine::Random& random, bool eventDungeon = false);
    // Shows a fight someone else owns and steps (the dungeon manager's), from
    // where it stands; the animations' reports go to that fight. The view
    // forgets it when its policy goes.
    void Show(DungeonCombatPolicy& policy, CombatEngine& engine);
    // Stops showing; a fight of the view's own ends where it is.
    void Stop();
    bool Running() const { return combat_ != nullptr && LivePolicy() != nullptr; }
    CombatEngine* Combat() { return combat_; }
    DungeonCombatPolicy* Policy() { return LivePolicy(); }
    // Each strike as it happens (logs, tests).
    std::function<void(const StrikeRecord&)> OnStrike;

    // The formation and its moves.
    const std::array<ui::Vec2, kPartyPawns>& AnimatorLocs();
    std::map<SpriteLocation, engine::Handle<CharacterAnimController>>& pawnPlacements() { return _pawnPlacements; }
    void PlacePartyMembers(float animDuration);
    void AnimateSpriteToPosition(CharacterAnimController& source, SpriteLocation newPosition, float tweenTime);
    void FillSpriteLocationIfAvailable(SpriteLocation location);
    void ResetParty();
    void UpdatePartyMemberGauges(bool reset);
    void UpdateDungeonProgressText(bool complete);
    static constexpr float kPartyMoveSeconds = 1.0f;
    engine::Routine HidePartyMoveText(float delay);
    void ShowPartyMoveText(bool shown);

    // What the fight tells the view as it happens.
    void OnStartRoutine() override { ResetParty(); }
    void OnEncounterShown(bool initialLoad) override;
    void OnFirstTile() override;
    void OnNextTile(bool walking, const NextTileChest& chest) override;
    void OnEncounterBegins() override;
    void OnPartyStrikeStarts(const std::string& leaderKey) override;
    void OnPartyStrikeLands() override { partyLanding_ = true; }
    void OnEnemyHealthChanged() override;
    void OnEnemyStrikeStarts() override;
    void OnEnemyStrikeLands(const std::string& defenderKey) override;
    void OnMemberDied(const std::string& memberKey, bool wasLeader) override;
    void OnLeaderChanged(const std::string& leaderKey) override;
    void OnMemberHealthChanged() override;
    void OnRageChanged(bool raging) override;
    void OnSpecialPowerExecuted(const std::shared_ptr<InstancedSpecialPower>& power) override;
    void OnEnemyFactorChanged(bool defence) override;
    void OnMemberFactorChanged(bool defence) override;
    void OnPartyMoveShown(const std::string& termKey) override;
    void OnRunCompleted() override;
    void OnRunFailed() override;
    void OnFightGone() override;
    void ShowBanner(bool won);
    // The catalogue character of an enemy: its own link, or the dungeon's
    // character of the same id (a resumed run keeps only the id).
    const BaseNpcCharacter* ChosenCharacter(const InstancedNpcCharacter& enemy) const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    // Draws the fight as it stands: the party, the enemy on the current tile.
    void PresentCurrent();
    void Attach(DungeonCombatPolicy& policy, CombatEngine& engine);
    engine::Routine WalkSprite(engine::Handle<CharacterAnimController> source, SpriteLocation newPosition,
                               float tweenTime);
    CharacterAnimController* SpriteOf(const std::string& memberKey);
    std::vector<std::shared_ptr<DungeonPartyMember>>* Members();
    std::shared_ptr<DungeonPartyMember> MemberOf(const std::string& key);

    // The fight shown, and the one the view owns when it began it itself.
    DungeonCombatPolicy* policy_ = nullptr;
    CombatEngine* combat_ = nullptr;
    std::weak_ptr<const void> policyLifetime_;
    // The shown fight, or none once its owner has destroyed it.
    DungeonCombatPolicy* LivePolicy() const { return policyLifetime_.expired() ? nullptr : policy_; }
    void ForgetGoneFight();
    std::unique_ptr<DungeonCombatPolicy> ownPolicy_;
    std::unique_ptr<CombatEngine> ownCombat_;
    engine::Random boardRandom_{1};
    std::map<SpriteLocation, engine::Handle<CharacterAnimController>> _pawnPlacements;
    bool partyLanding_ = false;
    int partyMoveShownCount_ = 0;
    ListenerTable listeners_;
};

// The fight view's code template, filling its parent: the enemy's bar at the
// top, the board (540 × 300) with the room's progress, the five pawns and
// the five cards below. `scope` names the binder scope of every part.
DungeonFightView& BuildDungeonFightView(engine::Node& parent, engine::AssetBinder& binder,
                                        const std::string& scope = "DungeonFight");

// The assets the fight's parts meet through, for the game's scope (the
// enemy's and the board's reports reach the loop's fields) and for the
// sample's (every one of them private to it).
void AddDungeonFightAliases(engine::AssetAliases& aliases);

}  // namespace vr
