#pragma once

// The three modals that act on the roster: the chooser (pick the active
// character, or start a new one), the details of one character (rename,
// gender, activate, remove, boosts, powers, forge) and the deletion
// confirmation. They change nothing themselves: activation and removal are
// asked of the character tracker, saving of the gateway. Activating and
// removing are offered only outside party runs (dungeon, tower, event
// dungeon), and the active character can never be removed. A rename is
// stored sanitised; every name is drawn as plain text.

#include "app/modals/ModalTemplate.h"
#include "app/modals/ModalView.h"
#include "app/navigation/EventHook.h"
#include "characters/screens/CreationFlow.h"
#include "framework/CombatModeVariable.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/SubscreenName.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vr {

namespace ui {
class Button;
class Image;
class InputField;
class LocalizedText;
class Text;
}  // namespace ui

struct InstancedDungeon;
struct InstancedEventDungeon;
struct InstancedSpecialPower;
class VersionConfigVariable;
class DeleteCharacterModal;

// Whether a party run (dungeon, tower, event dungeon) holds the party.
bool InPartyRun(const CombatModeVariable* mode);

// The characters of the party, most recently activated first (ties keep the
// party's order).
std::vector<std::shared_ptr<PlayerCharacter>> ByLastActivation(const CharacterParty& party);

class CharacterChooserOption : public engine::Component {
public:
    std::shared_ptr<PlayerCharacter> PartyMember;
    engine::Handle<ui::Image> AvatarImage;
    engine::Handle<ui::Text> PartyMemberText;
    GameEventPlayerCharacter* SE_ActivatePlayerCharacter = nullptr;
    GameEventString* SE_PartyMemberUpdated = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "CharacterChooserOption"; }

    // The name, then "Level n race class" on a second line.
    static std::string OptionText(const PlayerCharacter& pc);
    void UpdateVisual();
    void OnPartyMemberUpdated(std::string characterId);
    void OnPartyMemberSelected();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    EventHook<std::string> memberUpdated_;
};

class CharacterChooserModalView : public ModalView {
public:
    CharacterChooserModalView() : ModalView({true, false, CloseVariant::DestroyInactive}) {}

    CharacterPartyVariable* SO_CharacterParty = nullptr;
    VersionConfigVariable* SO_VersionConfig = nullptr;
    engine::Handle<engine::Node> CharactersContainer;
    // Build one row inside the container (an option, or the new-character slot).
    std::function<CharacterChooserOption&(engine::Node& container)> PartyMemberPrefab;
    std::function<NewCharacterScript&(engine::Node& container)> NewCharacterPrefab;
    ModalTemplate<CharacterGenderModal> GenderModalPrefab;
    GameEventIModalView* SE_RemoveModalView = nullptr;
    GameEventOfIModalViewBool* AddModalViewGameEvent = nullptr;
    GameEventBool* SE_SetActiveCharacterSuccess = nullptr;
    GameEvent* SE_CreateNewPlayer = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "CharacterChooserModalView"; }

    void RenderContents(engine::Node* parent) override;
    void OnSetActiveCharacterSuccess(bool success);
    void OnCreateNewCharacter();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    EventHook<bool> activated_;
    EventHook<> createNew_;
};

class CharacterDetailsModal : public ModalView {
public:
    CharacterDetailsModal() : ModalView({false, true, CloseVariant::DestroyInactive}) {}

    std::shared_ptr<PlayerCharacter> PartyMember;
    std::vector<std::shared_ptr<InstancedSpecialPower>> Powers;
    bool DisableForgeButton = false;

    CombatModeVariable* SO_CurrentCombatMode = nullptr;
    PartyMemberVariable* SO_ActivePlayerCharacter = nullptr;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    StringVariableNonSerialized* SO_PlayerCharacterName = nullptr;
    MotivationIconsListVariable* SO_MotivationIconsList = nullptr;
    engine::Handle<ui::Image> Avatar;
    engine::Handle<ui::Image> AvatarLevelBg;
    std::string HeroLvl1Sprite = "Orange Button 9 Patch 17x17";
    // The frame of a member that is not a hero.
    std::string NormalLevelBg = "Blue Button 9 Patch 17x17";
    engine::Handle<ui::Image> AvatarBG;
    engine::Handle<ui::Image> GenderImage;
    std::string GenderMaleSprite;
    std::string GenderFemaleSprite;
    // The gender in words, beside or instead of its picture.
    engine::Handle<ui::LocalizedText> GenderLocalize;
    engine::Handle<ui::InputField> CharacterNameInput;
    engine::Handle<ui::LocalizedText> DescParams;
    engine::Handle<ui::Text> AFText;
    engine::Handle<ui::Text> DFText;
    engine::Handle<ui::Text> PPBalanceText;
    engine::Handle<engine::Node> PowersStartRect;
    engine::Handle<engine::Node> Vert;
    engine::Handle<engine::Node> ForgeButtonContainer;
    engine::Handle<engine::Node> ActivateButtonContainer;
    engine::Handle<engine::Node> CombatModeContainer;
    engine::Handle<ui::LocalizedText> CombatModeInfoParams;
    engine::Handle<ui::Button> ActivateButton;
    engine::Handle<ui::Button> RemoveButton;
    // Pressable only while the boost purchase is in the build.
    engine::Handle<ui::Button> BoostButton;
    // One row of the powers list, placed inside `parent`.
    std::function<void(engine::Node& parent, const std::shared_ptr<InstancedSpecialPower>& power,
                       bool isScreenModal)>
        SpecialPrefab;
    ModalTemplate<DeleteCharacterModal> DeleteCharacterModalPrefab;
    std::function<IModalView*(const std::shared_ptr<PlayerCharacter>&)> BoostPurchasePrefab;
    std::function<IModalView*()> SpecialsModalPrefab;
    // The current dungeon run, whose name the combat notice shows ("loc").
    ValueVariable<std::shared_ptr<InstancedDungeon>>* SO_CurrentDungeon = nullptr;
    // The current event dungeon run, named the same way.
    ValueVariable<std::shared_ptr<InstancedEventDungeon>>* SO_CurrentEventDungeon = nullptr;

