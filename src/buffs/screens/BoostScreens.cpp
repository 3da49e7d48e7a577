/*
 * Builds and runs the boosts page, its breakdown popup and the purchase popup. The page lists one
 * row per catalogue boost, for the party or for one chosen character; tapping a row opens its
 * strength split by origin, and the balance row is handed the opener of the purchase popup. Buying
 * is only requested here, through an event, and the rows redraw when boost or balance events
 * arrive. Handlers are registered in Awake against event fields, so the row builders bind those
 * fields before activating a row. Strengths stay fractions until they are formatted as
 * percentages.
 */
#include "buffs/screens/BoostScreens.h"

#include "app/ExternalLinks.h"
#include "app/InfoButtonCorner.h"
#include "app/PageParts.h"
#include "app/QM_TMP_Dropdown.h"
#include "app/modals/ModalBuild.h"
#include "app/navigation/NavigationInstaller.h"
#include "buffs/records/BoostRules.h"
#include "buffs/records/CharacterBoost.h"
#include "buffs/records/PlayerCharacterBoosts.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "common/LocalizedStringExtensions.h"
#include "common/VaultreachNumberFormatter.h"
#include "gear/records/GearLootTableItem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace vr {

namespace pp = page_parts;
using page_parts::BindAs;
using page_parts::Show;

namespace {

// Matches by IdKey and not by the linked Boost, so an entry whose catalogue link is unset is still
// found. The first match wins; a character without a boosts record gives null.
std::shared_ptr<PlayerCharacterBoost> EntryOf(const PlayerCharacter& pc, const CharacterBoost& boost) {
    if (!pc.Boosts) {
        return nullptr;
    }
    for (const auto& entry : pc.Boosts->items) {
        if (entry && entry->IdKey == boost.IdKey) {
            return entry;
        }
    }
    return nullptr;
}

// Takes the strength per level from the catalogue boost passed in, so the entry's own link is not
// needed, unlike in BoostStrength.
float BoughtOf(const PlayerCharacter& pc, const CharacterBoost& boost) {
    const auto entry = EntryOf(pc, boost);
    return entry ? boost.Amount * static_cast<float>(entry->CurrentLevel) : 0.0f;
}

// Returns the first entry of the type without adding up duplicates; a type that has no entry
// counts as 0.
float PartyBoostOf(const std::vector<InstancedPartyBoost>& boosts, BoostType type) {
    for (const InstancedPartyBoost& boost : boosts) {
        if (boost.BoostType == type) {
            return boost.Amount;
        }
    }
    return 0.0f;
}

// Four types read a factor kept on the party itself, while Damage is looked up among the purchased
// boosts. A type without a case contributes nothing.
float StoreAndAds(const CharacterParty& party, BoostType type) {
    switch (type) {
        case BoostType::PrestigePoints: return party.PPBoostFactor;
        case BoostType::XPDrops: return party.XPDropFactor;
        case BoostType::GoldDrops: return party.GoldDropFactor;
        case BoostType::GameSpeed: return party.GameSpeedBuff;
        case BoostType::Damage:
            for (const InstancedPartyBoost& boost : party.purchBoosts) {
                if (boost.BoostType == BoostType::Damage) {
                    // The purchased amount is treated as a multiplier, so 1 is taken off to leave
                    // the added share: 1.5 becomes 0.5, shown as 50%.
                    return boost.Amount - 1.0f;
                }
            }
            return 0.0f;
        default: return 0.0f;
    }
}

// Translates the boost type into the gear bonus type. A type without a gear counterpart returns
// early, before the character's loadout is combined.
float GearOf(const PlayerCharacter& pc, BoostType type) {
    PartyBonusType bonus = PartyBonusType::None;
    switch (type) {
        case BoostType::Attack: bonus = PartyBonusType::AttackFactor; break;
        case BoostType::Defense: bonus = PartyBonusType::DefenseFactor; break;
        case BoostType::GameSpeed: bonus = PartyBonusType::GameSpeed; break;
        default: return 0.0f;
    }
    return GearBoostByBonusType(pc.CombinedGearLoadout(), bonus);
}

// A null character stands for the party view. That view covers CurrentParty, whereas the page's
// chooser offers AllCharacters, so a character can be listed there without counting in the party's
// sums.
std::vector<std::shared_ptr<PlayerCharacter>> CharactersOf(const CharacterParty& party,
                                                           const std::shared_ptr<PlayerCharacter>& character) {
    if (character) {
        return {character};
    }
    return party.CurrentParty();
}

// Rounds to the nearest whole percent, because a float such as 0.29 is stored slightly low and
// times 100 falls just short of 29. Under the default rounding mode ties go to the even number:
// 0.125 gives 12.
std::int64_t Percent(float strength) {
    return static_cast<std::int64_t>(std::nearbyint(static_cast<double>(strength) * 100.0));
}

bool OneOf(BoostType type, std::initializer_list<BoostType> types) {
    return std::find(types.begin(), types.end(), type) != types.end();
}

std::string NameTerm(const CharacterBoost& boost) {
    return LocalizedStringExtensions::ToI2LocalizationTerm(boost.DisplayNameKey);
}

}  // namespace

BoostParts BoostPartsOf(const CharacterBoost& boost, const CharacterParty& party,
                        const std::shared_ptr<PlayerCharacter>& character) {
    BoostParts parts;
    for (const auto& pc : CharactersOf(party, character)) {
        if (pc) {
            parts.Bought += BoughtOf(*pc, boost);
            parts.Gear += GearOf(*pc, boost.BoostType);
        }
    }
    parts.StoreAndAds = StoreAndAds(party, boost.BoostType);
    parts.Achievements = PartyBoostOf(party.achBoosts, boost.BoostType);
    return parts;
}

