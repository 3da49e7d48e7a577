/*
 * Draws the party page and its slots, runs the idle gold that occupied slots earn, and fills a row
 * of party icons. An announcement of the members makes the page throw away its slots and build
 * them anew from the shared party variable. A slot is given its character before it is first
 * drawn; one without a character becomes the recruiting slot. From then on the slot's frame update
 * drives its gold timers and raises an event with the sum earned. Requests for other screens and
 * modals go out as events too.
 */
#include "characters/screens/PartyScreen.h"

#include "characters/records/CharacterClass.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "characters/records/Race.h"
#include "characters/screens/CharacterNames.h"
#include "common/AnalyticsManager.h"
#include "common/BlankText.h"
#include "common/Debug.h"
#include "common/LocalizedStringExtensions.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Routine.h"
#include "platform/localisation/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace vr {

namespace {

// Get yields null for a node that is not there, so callers can pass an optional node without a
// check.
void ShowNode(const engine::Handle<engine::Node>& node, bool on) {
    if (engine::Node* n = node.Get()) {
        n->SetActive(on);
    }
}

void Raise(GameEvent* event) {
    if (event) {
        event->Raise();
    }
}

}  // namespace

// ---- the screen ----

void PartyScreenScript::Bind(engine::AssetBinder& binder) {
    SubMatrixScreen::Bind(binder);
    binder.Field("SO_CharacterParty", SO_CharacterParty);
    binder.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    binder.Field("SO_PlayerCharacterName", SO_PlayerCharacterName);
    binder.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
    binder.Field("SE_RequestPlayPageSwipe", SE_RequestPlayPageSwipe);
    binder.Field("SE_RequestSetSubscreenByName", SE_RequestSetSubscreenByName);
    binder.Field("SE_AddModalViewSubScreen", SE_AddModalViewSubScreen);
    binder.Field("CharacterNameUpdatedGameEvent", CharacterNameUpdatedGameEvent);
    binder.Field("SE_PartyMembersListUpdated", SE_PartyMembersListUpdated);
    binder.Field("SE_CurrentHuntUpdated", SE_CurrentHuntUpdated);
}

// The three handlers run once by hand after the hooks are set, so the page shows the present state
// and not only later changes. Each Listen needs its Stop in OnDisable with the same handler and
// event.
void PartyScreenScript::OnEnable() {
    nameUpdated_.Listen<&PartyScreenScript::OnCharacterNameUpdated>(this, CharacterNameUpdatedGameEvent);
    membersUpdated_.Listen<&PartyScreenScript::OnPartyMemmbersUpdated>(this, SE_PartyMembersListUpdated);
    huntUpdated_.Listen<&PartyScreenScript::OnUpdatePartyMotivationIcon>(this, SE_CurrentHuntUpdated);
    SubMatrixScreen::OnEnable();
    // The party may have been announced before the page existed.
    OnUpdatePartyMotivationIcon();
    OnCharacterNameUpdated();
    OnPartyMemmbersUpdated();
}

void PartyScreenScript::OnDisable() {
    huntUpdated_.Stop<&PartyScreenScript::OnUpdatePartyMotivationIcon>(this, SE_CurrentHuntUpdated);
    membersUpdated_.Stop<&PartyScreenScript::OnPartyMemmbersUpdated>(this, SE_PartyMembersListUpdated);
    nameUpdated_.Stop<&PartyScreenScript::OnCharacterNameUpdated>(this, CharacterNameUpdatedGameEvent);
    SubMatrixScreen::OnDisable();
}

void PartyScreenScript::Start() {
    if (ui::Button* moves = PartyMovesButton.Get()) {
        moves->SetInteractable(static_cast<bool>(PartyMovesModalPrefab));
    }
    if (ui::Text* header = PartyHeaderText.Get()) {
        ShowAsPlainText(*header);
        header->SetText(HeaderText(SO_PlayerCharacterName ? SO_PlayerCharacterName->Value : std::string()));
    }
}

