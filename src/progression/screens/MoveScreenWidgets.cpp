/*
 * Draws a character's moves as rows, opens a detail modal for a move, and lists the party moves
 * with their requirements. The Build and Make functions towards the end create the nodes and fill
 * the widgets' handles; Bind supplies shared values and events, Awake registers listeners and
 * OnEnable switches them on. After that an event or a tap leads to UpdateVisual or a Show method,
 * which reads the current records and writes them to labels and icons. The two details modals need
 * their record assigned before they are drawn, because drawing without one returns early.
 */
#include "progression/screens/MoveScreenWidgets.h"

#include "app/CheckboxControl.h"
#include "app/modals/ModalBuild.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "common/AnalyticsManager.h"
#include "common/BigIntegerNumericalFormatter.h"
#include "common/BlankText.h"
#include "common/FloatFormatter.h"
#include "common/LocalizedStringExtensions.h"
#include "common/LongFormatter.h"
#include "forge/records/PlayerCharacterSpecialPowers.h"
#include "platform/cloud/Analytics.h"
#include "platform/localisation/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progression/ResourceInfoVariable.h"
#include "progression/records/AbilityMove.h"
#include "progression/records/InstancedMove.h"
#include "progression/screens/ScreenParts.h"

#include <algorithm>
#include <cmath>