std::string BoostPercent(float strength, bool plusSign) {
    const std::int64_t n = Percent(strength);
    const std::string digits = VaultreachNumberFormatter::Instance().cachedLongFormatter().Format(n, 7, true);
    // The sign is chosen from the unrounded strength, and zero counts as positive, so a boost
    // without any strength still gets its plus when one is asked for.
    return fmt::format("{}{}%", plusSign && strength >= 0.0f ? "+" : "", digits);
}

// Accepts an address only if it starts with the lower-case scheme, names a host and holds no
// space, control character, double quote or backslash anywhere, not just in the host.
bool IsSafeExternalLink(const std::string& url) {
    constexpr std::string_view scheme = "https://";
    if (url.size() <= scheme.size() || url.compare(0, scheme.size(), scheme) != 0) {
        return false;
    }
    // Without a further slash, find returns npos and the subtraction still leaves a huge count, so
    // the whole rest is taken as the host. A third slash right after the scheme makes the host
    // empty, and the address is refused.
    const std::string host = url.substr(scheme.size(), url.find('/', scheme.size()) - scheme.size());
    // Taking each byte as unsigned char keeps values above 0x7f from turning negative and being
    // caught by the comparison with the space.
    return !host.empty() && std::none_of(url.begin(), url.end(), [](unsigned char c) {
        return c <= ' ' || c == '"' || c == '\\' || c == 0x7f;
    });
}

// ---- a row ----

void BoostItemWidget::Bind(engine::AssetBinder& b) {
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SE_PcBoostUpdated", SE_PcBoostUpdated);
    b.Field("SE_BoostOfTypeUpdated", SE_BoostOfTypeUpdated);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
    b.Field("SE_AddModalViewScreenToStack", SE_AddModalViewScreenToStack);
}

void BoostItemWidget::Awake() {
    // The handlers capture a handle and test it first, so an event that arrives once the row is
    // gone does nothing. Rows are short-lived, as LoadData replaces them all.
    const engine::Handle<BoostItemWidget> self(*this);
    listeners_.Add(&SE_PcBoostUpdated,
                   [self](const std::shared_ptr<CharacterBoost>& boost, const std::shared_ptr<PlayerCharacter>& pc) {
                       // A party row redraws on a change to any character, since its figure is a
                       // sum. A character's row compares shared pointers, so the event must carry
                       // the very instances the row was given; an equal copy would not match.
                       if (self && (self->IsParty || (boost == self->boost && pc == self->playerCharacter)))
                           self->UpdateVisual();
                   });
    // Matched by type without a character check, because the store and achievement parts count in
    // a row's total whichever character it shows.
    listeners_.Add(&SE_BoostOfTypeUpdated, [self](BoostType type) {
        if (self && self->boost && self->boost->BoostType == type)
            self->UpdateVisual();
    });
}

void BoostItemWidget::UpdateVisual() {
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    if (!boost || !party) {
        return;
    }
    if (TitleLocalize) {
        TitleLocalize->SetTerm(NameTerm(*boost));
    }
    if (AmountText) {
        // IsParty decides here, not playerCharacter: a party row passes null so that BoostPartsOf
        // sums the current members.
        AmountText->SetText(BoostPercent(BoostPartsOf(*boost, *party, IsParty ? nullptr : playerCharacter).Total(), true));
    }
}

void BoostItemWidget::OnPopupDetailSelected() {
    if (SE_RequestPlayButtonTap) {
        SE_RequestPlayButtonTap->Raise();
    }
    BoostDetailModal* modal = BoostDetailPrefab ? BoostDetailPrefab() : nullptr;
    if (!modal) {
        return;
    }
    // The character and boost go in before UpdateVisual, which draws nothing while boost is null,
    // and the modal is filled before the event hands it to the view stack.
    modal->playerCharacter = IsParty ? nullptr : playerCharacter;
    modal->boost = boost;
    modal->UpdateVisual();
    if (SE_AddModalViewScreenToStack) {
        SE_AddModalViewScreenToStack->Raise(modal, SubscreenName::BoostsScreen, true);
    }
}

// ---- the detail modal ----

void BoostOriginInfoWidget::UpdateVisual(const std::string& text, float amount) {
    if (OriginName) {
        OriginName->SetText(text);
    }
    if (AmountText) {
        AmountText->SetText(fmt::format("{}%", Percent(amount)));
    }
}

void BoostRowsModal::Bind(engine::AssetBinder& b) {
    ModalView::Bind(b);
    b.Field("RemoveCurrentModalGameEvent", RemoveCurrentModalGameEvent);
}

// The base is enabled before the listeners, and OnDisable reverses that order, so the modal's
// handlers run only between the two base calls.
void BoostRowsModal::OnEnable() {
    ModalView::OnEnable();
    listeners_.Enable();
}

void BoostRowsModal::OnDisable() {
    listeners_.Disable();
    ModalView::OnDisable();
}

// The modal does not close itself; it raises the event with itself as the argument and leaves the
// removal to the listener. With no event bound, it stays open.
void BoostRowsModal::OnCloseButtonSelected() {
    PlayTap();
    if (RemoveCurrentModalGameEvent) {
        RemoveCurrentModalGameEvent->Raise(this);
    }
}

void BoostDetailModal::Bind(engine::AssetBinder& b) {
    BoostRowsModal::Bind(b);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SE_BoostOfTypeUpdated", SE_BoostOfTypeUpdated);
}

