/*
 * Runs the modals in which the player chooses, inspects, edits and deletes characters. The chooser
 * lists the party and a slot for a new character; the details modal draws either the active
 * character or a party member handed to it; the deletion modal asks for confirmation. Activation
 * and removal are only requested here by event, and the modals ask to be closed when an answering
 * event arrives. Name and gender, in contrast, are written straight into the shared record and
 * then announced. A modal needs its character set before UpdateVisual, and UpdateVisual before it
 * is raised for display.
 */
#include "characters/screens/CharacterModals.h"

#include "characters/records/CharacterClass.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "characters/records/Race.h"
#include "characters/screens/CharacterNames.h"
#include "characters/screens/MotivationEmblem.h"
#include "common/AnalyticsManager.h"
#include "common/BlankText.h"
#include "common/Debug.h"
#include "common/LocalizedStringExtensions.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "dungeons/records/Dungeon.h"
#include "dungeons/records/InstancedDungeon.h"
#include "events/records/DungeonEvent.h"
#include "events/records/InstancedEventDungeon.h"
#include "forge/records/PlayerCharacterSpecialPowers.h"
#include "forge/screens/SpecialPowerScreens.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Asset.h"
#include "platform/localisation/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/Text.h"

#include <algorithm>

namespace vr {

namespace {

std::string Translate(const std::string& term) {
    return localisation::Localization::Global().GetTranslation(term);
}

// A missing image or a blank address leaves the picture as it is.
void LoadAvatar(const engine::Handle<ui::Image>& image, const PlayerCharacter& pc) {
    const std::string address = pc.AvatarFilename();
    if (ui::Image* i = image.Get(); i && !IsBlankText(address)) {
        i->LoadSprite(address, true);
    }
}

void SetInteractable(const engine::Handle<ui::Button>& button, bool on) {
    if (ui::Button* b = button.Get()) {
        b->SetInteractable(on);
    }
}

void ShowNode(const engine::Handle<engine::Node>& node, bool on) {
    if (engine::Node* n = node.Get()) {
        n->SetActive(on);
    }
}

// Race and class are logged by key id instead of translated name, so the figures do not depend on
// the player's language.
void LogActivation(const char* event, const PlayerCharacter& pc) {
    AnalyticsManager::LogEvent(event, {AnalyticsParameter("Race", pc.CharRaceKeyid),
                                       AnalyticsParameter("Class", pc.CharClassKeyId),
                                       AnalyticsParameter("Level", static_cast<std::int64_t>(pc.CurrentLevel))});
}

// Two separate objects with the same KeyId count as one character, so a reloaded copy still
// matches. Null matches nothing, not even another null.
bool SameCharacter(const std::shared_ptr<PlayerCharacter>& a, const std::shared_ptr<PlayerCharacter>& b) {
    return a && b && (a == b || a->KeyId == b->KeyId);
}

}  // namespace

// No mode variable counts as no run. A true result therefore also proves that the pointer is not
// null, which ProcessCurrentCombatMode relies on.
bool InPartyRun(const CombatModeVariable* mode) {
    return mode && mode->InDungeonTowerOrEventDungeon();
}

std::vector<std::shared_ptr<PlayerCharacter>> ByLastActivation(const CharacterParty& party) {
    std::vector<std::shared_ptr<PlayerCharacter>> all = party.AllCharacters();
    // Has to come before the sort, whose comparison dereferences both entries.
    std::erase(all, nullptr);
    // Newest first, and characters with equal dates keep their party order: dates 3, 7, 3 come out
    // as 7, then the first 3, then the second. A plain sort could swap equal rows from one opening
    // to the next.
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) {
        return a->LastActivatedDate > b->LastActivatedDate;
    });
    return all;
}

// ---- chooser option ----

void CharacterChooserOption::Bind(engine::AssetBinder& binder) {
    binder.Field("SE_ActivatePlayerCharacter", SE_ActivatePlayerCharacter);
    binder.Field("SE_PartyMemberUpdated", SE_PartyMemberUpdated);
}

