#pragma once

#include "combat/screens/GaugeAnimation.h"
#include "framework/GameEvent.h"
#include "framework/ListenerTable.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/ui/DrawList.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vr::ui {
class Image;
class RectTransform;
class Text;
}  // namespace vr::ui

namespace vr {

struct DungeonPartyMember;

// One party member's card on a dungeon combat screen: avatar, name, hit-point
// bar and count, the character's own attack and defense factors, a leader
// or death mark and a red name while the party rages. The combat screen
// binds DungeonMemberInfo and calls UpdateVisual; after that the card
// follows the hit points through ApplyDamageToHPGauge and
// ApplyRegenToHPGauge. The bar never shows below empty or above full.
class PartyMemberHPGauge : public engine::Component {
public:
    DungeonPartyMemberVariable* SO_DungeonCurrentDefender = nullptr;
    engine::Handle<ui::RectTransform> EmptyCharacterContainer;
    engine::Handle<ui::RectTransform> CharacterContainer;
    engine::Handle<ui::Image> HightlightImage;
    std::string LeaderSprite;
    std::string DeathSprite;
    bool IsActivePlayerCharacter = false;
    std::shared_ptr<DungeonPartyMember> DungeonMemberInfo;
    bool DungeonMemberSet = false;
    engine::Handle<ui::Image> CharacterAvatar;
    engine::Handle<ui::Text> CharacterNameText;
    engine::Handle<ui::Text> HPText;
    engine::Handle<ui::Text> AFText;
    engine::Handle<ui::Text> DFText;
    GameEvent* SE_AttackFactorUpdated = nullptr;
    GameEvent* SE_DungeonMemberAFUpdated = nullptr;
    GameEvent* SE_DefenseFactorUpdated = nullptr;
    GameEvent* SE_DungeonMemberDFUpdated = nullptr;
    engine::Handle<ui::RectTransform> CharacterHpGaugeHolder;
    engine::Handle<ui::Image> CharacterHpGaugeImage;
    // The bar's look above 40 %, above 20 % and below.
    ui::Color HPGaugeGoodHP{0.22f, 0.78f, 0.29f, 1.0f};
    ui::Color HPGaugeLowHP{0.95f, 0.72f, 0.15f, 1.0f};
    ui::Color HPGaugeVeryLowHP{0.86f, 0.18f, 0.16f, 1.0f};
    std::int64_t LastHpValue = 0;

    void Bind(engine::AssetBinder& binder) override;

    void UpdateVisual();
    void SetHpGauge();
    void UpdateHPSprite(float percent);
    void ApplyDamageToHPGauge();
    void ApplyRegenToHPGauge();
    void OnDungeonEnemyAttackLanded();
    void ToggleEnraged(bool enraged);

    float CurrentHPPercentage() const;
    bool IsCurrentLeader() const;
    bool IsAlive() const;
    std::string avatarFilename() const;
    // The bar's width as a fraction of the holder's, as drawn this frame.
    float ShownFraction() const;
    bool running() const { return count_.Running(); }

protected:
    void Awake() override;
    void OnEnable() override { listeners_.Enable(); }
    void OnDisable() override { listeners_.Disable(); }
    void Update() override;

private:
    void AnimateTo(float barSeconds);
    void OnAttackFactorUpdated();
    void OnDefenseFactorUpdated();
    float FullWidth() const;
    void SetBarWidth(float width);
    std::int64_t CombatHp() const;

    ListenerTable listeners_;
    BarTween bar_;
    CountTween count_;
    ui::Color activeHpColor_{0, 0, 0, 0};
};

}  // namespace vr