void BoostDetailModal::Awake() {
    const engine::Handle<BoostDetailModal> self(*this);
    listeners_.Add(&SE_BoostOfTypeUpdated, [self](BoostType type) {
        if (self && self->boost && self->boost->BoostType == type)
            self->UpdateVisual();
    });
}

void BoostDetailModal::UpdateVisual() {
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    if (!boost || !party) {
        return;
    }
    // Each refresh adds a new set of lines, so the old ones go first; otherwise every matching
    // event would lengthen the list.
    if (engine::Node* vert = BoostsVert.Get()) {
        for (const auto& child : vert->Children()) {
            child->Destroy();
        }
    }
    if (BoostNameLocalize) {
        BoostNameLocalize->SetTerm(NameTerm(*boost));
    }
    const BoostParts parts = BoostPartsOf(*boost, *party, playerCharacter);
    const BoostType type = boost->BoostType;
    float total = 0.0f;
    // Each call both adds to the total and, when the prefab and column are there, creates a line.
    // The total therefore covers just the origins listed for this type, and comes out the same
    // even when no lines can be drawn.
    const auto line = [&](const char* term, float amount) {
        // The unrounded amounts are added, so the shown lines need not sum to the shown total: two
        // parts of 0.004 each read 0%, while their total of 0.008 reads 1%.
        total += amount;
        if (BoostOriginPrefab && BoostsVert) {
            BoostOriginPrefab(*BoostsVert).UpdateVisual(pp::Translate(GetEngine(), term), amount);
        }
    };
    line("BST/BST_OriginPrestigePoints", parts.Bought);
    // These are the types for which StoreAndAds has a case. A type added there must be added here
    // too, or its share is left out of this breakdown and its total.
    if (OneOf(type, {BoostType::XPDrops, BoostType::GoldDrops, BoostType::GameSpeed, BoostType::PrestigePoints,
                     BoostType::Damage})) {
        line("BST/BST_OriginIAPAds", parts.StoreAndAds);
    }
    if (OneOf(type, {BoostType::Attack, BoostType::Defense, BoostType::GameSpeed, BoostType::GoldDrops,
                     BoostType::PrestigePoints, BoostType::XPDrops})) {
        line("BST/BST_OriginAchievements", parts.Achievements);
    }
    // The same three types that GearOf maps to a gear bonus; the two lists have to change
    // together.
    if (OneOf(type, {BoostType::Attack, BoostType::Defense, BoostType::GameSpeed})) {
        line("BST/BST_OriginGear", parts.Gear);
    }
    if (TotalText) {
        TotalText->SetText(
            fmt::format("{}%", VaultreachNumberFormatter::Instance().cachedLongFormatter().Format(Percent(total), 7, false)));
    }
}

// ---- a purchase row ----

void BoostPurchaseWidget::Bind(engine::AssetBinder& b) {
    b.Field("SE_RequestPurchaseBoost", SE_RequestPurchaseBoost);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
    b.Field("SE_PcBoostUpdated", SE_PcBoostUpdated);
    b.Field("SE_PrestigePointBalanceUpdated", SE_PrestigePointBalanceUpdated);
}

void BoostPurchaseWidget::Awake() {
    const engine::Handle<BoostPurchaseWidget> self(*this);
    listeners_.Add(&SE_PcBoostUpdated,
                   [self](const std::shared_ptr<CharacterBoost>& boost, const std::shared_ptr<PlayerCharacter>& pc) {
                       // Both pointers must match, as the modal holds one row per boost and only
                       // the changed one needs a new level and price.
                       if (self && boost == self->boost && pc == self->playerCharacter)
                           self->UpdateVisual();
                   });
    // A new balance changes what a row can afford but not its price, so each row only rechecks its
    // button.
    listeners_.Add(&SE_PrestigePointBalanceUpdated, [self] {
        if (self)
            self->CheckBalance();
    });
}

void BoostPurchaseWidget::UpdateVisual() {
    if (!boost || !playerCharacter) {
        return;
    }
    const std::int64_t p = static_cast<std::int64_t>(std::floor(static_cast<double>(boost->Amount) * 100.0));
    if (TitleParams) {
        TitleParams->SetParameter("name", pp::Translate(GetEngine(), NameTerm(*boost)));
        TitleParams->SetParameter("x", fmt::format("{}{}%", p >= 0 ? "+" : "", p));
    }
    const auto entry = EntryOf(*playerCharacter, *boost);
    const std::int64_t q = entry ? p * entry->CurrentLevel : 0;
    if (LevelText) {
        LevelText->SetText(fmt::format("{}{}%", q >= 0 ? "+" : "", q));
    }
    if (boost->MaxLevel > 0 && entry && entry->CurrentLevel >= boost->MaxLevel) {
        // A cost of -1 marks a boost at its maximum level. CheckBalance asks for a cost of at
        // least 0, so the button stays off however high the balance is.
        cost = -1;
        if (CostParams) {
            // "MAX" stands without the currency.
            CostParams->SetTerm("BST/BST_CostMax");
            CostParams->SetParameter("x", "MAX");
        }
    } else {
        // A boost not yet bought has no entry and costs BaseCost, just what NextLevelCost gives
        // for a linked entry at level 0. An entry whose catalogue link is unset is priced at the
        // 32-bit maximum.
        cost = entry ? NextLevelCost(*entry) : boost->BaseCost;
        if (CostParams) {
            CostParams->SetTerm("BST/BST_Cost");
            CostParams->SetParameter("x", std::to_string(cost));
        }
    }
    CheckBalance();
}

