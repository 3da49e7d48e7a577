/*
 * Runs the level-up dialog, its reward breakdown and the button that opens them. A tap on the
 * button instantiates the modal from a template, fills it through UpdateVisual and then puts it on
 * a modal stack. While open, the modal redraws its cost line on XP and element events, and its
 * main button either requests the prestige, requests a currency conversion or leads to the store,
 * depending on the balances. Requests go out as events and their answers return through listeners,
 * which are on only while the modal is enabled. The builders at the end create the nodes and must
 * assign the handles before anything is drawn.
 */
#include "progression/screens/LevelUpModal.h"

#include "app/modals/ModalBuild.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "common/AnalyticsManager.h"
#include "common/LocalizedStringExtensions.h"
#include "common/LongFormatter.h"
#include "common/QMBigInteger.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "forge/records/PlayerCharacterSpecialPowers.h"
#include "platform/cloud/Analytics.h"
#include "platform/localisation/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progression/CurrencyExchange.h"
#include "progression/StatTables.h"
#include "progression/screens/ScreenParts.h"
#include "store/records/Products.h"

#include <string>

namespace vr {

namespace {

using namespace progression_parts;

// Converts a catalogue key to a localisation term before the lookup. An empty key gives an empty
// string without a lookup.
std::string Translated(const std::string& key) {
    if (key.empty()) {
        return {};
    }
    return localisation::Localization::Global().GetTranslation(LocalizedStringExtensions::ToI2LocalizationTerm(key));
}

// Looks the term up exactly as given, for fixed terms that need no conversion from a catalogue
// key.
std::string Tr(const char* term) {
    return localisation::Localization::Global().GetTranslation(term);
}

// Like the helpers after it, skips a handle that points to nothing, so the drawing code can run
// with parts of the layout absent.
void Param(const engine::Handle<ui::LocalizedText>& label, const std::string& name, const std::string& value) {
    if (ui::LocalizedText* l = label.Get()) {
        l->SetParameter(name, value);
    }
}

void Term(const engine::Handle<ui::LocalizedText>& label, const std::string& term) {
    if (ui::LocalizedText* l = label.Get()) {
        l->SetTerm(term);
    }
}

void SetActive(const engine::Handle<engine::Node>& node, bool active) {
    if (engine::Node* n = node.Get()) {
        n->SetActive(active);
    }
}

void Interactable(const engine::Handle<ui::Button>& button, bool on) {
    if (ui::Button* b = button.Get()) {
        b->SetInteractable(on);
    }
}

// The special line: shown with its level when the character owns the power.
void ShowSpecial(const std::string& specialId, const std::string& ownerNameKey, const PlayerCharacter& pc,
                 const engine::Handle<ui::Image>& icon, const engine::Handle<ui::LocalizedText>& params) {
    // Each early return leaves the line's icon and parameters as they were.
    if (specialId.empty() || !pc.specialPowers) {
        return;
    }
    const std::shared_ptr<InstancedSpecialPower> power = pc.specialPowers->Find(specialId);
    if (!power) {
        return;
    }
    const SpecialPower* special = power->Special.get();
    // The definition may be missing even when the character owns the power. The icon is then left
    // alone and the raw id stands in for the name.
    if (special && !special->IconName.empty()) {
        if (ui::Image* image = icon.Get()) {
            image->LoadSprite(special->IconName);
        }
    }
    // The level comes from the character's own record. The name is joined with its owner's, so a
    // power Bash from the class Warrior reads "Bash -Warrior-".
    Param(params, "x", std::to_string(power->BaseLevel));
    Param(params, "name",
          (special ? Translated(special->DisplayNameKey) : specialId) + " -" + Translated(ownerNameKey) + "-");
}

}  // namespace

void LevelUpModal::Bind(engine::AssetBinder& b) {
    ModalView::Bind(b);
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SO_CurrentCombatMode", SO_CurrentCombatMode);
    b.Field("SE_RequestCurrentPPReward", SE_RequestCurrentPPReward);
    b.Field("SE_CurrentPPRewardUpdated", SE_CurrentPPRewardUpdated);
    b.Field("SE_RemoveModalView", SE_RemoveModalView);
    b.Field("SE_AddModalViewToStack", SE_AddModalViewToStack);
    b.Field("SE_AddModalViewScreenToStack", SE_AddModalViewScreenToStack);
    b.Field("SE_RequestCurrencyConversion", SE_RequestCurrencyConversion);
    b.Field("SE_CurrencyConversionResponse", SE_CurrencyConversionResponse);
    b.Field("SE_XPBalanceUpdated", SE_XPBalanceUpdated);
    b.Field("SE_RequestPrestige", SE_RequestPrestige);
    b.Field("SE_PrestigeSuccess", SE_PrestigeSuccess);
    b.Field("SE_RequestSetSubscreenByName", SE_RequestSetSubscreenByName);
    b.Field("SE_ElementBalanceUpdated", SE_ElementBalanceUpdated);
}

void LevelUpModal::Awake() {
    listeners_.Add(&SE_PrestigeSuccess, [this](bool success) { OnPrestigeSuccess(success); });
    // XP and element changes lead to the same refresh, because the shortfall line depends on both:
    // XP decides how much is missing, elements decide whether it can be converted.
    listeners_.Add(&SE_XPBalanceUpdated, [this] { OnXPBalanceUpdated(); });
    listeners_.Add(&SE_ElementBalanceUpdated, [this] { OnXPBalanceUpdated(); });
    listeners_.Add(&SE_CurrentPPRewardUpdated, [this](std::int64_t reward) { OnCurrentPPRewardUpdated(reward); });
    listeners_.Add(&SE_CurrencyConversionResponse,
                   [this](const std::shared_ptr<CurrencyConversionRequest>& r) { OnConversionResponse(r); });
}

void LevelUpModal::OnEnable() {
    ModalView::OnEnable();
    // Listening starts after the base class is enabled and stops before it is disabled, so no
    // event is handled outside that span.
    listeners_.Enable();
}

void LevelUpModal::OnDisable() {
    listeners_.Disable();
    ModalView::OnDisable();
}

void LevelUpModal::RenderContents(engine::Node* parent) {
    ModalView::RenderContents(parent);
    AnalyticsManager::LogEvent("ModalView", cloud::ParameterNames::ItemName, "MODAL_Ascend");
}

// Returns a pointer into the shared config value, or null while there is none. Callers use it
// within one call and do not keep it, as the value it points into can be replaced.
const PrestigeConfig* LevelUpModal::Prestige() const {
    return SO_VersionConfig && SO_VersionConfig->Value ? &SO_VersionConfig->Value->PrestigeConfig : nullptr;
}

BigInteger LevelUpModal::ElementBalance() const {
    return SO_CharacterParty && SO_CharacterParty->Value ? SO_CharacterParty->Value->ElementBalance().Value()
                                                         : BigInteger(0);
}

// XP still missing for the next level, never negative. A cost of 500 with a balance of 320 gives
// 180, and a balance of 700 gives 0. It also gives 0 without a character or config, so 0 alone
// does not prove that the level is affordable.
BigInteger LevelUpModal::XPShortfall() const {
    const PlayerCharacter* pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value.get() : nullptr;
    const PrestigeConfig* config = Prestige();
    if (!pc || !config) {
        return BigInteger(0);
    }
    const BigInteger shortfall = BigInteger(GetCostToLevel(*config, pc->CurrentLevel + 1)) - pc->XPBalance();
    return shortfall.Sign() < 0 ? BigInteger(0) : shortfall;
}

// The elements that would cover the XP shortfall at the configured rate. Both callers treat a
// negative result as no possible conversion and check for it before comparing balances.
std::int32_t LevelUpModal::ElementNeeded() const {
    const CurrencyConfig currency =
        SO_VersionConfig && SO_VersionConfig->Value ? SO_VersionConfig->Value->CurrencyConfig : CurrencyConfig{};
    return CurrencyExchange::ElementToCoverXP(currency, XPShortfall());
}

// Fills the whole dialog for the active character. The order matters near the end: the cost line
// is drawn first, and the combat mode check then overrides it.
void LevelUpModal::UpdateVisual() {
    // The shared pointer is copied, so the character stays alive while the event raised below runs
    // its handlers, even if one of them changes the active character.
    const std::shared_ptr<PlayerCharacter> pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    if (!pc) {
        Interactable(LevelUpButton, false);
        return;
    }
    const std::int32_t level = pc->CurrentLevel;
    if (ui::Image* icon = CharacterIcon.Get()) {
        icon->LoadSprite(pc->AvatarFilename());
    }
    if (ui::Image* bg = CharacterBG.Get()) {
        // The frame belongs to heroes only and is hidden for other characters.
        bg->GetNode().SetActive(pc->IsHero);
    }
    Param(CharacterDescParams, "name", LocalizedStringExtensions::ShownCharacterName(pc->DisplayName));
    Param(CharacterDescParams, "lvl", std::to_string(level));
    Param(CharacterDescParams, "r", pc->CharRace ? Translated(pc->CharRace->DisplayNameKey) : std::string());
    Param(CharacterDescParams, "cc", pc->CharClass ? Translated(pc->CharClass->CCDisplayNameKey()) : std::string());
    Param(PPtextParams, "name", Tr("PrestigePoints"));
    // Only asks for the reward. The number arrives through OnCurrentPPRewardUpdated, which fills
    // the x parameter, while the name was set above.
    if (SE_RequestCurrentPPReward) {
        SE_RequestCurrentPPReward->Raise();
    }
    OnXPBalanceUpdated();
    const PrestigeConfig* config = Prestige();
    Param(PPDoublerParams, "x", std::to_string(config ? config->PP2XCost : 0));
    // The doubler button is on only when the hook exists and offers it; an unset hook counts as no
    // offer.
    Interactable(PPDoublerButton, Hooks.PPDoublerOffered && Hooks.PPDoublerOffered());
    if (pc->CharClass) {
        // The class supplies the hit point gain from the current level to the next. The search
        // stops at the first matching stat.
        for (const BaseLevelingStat& stat : pc->CharClass->CCBaseStats()) {
            if (stat.GetStat() == Stat::HP) {
                Param(HPTextParams, "x", LongFormatter::FormatNumberString(stat.GetBuffNextLevel(level, level + 1), 7, false));
                Param(HPTextParams, "name", Tr("Hit Points"));
                break;
            }
        }
        ShowSpecial(pc->CharClass->CCInnateSpecialId(), pc->CharClass->CCDisplayNameKey(), *pc, ClassSpecialIcon,
                    ClassSpecialParams);
    }
    if (pc->CharRace) {
        // The race line has room for one stat, so the first one that grows per level is shown and
        // the rest are left out.
        for (const BaseLevelingStat& stat : pc->CharRace->BaseStats) {
            if (stat.BuffPerLevel > 0) {
                Param(Stat2TextParams, "x",
                      LongFormatter::FormatNumberString(stat.GetBuffNextLevel(level, level + 1), 7, false));
                Param(Stat2TextParams, "name", StatLocalizedString::GetLocalizedValueForStat(stat.GetStat()));
                break;
            }
        }
        ShowSpecial(pc->CharRace->InnateSpecialId, pc->CharRace->DisplayNameKey, *pc, RaceSpecialIcon,
                    RaceSpecialParams);
    }
    // The gear tier shown is the level about to be reached, so a character at level 4 sees tier 5,
    // and the maximum gear level below is looked up for that same tier.
    Param(GearTierParams, "x", std::to_string(level + 1));
    const std::int32_t maxGear =
        SO_VersionConfig && SO_VersionConfig->Value
            ? SO_VersionConfig->Value->GearLevelingConfig.GetGearMaxLevelByTier(level + 1)
            : 0;
    Param(GierMaxLevelParams, "x", std::to_string(maxGear));
    // Cleared first, so a notice from an earlier draw does not remain after the character has left
    // the run.
    SetActive(InvalidCombatModeRect, false);
    const CombatMode mode = SO_CurrentCombatMode ? SO_CurrentCombatMode->Value() : CombatMode::NonCombat;
    const char* place = mode == CombatMode::Vaultreach        ? "Dungeon"
                        : mode == CombatMode::Tower           ? "Tpwer"
                        : mode == CombatMode::EventVaultreach ? "Event Dungeon"
                                                              : nullptr;
    // Levelling is blocked in these three modes. The notice shares its place with the XP shortfall
    // text, which OnXPBalanceUpdated may just have shown, so that text is hidden here.
    if (place) {
        Interactable(LevelUpButton, false);
        Param(InvalidCombatModeParams, "name", Tr(place));
        SetActive(InvalidCombatModeRect, true);
        SetActive(InsufficientXPRect, false);
    }
}

void LevelUpModal::OnCurrentPPRewardUpdated(std::int64_t reward) {
    Param(PPtextParams, "x", LongFormatter::FormatNumberString(reward, 7, true));
}

// Redraws the cost, the shortfall text and the main button's caption. There are three outcomes:
// level up when XP suffices, convert when elements cover the gap, and the store otherwise.
void LevelUpModal::OnXPBalanceUpdated() {
    const PlayerCharacter* pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value.get() : nullptr;
    const PrestigeConfig* config = Prestige();
    if (!pc || !config) {
        return;
    }
    const std::int32_t cost = GetCostToLevel(*config, pc->CurrentLevel + 1);
    Param(XPCostParams, "x", std::to_string(cost));
    // The notice's own visibility serves as the record of a blocked mode. It keeps a later balance
    // event from drawing the shortfall text over the notice.
    const bool inRun = InvalidCombatModeRect && InvalidCombatModeRect->activeSelf();
    if (CanLevel(*config, pc->XPBalance(), pc->CurrentLevel + 1)) {
        Term(LevelUpLocalize, "Level UP!");
        SetActive(InsufficientXPRect, false);
        return;
    }
    SetActive(InsufficientXPRect, !inRun);
    const std::string shortfall = XPShortfall().ToString();
    const std::int32_t element = ElementNeeded();
    // With 12 elements needed, a balance of 12 offers the conversion and 11 leads to the store.
    // The negative check comes first, because any balance would pass a comparison with a negative
    // amount.
    if (element >= 0 && ElementBalance() >= BigInteger(element)) {
        Term(InsufXPLocalize, "XPLevelInsuffConvertElement");
        Param(InsufXPLocalize, "XPNeededToLevel", shortfall);
        Param(InsufXPLocalize, "Element", std::to_string(element));
        Term(LevelUpLocalize, "Convert");
    } else {
        Term(InsufXPLocalize, "XPLevelCostInsufficientXP");
        Param(InsufXPLocalize, "XPNeededToLevel", shortfall);
        Term(LevelUpLocalize, "Store!");
    }
}

// Decides afresh from the current balances instead of trusting the caption. The tests match those
// in OnXPBalanceUpdated, and the two must change together or the button would do something other
// than it says.
void LevelUpModal::OnLevelUpButtonSelected() {
    PlayTap();
    const PlayerCharacter* pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value.get() : nullptr;
    const PrestigeConfig* config = Prestige();
    if (!pc || !config) {
        return;
    }
    const bool can = CanLevel(*config, pc->XPBalance(), pc->CurrentLevel + 1);
    AnalyticsManager::LogEvent("PartyAttemptPrestige", "InsufficientFunds", can ? "False" : "True");
    if (can) {
        // Switched off before the request goes out, so a second tap cannot ask for another
        // prestige while the first is under way.
        Interactable(LevelUpButton, false);
        if (SE_RequestPrestige) {
            SE_RequestPrestige->Raise();
        }
        return;
    }
    Term(InsufXPLocalize, "XPLevelCostInsufficientXP");
    Param(InsufXPLocalize, "XPNeededToLevel", XPShortfall().ToString());
    const std::int32_t element = ElementNeeded();
    // The exact opposite of the condition for the Convert caption: no conversion is possible or
    // the elements do not suffice.
    if (element < 0 || ElementBalance() < BigInteger(element)) {
        AnalyticsManager::LogEvent("ButtonSelect", cloud::ParameterNames::ItemName, "PrestigeToStore");
        if (SE_RequestSetSubscreenByName) {
            // The store screen is requested before the modal is removed, and nothing in this
            // method touches the modal after the removal.
            SE_RequestSetSubscreenByName->Raise(SubscreenName::BundlesScreen);
        }
        if (SE_RemoveModalView) {
            SE_RemoveModalView->Raise(this);
        }
        return;
    }
    // One request object is kept and refilled for each conversion. Its address is what
    // OnConversionResponse uses to recognise its own answer.
    if (!_currentConversionRequest) {
        _currentConversionRequest = std::make_shared<CurrencyConversionRequest>();
    }
    _currentConversionRequest->FromCurrency = PurchaseCurrency::Element;
    _currentConversionRequest->ToCurrency = PurchaseCurrency::XP;
    _currentConversionRequest->FromCurrencyAmount = element;
    // Set before the event is raised, because a handler may answer within the Raise call and the
    // answer would otherwise be ignored.
    awaitingConversion_ = true;
    if (SE_RequestCurrencyConversion) {
        SE_RequestCurrencyConversion->Raise(_currentConversionRequest);
    }
    AnalyticsManager::LogEvent("PartyPrestigeConvE", cloud::ParameterNames::Quantity, element);
}

// Accepts an answer only while one is awaited and only for this modal's own request object, so
// conversions started elsewhere and repeated answers are dropped.
void LevelUpModal::OnConversionResponse(const std::shared_ptr<CurrencyConversionRequest>& request) {
    if (!awaitingConversion_ || !request || request != _currentConversionRequest) {
        return;
    }
    awaitingConversion_ = false;
    // A success only refreshes the cost line and the caption. The level itself still takes another
    // tap on the button, and a failure leaves the display unchanged.
    if (request->Success) {
        OnXPBalanceUpdated();
    }
}

// Buys through the hook and stops if it is unset or reports failure, leaving the button on for
// another try.
void LevelUpModal::OnPPDoublerButonSelected() {
    PlayTap();
    if (!Hooks.BuyPPDoubler || !Hooks.BuyPPDoubler()) {
        return;
    }
    Interactable(PPDoublerButton, false);
    if (SE_ElementBalanceUpdated) {
        // Tells the other displays about the spent elements. This modal listens to the same event,
        // so its own conversion text is refreshed too.
        SE_ElementBalanceUpdated->Raise();
    }
}

void LevelUpModal::OnInfoButtonSelected() {
    PlayTap();
    PrestigeModalView* info = PrestigeModalPrefab ? PrestigeModalPrefab() : nullptr;
    if (!info) {
        return;
    }
    // Filled before it goes on a stack, so it does not appear with empty amounts.
    info->UpdateVisual();
    // A modal opened from a known screen goes on the stack for that screen. Without a screen, or
    // without that event, the general stack is used instead.
    if (Screen != SubscreenName::NotSet && SE_AddModalViewScreenToStack) {
        SE_AddModalViewScreenToStack->Raise(info, Screen, true);
    } else if (SE_AddModalViewToStack) {
        SE_AddModalViewToStack->Raise(info, true);
    }
}

void LevelUpModal::OnCloseButtonSelected() {
    PlayTap();
    if (SE_RemoveModalView) {
        SE_RemoveModalView->Raise(this);
    }
}

void LevelUpModal::OnPrestigeSuccess(bool success) {
    if (!success) {
        return;
    }
    // The boost modal is made while this modal is still in place, because the hook and the active
    // character are read from its members. It may be null, and then the dialog simply closes.
    IModalView* boost = Hooks.BoostPurchase && SO_ActivePlayerCharacter
                            ? Hooks.BoostPurchase(SO_ActivePlayerCharacter->Value)
                            : nullptr;
    if (SE_RemoveModalView) {
        SE_RemoveModalView->Raise(this);
    }
    // Added after the removal, so the boost modal does not land on top of the dialog that is
    // closing.
    if (boost && SE_AddModalViewToStack) {
        SE_AddModalViewToStack->Raise(boost, true);
    }
}

// ---- prestige info

void PrestigeModalView::Bind(engine::AssetBinder& b) {
    ModalView::Bind(b);
    b.Field("SE_RemoveModalView", SE_RemoveModalView);
}

// Shows how the prestige reward is made up. Without a source for the breakdown the labels stay as
// they are.
void PrestigeModalView::UpdateVisual() {
    if (!RewardBreakdown) {
        return;
    }
    // The breakdown is taken once, so the parts and the total shown belong to the same
    // calculation.
    const PrestigeRewardBreakdown reward = RewardBreakdown();
    const auto put = [](const engine::Handle<ui::Text>& label, std::int64_t value) {
        if (ui::Text* text = label.Get()) {
            text->SetText(LongFormatter::FormatNumberString(value, 9, true));
        }
    };
    put(GoldAmount, reward.GoldPart);
    put(RenownAmount, reward.RenownPart);
    put(TwoXAmount, reward.DoubledPart);
    put(TotalLabel, reward.Total);
    // A doubled part of 0 hides its row, and the column layout closes the gap.
    SetActive(TwoXRect, reward.DoubledPart > 0);
    Param(CurrentBoostParams, "x", LongFormatter::FormatNumberString(reward.BoostPercent, 9, true));
}

void PrestigeModalView::OnCloseButtonSelected() {
    PlayTap();
    if (SE_RemoveModalView) {
        SE_RemoveModalView->Raise(this);
    }
}

// ---- level-up button

void PrestigeInfoScript::Bind(engine::AssetBinder& b) {
    b.Field("AddModalViewGameEvent", AddModalViewGameEvent);
    b.Field("SE_AddModalViewScreenToStack", SE_AddModalViewScreenToStack);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
}

// Opens the level-up dialog. The tap is announced first, even if no dialog can be made.
void PrestigeInfoScript::OnPrestigeButtonSelected() {
    if (SE_RequestPlayButtonTap) {
        SE_RequestPlayButtonTap->Raise();
    }
    LevelUpModal* modal = PrestigeModalPrefab ? PrestigeModalPrefab() : nullptr;
    if (!modal) {
        return;
    }
    // The dialog needs the screen to choose the right stack when it later opens the reward
    // breakdown.
    modal->Screen = Screen;
    modal->UpdateVisual();
    ShowModal(modal, Screen, SE_AddModalViewScreenToStack, AddModalViewGameEvent);
}

// ---- templates

namespace {

// Adds a left-aligned text line that does not wrap, and returns its label so that callers can
// attach parameters. A left other than 20 makes room for an icon or portrait.
ui::LocalizedText& Line(engine::Node& panel, const std::string& name, const std::string& term, float top,
                        float h = 30.0f, float size = 20.0f, float left = 20.0f) {
    engine::Node& row = Across(panel, name, top, h);
    if (left != 20.0f) {
        // On a row stretched across the panel with a centred pivot, the two values move only the
        // left edge. With left at 58 the row is 78 narrower than the panel and shifted by 19, so
        // it starts at 39 + 19 = 58 and still ends 39 - 19 = 20 before the right side.
        row.GetComponent<ui::RectTransform>()->SetSizeDelta({-20.0f - left, h});
        row.GetComponent<ui::RectTransform>()->SetAnchoredPosition({(left - 20.0f) / 2.0f, -top});
    }
    ui::LocalizedText& label = TermLabel(row, term, size, ui::TextAlign::MiddleLeft);
    row.GetComponent<ui::Text>()->wrap = false;
    return label;
}

// A square picture that keeps its proportions and takes no pointer hits, so it cannot block a
// button beneath it.
ui::Image& Icon(engine::Node& panel, const std::string& name, float x, float top, float size) {
    engine::Node& node = Place(panel, name, x, top, size, size);
    auto& image = node.AddComponent<ui::Image>();
    image.preserveAspect = true;
    image.raycastTarget = false;
    image.color = {1.0f, 1.0f, 1.0f, 1.0f};
    return image;
}

// Lets the compiler deduce the component type, which keeps the captures in the click handlers
// short.
template <class T>
engine::Handle<T> Self(T& component) {
    return engine::Handle<T>(component);
}

}  // namespace

ModalTemplate<PrestigeModalView> MakePrestigeModalTemplate(engine::Scene& scene, const engine::AssetBinder& binder,
                                                           PrestigeHooks hooks) {
    // The binder and hooks are captured by value, since the builder is stored in the template and
    // used after this function returns.
    return {scene, "PrestigeModalView", [binder, hooks](engine::Node& root) -> PrestigeModalView& {
                auto& modal = BuildModalFrame<PrestigeModalView>(root, binder);
                modal.RewardBreakdown = hooks.RewardBreakdown;
                // Container comes from BuildModalFrame and is dereferenced unchecked, so the frame
                // has to be built first.
                engine::Node& panel = *root.Find("Container");
                panel.GetComponent<ui::RectTransform>()->SetAnchors({0.08f, 0.25f}, {0.92f, 0.75f});
                Line(panel, "Title", "PRG/PRG_PrestigeInfoTitle", 16.0f, 36.0f, 26.0f)
                    .GetNode()
                    .GetComponent<ui::Text>()
                    ->alignment = ui::TextAlign::MiddleCenter;
                // A column, so the doubled row leaves no gap while it is hidden.
                engine::Node& rows = Across(panel, "Rows", 64.0f, 200.0f);
                auto& column = rows.AddComponent<ui::VerticalLayoutGroup>();
                column.spacing = 6.0f;
                column.childForceExpandHeight = false;
                const auto row = [&rows](const std::string& name) -> engine::Node& {
                    engine::Node& node = rows.AddChild(name);
                    node.AddComponent<ui::RectTransform>();
                    // Five rows of 32 with four gaps of 6 take 184 of the 200 available. Without
                    // the doubled row it is four rows and three gaps, 146.
                    node.AddComponent<ui::LayoutElement>().preferredHeight = 32.0f;
                    return node;
                };
                const auto amountRow = [&row](const std::string& name, const std::string& term) -> ui::Text& {
                    engine::Node& node = row(name);
                    engine::Node& label = node.AddChild("Label");
                    // The label stops 120 before the right edge, which keeps that space free for
                    // the right-aligned amount.
                    label.AddComponent<ui::RectTransform>().Stretch({0.0f, 0.0f}, {-120.0f, 0.0f});
                    TermLabel(label, term, 20.0f, ui::TextAlign::MiddleLeft);
                    engine::Node& amount = node.AddChild("Amount");
                    amount.AddComponent<ui::RectTransform>().Stretch();
                    return Label(amount, 20.0f, ui::TextAlign::MiddleRight);
                };
                modal.GoldAmount = amountRow("GoldRow", "PRG/PRG_PPFromGold");
                modal.RenownAmount = amountRow("RenownRow", "PRG/PRG_PPFromRenown");
                modal.TwoXAmount = amountRow("TwoXRect", "PRG/PRG_PPDoubled");
                // The row is found again by the name given in the line above, so the two strings
                // must stay the same.
                modal.TwoXRect = engine::Handle<engine::Node>(*rows.Find("TwoXRect"));
                modal.TotalLabel = amountRow("TotalRow", "PRG/PRG_PPTotal");
                engine::Node& boost = row("Boost");
                modal.CurrentBoostParams = &WithParameters(TermLabel(boost, "PRG/PRG_PPBoostPercent", 20.0f, ui::TextAlign::MiddleLeft), {"x"});
                // The rows start at 64 and are 200 high, and a gap of 10 puts the close button at
                // 274.
                const float top = 64.0f + 200.0f + 10.0f;
                engine::Node& close = Across(panel, "CloseButton", top, 50.0f, 120.0f);
                MakeButton(close, "Close", 22.0f, [self = Self(modal)] {
                    if (self) {
                        self->OnCloseButtonSelected();
                    }
                });
                return modal;
            }};
}

ModalTemplate<LevelUpModal> MakeLevelUpModalTemplate(engine::Scene& scene, const engine::AssetBinder& binder,
                                                     PrestigeHooks hooks) {
    // Held by a shared pointer, because the lambdas that use it are copied into the template and
    // the modals. The breakdown template lives as long as any of those copies.
    auto info = std::make_shared<ModalTemplate<PrestigeModalView>>(MakePrestigeModalTemplate(scene, binder, hooks));
    return {scene, "LevelUpModal", [binder, hooks, info](engine::Node& root) -> LevelUpModal& {
                auto& modal = BuildModalFrame<LevelUpModal>(root, binder);
                modal.Hooks = hooks;
                modal.PrestigeModalPrefab = [info] { return info->Instantiate(); };
                engine::Node& panel = *root.Find("Container");
                panel.GetComponent<ui::RectTransform>()->SetAnchors({0.03f, 0.02f}, {0.97f, 0.98f});
                // One handle serves all the click handlers below, and each tests it before use, so
                // a late click on a destroyed modal does nothing.
                const auto self = Self(modal);
                // Header: portrait (hero frame behind it) and the character line.
                engine::Node& bg = Place(panel, "CharacterBG", 16.0f, 16.0f, 84.0f, 84.0f);
                bg.AddComponent<ui::Image>().SetSprite("Hero Portrait Frame");
                modal.CharacterBG = bg.GetComponent<ui::Image>();
                // At 20 with a size of 76, the portrait sits 4 inside the 84 wide frame on every
                // side.
                modal.CharacterIcon = Icon(panel, "CharacterIcon", 20.0f, 20.0f, 76.0f);
                ui::LocalizedText& desc = WithParameters(Line(panel, "CharacterDesc", "PRG/PRG_LevelUpCharacter", 20.0f, 76.0f, 22.0f, 110.0f), {"name", "lvl", "r", "cc"});
                // A typed name is shown as it was typed, markup included.
                desc.GetNode().GetComponent<ui::Text>()->richText = false;
                desc.GetNode().GetComponent<ui::Text>()->wrap = true;
                modal.CharacterDescParams = desc;
                // The rest of the layout is one column. Each block is placed at top, which then
                // moves on by the block's height plus a gap, so a block inserted here pushes all
                // later ones down.
                float top = 112.0f;
                modal.PPtextParams = WithParameters(Line(panel, "PPReward", "PRG/PRG_PPReward", top, 34.0f, 24.0f), {"x", "name"});
                engine::Node& infoButton = Place(panel, "InfoButton", 400.0f, top, 56.0f, 34.0f);
                MakeButton(infoButton, "PRG/PRG_Info", 18.0f, [self] {
                    if (self) {
                        self->OnInfoButtonSelected();
                    }
                });
                top += 42.0f;
                engine::Node& doubler = Across(panel, "PPDoublerButton", top, 44.0f);
                modal.PPDoublerButton = MakeButton(doubler, "PRG/PRG_PPDoubler", 19.0f, [self] {
                    if (self) {
                        self->OnPPDoublerButonSelected();
                    }
                });
                // The label is a child made by MakeButton, so this lookup has to follow it.
                modal.PPDoublerParams = &WithParameters(*doubler.Find("Label")->GetComponent<ui::LocalizedText>(), {"x"});
                top += 56.0f;
                Line(panel, "NextLevelTitle", "PRG/PRG_NextLevelBrings", top, 30.0f, 20.0f);
                top += 34.0f;
                modal.HPTextParams = WithParameters(Line(panel, "HPText", "PRG/PRG_StatGain", top), {"x", "name"});
                top += 32.0f;
                modal.Stat2TextParams = WithParameters(Line(panel, "Stat2Text", "PRG/PRG_StatGain", top), {"x", "name"});
                top += 32.0f;
                modal.ClassSpecialIcon = Icon(panel, "ClassSpecialIcon", 20.0f, top, 30.0f);
                modal.ClassSpecialParams = WithParameters(Line(panel, "ClassSpecial", "PRG/PRG_SpecialLevel", top, 30.0f, 20.0f, 58.0f), {"x", "name"});
                top += 34.0f;
                modal.RaceSpecialIcon = Icon(panel, "RaceSpecialIcon", 20.0f, top, 30.0f);
                modal.RaceSpecialParams = WithParameters(Line(panel, "RaceSpecial", "PRG/PRG_SpecialLevel", top, 30.0f, 20.0f, 58.0f), {"x", "name"});
                top += 34.0f;
                modal.GearTierParams = WithParameters(Line(panel, "GearTier", "PRG/PRG_GearTier", top), {"x"});
                top += 32.0f;
                modal.GierMaxLevelParams = WithParameters(Line(panel, "GearMaxLevel", "PRG/PRG_GearMaxLevel", top), {"x"});
                top += 40.0f;
                modal.XPCostParams = WithParameters(Line(panel, "XPCost", "PRG/PRG_XPCost", top, 34.0f, 22.0f), {"x"});
                top += 40.0f;
                // The shortfall text and the combat mode notice are both placed at 488 with a
                // height of 60, so only one of them may be visible at a time.
                engine::Node& insufficient = Across(panel, "InsufficientXPRect", top, 60.0f);
                modal.InsufficientXPRect = engine::Handle<engine::Node>(insufficient);
                ui::LocalizedText& insuf = TermLabel(insufficient, "XPLevelCostInsufficientXP", 18.0f, ui::TextAlign::MiddleCenter);
                insufficient.GetComponent<ui::Text>()->color = {1.0f, 0.72f, 0.45f, 1.0f};
                // Both parameters get a value at once, because the label switches between two
                // terms and only one code path sets Element.
                insuf.SetParameter("XPNeededToLevel", "0");
                insuf.SetParameter("Element", "0");
                modal.InsufXPLocalize = insuf;
                engine::Node& invalid = Across(panel, "InvalidCombatModeRect", top, 60.0f);
                modal.InvalidCombatModeRect = engine::Handle<engine::Node>(invalid);
                modal.InvalidCombatModeParams = WithParameters(TermLabel(invalid, "PRG/PRG_InvalidCombatMode", 18.0f, ui::TextAlign::MiddleCenter), {"name"});
                invalid.GetComponent<ui::Text>()->color = {1.0f, 0.55f, 0.5f, 1.0f};
                // Starts hidden, which OnXPBalanceUpdated reads as not being in a blocked mode.
                invalid.SetActive(false);
                top += 68.0f;
                engine::Node& levelUp = Across(panel, "LevelUpButton", top, 56.0f, 60.0f);
                modal.LevelUpButton = MakeButton(levelUp, "Level UP!", 24.0f, [self] {
                    if (self) {
                        self->OnLevelUpButtonSelected();
                    }
                }, {0.25f, 0.55f, 0.32f, 1.0f});
                // The caption's label is kept because the same button is retitled for levelling,
                // converting and going to the store.
                modal.LevelUpLocalize = levelUp.Find("Label")->GetComponent<ui::LocalizedText>();
                top += 66.0f;
                engine::Node& close = Across(panel, "CloseButton", top, 46.0f, 120.0f);
                MakeButton(close, "Close", 20.0f, [self] {
                    if (self) {
                        self->OnCloseButtonSelected();
                    }
                });
                return modal;
            }};
}

// Builds the button together with the template of the dialog it opens. The screen given here is
// passed on to each dialog and decides which stack it goes on.
PrestigeInfoScript& BuildLevelUpButton(engine::Node& parent, const engine::AssetBinder& binder,
                                       const PrestigeHooks& hooks, SubscreenName screen) {
    engine::Node& node = parent.AddChild("LevelUpButton");
    // Built switched off, so its listeners register with every field bound.
    node.SetActive(false);
    node.AddComponent<ui::RectTransform>().Stretch();
    auto& script = node.AddComponent<PrestigeInfoScript>();
    engine::AssetBinder own = binder.ForComponent(script.TypeName());
    script.Bind(own);
    script.Screen = screen;
    // The template must outlive this function, so the opener lambda below shares ownership of it.
    // The hooks are copied into the template, and the caller need not keep its own.
    auto modal = std::make_shared<ModalTemplate<LevelUpModal>>(
        MakeLevelUpModalTemplate(parent.GetScene(), binder, hooks));
    script.PrestigeModalPrefab = [modal] { return modal->Instantiate(); };
    MakeButton(node, "PRG/PRG_LevelUpButton", 20.0f, [s = Self(script)] {
        if (s) {
            s->OnPrestigeButtonSelected();
        }
    }, {0.25f, 0.55f, 0.32f, 1.0f});
    // Switched on only after the opener and the click handler are set, so an active button can
    // open its dialog from the start.
    node.SetActive(true);
    return script;
}

}  // namespace vr
