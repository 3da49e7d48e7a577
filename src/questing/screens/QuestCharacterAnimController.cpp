#include "questing/screens/QuestCharacterAnimController.h"

#include "characters/records/PlayerCharacter.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace vr {

namespace {

constexpr float kLungeSeconds = 0.25f;
constexpr float kLungeDistance = 24.0f;

}  // namespace

void QuestCharacterAnimController::Bind(engine::AssetBinder& b) {
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SE_ActiveCharacterGenderUpdated", SE_ActiveCharacterGenderUpdated);
}

void QuestCharacterAnimController::Awake() {
    listeners_.Add(&SE_ActiveCharacterGenderUpdated, [this] { UpdateBattleSprite(); });
}

BaseStat* QuestCharacterAnimController::CurrentPlayerHP() const {
    PlayerCharacter* pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value.get() : nullptr;
    if (!pc) {
        return nullptr;
    }
    for (BaseStat& s : pc->computedStats) {
        if (s.Stat == Stat::HP) {
            return &s;
        }
    }
    return nullptr;
}

bool QuestCharacterAnimController::Alive() const {
    // Without an HP stat there is nothing to have lost: shown standing.
    const BaseStat* hp = CurrentPlayerHP();
    return !hp || hp->combatValue > 0;
}

std::string QuestCharacterAnimController::BattleSpriteName() const {
    const PlayerCharacter* pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value.get() : nullptr;
    if (!pc) {
        return {};
    }
    return pc->CharRaceKeyid + " " + pc->CharClassKeyId + " " + (pc->GenderFemale ? "Female" : "Male");
}

std::string QuestCharacterAnimController::BattleAnimControllerName() const {
    const std::string look = BattleSpriteName();
    return look.empty() ? look : look + "AnimController";
}

void QuestCharacterAnimController::UpdateBattleSprite() {
    const std::string sprite = BattleSpriteName();
    if (CharaImage && !sprite.empty() && sprite != shownSprite_) {
        shownSprite_ = sprite;
        CharaImage->LoadSprite(sprite);
    }
}

void QuestCharacterAnimController::UpdateVisual() {
    const bool hasCharacter = SO_ActivePlayerCharacter && SO_ActivePlayerCharacter->Value;
    if (CharaImage) {
        CharaImage->SetEnabled(hasCharacter);
    }
    if (!hasCharacter) {
        return;
    }
    UpdateBattleSprite();
    if (Alive()) {
        SetDead(false);
    }
}

void QuestCharacterAnimController::OnEnemyAttackLanded() {
    if (Alive()) {
        Trigger("Defend");
    } else {
        Trigger("Death");
        SetDead(true);
    }
}

void QuestCharacterAnimController::Reset() {
    Trigger("Reset");
}

void QuestCharacterAnimController::Trigger(const std::string& trigger) {
    lastTrigger_ = trigger;
    if (trigger == "Attack") {
        moveSign_ = 1.0f;
        moveLeft_ = kLungeSeconds;
    } else if (trigger == "Defend") {
        moveSign_ = -0.5f;
        moveLeft_ = kLungeSeconds;
    } else if (trigger == "Reset") {
        moveLeft_ = 0.0f;
    }
    Pose();
}

void QuestCharacterAnimController::SetDead(bool dead) {
    isDead_ = dead;
    Pose();
}

void QuestCharacterAnimController::Pose() {
    if (!CharaImage) {
        return;
    }
    auto* rect = CharaImage->GetNode().GetComponent<ui::RectTransform>();
    const float t = moveLeft_ > 0.0f ? moveLeft_ / kLungeSeconds : 0.0f;
    // Out and back: the furthest point halfway through the move.
    const float offset = moveSign_ * kLungeDistance * (1.0f - std::abs(2.0f * t - 1.0f)) * (t > 0.0f ? 1.0f : 0.0f);
    if (rect) {
        rect->SetAnchoredPosition({offset, isDead_ ? -30.0f : 0.0f});
    }
    CharaImage->color = isDead_ ? ui::Color{0.55f, 0.55f, 0.55f, 0.8f} : ui::Color{1.0f, 1.0f, 1.0f, 1.0f};
}

void QuestCharacterAnimController::Update() {
    if (moveLeft_ > 0.0f) {
        moveLeft_ = std::max(0.0f, moveLeft_ - GetEngine().GetTime().deltaTime());
        Pose();
    }
}

}  // namespace vr
