/*
 * Keeps the widgets that show the active character in step with shared state. A handler here takes
 * no data from its event: it reads the character, name, party or config from a shared variable, so
 * the new value must be stored before the event is raised. Listeners run from OnEnable to
 * OnDisable, and the header and the portrait also redraw on enabling to make up for events they
 * missed. A tap on the portrait builds a details modal, fills it and hands it over by event; the
 * footer buttons ask for a screen the same way.
 */
#include "characters/screens/CharacterHeader.h"

#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "characters/screens/CharacterNames.h"
#include "characters/screens/MotivationEmblem.h"
#include "common/BlankText.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "platform/engine/Asset.h"
#include "platform/localisation/Localization.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/Text.h"
#include "progression/PrestigeMath.h"

namespace vr {

namespace {

// An event that was not bound is null and is skipped, so callers need no check of their own.
void Raise(GameEvent* event) {
    if (event) {
        event->Raise();
    }
}

// Returns a shared pointer of its own, so the character outlives the handler even if the variable
// is switched meanwhile. An unbound variable and an empty one both give null, which leaves callers
// one case to test.
std::shared_ptr<PlayerCharacter> ActiveOf(const PartyMemberVariable* variable) {
    return variable ? variable->Value : nullptr;
}

}  // namespace

// ---- header ----

void CharacterHeaderScript::Bind(engine::AssetBinder& binder) {
    binder.Field("SO_PlayerCharacterName", SO_PlayerCharacterName);
    binder.Field("CharacterNameUpdatedGameEvent", CharacterNameUpdatedGameEvent);
    binder.Field("ActiveCharLevelUpdatedGameEvent", ActiveCharLevelUpdatedGameEvent);
    binder.Field("ActiveCharClassUpdatedGameEvent", ActiveCharClassUpdatedGameEvent);
    binder.Field("ActiveCharRaceUpdatedGameEvent", ActiveCharRaceUpdatedGameEvent);
}

void CharacterHeaderScript::OnEnable() {
    name_.Listen<&CharacterHeaderScript::OnCharacterNameUpdated>(this, CharacterNameUpdatedGameEvent);
    level_.Listen<&CharacterHeaderScript::OnActiveCharLevelUpdated>(this, ActiveCharLevelUpdatedGameEvent);
    // Class and race share a handler because one text shows both, so a change of either refreshes
    // the whole text.
    class_.Listen<&CharacterHeaderScript::OnActiveCharClassOrRaceUpdated>(this, ActiveCharClassUpdatedGameEvent);
    race_.Listen<&CharacterHeaderScript::OnActiveCharClassOrRaceUpdated>(this, ActiveCharRaceUpdatedGameEvent);
    // A default name is made of terms: it follows the language as the summary does.
    languageListener_ = localisation::Localization::Global().AddLocalizeListener([this] { OnCharacterNameUpdated(); });
    OnCharacterNameUpdated();
}

void CharacterHeaderScript::OnDisable() {
    // The listener's lambda holds a bare this pointer. Left registered, it would be called on the
    // next language change even if the header were gone by then.
    localisation::Localization::Global().RemoveLocalizeListener(languageListener_);
    // Back to the field's initial value, so the id of a removed listener is not kept.
    languageListener_ = 0;
    // Each Stop names the same method and event as its Listen in OnEnable; change the two
    // together.
    race_.Stop<&CharacterHeaderScript::OnActiveCharClassOrRaceUpdated>(this, ActiveCharRaceUpdatedGameEvent);
    class_.Stop<&CharacterHeaderScript::OnActiveCharClassOrRaceUpdated>(this, ActiveCharClassUpdatedGameEvent);
    level_.Stop<&CharacterHeaderScript::OnActiveCharLevelUpdated>(this, ActiveCharLevelUpdatedGameEvent);
    name_.Stop<&CharacterHeaderScript::OnCharacterNameUpdated>(this, CharacterNameUpdatedGameEvent);
}

void CharacterHeaderScript::Start() {
    // Picks up a name that was stored after OnEnable without an event.
    OnCharacterNameUpdated();
}

// The variable holds the name as stored, and ShownCharacterName turns it into the text to display.
// An unbound variable counts as an empty name.
void CharacterHeaderScript::OnCharacterNameUpdated() {
    if (ui::Text* header = CharacterHeader.Get()) {
        // Comes before SetText because the name can be text the player typed in the details modal.
        ShowAsPlainText(*header);
        header->SetText(ShownCharacterName(SO_PlayerCharacterName ? SO_PlayerCharacterName->Value : std::string()));
    }
}

// No level is passed on: the text is only told to rebuild itself and has to find the current value
// on its own.
void CharacterHeaderScript::OnActiveCharLevelUpdated() {
    if (ui::LocalizedText* level = LevelLocalize.Get()) {
        level->Refresh();
    }
}

void CharacterHeaderScript::OnActiveCharClassOrRaceUpdated() {
    if (ui::LocalizedText* classRace = ClassRaceLocalize.Get()) {
        classRace->Refresh();
    }
}

// ---- portrait ----

void CharacterPortrait::Bind(engine::AssetBinder& binder) {
    binder.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    binder.Field("SO_CharacterParty", SO_CharacterParty);
    binder.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
    binder.Field("AddModalViewGameEvent", AddModalViewGameEvent);
    binder.Field("SE_CharacterAvatarUpdated", SE_CharacterAvatarUpdated);
    binder.Field("SE_CurrentHuntUpdated", SE_CurrentHuntUpdated);
    binder.Field("SE_HuntCoreDataLoaded", SE_HuntCoreDataLoaded);
    binder.Field("SO_MotivationIconsList", SO_MotivationIconsList);
}

void CharacterPortrait::OnEnable() {
    avatar_.Listen<&CharacterPortrait::OnCharacterAvatarUpdated>(this, SE_CharacterAvatarUpdated);
    hunt_.Listen<&CharacterPortrait::OnUpdatePartyMotivationIcon>(this, SE_CurrentHuntUpdated);
    huntData_.Listen<&CharacterPortrait::OnHuntCoreDataLoaded>(this, SE_HuntCoreDataLoaded);
    // The section's header is hidden while the character loads, so it
    // catches up with the avatar it missed.
    OnCharacterAvatarUpdated();
}

void CharacterPortrait::OnDisable() {
    huntData_.Stop<&CharacterPortrait::OnHuntCoreDataLoaded>(this, SE_HuntCoreDataLoaded);
    hunt_.Stop<&CharacterPortrait::OnUpdatePartyMotivationIcon>(this, SE_CurrentHuntUpdated);
    avatar_.Stop<&CharacterPortrait::OnCharacterAvatarUpdated>(this, SE_CharacterAvatarUpdated);
}

// The order matters: UpdateVisual reads DisableForgeButton and Powers, so both are set before it,
// and the modal is drawn before it is raised for display.
void CharacterPortrait::AvatarButtonClicked() {
    Raise(SE_RequestPlayButtonTap);
    CharacterDetailsModal* details = DetailsModalPrefab.Instantiate();
    if (!details) {
        return;
    }
    // This hides the modal's forge button container and is also passed, negated, to each power
    // widget it creates.
    details->DisableForgeButton = true;
    // With no active character the power list stays as the template made it, and UpdateVisual
    // stops before it draws any character.
    if (const std::shared_ptr<PlayerCharacter> active = ActiveOf(SO_ActivePlayerCharacter)) {
        details->Powers = active->SpecialPowers()->Powers();
    }
    // False selects the active character, which the modal reads from its own variable, so no
    // character is passed from here.
    details->UpdateVisual(false);
    if (AddModalViewGameEvent) {
        AddModalViewGameEvent->Raise(details);
    }
}

// With no active character the last avatar, frame and emblem stay as they are.
void CharacterPortrait::OnCharacterAvatarUpdated() {
    const std::shared_ptr<PlayerCharacter> active = ActiveOf(SO_ActivePlayerCharacter);
    if (!active) {
        return;
    }
    if (ui::Image* avatar = Avatar.Get()) {
        const std::string address = active->AvatarFilename();
        // A blank address keeps the picture already loaded instead of asking for a sprite without
        // a name.
        if (!IsBlankText(address)) {
            avatar->LoadSprite(address, true);
        }
    }
    ShowEmblem(false);
    // A member shown after a hero gets the normal frame back.
    if (ui::Image* frame = AvatarBG.Get()) {
        frame->SetSprite(active->IsHero ? HeroLv1BG : NormalBG);
    }
}

void CharacterPortrait::OnUpdatePartyMotivationIcon() {
    // Hunt events pass true where the avatar update passes false; the flag goes unchanged to
    // MotivationEmblemSprite, which picks the sprite.
    ShowEmblem(true);
}

// An empty sprite name leaves the emblem untouched, both its picture and whether it is visible.
// The node is switched on here but not off.
void CharacterPortrait::ShowEmblem(bool fallBackToNone) {
    ui::Image* emblem = PartyTitleImage.Get();
    if (!emblem) {
        return;
    }
    // This local pointer keeps the party alive while the raw pointer from get() is in use on the
    // next line.
    const std::shared_ptr<CharacterParty> party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    const std::string sprite = MotivationEmblemSprite(party.get(), SO_MotivationIconsList, fallBackToNone);
    if (!sprite.empty()) {
        emblem->LoadSprite(sprite, true);
        emblem->GetNode().SetActive(true);
    }
}

// ---- avatar on navigation buttons ----

void CharacterAvatarIcon::Bind(engine::AssetBinder& binder) {
    binder.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    binder.Field("SE_CharacterAvatarUpdated", SE_CharacterAvatarUpdated);
}

void CharacterAvatarIcon::OnEnable() {
    avatar_.Listen<&CharacterAvatarIcon::OnCharacterAvatarUpdated>(this, SE_CharacterAvatarUpdated);
}

void CharacterAvatarIcon::OnDisable() {
    avatar_.Stop<&CharacterAvatarIcon::OnCharacterAvatarUpdated>(this, SE_CharacterAvatarUpdated);
}

// Needs both a character and an icon; if either is missing, or the address is blank, the icon
// keeps its present picture.
void CharacterAvatarIcon::OnCharacterAvatarUpdated() {
    const std::shared_ptr<PlayerCharacter> active = ActiveOf(SO_ActivePlayerCharacter);
    ui::Image* icon = Icon.Get();
    if (!active || !icon) {
        return;
    }
    const std::string address = active->AvatarFilename();
    if (!IsBlankText(address)) {
        icon->LoadSprite(address, true);
    }
}

// ---- character page footer ----

void CharacterFooterButtons::Bind(engine::AssetBinder& binder) {
    binder.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    binder.Field("SO_VersionConfig", SO_VersionConfig);
    binder.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
    binder.Field("SE_RequestSetSubscreenByName", SE_RequestSetSubscreenByName);
    binder.Field("SE_XPBalanceUpdated", SE_XPBalanceUpdated);
}

void CharacterFooterButtons::OnEnable() {
    xp_.Listen<&CharacterFooterButtons::OnXPBalanceUpdated>(this, SE_XPBalanceUpdated);
}

void CharacterFooterButtons::OnDisable() {
    xp_.Stop<&CharacterFooterButtons::OnXPBalanceUpdated>(this, SE_XPBalanceUpdated);
}

// The shared path of the three footer buttons: the tap event goes first, then the request that
// names the screen. The change of screen is left to the listeners of that request.
void CharacterFooterButtons::Go(SubscreenName name) const {
    Raise(SE_RequestPlayButtonTap);
    if (SE_RequestSetSubscreenByName) {
        SE_RequestSetSubscreenByName->Raise(name);
    }
}

void CharacterFooterButtons::OnAchButtonSelected() {
    Go(SubscreenName::AchievementsScreen);
}

void CharacterFooterButtons::OnHuntButtonSelected() {
    Go(SubscreenName::HuntScreen);
}

void CharacterFooterButtons::OnPartyButtonSelected() {
    Go(SubscreenName::PartyScreen);
}

void CharacterFooterButtons::OnXPBalanceUpdated() {
    const std::shared_ptr<PlayerCharacter> active = ActiveOf(SO_ActivePlayerCharacter);
    ui::Image* image = PartyButtonImage.Get();
    // Without a character, an image or a loaded config the question cannot be answered, so the
    // button keeps its sprite.
    if (!active || !image || !SO_VersionConfig || !SO_VersionConfig->Value) {
        return;
    }
    // The question is about the next level: a character at level 4 is tested against the cost of
    // level 5.
    const bool affordable =
        CanLevel(SO_VersionConfig->Value->PrestigeConfig, active->XPBalance(), active->CurrentLevel + 1);
    // Sets one sprite or the other on each update, so the hint also goes away once the XP is
    // spent.
    image->SetSprite(affordable ? LevelSprite : PartySprite);
}

}  // namespace vr