void BoostPurchaseWidget::CheckBalance() {
    if (PurchaseButton) {
        // A balance equal to the cost is enough: 25 points buy a level that costs 25.
        PurchaseButton->SetInteractable(playerCharacter && cost >= 0 && playerCharacter->PPBalance >= cost);
    }
}

void BoostPurchaseWidget::OnPurchaseBoostSelected() {
    if (SE_RequestPlayButtonTap) {
        SE_RequestPlayButtonTap->Raise();
    }
    if (PurchaseButton) {
        // Switched off so that a second tap cannot send the same request again; a later boost or
        // balance event rechecks it. This must come before the raise: if a listener answers at
        // once, the button has already been rechecked when Raise returns, and switching it off
        // then would undo that.
        PurchaseButton->SetInteractable(false);
    }
    if (SE_RequestPurchaseBoost) {
        SE_RequestPurchaseBoost->Raise(boost, playerCharacter);
    }
}

// ---- the purchase modal ----

void BoostPurchaseModal::Bind(engine::AssetBinder& b) {
    BoostRowsModal::Bind(b);
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SO_CharacterBoosts", SO_CharacterBoosts);
    b.Field("SE_PrestigePointBalanceUpdated", SE_PrestigePointBalanceUpdated);
}

void BoostPurchaseModal::Awake() {
    const engine::Handle<BoostPurchaseModal> self(*this);
    listeners_.Add(&SE_PrestigePointBalanceUpdated, [self] {
        // Only the balance text changes here, because the rows listen to the same event and
        // recheck their own buttons.
        if (self && self->PPParams && self->playerCharacter)
            self->PPParams->SetParameter("x", std::to_string(self->playerCharacter->PPBalance));
    });
}

void BoostPurchaseModal::OnEnable() {
    BoostRowsModal::OnEnable();
    // Falls back to the active character when none was given. MakeBoostPurchaseOpener sets its
    // character and redraws after instantiating, which replaces anything this fallback drew
    // before.
    if (!playerCharacter && SO_ActivePlayerCharacter && SO_ActivePlayerCharacter->Value) {
        playerCharacter = SO_ActivePlayerCharacter->Value;
        UpdateVisual();
    }
}

void BoostPurchaseModal::UpdateVisual() {
    if (!playerCharacter) {
        return;
    }
    Show(AvatarBG, playerCharacter->IsHero);
    if (AvatarImage) {
        AvatarImage->SetSprite(playerCharacter->AvatarFilename());
    }
    if (NameParams) {
        NameParams->SetParameter("name", pp::ShownName(GetEngine(), playerCharacter->DisplayName));
        NameParams->SetParameter("x", std::to_string(playerCharacter->CurrentLevel));
    }
    if (PPParams) {
        PPParams->SetParameter("x", std::to_string(playerCharacter->PPBalance));
    }
    engine::Node* vert = BoostsVert.Get();
    // Checked before the clearing below, so existing rows stay when the prefab or the catalogue is
    // missing. The header above has been updated by then in either case.
    if (!vert || !BoostPurchasePrefab || !SO_CharacterBoosts || !SO_CharacterBoosts->Values()) {
        return;
    }
    for (const auto& child : vert->Children()) {
        child->Destroy();
    }
    std::vector<std::shared_ptr<CharacterBoost>> boosts;
    for (const auto& boost : *SO_CharacterBoosts->Values()) {
        if (boost)
            boosts.push_back(boost);
    }
    // The stable sort keeps boosts of equal Index in catalogue order. Null entries were dropped
    // beforehand because the comparison reads both sides.
    std::stable_sort(boosts.begin(), boosts.end(), [](const auto& a, const auto& b) { return a->Index < b->Index; });
    for (const auto& boost : boosts) {
        BoostPurchaseWidget& row = BoostPurchasePrefab(*vert);
        row.GetNode().SetName("BoostPurchase " + boost->IdKey);
        // Both fields must be set before UpdateVisual, which returns without drawing if either is
        // null.
        row.playerCharacter = playerCharacter;
        row.boost = boost;
        row.UpdateVisual();
    }
}

// ---- the page ----

void BoostsScreenScript::Bind(engine::AssetBinder& b) {
    SubMatrixScreen::Bind(b);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_CharacterBoosts", SO_CharacterBoosts);
    b.Field("SE_PlayerCharacterBoostsUpdated", SE_PlayerCharacterBoostsUpdated);
    b.Field("SE_CurrentScreenUpdated", SE_CurrentScreenUpdated);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
}

void BoostsScreenScript::Awake() {
    const engine::Handle<BoostsScreenScript> self(*this);
    // This is a full rebuild: the chooser is refilled and goes back to option 1, where a plain
    // LoadData would keep the current choice.
    listeners_.Add(&SE_PlayerCharacterBoostsUpdated, [self] {
        if (self)
            self->UpdateVisual();
    });
    listeners_.Add(&SE_CurrentScreenUpdated, [self](SubMatrixScreen* screen) {
        // The page stays live while hidden; shown again it shows the boosts as they are.
        if (!self || screen != self.Get())
            return;
        // The boosts were linked before the page was first shown: the chooser is filled now.
        auto* dropdown = self->CharacterChooserDropdown.Get();
        // Empty options mean that UpdateVisual has not filled the page yet. Once it has, only the
        // list is reloaded, so the player's choice of character survives leaving the page and
        // coming back.
        if (dropdown && dropdown->options.empty())
            self->UpdateVisual();
        else
            self->LoadData(self->currentCharacter);
    });
}

