/*
 * Puts a dungeon fight on screen by standing between a CombatEngine with its policy and the nodes
 * that draw it. Begin builds a fight the view owns and steps in Update, while Show borrows one
 * that its owner steps; both go through Attach, which stores the pointers and registers the view
 * as the policy's presenter. The fight then calls the On... methods, which update gauges, pawns,
 * board and events, and the landing, death and tile events go back to the engine through the
 * listeners set in Awake. A borrowed policy can vanish at any time, so entry points call
 * ForgetGoneFight before using the stored pointers.
 */
#include "combat/screens/DungeonFightView.h"

#include "app/PageParts.h"
#include "characters/records/PlayerCharacter.h"
#include "combat/CombatEngine.h"
#include "combat/records/InstancedNpcCharacter.h"
#include "combat/records/NpcCategory.h"
#include "combat/screens/BattleAnimations.h"
#include "combat/screens/CharacterAnimController.h"
#include "combat/screens/CombatGaugeTemplates.h"
#include "combat/screens/DungeonFightViewParts.h"
#include "combat/screens/DungeonGameBoard.h"
#include "combat/screens/EnemyHealthBar.h"
#include "combat/screens/EnemyWidget.h"
#include "combat/screens/PartyMemberHPGauge.h"
#include "combat/screens/VictoryDefeatModal.h"
#include "common/Debug.h"
#include "dungeons/records/Dungeon.h"
#include "dungeons/records/DungeonBoss.h"
#include "dungeons/records/DungeonPartyMember.h"
#include "dungeons/records/DungeonRunState.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "progression/records/StatRules.h"

