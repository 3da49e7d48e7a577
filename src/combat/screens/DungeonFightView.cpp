#include "combat/screens/DungeonFightView.h"

#include "app/PageParts.h"
#include "characters/records/PlayerCharacter.h"
#include "combat/CombatEngine.h"
#include "combat/records/InstancedNpcCharacter.h"
#include "combat/records/NpcCategory.h"
#include "combat/screens/BattleAnimations.h"
#include "combat/screens/CharacterAnimController.h"
#include "combat/screens/CombatGaugeTemplates.h"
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

namespace {

constexpr float kPartyScale = 1.6f;
constexpr float kPawnSize = 60.0f;

const char* PlaceName(SpriteLocation place) {
    switch (place) {
        case SpriteLocation::Leader:
            return "Leader";
        case SpriteLocation::RightFront:
            return "RightFront";
        case SpriteLocation::LeftFront:
            return "LeftFront";
        case SpriteLocation::LeftRear:
            return "LeftRear";
        case SpriteLocation::RightRear:
            return "RightRear";
    }
    return "Leader";
}

bool MemberAlive(const DungeonPartyMember* member) {
    return member && member->Character && HpAboveZero(member->stats);
}

ui::RectTransform* RectOf(engine::Component& c) {
    return c.GetNode().GetComponent<ui::RectTransform>();
}

// Keeps a text as opaque as the picture it is written on.
class FadeWith : public engine::Component {
public:
    engine::Handle<ui::Image> source;
    engine::Handle<ui::Text> text;

protected:
    void LateUpdate() override {
        if (source && text) {
            text->color.a = source->color.a;
        }
    }
};

}  // namespace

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
    Stop();
    if (eventDungeon) {
        ownPolicy_ = std::make_unique<EventDungeonCombatPolicy>(std::move(context));
    } else {
        ownPolicy_ = std::make_unique<DungeonCombatPolicy>(std::move(context));
    }
    ownCombat_ = std::make_unique<CombatEngine>(*ownPolicy_, random);
    ownCombat_->OnStrike = [self = engine::Handle<DungeonFightView>(this)](const StrikeRecord& record) {
        if (self && self->OnStrike) {
            self->OnStrike(record);
        }
    };
    boardRandom_.Seed(random.CurrentSeed() ^ 0x9E3779B97F4A7C15ull);
    Attach(*ownPolicy_, *ownCombat_);
    ownCombat_->BeginCombatFallback();
}

void DungeonFightView::Show(DungeonCombatPolicy& policy, CombatEngine& engine) {
    ForgetGoneFight();
    if (policy_ == &policy && combat_ == &engine) {
        return;
    }
    Stop();
    boardRandom_.Seed(engine::Random::DeviceSeed());
    Attach(policy, engine);
    PresentCurrent();
}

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
    if (GetNode().activeInHierarchy()) {
        policy.SetPresenter(this);
    }
    engine::Handle<DungeonFightView> self(this);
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

void DungeonFightView::PresentCurrent() {
    ForgetGoneFight();
    if (!policy_ || !policy_->HasRun()) {
        return;
    }
    ResetParty();
    if (!policy_->HasCommencedEncounter()) {
        return;
    }
    OnEncounterShown(true);
    if (GameBoard) {
        GameBoard->SetFirstTile(false);
        GameBoard->ResetTiles();  // the enemy stands on the tile shown
    }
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
    if (ownCombat_) {
        ownCombat_->Halt();
    }
    ownCombat_.reset();
    ownPolicy_.reset();
}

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

void DungeonFightView::OnDisable() {
    ForgetGoneFight();
    listeners_.Disable();
    if (policy_ && policy_->Presenter() == this) {
        policy_->SetPresenter(nullptr);
    }
}

void DungeonFightView::Update() {
    ForgetGoneFight();
    if (ownCombat_) {
        ownCombat_->Update(GetTime().deltaTime(), GetTime().unscaledDeltaTime());
    }
}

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