void BoostsScreenScript::OnEnable() {
    // Here the listeners go on before the base call, and OnDisable switches them off after it, so
    // events raised inside either base call still reach the page. BoostRowsModal uses the opposite
    // order.
    listeners_.Enable();
    SubMatrixScreen::OnEnable();
    // Enabled as the page slides in, after the boosts were linked while it was off: it fills its chooser and
    // list now rather than once the slide has ended.
    auto* dropdown = CharacterChooserDropdown.Get();
    if (dropdown && dropdown->options.empty()) {
        UpdateVisual();
    }
}

void BoostsScreenScript::OnDisable() {
    SubMatrixScreen::OnDisable();
    listeners_.Disable();
}

// Applies the same null filter and Index order as the purchase modal, so both lists show the
// boosts in one sequence.
std::vector<std::shared_ptr<CharacterBoost>> BoostsScreenScript::SortedBoosts() const {
    std::vector<std::shared_ptr<CharacterBoost>> boosts;
    if (SO_CharacterBoosts && SO_CharacterBoosts->Values()) {
        for (const auto& boost : *SO_CharacterBoosts->Values()) {
            if (boost)
                boosts.push_back(boost);
        }
    }
    std::stable_sort(boosts.begin(), boosts.end(), [](const auto& a, const auto& b) { return a->Index < b->Index; });
    return boosts;
}

void BoostsScreenScript::UpdateVisual() {
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    QM_TMP_DropdownWithImage* dropdown = CharacterChooserDropdown.Get();
    if (!party || !dropdown) {
        return;
    }
    dropdown->options.clear();
    dropdown->AddQMOption(pp::Translate(GetEngine(), "BST/BST_PartyBoosts"), PartySprite);
    orderedCharacters = party->AllCharacters();
    // The most recently activated character comes first and so becomes option 1, the one selected
    // below. A null counts as date 0, which lets the comparison run without reading it.
    std::stable_sort(orderedCharacters.begin(), orderedCharacters.end(), [](const auto& a, const auto& b) {
        return (a ? a->LastActivatedDate : 0) > (b ? b->LastActivatedDate : 0);
    });
    for (const auto& pc : orderedCharacters) {
        if (pc)
            dropdown->AddQMOption(pp::ShownName(GetEngine(), pc->DisplayName), pc->AvatarFilename());
    }
    // The choice the delay below makes is shown at once: until then the page
    // would show an empty chooser over an empty list.
    dropdown->SetValueWithoutNotify(1);
    // Called by hand because the value was set without notifying. If the party has no characters,
    // option 1 is out of range and the party view is shown.
    OnCharacterChooserChanged(1);
    // The screen is passed as a parameter and not captured: the lambda is a temporary that is gone
    // when the coroutine resumes, while a parameter is kept in the coroutine's frame.
    StartRoutine([](BoostsScreenScript& self) -> engine::Routine {
        co_await engine::WaitForSecondsRealtime{0.5};
        // Fetched again after the wait, since the dropdown may have gone in the meantime.
        if (auto* live = self.CharacterChooserDropdown.Get()) {
            live->SetValueWithoutNotify(1);
        }
        self.OnCharacterChooserChanged(1);
    }(*this));
}

void BoostsScreenScript::OnCharacterChooserChanged(int option) {
    // Option 0 is the party, so option n reads orderedCharacters[n - 1]: option 2 takes index 1.
    // An option outside the list falls back to null, the party view.
    currentCharacter = option <= 0 || static_cast<std::size_t>(option - 1) >= orderedCharacters.size()
                           ? nullptr
                           : orderedCharacters[static_cast<std::size_t>(option - 1)];
    LoadData(currentCharacter);
}

void BoostsScreenScript::LoadData(const std::shared_ptr<PlayerCharacter>& character) {
    engine::Node* vert = StatsVert.Get();
    // Tested before the column is cleared, so a page that cannot build new rows keeps the ones it
    // has.
    if (!vert || !BoostItemWidgetPrefab) {
        return;
    }
    for (const auto& child : vert->Children()) {
        child->Destroy();
    }
    // Added before the boosts so that it heads the column. The party view leaves it out, as the
    // balance shown belongs to one character.
    if (character && PPBalanceWidgetPrefab) {
        PPBalanceWIdget& balance = PPBalanceWidgetPrefab(*vert);
        balance.SetPlayerCharacter(character);
        balance.UpdateVisual();
    }
    for (const auto& boost : SortedBoosts()) {
        BoostItemWidget& row = BoostItemWidgetPrefab(*vert);
        row.GetNode().SetName("BoostRow " + boost->IdKey);
        // Derived from the same null test that selects the view, so a row's event filter and its
        // sum agree on whom it stands for.
        row.IsParty = character == nullptr;
        row.playerCharacter = character;
        row.boost = boost;
        row.UpdateVisual();
    }
    if (auto* dropdown = CharacterChooserDropdown.Get()) {
        dropdown->RefreshShownValue();
    }
}

void BoostsScreenScript::OnChatButtonSelected() {
    if (SE_RequestPlayButtonTap) {
        SE_RequestPlayButtonTap->Raise();
    }
    if (!Links) {
        // The shell puts the packaged links in place after the pages are built.
        if (auto* asset = GetEngine().Assets().Find<ExternalLinksAsset>("ExternalLinks")) {
            // This points into the asset and is kept for later taps, so the asset must stay loaded
            // as long as the page uses it.
            Links = &asset->Links;
        }
    }
    if (!Links) {
        return;
    }
    if (!IsSafeExternalLink(Links->ChatUrl)) {
        engine::Log::Error(fmt::format("The chat link \"{}\" is not an https address; it is not opened", Links->ChatUrl));
        return;
    }
    Links->OpenLogged(Links->ChatUrl, Links->ChatLabel);
}

