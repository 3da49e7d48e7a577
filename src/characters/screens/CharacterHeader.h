#pragma once

// The widgets that keep the active character in view across the app: the
// character section's header (name, level, race and class, with the slots
// the balance widgets and the level-up button go into), the portrait that
// opens the character's details, the avatar on the character footer button
// and sub-menu entry, and the character page's footer buttons, whose party
// button becomes a level-up hint while the next level is affordable. They
// follow events and change no record.
//
// The header's parts, under "Header Character": "Titles/Title" (the page's
// title) and, under "CharacterHeader", "Portrait", "Name", "Level",
// "ClassRace", "LevelUpButtonSlot" (68x26) and, under "Balances",
// "GoldBalanceSlot", "XPBalanceSlot" (136x26) and "PPBalanceSlot" (64x26):
// empty rectangles that other features fill with their widgets.

#include "app/modals/ModalTemplate.h"
#include "app/navigation/EventHook.h"
#include "app/navigation/StandardHeaderScript.h"
#include "characters/screens/CharacterModals.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/SubscreenName.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vr {

namespace ui {
class Image;
class LocalizedText;
class Text;
}  // namespace ui

class CharacterHeaderScript : public StandardHeaderScript {
public:
    engine::Handle<ui::Text> CharacterHeader;
    StringVariableNonSerialized* SO_PlayerCharacterName = nullptr;
    engine::Handle<ui::LocalizedText> LevelLocalize;
    engine::Handle<ui::LocalizedText> ClassRaceLocalize;
    GameEvent* CharacterNameUpdatedGameEvent = nullptr;
    GameEvent* ActiveCharLevelUpdatedGameEvent = nullptr;
    GameEvent* ActiveCharClassUpdatedGameEvent = nullptr;
    GameEvent* ActiveCharRaceUpdatedGameEvent = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "CharacterHeaderScript"; }

    void OnCharacterNameUpdated();
    void OnActiveCharLevelUpdated();
    void OnActiveCharClassOrRaceUpdated();
    void UpdateCharLeveTextString() {}

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    EventHook<> name_;
    std::uint64_t languageListener_ = 0;
    EventHook<> level_;
    EventHook<> class_;
    EventHook<> race_;
};

class CharacterPortrait : public engine::Component {
public:
    PartyMemberVariable* SO_ActivePlayerCharacter = nullptr;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    MotivationIconsListVariable* SO_MotivationIconsList = nullptr;
    engine::Handle<ui::Image> Avatar;
    engine::Handle<ui::Image> AvatarBG;
    engine::Handle<ui::Image> PartyTitleImage;
    std::string HeroLv1BG = "Orange Button 9 Patch 17x17";
    ModalTemplate<CharacterDetailsModal> DetailsModalPrefab;
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    GameEventIModalView* AddModalViewGameEvent = nullptr;
    GameEvent* SE_CharacterAvatarUpdated = nullptr;
    GameEvent* SE_CurrentHuntUpdated = nullptr;
    GameEvent* SE_HuntCoreDataLoaded = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "CharacterPortrait"; }

    void AvatarButtonClicked();
    void OnCharacterAvatarUpdated();
    void OnUpdatePartyMotivationIcon();
    void OnHuntCoreDataLoaded() { OnUpdatePartyMotivationIcon(); }
    // The frame an avatar of a member shows; a hero replaces it.
    std::string NormalBG = "Blue Button 9 Patch 17x17";

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowEmblem(bool fallBackToNone);

    EventHook<> avatar_;
    EventHook<> hunt_;
    EventHook<> huntData_;
};

// The active character's avatar on a navigation button's icon. It sits
// beside the navigation's own footer button or sub-menu entry, which keep
// their behaviour.
class CharacterAvatarIcon : public engine::Component {
public:
    PartyMemberVariable* SO_ActivePlayerCharacter = nullptr;
    GameEvent* SE_CharacterAvatarUpdated = nullptr;
    engine::Handle<ui::Image> Icon;

    void Bind(engine::AssetBinder& binder) override;
    void OnCharacterAvatarUpdated();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    EventHook<> avatar_;
};

class CharacterMainFooterButton : public CharacterAvatarIcon {
public:
    std::string TypeName() const override { return "CharacterMainFooterButton"; }
};

class CharacterSubScreenButton : public CharacterAvatarIcon {
public:
    std::string TypeName() const override { return "CharacterSubScreenButton"; }
};

class CharacterFooterButtons : public engine::Component {
public:
    PartyMemberVariable* SO_ActivePlayerCharacter = nullptr;
    VersionConfigVariable* SO_VersionConfig = nullptr;
    engine::Handle<ui::Image> PartyButtonImage;
    std::string LevelSprite = "Level Notice Icon";
    std::string PartySprite = "Sub Menu Party Icon";
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    GameEventOfSubscreenName* SE_RequestSetSubscreenByName = nullptr;
    GameEvent* SE_XPBalanceUpdated = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "CharacterFooterButtons"; }

    void OnAchButtonSelected();
    void OnHuntButtonSelected();
    void OnPartyButtonSelected();
    void OnXPBalanceUpdated();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Go(SubscreenName name) const;

    EventHook<> xp_;
};

}  // namespace vr