// Puts the name where the translation has its first {0}: "{0}'s Party" with the name Hero becomes
// "Hero's Party". The result is not searched again, so a {0} within the name is left alone. A
// translation without the slot would drop the name, so the English wording is used instead.
std::string PartyScreenScript::HeaderText(const std::string& name) {
    const std::string shown = ShownCharacterName(name);
    std::string text = localisation::Localization::Global().GetTranslation("PartyHeader");
    const std::string slot = "{0}";
    const std::size_t at = text.find(slot);
    if (at == std::string::npos) {
        return shown + "'s Party";
    }
    return text.replace(at, slot.size(), shown);
}

void PartyScreenScript::OnCharacterNameUpdated() {
    ui::Text* header = PartyHeaderText.Get();
    if (!header) {
        return;
    }
    ShowAsPlainText(*header);
    header->SetText(HeaderText(SO_PlayerCharacterName ? SO_PlayerCharacterName->Value : std::string()));
}

// Despite its name this sets the party's title, not an icon. With a blank title or no party the
// container is hidden.
void PartyScreenScript::OnUpdatePartyMotivationIcon() {
    const std::shared_ptr<CharacterParty> party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    const std::string title = party ? party->PartyTitle() : std::string();
    if (ui::Text* text = PartyTitleText.Get()) {
        text->SetText(title);
    }
    ShowNode(PartyTitleContainer, !IsBlankText(title));
}

// Takes up a rebuild that was put off while the page was out of view.
void PartyScreenScript::LateUpdate() {
    if (shown_.Due(GetNode())) {
        OnPartyMemmbersUpdated();
    }
}

void PartyScreenScript::OnPartyMemmbersUpdated() {
    engine::Node* list = PartyContainerVert.Get();
    // A slot for each member of a long-played party is a part of every
    // launch: a page out of view builds them when it comes into view.
    if (!list || !shown_.Now(GetNode())) {
        return;
    }
    // Children without a PartyMember component stay. The clearing comes before the checks below,
    // so without an active character or a slot prefab the list ends up with no slots, not even the
    // recruiting one.
    for (const auto& child : list->Children()) {
        if (child->GetComponent<PartyMember>()) {
            child->Destroy();
        }
    }
    const std::shared_ptr<PlayerCharacter> active = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    const std::shared_ptr<CharacterParty> party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    if (!active || !PartyMemberPrefab) {
        return;
    }
    if (party) {
        for (const std::shared_ptr<PlayerCharacter>& pc : ByLastActivation(*party)) {
            // Matched by KeyId, not by pointer, so another object for the same character is
            // skipped as well.
            if (pc->KeyId == active->KeyId) {
                continue;
            }
            PartyMember& slot = PartyMemberPrefab(*list);
            // Named by the character, so a script taps the one it means.
            slot.GetNode().SetName("Slot " + pc->KeyId);
            // The character has to be set before UpdateVisual, which decides by it whether the
            // slot is drawn as occupied.
            slot.SetPartyMemberInfo(pc);
            slot.UpdateVisual();
        }
    }
    // This slot is never given a character, which is what makes UpdateVisual draw it as the
    // recruiting one. It is built even when there is no party.
    PartyMember& newSlot = PartyMemberPrefab(*list);
    newSlot.GetNode().SetName("Slot New");
    newSlot.UpdateVisual();
    // The lambda captures nothing and takes the page as a parameter: a coroutine keeps its
    // parameters in its own frame, while captures would live in the lambda object, which is gone
    // once this statement ends. Waiting for the end of the frame puts the scrolling after the
    // slots have been added.
    StartRoutine([](PartyScreenScript& self) -> engine::Routine {
        co_await engine::EndOfFrame{};
        if (ui::ScrollRect* scroller = self.PartyScroller.Get()) {
            scroller->SetVerticalNormalizedPosition(1.0f);
        }
    }(*this));
}

void PartyScreenScript::Tap() const {
    Raise(SE_RequestPlayButtonTap);
}

void PartyScreenScript::Navigate(vr::SubscreenName name) const {
    if (SE_RequestSetSubscreenByName) {
        SE_RequestSetSubscreenByName->Raise(name);
    }
}