std::vector<std::shared_ptr<DungeonPartyMember>>* DungeonFightView::Members() {
    if (!policy_ || !policy_->Context().run) {
        return nullptr;
    }
    return &policy_->Context().run->dungeonPartyMembers;
}

std::shared_ptr<DungeonPartyMember> DungeonFightView::MemberOf(const std::string& key) {
    if (auto* members = Members(); members && !key.empty()) {
        for (const auto& member : *members) {
            if (member && member->IdKey == key) {
                return member;
            }
        }
    }
    return nullptr;
}

CharacterAnimController* DungeonFightView::SpriteOf(const std::string& memberKey) {
    std::array<std::string, kPartyPawns> keys;
    for (std::size_t i = 0; i < PartyAnimators.size() && i < keys.size(); ++i) {
        if (PartyAnimators[i] && PartyAnimators[i]->CurrentMember) {
            keys[i] = PartyAnimators[i]->CurrentMember->IdKey;
        }
    }
    const std::optional<int> pawn = FindPawn(keys, memberKey);
    return pawn ? PartyAnimators[static_cast<std::size_t>(*pawn)].Get() : nullptr;
}

const std::array<ui::Vec2, kPartyPawns>& DungeonFightView::AnimatorLocs() {
    if (!animatorLocsBuilt_) {
        animatorLocs_ = {ui::Vec2{0, -128}, ui::Vec2{62, -128}, ui::Vec2{-62, -128}, ui::Vec2{-30, -167},
                         ui::Vec2{30, -167}};
        animatorLocsBuilt_ = true;
    }
    return animatorLocs_;
}

void DungeonFightView::PlacePartyMembers(float animDuration) {
    _pawnPlacements.clear();
    std::vector<std::shared_ptr<DungeonPartyMember>>* members = Members();
    std::array<bool, kPartyPawns> alive{};
    std::optional<int> leaderPawn;
    for (std::size_t i = 0; i < PartyAnimators.size() && i < alive.size(); ++i) {
        std::shared_ptr<DungeonPartyMember> member =
            members && i < members->size() ? (*members)[i] : std::shared_ptr<DungeonPartyMember>();
        if (PartyAnimators[i]) {
            PartyAnimators[i]->CurrentMember = member;
        }
        alive[i] = MemberAlive(member.get());
        if (alive[i] && member->isLeader && !leaderPawn) {
            leaderPawn = static_cast<int>(i);
        }
    }
    const PawnPlaces places = vr::PlacePartyMembers(alive, leaderPawn);
    for (std::size_t i = 0; i < PartyAnimators.size() && i < places.size(); ++i) {
        CharacterAnimController* sprite = PartyAnimators[i].Get();
        if (!sprite) {
            continue;
        }
        if (places[i]) {
            if (*places[i] == SpriteLocation::Leader) {
                CurrentLeaderAnimator = sprite;
            }
            _pawnPlacements[*places[i]] = sprite;
        } else if (sprite->CharaAnimator) {
            sprite->CharaAnimator->SetBool("IsDead", true);
        }
        sprite->UpdateVisual();
    }
    for (auto& [place, sprite] : _pawnPlacements) {
        if (!sprite || place == sprite->CurrentSpriteLocation) {
            continue;
        }
        if (animDuration > 0.0f) {
            AnimateSpriteToPosition(*sprite, place, animDuration);
        } else {
            if (ui::RectTransform* rt = RectOf(*sprite)) {
                rt->SetAnchoredPosition(AnimatorLocs()[static_cast<std::size_t>(place)]);
            }
            sprite->TakePosition(place);
        }
    }
}

void DungeonFightView::AnimateSpriteToPosition(CharacterAnimController& source, SpriteLocation newPosition,
                                               float tweenTime) {
    StartRoutine(WalkSprite(engine::Handle<CharacterAnimController>(&source), newPosition, tweenTime));
}

