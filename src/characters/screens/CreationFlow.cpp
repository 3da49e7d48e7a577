/*
 * Runs the modal steps that collect a new character's gender, race, class and name, along with a
 * hero's gender step and the new-character slot. Choices travel through shared variables: a race
 * or class button writes its catalogue entry first and then raises an event, on which the buttons
 * redraw their marks and the step unlocks its next button. GoOn logs the choice, makes the
 * following step, hands it IsFTUE and stacks it. The name step stores the name, raises the
 * creation request and waits, with its buttons locked, for the result event. Event listeners are
 * added in OnEnable and dropped in OnDisable, so a disabled step or button does not react.
 */
#include "characters/screens/CreationFlow.h"

#include "characters/records/CharacterClass.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "characters/records/Race.h"
#include "characters/screens/CharacterNames.h"
#include "common/AnalyticsManager.h"
#include "common/Debug.h"
#include "common/LocalizedStringExtensions.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Asset.h"
#include "platform/localisation/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/Text.h"

namespace vr {

namespace {

// Logged by both the race and the class step, so in the class step it can also mean that no class
// is set.
constexpr const char* kNoChoiceError =
    "ERROR: Race hasn't been chosen. we shouldn't be able to get to the choose class modal.";

void SetInteractable(const engine::Handle<ui::Button>& button, bool on) {
    if (ui::Button* b = button.Get()) {
        b->SetInteractable(on);
    }
}

// Switches the image's whole node, so anything below it goes on or off too.
void Show(const engine::Handle<ui::Image>& image, bool on) {
    if (ui::Image* i = image.Get()) {
        i->GetNode().SetActive(on);
    }
}

// An empty address leaves the current sprite in place, which callers use when they cannot name an
// avatar yet.
void LoadOnto(const engine::Handle<ui::Image>& image, const std::string& address) {
    if (ui::Image* i = image.Get(); i && !address.empty()) {
        i->LoadSprite(address, true);
    }
}

// These words are part of the avatar addresses as well as the logged values, so they must not be
// translated or reworded.
const char* GenderWord(bool female) {
    return female ? "Female" : "Male";
}

void LogButton(const char* location) {
    AnalyticsManager::LogEvent("ButtonSelect", cloud::ParameterNames::ItemLocationId, location);
}

void LogCreation(const char* parameter, const std::string& value) {
    AnalyticsManager::LogEvent("CharacterCreation", parameter, value, {AnalyticsProvider::Cue});
}

// Shared by the new-character and hero gender steps. One tap stores the gender, moves the mark to
// the tapped side and unlocks Next.
void PickGender(bool isFemale, BoolVariable* gender, const engine::Handle<ui::Image>& femaleSelected,
                const engine::Handle<ui::Image>& maleSelected, const engine::Handle<ui::Button>& next) {
    if (gender) {
        gender->Value = isFemale;
    }
    Show(femaleSelected, isFemale);
    Show(maleSelected, !isFemale);
    SetInteractable(next, true);
}

// Binds each choice button to the catalogue entry whose KeyId is the
// button's id (none when there is no such entry), then redraws it.
template <class Button, class Item, class Mark>
void BindChoices(const std::vector<engine::Handle<Button>>& buttons, const ListRef<std::shared_ptr<Item>>& items,
                 std::string Button::*id, std::shared_ptr<Item> Button::*bound, Mark mark) {
    for (const engine::Handle<Button>& handle : buttons) {
        Button* button = handle.Get();
        if (!button) {
            continue;
        }
        // Cleared before the search, so a button whose id has left the catalogue does not keep an
        // old record.
        button->*bound = nullptr;
        if (items) {
            for (const std::shared_ptr<Item>& item : *items) {
                // The first entry with the id wins, and null entries in the list are skipped.
                if (item && item->KeyId == button->*id) {
                    button->*bound = item;
                    break;
                }
            }
        }
        // A button left without a record returns early from UpdateVisual and keeps its picture and
        // title, but the mark call below still runs and turns its selection off.
        button->UpdateVisual();
        mark(*button);
    }
}

}  // namespace

void RaiseTapSound(GameEvent* tap) {
    if (tap) {
        tap->Raise();
    }
}

// ---- the common step ----

void CreationStepModal::Bind(engine::AssetBinder& binder) {
    ModalView::Bind(binder);
    binder.Field("AddModalViewGameEvent", AddModalViewGameEvent);
    binder.Field("SE_RemoveModal", SE_RemoveModal);
}

// Back is logged in every run, while the next buttons are logged as buttons only in the first run.
void CreationStepModal::OnBackButtonSelected() {
    PlayTap();
    LogButton(BackLocation());
    if (SE_RemoveModal) {
        SE_RemoveModal->Raise(this);
    }
}

// The first half of GoOn, run before the next step is made, so the choice is logged even when that
// step turns out to be unavailable.
void CreationStepModal::LogNext(const char* ftueLocation, const char* step, const std::string& choice) {
    PlayTap();
    if (IsFTUE) {
        LogButton(ftueLocation);
    }
    LogCreation(step, choice);
}

// A null step leaves this one open and only logs an error. The link back to this modal is set
// before the event, so it is in place when listeners receive the next step.
void CreationStepModal::StackNext(IModalView* next) {
    if (!next) {
        Debug::LogError("The next step of the character creation is not in this build");
        return;
    }
    next->SetPreviousModal(this);
    if (AddModalViewGameEvent) {
        AddModalViewGameEvent->Raise(next, true);
    }
}

// ---- gender ----

void CharacterGenderModal::Bind(engine::AssetBinder& binder) {
    CreationStepModal::Bind(binder);
    binder.Field("SO_GenderFemale", SO_GenderFemale);
}

void CharacterGenderModal::OnEnable() {
    CreationStepModal::OnEnable();
    // Locked on each enable, so the player has to tap a gender even when the shared variable
    // already holds one.
    SetInteractable(BtnNext, false);
    LoadOnto(FemaleIcon, FemaleSprite);
    LoadOnto(MaleIcon, MaleSprite);
}

void CharacterGenderModal::UpdateVisual(bool showBackButton) {
    if (ui::Button* back = BtnBack.Get()) {
        back->GetNode().SetActive(showBackButton);
    }
}

void CharacterGenderModal::GenderIconSelected(bool isFemale) {
    PickGender(isFemale, SO_GenderFemale, FemaleSelectedImage, MaleSelectedImage, BtnNext);
}

void CharacterGenderModal::OnNextButtonSelected() {
    // A missing gender variable is logged as "Male", the same reading the avatar names use.
    GoOn("FTUE_ChooseGender_Next", "Gender", GenderWord(SO_GenderFemale && SO_GenderFemale->Value),
         ChooseRacePrefab);
}

// ---- race ----

void CreationChoiceButton::Bind(engine::AssetBinder& binder) {
    binder.Field("SO_ChosenRace", SO_ChosenRace);
    binder.Field("SO_GenderFemale", SO_GenderFemale);
    binder.Field("SO_ChosenCharacterClass", SO_ChosenCharacterClass);
    binder.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
}

void RaceButton::Bind(engine::AssetBinder& binder) {
    CreationChoiceButton::Bind(binder);
    binder.Field("SE_RaceChosen", SE_RaceChosen);
}

// Each button listens to the event that any of them raises; that is how the previously chosen
// button loses its mark when another is tapped.
void RaceButton::OnEnable() {
    raceChosen_.Listen<&RaceButton::OnRaceChosen>(this, SE_RaceChosen);
}

void RaceButton::OnDisable() {
    raceChosen_.Stop<&RaceButton::OnRaceChosen>(this, SE_RaceChosen);
}

// With race key "Human", class key "Mage" and female set this gives "Human Mage Female"; with no
// class it gives "Human Female". UpdateVisual calls it only once CharRace is set, so the address
// it loads has its race part.
std::string RaceButton::avatarFilename() const {
    const std::shared_ptr<CharacterClass> chosen =
        SO_ChosenCharacterClass ? SO_ChosenCharacterClass->Value : nullptr;
    return (CharRace ? CharRace->KeyId : std::string()) + " " + (chosen ? chosen->KeyId + " " : std::string()) +
           GenderWord(SO_GenderFemale && SO_GenderFemale->Value);
}

void RaceButton::UpdateVisual() {
    if (!CharRace) {
        return;
    }
    LoadOnto(AvatarImage, avatarFilename());
    if (ui::Text* title = RaceTitleText.Get()) {
        // The title is translated here and set as finished text, so it takes another language only
        // at the next UpdateVisual.
        title->SetText(localisation::Localization::Global().GetTranslation(
            LocalizedStringExtensions::ToI2LocalizationTerm(CharRace->DisplayNameKey)));
    }
}

void RaceButton::OnRaceButtonSelected() {
    RaiseTapSound(SE_RequestPlayButtonTap);
    if (SO_ChosenRace) {
        // Written before the event is raised, because the listeners read the choice from the
        // variable. A button with no record writes null, and the race step then logs an error
        // instead of unlocking.
        SO_ChosenRace->Value = CharRace;
    }
    if (SE_RaceChosen) {
        SE_RaceChosen->Raise();
    }
}

void RaceButton::OnRaceChosen() {
    const std::shared_ptr<Race> chosen = SO_ChosenRace ? SO_ChosenRace->Value : nullptr;
    // Compares the records themselves rather than the pointers, so two separate copies that
    // compare equal still count as the same race.
    Show(SelectedBG, chosen && CharRace && *chosen == *CharRace);
}

void ChooseRaceModalView::Bind(engine::AssetBinder& binder) {
    CreationStepModal::Bind(binder);
    binder.Field("SO_ChosenRace", SO_ChosenRace);
    binder.Field("SE_RaceChosen", SE_RaceChosen);
    binder.Field("SO_Races", SO_Races);
}

void ChooseRaceModalView::RenderContents(engine::Node* parent) {
    // Binds the buttons to their records before the base class renders the contents.
    UpdateVisual();
    CreationStepModal::RenderContents(parent);
}

void ChooseRaceModalView::UpdateVisual() {
    // The mark callback calls the handler directly instead of raising the event, so a redraw
    // restores the selection from the shared variable without unlocking Next.
    BindChoices(RaceButtons, SO_Races ? SO_Races->Values() : nullptr, &RaceButton::RaceId, &RaceButton::CharRace,
                [](RaceButton& button) { button.OnRaceChosen(); });
}

void ChooseRaceModalView::OnEnable() {
    CreationStepModal::OnEnable();
    // A race kept from an earlier visit does not unlock the button; that takes a new SE_RaceChosen
    // while this step is listening.
    SetInteractable(BtnCreate, false);
    raceChosen_.Listen<&ChooseRaceModalView::OnRaceChosen>(this, SE_RaceChosen);
}

void ChooseRaceModalView::OnDisable() {
    raceChosen_.Stop<&ChooseRaceModalView::OnRaceChosen>(this, SE_RaceChosen);
    CreationStepModal::OnDisable();
}

void ChooseRaceModalView::OnRaceChosen() {
    if (SO_ChosenRace && SO_ChosenRace->Value) {
        SetInteractable(BtnCreate, true);
    } else {
        Debug::LogError(kNoChoiceError);
    }
}

void ChooseRaceModalView::OnNextButtonSelected() {
    const std::shared_ptr<Race> race = SO_ChosenRace ? SO_ChosenRace->Value : nullptr;
    // A missing race is logged as an empty choice, and the class step is still opened.
    GoOn("FTUE_ChooseRace_Next", "Race", race ? race->KeyId : std::string(), ChooseClassPrefab);
}

// ---- class ----

void CharacterClassButton::Bind(engine::AssetBinder& binder) {
    CreationChoiceButton::Bind(binder);
    binder.Field("SE_ChosenRaceUpdated", SE_ChosenRaceUpdated);
    binder.Field("SE_CharacterClassChosen", SE_CharacterClassChosen);
}

void CharacterClassButton::OnEnable() {
    classChosen_.Listen<&CharacterClassButton::OnCharacterClassChosen>(this, SE_CharacterClassChosen);
    // The avatar address contains the race, so a race change has to redraw the class buttons as
    // well.
    raceUpdated_.Listen<&CharacterClassButton::OnChosenRaceUpdated>(this, SE_ChosenRaceUpdated);
}

void CharacterClassButton::OnDisable() {
    raceUpdated_.Stop<&CharacterClassButton::OnChosenRaceUpdated>(this, SE_ChosenRaceUpdated);
    classChosen_.Stop<&CharacterClassButton::OnCharacterClassChosen>(this, SE_CharacterClassChosen);
}

// Without a race or a class the result is empty, and LoadOnto then keeps the picture already
// shown. With both set it reads like "Human Mage Male".
std::string CharacterClassButton::avatarFilename() const {
    const std::shared_ptr<Race> race = SO_ChosenRace ? SO_ChosenRace->Value : nullptr;
    if (!race || !CharClass) {
        return {};
    }
    return race->KeyId + " " + CharClass->KeyId + " " + GenderWord(SO_GenderFemale && SO_GenderFemale->Value);
}

void CharacterClassButton::UpdateVisual() {
    if (!CharClass) {
        return;
    }
    LoadOnto(AvatarImage, avatarFilename());
    if (ui::LocalizedText* title = ClassTitleLocalize.Get()) {
        // Hands over the term rather than a translated string, unlike the race title, so the
        // lookup is left to the label.
        title->SetTerm(LocalizedStringExtensions::ToI2LocalizationTerm(CharClass->DisplayNameKey));
    }
}

void CharacterClassButton::OnCharacterClassButtonSelected() {
    RaiseTapSound(SE_RequestPlayButtonTap);
    if (SO_ChosenCharacterClass) {
        // As with the race, the variable is set before the event so that the marks and the step
        // read the new class.
        SO_ChosenCharacterClass->Value = CharClass;
    }
    if (SE_CharacterClassChosen) {
        SE_CharacterClassChosen->Raise();
    }
}

void CharacterClassButton::OnCharacterClassChosen() {
    const std::shared_ptr<CharacterClass> chosen =
        SO_ChosenCharacterClass ? SO_ChosenCharacterClass->Value : nullptr;
    Show(SelectedBG, chosen && CharClass && *chosen == *CharClass);
}

void ChooseClassModalView::Bind(engine::AssetBinder& binder) {
    CreationStepModal::Bind(binder);
    binder.Field("SO_ChosenRace", SO_ChosenRace);
    binder.Field("SO_ChosenClass", SO_ChosenClass);
    binder.Field("SE_CharacterClassChosen", SE_CharacterClassChosen);
    binder.Field("SO_CharacterClasses", SO_CharacterClasses);
}

void ChooseClassModalView::RenderContents(engine::Node* parent) {
    // As in the race step, the records are bound before the base class renders.
    UpdateVisual();
    CreationStepModal::RenderContents(parent);
}

void ChooseClassModalView::UpdateVisual() {
    BindChoices(ClassButtons, SO_CharacterClasses ? SO_CharacterClasses->Values() : nullptr,
                &CharacterClassButton::ClassId, &CharacterClassButton::CharClass,
                [](CharacterClassButton& button) { button.OnCharacterClassChosen(); });
}

void ChooseClassModalView::OnEnable() {
    CreationStepModal::OnEnable();
    if (ui::Button* next = BtnCreate.Get()) {
        // The node is switched on as well as locked, so the button is visible but waits for a
        // class.
        next->GetNode().SetActive(true);
        next->SetInteractable(false);
    }
    classChosen_.Listen<&ChooseClassModalView::OnCharacterClassChosen>(this, SE_CharacterClassChosen);
}

void ChooseClassModalView::OnDisable() {
    classChosen_.Stop<&ChooseClassModalView::OnCharacterClassChosen>(this, SE_CharacterClassChosen);
    CreationStepModal::OnDisable();
}

void ChooseClassModalView::OnCharacterClassChosen() {
    // Both choices are required here, since the name step builds its default name from the race
    // and the class.
    if (SO_ChosenRace && SO_ChosenRace->Value && SO_ChosenClass && SO_ChosenClass->Value) {
        SetInteractable(BtnCreate, true);
    } else {
        Debug::LogError(kNoChoiceError);
    }
}

void ChooseClassModalView::OnNextButtonSelected() {
    // Locked at once so a second tap cannot stack a second name step. Choosing a class again is
    // what unlocks it.
    SetInteractable(BtnCreate, false);
    const std::shared_ptr<CharacterClass> cls = SO_ChosenClass ? SO_ChosenClass->Value : nullptr;
    GoOn("FTUE_ChooseClass_Next", "Class", cls ? cls->KeyId : std::string(), ChooseNamePrefab);
}

// ---- name ----

void ChooseNameScript::Bind(engine::AssetBinder& binder) {
    CreationStepModal::Bind(binder);
    binder.Field("SO_CharaacterParty", SO_CharaacterParty);
    binder.Field("SO_ChosenRace", SO_ChosenRace);
    binder.Field("SO_ChosenClass", SO_ChosenClass);
    binder.Field("SE_RequestCharacterCreate", SE_RequestCharacterCreate);
    binder.Field("SE_CharacterCreateSuccess", SE_CharacterCreateSuccess);
    binder.Field("SE_ClearModalViewStack", SE_ClearModalViewStack);
    binder.Field("SO_ChosenCharacterName", SO_ChosenCharacterName);
}

// The space is added even when a part is missing, so with neither race nor class the result is a
// single space, not an empty string.
std::string ChooseNameScript::DefaultName() const {
    const std::shared_ptr<Race> race = SO_ChosenRace ? SO_ChosenRace->Value : nullptr;
    const std::shared_ptr<CharacterClass> cls = SO_ChosenClass ? SO_ChosenClass->Value : nullptr;
    return (race ? race->DefaultCharNameKey : std::string()) + " " +
           (cls ? cls->DefaultCharNameKey : std::string());
}

void ChooseNameScript::OnEnable() {
    CreationStepModal::OnEnable();
    if (ui::Button* create = BtnCreate.Get()) {
        create->GetNode().SetActive(true);
        // Open from the start, unlike the other steps' next buttons, because a name does not have
        // to be typed.
        create->SetInteractable(true);
    }
    if (ui::Text* placeholder = PlaceholderText.Get()) {
        // The default name is made of stored keys, so it goes through ShownCharacterName before
        // the player sees it.
        placeholder->SetText(ShownCharacterName(DefaultName()));
    }
    createSuccess_.Listen<&ChooseNameScript::OnCharacterCreateSuccess>(this, SE_CharacterCreateSuccess);
}

void ChooseNameScript::OnDisable() {
    createSuccess_.Stop<&ChooseNameScript::OnCharacterCreateSuccess>(this, SE_CharacterCreateSuccess);
    CreationStepModal::OnDisable();
}

void ChooseNameScript::OnCreateButtonSelected() {
    PlayTap();
    // Both buttons stay locked until OnCharacterCreateSuccess answers, so the request cannot be
    // sent twice or the step left while it is pending.
    SetInteractable(BtnCreate, false);
    SetInteractable(BtnBack, false);
    const std::string typed = SanitizeCharacterName(NameEntry ? NameEntry->text() : std::string());
    if (SO_ChosenCharacterName) {
        // Stored before the request is raised, so that whoever handles it finds the name already
        // there.
        SO_ChosenCharacterName->Value = typed;
    }
    if (IsFTUE) {
        LogButton("FTUE_ChooseName_Next");
    }
    // Compares the cleaned input with the key form of the default name, not with the placeholder
    // text on screen.
    LogCreation("DefaultNameChosen", typed == DefaultName() ? "True" : "False");
    if (SE_RequestCharacterCreate) {
        SE_RequestCharacterCreate->Raise();
    }
}

// Ends the step in one of three ways: failure unlocks it, a further character closes the stack,
// and a first character closes the stack and opens the guide if there is one.
void ChooseNameScript::OnCharacterCreateSuccess(bool success) {
    if (!success) {
        // Nothing was made (the player kept the pending rewards, say): the
        // step stays open, so it must let the player try again or go back.
        SetInteractable(BtnCreate, true);
        SetInteractable(BtnBack, true);
        return;
    }
    const std::shared_ptr<CharacterParty> party = SO_CharaacterParty ? SO_CharaacterParty->Value : nullptr;
    // Counts on the party already holding the new character when the event arrives: a count of 2
    // means there was one before, while 1, or no party at all, leads on to the guide.
    if (party && party->AllCharacters().size() > 1) {
        if (SE_ClearModalViewStack) {
            SE_ClearModalViewStack->Raise();
        }
        return;
    }
    IModalView* guide = FTUEModal ? FTUEModal() : nullptr;
    if (!guide) {
        // Without the guide the steps would stay over the new character.
        if (SE_ClearModalViewStack) {
            SE_ClearModalViewStack->Raise();
        }
        return;
    }
    // The steps go, so closing the welcome uncovers the new character.
    if (SE_ClearModalViewStack) {
        // The stack is cleared before the guide is added; the other way round the guide would be
        // cleared along with the steps.
        SE_ClearModalViewStack->Raise();
    }
    if (AddModalViewGameEvent) {
        AddModalViewGameEvent->Raise(guide, true);
    }
}

// ---- hero gender ----

void HeroGenderModal::Bind(engine::AssetBinder& binder) {
    CreationStepModal::Bind(binder);
    binder.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    binder.Field("SO_GenderFemale", SO_GenderFemale);
    binder.Field("SE_RequestSetSubscreenByName", SE_RequestSetSubscreenByName);
}

void HeroGenderModal::OnEnable() {
    CreationStepModal::OnEnable();
    SetInteractable(BtnNext, false);
}

// Builds both icons from the hero's own race and class keys, "Human Mage Male" and "Human Mage
// Female" for example. With no active hero the icons stay as they are.
void HeroGenderModal::UpdateVisual(bool /*showBackButton*/) {
    const std::shared_ptr<PlayerCharacter> hero = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    if (!hero) {
        return;
    }
    const std::string stem = hero->CharRaceKeyid + " " + hero->CharClassKeyId + " ";
    LoadOnto(MaleIcon, stem + "Male");
    LoadOnto(FemaleIcon, stem + "Female");
}

void HeroGenderModal::GenderIconSelected(bool isFemale) {
    PickGender(isFemale, SO_GenderFemale, FemaleSelectedImage, MaleSelectedImage, BtnNext);
    // The choice is also written straight into the active character, and its pending flag is
    // cleared on the tap itself, before Next is pressed. A later tap on the other icon simply
    // overwrites the gender.
    if (const std::shared_ptr<PlayerCharacter> hero =
            SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr) {
        hero->HeroInfo.PendingGenderSelect = false;
        hero->GenderFemale = isFemale;
    }
}

void HeroGenderModal::OnNextButtonSelected() {
    PlayTap();
    LogCreation("Gender", GenderWord(SO_GenderFemale && SO_GenderFemale->Value));
    const std::shared_ptr<PlayerCharacter> hero = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    // A hero still waiting for a name goes on to the name step, which is stacked over this one.
    // Otherwise the character screen is requested and this modal removes itself.
    if (hero && hero->HeroInfo.PendingNameCreate) {
        StackNext(ChooseNamePrefab.Instantiate());
        return;
    }
    if (SE_RequestSetSubscreenByName) {
        SE_RequestSetSubscreenByName->Raise(SubscreenName::CharacterScreen);
    }
    if (SE_RemoveModal) {
        SE_RemoveModal->Raise(this);
    }
}

// ---- the chooser's new-character slot ----

void NewCharacterScript::Bind(engine::AssetBinder& binder) {
    binder.Field("SO_CharacterParty", SO_CharacterParty);
    binder.Field("SE_CreateNewCharacter", SE_CreateNewCharacter);
    binder.Field("SE_AddModalViewToStack", SE_AddModalViewToStack);
    binder.Field("SE_RequestSetSubscreenByName", SE_RequestSetSubscreenByName);
}

void NewCharacterScript::UpdateVisual() {
    // The backdrop belongs to the hero variant only; the sprite and the term below switch on the
    // same flag.
    Show(IconBG, IsHeroButton);
    if (ui::Image* icon = CharacterIcon.Get()) {
        icon->SetSprite(IsHeroButton ? HeroSprite : RegularSprite);
    }
    if (ui::LocalizedText* desc = DescLocalize.Get()) {
        desc->SetTerm(IsHeroButton ? "PartyHireHero" : "PartyRecruit");
    }
}

void NewCharacterScript::OnNewCharacterButtonSelected() {
    if (IsHeroButton) {
        // The hire modal is preferred when it can be made, and the bundles screen is the fallback
        // when there is no factory or it returns null. Either way the hero branch returns before
        // the new-character event and its analytics.
        if (IModalView* hire = HireAHeroModalPrefab ? HireAHeroModalPrefab() : nullptr) {
            if (SE_AddModalViewToStack) {
                SE_AddModalViewToStack->Raise(hire, true);
            }
        } else if (SE_RequestSetSubscreenByName) {
            SE_RequestSetSubscreenByName->Raise(SubscreenName::CharacterBundlesScreen);
        }
        return;
    }
    if (SE_CreateNewCharacter) {
        SE_CreateNewCharacter->Raise();
    }
    const std::shared_ptr<CharacterParty> party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    // The party is read after the creation event was raised, so the quantity includes any change a
    // listener made during that call; a missing party counts as 0.
    AnalyticsManager::LogEvent("PartyPrestigeNewChar", cloud::ParameterNames::Quantity,
                               static_cast<std::int32_t>(party ? party->members.size() : 0));
}

}  // namespace vr
