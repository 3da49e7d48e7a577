/*
 * Keeps the party's pawns and cards in step with the run's member list. Members and MemberOf read
 * that list from the attached policy, PlacePartyMembers stands the pawns in formation, and single
 * moves go through AnimateSpriteToPosition to the WalkSprite coroutine, which settles the pawn's
 * place on arrival. Cards are filled by UpdatePartyMemberGauges and stay filled until ResetParty
 * clears their set marks, so a reset has to come before cards can take new members without forcing
 * it.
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

// Points into the run's own vector rather than a copy, so it is valid only while the run lives.
// Null means there is no fight or no run.
std::vector<std::shared_ptr<DungeonPartyMember>>* DungeonFightView::Members() {
    if (!policy_ || !policy_->Context().run) {
        return nullptr;
    }
    return &policy_->Context().run->dungeonPartyMembers;
}

// An empty key finds nobody, even if a member has an empty IdKey.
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
    return PawnShowing(PartyAnimators, memberKey);
}

const std::array<ui::Vec2, kPartyPawns>& DungeonFightView::AnimatorLocs() {
    return PawnFormationPoints();
}

// Rebuilds the placement map from scratch: StandPawns decides who stands where, and the loop after
// it records the result. A positive duration passes a callback that walks each pawn it is called
// for; zero passes none.
void DungeonFightView::PlacePartyMembers(float animDuration) {
    _pawnPlacements.clear();
    std::vector<std::shared_ptr<DungeonPartyMember>>* members = Members();
    PawnMembers shown{};
    // Stops at the shorter of the two lists, so slots beyond the party's end stay null.
    for (std::size_t i = 0; members && i < members->size() && i < shown.size(); ++i) {
        shown[i] = (*members)[i];
    }
    const PawnPlaces places = StandPawns(
        PartyAnimators, shown,
        animDuration > 0.0f
            ? std::function<void(CharacterAnimController&, SpriteLocation)>(
                  [this, animDuration](CharacterAnimController& pawn, SpriteLocation place) {
                      AnimateSpriteToPosition(pawn, place, animDuration);
                  })
            : nullptr);
    // Entry i of places belongs to pawn i; a pawn that got no place is left out of the map.
    for (std::size_t i = 0; i < PartyAnimators.size() && i < places.size(); ++i) {
        if (PartyAnimators[i] && places[i]) {
            if (*places[i] == SpriteLocation::Leader) {
                CurrentLeaderAnimator = PartyAnimators[i];
            }
            _pawnPlacements[*places[i]] = PartyAnimators[i];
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
    // The enum's value is the index into the formation points, so the order of both has to stay
    // the same.
    const ui::Vec2 target = AnimatorLocs()[static_cast<std::size_t>(newPosition)];
    ui::RectTransform* rt = source ? RectOf(*source) : nullptr;
    if (!rt) {
        co_return;
    }
    const ui::Vec2 start = rt->anchoredPosition();
    float t = 0.0f;
    // The walk's curve always spans one second, whatever the tween time.
    while (source && rt->anchoredPosition().x != target.x && tweenTime > 0.0f && t / tweenTime < 1.0f) {
        // With a tween time of 0.7 the loop ends at about t = 0.7, some 70 percent of the way, and
        // the final placement covers the rest in one step. At 1.0 the walk runs its full length.
        rt->SetAnchoredPosition(ui::Vec2::Lerp(start, target, std::min(t, 1.0f)));
        t += GetTime().deltaTime();
        co_await engine::NextFrame{};
    }
    // The pawn may have vanished during the last wait, and rt would then point into a destroyed
    // node.
    if (!source) {
        co_return;
    }
    // Also reached directly when the tween time is zero or the pawn already has the target's x.
    // The place is taken only now, on arrival.
    rt->SetAnchoredPosition(target);
    source->TakePosition(newPosition);
}

// When no pawn is found for the place, it simply stays empty.
void DungeonFightView::FillSpriteLocationIfAvailable(SpriteLocation location) {
    if (CharacterAnimController* sprite = PawnFilling(PartyAnimators, location)) {
        AnimateSpriteToPosition(*sprite, location, 1.0f);
    }
}

void DungeonFightView::ResetParty() {
    for (auto& gauge : PartyMemberGauges) {
        if (gauge) {
            // Clearing this mark is what lets UpdatePartyMemberGauges(false) fill the card again.
            gauge->DungeonMemberSet = false;
            gauge->DungeonMemberInfo = nullptr;
            gauge->IsActivePlayerCharacter = false;
            gauge->UpdateVisual();
        }
    }
    ResetPawns(PartyAnimators);
    if (GameBoard) {
        GameBoard->ResetTiles();
    }
    // Emptied before the event, so its listeners see that there is no enemy.
    if (SO_CurrentEnemy) {
        SO_CurrentEnemy->Value = nullptr;
    }
    if (SE_EnemyUpdated) {
        SE_EnemyUpdated->Raise();
    }
}

// Card k shows member k. Without reset, cards already set are skipped. With 3 members, card 3 gets
// a null member but is still marked as set, so it stays empty until the next reset.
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
