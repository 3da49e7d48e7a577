/*
 * Shows a tower climb as a fight: party cards and pawns, the enemy with its bar, the tiles, the
 * floor column and the potion buttons. The climb's state stays in TowerCombatStatus; the On...
 * methods are told of each change and pass it to the widgets. Each climber is mirrored into a
 * DungeonPartyMember card, because the gauges read that type, so a change must be copied by
 * SyncCard before a gauge is asked to show it. ResetParty clears all of this, and BindCards and
 * PlacePartyMembers, in that order, fill it again. BuildTowerFightView creates the nodes and wires
 * them to the view.
 */
#include "combat/screens/TowerFightView.h"

#include "combat/screens/FightPotionButtons.h"

#include "app/PageParts.h"
#include "characters/records/PlayerCharacter.h"
#include "combat/TowerCombatPolicy.h"
#include "combat/records/InstancedNpcCharacter.h"
#include "combat/records/NpcCategory.h"
#include "combat/screens/BattleAnimations.h"
#include "combat/screens/CharacterAnimController.h"
#include "combat/screens/CombatGaugeTemplates.h"
#include "combat/screens/DungeonTileWidget.h"
#include "combat/screens/EnemyHealthBar.h"
#include "combat/screens/EnemyWidget.h"
#include "combat/screens/PartyMemberHPGauge.h"
#include "combat/screens/TowerGameBoard.h"
#include "combat/screens/TowerTransition.h"
#include "data/catalogue/records/VersionConfig.h"
#include "dungeons/records/DungeonPartyMember.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tower/records/TowerCombatStatus.h"

#include <algorithm>