engine::Routine DungeonFightView::WalkSprite(engine::Handle<CharacterAnimController> source,
                                             SpriteLocation newPosition, float tweenTime) {
    Debug::Log(std::string("newPosition ") + PlaceName(newPosition));
    const ui::Vec2 target = AnimatorLocs()[static_cast<std::size_t>(newPosition)];
    ui::RectTransform* rt = source ? RectOf(*source) : nullptr;
    if (!rt) {
        co_return;
    }
    const ui::Vec2 start = rt->anchoredPosition();
    float t = 0.0f;
    // The walk's curve always spans one second, whatever the tween time.
    while (source && rt->anchoredPosition().x != target.x && tweenTime > 0.0f && t / tweenTime < 1.0f) {
        rt->SetAnchoredPosition(ui::Vec2::Lerp(start, target, std::min(t, 1.0f)));
        t += GetTime().deltaTime();
        co_await engine::NextFrame{};
    }
    if (!source) {
        co_return;
    }
    rt->SetAnchoredPosition(target);
    source->TakePosition(newPosition);
}

void DungeonFightView::FillSpriteLocationIfAvailable(SpriteLocation location) {
    PawnPlaces standing{};
    std::array<bool, kPartyPawns> alive{};
    for (std::size_t i = 0; i < PartyAnimators.size() && i < standing.size(); ++i) {
        if (CharacterAnimController* sprite = PartyAnimators[i].Get()) {
            standing[i] = sprite->CurrentSpriteLocation;
            alive[i] = MemberAlive(sprite->CurrentMember.get());
        }
    }
    if (const std::optional<int> pawn = vr::FillSpriteLocationIfAvailable(location, standing, alive)) {
        if (CharacterAnimController* sprite = PartyAnimators[static_cast<std::size_t>(*pawn)].Get()) {
            AnimateSpriteToPosition(*sprite, location, 1.0f);
        }
    }
}

void DungeonFightView::ResetParty() {
    for (auto& gauge : PartyMemberGauges) {
        if (gauge) {
            gauge->DungeonMemberSet = false;
            gauge->DungeonMemberInfo = nullptr;
            gauge->IsActivePlayerCharacter = false;
            gauge->UpdateVisual();
        }
    }
    for (std::size_t i = 0; i < PartyAnimators.size(); ++i) {
        CharacterAnimController* sprite = PartyAnimators[i].Get();
        if (!sprite) {
            continue;
        }
        if (ui::RectTransform* rt = RectOf(*sprite)) {
            rt->SetAnchoredPosition(i < kPartyPawns ? AnimatorLocs()[i] : ui::Vec2{});
        }
        if (sprite->CharaAnimator && sprite->CharaAnimator->GetNode().activeInHierarchy()) {
            sprite->CharaAnimator->SetBool("IsDead", false);
        }
    }
    if (GameBoard) {
        GameBoard->ResetTiles();
    }
    for (auto& sprite : PartyAnimators) {
        if (sprite) {
            sprite->Reset();
        }
    }
    if (SO_CurrentEnemy) {
        SO_CurrentEnemy->Value = nullptr;
    }
    if (SE_EnemyUpdated) {
        SE_EnemyUpdated->Raise();
    }
}

void DungeonFightView::UpdatePartyMemberGauges(bool reset) {
    std::vector<std::shared_ptr<DungeonPartyMember>>* members = Members();
    const std::shared_ptr<PlayerCharacter> active = policy_ ? policy_->ActiveCharacter() : nullptr;
    for (std::size_t k = 0; k < PartyMemberGauges.size(); ++k) {
        PartyMemberHPGauge* gauge = PartyMemberGauges[k].Get();
        if (!gauge || (gauge->DungeonMemberSet && !reset)) {
            continue;
        }
        std::shared_ptr<DungeonPartyMember> member =
            members && k < members->size() ? (*members)[k] : std::shared_ptr<DungeonPartyMember>();
        gauge->DungeonMemberInfo = member;
        gauge->IsActivePlayerCharacter = member && active && member->IdKey == active->KeyId;
        gauge->DungeonMemberSet = true;
        gauge->UpdateVisual();
    }
}