void CharacterChooserOption::OnEnable() {
    memberUpdated_.Listen<&CharacterChooserOption::OnPartyMemberUpdated>(this, SE_PartyMemberUpdated);
}

void CharacterChooserOption::OnDisable() {
    memberUpdated_.Stop<&CharacterChooserOption::OnPartyMemberUpdated>(this, SE_PartyMemberUpdated);
}

// Builds two lines: the shown name, then level, race and class. A level 12 character gets the
// translated word for level followed by 12, the race name and the class name.
std::string CharacterChooserOption::OptionText(const PlayerCharacter& pc) {
    return ShownCharacterName(pc.DisplayName) + "\n" + Translate("Level") + " " + std::to_string(pc.CurrentLevel) + " " +
           RaceNameOf(pc) + " " + ClassNameOf(pc);
}

void CharacterChooserOption::UpdateVisual() {
    // The chooser creates the row first and assigns its character afterwards, so a row without one
    // draws nothing.
    if (!PartyMember) {
        return;
    }
    LoadAvatar(AvatarImage, *PartyMember);
    if (ui::Text* text = PartyMemberText.Get()) {
        // Set before the text, since the first line can be a name the player typed.
        ShowAsPlainText(*text);
        text->SetText(OptionText(*PartyMember));
    }
}

void CharacterChooserOption::OnPartyMemberUpdated(std::string characterId) {
    // Every listening row gets the event, and the id picks the one to redraw. The row redraws from
    // the object it already holds, so a change made to a different copy of the character would not
    // show.
    if (PartyMember && PartyMember->KeyId == characterId) {
        UpdateVisual();
    }
}

void CharacterChooserOption::OnPartyMemberSelected() {
    if (!PartyMember) {
        return;
    }
    if (SE_ActivatePlayerCharacter) {
        // Only asks for the activation. The chooser stays open until SE_SetActiveCharacterSuccess
        // is raised.
        SE_ActivatePlayerCharacter->Raise(PartyMember);
    }
    // Records the tap, whatever comes of the request.
    LogActivation("PartyPrestigeActivateChar", *PartyMember);
}

// ---- chooser ----

void CharacterChooserModalView::Bind(engine::AssetBinder& binder) {
    ModalView::Bind(binder);
    binder.Field("SO_CharacterParty", SO_CharacterParty);
    binder.Field("SO_VersionConfig", SO_VersionConfig);
    binder.Field("SE_RemoveModalView", SE_RemoveModalView);
    binder.Field("AddModalViewGameEvent", AddModalViewGameEvent);
    binder.Field("SE_SetActiveCharacterSuccess", SE_SetActiveCharacterSuccess);
    binder.Field("SE_CreateNewPlayer", SE_CreateNewPlayer);
}

// Rebuilds the whole list: old rows go, one row per character is added, and the slot for a new
// character comes last. Without a container no rows are made, but the listener and the base class
// still get their turn.
void CharacterChooserModalView::RenderContents(engine::Node* parent) {
    engine::Node* container = CharactersContainer.Get();
    const std::shared_ptr<CharacterParty> party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    if (container) {
        for (const auto& row : container->Children()) {
            // Only the two kinds of row created below are removed, so anything else placed in the
            // container stays.
            if (row->GetComponent<CharacterChooserOption>() || row->GetComponent<NewCharacterScript>()) {
                row->Destroy();
            }
        }
        if (party && PartyMemberPrefab) {
            for (const std::shared_ptr<PlayerCharacter>& pc : ByLastActivation(*party)) {
                CharacterChooserOption& option = PartyMemberPrefab(*container);
                // Named by the character, so a script taps the one it means.
                option.GetNode().SetName("Option " + pc->KeyId);
                // Must be set before UpdateVisual, which draws nothing for a row without a
                // character.
                option.PartyMember = pc;
                option.UpdateVisual();
            }
        }
        if (NewCharacterPrefab) {
            NewCharacterScript& slot = NewCharacterPrefab(*container);
            // Without a loaded config the limit is 0, and any loaded party, even an empty one,
            // then meets it.
            const std::int32_t most =
                SO_VersionConfig && SO_VersionConfig->Value ? SO_VersionConfig->Value->PartyConfig.BaseMaxCharacters : 0;
            // Compares the size of the members list, not the number of rows drawn above. With a
            // limit of 5, four members give false and five give true; without a party it is false.
            slot.IsHeroButton = party && static_cast<std::int32_t>(party->members.size()) >= most;
            slot.UpdateVisual();
        }
    }
    // Listening for the creation request starts here and not in OnEnable, yet it ends in OnDisable
    // with the other listener.
    createNew_.Listen<&CharacterChooserModalView::OnCreateNewCharacter>(this, SE_CreateNewPlayer);
    ModalView::RenderContents(parent);
}