namespace vr {

namespace {

using namespace progression_parts;

// Used where a name goes into another label's parameter, which needs finished text; a label that
// shows the name itself is given the term from TermOf instead.
std::string Translated(const std::string& key) {
    if (IsBlankText(key)) {
        return {};
    }
    return localisation::Localization::Global().GetTranslation(LocalizedStringExtensions::ToI2LocalizationTerm(key));
}

std::string TermOf(const std::string& key) {
    return LocalizedStringExtensions::ToI2LocalizationTerm(key);
}

void Param(const engine::Handle<ui::LocalizedText>& label, const std::string& name, const std::string& value) {
    if (ui::LocalizedText* l = label.Get()) {
        l->SetParameter(name, value);
    }
}

void SetTerm(const engine::Handle<ui::LocalizedText>& label, const std::string& term) {
    if (ui::LocalizedText* l = label.Get()) {
        l->SetTerm(term);
    }
}

void SetActive(const engine::Handle<engine::Node>& node, bool on) {
    if (engine::Node* n = node.Get()) {
        n->SetActive(on);
    }
}

void Sprite(const engine::Handle<ui::Image>& image, const std::string& address) {
    if (ui::Image* i = image.Get()) {
        i->SetSprite(address);
    }
}

void LoadIcon(const engine::Handle<ui::Image>& image, const std::string& address, bool show = false) {
    ui::Image* i = image.Get();
    if (!i || IsBlankText(address)) {
        return;
    }
    i->LoadSprite(address);
    if (show) {
        i->GetNode().SetActive(true);
    }
}

void Tap(GameEvent* tap) {
    if (tap) {
        tap->Raise();
    }
}

void ClearChildren(engine::Node* node) {
    if (!node) {
        return;
    }
    for (const auto& child : node->Children()) {
        child->Destroy();
    }
}

}  // namespace

// Works out the number on the add button from the player's chosen step and the balance. Percent
// mode caps a single unit at the balance, so 0 gives 0 and 50 gives 1, while the numerical Max has
// a floor of 1, so 0 gives 1 and 50 gives 50. The other listed steps go to AmountFor, and a
// selection or allocation type outside the cases gives 0.
std::int32_t AddButtonAmount(const SelectedResourceEnum& choice, std::int32_t balance) {
    if (choice.CurrentAllocationType == ResourceAllocationType::Percent) {
        switch (choice.CurrentSelection) {
            case ResourceAmountType::One:
                return std::min(balance, 1);
            case ResourceAmountType::TenPercent:
            case ResourceAmountType::FiftyPercent:
            case ResourceAmountType::Max:
                return choice.AmountFor(balance);
        }
        return 0;
    }
    if (choice.CurrentAllocationType == ResourceAllocationType::Numerical) {
        switch (choice.CurrentNumericalSelection) {
            case NumericalResourceAmountType::Max:
                return std::max(1, balance);
            case NumericalResourceAmountType::One:
            case NumericalResourceAmountType::Ten:
            case NumericalResourceAmountType::Fifty:
            case NumericalResourceAmountType::Hundred:
                return choice.AmountFor(balance);
        }
    }
    return 0;
}

// ---- move row

void InstancedMoveRow::Bind(engine::AssetBinder& b) {
    InstancedMoveWidget::Bind(b);
    b.Field("ResourceUpdatedGameEvent", ResourceUpdatedGameEvent);
    b.Field("SE_ResourceAllocAmountTypeUpdated", SE_ResourceAllocAmountTypeUpdated);
    b.Field("SE_NumericalResourceAllocAmountTypeUpdated", SE_NumericalResourceAllocAmountTypeUpdated);
    b.Field("SE_AddModalViewScreenToStack", SE_AddModalToStack);
}

// Registers three reasons to recompute the add button. The two step-size events carry an amount
// type and no resource, so they pass the row's own resource, which lets them through the filter in
// OnResourceUpdated.
void InstancedMoveRow::Awake() {
    listeners_.Add(&ResourceUpdatedGameEvent, [this](ResourceType type) { OnResourceUpdated(type); });
    listeners_.Add(&SE_ResourceAllocAmountTypeUpdated, [this](ResourceAmountType) { OnResourceUpdated(RequiredResource()); });
    listeners_.Add(&SE_NumericalResourceAllocAmountTypeUpdated,
                   [this](NumericalResourceAmountType) { OnResourceUpdated(RequiredResource()); });
}

void InstancedMoveRow::OnEnable() {
    // The container's width is the scale for ShowProgress, so it has to be read before the first
    // call; a missing container leaves the earlier value in place.
    if (ui::RectTransform* container = ProgressContainer.Get()) {
        maxProgressWidth = container->width();
    }
    ShowProgress(0.0f);
    InstancedMoveWidget::OnEnable();
    // These listeners go on last, after the bar is reset and the base class enabled, and OnDisable
    // takes them off first, so their events do not reach a half-enabled row.
    listeners_.Enable();
}

void InstancedMoveRow::OnDisable() {
    listeners_.Disable();
    InstancedMoveWidget::OnDisable();
}

// Mana stands in when the row has no move or the move has no definition, so callers get a usable
// type before a move is assigned.
ResourceType InstancedMoveRow::RequiredResource() const {
    return Move() && Move()->BaseAbility ? Move()->BaseAbility->RequiredResource : ResourceType::Mana;
}

// Comparing one value three times means at most one layer is on afterwards, which matters because
// the layers occupy the same rectangle. The choice is also kept in overlay_.
void InstancedMoveRow::UpdateActiveOverlay(ActiveOverlay overlay) {
    overlay_ = overlay;
    SetActive(MoveLockedLayer, overlay == ActiveOverlay::Locked);
    SetActive(MoveAvailableLayer, overlay == ActiveOverlay::Purchasable);
    SetActive(UnlockedLayer, overlay == ActiveOverlay::Unlocked);
}

// Refreshes the add button's number and whether it can be pressed. Events for another resource are
// dropped, since the row depends only on the one its move needs. Passing RequiredResource() gets
// past the filter, which is how other methods force a refresh.
void InstancedMoveRow::OnResourceUpdated(ResourceType type) {
    if (type != RequiredResource()) {
        return;
    }
    const std::int32_t balance = ResourceBalance();
    // Without a chosen step the amount is 0, so the button stays enabled for a balance of 0 or
    // more. With the numerical Max and an empty balance the amount is 1, and 0 >= 1 disables the
    // button.
    const std::int32_t n = CurrentResourceAmount ? AddButtonAmount(*CurrentResourceAmount, balance) : 0;
    Param(AddButtonParamsManager, "amt", std::to_string(n));
    if (ui::Button* add = AddResourceButton.Get()) {
        add->SetInteractable(balance >= n);
    }
}

// Switches to the purchase layer and writes the price and move name into its label. A missing
// definition gives a price of 0 and an empty name, so values from an earlier move do not linger.
void InstancedMoveRow::UpdatePurchaseButton() {
    UpdateActiveOverlay(ActiveOverlay::Purchasable);
    const AbilityMove* definition = Move() ? Move()->BaseAbility.get() : nullptr;
    Param(PurchaseButtonParams, "amt",
          BigIntegerNumericalFormatter::FormatNumberString(BigInteger(definition ? definition->GoldCost : 0), 10, false));
    Param(PurchaseButtonParams, "MoveName", definition ? Translated(definition->DisplayNameKey) : std::string());
}

void InstancedMoveRow::ShowLevel() {
    if (ui::Text* level = LevelNumber.Get(); level && Move()) {
        level->SetText(LongFormatter::FormatNumberString(Move()->CurrentLevel, 7, true));
    }
}

// Turns a fraction of a level into a bar width by scaling maxProgressWidth. With the 240-wide
// container of BuildMoveRow, 0.25 gives 60, and anything finite above 1 stays at 240.
void InstancedMoveRow::ShowProgress(float fraction) {
    // The finite check comes first because std::clamp hands NaN straight back and would turn
    // positive infinity into a full bar; both show as empty here.
    const float share = std::isfinite(fraction) ? std::clamp(fraction, 0.0f, 1.0f) : 0.0f;
    animateToWidth = share * maxProgressWidth;
    if (ui::RectTransform* bar = ProgressImage.Get()) {
        bar->SetSizeDelta({animateToWidth, bar->sizeDelta().y});
    }
}

void InstancedMoveRow::ShowAllocated() {
    if (ui::Text* applied = ResourcesAppliedText.Get(); applied && Move()) {
        applied->SetText(std::to_string(Move()->ResourceAllocated));
    }
    // The add button is refreshed even when the text is missing, because the amount it offers
    // depends on the balance.
    OnResourceUpdated(RequiredResource());
}

// Fills the whole row from the current move and then picks the layer: unlocked wins, then
// purchasable, then locked. A move without a definition returns before anything is touched, so
// Body stays as it was.
void InstancedMoveRow::ShowMove() {
    const std::shared_ptr<InstancedMove>& move = Move();
    const AbilityMove* definition = move ? move->BaseAbility.get() : nullptr;
    if (!definition) {
        return;
    }
    SetActive(Body, true);
    SetTerm(MoveNameLocalize, TermOf(definition->DisplayNameKey));
    OnResourceUpdated(RequiredResource());
    const bool unlocked = GetIsUnlockled();
    const bool stamina = definition->RequiredResource == ResourceType::Stamina;
    if (ui::Button* add = AddResourceButton.Get()) {
        if (auto* image = add->GetNode().GetComponent<ui::Image>()) {
            image->color = stamina ? ui::Color{0.3f, 0.65f, 0.35f, 1.0f} : ui::Color{0.3f, 0.45f, 0.85f, 1.0f};
        }
    }
    Sprite(ResourceIcon, stamina ? StaminaResourceIcon : ManaResourceIcon);
    Sprite(AFDFIcon, definition->IsDefensive ? DFIconSprite : AFIconSprite);
    ShowLevel();
    if (ui::Text* applied = ResourcesAppliedText.Get()) {
        applied->SetText(std::to_string(move->ResourceAllocated));
    }
    if (unlocked) {
        UpdateActiveOverlay(ActiveOverlay::Unlocked);
    } else if (CanPurchaseMove()) {
        UpdateActiveOverlay(ActiveOverlay::Purchasable);
        ClearPurchaseButtonInitialized();
    } else {
        UpdateActiveOverlay(ActiveOverlay::Locked);
    }
    LoadIcon(MoveIcon, definition->IconName);
    LoadIcon(LockedMoveIcon, definition->IconName);
    // The bar starts empty for a newly shown move, so the width of the previous one is not carried
    // over.
    ShowProgress(0.0f);
}

// Only Body is hidden; the row's own node stays active, so its listeners keep running and a later
// ShowMove can bring the content back.
void InstancedMoveRow::ShowReset() {
    SetActive(Body, false);
}

void InstancedMoveRow::OnMoveIconButtonSelected() {
    Tap(SE_RequestPlayButtonTap);
    InstancedMoveDetailModal* modal = MoveDetailModal ? MoveDetailModal() : nullptr;
    if (!modal || !Move()) {
        return;
    }
    // The move has to be set before UpdateVisual, which draws nothing without it. The drawing is
    // asked for here because this modal's RenderContents, unlike those of the party-move modals,
    // does not call UpdateVisual itself.
    modal->instancedMove = Move();
    modal->UpdateVisual();
    if (SE_AddModalToStack) {
        SE_AddModalToStack->Raise(modal, SubscreenName::MovesScreen, true);
    }
}

// ---- move detail modal

void InstancedMoveDetailModal::Bind(engine::AssetBinder& b) {
    ModalView::Bind(b);
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SO_PartyMoves", SO_PartyMoves);
    b.Field("SE_RemoveTopModalInStack", SE_RemoveTopModalInStack);
    b.Field("SE_MoveLeveled", SE_MoveLeveled);
}

// Redraws only when the levelled record is the very object on show. The pointers are compared, so
// another record with the same move id does not cause a redraw.
void InstancedMoveDetailModal::Awake() {
    listeners_.Add(&SE_MoveLeveled, [this](const std::shared_ptr<InstancedMove>& m) {
        if (m && m == instancedMove) {
            UpdateVisual();
        }
    });
}

void InstancedMoveDetailModal::OnEnable() {
    ModalView::OnEnable();
    listeners_.Enable();
}

void InstancedMoveDetailModal::OnDisable() {
    listeners_.Disable();
    ModalView::OnDisable();
}

void InstancedMoveDetailModal::RenderContents(engine::Node* parent) {
    AnalyticsManager::LogEvent("ModalView", cloud::ParameterNames::ItemName, "MODAL_GearInfo");
    ModalView::RenderContents(parent);
}

// Computes the seconds per level from the move, the active character's dexterity and the
// configured pace. A missing move gives -1; a missing character counts as 0 dexterity and a
// missing config as a pace of 1, so the modal still has a figure to show.
float InstancedMoveDetailModal::ShownSecondsPerLevel() const {
    if (!instancedMove) {
        return -1.0f;
    }
    std::int64_t dexterity = 0;
    if (SO_ActivePlayerCharacter && SO_ActivePlayerCharacter->Value) {
        for (const BaseStat& stat : SO_ActivePlayerCharacter->Value->computedStats) {
            if (stat.Stat == Stat::Dex) {
                dexterity = stat.current;
            }
        }
    }
    const float pace =
        SO_VersionConfig && SO_VersionConfig->Value ? SO_VersionConfig->Value->MovesConfig.MovePaceFactor : 1.0f;
    return instancedMove->ComputedSecsToLevel(dexterity, pace);
}

void InstancedMoveDetailModal::UpdateVisual() {
    const AbilityMove* definition = instancedMove ? instancedMove->BaseAbility.get() : nullptr;
    if (!definition) {
        return;
    }
    SetTerm(TitleLocalize, TermOf(definition->DisplayNameKey));
    LoadIcon(MoveIcon, definition->IconName, true);
    if (!IsBlankText(definition->DescKey)) {
        SetTerm(DescLocalize, TermOf(definition->DescKey));
    }
    Param(LevelParams, "lvlnum", LongFormatter::FormatNumberString(instancedMove->CurrentLevel, 10, false));
    Param(BaseSpeedParams, "secs", std::to_string(definition->BaseSecsToLevel));
    Param(SpeedParams, "secs", FloatFormatter::FormatNumberString(ShownSecondsPerLevel(), 8, false));
    // Rounded up to a whole number, so a modifier of 12.1 shows as 13.
    Param(PowerParams, "pwr", std::to_string(static_cast<std::int64_t>(std::ceil(definition->MoveModifier))));
    // The id decides whether the special block shows, while the name comes from the definition and
    // the level and icon from the active character's own powers. Those sources can be missing
    // separately, hence the separate checks.
    const bool special = !IsBlankText(definition->SpecialPowerId);
    SetActive(SpecialRect, special);
    if (special) {
        Param(SpecialParams, "specialname",
              definition->SpecialPower ? Translated(definition->SpecialPower->DisplayNameKey) : std::string());
        const PlayerCharacter* pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value.get() : nullptr;
        if (pc && pc->specialPowers) {
            if (const auto power = pc->specialPowers->Find(definition->SpecialPowerId)) {
                Param(SpecialParams, "lvlnum", LongFormatter::FormatNumberString(power->CurrentPowerLevel, 5, false));
                if (power->Special) {
                    LoadIcon(SpecialIcon, power->Special->IconName, true);
                }
            }
        }
    }
    // Collected before anything is drawn, because the heading and the list area are both hidden
    // when nothing needs this move. A party move that named the id twice would still be added
    // once, since the find only tests for presence.
    std::vector<std::shared_ptr<PartyMove>> requiring;
    if (SO_PartyMoves && SO_PartyMoves->Values()) {
        for (const auto& partyMove : *SO_PartyMoves->Values()) {
            if (partyMove && std::find(partyMove->RequiredMoveIds.begin(), partyMove->RequiredMoveIds.end(),
                                       instancedMove->MoveId) != partyMove->RequiredMoveIds.end()) {
                requiring.push_back(partyMove);
            }
        }
    }
    SetActive(PartyMovesRect, !requiring.empty());
    SetActive(PartyMovesDataRect, !requiring.empty());
    if (engine::Node* list = PartyMovesVert.Get()) {
        ClearChildren(list);
        for (const auto& partyMove : requiring) {
            if (PartyMoveRow) {
                PartyMoveRow(*list, partyMove);
            }
        }
    }
    Sprite(AttackDefenseIcon, definition->IsDefensive ? DefenseSprite : AttackSprite);
}

void InstancedMoveDetailModal::CloseButtonSelected() {
    PlayTap();
    if (SE_RemoveTopModalInStack) {
        SE_RemoveTopModalInStack->Raise();
    }
}

// ---- party-move row

void PartyMoveInfo::Bind(engine::AssetBinder& b) {
    b.Field("SE_AddModalView", SE_AddModalView);
    b.Field("SE_AddModalViewScreenToStack", SE_AddModalViewScreenToStack);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
    b.Field("SO_CharacterParty", SO_CharacterParty);
}

// Draws a party-move row: icon, name and one checkbox per required move. It passes the party to
// AcquireIfAvailable on the record, so a refresh does more than repaint. Item must be set before
// the call, as without one it returns at once.
void PartyMoveInfo::UpdateVisual() {
    if (!Item) {
        return;
    }
    if (ui::Image* icon = MoveIcon.Get(); icon && !IsBlankText(Item->IconName)) {
        icon->LoadSprite(Item->IconName, true);
    }
    // Reset first, so that without a party the boxes are drawn unticked instead of keeping the
    // count of an earlier refresh.
    qualifiedMoveCount = 0;
    if (SO_CharacterParty && SO_CharacterParty->Value) {
        Item->AcquireIfAvailable(*SO_CharacterParty->Value, qualifiedMoveCount);
    }
    if (engine::Node* boxes = CheckboxHorz.Get()) {
        ClearChildren(boxes);
        for (std::size_t i = 0; i < Item->RequiredMoveIds.size(); ++i) {
            // Boxes are 24 wide on a pitch of 30 starting at 4, so box 2 sits at 64. Ten fit the
            // 300-wide strip made by PartyMoveInfoRow, the tenth ending at 298.
            engine::Node& box = Place(*boxes, "Checkbox " + std::to_string(i), 4.0f + 30.0f * static_cast<float>(i), 2.0f,
                                      24.0f, 24.0f);
            auto& back = box.AddComponent<ui::Image>();
            back.color = {0.08f, 0.08f, 0.1f, 1.0f};
            back.raycastTarget = false;
            // The tick is a child inset by 4 on each side, so the dark square stays visible as a
            // frame around it.
            engine::Node& tick = box.AddChild("Checked");
            tick.AddComponent<ui::RectTransform>().Stretch({4.0f, 4.0f}, {-4.0f, -4.0f});
            auto& tickImage = tick.AddComponent<ui::Image>();
            tickImage.color = {0.4f, 0.9f, 0.45f, 1.0f};
            tickImage.raycastTarget = false;
            auto& checkbox = box.AddComponent<CheckboxControl>();
            checkbox.CheckedIcon = tickImage;
            // The boxes show how many requirements are met, not which ones: with three required
            // and a count of 2, boxes 0 and 1 are ticked.
            checkbox.SetChecked(static_cast<int>(i) < qualifiedMoveCount);
            checkbox.UpdateVisual();
        }
    }
    SetTerm(MoveNameLocalize, TermOf(Item->DisplayNameKey));
}

void PartyMoveInfo::OnItemButtonSelected() {
    Tap(SE_RequestPlayButtonTap);
    PartyMoveDetailsModal* modal = DetailsModal ? DetailsModal() : nullptr;
    if (!modal) {
        return;
    }
    // Set before showing, because the details modal fills itself from Item in RenderContents.
    modal->Item = Item;
    ShowModal(modal, Screen, SE_AddModalViewScreenToStack, SE_AddModalView);
}

// ---- requirement row

void PartyMoveRequirement::Bind(engine::AssetBinder& b) {
    b.Field("SE_MoveLeveled", SE_MoveLeveled);
}

// Matches by move id and not by record, so a level gained on another member's copy of the move
// also triggers a refresh.
void PartyMoveRequirement::Awake() {
    listeners_.Add(&SE_MoveLeveled, [this](const std::shared_ptr<InstancedMove>& m) {
        if (m && abilityMove && m->MoveId == abilityMove->KeyId) {
            UpdateVisual();
        }
    });
}

std::int64_t PartyMoveRequirement::highestLevel() const {
    return instancedMove ? instancedMove->HighestLevel : 0;
}

// Uses the highest level reached, not the current one, and reaching the required level exactly is
// enough: 50 meets 50. With no record of the move, only a requirement below 1 is met.
bool PartyMoveRequirement::Met() const {
    return instancedMove ? instancedMove->HighestLevel >= levelRequired : levelRequired < 1;
}

// The level and the tick are written even without a definition; only the icon and the name need
// abilityMove. Met reads levelRequired and instancedMove, so both have to be set before the call.
void PartyMoveRequirement::UpdateVisual() {
    if (abilityMove) {
        LoadIcon(Icon, abilityMove->IconName);
        Param(MoveRequirementParams, "move", Translated(abilityMove->DisplayNameKey));
    }
    Param(MoveRequirementParams, "lvl", std::to_string(levelRequired));
    SetActive(CheckboxImage, Met());
}

// ---- counter

void PartyMovesButton::Bind(engine::AssetBinder& b) {
    b.Field("SO_PartyMoves", SO_PartyMoves);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SE_PartyMembersUpdated", SE_PartyMembersUpdated);
    b.Field("SE_AddModalViewScreenToStack", SE_AddModalViewScreenToStack);
    b.Field("AddModalViewGameEvent", AddModalViewGameEvent);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
}

void PartyMovesButton::Awake() {
    listeners_.Add(&SE_PartyMembersUpdated, [this] { UpdateVisual(); });
}

void PartyMovesButton::OnEnable() {
    listeners_.Enable();
    // Drawing on each enable covers party changes made while the button was switched off and its
    // listener was not running yet.
    UpdateVisual();
}

// Counts the party moves the current party can use against the number defined. Null entries are
// left out of both: with five entries, one of them null, and two available, the label gets x = 2
// and y = 4. Without a party x is 0 while y still counts.
void PartyMovesButton::UpdateVisual() {
    int available = 0;
    int all = 0;
    if (SO_PartyMoves && SO_PartyMoves->Values()) {
        for (const auto& partyMove : *SO_PartyMoves->Values()) {
            if (!partyMove) {
                continue;
            }
            ++all;
            if (SO_CharacterParty && SO_CharacterParty->Value && partyMove->IsAvailableToParty(*SO_CharacterParty->Value)) {
                ++available;
            }
        }
    }
    Param(PartyMovesParams, "x", std::to_string(available));
    Param(PartyMovesParams, "y", std::to_string(all));
}

void PartyMovesButton::OnSelected() {
    Tap(SE_RequestPlayButtonTap);
    ShowModal(PartyMovesModal ? PartyMovesModal() : nullptr, Screen, SE_AddModalViewScreenToStack,
              AddModalViewGameEvent);
}

// ---- list modal

void PartyMovesModal::Bind(engine::AssetBinder& b) {
    ModalView::Bind(b);
    b.Field("SE_RemoveModal", SE_RemoveModal);
    b.Field("SO_PartyMoves", SO_PartyMoves);
}

// Rows are built before the base renders, so the list reflects the current data each time the
// contents are rendered.
void PartyMovesModal::RenderContents(engine::Node* parent) {
    UpdateVisual();
    ModalView::RenderContents(parent);
    AnalyticsManager::LogEvent("ModalView", cloud::ParameterNames::ItemName, "MODAL_PartyMoves");
}

void PartyMovesModal::UpdateVisual() {
    engine::Node* list = PartyMoveVert.Get();
    if (!list) {
        return;
    }
    ClearChildren(list);
    // Null records are filtered in the loop because the row builder reads the record's IdKey
    // without a check of its own. Without a row builder the list is left empty.
    if (SO_PartyMoves && SO_PartyMoves->Values() && PartyMoveRow) {
        for (const auto& partyMove : *SO_PartyMoves->Values()) {
            if (partyMove) {
                PartyMoveRow(*list, partyMove);
            }
        }
    }
}

void PartyMovesModal::OnXButtonSelected() {
    PlayTap();
    if (SE_RemoveModal) {
        // The modal passes itself, so the event tells the receiver which one to remove.
        SE_RemoveModal->Raise(this);
    }
}

// ---- details modal

void PartyMoveDetailsModal::Bind(engine::AssetBinder& b) {
    ModalView::Bind(b);
    b.Field("RemoveCurrentModalGameEvent", RemoveCurrentModalGameEvent);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_AbilityMoves", SO_AbilityMoves);
    b.Field("SO_HeroMoves", SO_HeroMoves);
}

void PartyMoveDetailsModal::RenderContents(engine::Node* parent) {
    UpdateVisual();
    ModalView::RenderContents(parent);
}

// Draws title, description and icon, then one row per required move. For each id it joins two
// sources: the definition from the move lists, which gives name and icon, and the furthest record
// in the party, which gives the level. Rows are made anew on each call, so instancedMove starts
// out null in each.
void PartyMoveDetailsModal::UpdateVisual() {
    if (!Item) {
        return;
    }
    SetTerm(TitleLocalize, TermOf(Item->DisplayNameKey));
    SetTerm(DescriptionLocalize, TermOf(Item->DescriptionKey));
    LoadIcon(Icon, Item->IconName);
    engine::Node* list = RequirementsVert.Get();
    if (!list || !RequirementRow) {
        return;
    }
    ClearChildren(list);
    std::vector<std::shared_ptr<InstancedMove>> partyMoves;
    if (SO_CharacterParty && SO_CharacterParty->Value) {
        partyMoves = SO_CharacterParty->Value->CurrentPartyMoves();
    }
    // Searches the ability moves before the hero moves and returns the first entry with the id, so
    // an id in both lists resolves to the ability move. A missing list is skipped, and an unknown
    // id gives null, which the row accepts.
    const auto definitionOf = [this](const std::string& id) -> std::shared_ptr<const AbilityMove> {
        for (const AbilityMoveListVariable* moves : {SO_AbilityMoves, SO_HeroMoves}) {
            if (moves && moves->Values()) {
                for (const auto& move : *moves->Values()) {
                    if (move && move->KeyId == id) {
                        return move;
                    }
                }
            }
        }
        return nullptr;
    };
    for (const std::string& id : Item->RequiredMoveIds) {
        PartyMoveRequirement& row = RequirementRow(*list);
        row.abilityMove = definitionOf(id);
        // Of two members with the move, the row reflects the further one.
        for (const auto& move : partyMoves) {
            // A tie keeps the member found first, as only a strictly higher level replaces it.
            // With members at 40 and 65 and a minimum of 50, the row takes 65 and counts as met;
            // if nobody has the move, the pointer stays null.
            if (move && move->MoveId == id && (!row.instancedMove || move->HighestLevel > row.instancedMove->HighestLevel)) {
                row.instancedMove = move;
            }
        }
        row.levelRequired = Item->MinMoveLevel;
        row.UpdateVisual();
    }
}

void PartyMoveDetailsModal::OnCloseButtonSelected() {
    PlayTap();
    if (RemoveCurrentModalGameEvent) {
        RemoveCurrentModalGameEvent->Raise(this);
    }
}

// ---- compact line

void InstancedMovePartyMoveInfo::Bind(engine::AssetBinder& b) {
    b.Field("SO_CharacterParty", SO_CharacterParty);
}

// Draws a party move as one line in the move detail modal, dimmed unless the party qualifies for
// it. A missing party counts as not available.
void InstancedMovePartyMoveInfo::UpdatevVisual() {
    if (!partyMove) {
        return;
    }
    LoadIcon(Icon, partyMove->IconName, true);
    const bool available =
        SO_CharacterParty && SO_CharacterParty->Value && partyMove->IsAvailableToParty(*SO_CharacterParty->Value);
    grey_ = !available;
    if (ui::Image* icon = Icon.Get()) {
        // The grey look stands for the grayscale material of a move the party lacks.
        icon->color = available ? ui::Color{1.0f, 1.0f, 1.0f, 1.0f} : ui::Color{0.45f, 0.45f, 0.45f, 1.0f};
    }
    // The parameter names must be spelled as in the row builder's WithParameters call, where this
    // one has a capital M, unlike the one in the requirement row.
    Param(PartyMoveInfoParams, "Move", Translated(partyMove->DisplayNameKey));
    Param(PartyMoveInfoParams, "lvl", std::to_string(partyMove->MinMoveLevel));
}

// ---- templates

namespace {

// Adds a component and fills its fields at once. Widgets here that register listeners in Awake are
// put on a node that is switched off first, so that binding comes before Awake.
template <class T>
T& AddBound(engine::Node& node, const engine::AssetBinder& binder) {
    T& widget = node.AddComponent<T>();
    engine::AssetBinder own = binder.ForComponent(widget.TypeName());
    widget.Bind(own);
    return widget;
}

ui::Image& IconNode(engine::Node& parent, const std::string& name, float x, float top, float size) {
    engine::Node& node = Place(parent, name, x, top, size, size);
    auto& image = node.AddComponent<ui::Image>();
    image.preserveAspect = true;
    image.raycastTarget = false;
    return image;
}

ui::LocalizedText& Text(engine::Node& parent, const std::string& name, const std::string& term, float x, float top,
                        float w, float h, float size, ui::TextAlign align = ui::TextAlign::MiddleLeft) {
    engine::Node& node = Place(parent, name, x, top, w, h);
    ui::LocalizedText& label = TermLabel(node, term, size, align);
    node.GetComponent<ui::Text>()->wrap = false;
    return label;
}

// Builds one requirement line and stacks it by the number of children already there: the third row
// starts at 2 * 40 = 80, and a height of 36 leaves a gap of 4. The caller still has to set the
// move, record and level and then call UpdateVisual.
PartyMoveRequirement& RequirementRow(engine::Node& list, const engine::AssetBinder& binder) {
    const float top = 40.0f * static_cast<float>(list.ChildCount());
    engine::Node& row = Across(list, "Requirement " + std::to_string(list.ChildCount()), top, 36.0f, 0.0f);
    Panel(row);
    // Off while the parts are attached, so that Awake runs at SetActive(true) with SE_MoveLeveled
    // already bound.
    row.SetActive(false);
    auto& requirement = AddBound<PartyMoveRequirement>(row, binder);
    requirement.Icon = IconNode(row, "Icon", 6.0f, 3.0f, 30.0f);
    requirement.MoveRequirementParams = WithParameters(Text(row, "Text", "PRG/PRG_PartyMoveRequirement", 44.0f, 0.0f, 300.0f, 36.0f, 18.0f), {"move", "lvl"});
    engine::Node& check = Place(row, "CheckboxImage", 360.0f, 6.0f, 24.0f, 24.0f);
    auto& checkImage = check.AddComponent<ui::Image>();
    checkImage.color = {0.4f, 0.9f, 0.45f, 1.0f};
    checkImage.raycastTarget = false;
    requirement.CheckboxImage = engine::Handle<engine::Node>(check);
    row.SetActive(true);
    return requirement;
}

// Describes how to build the modal. The lambda is kept for when an instance is made, which can be
// after the caller's binder is gone, so it holds a copy.
ModalTemplate<PartyMoveDetailsModal> MakePartyMoveDetailsTemplate(engine::Scene& scene, const engine::AssetBinder& binder) {
    return {scene, "PartyMoveDetailsModal", [binder](engine::Node& root) -> PartyMoveDetailsModal& {
                auto& modal = BuildModalFrame<PartyMoveDetailsModal>(root, binder);
                engine::Node& panel = *root.Find("Container");
                panel.GetComponent<ui::RectTransform>()->SetAnchors({0.06f, 0.2f}, {0.94f, 0.8f});
                modal.Icon = IconNode(panel, "Icon", 20.0f, 16.0f, 48.0f);
                modal.TitleLocalize = Text(panel, "Title", "", 80.0f, 16.0f, 360.0f, 48.0f, 24.0f);
                engine::Node& desc = Across(panel, "Description", 74.0f, 70.0f);
                modal.DescriptionLocalize = TermLabel(desc, "", 17.0f, ui::TextAlign::UpperLeft);
                engine::Node& list = Across(panel, "RequirementsVert", 152.0f, 170.0f);
                modal.RequirementsVert = engine::Handle<engine::Node>(list);
                // Lets the modal create rows without holding a binder itself; while this field is
                // empty, UpdateVisual stops before the requirements.
                modal.RequirementRow = [binder](engine::Node& into) -> PartyMoveRequirement& {
                    return RequirementRow(into, binder);
                };
                engine::Node& close = Across(panel, "CloseButton", 336.0f, 44.0f, 130.0f);
                // The callback goes through a handle that is tested on each press, so a press
                // after the modal is gone does nothing.
                MakeButton(close, "Close", 20.0f, [self = engine::Handle<PartyMoveDetailsModal>(modal)] {
                    if (self) {
                        self->OnCloseButtonSelected();
                    }
                });
                return modal;
            }};
}

// Builds a tappable row for the list modal, stacked 66 apart with a height of 60, so the second
// starts at 66. partyMove must not be null, as its IdKey names the node.
void PartyMoveInfoRow(engine::Node& list, const std::shared_ptr<PartyMove>& partyMove, const engine::AssetBinder& binder,
                      const std::shared_ptr<ModalTemplate<PartyMoveDetailsModal>>& details, SubscreenName screen) {
    const float top = 66.0f * static_cast<float>(list.ChildCount());
    engine::Node& row = Across(list, "PartyMove " + partyMove->IdKey, top, 60.0f, 0.0f);
    Panel(row);
    auto& info = AddBound<PartyMoveInfo>(row, binder);
    info.Item = partyMove;
    info.Screen = screen;
    info.MoveIcon = IconNode(row, "Icon", 8.0f, 8.0f, 44.0f);
    info.MoveNameLocalize = Text(row, "Name", "", 60.0f, 2.0f, 320.0f, 28.0f, 19.0f);
    engine::Node& boxes = Place(row, "CheckboxHorz", 60.0f, 30.0f, 300.0f, 28.0f);
    info.CheckboxHorz = engine::Handle<engine::Node>(boxes);
    // The lambda shares ownership of the template, so it stays alive as long as a row can open it.
    info.DetailsModal = [details] { return details->Instantiate(); };
    row.AddComponent<ui::Button>().onClick.AddListener([i = engine::Handle<PartyMoveInfo>(info)] {
        if (i) {
            i->OnItemButtonSelected();
        }
    });
    // Comes last, because it writes through the handles set above and reads Item.
    info.UpdateVisual();
}

}  // namespace

ModalTemplate<PartyMovesModal> MakePartyMovesModalTemplate(engine::Scene& scene, const engine::AssetBinder& binder,
                                                           SubscreenName screen) {
    // One details template serves the whole list: the rows' callbacks share it, so opening details
    // from different rows does not set up a new template each time.
    auto details = std::make_shared<ModalTemplate<PartyMoveDetailsModal>>(MakePartyMoveDetailsTemplate(scene, binder));
    return {scene, "PartyMovesModal", [binder, details, screen](engine::Node& root) -> PartyMovesModal& {
                auto& modal = BuildModalFrame<PartyMovesModal>(root, binder);
                engine::Node& panel = *root.Find("Container");
                panel.GetComponent<ui::RectTransform>()->SetAnchors({0.06f, 0.08f}, {0.94f, 0.92f});
                Text(panel, "Title", "PRG/PRG_PartyMovesTitle", 20.0f, 14.0f, 435.0f, 40.0f, 26.0f,
                     ui::TextAlign::MiddleCenter);
                engine::Node& list = Across(panel, "PartyMoveVert", 64.0f, 400.0f);
                modal.PartyMoveVert = engine::Handle<engine::Node>(list);
                modal.PartyMoveRow = [binder, details, screen](engine::Node& into, const std::shared_ptr<PartyMove>& pm) {
                    PartyMoveInfoRow(into, pm, binder, details, screen);
                };
                engine::Node& close = Across(panel, "CloseButton", 490.0f, 46.0f, 130.0f);
                MakeButton(close, "Close", 20.0f, [self = engine::Handle<PartyMovesModal>(modal)] {
                    if (self) {
                        self->OnXButtonSelected();
                    }
                });
                return modal;
            }};
}

// Builds the counter button together with the template of the modal it opens. The order matters:
// fields are bound and handles set while the node is off, and switching it on at the end triggers
// the first count through OnEnable.
PartyMovesButton& BuildPartyMovesButton(engine::Node& parent, const engine::AssetBinder& binder, SubscreenName screen) {
    engine::Node& node = parent.AddChild("PartyMovesButton");
    // Built switched off, so its listeners register with every field bound.
    node.SetActive(false);
    node.AddComponent<ui::RectTransform>().Stretch();
    auto& button = AddBound<PartyMovesButton>(node, binder);
    button.Screen = screen;
    auto modal = std::make_shared<ModalTemplate<PartyMovesModal>>(MakePartyMovesModalTemplate(parent.GetScene(), binder, screen));
    button.PartyMovesModal = [modal]() -> IModalView* { return modal->Instantiate(); };
    MakeButton(node, "PRG/PRG_PartyMovesCount", 19.0f, [b = engine::Handle<PartyMovesButton>(button)] {
        if (b) {
            b->OnSelected();
        }
    });
    // MakeButton supplies the Label child, so this lookup only works after it. Both parameters get
    // a start value that the first count then replaces.
    button.PartyMovesParams = node.Find("Label")->GetComponent<ui::LocalizedText>();
    button.PartyMovesParams->SetParameter("x", "0");
    button.PartyMovesParams->SetParameter("y", "0");
    node.SetActive(true);
    return button;
}

// Lays the modal out from top to bottom with a running offset. The four stat lines take it from
// 164 to 300, the special block starts at 300, the party-move heading at 348, its list at 382 and
// the close button at 514.
ModalTemplate<InstancedMoveDetailModal> MakeMoveDetailModalTemplate(engine::Scene& scene,
                                                                    const engine::AssetBinder& binder) {
    return {scene, "InstancedMoveDetailModal", [binder](engine::Node& root) -> InstancedMoveDetailModal& {
                auto& modal = BuildModalFrame<InstancedMoveDetailModal>(root, binder);
                engine::Node& panel = *root.Find("Container");
                panel.GetComponent<ui::RectTransform>()->SetAnchors({0.05f, 0.04f}, {0.95f, 0.96f});
                modal.MoveIcon = IconNode(panel, "MoveIcon", 20.0f, 16.0f, 64.0f);
                modal.AttackDefenseIcon = IconNode(panel, "AttackDefenseIcon", 420.0f, 16.0f, 32.0f);
                modal.TitleLocalize = Text(panel, "Title", "", 96.0f, 16.0f, 316.0f, 64.0f, 26.0f);
                engine::Node& desc = Across(panel, "Description", 92.0f, 64.0f);
                modal.DescLocalize = TermLabel(desc, "", 17.0f, ui::TextAlign::UpperLeft);
                float top = 164.0f;
                // Captures top by reference: each call places a line and moves the offset down by
                // 34, so the calls below must stay in display order.
                const auto line = [&panel, &top](const std::string& name, const std::string& term) -> ui::LocalizedText& {
                    engine::Node& row = Across(panel, name, top, 30.0f);
                    top += 34.0f;
                    return TermLabel(row, term, 19.0f, ui::TextAlign::MiddleLeft);
                };
                // The names listed in these WithParameters calls are the ones UpdateVisual writes,
                // so renaming one means changing both places.
                modal.LevelParams = WithParameters(line("Level", "PRG/PRG_MoveLevel"), {"lvlnum"});
                modal.BaseSpeedParams = WithParameters(line("BaseSpeed", "PRG/PRG_MoveBaseSpeed"), {"secs"});
                modal.SpeedParams = WithParameters(line("Speed", "PRG/PRG_MoveSpeed"), {"secs"});
                modal.PowerParams = WithParameters(line("Power", "PRG/PRG_MovePower"), {"pwr"});
                engine::Node& special = Across(panel, "SpecialRect", top, 40.0f);
                modal.SpecialRect = engine::Handle<engine::Node>(special);
                modal.SpecialIcon = IconNode(special, "SpecialIcon", 0.0f, 4.0f, 32.0f);
                // Starts hidden, and LoadIcon switches it on once the character's power with an
                // icon name is found, so no blank image shows before that.
                modal.SpecialIcon->GetNode().SetActive(false);
                modal.SpecialParams = WithParameters(Text(special, "SpecialText", "PRG/PRG_MoveSpecial", 40.0f, 0.0f, 380.0f, 40.0f, 19.0f), {"specialname", "lvlnum"});
                top += 48.0f;
                engine::Node& pmTitle = Across(panel, "PartyMovesRect", top, 30.0f);
                modal.PartyMovesRect = engine::Handle<engine::Node>(pmTitle);
                TermLabel(pmTitle, "PRG/PRG_MovePartyMoves", 19.0f, ui::TextAlign::MiddleLeft);
                top += 34.0f;
                engine::Node& pmData = Across(panel, "PartyMovesDataRect", top, 120.0f);
                modal.PartyMovesDataRect = engine::Handle<engine::Node>(pmData);
                engine::Node& vert = pmData.AddChild("PartyMovesVert");
                vert.AddComponent<ui::RectTransform>().Stretch();
                modal.PartyMovesVert = engine::Handle<engine::Node>(vert);
                // Rows are 36 high on a pitch of 40, so three end at 116 and fit the 120-high
                // area. The record must not be null, which UpdateVisual ensures when it collects
                // the list.
                modal.PartyMoveRow = [binder](engine::Node& list, const std::shared_ptr<PartyMove>& partyMove) {
                    const float rowTop = 40.0f * static_cast<float>(list.ChildCount());
                    engine::Node& row = Across(list, "PartyMove " + partyMove->IdKey, rowTop, 36.0f, 0.0f);
                    auto& info = AddBound<InstancedMovePartyMoveInfo>(row, binder);
                    info.partyMove = partyMove;
                    info.Icon = IconNode(row, "Icon", 0.0f, 2.0f, 32.0f);
                    info.Icon->GetNode().SetActive(false);
                    info.PartyMoveInfoParams = WithParameters(Text(row, "Text", "PRG/PRG_PartyMoveLine", 40.0f, 0.0f, 380.0f, 36.0f, 18.0f), {"Move", "lvl"});
                    // Needs the record, the icon and the parameters in place, so it is called
                    // last.
                    info.UpdatevVisual();
                };
                engine::Node& close = Across(panel, "CloseButton", top + 132.0f, 46.0f, 130.0f);
                MakeButton(close, "Close", 20.0f, [self = engine::Handle<InstancedMoveDetailModal>(modal)] {
                    if (self) {
                        self->CloseButtonSelected();
                    }
                });
                return modal;
            }};
}

// Builds a move row and wires it to its widget. Body starts hidden and is switched on by ShowMove,
// so a row without a move keeps its place but shows no content. The detail function supplies the
// modal and may be empty, in which case tapping the icon opens nothing.
InstancedMoveRow& BuildMoveRow(engine::Node& parent, const engine::AssetBinder& binder, int index, float top,
                               float height, std::function<InstancedMoveDetailModal*()> detail) {
    engine::Node& row = Across(parent, "MoveRow " + std::to_string(index), top, height, 10.0f);
    // Built switched off, so its listeners register with every field bound.
    row.SetActive(false);
    auto& widget = row.AddComponent<InstancedMoveRow>();
    widget.MoveIndex = index;
    widget.MoveDetailModal = std::move(detail);
    engine::AssetBinder own = binder.ForComponent(widget.TypeName());
    widget.Bind(own);
    engine::Node& body = row.AddChild("Body");
    body.AddComponent<ui::RectTransform>().Stretch();
    Panel(body);
    body.SetActive(false);
    widget.Body = engine::Handle<engine::Node>(body);
    // One handle is copied into the three button callbacks, and each tests it, so a press after
    // the row is gone does nothing.
    const auto self = engine::Handle<InstancedMoveRow>(widget);
    // The icon is the button that opens the move's detail.
    engine::Node& iconButton = Place(body, "MoveIconButton", 8.0f, 8.0f, 64.0f, 64.0f);
    auto& iconBack = iconButton.AddComponent<ui::Image>();
    iconBack.color = {0.08f, 0.08f, 0.1f, 1.0f};
    iconButton.AddComponent<ui::Button>().onClick.AddListener([self] {
        if (self) {
            self->OnMoveIconButtonSelected();
        }
    });
    engine::Node& icon = iconButton.AddChild("MoveIcon");
    icon.AddComponent<ui::RectTransform>().Stretch({4.0f, 4.0f}, {-4.0f, -4.0f});
    auto& iconImage = icon.AddComponent<ui::Image>();
    iconImage.preserveAspect = true;
    // Taps must reach the button's own image behind, so the picture is not a raycast target.
    iconImage.raycastTarget = false;
    widget.MoveIcon = iconImage;
    widget.MoveNameLocalize = Text(body, "MoveName", "", 82.0f, 6.0f, 250.0f, 28.0f, 21.0f);
    widget.AFDFIcon = IconNode(body, "AFDFIcon", 340.0f, 8.0f, 24.0f);
    Text(body, "LevelLabel", "PRG/PRG_MoveRowLevel", 372.0f, 6.0f, 60.0f, 28.0f, 16.0f, ui::TextAlign::MiddleRight);
    engine::Node& level = Place(body, "LevelNumber", 434.0f, 6.0f, 66.0f, 28.0f);
    widget.LevelNumber = Label(level, 21.0f, ui::TextAlign::MiddleLeft);
    widget.LevelNumber->SetText("0");
    widget.ResourceIcon = IconNode(body, "ResourceIcon", 82.0f, 40.0f, 22.0f);
    engine::Node& applied = Place(body, "ResourcesAppliedText", 108.0f, 38.0f, 90.0f, 26.0f);
    widget.ResourcesAppliedText = Label(applied, 18.0f, ui::TextAlign::MiddleLeft);
    widget.ResourcesAppliedText->SetText("0");
    engine::Node& progress = Place(body, "ProgressContainer", 82.0f, 68.0f, 240.0f, 10.0f);
    auto& progressBack = progress.AddComponent<ui::Image>();
    progressBack.color = {0.05f, 0.05f, 0.08f, 1.0f};
    progressBack.raycastTarget = false;
    widget.ProgressContainer = *progress.GetComponent<ui::RectTransform>();
    engine::Node& bar = progress.AddChild("ProgressImage");
    auto& barRect = bar.AddComponent<ui::RectTransform>();
    // Anchored to the left edge over the full height, with the pivot on the left, so the size
    // delta's x is the bar's width and the bar grows to the right. ShowProgress relies on this.
    barRect.SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
    barRect.SetPivot({0.0f, 0.5f});
    barRect.SetSizeDelta({0.0f, 0.0f});
    auto& barImage = bar.AddComponent<ui::Image>();
    barImage.color = {0.95f, 0.85f, 0.4f, 1.0f};
    barImage.raycastTarget = false;
    widget.ProgressImage = barRect;
    // The three layers share the right-hand side.
    engine::Node& locked = Place(body, "MoveLockedLayer", 330.0f, 38.0f, 170.0f, 44.0f);
    // This layer is left on while the other two are switched off below, so the row starts out
    // locked until UpdateActiveOverlay decides.
    widget.MoveLockedLayer = engine::Handle<engine::Node>(locked);
    Panel(locked, {0.1f, 0.1f, 0.12f, 1.0f});
    widget.LockedMoveIcon = IconNode(locked, "LockedMoveIcon", 4.0f, 4.0f, 36.0f);
    widget.LockedMoveIcon->color = {0.4f, 0.4f, 0.4f, 1.0f};
    Text(locked, "LockedText", "PRG/PRG_MoveLocked", 44.0f, 0.0f, 122.0f, 44.0f, 17.0f);
    engine::Node& available = Place(body, "MoveAvailableLayer", 330.0f, 38.0f, 170.0f, 44.0f);
    widget.MoveAvailableLayer = engine::Handle<engine::Node>(available);
    engine::Node& price = available.AddChild("PurchaseButton");
    price.AddComponent<ui::RectTransform>().Stretch();
    MakeButton(price, "PRG/PRG_MovePrice", 18.0f, [self] {
        if (self) {
            self->OnPurchaseWithGold();
        }
    }, {0.72f, 0.56f, 0.18f, 1.0f});
    // These lookups have to follow MakeButton, which supplies the image and the Label child they
    // return.
    widget.PurchaseButtonImage = price.GetComponent<ui::Image>();
    widget.PurchaseButtonParams = price.Find("Label")->GetComponent<ui::LocalizedText>();
    widget.PurchaseButtonParams->SetParameter("amt", "0");
    widget.PurchaseButtonParams->SetParameter("MoveName", "");
    available.SetActive(false);
    engine::Node& unlocked = Place(body, "UnlockedLayer", 330.0f, 38.0f, 170.0f, 44.0f);
    widget.UnlockedLayer = engine::Handle<engine::Node>(unlocked);
    engine::Node& add = unlocked.AddChild("AddResourceButton");
    add.AddComponent<ui::RectTransform>().Stretch();
    widget.AddResourceButton = MakeButton(add, "PRG/PRG_MoveAdd", 19.0f, [self] {
        if (self) {
            self->OnAddResourceClicked();
        }
    });
    widget.AddButtonParamsManager = add.Find("Label")->GetComponent<ui::LocalizedText>();
    widget.AddButtonParamsManager->SetParameter("amt", "0");
    unlocked.SetActive(false);
    // Switched on last: Awake and OnEnable can run from here on, and OnEnable reads the
    // ProgressContainer handle set above.
    row.SetActive(true);
    return widget;
}

}  // namespace vr