void DungeonFightView::UpdateDungeonProgressText(bool complete) {
    if (!ProgressText) {
        return;
    }
    ProgressText->ClearParameters();
    if (complete || !policy_ || !policy_->Context().run) {
        ProgressText->SetTerm("VRC/VRC_DungeonProgressComplete");
        return;
    }
    const DungeonRunState& run = *policy_->Context().run;
    std::string room;
    if (run.currentEncounter) {
        ui::UiSystem* ui = ui::UiSystem::Of(GetEngine());
        room = ui ? ui->Terms().Translate(run.currentEncounter->Room.DisplayNameKey)
                  : run.currentEncounter->Room.DisplayNameKey;
    }
    ProgressText->SetParameter("RoomName", room);
    ProgressText->SetParameter("RoomNumber", std::to_string(run.CurrentRoomIndex + 1));
    ProgressText->SetParameter("TotalRooms", std::to_string(policy_->CalculatedRoomCount()));
    ProgressText->SetTerm("VRC/VRC_DungeonProgress");
}

void DungeonFightView::OnEncounterShown(bool initialLoad) {
    UpdateDungeonProgressText(false);
    InstancedNpcCharacter* enemy = policy_ ? policy_->Enemy() : nullptr;
    Debug::Log("ChosenEnemy " + (enemy ? enemy->ChosenNpcId : std::string()));
    if (SO_CurrentEnemy) {
        SO_CurrentEnemy->Value = policy_ && policy_->Context().run && policy_->Context().run->currentEncounter
                                     ? policy_->Context().run->currentEncounter->ChosenEnemy
                                     : nullptr;
    }
    if (SE_EnemyUpdated) {
        SE_EnemyUpdated->Raise();
    }
    UpdatePartyMemberGauges(false);
    for (auto& gauge : PartyMemberGauges) {
        if (gauge) {
            gauge->ApplyRegenToHPGauge();
        }
    }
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

void DungeonFightView::OnEnemyHealthChanged() {
    if (EnemyBar) {
        EnemyBar->OnPlayerAttackLanded();
    }
    // Only a landing party strike makes the enemy flinch or die; poison
    // just moves its bar.
    if (partyLanding_) {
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

void DungeonFightView::OnRunCompleted() {
    UpdateDungeonProgressText(true);
    ShowBanner(true);
}

void DungeonFightView::OnRunFailed() {
    ShowBanner(false);
    ResetParty();
}

void DungeonFightView::ShowBanner(bool won) {
    if (!BannerPlace || !VictoryDefeatModalPrefab) {
        return;
    }
    VictoryDefeatModal& banner = VictoryDefeatModalPrefab(BannerPlace->GetNode(), won);
    banner.ListenForSprite();
    const std::string asset = won ? "txt_victory" : "txt_defeat";
    if (ui::UiSystem* ui = ui::UiSystem::Of(GetEngine())) {
        ui->Sprites().Request(asset, [self = engine::Handle<DungeonFightView>(this), asset](const ui::Sprite* s) {
            if (self && s && self->SE_RequestLoadSpriteResponse) {
                self->SE_RequestLoadSpriteResponse->Raise("Combat", asset, std::make_shared<ui::Sprite>(*s));
            }
        });
    }
    banner.AnimateIn(1.5f);
}

// ---- template -------------------------------------------------------------

using page_parts::PlaceFromTop;

DungeonFightView& BuildDungeonFightView(engine::Node& parent, engine::AssetBinder& gameBinder,
                                        const std::string& scope) {
    engine::AssetBinder binder = gameBinder.ForComponent(scope);
    if (ui::UiSystem* ui = ui::UiSystem::Of(parent.GetScene().GetEngine())) {
        RegisterBoardCellAnimations(ui->Animations());
    }
    engine::Node& root = parent.AddChild("DungeonFightView");
    // Off while it is put together, so every part starts listening bound.
    root.SetActive(false);
    root.AddComponent<ui::RectTransform>().Stretch();
    auto& view = root.AddComponent<DungeonFightView>();

    engine::Node& barPlace = root.AddChild("EnemyBarPlace");
    PlaceFromTop(barPlace, 4, 520, 112);
    view.EnemyBar = &BuildEnemyHealthBar(barPlace, binder);

    engine::Node& boardPlace = root.AddChild("BoardPlace");
    PlaceFromTop(boardPlace, 120, 540, 300);
    DungeonGameBoard& board = BuildDungeonGameBoard(boardPlace, binder);
    view.GameBoard = &board;
    board.EnemyWidgetPrefab = [binder, v = engine::Handle<DungeonFightView>(&view)](
                                  engine::Node& location, std::shared_ptr<InstancedNpcCharacter> enemy) mutable
        -> EnemyWidget& {
        const BaseNpcCharacter* chosen = v && enemy ? v->ChosenCharacter(*enemy) : nullptr;
        EnemyWidget& widget =
            BuildEnemyWidget(location, binder, std::move(enemy), chosen ? chosen->IconName : std::string());
        widget.ChosenCharacter = [v](const InstancedNpcCharacter& e) -> const BaseNpcCharacter* {
            return v ? v->ChosenCharacter(e) : nullptr;
        };
        widget.ActiveEnemyAnimator->SetController(
            BattleController(-40.0f, EnemyWidget::kAttackLandedEvent, EnemyWidget::kDeathCompleteEvent, ""));
        return widget;
    };

    engine::Node& progress = root.AddChild("ProgressText");
    PlaceFromTop(progress, 124, 520, 30);
    auto& strip = progress.AddComponent<ui::Image>();
    strip.skin = ui::ImageSkin::Plain;
    strip.color = {0.04f, 0.04f, 0.06f, 0.6f};
    strip.raycastTarget = false;
    engine::Node& progressLabel = progress.AddChild("Label");
    progressLabel.AddComponent<ui::RectTransform>().Stretch({8, 0}, {-8, 0});
    auto& progressText = progressLabel.AddComponent<ui::Text>();
    progressText.SetFontSize(18);
    progressText.minFontSize = 12;
    progressText.wrap = false;
    view.ProgressText = &progressLabel.AddComponent<ui::LocalizedText>();
    view.ProgressText->SetTerm("VRC/VRC_DungeonProgressComplete");

    // The formation points are in the party area's own space, scaled up with it.
    engine::Node& party = root.AddChild("PartyArea");
    auto& partyRect = PlaceFromTop(party, 270, 540 / kPartyScale, 200 / kPartyScale);
    partyRect.SetLocalScale({kPartyScale, kPartyScale});
    for (int i = 0; i < kPartyPawns; ++i) {
        CharacterAnimController& pawn = BuildCharacterAnimController(party, binder, "Pawn " + std::to_string(i));
        if (auto* rt = pawn.GetNode().GetComponent<ui::RectTransform>()) {
            rt->SetSizeDelta({kPawnSize, kPawnSize});
            rt->SetAnchoredPosition(view.AnimatorLocs()[static_cast<std::size_t>(i)]);
        }
        pawn.CurrentSpriteLocation = static_cast<SpriteLocation>(i);
        pawn.GetNode().SetActive(false);
        view.PartyAnimators.emplace_back(&pawn);
    }

    engine::Node& cards = root.AddChild("PartyGauges");
    PlaceFromTop(cards, 598, 540, 176);
    for (int i = 0; i < kPartyPawns; ++i) {
        PartyMemberHPGauge& card =
            BuildPartyMemberHPGauge(cards, binder, ("PartyMemberHPGauge " + std::to_string(i)).c_str());
        if (auto* rt = card.GetNode().GetComponent<ui::RectTransform>()) {
            rt->SetAnchoredPosition({2.0f + static_cast<float>(i) * 107.5f, 0});
        }
        view.PartyMemberGauges.emplace_back(&card);
    }

    engine::Node& bannerPlace = root.AddChild("BannerPlace");
    view.BannerPlace = &PlaceFromTop(bannerPlace, 180, 440, 180);
    view.VictoryDefeatModalPrefab = [binder](engine::Node& place, bool didWin) mutable -> VictoryDefeatModal& {
        VictoryDefeatModal& banner = BuildVictoryDefeatModal(place, binder, didWin);
        engine::Node& label = banner.GetNode().AddChild("BannerText");
        label.AddComponent<ui::RectTransform>().Stretch();
        auto& text = label.AddComponent<ui::Text>();
        text.SetFontSize(44);
        text.SetBold(true);
        text.wrap = false;
        text.color = {1, 1, 1, 0};
        label.AddComponent<ui::LocalizedText>().SetTerm(didWin ? "VRC/VRC_Victory" : "VRC/VRC_Defeat");
        auto& fade = label.AddComponent<FadeWith>();
        fade.source = banner.ModalImage;
        fade.text = &text;
        return banner;
    };

    view.Bind(binder);
    root.SetActive(true);
    return view;
}

void AddDungeonFightAliases(engine::AssetAliases& aliases) {
    // field → the asset the game's fight meets through; the sample's fight
    // has each of them under "SampleFight/".
    static const std::pair<const char*, const char*> kFightAssets[] = {
        {"SO_CurrentEnemy", "SO_CurrentEnemy"},
        {"SE_EnemyUpdated", "SE_EnemyUpdated"},
        {"SE_RequestEnemyAttack", "SE_RequestEnemyAttack"},
        {"SE_OnPlayerAttackLanded", "SE_OnPlayerAttackLanded"},
        {"SE_SpecialPowerExecuted", "SE_SpecialPowerExecuted"},
        {"SO_DungeonCurrentDefender", "SO_DungeonCurrentDefender"},
        {"SE_EnemyAttackFactorUpdated", "SE_EnemyAttackFactorUpdated"},
        {"SE_EnemyDefenseFactorUpdated", "SE_EnemyDefenseFactorUpdated"},
        {"SE_DungeonPartyMemberAFUpdated", "SE_DungeonPartyMemberAFUpdated"},
        {"SE_DungeonMemberAFUpdated", "SE_DungeonPartyMemberAFUpdated"},
        {"SE_DungeonPartyMmeberDFUpdated", "SE_DungeonPartyMmeberDFUpdated"},
        {"SE_DungeonMemberDFUpdated", "SE_DungeonPartyMmeberDFUpdated"},
        {"SE_DungeonPlayerAttackLanded", "SE_DungeonPlayerAttackLanded"},
        {"SE_DungeonEnemyAttackLanded", "SE_DungeonEnemyAttackLanded"},
        {"SE_EnemyAttackLanded", "SE_DungeonEnemyAttackLanded"},
        {"SE_DungeonEnemyDeathAnimCompleted", "SE_DungeonEnemyDeathAnimCompleted"},
        {"SE_DungeonEnemyDeathAnimComplete", "SE_DungeonEnemyDeathAnimCompleted"},
        {"SE_EnemyDeathAnimComplete", "SE_DungeonEnemyDeathAnimCompleted"},
        {"SE_TileAnimComplete", "SE_TileAnimComplete"},
        {"SE_DungeonTileAnimationsComplete", "SE_TileAnimComplete"},
        {"SE_RequestShowEnemyInfo", "SE_RequestShowEnemyInfo"},
        {"SE_RequestResetEnemyInfo", "SE_RequestResetEnemyInfo"},
        // The banner's picture answers and its hand-off stay inside the fight:
        // it is shown on the fight, not through the modal system.
        {"SE_RequestLoadSprite", "DungeonFight/SE_RequestLoadSprite"},
        {"SE_RequestLoadSpriteResponse", "DungeonFight/SE_RequestLoadSpriteResponse"},
        {"SE_RemoveCurrentModal", "DungeonFight/SE_BannerDone"},
    };
    for (const auto& [field, asset] : kFightAssets) {
        aliases.Add(std::string("DungeonFight.") + field, asset);
        aliases.Add(std::string("SampleFight.") + field, std::string("SampleFight/") + asset);
    }
}

}  // namespace vr