// Powers is filled before UpdateVisual so that the drawing can use it. Without an active character
// the modal still opens, with Powers left as it was.
void PartyScreenScript::OnCharacterDetailsButtonSelected() {
    Tap();
    CharacterDetailsModal* details = DetailsModalPrefab.Instantiate();
    if (!details) {
        return;
    }
    const std::shared_ptr<PlayerCharacter> active = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    if (active) {
        details->Powers = active->SpecialPowers()->Powers();
    }
    details->UpdateVisual(false);
    if (SE_AddModalViewSubScreen) {
        SE_AddModalViewSubScreen->Raise(details, this);
    }
}

void PartyScreenScript::OnPartyMovesButtonSelected() {
    Tap();
    // Calling an empty std::function throws, so it is tested first; a builder that returns null
    // ends in the same log line.
    IModalView* moves = PartyMovesModalPrefab ? PartyMovesModalPrefab() : nullptr;
    if (!moves) {
        Debug::Log("The party moves are not in this build");
        return;
    }
    if (SE_AddModalViewSubScreen) {
        SE_AddModalViewSubScreen->Raise(moves, this);
    }
}

void PartyScreenScript::OnHistoryButtonSelected() {
    Tap();
    Raise(SE_RequestPlayPageSwipe);
    Navigate(vr::SubscreenName::HistoryScreen);
    AnalyticsManager::LogEvent("ButtonSelect", cloud::ParameterNames::ItemName, "History");
}

void PartyScreenScript::HireHeroesButtonSelected() {
    Tap();
    Raise(SE_RequestPlayPageSwipe);
    Navigate(vr::SubscreenName::CharacterBundlesScreen);
}

// ---- one slot ----

void PartyMember::Bind(engine::AssetBinder& binder) {
    binder.Field("SO_VersionConfig", SO_VersionConfig);
    binder.Field("SO_CharacterParty", SO_CharacterParty);
    binder.Field("SO_CurrentCombatMode", SO_CurrentCombatMode);
    binder.Field("SE_PartyMemberEarnGold", SE_PartyMemberEarnGold);
    binder.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
    binder.Field("SE_RequestSetSubscreenByName", SE_RequestSetSubscreenByName);
    binder.Field("AddModalViewGameEvent", AddModalViewGameEvent);
    binder.Field("SE_AddModalViewSwipeScreenStack", SE_AddModalViewSwipeScreenStack);
    binder.Field("SE_ActiveCharacterGenderUpdated", SE_ActiveCharacterGenderUpdated);
    binder.Field("SE_PartyMemberNameUpdated", SE_PartyMemberNameUpdated);
    binder.Field("SE_CurrentCombatModeUpdated", SE_CurrentCombatModeUpdated);
}

// Nothing is drawn here, so whoever builds a slot has to call UpdateVisual. A combat mode change
// has its own handler because it also decides whether the slot earns.
void PartyMember::OnEnable() {
    genderUpdated_.Listen<&PartyMember::OnRedraw>(this, SE_ActiveCharacterGenderUpdated);
    nameUpdated_.Listen<&PartyMember::OnRedraw>(this, SE_PartyMemberNameUpdated);
    combatModeUpdated_.Listen<&PartyMember::OnCombatModeUpdated>(this, SE_CurrentCombatModeUpdated);
}

void PartyMember::OnDisable() {
    combatModeUpdated_.Stop<&PartyMember::OnCombatModeUpdated>(this, SE_CurrentCombatModeUpdated);
    nameUpdated_.Stop<&PartyMember::OnRedraw>(this, SE_PartyMemberNameUpdated);
    genderUpdated_.Stop<&PartyMember::OnRedraw>(this, SE_ActiveCharacterGenderUpdated);
}

void PartyMember::Start() {
    SetBarFill(0.0f);
}

void PartyMember::Tap() const {
    Raise(SE_RequestPlayButtonTap);
}

// Compares by KeyId and passes over null places. An empty slot or a missing party counts as
// outside the current party.
bool PartyMember::InCurrentParty() const {
    const std::shared_ptr<CharacterParty> party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    if (!party || !partyMemberInfo) {
        return false;
    }
    const auto current = party->CurrentParty();
    return std::any_of(current.begin(), current.end(),
                       [this](const auto& pc) { return pc && pc->KeyId == partyMemberInfo->KeyId; });
}

