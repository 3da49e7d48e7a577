/*
 * Shows the members of a party as pawns, places them in formation and plays their battle
 * animations. StandPawns is the main entry: it binds members to pawns by index, asks
 * PlacePartyMembers for the places, refreshes each pawn through UpdateVisual and then moves those
 * whose place changed. A pawn has two animators, one for its formation place and one for its
 * battle picture, and CurrentSpriteLocation records where it stands. Members are shared with the
 * caller, so life and death are read from their current stats at each call instead of being stored
 * in the pawn.
 */
#include "combat/screens/CharacterAnimController.h"

#include "combat/screens/AnimEventRelays.h"
#include "combat/screens/BattleAnimations.h"
#include "common/BlankText.h"
#include "dungeons/records/DungeonPartyMember.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "progression/records/StatRules.h"

#include <algorithm>

namespace vr {

namespace {

// A member without a character counts as not alive, whatever its stats say.
bool MemberAlive(const DungeonPartyMember& member) {
    return member.Character && HpAboveZero(member.stats);
}

}  // namespace

void CharacterAnimController::Bind(engine::AssetBinder& binder) {
    binder.Field("SO_DungeonCurrentDefender", SO_DungeonCurrentDefender);
    binder.Field("SE_ActiveCharacterGenderUpdated", SE_ActiveCharacterGenderUpdated);
}

void CharacterAnimController::Awake() {
    // The table is given the address of the event field, not the event itself. OnEnable and
    // OnDisable switch the table, so a disabled pawn does not follow gender changes and relies on
    // UpdateVisual to refresh its picture when it is shown again.
    listeners_.Add(&SE_ActiveCharacterGenderUpdated, [this] { UpdateBattleSprite(); });
}

// A female member with race "Elf" and class "Mage" gives "Elf Mage FemaleAnimController". Blank
// ids still leave the last part in place, so the result is blank for a missing member alone, which
// is what UpdateBattleSprite tests.
std::string CharacterAnimController::BattleAnimControllerName() const {
    if (!CurrentMember) {
        return {};
    }
    return CurrentMember->RaceId + " " + CurrentMember->CharacterClassId + " " +
           (CurrentMember->GenderFemale ? "Female" : "Male") + "AnimController";
}

void CharacterAnimController::UpdateBattleSprite() {
    const std::string name = BattleAnimControllerName();
    if (IsBlankText(name)) {
        return;
    }
    if (CharacterImage && CurrentMember) {
        // The battle picture follows the avatar's naming when the run gives none.
        CharacterImage->SetSprite(!CurrentMember->AvatarFilename.empty()
                                      ? CurrentMember->AvatarFilename
                                      : CurrentMember->RaceId + " " + CurrentMember->CharacterClassId + " " +
                                            (CurrentMember->GenderFemale ? "Female" : "Male"));
    }
    AnimOverrideController = name;
    if (CharaAnimator) {
        CharaAnimator->LoadOverride(name);
    }
}

void CharacterAnimController::InstallPlaceLook() {
    const auto place = static_cast<std::size_t>(CurrentSpriteLocation);
    // A place beyond the end of the list gives an empty name, and then no override is loaded.
    CharTileAnimOverideController = place < AvailableAnimatorOverrides.size() ? AvailableAnimatorOverrides[place]
                                                                              : std::string();
    if (CharTileAnimator && !CharTileAnimOverideController.empty()) {
        CharTileAnimator->LoadOverride(CharTileAnimOverideController);
    }
    // The place number doubles as the drawing order among siblings. It is capped at the last
    // child: under a parent with three children, place 4 becomes index 2. A pawn without a parent
    // uses 0.
    GetNode().SetSiblingIndex(std::min(place, GetNode().Parent() ? GetNode().Parent()->ChildCount() - 1 : 0));
}

// Hides the pawn or brings it back to a living, idle look. The node is made active before the
// battle animator is addressed, and IsDead is cleared before the Reset trigger so that an earlier
// death does not linger.
void CharacterAnimController::UpdateVisual() {
    if (!CurrentMember || !MemberAlive(*CurrentMember)) {
        GetNode().SetActive(false);
        return;
    }
    InstallPlaceLook();
    GetNode().SetActive(true);
    UpdateBattleSprite();
    if (CharaAnimator) {
        CharaAnimator->SetBool("IsDead", false);
        CharaAnimator->SetTrigger("Reset");
    }
}

// Records the place and takes on its look, but does not move the pawn. Whoever calls this has to
// set the anchored position, as StandPawns does.
void CharacterAnimController::TakePosition(SpriteLocation newPosition) {
    CurrentSpriteLocation = newPosition;
    InstallPlaceLook();
}

void CharacterAnimController::OnDungeonEnemyAttackLanded() {
    // The defender is compared by identity, so another record of the same member does not count.
    // With several pawns hearing the same blow, the others return here.
    if (!CurrentMember || !SO_DungeonCurrentDefender || SO_DungeonCurrentDefender->Value != CurrentMember ||
        !CharaAnimator) {
        return;
    }
    // The damage must already be in the member's stats by now, since they decide between a flinch
    // and a death.
    if (MemberAlive(*CurrentMember)) {
        CharaAnimator->SetTrigger("Defend");
    } else {
        CharaAnimator->SetTrigger("Death");
        CharaAnimator->SetBool("IsDead", true);
    }
}

// Touches the place animator alone; the battle animator gets its Reset trigger from UpdateVisual.
void CharacterAnimController::Reset() {
    if (CharTileAnimator && CharTileAnimator->GetNode().activeInHierarchy()) {
        CharTileAnimator->SetTrigger("Reset");
    }
}

const std::array<ui::Vec2, kPartyPawns>& PawnFormationPoints() {
    static const std::array<ui::Vec2, kPartyPawns> points = {ui::Vec2{0, -128}, ui::Vec2{62, -128},
                                                             ui::Vec2{-62, -128}, ui::Vec2{-30, -167},
                                                             ui::Vec2{30, -167}};
    return points;
}

// Distances run downwards from the parent's top, while the formation points have negative heights.
// With pawns of 96 the lowest foot is at -167 - 48 = -215. A rim at 600 and a scale of 0.5 give
// 600 - 8 - 107.5 = 484.5, so that foot ends at 592, 8 above the rim.
float PartyAreaTop(float boardBottom, float scale, float pawnSize) {
    float lowest = 0.0f;
    for (const ui::Vec2& point : PawnFormationPoints()) {
        lowest = std::min(lowest, point.y - pawnSize / 2.0f);
    }
    return boardBottom - kPartyRimGap + lowest * scale;
}

PawnPlaces StandPawns(const PartyPawns& pawns, const PawnMembers& members,
                      const std::function<void(CharacterAnimController&, SpriteLocation)>& walk) {
    std::array<bool, kPartyPawns> alive{};
    std::optional<int> leaderPawn;
    for (std::size_t i = 0; i < pawns.size() && i < alive.size(); ++i) {
        const std::shared_ptr<DungeonPartyMember>& member = members[i];
        if (pawns[i]) {
            pawns[i]->CurrentMember = member;
        }
        alive[i] = member && MemberAlive(*member);
        // The first living leader wins: if members 1 and 3 are both marked, pawn 1 is passed on. A
        // fallen leader is not recorded, which leaves the choice to PlacePartyMembers.
        if (alive[i] && member->isLeader && !leaderPawn) {
            leaderPawn = static_cast<int>(i);
        }
    }
    const PawnPlaces places = PlacePartyMembers(alive, leaderPawn);
    for (std::size_t i = 0; i < pawns.size() && i < places.size(); ++i) {
        CharacterAnimController* pawn = pawns[i].Get();
        if (!pawn) {
            continue;
        }
        // Set before UpdateVisual, which hides a pawn whose member is dead or missing.
        if (!places[i] && pawn->CharaAnimator) {
            pawn->CharaAnimator->SetBool("IsDead", true);
        }
        pawn->UpdateVisual();
    }
    for (std::size_t i = 0; i < pawns.size() && i < places.size(); ++i) {
        CharacterAnimController* pawn = pawns[i].Get();
        // Compared with the place held before this call, so pawns that keep their place are
        // neither walked nor repositioned.
        if (!pawn || !places[i] || *places[i] == pawn->CurrentSpriteLocation) {
            continue;
        }
        if (walk) {
            // The callback takes over the whole move, including TakePosition. Until that is called
            // the pawn still counts as standing in its old place, and another StandPawns would
            // hand it over again.
            walk(*pawn, *places[i]);
            continue;
        }
        if (auto* rt = pawn->GetNode().GetComponent<ui::RectTransform>()) {
            rt->SetAnchoredPosition(PawnFormationPoints()[static_cast<std::size_t>(*places[i])]);
        }
        pawn->TakePosition(*places[i]);
    }
    return places;
}

void ResetPawns(const PartyPawns& pawns) {
    for (std::size_t i = 0; i < pawns.size(); ++i) {
        CharacterAnimController* pawn = pawns[i].Get();
        if (!pawn) {
            continue;
        }
        if (auto* rt = pawn->GetNode().GetComponent<ui::RectTransform>()) {
            // Goes by pawn index, not by the place the pawn last held. Pawns beyond the
            // formation's size go to the origin.
            rt->SetAnchoredPosition(i < kPartyPawns ? PawnFormationPoints()[i] : ui::Vec2{});
        }
        if (pawn->CharaAnimator && pawn->CharaAnimator->GetNode().activeInHierarchy()) {
            pawn->CharaAnimator->SetBool("IsDead", false);
        }
    }
    for (const auto& pawn : pawns) {
        if (pawn) {
            pawn->Reset();
        }
    }
}

// Keys are gathered by pawn index, so the index FindPawn returns can be used on the pawn list
// directly. A pawn without a member leaves its key empty.
CharacterAnimController* PawnShowing(const PartyPawns& pawns, const std::string& memberKey) {
    std::array<std::string, kPartyPawns> keys;
    for (std::size_t i = 0; i < pawns.size() && i < keys.size(); ++i) {
        if (pawns[i] && pawns[i]->CurrentMember) {
            keys[i] = pawns[i]->CurrentMember->IdKey;
        }
    }
    const std::optional<int> pawn = FindPawn(keys, memberKey);
    return pawn ? pawns[static_cast<std::size_t>(*pawn)].Get() : nullptr;
}

// Takes the places as the pawns hold them now, so it has to be asked before the filler has taken
// its new position. A missing pawn is reported as not alive.
CharacterAnimController* PawnFilling(const PartyPawns& pawns, SpriteLocation emptied) {
    PawnPlaces standing{};
    std::array<bool, kPartyPawns> alive{};
    for (std::size_t i = 0; i < pawns.size() && i < standing.size(); ++i) {
        if (CharacterAnimController* pawn = pawns[i].Get()) {
            standing[i] = pawn->CurrentSpriteLocation;
            alive[i] = pawn->CurrentMember && MemberAlive(*pawn->CurrentMember);
        }
    }
    const std::optional<int> filler = FillSpriteLocationIfAvailable(emptied, standing, alive);
    return filler ? pawns[static_cast<std::size_t>(*filler)].Get() : nullptr;
}

namespace {

// Builds root, "Place" and "Body" as a chain of nodes, one inside the other. The pawn class is the
// template parameter, so the dungeon and the tower get the same build and differ in the component
// alone.
template <class Pawn>
Pawn& BuildPawn(engine::Node& parent, engine::AssetBinder& binder, const std::string& name) {
    engine::Node& root = parent.AddChild(name);
    // Off while it is put together, so it starts listening with its fields bound.
    root.SetActive(false);
    auto& rt = root.AddComponent<ui::RectTransform>();
    // Anchored to the middle of the parent's top edge, which is why the formation points have
    // negative heights and are centred on x = 0.
    rt.SetAnchors({0.5f, 1}, {0.5f, 1});
    rt.SetPivot({0.5f, 0.5f});
    rt.SetSizeDelta({96, 96});
    // The place animator moves the pawn's "Place" and the battle animator the
    // picture inside it, so a walk bob and a lunge add up.
    engine::Node& place = root.AddChild("Place");
    place.AddComponent<ui::RectTransform>().Stretch();
    engine::Node& body = place.AddChild("Body");
    body.AddComponent<ui::RectTransform>().Stretch();
    auto& picture = body.AddComponent<ui::Image>();
    picture.skin = ui::ImageSkin::Plain;
    picture.preserveAspect = true;
    picture.raycastTarget = false;
    auto& placeAnimator = root.AddComponent<ui::Animator>();
    placeAnimator.SetController(PlaceController("Place"));
    auto& battle = place.AddComponent<ui::Animator>();
    // The clips move "Body", looked up below this animator's node. The death event is left empty
    // because the player's relay listens for the landing alone.
    battle.SetController(BattleController(40.0f, "OnAttackLanded", ""));
    auto& pawn = root.AddComponent<Pawn>();
    pawn.CharaAnimator = &battle;
    pawn.CharTileAnimator = &placeAnimator;
    pawn.CharacterImage = &picture;
    // The relay has to sit on the same node as the battle animator, because in Start it looks for
    // an animator on its own node.
    auto& relay = place.AddComponent<AnimEventPlayerAttackLanded>();
    relay.Bind(binder);
    pawn.Bind(binder);
    root.SetActive(true);
    return pawn;
}

}  // namespace

CharacterAnimController& BuildCharacterAnimController(engine::Node& parent, engine::AssetBinder& binder,
                                                      const std::string& name) {
    return BuildPawn<CharacterAnimController>(parent, binder, name);
}

TowerCharacterAnimController& BuildTowerCharacterAnimController(engine::Node& parent, engine::AssetBinder& binder,
                                                                const std::string& name) {
    return BuildPawn<TowerCharacterAnimController>(parent, binder, name);
}

}  // namespace vr
