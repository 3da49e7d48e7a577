#pragma once

// The four steps that make a new character, each a modal that stacks the
// next one over itself: gender, race, class, name. The steps write the
// choices into the shared variables the character tracker creates from;
// the name step asks for the creation and, when it succeeds, closes the
// whole stack. Next buttons can be pressed only once their step has a
// choice. The hero gender step and the chooser's new-character slot belong
// with them.
//
// A typed name is stored sanitised (control characters dropped, at most
// kMostNameCodePoints code points); a blank one is left for the tracker to
// replace with the default name.

#include "app/modals/ModalTemplate.h"
#include "app/modals/ModalView.h"
#include "app/navigation/EventHook.h"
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

struct CharacterClass;
struct CharacterParty;
struct PlayerCharacter;
struct Race;
class CharacterClassListVariable;
class RaceListVariable;
class ChooseRaceModalView;
class ChooseClassModalView;
class ChooseNameScript;

using PartyMemberVariable = ValueVariable<std::shared_ptr<PlayerCharacter>>;

// The modal protocol of the creation steps: a brick backdrop, no dismissal
// by a tap beside it, and a close that waits for the end of the frame.
// Raises the tap sound when the event is wired.
void RaiseTapSound(GameEvent* tap);

class CreationStepModal : public ModalView {
public:
    CreationStepModal() : ModalView({true, false, CloseVariant::DestroyInactive}) {}

    bool IsFTUE = false;
    GameEventOfIModalViewBool* AddModalViewGameEvent = nullptr;
    GameEventIModalView* SE_RemoveModal = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    void OnBackButtonSelected();

protected:
    // Shows `next` over this step.
    void StackNext(IModalView* next);
    // The Next button's tap: its sound, the logged choice (and, in the first
    // run, the button), then the next step, in the first run when this is.
    template <class Next>
    void GoOn(const char* ftueLocation, const char* step, const std::string& choice, ModalTemplate<Next>& prefab) {
        LogNext(ftueLocation, step, choice);
        Next* next = prefab.Instantiate();
        if (next) {
            next->IsFTUE = IsFTUE;
        }
        StackNext(next);
    }
    virtual const char* BackLocation() const = 0;

private:
    void LogNext(const char* ftueLocation, const char* step, const std::string& choice);
};

class CharacterGenderModal : public CreationStepModal {
public:
    ModalTemplate<ChooseRaceModalView> ChooseRacePrefab;
    engine::Handle<ui::Button> BtnNext;
    engine::Handle<ui::Button> BtnBack;
    engine::Handle<ui::Image> FemaleIcon;
    engine::Handle<ui::Image> MaleIcon;
    std::string FemaleSprite = "Human Female";
    std::string MaleSprite = "Human Male";
    engine::Handle<ui::Image> FemaleSelectedImage;
    engine::Handle<ui::Image> MaleSelectedImage;
    BoolVariable* SO_GenderFemale = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "CharacterGenderModal"; }

    void UpdateVisual(bool showBackButton);
    void GenderIconSelected(bool isFemale);
    void OnNextButtonSelected();

protected:
    void OnEnable() override;
    const char* BackLocation() const override { return "ChooseGender_Back"; }
};

// What the race and class buttons share: the choices so far, which make
// the avatar a button shows, and the mark of the chosen button.
class CreationChoiceButton : public engine::Component {
public:
    RaceVariable* SO_ChosenRace = nullptr;
    BoolVariable* SO_GenderFemale = nullptr;
    CharacterClassVariable* SO_ChosenCharacterClass = nullptr;
    engine::Handle<ui::Image> AvatarImage;
    engine::Handle<ui::Image> SelectedBG;
    GameEvent* SE_RequestPlayButtonTap = nullptr;

    void Bind(engine::AssetBinder& binder) override;
};

class RaceButton : public CreationChoiceButton {
public:
    std::shared_ptr<Race> CharRace;
    std::string RaceId;
    engine::Handle<ui::Text> RaceTitleText;
    GameEvent* SE_RaceChosen = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "RaceButton"; }

    // "{race} {class }{Female|Male}": the class part is absent while no class is chosen.
    std::string avatarFilename() const;
    void UpdateVisual();
    void OnRaceButtonSelected();
    void OnRaceChosen();
    void OnChosenClassUpdated() { UpdateVisual(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    EventHook<> raceChosen_;
};

class ChooseRaceModalView : public CreationStepModal {
public:
    ModalTemplate<ChooseClassModalView> ChooseClassPrefab;
    engine::Handle<ui::Button> BtnCreate;
    engine::Handle<ui::Button> BtnCancel;
    RaceVariable* SO_ChosenRace = nullptr;
    GameEvent* SE_RaceChosen = nullptr;
    std::vector<engine::Handle<RaceButton>> RaceButtons;
    RaceListVariable* SO_Races = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "ChooseRaceModalView"; }

    void RenderContents(engine::Node* parent) override;
    void UpdateVisual();
    void OnRaceChosen();
    void OnNextButtonSelected();

protected:
    void OnEnable() override;
    void OnDisable() override;
    const char* BackLocation() const override { return "ChooseRace_Back"; }

private:
    EventHook<> raceChosen_;
};

