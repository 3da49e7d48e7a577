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

}  // namespace vr