void CharacterChooserModalView::OnEnable() {
    ModalView::OnEnable();
    activated_.Listen<&CharacterChooserModalView::OnSetActiveCharacterSuccess>(this, SE_SetActiveCharacterSuccess);
}

void CharacterChooserModalView::OnDisable() {
    activated_.Stop<&CharacterChooserModalView::OnSetActiveCharacterSuccess>(this, SE_SetActiveCharacterSuccess);
    createNew_.Stop<&CharacterChooserModalView::OnCreateNewCharacter>(this, SE_CreateNewPlayer);
    ModalView::OnDisable();
}

// The arrival of the event is the signal to close; its flag is not read.
void CharacterChooserModalView::OnSetActiveCharacterSuccess(bool /*success*/) {
    if (SE_RemoveModalView) {
        SE_RemoveModalView->Raise(this);
    }
}

void CharacterChooserModalView::OnCreateNewCharacter() {
    PlayTap();
    CharacterGenderModal* gender = GenderModalPrefab.Instantiate();
    // The template may have no modal to create. That is logged as an error and the chooser stays
    // open.
    if (!gender) {
        Debug::LogError("The character creation is not in this build");
        return;
    }
    gender->UpdateVisual(true);
    // Tells the new modal which one came before it. The chooser does not close itself here.
    gender->SetPreviousModal(this);
    if (AddModalViewGameEvent) {
        AddModalViewGameEvent->Raise(gender, true);
    }
}

// ---- details ----

void CharacterDetailsModal::Bind(engine::AssetBinder& binder) {
    ModalView::Bind(binder);
    binder.Field("SO_CurrentCombatMode", SO_CurrentCombatMode);
    binder.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    binder.Field("SO_CharacterParty", SO_CharacterParty);
    binder.Field("SO_PlayerCharacterName", SO_PlayerCharacterName);
    binder.Field("SO_MotivationIconsList", SO_MotivationIconsList);
    binder.Field("SO_CurrentDungeon", SO_CurrentDungeon);
    binder.Field("SO_CurrentEventDungeon", SO_CurrentEventDungeon);
    binder.Field("SE_RemoveTopModalInStack", SE_RemoveTopModalInStack);
    binder.Field("SE_RequestActivatePlayerCharacter", SE_RequestActivatePlayerCharacter);
    binder.Field("SE_AddModalViewSwipeScreenStack", SE_AddModalViewSwipeScreenStack);
    binder.Field("SE_AddModalViewToStack", SE_AddModalViewToStack);
    binder.Field("SE_RequestSetSubscreenByName", SE_RequestSetSubscreenByName);
    binder.Field("SE_ActiveCharacterNameUpdated", SE_ActiveCharacterNameUpdated);
    binder.Field("SE_PartyMemberNameUpdated", SE_PartyMemberNameUpdated);
    binder.Field("SE_ReqeustSaveCharacter", SE_ReqeustSaveCharacter);
    binder.Field("SE_ActiveCharacterGenderUpdated", SE_ActiveCharacterGenderUpdated);
    binder.Field("SE_CharacterAvatarUpdated", SE_CharacterAvatarUpdated);
    binder.Field("AttackFactorUpdatedGameEvent", AttackFactorUpdatedGameEvent);
    binder.Field("DefenseFactorUpdatedGameEvent", DefenseFactorUpdatedGameEvent);
    binder.Field("SE_PrestigePointBalanceUpdated", SE_PrestigePointBalanceUpdated);
    binder.Field("SE_ActivatePlayerCharacterResponse", SE_ActivatePlayerCharacterResponse);
}