    GameEvent* SE_RemoveTopModalInStack = nullptr;
    GameEventPlayerCharacter* SE_RequestActivatePlayerCharacter = nullptr;
    GameEventOfIModalViewSubscreenNameBool* SE_AddModalViewSwipeScreenStack = nullptr;
    GameEventOfIModalViewBool* SE_AddModalViewToStack = nullptr;
    GameEventOfSubscreenName* SE_RequestSetSubscreenByName = nullptr;
    GameEvent* SE_ActiveCharacterNameUpdated = nullptr;
    GameEvent* SE_PartyMemberNameUpdated = nullptr;
    GameEventPlayerCharacter* SE_ReqeustSaveCharacter = nullptr;
    GameEvent* SE_ActiveCharacterGenderUpdated = nullptr;
    GameEvent* SE_CharacterAvatarUpdated = nullptr;
    GameEvent* AttackFactorUpdatedGameEvent = nullptr;
    GameEvent* DefenseFactorUpdatedGameEvent = nullptr;
    GameEvent* SE_PrestigePointBalanceUpdated = nullptr;
    GameEventBool* SE_ActivatePlayerCharacterResponse = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "CharacterDetailsModal"; }

    void RenderContents(engine::Node* parent) override;
    void CloseModal() override;
    // The character shown: the member when drawn as a member's modal, else the active one.
    std::shared_ptr<PlayerCharacter> Shown() const;
    bool IsPartyMemberModal() const { return isPartyMember; }
    void UpdateVisual(bool isP);
    void ProcessCurrentCombatMode();
    void OnAttackFactorUpdated();
    void OnDefenseFactorUpdated();
    void OnPrestigePointBalanceUpdated();
    void OnActivatePlayerCharacterResponse(bool success);
    void OnCloseButtonSelected();
    void OnActivateButtonSelected();
    void OnRemoveButtonSelected();
    void OnBoostButtonSelected();
    void OnForgeButtonSelected();
    void OnNameChangeConfirmSelected(const std::string& newValue);
    void OnGenderButtonSelected();
    void AvatarButtonSpecialsOverrideSelected();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowGender(const PlayerCharacter& pc);
    // The translated name of the run of that mode, or empty without one.
    std::string RunName(CombatMode mode) const;

    bool isPartyMember = false;
    EventHook<> attack_;
    EventHook<> defense_;
    EventHook<> prestigePoints_;
    EventHook<bool> activated_;
};

class DeleteCharacterModal : public ModalView {
public:
    DeleteCharacterModal() : ModalView({false, true, CloseVariant::DestroyInactive}) {}

    CombatModeVariable* SO_CurrentCombatMode = nullptr;
    PartyMemberVariable* SO_ActivePlayerCharacter = nullptr;
    engine::Handle<ui::Button> DeleteButton;
    engine::Handle<ui::Button> CancelButton;
    engine::Handle<ui::Image> AvatarImage;
    engine::Handle<ui::LocalizedText> DescLocalize;
    GameEvent* SE_RemoveTopModalInStack = nullptr;
    GameEventPlayerCharacter* SE_RequestRemovePlayerCharacter = nullptr;
    GameEventOfSubscreenName* SE_RemoveModalStack = nullptr;
    GameEventBool* SE_RemoveCharacterSuccess = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "DeleteCharacterModal"; }

    const std::shared_ptr<PlayerCharacter>& Character() const { return character; }
    void SetCharacter(std::shared_ptr<PlayerCharacter> pc) { character = std::move(pc); }
    void UpdateVisual();
    void OnCloseButtonSelected();
    void OnConfirmButtonSelected();
    void OnRemoveCharacterSuccess(bool success);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<PlayerCharacter> character;
    EventHook<bool> removed_;
};

}  // namespace vr