class CharacterClassButton : public CreationChoiceButton {
public:
    std::shared_ptr<CharacterClass> CharClass;
    std::string ClassId;
    engine::Handle<ui::LocalizedText> ClassTitleLocalize;
    GameEvent* SE_ChosenRaceUpdated = nullptr;
    GameEvent* SE_CharacterClassChosen = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "CharacterClassButton"; }

    // "{race} {class} {Female|Male}"; empty while no race is chosen.
    std::string avatarFilename() const;
    void UpdateVisual();
    void OnCharacterClassButtonSelected();
    void OnCharacterClassChosen();
    void OnChosenRaceUpdated() { UpdateVisual(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    EventHook<> classChosen_;
    EventHook<> raceUpdated_;
};

class ChooseClassModalView : public CreationStepModal {
public:
    ModalTemplate<ChooseNameScript> ChooseNamePrefab;
    engine::Handle<ui::Button> BtnCreate;
    engine::Handle<ui::Button> BtnBack;
    RaceVariable* SO_ChosenRace = nullptr;
    CharacterClassVariable* SO_ChosenClass = nullptr;
    GameEvent* SE_CharacterClassChosen = nullptr;
    std::vector<engine::Handle<CharacterClassButton>> ClassButtons;
    CharacterClassListVariable* SO_CharacterClasses = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "ChooseClassModalView"; }

    void RenderContents(engine::Node* parent) override;
    void UpdateVisual();
    void OnCharacterClassChosen();
    void OnNextButtonSelected();

protected:
    void OnEnable() override;
    void OnDisable() override;
    const char* BackLocation() const override { return "ChooseClass_Back"; }

private:
    EventHook<> classChosen_;
};

class ChooseNameScript : public CreationStepModal {
public:
    CharacterPartyVariable* SO_CharaacterParty = nullptr;
    engine::Handle<ui::Button> BtnCreate;
    engine::Handle<ui::Button> BtnBack;
    engine::Handle<ui::InputField> NameEntry;
    engine::Handle<ui::Text> PlaceholderText;
    RaceVariable* SO_ChosenRace = nullptr;
    CharacterClassVariable* SO_ChosenClass = nullptr;
    GameEvent* SE_RequestCharacterCreate = nullptr;
    GameEventBool* SE_CharacterCreateSuccess = nullptr;
    // The first-run guide, shown after the account's first character.
    std::function<IModalView*()> FTUEModal;
    GameEvent* SE_ClearModalViewStack = nullptr;
    StringVariable* SO_ChosenCharacterName = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "ChooseNameScript"; }

    // "{race default name} {class default name}", as stored keys.
    std::string DefaultName() const;
    void OnCreateButtonSelected();
    void OnCharacterCreateSuccess(bool success);

protected:
    void OnEnable() override;
    void OnDisable() override;
    const char* BackLocation() const override { return "ChooseName_Back"; }

private:
    EventHook<bool> createSuccess_;
};

// The gender of a hero that is the active character, chosen after it was granted.
class HeroGenderModal : public CreationStepModal {
public:
    PartyMemberVariable* SO_ActivePlayerCharacter = nullptr;
    engine::Handle<ui::Button> BtnNext;
    engine::Handle<ui::Image> FemaleIcon;
    engine::Handle<ui::Image> MaleIcon;
    engine::Handle<ui::Image> FemaleSelectedImage;
    engine::Handle<ui::Image> MaleSelectedImage;
    BoolVariable* SO_GenderFemale = nullptr;
    ModalTemplate<ChooseNameScript> ChooseNamePrefab;
    GameEventOfSubscreenName* SE_RequestSetSubscreenByName = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "HeroGenderModal"; }

    void UpdateVisual(bool showBackButton);
    void GenderIconSelected(bool isFemale);
    void OnNextButtonSelected();

protected:
    void OnEnable() override;
    const char* BackLocation() const override { return "ChooseGender_Back"; }
};

// The chooser's last slot: recruit a character, or hire a hero once the
// party is full.
class NewCharacterScript : public engine::Component {
public:
    bool IsHeroButton = false;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    GameEvent* SE_CreateNewCharacter = nullptr;
    engine::Handle<ui::Image> IconBG;
    engine::Handle<ui::Image> CharacterIcon;
    std::string HeroSprite = "Sub Menu CharacterBundles Icon";
    std::string RegularSprite = "Sub Menu Party Icon";
    engine::Handle<ui::LocalizedText> DescLocalize;
    std::function<IModalView*()> HireAHeroModalPrefab;
    GameEventOfIModalViewBool* SE_AddModalViewToStack = nullptr;
    // Where a hero is hired while the hire modal is not in this build.
    GameEventOfSubscreenName* SE_RequestSetSubscreenByName = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "NewCharacterScript"; }

    void UpdateVisual();
    void OnNewCharacterButtonSelected();
};

}  // namespace vr