void CharacterDetailsModal::OnEnable() {
    ModalView::OnEnable();
    attack_.Listen<&CharacterDetailsModal::OnAttackFactorUpdated>(this, AttackFactorUpdatedGameEvent);
    defense_.Listen<&CharacterDetailsModal::OnDefenseFactorUpdated>(this, DefenseFactorUpdatedGameEvent);
    activated_.Listen<&CharacterDetailsModal::OnActivatePlayerCharacterResponse>(this,
                                                                                 SE_ActivatePlayerCharacterResponse);
    prestigePoints_.Listen<&CharacterDetailsModal::OnPrestigePointBalanceUpdated>(this,
                                                                                  SE_PrestigePointBalanceUpdated);
}

void CharacterDetailsModal::OnDisable() {
    prestigePoints_.Stop<&CharacterDetailsModal::OnPrestigePointBalanceUpdated>(this,
                                                                                SE_PrestigePointBalanceUpdated);
    activated_.Stop<&CharacterDetailsModal::OnActivatePlayerCharacterResponse>(this,
                                                                               SE_ActivatePlayerCharacterResponse);
    defense_.Stop<&CharacterDetailsModal::OnDefenseFactorUpdated>(this, DefenseFactorUpdatedGameEvent);
    attack_.Stop<&CharacterDetailsModal::OnAttackFactorUpdated>(this, AttackFactorUpdatedGameEvent);
    ModalView::OnDisable();
}

void CharacterDetailsModal::RenderContents(engine::Node* parent) {
    // IsActive is the reverse of isPartyMember, a flag set by UpdateVisual, so that call has to
    // come before rendering for the log to be right.
    AnalyticsManager::LogEvent("ModalView", {AnalyticsParameter(std::string(cloud::ParameterNames::ItemName), "MODAL_CharacterInfo"),
                                             AnalyticsParameter("IsActive", isPartyMember ? "False" : "True")});
    ModalView::RenderContents(parent);
}

void CharacterDetailsModal::CloseModal() {
    // Closing can be asked for more than once. When the modal or its node is already on its way
    // out, the base class is not called again.
    if (!IsDestroyPending() && !GetNode().IsDestroyPending()) {
        ModalView::CloseModal();
    }
}

// The one place that decides which character the modal is about. A member is the object handed
// over at opening, while the active character is read afresh on each call, so a redraw follows a
// switch of character.
std::shared_ptr<PlayerCharacter> CharacterDetailsModal::Shown() const {
    if (isPartyMember) {
        return PartyMember;
    }
    return SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
}