float PartyMember::maxProgressWidth() const {
    const ui::RectTransform* frame = ProgressFrame.Get();
    return frame ? frame->width() : 0.0f;
}

// The Image is looked up on the bar's node and kept in barFill_. While none is found, each call
// looks again.
void PartyMember::SetBarFill(float fraction) {
    if (!barFill_) {
        if (ui::RectTransform* bar = ProgressImage.Get()) {
            barFill_ = engine::Handle<ui::Image>(bar->GetNode().GetComponent<ui::Image>());
        }
    }
    if (ui::Image* fill = barFill_.Get()) {
        fill->fillAmount = fraction;
    }
}

// Filling changes fillAmount and not the rectangle, so a bar 200 wide that is a quarter full gives
// 50.
float PartyMember::BarWidth() const {
    const ui::RectTransform* bar = ProgressImage.Get();
    const ui::Image* fill = bar ? bar->GetNode().GetComponent<ui::Image>() : nullptr;
    return fill ? fill->fillAmount * bar->width() : 0.0f;
}

// Earn asks for this every frame, so a rate above zero is kept. Zero stands for "not known yet"
// and is worked out anew on each call; UpdateVisual sets it back to zero so that a new level or
// party size is taken into account.
float PartyMember::SecsToGoldGen() {
    if (secsToGoldGen > 0.0f) {
        return secsToGoldGen;
    }
    const std::shared_ptr<CharacterParty> party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    if (!partyMemberInfo || !party || !SO_VersionConfig || !SO_VersionConfig->Value) {
        return 0.0f;
    }
    const PartyConfig& config = SO_VersionConfig->Value->PartyConfig;
    secsToGoldGen = partyMemberInfo->GetSecsPerGold(config.BaseGoldPerKill, config.BaseSecsPerKill,
                                                    static_cast<std::int32_t>(party->AllCharacters().size()));
    return secsToGoldGen;
}

// Does more than draw: for an occupied slot it also resets the kept gold rate and sets the report
// interval that Earn works with. It must therefore run again after the character is set or
// changed. The part after the early return is for the recruiting slot.
void PartyMember::UpdateVisual() {
    const std::shared_ptr<CharacterParty> party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    // Only a member of the current party is paused by a run. For any other character
    // goldGenDisabled keeps the value it had.
    if (partyMemberInfo && InCurrentParty()) {
        const CombatMode mode = SO_CurrentCombatMode ? SO_CurrentCombatMode->Value() : CombatMode::NonCombat;
        goldGenDisabled = mode == CombatMode::Vaultreach || mode == CombatMode::Tower;
        ShowNode(DisabledRect, goldGenDisabled);
        if (ui::LocalizedText* paused = DisabledParams.Get(); paused && goldGenDisabled) {
            paused->SetParameter("loc", localisation::Localization::Global().GetTranslation(
                                            mode == CombatMode::Vaultreach ? "ADungeon" : "TWR/TWR_TheTpwer"));
        }
    }
    ShowNode(OccupiedContainer, partyMemberInfo != nullptr);
    ShowNode(UnoccupiedContainer, partyMemberInfo == nullptr);
    if (partyMemberInfo) {
        if (ui::Image* avatar = CharacterAvatar.Get()) {
            const std::string address = partyMemberInfo->AvatarFilename();
            if (!IsBlankText(address)) {
                avatar->LoadSprite(address, true);
            }
        }
        if (ui::LocalizedText* info = InfoParams.Get()) {
            if (ui::Text* label = info->GetNode().GetComponent<ui::Text>()) {
                ShowAsPlainText(*label);
            }
            info->SetParameter("CharacterName", ShownCharacterName(partyMemberInfo->DisplayName));
            info->SetParameter("CharacterLevel", std::to_string(partyMemberInfo->CurrentLevel));
            info->SetParameter("CharacterRace", RaceNameOf(*partyMemberInfo));
            info->SetParameter("CharacterClass", ClassNameOf(*partyMemberInfo));
        }
        secsToGoldGen = 0.0f;
        const std::size_t count = party ? party->AllCharacters().size() : 1;
        // Seconds between gold reports: the level divided by the number of characters, held
        // between 1 and 5. Level 10 gives 10 s for one character, 10 / 4 = 2.5 s for four and 2 s
        // for five or more. The lower bound keeps an empty party from dividing by zero.
        updateInterval = static_cast<float>(partyMemberInfo->CurrentLevel) /
                         static_cast<float>(std::max<std::size_t>(1, std::min<std::size_t>(count, 5)));
        return;
    }
    const std::int32_t most =
        SO_VersionConfig && SO_VersionConfig->Value ? SO_VersionConfig->Value->PartyConfig.BaseMaxCharacters : 0;
    // With a limit of 6, five members leave the slot open and the sixth makes it full. Without a
    // config the limit is 0, so any party counts as full.
    const bool full = party && static_cast<std::int32_t>(party->members.size()) >= most;
    if (ui::Image* bg = NewCharPortraitBG.Get()) {
        bg->GetNode().SetActive(full);
    }
    if (ui::Image* portrait = NewCharPortrait.Get()) {
        portrait->SetSprite(full ? HeroSprite : NormalSprite);
    }
    if (ui::LocalizedText* desc = NewCharDesc.Get()) {
        desc->SetTerm(full ? "PartyHireHero" : "PartyLvlUpCTA");
    }
}