namespace vr {

using namespace fight_view_parts;

// Each string is the key its field is looked up by, so it has to keep the asset's exact spelling,
// even where that looks odd. The code below tests these pointers before it raises or writes
// through them, so a part without them still runs.
void DungeonFightView::Bind(engine::AssetBinder& binder) {
    binder.Field("SO_CurrentEnemy", SO_CurrentEnemy);
    binder.Field("SE_EnemyUpdated", SE_EnemyUpdated);
    binder.Field("SE_RequestEnemyAttack", SE_RequestEnemyAttack);
    binder.Field("SE_OnPlayerAttackLanded", SE_OnPlayerAttackLanded);
    binder.Field("SE_SpecialPowerExecuted", SE_SpecialPowerExecuted);
    binder.Field("SO_DungeonCurrentDefender", SO_DungeonCurrentDefender);
    binder.Field("SE_EnemyAttackFactorUpdated", SE_EnemyAttackFactorUpdated);
    binder.Field("SE_EnemyDefenseFactorUpdated", SE_EnemyDefenseFactorUpdated);
    binder.Field("SE_DungeonPartyMemberAFUpdated", SE_DungeonPartyMemberAFUpdated);
    binder.Field("SE_DungeonPartyMmeberDFUpdated", SE_DungeonPartyMmeberDFUpdated);
    binder.Field("SE_DungeonPlayerAttackLanded", SE_DungeonPlayerAttackLanded);
    binder.Field("SE_DungeonEnemyAttackLanded", SE_DungeonEnemyAttackLanded);
    binder.Field("SE_DungeonEnemyDeathAnimCompleted", SE_DungeonEnemyDeathAnimCompleted);
    binder.Field("SE_TileAnimComplete", SE_TileAnimComplete);
    binder.Field("SE_RequestLoadSpriteResponse", SE_RequestLoadSpriteResponse);
}

// Registers the four animation reports once; OnEnable and OnDisable switch the whole table on and
// off. Each handler reads combat_ when the event arrives, so the reports follow whichever fight is
// attached at that moment and are dropped when there is none.
void DungeonFightView::Awake() {
    listeners_.Add(&SE_DungeonPlayerAttackLanded, [this] {
        if (combat_) {
            combat_->OnPlayerAttackLanded();
        }
    });
    listeners_.Add(&SE_DungeonEnemyAttackLanded, [this] {
        if (combat_) {
            combat_->OnEnemyAttackLanded();
        }
    });
    listeners_.Add(&SE_DungeonEnemyDeathAnimCompleted, [this] {
        if (combat_) {
            combat_->OnEnemyDeathAnimCompleted();
        }
    });
    listeners_.Add(&SE_TileAnimComplete, [this] {
        if (combat_) {
            combat_->OnTileAnimComplete();
        }
    });
}

// Clears a dead policy pointer first, because asking a destroyed policy for its presenter would
// read freed memory. The presenter is taken back only if it is still this view, so another view
// that took over keeps its place. The view's own engine is then destroyed before its own policy,
// as members go in reverse order of declaration.
DungeonFightView::~DungeonFightView() {
    ForgetGoneFight();
    if (policy_ && policy_->Presenter() == this) {
        policy_->SetPresenter(nullptr);
    }
}

void DungeonFightView::Begin(DungeonCombatContext context, engine::Random& random, bool eventDungeon) {
    // Entering again while the run's completion or failure waits to be
    // reported must not cancel it.
    if (combat_ && combat_->RunEnding()) {
        return;
    }
    // Lets go of the former fight, owned or borrowed, before the new pair replaces it.
    Stop();
    if (eventDungeon) {
        ownPolicy_ = std::make_unique<EventDungeonCombatPolicy>(std::move(context));
    } else {
        ownPolicy_ = std::make_unique<DungeonCombatPolicy>(std::move(context));
    }
    // The engine is built on a reference to the policy, so the policy has to exist first and
    // outlive it.
    ownCombat_ = std::make_unique<CombatEngine>(*ownPolicy_, random);
    // Relays through a handle and reads the view's OnStrike at each strike, so a callback set or
    // replaced after Begin still takes effect.
    ownCombat_->OnStrike = [self = engine::Handle<DungeonFightView>(this)](const StrikeRecord& record) {
        if (self && self->OnStrike) {
            self->OnStrike(record);
        }
    };
    // The board's seed is derived from the fight's, so the same fight seed gives the board the
    // same sequence again. XOR with a nonzero constant makes the two seeds differ, which keeps the
    // board from starting on the fight's own seed.
    boardRandom_.Seed(random.CurrentSeed() ^ 0x9E3779B97F4A7C15ull);
    Attach(*ownPolicy_, *ownCombat_);
    // Comes after Attach, so what the fight reports while it starts already reaches an active
    // view.
    ownCombat_->BeginCombatFallback();
}

void DungeonFightView::Show(DungeonCombatPolicy& policy, CombatEngine& engine) {
    // Has to precede the comparison: a new policy may be allocated at the address of a destroyed
    // one, and would then pass for the fight already shown.
    ForgetGoneFight();
    // Showing the same fight again changes nothing, so running walks and the board are not reset.
    if (policy_ == &policy && combat_ == &engine) {
        return;
    }
    Stop();
    // Takes a seed unrelated to the borrowed fight, whose random source is left alone.
    boardRandom_.Seed(engine::Random::DeviceSeed());
    Attach(policy, engine);
    PresentCurrent();
}

// Drops both pointers once the policy's lifetime token has expired, without touching the policy
// itself. The engine is tracked through the same token, so it counts as gone together with its
// policy.
void DungeonFightView::ForgetGoneFight() {
    if (policy_ && policyLifetime_.expired()) {
        policy_ = nullptr;
        combat_ = nullptr;
    }
}

void DungeonFightView::Attach(DungeonCombatPolicy& policy, CombatEngine& engine) {
    policy_ = &policy;
    policyLifetime_ = policy.Lifetime();
    combat_ = &engine;
    // A hidden view keeps the pointers but does not present; OnEnable registers it and draws the
    // fight once it becomes active.
    if (GetNode().activeInHierarchy()) {
        policy.SetPresenter(this);
    }
    engine::Handle<DungeonFightView> self(this);
    // The board borrows the view's random source and asks for the tileset through a callback. The
    // callback looks up the live policy on each call, so it yields null once the view, the fight
    // or the dungeon is gone.
    if (GameBoard) {
        GameBoard->random = &boardRandom_;
        GameBoard->CurrentTileset = [self]() -> const Tileset* {
            if (!self || !self->LivePolicy() || !self->LivePolicy()->Context().dungeon) {
                return nullptr;
            }
            return self->LivePolicy()->Context().dungeon->Tileset.get();
        };
    }
    if (EnemyBar) {
        EnemyBar->ChosenCharacter = [self](const InstancedNpcCharacter& enemy) -> const BaseNpcCharacter* {
            return self ? self->ChosenCharacter(enemy) : nullptr;
        };
    }
}

// Redraws a fight from its current state, as when it is first shown or was hidden for a while.
// ResetParty comes first because it clears the gauges' set marks; without that, the gauge update
// inside OnEncounterShown would skip them and leave old members on the cards.
void DungeonFightView::PresentCurrent() {
    ForgetGoneFight();
    if (!policy_ || !policy_->HasRun()) {
        return;
    }
    ResetParty();
    // Between encounters there is no enemy to draw, so the party and board stay in their reset
    // state.
    if (!policy_->HasCommencedEncounter()) {
        return;
    }
    OnEncounterShown(true);
    if (GameBoard) {
        GameBoard->SetFirstTile(false);
        GameBoard->ResetTiles();  // the enemy stands on the tile shown
    }
    // Before combat has started the bar is left alone, since OnEncounterBegins will update it.
    if (EnemyBar && combat_ && combat_->combatStarted) {
        EnemyBar->UpdateVisual();
    }
}

void DungeonFightView::Stop() {
    ForgetGoneFight();
    if (policy_ && policy_->Presenter() == this) {
        policy_->SetPresenter(nullptr);
    }
    policy_ = nullptr;
    combat_ = nullptr;
    // Halts the engine before destroying it, and destroys it before the policy it refers to. A
    // borrowed fight has no entry here, so it just loses this presenter and goes on under its
    // owner.
    if (ownCombat_) {
        ownCombat_->Halt();
    }
    ownCombat_.reset();
    ownPolicy_.reset();
}

// Only forgets the pointers and makes no call back into the policy, which is on its way out.
void DungeonFightView::OnFightGone() {
    policy_ = nullptr;
    combat_ = nullptr;
}

void DungeonFightView::OnEnable() {
    ForgetGoneFight();
    listeners_.Enable();
    // A fight that went on unseen is drawn as it stands now.
    if (policy_ && policy_->Presenter() != this) {
        policy_->SetPresenter(this);
        PresentCurrent();
    }
}

// Gives up presenting but keeps policy_ and combat_, which is what lets OnEnable take the same
// fight up again.
void DungeonFightView::OnDisable() {
    ForgetGoneFight();
    listeners_.Disable();
    if (policy_ && policy_->Presenter() == this) {
        policy_->SetPresenter(nullptr);
    }
}

void DungeonFightView::Update() {
    ForgetGoneFight();
    // Steps only a fight the view owns; stepping a borrowed one as well would run it at double
    // speed.
    if (ownCombat_) {
        ownCombat_->Update(GetTime().deltaTime(), GetTime().unscaledDeltaTime());
    }
}

// Tries the enemy's own link, then the boss, then the categories in order, so the boss wins if an
// id occurs twice. An empty id stops the search early, because it would otherwise match a record
// whose IdKey is empty too. The result is borrowed from the enemy or the dungeon and may be null.
const BaseNpcCharacter* DungeonFightView::ChosenCharacter(const InstancedNpcCharacter& enemy) const {
    if (enemy.ChosenNpc) {
        return enemy.ChosenNpc.get();
    }
    DungeonCombatPolicy* live = LivePolicy();
    const Dungeon* dungeon = live ? live->Context().dungeon.get() : nullptr;
    if (!dungeon || enemy.ChosenNpcId.empty()) {
        return nullptr;
    }
    if (dungeon->Boss && dungeon->Boss->IdKey == enemy.ChosenNpcId) {
        return dungeon->Boss.get();
    }
    for (const auto& category : dungeon->npcCategories) {
        if (!category) {
            continue;
        }
        for (const auto& npc : category->Npcs) {
            if (npc && npc->IdKey == enemy.ChosenNpcId) {
                return npc.get();
            }
        }
    }
    return nullptr;
}

void DungeonFightView::UpdateDungeonProgressText(bool complete) {
    if (!ProgressText) {
        return;
    }
    // Clears the former room's values, so none of them carries over into the term set next.
    ProgressText->ClearParameters();
    if (complete || !policy_ || !policy_->Context().run) {
        ProgressText->SetTerm("VRC/VRC_DungeonProgressComplete");
        return;
    }
    const DungeonRunState& run = *policy_->Context().run;
    std::string room;
    if (run.currentEncounter) {
        ui::UiSystem* ui = ui::UiSystem::Of(GetEngine());
        // Without a UI system the untranslated key is shown in place of the room's name.
        room = ui ? ui->Terms().Translate(run.currentEncounter->Room.DisplayNameKey)
                  : run.currentEncounter->Room.DisplayNameKey;
    }
    ProgressText->SetParameter("RoomName", room);
    // The index counts from zero, so index 0 of a run with 5 rooms gives RoomNumber 1 and
    // TotalRooms 5.
    ProgressText->SetParameter("RoomNumber", std::to_string(run.CurrentRoomIndex + 1));
    ProgressText->SetParameter("TotalRooms", std::to_string(policy_->CalculatedRoomCount()));
    ProgressText->SetTerm("VRC/VRC_DungeonProgress");
}

void DungeonFightView::OnEncounterShown(bool initialLoad) {
    UpdateDungeonProgressText(false);
    InstancedNpcCharacter* enemy = policy_ ? policy_->Enemy() : nullptr;
    Debug::Log("ChosenEnemy " + (enemy ? enemy->ChosenNpcId : std::string()));
    // The variable is written before the event is raised, so listeners that read it find the new
    // enemy, or null if there is no encounter.
    if (SO_CurrentEnemy) {
        SO_CurrentEnemy->Value = policy_ && policy_->Context().run && policy_->Context().run->currentEncounter
                                     ? policy_->Context().run->currentEncounter->ChosenEnemy
                                     : nullptr;
    }
    if (SE_EnemyUpdated) {
        SE_EnemyUpdated->Raise();
    }
    // Fills only gauges not yet set, so cards keep their member from room to room; the loop after
    // it then refreshes the hit points on each.
    UpdatePartyMemberGauges(false);
    for (auto& gauge : PartyMemberGauges) {
        if (gauge) {
            gauge->ApplyRegenToHPGauge();
        }
    }
    // On an initial load the pawns are placed without a walk; otherwise they walk for 0.7 seconds.
    PlacePartyMembers(initialLoad ? 0.0f : 0.7f);
}

void DungeonFightView::OnNextTile(bool walking, const NextTileChest& chest) {
    if (walking) {
        for (auto& sprite : PartyAnimators) {
            if (sprite && sprite->CharTileAnimator && sprite->GetNode().activeInHierarchy()) {
                sprite->CharTileAnimator->SetTrigger("GoNorth");
            }
        }
    }
    if (GameBoard) {
        GameBoard->SetNextTile(TileQuad::North, chest.dropTable, chest.animController);
    }
}

void DungeonFightView::OnEncounterBegins() {
    if (EnemyBar) {
        EnemyBar->UpdateVisual();
    }
}

void DungeonFightView::OnPartyStrikeStarts(const std::string& leaderKey) {
    if (CharacterAnimController* sprite = SpriteOf(leaderKey); sprite && sprite->CharaAnimator) {
        sprite->CharaAnimator->SetTrigger("Attack");
    }
}

// Works as a pair with OnPartyStrikeLands, which sets partyLanding_. A strike sets the flag and
// the next health change raises the event and clears it; a poison tick after that finds it false
// and moves only the bar.
void DungeonFightView::OnEnemyHealthChanged() {
    if (EnemyBar) {
        EnemyBar->OnPlayerAttackLanded();
    }
    // Only a landing party strike makes the enemy flinch or die; poison
    // just moves its bar.
    if (partyLanding_) {
        // Cleared before raising, so a further health change caused by a listener does not count
        // as a second landing.
        partyLanding_ = false;
        if (SE_OnPlayerAttackLanded && SO_CurrentEnemy) {
            SE_OnPlayerAttackLanded->Raise(SO_CurrentEnemy->Value);
        }
    }
}

void DungeonFightView::OnEnemyStrikeStarts() {
    if (SE_RequestEnemyAttack && SO_CurrentEnemy) {
        SE_RequestEnemyAttack->Raise(SO_CurrentEnemy->Value);
    }
}

void DungeonFightView::OnEnemyStrikeLands(const std::string& defenderKey) {
    // Stored before the gauges and the pawn are told, so whatever reads the variable during those
    // calls gets this strike's defender. An unknown key stores null.
    if (SO_DungeonCurrentDefender) {
        SO_DungeonCurrentDefender->Value = MemberOf(defenderKey);
    }
    for (auto& gauge : PartyMemberGauges) {
        if (gauge) {
            gauge->OnDungeonEnemyAttackLanded();
        }
    }
    if (CharacterAnimController* sprite = SpriteOf(defenderKey)) {
        sprite->OnDungeonEnemyAttackLanded();
    }
}

void DungeonFightView::OnMemberDied(const std::string& memberKey, bool wasLeader) {
    for (auto& gauge : PartyMemberGauges) {
        if (gauge && gauge->DungeonMemberInfo && gauge->DungeonMemberInfo->IdKey == memberKey) {
            gauge->UpdateVisual();
        }
    }
    if (wasLeader) {
        return;  // the new leader's walk fills the places
    }
    if (CharacterAnimController* sprite = SpriteOf(memberKey)) {
        FillSpriteLocationIfAvailable(sprite->CurrentSpriteLocation);
    }
}

void DungeonFightView::OnLeaderChanged(const std::string& leaderKey) {
    for (auto& gauge : PartyMemberGauges) {
        if (gauge) {
            gauge->UpdateVisual();
        }
    }
    CharacterAnimController* sprite = SpriteOf(leaderKey);
    if (!sprite) {
        return;
    }
    CurrentLeaderAnimator = sprite;
    // Read before the walk starts, because the walk ends by giving the pawn the Leader place
    // through TakePosition. If the new leader stood at RightFront, that is the place then offered
    // to another pawn.
    const SpriteLocation formerPlace = sprite->CurrentSpriteLocation;
    AnimateSpriteToPosition(*sprite, SpriteLocation::Leader, 1.0f);
    FillSpriteLocationIfAvailable(formerPlace);
}

void DungeonFightView::OnMemberHealthChanged() {
    for (auto& gauge : PartyMemberGauges) {
        if (gauge) {
            gauge->ApplyRegenToHPGauge();
        }
    }
}

void DungeonFightView::OnRageChanged(bool raging) {
    for (auto& gauge : PartyMemberGauges) {
        if (gauge) {
            gauge->ToggleEnraged(raging);
        }
    }
}

void DungeonFightView::OnSpecialPowerExecuted(const std::shared_ptr<InstancedSpecialPower>& power) {
    if (SE_SpecialPowerExecuted) {
        SE_SpecialPowerExecuted->Raise(power);
    }
}

void DungeonFightView::OnEnemyFactorChanged(bool defence) {
    if (GameEvent* event = defence ? SE_EnemyDefenseFactorUpdated : SE_EnemyAttackFactorUpdated) {
        event->Raise();
    }
}

void DungeonFightView::OnMemberFactorChanged(bool defence) {
    if (GameEvent* event = defence ? SE_DungeonPartyMmeberDFUpdated : SE_DungeonPartyMemberAFUpdated) {
        event->Raise();
    }
}

void DungeonFightView::OnFirstTile() {
    if (GameBoard) {
        GameBoard->SetFirstTile();
    }
}

void DungeonFightView::OnPartyMoveShown(const std::string& termKey) {
    if (!PartyMoveLocalize || !PartyMoveText) {
        return;
    }
    PartyMoveLocalize->SetTerm(termKey);
    ShowPartyMoveText(true);
    // A move acting again while its banner shows keeps it up its full second.
    partyMoveShownCount_++;
    StartRoutine(HidePartyMoveText(kPartyMoveSeconds));
}

// Hides the banner unless a newer move has appeared meanwhile. With moves at 0 and 0.6 seconds,
// the first routine holds count 1, wakes at 1.0, finds 2 and stops; the second holds 2 and hides
// the banner at 1.6. The labels are tested again since they may vanish during the wait.
engine::Routine DungeonFightView::HidePartyMoveText(float delay) {
    const int shown = partyMoveShownCount_;
    co_await engine::WaitForSeconds{delay};
    if (shown != partyMoveShownCount_ || !PartyMoveLocalize || !PartyMoveText) {
        co_return;
    }
    PartyMoveLocalize->SetTerm("Blank");
    ShowPartyMoveText(false);
}

// Uses PartyMoveText unchecked, so callers must have tested it, as both here do.
void DungeonFightView::ShowPartyMoveText(bool shown) {
    engine::Node& label = PartyMoveText->GetNode();
    label.SetActive(shown);
    // The name sits on its own plate, which shows and hides with it.
    if (engine::Node* plate = label.Parent(); plate && plate != &GetNode()) {
        // The view's own node is excluded above, since switching it off would hide the entire
        // fight along with the label.
        plate->SetActive(shown);
    }
}

void DungeonFightView::OnRunCompleted() {
    UpdateDungeonProgressText(true);
    ShowBanner(true);
}

// Unlike a completed run, a failed one also clears the cards, pawns, tiles and current enemy
// behind the banner.
void DungeonFightView::OnRunFailed() {
    ShowBanner(false);
    ResetParty();
}

void DungeonFightView::ShowBanner(bool won) {
    if (!BannerPlace || !VictoryDefeatModalPrefab) {
        return;
    }
    VictoryDefeatModal& banner = VictoryDefeatModalPrefab(BannerPlace->GetNode(), won);
    // The banner listens before the sprite is requested, so a reply that comes at once is not
    // missed.
    banner.ListenForSprite();
    const std::string asset = won ? "txt_victory" : "txt_defeat";
    if (ui::UiSystem* ui = ui::UiSystem::Of(GetEngine())) {
        // The reply may come after the view is gone, hence the handle. The sprite is copied into
        // shared ownership, so receivers can keep it however long the pointer passed in stays
        // valid.
        ui->Sprites().Request(asset, [self = engine::Handle<DungeonFightView>(this), asset](const ui::Sprite* s) {
            if (self && s && self->SE_RequestLoadSpriteResponse) {
                self->SE_RequestLoadSpriteResponse->Raise("Combat", asset, std::make_shared<ui::Sprite>(*s));
            }
        });
    }
    banner.AnimateIn(1.5f);
}

}  // namespace vr