void CharacterDetailsModal::UpdateVisual(bool isP) {
    // Stored first because Shown and ProcessCurrentCombatMode, both called below, depend on it.
    isPartyMember = isP;
    const std::shared_ptr<CharacterParty> party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    const std::string emblem = MotivationEmblemSprite(party.get(), SO_MotivationIconsList, false);
    if (ui::Image* bg = AvatarBG.Get(); bg && !emblem.empty()) {
        bg->LoadSprite(emblem);
        // White keeps the sprite's own colours, and the alpha of 0.35 makes it a faint backdrop.
        bg->color = {1.0f, 1.0f, 1.0f, 0.35f};
    }
    // The forge button is offered for the active character alone, and not when the opener has
    // turned it off, as the portrait does.
    ShowNode(ForgeButtonContainer, !isPartyMember && !DisableForgeButton);
    // Runs before the check for a character, so the buttons and the notice are right even when
    // there is nobody to show.
    ProcessCurrentCombatMode();
    const std::shared_ptr<PlayerCharacter> pc = Shown();
    if (!pc) {
        return;
    }
    if (ui::InputField* input = CharacterNameInput.Get()) {
        input->characterLimit = static_cast<int>(kMostNameCodePoints);
        // Filling the field must not count as an edit by the player, so its listeners are not
        // notified.
        input->SetTextWithoutNotify(ShownCharacterName(pc->DisplayName));
        if (ui::Text* label = input->textComponent.Get()) {
            ShowAsPlainText(*label);
        }
    }
    ShowGender(*pc);
    if (ui::LocalizedText* desc = DescParams.Get()) {
        desc->SetParameter("CurrentLevel", std::to_string(pc->CurrentLevel));
        desc->SetParameter("CurrentRace", RaceNameOf(*pc));
        desc->SetParameter("CurrentClass", ClassNameOf(*pc));
    }
    // The same handlers serve the events, so a full redraw and a single update format the value
    // alike.
    OnAttackFactorUpdated();
    OnDefenseFactorUpdated();
    LoadAvatar(Avatar, *pc);
    // A member shown after a hero gets its own frame back.
    if (ui::Image* frame = AvatarLevelBg.Get()) {
        frame->SetSprite(pc->IsHero ? HeroLvl1Sprite : NormalLevelBg);
    }
    OnPrestigePointBalanceUpdated();
    // The button can be used only if a factory for the boost purchase was supplied; without one, a
    // tap could open nothing.
    SetInteractable(BoostButton, static_cast<bool>(BoostPurchasePrefab));
    if (engine::Node* list = Vert.Get()) {
        for (const auto& child : list->Children()) {
            // Removes the power widgets of the last draw. PowersStartRect and children without
            // that component are part of the layout and stay.
            if (child.get() != PowersStartRect.Get() && child->GetComponent<InstancedSpecialWidget>()) {
                child->Destroy();
            }
        }
        if (SpecialPrefab) {
            // Powers is a list given by the opener. It is not fetched again from the character
            // here, so a redraw shows the same powers until someone assigns a new list.
            for (const std::shared_ptr<InstancedSpecialPower>& power : Powers) {
                if (power) {
                    // The last argument tells the widget whether forging is allowed, hence the
                    // negated flag.
                    SpecialPrefab(*list, power, !DisableForgeButton);
                }
            }
        }
    }
}

// Activation and removal are barred during a run. The notice explaining this appears only for a
// party member, since the activate container is hidden for the active character.
void CharacterDetailsModal::ProcessCurrentCombatMode() {
    const bool inRun = InPartyRun(SO_CurrentCombatMode);
    ShowNode(ActivateButtonContainer, isPartyMember);
    SetInteractable(ActivateButton, !inRun);
    SetInteractable(RemoveButton, !inRun);
    ShowNode(CombatModeContainer, isPartyMember && inRun);
    // Past this point SO_CurrentCombatMode cannot be null, because InPartyRun answers false for
    // null.
    if (!inRun) {
        return;
    }
    if (ui::LocalizedText* notice = CombatModeInfoParams.Get()) {
        const std::shared_ptr<PlayerCharacter> active =
            SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
        if (ui::Text* label = notice->GetNode().GetComponent<ui::Text>()) {
            ShowAsPlainText(*label);
        }
        // The notice names the active character, who may differ from the member on display.
        notice->SetParameter("name", active ? ShownCharacterName(active->DisplayName) : std::string());
        const CombatMode mode = SO_CurrentCombatMode->Value();
        notice->SetParameter("loc", RunName(mode));
    }
}

std::string CharacterDetailsModal::RunName(CombatMode mode) const {
    // A generic lambda, because the two kinds of run have different types but the same path to a
    // name. A missing run, a missing item or a blank key each give an empty string.
    const auto nameOf = [](const auto& run) {
        return run && run->Item && !IsBlankText(run->Item->DisplayNameKey)
                   ? Translate(LocalizedStringExtensions::ToI2LocalizationTerm(run->Item->DisplayNameKey))
                   : std::string();
    };
    switch (mode) {
        case CombatMode::Tower:
            // The tower has a fixed term, whereas the other two modes take their name from the
            // run's own record.
            return Translate("TWR/TWR_TheTpwer");
        case CombatMode::Vaultreach:
            return nameOf(SO_CurrentDungeon ? SO_CurrentDungeon->Value : nullptr);
        case CombatMode::EventVaultreach:
            return nameOf(SO_CurrentEventDungeon ? SO_CurrentEventDungeon->Value : nullptr);
        default:
            return {};
    }
}

