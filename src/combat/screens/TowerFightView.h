#pragma once

// The tower climb on screen: the landing and floor line with the tribute,
// statistics and settings buttons, the enemy's bar, the tower board (two
// sliding tiles with the enemy, the tile's chest and fountain) with the
// party's pawns on it, the floor column over both while the party climbs a
// floor, the potion buttons and the party's cards. It is the climb's
// presenter: the tower fight tells it what happens, and it changes nothing
// in the run. Shown again during a climb, it draws the climb as it stands.
// The cards and pawns are the dungeon fight's widgets, each showing a
// climber through a card record of its own that the view updates when it is
// told a climber changed.
//
// Every part binds through the "TowerFight" scope; AddDungeonFightAliases
// keeps the enemy and the fight's reports private to it.

#include "buffs/records/Potion.h"
#include "combat/PawnPlacement.h"
#include "combat/TowerFightPresenter.h"
#include "data/catalogue/records/CatalogueHolders.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "data/gateway/VaultreachFileManager.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Vec2.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vr::ui {
class LocalizedText;
class Text;
}  // namespace vr::ui

namespace vr {

class CharacterAnimController;
class EnemyHealthBar;
class EnemyWidget;
class PartyMemberHPGauge;
class TowerCombatPolicy;
class TowerGameBoard;
class TowerTransition;
struct BaseNpcCharacter;
struct DungeonPartyMember;
struct InstancedNpcCharacter;
struct TowerCombatStatus;
struct TowerPartyMember;
struct PlayerCharacter;

using GameEventInstancedNPCCharacter = EventOf<CueEventOfInstancedNPCCharacter>;

class TowerFightView : public engine::Component, public ITowerFightPresenter {
public:
    ~TowerFightView() override;
    std::string TypeName() const override { return "TowerFightView"; }
    void Bind(engine::AssetBinder& binder) override;

    static constexpr int kCards = kPartyPawns;
    static constexpr float kColumnSeconds = 2.0f;

    // The climb's fight while one runs, none otherwise.
    std::function<TowerCombatPolicy*()> Policy;
    // The settings button: opens the climb's settings; the tribute and statistics buttons the page's modals.
    std::function<void()> OnSettingsButtonSelected;
    std::function<void()> OnTributeButtonSelected;
    std::function<void()> OnStatsButtonSelected;
    // The heal and rage potion buttons, and the stock each shows.
    std::function<void(PotionTypes)> OnPotionButtonSelected;
    std::function<std::int64_t(PotionTypes)> PotionStacks;

    TowerCombatStatusVariable* SO_TowerCombatStatus = nullptr;
    VersionConfigVariable* SO_VersionConfig = nullptr;
    InstancedNPCVariable* SO_CurrentEnemy = nullptr;
    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    DungeonPartyMemberVariable* SO_DungeonCurrentDefender = nullptr;
    GameEvent* SE_EnemyUpdated = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    GameEventInstancedNPCCharacter* SE_RequestEnemyAttack = nullptr;
    GameEventInstancedNPCCharacter* SE_OnPlayerAttackLanded = nullptr;
    GameEvent* SE_DungeonPartyMemberAFUpdated = nullptr;
    GameEvent* SE_DungeonPartyMmeberDFUpdated = nullptr;
    GameEventInstancedPotion* SE_InstancedPotionUpdated = nullptr;
    GameEventInstancedPotion* SE_ConsumablePotionUsed = nullptr;

    engine::Handle<ui::LocalizedText> TowerLandingParams;
    engine::Handle<EnemyHealthBar> EnemyBar;
    engine::Handle<TowerGameBoard> GameBoard;
    engine::Handle<TowerTransition> TowerTransitionScreen;
    engine::Handle<ui::Text> HealQuantityText;
    engine::Handle<ui::Text> RageQuantityText;
    std::vector<engine::Handle<PartyMemberHPGauge>> PartyMemberGauges;
    std::vector<engine::Handle<CharacterAnimController>> PartyAnimators;

    // A potion's stock on its button: empty below one.
    static std::string StockText(std::int64_t stacks);
    // The five places of the pawns on the board, in SpriteLocation order.
    static const std::array<ui::Vec2, kPartyPawns>& AnimatorLocs();
    const BaseNpcCharacter* ChosenCharacter(const InstancedNpcCharacter& enemy) const;
    // The card record a climber is shown through, none for one not shown.
    std::shared_ptr<DungeonPartyMember> CardOf(const std::string& memberKey) const;

    // ITowerFightPresenter.
    void OnStartRoutine() override;
    void OnEncounterShown(bool initialLoad) override;
    void OnFirstTile(bool lastOfFloor) override;
    void OnNextTile(const TowerTile& tile) override;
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
    void OnMemberFactorChanged(bool defence) override;
    bool TransitionTowerLevel(float seconds) override;
    bool TransitionRunning() const override;
    void OnFailedModal() override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<TowerCombatStatus> Climb() const;
    void ResetParty();
    void BindCards();
    void PlacePartyMembers(float animDuration);
    void WalkTo(CharacterAnimController& pawn, SpriteLocation place, float seconds);
    engine::Routine WalkSprite(engine::Handle<CharacterAnimController> pawn, SpriteLocation place, float seconds);
    // Copies a climber's hit points and lead into its card.
    void SyncCard(std::size_t index);
    CharacterAnimController* PawnOf(const std::string& memberKey) const;
    void UpdateLandingText();
    void UpdatePotionStocks();
    int FloorsPerLanding() const;
    int EncountersPerFloor() const;

    std::array<std::shared_ptr<TowerPartyMember>, kCards> sources_{};
    std::array<std::shared_ptr<DungeonPartyMember>, kCards> cards_{};
    bool partyLanding_ = false;
    ListenerTable listeners_;
};

// The view's code template, filling its parent. The board's chests are made
// openable by the game's board-chest maker.
TowerFightView& BuildTowerFightView(engine::Node& parent, engine::AssetBinder& binder);

}  // namespace vr
