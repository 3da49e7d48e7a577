#pragma once

// The party page: one slot per character of the account except the active
// one, most recently activated first, then a slot that recruits a character
// (or leads to the hero shop once the party is full). While a slot is
// alive its character earns idle gold for the party and reports it to the
// tracker; a character of the current party earns nothing during a dungeon
// or tower run. The party icon list shows the other four members of the
// current party. Names are drawn as plain text.

#include "app/WhenInView.h"
#include "app/modals/ModalTemplate.h"
#include "app/navigation/EventHook.h"
#include "app/navigation/SubMatrixScreen.h"
#include "characters/screens/CharacterModals.h"
#include "framework/CombatModeVariable.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/SubscreenName.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"

#include <functional>
#include <memory>
#include <string>

namespace vr {

namespace ui {
class Button;
class Image;
class LocalizedText;
class RectTransform;
class ScrollRect;
class Text;
}  // namespace ui

class PartyMember;

// The party page: one slot for each other member, most recently played first,
// and "Slot New". Each announcement of the members rebuilds the slots while
// the page is in view; one made while it is out of view is rebuilt when the
// page comes into view.
class PartyScreenScript : public SubMatrixScreen {
public:
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    PartyMemberVariable* SO_ActivePlayerCharacter = nullptr;
    StringVariableNonSerialized* SO_PlayerCharacterName = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    GameEvent* SE_RequestPlayPageSwipe = nullptr;
    GameEventOfSubscreenName* SE_RequestSetSubscreenByName = nullptr;
    GameEventOfIModalViewAndSubMatrixScreen* SE_AddModalViewSubScreen = nullptr;
    GameEvent* CharacterNameUpdatedGameEvent = nullptr;
    GameEvent* SE_PartyMembersListUpdated = nullptr;
    GameEvent* SE_CurrentHuntUpdated = nullptr;
    // Builds one slot inside the list.
    std::function<PartyMember&(engine::Node& list)> PartyMemberPrefab;
    ModalTemplate<CharacterDetailsModal> DetailsModalPrefab;
    std::function<IModalView*()> PartyMovesModalPrefab;
    // Pressable only while the party moves are in the build.
    engine::Handle<ui::Button> PartyMovesButton;
    engine::Handle<ui::Text> PartyHeaderText;
    engine::Handle<ui::Text> PartyTitleText;
    engine::Handle<engine::Node> PartyTitleContainer;
    engine::Handle<engine::Node> PartyContainerVert;
    engine::Handle<ui::ScrollRect> PartyScroller;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "PartyScreenScript"; }

    static std::string HeaderText(const std::string& name);
    void OnCharacterNameUpdated();
    void OnUpdatePartyMotivationIcon();
    void OnPartyMemmbersUpdated();
    void OnCharacterDetailsButtonSelected();
    void OnPartyMovesButtonSelected();
    void OnHistoryButtonSelected();
    void HireHeroesButtonSelected();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void LateUpdate() override;

private:
    void Tap() const;
    void Navigate(vr::SubscreenName name) const;

    WhenInView shown_;
    EventHook<> nameUpdated_;
    EventHook<> membersUpdated_;
    EventHook<> huntUpdated_;
};

class PartyMember : public engine::Component {
public:
    VersionConfigVariable* SO_VersionConfig = nullptr;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    CombatModeVariable* SO_CurrentCombatMode = nullptr;
    GameEventInt* SE_PartyMemberEarnGold = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    GameEventOfSubscreenName* SE_RequestSetSubscreenByName = nullptr;
    GameEventIModalView* AddModalViewGameEvent = nullptr;
    GameEventOfIModalViewSubscreenNameBool* SE_AddModalViewSwipeScreenStack = nullptr;
    GameEvent* SE_ActiveCharacterGenderUpdated = nullptr;
    GameEvent* SE_PartyMemberNameUpdated = nullptr;
    GameEvent* SE_CurrentCombatModeUpdated = nullptr;
    ModalTemplate<CharacterGenderModal> ChooseGenderModal;
    ModalTemplate<CharacterDetailsModal> DetailsModalPrefab;
    engine::Handle<engine::Node> OccupiedContainer;
    engine::Handle<engine::Node> UnoccupiedContainer;
    engine::Handle<ui::Image> NewCharPortraitBG;
    engine::Handle<ui::Image> NewCharPortrait;
    std::string HeroSprite = "Sub Menu CharacterBundles Icon";
    std::string NormalSprite = "Sub Menu Party Icon";
    engine::Handle<ui::LocalizedText> NewCharDesc;
    engine::Handle<ui::Image> CharacterAvatar;
    engine::Handle<ui::RectTransform> ProgressFrame;
    engine::Handle<ui::RectTransform> ProgressImage;
    engine::Handle<ui::LocalizedText> InfoParams;
    engine::Handle<ui::LocalizedText> DisabledParams;
    engine::Handle<engine::Node> DisabledRect;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "PartyMember"; }

    const std::shared_ptr<PlayerCharacter>& PartyMemberInfo() const { return partyMemberInfo; }
    void SetPartyMemberInfo(std::shared_ptr<PlayerCharacter> pc) { partyMemberInfo = std::move(pc); }
    float SecsToGoldGen();
    float maxProgressWidth() const;
    // The width the bar shows filled, in the track's pixels.
    float BarWidth() const;
    float UpdateInterval() const { return updateInterval; }
    bool GoldGenDisabled() const { return goldGenDisabled; }
    int GoldAccumulated() const { return goldAccumulated; }

    void UpdateVisual();
    void OnCombatModeUpdated();
    void OnCharacterDetailsButtonSelected();
    void OnNewCharButtonSelected();
    // One frame of idle gold (scaled seconds).
    void Earn(float dt);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    void Tap() const;
    bool InCurrentParty() const;
    void SetBarFill(float fraction);
    void OnRedraw() { UpdateVisual(); }

    std::shared_ptr<PlayerCharacter> partyMemberInfo;
    float accumulatedTime = 0.0f;
    float updateInterval = 1.0f;
    int goldAccumulated = 0;
    float goldTimeAccum = 0.0f;
    float secsToGoldGen = 0.0f;
    bool goldGenDisabled = false;
    engine::Handle<ui::Image> barFill_;
    EventHook<> genderUpdated_;
    EventHook<> nameUpdated_;
    EventHook<> combatModeUpdated_;
};

class PartyMemberIcon : public engine::Component {
public:
    std::shared_ptr<PlayerCharacter> PartyMember;
    engine::Handle<ui::Image> Icon;
    std::string DefaultSprite = "Sub Menu Party Icon";

    std::string TypeName() const override { return "PartyMemberIcon"; }
    void UpdateVisual();
};

class PartyIconList : public engine::Component {
public:
    static constexpr int kIcons = 4;

    CharacterPartyVariable* SO_CharacterParty = nullptr;
    PartyMemberVariable* SO_ActivePlayerCharacter = nullptr;
    std::function<PartyMemberIcon&(engine::Node& row)> PartyMemberIconPrefab;
    engine::Handle<engine::Node> PartyMembersContainer;
    GameEvent* SE_PartyMembersUpdated = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "PartyIconList"; }

    void OnPartyMembersUpdate();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    EventHook<> membersUpdated_;
};

// A check mark the scene's controls show and hide.
class PartyMemberCheckbox : public engine::Component {
public:
    engine::Handle<ui::Image> CheckboxImage;

    std::string TypeName() const override { return "PartyMemberCheckbox"; }
    void Activate();
    void Deactivate();
};

}  // namespace vr