void CharacterDetailsModal::ShowGender(const PlayerCharacter& pc) {
    // The empty check below keeps the old picture when no sprite is configured for this gender;
    // the words still change.
    const std::string& picture = pc.GenderFemale ? GenderFemaleSprite : GenderMaleSprite;
    if (ui::Image* gender = GenderImage.Get(); gender && !picture.empty()) {
        gender->SetSprite(picture);
    }
    if (ui::LocalizedText* words = GenderLocalize.Get()) {
        // Sets a term instead of finished text, so the translation is left to the widget.
        words->SetTerm(pc.GenderFemale ? "CHR/CHR_Female" : "CHR/CHR_Male");
    }
}

// Does nothing until there is a character to show. While a member is on display, the event redraws
// that member's own value, not the active character's.
void CharacterDetailsModal::OnAttackFactorUpdated() {
    const std::shared_ptr<PlayerCharacter> pc = Shown();
    if (ui::Text* text = AFText.Get(); text && pc) {
        text->SetText(pc->Attack.DisplayString(5, false));
    }
}

void CharacterDetailsModal::OnDefenseFactorUpdated() {
    const std::shared_ptr<PlayerCharacter> pc = Shown();
    if (ui::Text* text = DFText.Get(); text && pc) {
        text->SetText(pc->Defense.DisplayString(5, false));
    }
}

// Goes through Shown as well, so a change in the active character's balance does not put its
// number on a member's page.
void CharacterDetailsModal::OnPrestigePointBalanceUpdated() {
    const std::shared_ptr<PlayerCharacter> pc = Shown();
    if (ui::Text* text = PPBalanceText.Get(); text && pc) {
        text->SetText(std::to_string(pc->PPBalance));
    }
}

void CharacterDetailsModal::OnActivatePlayerCharacterResponse(bool /*success*/) {
    if (SE_RemoveTopModalInStack) {
        SE_RemoveTopModalInStack->Raise();
    }
}

void CharacterDetailsModal::OnCloseButtonSelected() {
    PlayTap();
    if (SE_RemoveTopModalInStack) {
        SE_RemoveTopModalInStack->Raise();
    }
}

void CharacterDetailsModal::OnActivateButtonSelected() {
    PlayTap();
    // Repeats the condition that disables the button, so the request depends on the state at the
    // moment of the tap and not on the last redraw.
    if (!PartyMember || InPartyRun(SO_CurrentCombatMode)) {
        return;
    }
    // Disabled before the request goes out, so a second tap cannot send another one while the
    // first is pending.
    SetInteractable(ActivateButton, false);
    if (SE_RequestActivatePlayerCharacter) {
        SE_RequestActivatePlayerCharacter->Raise(PartyMember);
    }
    LogActivation("PartyActivateMember", *PartyMember);
}

void CharacterDetailsModal::OnRemoveButtonSelected() {
    PlayTap();
    // Both are needed: PartyMember may be set while the modal shows the active character, who is
    // not to be removed from here.
    if (!PartyMember || !isPartyMember) {
        return;
    }
    DeleteCharacterModal* confirm = DeleteCharacterModalPrefab.Instantiate();
    if (!confirm) {
        return;
    }
    // The order matters, as the confirmation's UpdateVisual returns at once when it has no
    // character.
    confirm->SetCharacter(PartyMember);
    confirm->UpdateVisual();
    if (SE_AddModalViewSwipeScreenStack) {
        // The deletion modal clears the stack of this same screen after a removal, so the two
        // names must stay equal.
        SE_AddModalViewSwipeScreenStack->Raise(confirm, SubscreenName::PartyScreen, true);
    }
}

