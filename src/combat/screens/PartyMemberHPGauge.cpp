/*
 * Draws one party member's card and moves its hit-point bar and number when the member is hurt or
 * healed. UpdateVisual redraws the card at once from DungeonMemberInfo, while the damage and regen
 * calls start two tweens that Update steps each frame. Both paths read the member's stats, so the
 * owner must write the new hit points there before calling either. LastHpValue links them: it
 * holds the number the next count starts from.
 */
#include "combat/screens/PartyMemberHPGauge.h"

#include "characters/records/PlayerCharacter.h"
#include "common/LocalizedStringExtensions.h"
#include "dungeons/records/DungeonPartyMember.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Log.h"
#include "platform/engine/Node.h"
#include "platform/engine/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progression/records/StatRules.h"

#include <algorithm>

namespace vr {
namespace {

constexpr float kDamageSeconds = 0.5f;
constexpr float kRegenBarSeconds = 0.25f;

// Returns a pointer into the member's own stats, so it must not be kept past a change of that
// list. Null means no member or no hit-point entry, which callers show as 0.
const BaseStat* HpOf(const DungeonPartyMember* member) {
    if (!member) {
        return nullptr;
    }
    auto it = std::find_if(member->stats.begin(), member->stats.end(),
                           [](const BaseStat& s) { return s.Stat == Stat::HP; });
    return it == member->stats.end() ? nullptr : &*it;
}

void Show(const engine::Handle<ui::RectTransform>& rt, bool shown) {
    if (rt) {
        rt->GetNode().SetActive(shown);
    }
}

}  // namespace

void PartyMemberHPGauge::Bind(engine::AssetBinder& binder) {
    binder.Field("SO_DungeonCurrentDefender", SO_DungeonCurrentDefender);
    binder.Field("SE_AttackFactorUpdated", SE_AttackFactorUpdated);
    binder.Field("SE_DungeonMemberAFUpdated", SE_DungeonMemberAFUpdated);
    binder.Field("SE_DefenseFactorUpdated", SE_DefenseFactorUpdated);
    binder.Field("SE_DungeonMemberDFUpdated", SE_DungeonMemberDFUpdated);
}

// The shared and the member events lead to the same redraw, because the card reads the factors
// from its own character and needs nothing from the event.
void PartyMemberHPGauge::Awake() {
    listeners_.Add(&SE_AttackFactorUpdated, [this] { OnAttackFactorUpdated(); });
    listeners_.Add(&SE_DungeonMemberAFUpdated, [this] { OnAttackFactorUpdated(); });
    listeners_.Add(&SE_DefenseFactorUpdated, [this] { OnDefenseFactorUpdated(); });
    listeners_.Add(&SE_DungeonMemberDFUpdated, [this] { OnDefenseFactorUpdated(); });
}

std::int64_t PartyMemberHPGauge::CombatHp() const {
    const BaseStat* hp = HpOf(DungeonMemberInfo.get());
    return hp ? hp->combatValue : 0;
}

float PartyMemberHPGauge::CurrentHPPercentage() const {
    const BaseStat* hp = HpOf(DungeonMemberInfo.get());
    // Here combatValue is what is left and current is the cap: 30 left of a current of 120 gives
    // 0.25.
    return hp ? GaugeFraction(hp->combatValue, hp->current) : 0.0f;
}

float PartyMemberHPGauge::FullWidth() const {
    return CharacterHpGaugeHolder ? CharacterHpGaugeHolder->width() : 0.0f;
}

void PartyMemberHPGauge::SetBarWidth(float width) {
    if (CharacterHpGaugeImage) {
        CharacterHpGaugeImage->GetNode().GetComponent<ui::RectTransform>()->SetWidth(width);
    }
}

// Measured from the drawn bar and not from the stats, so during a slide it lags behind
// CurrentHPPercentage. A holder without width gives 0 and avoids a division by zero.
float PartyMemberHPGauge::ShownFraction() const {
    const float full = FullWidth();
    if (!CharacterHpGaugeImage || full <= 0.0f) {
        return 0.0f;
    }
    return std::clamp(CharacterHpGaugeImage->GetNode().GetComponent<ui::RectTransform>()->width() / full,
                      0.0f, 1.0f);
}

void PartyMemberHPGauge::UpdateVisual() {
    SetHpGauge();
    Show(CharacterContainer, DungeonMemberInfo != nullptr);
    Show(EmptyCharacterContainer, DungeonMemberInfo == nullptr);
    if (!DungeonMemberInfo) {
        return;
    }
    const bool alive = IsAlive();
    if (HightlightImage) {
        // The mark serves both leader and dead, and death wins: a fallen leader shows DeathSprite.
        HightlightImage->GetNode().SetActive(DungeonMemberInfo->isLeader || !alive);
        HightlightImage->SetSprite(alive ? LeaderSprite : DeathSprite);
    }
    if (CharacterAvatar) {
        // Without a picture the place stays empty rather than a blank tile.
        CharacterAvatar->GetNode().SetActive(!DungeonMemberInfo->AvatarFilename.empty());
        if (!DungeonMemberInfo->AvatarFilename.empty()) {
            CharacterAvatar->LoadSprite(DungeonMemberInfo->AvatarFilename);
        }
    }
    if (CharacterNameText) {
        // A character keeps its name as terms; the card shows it translated, as a
        // player reads it and never as markup.
        CharacterNameText->richText = false;
        CharacterNameText->SetText(LocalizedStringExtensions::ShownCharacterName(DungeonMemberInfo->DisplayName));
    }
}

void PartyMemberHPGauge::SetHpGauge() {
    if (!DungeonMemberInfo) {
        return;
    }
    // A slide still running would overwrite the width set below on the next Update.
    bar_.Stop();
    SetBarWidth(CurrentHPPercentage() * FullWidth());
    const std::int64_t hp = CombatHp();
    if (HPText) {
        HPText->SetText(HpNumberText(hp) + " HP");
    }
    LastHpValue = hp;
    UpdateHPSprite(CurrentHPPercentage());
    OnAttackFactorUpdated();
    OnDefenseFactorUpdated();
}

void PartyMemberHPGauge::UpdateHPSprite(float percent) {
    // The single-precision fraction is compared widened, so exactly 2/5
    // still reads as good and exactly 1/5 as low.
    const double p = static_cast<double>(percent);
    const ui::Color& wanted = p > 0.4 ? HPGaugeGoodHP : p > 0.2 ? HPGaugeLowHP : HPGaugeVeryLowHP;
    // activeHpColor_ starts fully transparent, unlike the three default colours, so the first call
    // writes the image's colour. After that the image is touched when the band changes.
    if (CharacterHpGaugeImage && !(wanted == activeHpColor_)) {
        activeHpColor_ = wanted;
        CharacterHpGaugeImage->color = wanted;
    }
}

// Slides the bar from its drawn width, so a second hit during a slide does not make it jump. The
// count starts from LastHpValue, the previous target: after 100 to 80, a hit down to 60 counts
// from 80 even if the text had not reached it.
void PartyMemberHPGauge::AnimateTo(float barSeconds) {
    const std::int64_t hp = CombatHp();
    if (GetNode().activeInHierarchy() && CharacterHpGaugeImage) {
        const float now = CharacterHpGaugeImage->GetNode().GetComponent<ui::RectTransform>()->width();
        bar_.Start(now, CurrentHPPercentage() * FullWidth(), barSeconds);
        count_.Start(LastHpValue, hp, kDamageSeconds, "", " HP");
    }
    // Updated even when the card is hidden and nothing is animated, so the next count does not
    // start from an outdated number.
    LastHpValue = hp;
}

void PartyMemberHPGauge::ApplyDamageToHPGauge() {
    AnimateTo(kDamageSeconds);
}

void PartyMemberHPGauge::ApplyRegenToHPGauge() {
    if (!DungeonMemberInfo) {
        return;
    }
    engine::Log::Info("Commence Regen for " + DungeonMemberInfo->DisplayName);
    AnimateTo(kRegenBarSeconds);
}

void PartyMemberHPGauge::OnDungeonEnemyAttackLanded() {
    if (DungeonMemberInfo && SO_DungeonCurrentDefender &&
        SO_DungeonCurrentDefender->Value == DungeonMemberInfo) {
        ApplyDamageToHPGauge();
    }
}

void PartyMemberHPGauge::ToggleEnraged(bool enraged) {
    if (CharacterNameText) {
        CharacterNameText->color = enraged ? ui::Color{1, 0, 0, 1} : ui::Color{1, 1, 1, 1};
    }
}

bool PartyMemberHPGauge::IsCurrentLeader() const {
    return DungeonMemberInfo && DungeonMemberInfo->isLeader;
}

bool PartyMemberHPGauge::IsAlive() const {
    return DungeonMemberInfo && HpAboveZero(DungeonMemberInfo->stats);
}

std::string PartyMemberHPGauge::avatarFilename() const {
    return DungeonMemberInfo ? DungeonMemberInfo->AvatarFilename : std::string();
}

void PartyMemberHPGauge::OnAttackFactorUpdated() {
    if (DungeonMemberInfo && DungeonMemberInfo->Character && AFText) {
        AFText->SetText(DungeonMemberInfo->Character->Attack.DisplayString(5, true));
    }
}

void PartyMemberHPGauge::OnDefenseFactorUpdated() {
    if (DungeonMemberInfo && DungeonMemberInfo->Character && DFText) {
        DFText->SetText(DungeonMemberInfo->Character->Defense.DisplayString(5, true));
    }
}

void PartyMemberHPGauge::Update() {
    const float dt = GetTime().deltaTime();
    if (bar_.Running()) {
        SetBarWidth(bar_.Step(dt));
        // The colour follows the drawn width and not the target. Falling from 90 % to 30 % over
        // 0.5 s, the bar keeps its good colour until it crosses 40 %, after about 0.42 s.
        UpdateHPSprite(ShownFraction());
    }
    if (count_.Running() && HPText) {
        HPText->SetText(count_.Step(dt));
    }
}

}  // namespace vr