namespace vr {

namespace pp = page_parts;

namespace {

constexpr float kBoardTop = 164.0f;
constexpr float kBoardWidth = 516.0f;
constexpr float kBoardHeight = 300.0f;
constexpr float kPartyScale = 1.4f;
constexpr float kPawnSize = 60.0f;
// Used when the party takes its places for an encounter that is not the initial load.
constexpr float kPlaceSeconds = 0.7f;
// Used when one pawn moves up, either into a fallen climber's place or to the leader's.
constexpr float kFillSeconds = 1.0f;

}  // namespace

TowerFightView::~TowerFightView() = default;

void TowerFightView::Bind(engine::AssetBinder& b) {
    b.Field("SO_TowerCombatStatus", SO_TowerCombatStatus);
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SO_CurrentEnemy", SO_CurrentEnemy);
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SO_DungeonCurrentDefender", SO_DungeonCurrentDefender);
    b.Field("SE_EnemyUpdated", SE_EnemyUpdated);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
    b.Field("SE_RequestEnemyAttack", SE_RequestEnemyAttack);
    b.Field("SE_OnPlayerAttackLanded", SE_OnPlayerAttackLanded);
    b.Field("SE_DungeonPartyMemberAFUpdated", SE_DungeonPartyMemberAFUpdated);
    b.Field("SE_DungeonPartyMmeberDFUpdated", SE_DungeonPartyMmeberDFUpdated);
    b.Field("SE_InstancedPotionUpdated", SE_InstancedPotionUpdated);
    b.Field("SE_ConsumablePotionUsed", SE_ConsumablePotionUsed);
}

void TowerFightView::Awake() {
    // Both events may change a stock, and the potion they carry is ignored: both labels are read
    // afresh.
    listeners_.Add(&SE_InstancedPotionUpdated, [this](const std::shared_ptr<InstancedPotion>&) { UpdatePotionStocks(); });
    listeners_.Add(&SE_ConsumablePotionUsed, [this](const std::shared_ptr<InstancedPotion>&) { UpdatePotionStocks(); });
}

void TowerFightView::OnEnable() {
    listeners_.Enable();
    // Shown again during a climb, the view draws the climb as it stands.
    const auto climb = Climb();
    // Without a party or a current encounter there is nothing to draw, and the view stays as it
    // was left.
    if (!climb || climb->partyMembers.empty() || !climb->currentEncounter) {
        return;
    }
    // The reset has to come first: it clears DungeonMemberSet, without which BindCards would skip
    // the cards that are already set and leave them with old climbers.
    ResetParty();
    BindCards();
    // A duration of 0 asks for no walk, since a party shown again has been standing there already.
    PlacePartyMembers(0.0f);
    if (GameBoard) {
        GameBoard->SetFirstTile(climb->currentEncounter->LastOfFloor(EncountersPerFloor()), false);
    }
    // ResetParty has set the enemy to null, so it is put back before SE_EnemyUpdated is raised and
    // before the board and the bar are asked to show it.
    if (SO_CurrentEnemy) {
        SO_CurrentEnemy->Value = climb->currentEncounter->CurrentOpponent;
    }
    RaiseIf(SE_EnemyUpdated);
    if (GameBoard) {
        // The enemy is made on the tile that would come next; the party already stands with it.
        GameBoard->MoveEnemyToCurrentTile();
    }
    if (EnemyBar) {
        EnemyBar->UpdateVisual();
    }
    UpdateLandingText();
    UpdatePotionStocks();
}

void TowerFightView::OnDisable() {
    listeners_.Disable();
}

std::shared_ptr<TowerCombatStatus> TowerFightView::Climb() const {
    return SO_TowerCombatStatus && SO_TowerCombatStatus->HasValue() ? SO_TowerCombatStatus->Value() : nullptr;
}

// At least 1, also when no config is held or the config says 0, so callers can count with it
// without a check of their own.
int TowerFightView::FloorsPerLanding() const {
    return SO_VersionConfig && SO_VersionConfig->Value ? std::max(1, SO_VersionConfig->Value->TowerConfig.FloorsPerLanding)
                                                       : 1;
}

int TowerFightView::EncountersPerFloor() const {
    return SO_VersionConfig && SO_VersionConfig->Value
               ? std::max(1, SO_VersionConfig->Value->TowerConfig.EncountersPerFloor)
               : 1;
}

const std::array<ui::Vec2, kPartyPawns>& TowerFightView::AnimatorLocs() {
    return PawnFormationPoints();
}

// Finds the record behind an enemy: the one it carries, or else the one in the policy's categories
// whose IdKey equals ChosenNpcId. The pointer is borrowed from those owners and must not be kept
// beyond them. Null means that neither gave a match, and callers have to allow for it.
const BaseNpcCharacter* TowerFightView::ChosenCharacter(const InstancedNpcCharacter& enemy) const {
    if (enemy.ChosenNpc) {
        return enemy.ChosenNpc.get();
    }
    TowerCombatPolicy* policy = Policy ? Policy() : nullptr;
    if (!policy || enemy.ChosenNpcId.empty()) {
        return nullptr;
    }
    for (const auto& category : policy->Context().categories) {
        // A null category counts as an empty list, and the search goes on with the next one.
        for (const auto& npc : category ? category->Npcs : std::vector<std::shared_ptr<NpcCharacter>>{}) {
            if (npc && npc->IdKey == enemy.ChosenNpcId) {
                return npc.get();
            }
        }
    }
    return nullptr;
}

// A stock of 0 or less shows as blank here, where DecimalStock would write "0"; 3 shows as "3".
std::string TowerFightView::StockText(std::int64_t stacks) {
    return stacks >= 1 ? std::to_string(stacks) : std::string();
}

std::shared_ptr<DungeonPartyMember> TowerFightView::CardOf(const std::string& memberKey) const {
    for (const auto& card : cards_) {
        // An empty key matches nothing, not even a card whose own IdKey is empty.
        if (card && !memberKey.empty() && card->IdKey == memberKey) {
            return card;
        }
    }
    return nullptr;
}

CharacterAnimController* TowerFightView::PawnOf(const std::string& memberKey) const {
    return PawnShowing(PartyAnimators, memberKey);
}

// Copies what changes during a fight from the climber to its card: stats, leadership and the two
// special buffs. Name, picture and level are copied once, in BindCards. The card is changed in
// place and not replaced, so the gauge and the current defender go on pointing at the same object.
// A slot without a climber is passed over.
void TowerFightView::SyncCard(std::size_t index) {
    if (index >= cards_.size() || !cards_[index] || !sources_[index]) {
        return;
    }
    DungeonPartyMember& card = *cards_[index];
    const TowerPartyMember& source = *sources_[index];
    card.stats = source.stats;
    card.isLeader = source.isLeader;
    card.currentSpecialsAFBuff = source.currentSpecialsAFBuff;
    card.currentSpecialsDFBuff = source.currentSpecialsDFBuff;
}

// Takes the view back to no party and no enemy. Each gauge is redrawn without a member, which
// brings up its empty container, and clearing DungeonMemberSet lets BindCards fill it again.
void TowerFightView::ResetParty() {
    for (auto& gauge : PartyMemberGauges) {
        if (gauge) {
            gauge->DungeonMemberSet = false;
            gauge->DungeonMemberInfo = nullptr;
            gauge->IsActivePlayerCharacter = false;
            gauge->UpdateVisual();
        }
    }
    sources_ = {};
    cards_ = {};
    ResetPawns(PartyAnimators);
    if (GameBoard) {
        GameBoard->ResetTiles();
    }
    if (SO_CurrentEnemy) {
        SO_CurrentEnemy->Value = nullptr;
    }
    // Raised after the enemy is set to null, so listeners that read the variable find no enemy.
    RaiseIf(SE_EnemyUpdated);
}

// Pairs gauge i with climber i and makes the card between them. It can be called for each
// encounter: filled gauges are skipped, while one without a climber stays unset and is tried again
// next time.
void TowerFightView::BindCards() {
    const auto climb = Climb();
    const auto active = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    for (std::size_t i = 0; i < PartyMemberGauges.size() && i < cards_.size(); ++i) {
        PartyMemberHPGauge* gauge = PartyMemberGauges[i].Get();
        // A card keeps its climber for the whole climb once set, until the party is reset.
        if (!gauge || gauge->DungeonMemberSet) {
            continue;
        }
        const std::shared_ptr<TowerPartyMember> source =
            climb && i < climb->partyMembers.size() ? climb->partyMembers[i] : nullptr;
        sources_[i] = source;
        cards_[i] = nullptr;
        if (source) {
            auto card = std::make_shared<DungeonPartyMember>();
            card->Character = source->Character;
            card->IdKey = source->IdKey;
            card->isActive = source->isActive;
            if (source->Character) {
                card->DisplayName = source->Character->DisplayName;
                card->AvatarFilename = source->Character->AvatarFilename();
                card->RaceId = source->Character->CharRaceKeyid;
                card->CharacterClassId = source->Character->CharClassKeyId;
                card->GenderFemale = source->Character->GenderFemale;
                card->CurrentLevel = source->Character->CurrentLevel;
            }
            // The card must be in its slot before SyncCard runs, because SyncCard works by index
            // and returns at once on an empty slot. The stats it copies are then there for
            // UpdateVisual.
            cards_[i] = card;
            SyncCard(i);
        }
        gauge->DungeonMemberInfo = cards_[i];
        // Marks the card of the character the player has active, matched by key because the
        // climber is a separate record.
        gauge->IsActivePlayerCharacter = source && active && source->IdKey == active->KeyId;
        gauge->DungeonMemberSet = source != nullptr;
        gauge->UpdateVisual();
    }
}

// Hands the pawns and cards to StandPawns. Above 0 seconds it also passes a function that turns
// each place it is given into a walk; at 0 it passes none. BindCards must have run before, as the
// places depend on the cards.
void TowerFightView::PlacePartyMembers(float animDuration) {
    StandPawns(PartyAnimators, cards_,
               animDuration > 0.0f ? std::function<void(CharacterAnimController&, SpriteLocation)>(
                                         [this, animDuration](CharacterAnimController& pawn, SpriteLocation place) {
                                             WalkTo(pawn, place, animDuration);
                                         })
                                   : nullptr);
}

// The routine gets a handle and not the reference, because the pawn may be destroyed while the
// walk is under way.
void TowerFightView::WalkTo(CharacterAnimController& pawn, SpriteLocation place, float seconds) {
    StartRoutine(WalkSprite(engine::Handle<CharacterAnimController>(&pawn), place, seconds));
}

// Moves a pawn in a straight line from where it stands to the formation point of its new place,
// one step per frame on the scaled clock.
engine::Routine TowerFightView::WalkSprite(engine::Handle<CharacterAnimController> pawn, SpriteLocation place,
                                           float seconds) {
    ui::RectTransform* rt = pawn ? pawn->GetNode().GetComponent<ui::RectTransform>() : nullptr;
    if (!rt) {
        co_return;
    }
    const ui::Vec2 start = rt->anchoredPosition();
    const ui::Vec2 target = AnimatorLocs()[static_cast<std::size_t>(place)];
    float t = 0.0f;
    // The pawn is tested again after each wait, before rt is used, because rt belongs to the
    // pawn's node and goes with it. A duration of 0 skips the loop and puts the pawn straight on
    // its target.
    while (pawn && seconds > 0.0f && t < seconds) {
        // Time is added before the move, so the first frame already shows progress: with 0.1 s
        // frames, a 0.7 s walk begins one seventh of the way along.
        t += GetEngine().GetTime().deltaTime();
        rt->SetAnchoredPosition(ui::Vec2::Lerp(start, target, std::min(t / seconds, 1.0f)));
        co_await engine::NextFrame{};
    }
    if (!pawn) {
        co_return;
    }
    rt->SetAnchoredPosition(target);
    // The new place is taken on arrival. Until then this routine changes the pawn's position and
    // nothing else.
    pawn->TakePosition(place);
}

void TowerFightView::UpdateLandingText() {
    const auto climb = Climb();
    ui::LocalizedText* line = TowerLandingParams.Get();
    if (!climb || !climb->currentEncounter || !line) {
        return;
    }
    const TowerEncounter& encounter = *climb->currentEncounter;
    const int perLanding = FloorsPerLanding();
    // Landing counts from 0 and is shown from 1, so the third landing, stored as 2, reads 3.
    line->SetParameter("Landing", std::to_string(encounter.Landing + 1));
    line->SetParameter("FloorNum", std::to_string(TowerFloorInLanding(encounter.Floor, perLanding)));
    line->SetParameter("FloorsPerLanding", std::to_string(perLanding));
}

void TowerFightView::UpdatePotionStocks() {
    // The view keeps the two label handles itself and puts them into a temporary
    // FightPotionButtons to reuse ShowStocks. Without a PotionStacks hook both stocks are 0 and
    // the labels go blank.
    FightPotionButtons{HealQuantityText, RageQuantityText}.ShowStocks(
        [this](PotionTypes kind) { return PotionStacks ? PotionStacks(kind) : std::int64_t{0}; },
        &TowerFightView::StockText);
}

// ---- what the climb tells ----

void TowerFightView::OnStartRoutine() {
    ResetParty();
    // A view that is not on screen skips the floor column, but the old party has been cleared all
    // the same.
    if (TowerTransitionScreen && GetNode().activeInHierarchy()) {
        TowerTransitionScreen->DisplayTowerStack(kColumnSeconds);
    }
}

// Shows the encounter the climb has moved to. The enemy variable is set before its event, and the
// cards are bound before the pawns are placed from them. On the initial load the party stands in
// place at once; on later encounters it walks.
void TowerFightView::OnEncounterShown(bool initialLoad) {
    UpdatePotionStocks();
    const auto climb = Climb();
    if (SO_CurrentEnemy) {
        SO_CurrentEnemy->Value = climb && climb->currentEncounter ? climb->currentEncounter->CurrentOpponent : nullptr;
    }
    // The bar names the enemy once the board has nearly brought it in (SE_RequestShowEnemyInfo) or
    // when the encounter begins, not while it still waits on the tile coming up.
    RaiseIf(SE_EnemyUpdated);
    BindCards();
    PlacePartyMembers(initialLoad ? 0.0f : kPlaceSeconds);
    UpdateLandingText();
}

void TowerFightView::OnFirstTile(bool lastOfFloor) {
    if (GameBoard) {
        GameBoard->SetFirstTile(lastOfFloor);
    }
}

void TowerFightView::OnNextTile(const TowerTile& tile) {
    if (GameBoard) {
        GameBoard->SetNextTile(tile.lastOfFloor, TileQuad::North, tile.chestDrop, tile.chestAnimController,
                               tile.healingFountain);
    }
    // The pawns' own tile animators get the matching trigger, so the party moves along with the
    // board. Pawns that are not shown are left out.
    for (auto& pawn : PartyAnimators) {
        if (pawn && pawn->CharTileAnimator && pawn->GetNode().activeInHierarchy()) {
            pawn->CharTileAnimator->SetTrigger("GoNorth");
        }
    }
}

void TowerFightView::OnEncounterBegins() {
    if (EnemyBar) {
        EnemyBar->UpdateVisual();
    }
    UpdateLandingText();
}

void TowerFightView::OnPartyStrikeStarts(const std::string& leaderKey) {
    // One pawn plays the strike for the whole party: the leader's.
    if (CharacterAnimController* pawn = PawnOf(leaderKey); pawn && pawn->CharaAnimator) {
        pawn->CharaAnimator->SetTrigger("Attack");
    }
}

void TowerFightView::OnEnemyHealthChanged() {
    if (EnemyBar) {
        EnemyBar->OnPlayerAttackLanded();
    }
    // Only a landing party strike makes the enemy flinch or die.
    if (partyLanding_) {
        // Cleared before the raise, so the flag counts for one health change. A later change
        // without it moves the bar alone.
        partyLanding_ = false;
        if (SE_OnPlayerAttackLanded && SO_CurrentEnemy) {
            SE_OnPlayerAttackLanded->Raise(SO_CurrentEnemy->Value);
        }
    }
}

void TowerFightView::OnEnemyStrikeStarts() {
    if (SE_RequestEnemyAttack && SO_CurrentEnemy) {
        SE_RequestEnemyAttack->Raise(SO_CurrentEnemy->Value);
    }
}

// Order matters here. The defender's card takes the new hit points first, then becomes the current
// defender, and then the gauges are told. All of them are told, but only the one holding that same
// card object slides its bar; without the earlier sync it would slide to the old value.
void TowerFightView::OnEnemyStrikeLands(const std::string& defenderKey) {
    for (std::size_t i = 0; i < cards_.size(); ++i) {
        if (cards_[i] && cards_[i]->IdKey == defenderKey) {
            SyncCard(i);
        }
    }
    if (SO_DungeonCurrentDefender) {
        SO_DungeonCurrentDefender->Value = CardOf(defenderKey);
    }
    for (auto& gauge : PartyMemberGauges) {
        if (gauge) {
            gauge->OnDungeonEnemyAttackLanded();
        }
    }
    if (CharacterAnimController* pawn = PawnOf(defenderKey)) {
        pawn->OnDungeonEnemyAttackLanded();
    }
}

void TowerFightView::OnMemberDied(const std::string& memberKey, bool wasLeader) {
    // All cards are synced and not just the fallen one, though only the gauge of the fallen
    // climber is redrawn here.
    for (std::size_t i = 0; i < cards_.size(); ++i) {
        SyncCard(i);
    }
    for (auto& gauge : PartyMemberGauges) {
        if (gauge && gauge->DungeonMemberInfo && gauge->DungeonMemberInfo->IdKey == memberKey) {
            gauge->UpdateVisual();
        }
    }
    CharacterAnimController* pawn = PawnOf(memberKey);
    // No rear climber moves up for a fallen leader: that place is taken by the pawn
    // OnLeaderChanged sends there.
    if (!pawn || wasLeader) {
        return;
    }
    // A rear climber steps into the front place the fallen one left.
    if (CharacterAnimController* filler = PawnFilling(PartyAnimators, pawn->CurrentSpriteLocation)) {
        WalkTo(*filler, pawn->CurrentSpriteLocation, kFillSeconds);
    }
}

void TowerFightView::OnLeaderChanged(const std::string& leaderKey) {
    for (std::size_t i = 0; i < cards_.size(); ++i) {
        SyncCard(i);
    }
    // The leader's mark leaves one card and appears on another, so all gauges are redrawn.
    // UpdateVisual also ends a bar's slide and sets it to its final width.
    for (auto& gauge : PartyMemberGauges) {
        if (gauge) {
            gauge->UpdateVisual();
        }
    }
    if (CharacterAnimController* pawn = PawnOf(leaderKey)) {
        WalkTo(*pawn, SpriteLocation::Leader, kFillSeconds);
    }
}

void TowerFightView::OnMemberHealthChanged() {
    for (std::size_t i = 0; i < cards_.size(); ++i) {
        SyncCard(i);
    }
    // The call does not say whose health changed, so each filled gauge animates. For an unchanged
    // climber start and target are equal, and the count ends on its first step.
    for (auto& gauge : PartyMemberGauges) {
        if (gauge) {
            gauge->ApplyRegenToHPGauge();
        }
    }
}

void TowerFightView::OnRageChanged(bool raging) {
    for (auto& gauge : PartyMemberGauges) {
        if (gauge) {
            gauge->ToggleEnraged(raging);
        }
    }
}

void TowerFightView::OnSpecialPowerExecuted(const std::shared_ptr<InstancedSpecialPower>& power) {
    if (GameBoard) {
        GameBoard->OnSpecialPowerExecuted(power);
    }
}

void TowerFightView::OnMemberFactorChanged(bool defence) {
    // The cards take the new buffs before the event goes out, so a listener that reads them finds
    // the current values.
    for (std::size_t i = 0; i < cards_.size(); ++i) {
        SyncCard(i);
    }
    RaiseIf(defence ? SE_DungeonPartyMmeberDFUpdated : SE_DungeonPartyMemberAFUpdated);
}

// Returns whether the column was started. On false nothing plays, and the caller has no transition
// to wait for.
bool TowerFightView::TransitionTowerLevel(float seconds) {
    if (!TowerTransitionScreen || !GetNode().activeInHierarchy()) {
        return false;
    }
    TowerTransitionScreen->TransitionTowerLevel(seconds);
    return true;
}

bool TowerFightView::TransitionRunning() const {
    // A hidden view reports false even if its column was started earlier.
    return TowerTransitionScreen && GetNode().activeInHierarchy() && TowerTransitionScreen->Running();
}

void TowerFightView::OnFailedModal() {
    ResetParty();
}

// ---- the template ----

TowerFightView& BuildTowerFightView(engine::Node& parent, engine::AssetBinder& gameBinder) {
    engine::AssetBinder binder = gameBinder.ForComponent("TowerFight");
    engine::Node& root = parent.AddChild("TowerFightView");
    // The root stays inactive until the children exist and Bind has filled the fields, so the view
    // is not enabled half built.
    root.SetActive(false);
    root.AddComponent<ui::RectTransform>().Stretch();
    auto& view = root.AddComponent<TowerFightView>();
    // The callbacks below hold this handle and test it before use, so one that outlives the view
    // does nothing.
    const engine::Handle<TowerFightView> self(&view);

    engine::Node& line = root.AddChild("LandingLine");
    pp::PlaceTopLeft(line, 12.0f, 4.0f, 202.0f, 40.0f);
    view.TowerLandingParams = &pp::AddTermText(line, "TowerLandingText", "TWR/TWR_LandingFloor", 18.0f,
                                               ui::TextAlign::MiddleLeft);
    view.TowerLandingParams->GetNode().GetComponent<ui::Text>()->minFontSize = 12.0f;
    // Placeholder values, so the line reads properly until UpdateLandingText writes the real ones.
    for (const char* p : {"Landing", "FloorNum", "FloorsPerLanding"}) {
        view.TowerLandingParams->SetParameter(p, "1");
    }
    using Hook = std::function<void()> TowerFightView::*;
    // The hook is passed as a pointer to the member and read at the press, so it can be assigned
    // after the view is built. A press with no hook set does nothing.
    const auto topButton = [&root, self](const char* name, const char* term, float left, Hook hook) {
        engine::Node& node = root.AddChild(name);
        pp::PlaceTopLeft(node, left, 4.0f, 84.0f, 40.0f);
        pp::MakeButton(node, term, 14.0f, [self, hook] {
            if (self && (*self.Get()).*hook) {
                ((*self.Get()).*hook)();
            }
        });
    };
    // The three end clear of the page's information button in the top right corner.
    topButton("TributeButton", "TWR/TWR_TributeButton", 218.0f, &TowerFightView::OnTributeButtonSelected);
    // Each button is 84 wide with a gap of 4: 218 + 88 = 306 and 306 + 88 = 394, so the last one
    // ends at 478.
    topButton("StatsButton", "TWR/TWR_StatsButton", 306.0f, &TowerFightView::OnStatsButtonSelected);
    topButton("SettingsButton", "TWR/TWR_Settings", 394.0f, &TowerFightView::OnSettingsButtonSelected);

    engine::Node& barPlace = root.AddChild("EnemyBarPlace");
    // The bar reaches down to 48 + 112 = 160, which leaves 4 above the board at 164.
    pp::PlaceFromTop(barPlace, 48.0f, 520.0f, 112.0f);
    view.EnemyBar = &BuildEnemyHealthBar(barPlace, binder);
    view.EnemyBar->ChosenCharacter = [self](const InstancedNpcCharacter& enemy) -> const BaseNpcCharacter* {
        return self ? self->ChosenCharacter(enemy) : nullptr;
    };

    engine::Node& boardPlace = root.AddChild("Board");
    pp::PlaceFromTop(boardPlace, kBoardTop, kBoardWidth, kBoardHeight);
    TowerGameBoard& board = BuildTowerGameBoard(boardPlace, binder, kBoardWidth, kBoardHeight);
    view.GameBoard = &board;
    board.EnemyWidgetPrefab = [binder, self](engine::Node& location,
                                             std::shared_ptr<InstancedNpcCharacter> enemy) mutable -> EnemyWidget& {
        // Looked up before enemy is moved into BuildEnemyWidget, as the pointer can't be used for
        // it afterwards.
        const BaseNpcCharacter* chosen = self && enemy ? self->ChosenCharacter(*enemy) : nullptr;
        EnemyWidget& widget =
            BuildEnemyWidget(location, binder, std::move(enemy), chosen ? chosen->IconName : std::string());
        widget.ChosenCharacter = [self](const InstancedNpcCharacter& e) -> const BaseNpcCharacter* {
            return self ? self->ChosenCharacter(e) : nullptr;
        };
        widget.ActiveEnemyAnimator->SetController(
            BattleController(-40.0f, EnemyWidget::kAttackLandedEvent, EnemyWidget::kDeathCompleteEvent, ""));
        return widget;
    };

    // The pawns stand on the board's lower left, their places in the party area's own space.
    engine::Node& party = root.AddChild("PartyArea");
    // The size is divided by the scale that is applied below: 516 / 1.4 is about 368.6 units,
    // which at 1.4 cover the board's 516 again.
    auto& partyRect = pp::PlaceFromTop(party, PartyAreaTop(kBoardTop + kBoardHeight, kPartyScale, kPawnSize),
                                       kBoardWidth / kPartyScale, 200.0f / kPartyScale, kPartyCentreX);
    partyRect.SetLocalScale({kPartyScale, kPartyScale});
    for (int i = 0; i < kPartyPawns; ++i) {
        TowerCharacterAnimController& pawn =
            BuildTowerCharacterAnimController(party, binder, "TowerCharacterAnimController " + std::to_string(i));
        if (auto* rt = pawn.GetNode().GetComponent<ui::RectTransform>()) {
            rt->SetSizeDelta({kPawnSize, kPawnSize});
            rt->SetAnchoredPosition(TowerFightView::AnimatorLocs()[static_cast<std::size_t>(i)]);
        }
        // Pawn i starts at place i, so the values of SpriteLocation must run in the order of the
        // formation points. The pawn stays hidden until a climber is given to it.
        pawn.CurrentSpriteLocation = static_cast<SpriteLocation>(i);
        pawn.GetNode().SetActive(false);
        view.PartyAnimators.emplace_back(&pawn);
    }

    // The floor column covers the enemy's bar and the board while it plays.
    engine::Node& columnPlace = root.AddChild("TowerTransitionPlace");
    // From 48 down 416 ends at 464, which is exactly the board's lower edge, 164 + 300.
    pp::PlaceFromTop(columnPlace, 48.0f, kBoardWidth, 416.0f);
    view.TowerTransitionScreen = &BuildTowerTransition(columnPlace, binder);

    const FightPotionButtons potions = BuildFightPotionButtons(
        root, [](engine::Node& button, PotionTypes kind) {
            // The buttons start 6 below the board and end at 522, clear of the cards at 530. Heal
            // sits left of the middle and rage right.
            pp::PlaceFromTop(button, 470.0f, 170.0f, 52.0f, kind == PotionTypes::CombatHeal ? -170.0f : 170.0f);
        },
        [self](PotionTypes kind) {
            // The tap event is raised only when a potion hook is set, and before the hook runs.
            if (self && self->OnPotionButtonSelected) {
                RaiseIf(self->SE_RequestPlayButtonTap);
                self->OnPotionButtonSelected(kind);
            }
        });
    view.HealQuantityText = potions.HealQuantity;
    view.RageQuantityText = potions.RageQuantity;

    engine::Node& cards = root.AddChild("PartyGauges");
    pp::PlaceFromTop(cards, 530.0f, 540.0f, 176.0f);
    for (int i = 0; i < TowerFightView::kCards; ++i) {
        PartyMemberHPGauge& card =
            BuildPartyMemberHPGauge(cards, binder, ("PartyMemberHPGauge " + std::to_string(i)).c_str());
        if (auto* rt = card.GetNode().GetComponent<ui::RectTransform>()) {
            // Cards stand 107.5 apart, starting at 2: the second is at 109.5 and the third at 217.
            rt->SetAnchoredPosition({2.0f + static_cast<float>(i) * 107.5f, 0});
        }
        view.PartyMemberGauges.emplace_back(&card);
    }

    view.Bind(binder);
    // Switched on last, so that OnEnable can draw a climb that is already under way with all the
    // widgets in place.
    root.SetActive(true);
    return view;
}

}  // namespace vr