namespace {

engine::Node& AddCloseButton(engine::Node& container, std::function<void()> onTap) {
    engine::Node& close = container.AddChild("CloseButton");
    auto& rect = close.AddComponent<ui::RectTransform>();
    // Anchor and pivot are both at the bottom centre, so the button reaches from 12 to 12 + 44 =
    // 56, below the 64 that AddModalColumn keeps free under the rows.
    rect.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    rect.SetPivot({0.5f, 0.0f});
    rect.SetSizeDelta({180.0f, 44.0f});
    rect.SetAnchoredPosition({0.0f, 12.0f});
    pp::MakeButton(close, "Close", 18.0f, std::move(onTap), {0.35f, 0.30f, 0.30f, 1.0f});
    return close;
}

// A column of rows inside a modal, from `top` down to 64 px above its bottom.
engine::Node& AddModalColumn(engine::Node& container, float top) {
    engine::Node& area = container.AddChild("Rows");
    area.AddComponent<ui::RectTransform>().Stretch({12.0f, 64.0f}, {-12.0f, -top});
    return pp::AddScrollColumn(area, 4.0f);
}

ModalTemplate<BoostDetailModal> MakeBoostDetailTemplate(engine::Scene& scene, const engine::AssetBinder& binder) {
    // The binder is copied into the builder, which can then run after the reference passed to this
    // function has ended.
    return ModalTemplate<BoostDetailModal>(scene, "BoostDetailModal", [binder](engine::Node& root) -> BoostDetailModal& {
        auto& modal = BuildModalFrame<BoostDetailModal>(root, binder);
        modal.Container->SetAnchors({0.08f, 0.3f}, {0.92f, 0.7f});
        engine::Node& container = modal.Container->GetNode();
        const engine::Handle<BoostDetailModal> self(modal);
        engine::Node& header = container.AddChild("HeaderRect");
        pp::PlaceBand(header, 12.0f, 34.0f, 16.0f);
        modal.BoostNameLocalize = pp::AddTermText(header, "BoostName", "BST/BST_Attack", 22.0f);
        engine::Node& total = container.AddChild("TotalRect");
        pp::PlaceBand(total, 48.0f, 30.0f, 16.0f);
        pp::AddTermText(total, "Caption", "BST/BST_Total", 17.0f, ui::TextAlign::MiddleLeft);
        modal.TotalText = engine::Handle<ui::Text>(&pp::AddText(total, "Total", 19.0f, ui::TextAlign::MiddleRight));
        // The name band ends at 12 + 34 = 46 and the total band at 48 + 30 = 78, so rows starting
        // at 84 clear both.
        engine::Node& column = AddModalColumn(container, 84.0f);
        modal.BoostsVert = engine::Handle<engine::Node>(&column);
        modal.BoostOriginPrefab = [](engine::Node& vert) -> BoostOriginInfoWidget& {
            engine::Node& row = pp::AddColumnRow(vert, "BoostOrigin", 30.0f);
            auto& line = row.AddComponent<BoostOriginInfoWidget>();
            line.OriginName = engine::Handle<ui::Text>(&pp::AddText(row, "OriginName", 16.0f, ui::TextAlign::MiddleLeft));
            line.AmountText = engine::Handle<ui::Text>(&pp::AddText(row, "Amount", 16.0f, ui::TextAlign::MiddleRight));
            return line;
        };
        AddCloseButton(container, [self] {
            if (self)
                self->OnCloseButtonSelected();
        });
        return modal;
    });
}

BoostPurchaseWidget& MakePurchaseRow(engine::Node& vert, const engine::AssetBinder& binder) {
    engine::Node& row = pp::AddColumnRow(vert, "BoostPurchase", 50.0f);
    // Awake passes the addresses of the event fields to the listener list, so the row is kept
    // inactive until BindAs has filled them.
    row.SetActive(false);
    pp::AddPanel(row, {0.2f, 0.21f, 0.27f, 1.0f});
    auto& widget = row.AddComponent<BoostPurchaseWidget>();
    const engine::Handle<BoostPurchaseWidget> self(widget);
    engine::Node& title = row.AddChild("TitleRect");
    // The three parts sit side by side in the row: the title from 4 to 204, the level from there
    // to 274 and the button from 278 to 388. Widening one means moving those after it.
    pp::PlaceTopLeft(title, 4.0f, 0.0f, 200.0f, 50.0f);
    widget.TitleParams = pp::AddTermText(title, "Title", "BST/BST_PurchaseTitle", 15.0f, ui::TextAlign::MiddleLeft);
    engine::Node& level = row.AddChild("LevelRect");
    pp::PlaceTopLeft(level, 204.0f, 0.0f, 70.0f, 50.0f);
    widget.LevelText = engine::Handle<ui::Text>(&pp::AddText(level, "Level", 16.0f));
    engine::Node& buy = row.AddChild("PurchaseButton");
    pp::PlaceTopLeft(buy, 278.0f, 6.0f, 110.0f, 38.0f);
    widget.PurchaseButton = engine::Handle<ui::Button>(&pp::MakeButton(buy, "BST/BST_Cost", 15.0f, [self] {
        if (self)
            self->OnPurchaseBoostSelected();
    }));
    // The name must match the text child that MakeButton creates, because the result is used
    // directly. UpdateVisual later swaps this label between the price and the maximum term.
    widget.CostParams = engine::Handle<ui::LocalizedText>(buy.Find("Label")->GetComponent<ui::LocalizedText>());
    BindAs(widget, binder);
    row.SetActive(true);
    return widget;
}

}  // namespace