void CharacterDetailsModal::OnBoostButtonSelected() {
    PlayTap();
    // An absent factory and a factory that returns null end the same way: a log line, and nothing
    // is opened.
    IModalView* boosts = BoostPurchasePrefab ? BoostPurchasePrefab(Shown()) : nullptr;
    if (!boosts) {
        Debug::Log("The boost purchase is not in this build");
        return;
    }
    if (SE_AddModalViewToStack) {
        SE_AddModalViewToStack->Raise(boosts, true);
    }
}

void CharacterDetailsModal::OnForgeButtonSelected() {
    PlayTap();
    if (SE_RequestSetSubscreenByName) {
        SE_RequestSetSubscreenByName->Raise(SubscreenName::ForgeScreen);
    }
    AnalyticsManager::LogEvent("ButtonSelect", cloud::ParameterNames::ItemName, "Forge");
}

// Cleans the entry, then either puts the old name back or stores the new one and announces it. A
// member and the active character take different paths, because other widgets read the active name
// from a variable of its own.
void CharacterDetailsModal::OnNameChangeConfirmSelected(const std::string& newValue) {
    PlayTap();
    const std::shared_ptr<PlayerCharacter> pc = Shown();
    if (!pc) {
        return;
    }
    const std::string name = SanitizeCharacterName(newValue);
    // An unchanged or emptied entry keeps the stored name (a default name is
    // stored as its keys and shown translated).
    if (IsBlankText(name) || name == ShownCharacterName(pc->DisplayName)) {
        // Puts the shown name back, so the field does not keep a rejected or empty entry.
        if (ui::InputField* input = CharacterNameInput.Get()) {
            input->SetTextWithoutNotify(ShownCharacterName(pc->DisplayName));
        }
        return;
    }
    pc->DisplayName = name;
    if (isPartyMember) {
        if (SE_PartyMemberNameUpdated) {
            SE_PartyMemberNameUpdated->Raise();
        }
        if (SE_ReqeustSaveCharacter) {
            // For a member the save is requested here with the record itself; the active
            // character's path only announces the change.
            SE_ReqeustSaveCharacter->Raise(pc);
        }
    } else {
        if (SO_PlayerCharacterName) {
            // Must be stored before the event below: the header redraws from this variable, not
            // from the record, and would otherwise show the old name.
            SO_PlayerCharacterName->Value = name;
        }
        if (SE_ActiveCharacterNameUpdated) {
            SE_ActiveCharacterNameUpdated->Raise();
        }
    }
    if (ui::InputField* input = CharacterNameInput.Get()) {
        // Shows the name as stored, which can differ from what was typed after cleaning.
        input->SetTextWithoutNotify(name);
    }
}

void CharacterDetailsModal::OnGenderButtonSelected() {
    PlayTap();
    const std::shared_ptr<PlayerCharacter> pc = Shown();
    if (!pc) {
        return;
    }
    // Changes the shared record in place, so whoever holds the same character sees it at once.
    pc->GenderFemale = !pc->GenderFemale;
    ShowGender(*pc);
    if (isPartyMember) {
        if (SE_ReqeustSaveCharacter) {
            SE_ReqeustSaveCharacter->Raise(pc);
        }
    } else if (SE_CharacterAvatarUpdated) {
        // Raised for the active character only, since the portrait and the navigation icons that
        // listen to it show nobody else.
        SE_CharacterAvatarUpdated->Raise();
    }
    if (SE_ActiveCharacterGenderUpdated) {
        SE_ActiveCharacterGenderUpdated->Raise();
    }
    // Passing the current flag keeps the same character on display while the avatar and the other
    // parts are drawn again.
    UpdateVisual(isPartyMember);
}

void CharacterDetailsModal::AvatarButtonSpecialsOverrideSelected() {
    PlayTap();
    // Handled like the boost purchase: without a factory, or with one that returns null, the tap
    // ends in a log line.
    IModalView* specials = SpecialsModalPrefab ? SpecialsModalPrefab() : nullptr;
    if (!specials) {
        Debug::Log("The special powers list is not in this build");
        return;
    }
    if (SE_AddModalViewSwipeScreenStack) {
        SE_AddModalViewSwipeScreenStack->Raise(specials, SubscreenName::PartyScreen, true);
    }
}