// A character outside the current party gets false here and goes on earning, since UpdateVisual
// leaves its flag alone. For one in the current party UpdateVisual works the flag out again from
// the mode.
void PartyMember::OnCombatModeUpdated() {
    if (!partyMemberInfo) {
        goldGenDisabled = true;
    } else {
        goldGenDisabled = InCurrentParty() && InPartyRun(SO_CurrentCombatMode);
    }
    UpdateVisual();
}

void PartyMember::Update() {
    Earn(GetEngine().GetTime().deltaTime());
}

// Runs two timers: goldTimeAccum counts toward the next gold, accumulatedTime toward the next
// report. At 1 s per gold and an interval of 2.5 s, gold comes at about 1 s and 2 s, and one event
// reports 2 at about 2.5 s. A paused slot returns before either timer moves, so what it has
// gathered is kept until it earns again.
void PartyMember::Earn(float dt) {
    if (!partyMemberInfo || IsBlankText(partyMemberInfo->KeyId) || goldGenDisabled) {
        return;
    }
    accumulatedTime += dt;
    goldTimeAccum += dt;
    const float secs = SecsToGoldGen();
    // A rate of 0 (a party of one) or none at all never fills the bar.
    const float fraction = secs > 0.0f && std::isfinite(secs) ? std::clamp(goldTimeAccum / secs, 0.0f, 1.0f) : 0.0f;
    SetBarFill(fraction);
    // A frame adds one gold at most: the timer restarts at zero and time past secs is dropped.
    // Without the test for secs above zero, a slot with no rate would earn on every frame.
    if (secs > 0.0f && goldTimeAccum >= secs) {
        goldAccumulated += 1;
        goldTimeAccum = 0.0f;
    }
    // An interval that ends with no gold is not restarted. At 4 s per gold and an interval of 2 s,
    // the report goes out at about 4 s, in the same frame as the gold.
    if (accumulatedTime >= updateInterval && goldAccumulated >= 1) {
        if (SE_PartyMemberEarnGold) {
            SE_PartyMemberEarnGold->Raise(goldAccumulated);
        }
        accumulatedTime = 0.0f;
        goldAccumulated = 0;
        SetBarFill(0.0f);
    }
}

// The modal is given the character as well as its powers before it is drawn. On an empty slot the
// tap event is raised but nothing opens.
void PartyMember::OnCharacterDetailsButtonSelected() {
    Tap();
    if (!partyMemberInfo) {
        return;
    }
    CharacterDetailsModal* details = DetailsModalPrefab.Instantiate();
    if (!details) {
        return;
    }
    details->Powers = partyMemberInfo->SpecialPowers()->Powers();
    details->PartyMember = partyMemberInfo;
    details->UpdateVisual(true);
    if (SE_AddModalViewSwipeScreenStack) {
        SE_AddModalViewSwipeScreenStack->Raise(details, SubscreenName::PartyScreen, false);
    }
}