BoostPurchaseMaker MakeBoostPurchaseOpener(engine::Scene& scene, const engine::AssetBinder& binder) {
    // Held by a shared pointer so that copies of the returned opener, such as the one in the
    // page's balance row factory, all use one template.
    auto purchase = std::make_shared<ModalTemplate<BoostPurchaseModal>>(MakeBoostPurchaseModalTemplate(scene, binder));
    return [purchase](const std::shared_ptr<PlayerCharacter>& pc) -> IModalView* {
        // A null character gives no modal at all, instead of one that would fall back to the
        // active character in OnEnable.
        BoostPurchaseModal* modal = pc ? purchase->Instantiate() : nullptr;
        if (modal) {
            modal->playerCharacter = pc;
            modal->UpdateVisual();
        }
        return modal;
    };
}

ModalTemplate<BoostPurchaseModal> MakeBoostPurchaseModalTemplate(engine::Scene& scene,
                                                                 const engine::AssetBinder& binder) {
    return ModalTemplate<BoostPurchaseModal>(
        scene, "BoostPurchaseModal", [binder](engine::Node& root) -> BoostPurchaseModal& {
            auto& modal = BuildModalFrame<BoostPurchaseModal>(root, binder);
            modal.Container->SetAnchors({0.04f, 0.12f}, {0.96f, 0.88f});
            engine::Node& container = modal.Container->GetNode();
            const engine::Handle<BoostPurchaseModal> self(modal);
            engine::Node& avatarBack = container.AddChild("AvatarBG");
            pp::PlaceTopLeft(avatarBack, 14.0f, 12.0f, 64.0f, 64.0f);
            pp::AddPanel(avatarBack, {0.3f, 0.25f, 0.15f, 1.0f});
            modal.AvatarBG = engine::Handle<engine::Node>(&avatarBack);
            engine::Node& avatar = container.AddChild("Avatar");
            // The 60-wide picture sits 2 inside the 64-wide panel on each side, so the panel shows
            // as a rim. UpdateVisual shows that panel only for a hero.
            pp::PlaceTopLeft(avatar, 16.0f, 14.0f, 60.0f, 60.0f);
            auto& avatarImage = avatar.AddComponent<ui::Image>();
            avatarImage.preserveAspect = true;
            modal.AvatarImage = engine::Handle<ui::Image>(&avatarImage);
            engine::Node& name = container.AddChild("NameRect");
            pp::PlaceTopLeft(name, 90.0f, 12.0f, 380.0f, 32.0f);
            modal.NameParams = pp::AddTermText(name, "Name", "BST/BST_NameLevel", 20.0f, ui::TextAlign::MiddleLeft);
            engine::Node& balance = container.AddChild("BalanceRect");
            pp::PlaceTopLeft(balance, 90.0f, 44.0f, 380.0f, 30.0f);
            modal.PPParams = pp::AddTermText(balance, "Balance", "BST/BST_PPBalance", 17.0f, ui::TextAlign::MiddleLeft);
            // The avatar's panel ends at 12 + 64 = 76 and the balance text at 44 + 30 = 74, so
            // rows from 86 down keep clear of the header.
            engine::Node& column = AddModalColumn(container, 86.0f);
            modal.BoostsVert = engine::Handle<engine::Node>(&column);
            // Needs its own copy of the binder, because rows are made whenever the modal redraws,
            // long after this builder has returned.
            modal.BoostPurchasePrefab = [binder](engine::Node& vert) -> BoostPurchaseWidget& {
                return MakePurchaseRow(vert, binder);
            };
            AddCloseButton(container, [self] {
                if (self)
                    self->OnCloseButtonSelected();
            });
            return modal;
        });
}