// ---- deletion ----

void DeleteCharacterModal::Bind(engine::AssetBinder& binder) {
    ModalView::Bind(binder);
    binder.Field("SO_CurrentCombatMode", SO_CurrentCombatMode);
    binder.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    binder.Field("SE_RemoveTopModalInStack", SE_RemoveTopModalInStack);
    binder.Field("SE_RequestRemovePlayerCharacter", SE_RequestRemovePlayerCharacter);
    binder.Field("SE_RemoveModalStack", SE_RemoveModalStack);
    binder.Field("SE_RemoveCharacterSuccess", SE_RemoveCharacterSuccess);
}

void DeleteCharacterModal::OnEnable() {
    ModalView::OnEnable();
    removed_.Listen<&DeleteCharacterModal::OnRemoveCharacterSuccess>(this, SE_RemoveCharacterSuccess);
}

void DeleteCharacterModal::OnDisable() {
    removed_.Stop<&DeleteCharacterModal::OnRemoveCharacterSuccess>(this, SE_RemoveCharacterSuccess);
    ModalView::OnDisable();
}

// Draws one of three cases: the active character, any character during a run, or one that may be
// deleted. The first two disable the button and replace the question with a warning.
void DeleteCharacterModal::UpdateVisual() {
    if (!character) {
        return;
    }
    LoadAvatar(AvatarImage, *character);
    ui::LocalizedText* desc = DescLocalize.Get();
    if (desc) {
        // The label sits on the same node as the localized text. It is set to plain text before a
        // character's name goes in as a parameter.
        if (ui::Text* label = desc->GetNode().GetComponent<ui::Text>()) {
            ShowAsPlainText(*label);
        }
    }
    const std::shared_ptr<PlayerCharacter> active = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    // Tested before the run, so the active character gets its own warning even while a run is
    // going on.
    if (SameCharacter(character, active)) {
        SetInteractable(DeleteButton, false);
        if (desc) {
            desc->SetTerm("DeleteCharActiveWarning");
        }
    } else if (InPartyRun(SO_CurrentCombatMode)) {
        SetInteractable(DeleteButton, false);
        if (desc) {
            desc->SetTerm("DeleteCharCombatModeWarning");
        }
    } else if (desc) {
        // The term stays as set up and only the name is filled in; the button is not touched in
        // this case.
        desc->SetParameter("char", ShownCharacterName(character->DisplayName));
    }
}

void DeleteCharacterModal::OnCloseButtonSelected() {
    PlayTap();
    if (SE_RemoveTopModalInStack) {
        SE_RemoveTopModalInStack->Raise();
    }
}

void DeleteCharacterModal::OnConfirmButtonSelected() {
    PlayTap();
    // The button is disabled in these cases; a stray tap still asks nothing.
    const std::shared_ptr<PlayerCharacter> active = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    // Evaluated again at the tap, because the active character or the combat mode may have changed
    // since the modal was drawn.
    if (!character || SameCharacter(character, active) || InPartyRun(SO_CurrentCombatMode)) {
        return;
    }
    // Both buttons are locked before the request is raised, so it can be neither repeated nor
    // dismissed with Cancel while the removal is pending.
    SetInteractable(DeleteButton, false);
    SetInteractable(CancelButton, false);
    if (SE_RequestRemovePlayerCharacter) {
        SE_RequestRemovePlayerCharacter->Raise(character);
    }
}

void DeleteCharacterModal::OnRemoveCharacterSuccess(bool /*success*/) {
    if (SE_RemoveModalStack) {
        // Clears the party screen's whole stack instead of just the top modal, so that no modal
        // left on it goes on showing the removed character.
        SE_RemoveModalStack->Raise(SubscreenName::PartyScreen);
    }
}

}  // namespace vr