// Uses the same limit as UpdateVisual: at a limit of 6, five members open the gender choice and
// six lead to the bundles screen. A missing party or config leads to that screen too.
void PartyMember::OnNewCharButtonSelected() {
    Tap();
    const std::shared_ptr<CharacterParty> party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    const std::int32_t most =
        SO_VersionConfig && SO_VersionConfig->Value ? SO_VersionConfig->Value->PartyConfig.BaseMaxCharacters : 0;
    if (party && static_cast<std::int32_t>(party->members.size()) < most) {
        CharacterGenderModal* gender = ChooseGenderModal.Instantiate();
        if (gender && AddModalViewGameEvent) {
            gender->UpdateVisual(true);
            AddModalViewGameEvent->Raise(gender);
        }
        return;
    }
    if (SE_RequestSetSubscreenByName) {
        SE_RequestSetSubscreenByName->Raise(SubscreenName::CharacterBundlesScreen);
    }
}

// ---- icons ----

void PartyMemberIcon::UpdateVisual() {
    ui::Image* icon = Icon.Get();
    if (!icon) {
        return;
    }
    // An empty place reads as empty: its picture is faded.
    icon->color.a = PartyMember ? 1.0f : 0.35f;
    if (PartyMember) {
        icon->LoadSprite(PartyMember->AvatarFilename(), true);
    } else {
        icon->SetOverrideSprite({});
        icon->SetSprite(DefaultSprite);
    }
}

void PartyIconList::Bind(engine::AssetBinder& binder) {
    binder.Field("SO_CharacterParty", SO_CharacterParty);
    binder.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    binder.Field("SE_PartyMembersUpdated", SE_PartyMembersUpdated);
}

// Fills the row at once, since the members may have been announced before the hook was set.
void PartyIconList::OnEnable() {
    membersUpdated_.Listen<&PartyIconList::OnPartyMembersUpdate>(this, SE_PartyMembersUpdated);
    OnPartyMembersUpdate();
}

void PartyIconList::OnDisable() {
    membersUpdated_.Stop<&PartyIconList::OnPartyMembersUpdate>(this, SE_PartyMembersUpdated);
}

void PartyIconList::OnPartyMembersUpdate() {
    engine::Node* row = PartyMembersContainer.Get();
    if (!row || !PartyMemberIconPrefab) {
        return;
    }
    for (const auto& child : row->Children()) {
        if (child->GetComponent<PartyMemberIcon>()) {
            child->Destroy();
        }
    }
    const std::shared_ptr<CharacterParty> party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    const std::shared_ptr<PlayerCharacter> active = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    const std::string activeId = active ? active->KeyId : std::string();
    std::vector<std::shared_ptr<PlayerCharacter>> others;
    if (party) {
        for (const std::shared_ptr<PlayerCharacter>& pc : party->CurrentParty()) {
            // Leaving out null places and the active character here closes the gaps, so the others
            // fill the row from its start.
            if (pc && pc->KeyId != activeId) {
                others.push_back(pc);
            }
        }
    }
    // The row gets kIcons places whatever the party's size. With two others, places 0 and 1 hold
    // characters while 2 and 3 hold null and are drawn faded; others past the fourth are left out.
    for (int i = 0; i < kIcons; ++i) {
        PartyMemberIcon& icon = PartyMemberIconPrefab(*row);
        icon.PartyMember = i < static_cast<int>(others.size()) ? others[static_cast<std::size_t>(i)] : nullptr;
        icon.UpdateVisual();
    }
}

// Switches the image's whole node on, not just the picture; with no image set nothing happens.
void PartyMemberCheckbox::Activate() {
    if (ui::Image* check = CheckboxImage.Get()) {
        check->GetNode().SetActive(true);
    }
}

void PartyMemberCheckbox::Deactivate() {
    if (ui::Image* check = CheckboxImage.Get()) {
        check->GetNode().SetActive(false);
    }
}

}  // namespace vr