BoostsScreenScript& InstallBoostsScreen(engine::Node& page, const engine::AssetBinder& binder) {
    // The former state is remembered and restored at the end, so installing does not reveal a
    // hidden page. In between the page is inactive, which keeps the screen from being enabled
    // before BindAs has set its fields.
    const bool wasActive = page.activeSelf();
    page.SetActive(false);
    engine::Scene& scene = page.GetScene();
    auto& screen = page.AddComponent<BoostsScreenScript>();
    const engine::Handle<BoostsScreenScript> self(screen);
    engine::Node& chooser = page.AddChild("CharacterChooser");
    ui::RectTransform& chooserRect = pp::PlaceBand(chooser, 10.0f, 44.0f, 12.0f);
    // Short of the page's information button.
    chooserRect.SetSizeDelta({-12.0f - info_button::kClearance, 44.0f});
    // Shifts the narrowed band so that only its right side gives way. With a clearance of 60, say,
    // the width shrinks by 72, or 36 a side, and the shift of -24 turns that into 12 on the left
    // and 60 on the right.
    chooserRect.SetAnchoredPosition({(12.0f - info_button::kClearance) / 2.0f, -10.0f});
    chooser.AddComponent<ui::Image>().color = {0.22f, 0.24f, 0.32f, 1.0f};
    auto& dropdown = chooser.AddComponent<QM_TMP_DropdownWithImage>();
    dropdown.captionText = engine::Handle<ui::Text>(&pp::AddText(chooser, "Label", 18.0f));
    dropdown.onValueChanged.AddListener([self](int option) {
        if (self)
            self->OnCharacterChooserChanged(option);
    });
    screen.CharacterChooserDropdown = engine::Handle<QM_TMP_DropdownWithImage>(&dropdown);

    engine::Node& list = page.AddChild("BoostList");
    // The chooser ends at 10 + 44 = 54, so the list starts at 62; the 64 left free at the bottom
    // holds the chat button, which reaches up to 56.
    list.AddComponent<ui::RectTransform>().Stretch({8.0f, 64.0f}, {-8.0f, -62.0f});
    engine::Node& content = pp::AddScrollColumn(list, 6.0f);
    screen.StatsVert = engine::Handle<engine::Node>(&content);

    // One template serves all rows. The row factory and each row's BoostDetailPrefab share
    // ownership, so it lives until the last of them is gone.
    auto detail = std::make_shared<ModalTemplate<BoostDetailModal>>(MakeBoostDetailTemplate(scene, binder));
    BoostPurchaseMaker purchase = MakeBoostPurchaseOpener(scene, binder);
    screen.BoostItemWidgetPrefab = [binder, detail](engine::Node& vert) -> BoostItemWidget& {
        engine::Node& row = pp::AddColumnRow(vert, "BoostRow", 52.0f);
        row.SetActive(false);
        pp::AddPanel(row);
        auto& widget = row.AddComponent<BoostItemWidget>();
        engine::Node& title = row.AddChild("TitleRect");
        pp::PlaceTopLeft(title, 12.0f, 0.0f, 360.0f, 52.0f);
        widget.TitleLocalize = pp::AddTermText(title, "Title", "", 18.0f, ui::TextAlign::MiddleLeft);
        engine::Node& amount = row.AddChild("AmountRect");
        amount.AddComponent<ui::RectTransform>().Stretch({380.0f, 0.0f}, {-12.0f, 0.0f});
        widget.AmountText = engine::Handle<ui::Text>(&pp::AddText(amount, "Amount", 20.0f, ui::TextAlign::MiddleRight));
        widget.BoostDetailPrefab = [detail] { return detail->Instantiate(); };
        // The button sits on the row itself, so the whole row, and not just its text, opens the
        // breakdown.
        row.AddComponent<ui::Button>().onClick.AddListener([w = engine::Handle<BoostItemWidget>(widget)] {
            if (w)
                w->OnPopupDetailSelected();
        });
        BindAs(widget, binder);
        row.SetActive(true);
        return widget;
    };
    screen.PPBalanceWidgetPrefab = [binder, purchase](engine::Node& vert) -> PPBalanceWIdget& {
        engine::Node& row = pp::AddColumnRow(vert, "PPBalance", 52.0f);
        // Switched on once bound, so its listener registers with its event set.
        row.SetActive(false);
        pp::AddPanel(row, {0.26f, 0.22f, 0.14f, 1.0f});
        auto& widget = row.AddComponent<PPBalanceWIdget>();
        engine::Node& text = row.AddChild("BalanceRect");
        pp::PlaceTopLeft(text, 12.0f, 0.0f, 300.0f, 52.0f);
        ui::LocalizedText& balance =
            pp::AddTermText(text, "Balance", "BST/BST_PPBalance", 18.0f, ui::TextAlign::MiddleLeft);
        balance.SetParameter("x", "0");
        widget.BalanceParams = engine::Handle<ui::LocalizedText>(&balance);
        engine::Node& buy = row.AddChild("BuyLevelsButton");
        pp::PlaceTopLeft(buy, 330.0f, 6.0f, 170.0f, 40.0f);
        widget.SpendButton = engine::Handle<ui::Button>(
            &pp::MakeButton(buy, "BST/BST_BuyLevels", 16.0f, [w = engine::Handle<PPBalanceWIdget>(widget)] {
                if (w)
                    w->OnSpendButtonSelected();
            }));
        widget.BoostPurchasePrefab = purchase;
        BindAs(widget, binder);
        row.SetActive(true);
        return widget;
    };
    engine::Node& chat = page.AddChild("BoostsChatButton");
    auto& chatRect = chat.AddComponent<ui::RectTransform>();
    chatRect.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    chatRect.SetPivot({0.5f, 0.0f});
    chatRect.SetSizeDelta({260.0f, 44.0f});
    chatRect.SetAnchoredPosition({0.0f, 12.0f});
    pp::MakeButton(chat, "BST/BST_Chat", 17.0f, [self] {
        if (self)
            self->OnChatButtonSelected();
    }, {0.30f, 0.33f, 0.55f, 1.0f});
    BindAs(screen, binder);
    page.SetActive(wasActive);
    return screen;
}

void AddBoostsScreenMaker(NavigationBuildOptions& navigation, const engine::AssetBinder& binder) {
    // The maker keeps its own copy of the binder, as navigation calls it after this function has
    // returned.
    navigation.Makers[SubscreenName::BoostsScreen] = [binder](engine::Node& page) -> SubMatrixScreen& {
        return InstallBoostsScreen(page, binder);
    };
}

// BoostRowsModal binds the removal event for both modals, but the aliases are listed under each
// concrete modal's name, so a further modal on that base needs its own line here.
void AddBoostsScreenAliases(engine::AssetAliases& aliases) {
    // Both modals leave the page's stack by naming themselves.
    aliases.Add("BoostDetailModal.RemoveCurrentModalGameEvent", "SE_RemoveModalView");
    aliases.Add("BoostPurchaseModal.RemoveCurrentModalGameEvent", "SE_RemoveModalView");
}

}  // namespace vr
