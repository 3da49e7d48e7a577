/*
 * Builds and runs the potion page: stats along the top, a count of active potion stacks, and a
 * scrolling list of cards for drinking and buying potions with gold. The install function creates
 * the nodes and gives the screen makers for cards and headers, which the screen calls each time
 * the potion list changes. A purchase goes out as an event holding a new Purchase object, and the
 * card or modal that raised it recognises the answer by that same pointer. A separate modal sells
 * a single potion by the same exchange and closes after the answer.
 */
#include "buffs/screens/PotionScreenScript.h"

#include "app/AppAudioShell.h"
#include "app/PageParts.h"
#include "app/modals/ModalBuild.h"
#include "app/navigation/NavigationInstaller.h"
#include "app/records/VaultreachPlayerSettings.h"
#include "buffs/BuffRules.h"
#include "buffs/records/BuffProducts.h"
#include "buffs/records/InstancedPotion.h"
#include "characters/records/PlayerCharacter.h"
#include "common/AnalyticsManager.h"
#include "common/GoldBalance.h"
#include "common/LocalizedStringExtensions.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Log.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/render/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Tween.h"
#include "store/records/Products.h"

#include <fmt/format.h>

#include <cmath>

namespace vr {

namespace pp = page_parts;
using page_parts::BindAs;

namespace {

// Potions sell for gold: a price button shows the coin, 20 px square, at (left, top) of the button.
void AddGoldCoin(engine::Node& button, const std::string& name, float left, float top) {
    engine::Node& coin = button.AddChild(name);
    pp::PlaceTopLeft(coin, left, top, 20.0f, 20.0f);
    auto& image = coin.AddComponent<ui::Image>();
    image.SetSprite("Gold Icon 40x40");
    // The coin lies on top of the button, so it must not take the taps meant for it.
    image.raycastTarget = false;
}

std::string PriceText(const InstancedPotion& potion, std::int32_t maxCharacters) {
    // CurrentPrice takes a non-const potion; the cast lets callers holding a const one ask for the
    // text.
    auto& mutablePotion = const_cast<InstancedPotion&>(potion);
    return CurrentPrice(mutablePotion)->DisplayString(maxCharacters, true);
}

// A new purchase of the potion's current price; none when the price cannot be charged.
std::shared_ptr<Purchase> GoldPurchase(InstancedPotion& potion) {
    // ChargeablePrice turns the big integer price into the amount a Purchase can carry. An empty
    // result means no purchase is made at all, so no wrong amount can be charged.
    const auto price = ChargeablePrice(CurrentPrice(potion)->Value());
    if (!price) {
        engine::Log::Error(fmt::format("The price of the potion {} cannot be charged",
                                       potion.Item ? potion.Item->IdKey : std::string()));
        return nullptr;
    }
    // Each request needs an object of its own, because the answer is matched by pointer. Reusing
    // one would let an old answer pass for a new one.
    auto purchase = std::make_shared<Purchase>();
    purchase->Currency = PurchaseCurrency::Gold;
    purchase->LongAmount = *price;
    purchase->Product = std::make_shared<PotionProduct>();
    return purchase;
}

// Raises a new purchase of the potion's price and keeps it as the requester's own.
void RaiseGoldPurchase(InstancedPotion& potion, std::shared_ptr<Purchase>& current, GameEventPurchase* request) {
    auto purchase = GoldPurchase(potion);
    if (!purchase) {
        return;
    }
    // Stored before the event is raised: a listener may answer during Raise, and the answer is
    // dropped unless currentPurchase already holds this purchase.
    current = purchase;
    if (request) {
        request->Raise(purchase);
    }
}

}  // namespace

std::int32_t ActiveStacks(const InstancedPotion& potion) {
    // A potion without an Activated record has nothing running, which counts as 0 stacks.
    return potion.Activated ? potion.Activated->Stacks : 0;
}

// ---- card ----

void InstancedPotionWidget::Bind(engine::AssetBinder& b) {
    b.Field("SE_InstancedPotionUpdated", SE_InstancedPotionUpdated);
    b.Field("SE_AddPotionToInventory", SE_AddPotionToInventory);
    b.Field("SE_PurchaseRequest", SE_PurchaseRequest);
    b.Field("SE_PurchaseRequestSuccess", SE_PurchaseRequestSuccess);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
    b.Field("SO_GoldEarned", SO_GoldEarned);
    b.Field("SO_GoldSpent", SO_GoldSpent);
    b.Field("SE_ActivatePotion", SE_ActivatePotion);
    b.Field("SO_PlayerSettings", SO_PlayerSettings);
}

void InstancedPotionWidget::Awake() {
    const engine::Handle<InstancedPotionWidget> self(*this);
    listeners_.Add(&SE_PurchaseRequestSuccess, [self](const std::shared_ptr<Purchase>& purchase) {
        if (self)
            self->OnPurchaseRequestSuccess(purchase);
    });
    listeners_.Add(&SE_InstancedPotionUpdated, [self](const std::shared_ptr<InstancedPotion>& potion) {
        // Compares pointers, not potion ids, so the card redraws only for the very instance it was
        // given. A list rebuilt with new instances needs new cards.
        if (self && potion && potion == self->Item)
            self->UpdateVisual();
    });
}

// Redraws the whole card from Item and can be called repeatedly. Each target is optional, so a
// card built without some of its parts still updates the rest.
void InstancedPotionWidget::UpdateVisual() {
    if (!Item || !Item->Item) {
        return;
    }
    const Potion& potion = *Item->Item;
    const std::int32_t owned = InventoryOf(*Item).Stacks;
    const std::int32_t active = ActiveStacks(*Item);
    if (OwnedText) {
        OwnedText->SetText(std::to_string(owned));
    }
    if (CurrentPriceText) {
        CurrentPriceText->SetText(PriceText(*Item, 7));
    }
    if (PotionNameLocalize) {
        PotionNameLocalize->SetTerm(LocalizedStringExtensions::ToI2LocalizationTerm(potion.DisplayNameKey));
    }
    if (DescriptionLocalize) {
        DescriptionLocalize->SetTerm(LocalizedStringExtensions::ToI2LocalizationTerm(potion.DescriptionKey));
    }
    // In single precision, as the data means it: 0.1 shows as 10%, not 11%.
    const float percent = std::ceil(potion.Quantity * 100.0f);
    // Rounded up to a whole number for texts that state an amount: a quantity of 2.5 appears as 3.
    const float whole = std::ceil(potion.Quantity);
    for (const auto& params : ParamsManager) {
        if (!params) {
            continue;
        }
        // Name and description both receive all four parameters, as the translated term decides
        // which of them appear in the text.
        params->SetParameter("quantity-percent",
                             fmt::format("{}%", static_cast<std::int64_t>(percent)));
        params->SetParameter("quantity-int", std::to_string(static_cast<std::int64_t>(whole)));
        params->SetParameter("y", std::to_string(potion.MaxActive));
        params->SetParameter("x", std::to_string(active));
    }
    // Dungeon-exclusive potions cannot be drunk from this page, so their drink button and gauge
    // are hidden. They can still be bought here.
    const bool drinkable = !potion.DungeonExclusive;
    if (PotionButton) {
        PotionButton->GetNode().SetActive(drinkable);
        // Needs a potion in stock and room for one more stack: with a maximum of 5, a card with 4
        // active and 1 owned can be used, and one with 5 active cannot. This also switches the
        // button back on after OnActivatePotion has disabled it.
        PotionButton->SetInteractable(active < potion.MaxActive && owned > 0);
    }
    if (GaugeBackground) {
        GaugeBackground->SetActive(drinkable);
    }
    // Tested after the background was switched on or off above, so a hidden gauge starts no
    // animation.
    if (Gauge && Gauge->GetNode().activeInHierarchy()) {
        if (GaugeImage && !potion.GaugeImage.empty()) {
            GaugeImage->SetSprite(potion.GaugeImage);
        }
        // A maximum of 0 gives an empty gauge instead of a division by zero. Otherwise 2 active of
        // 5 gives 0.4.
        const float fraction =
            potion.MaxActive > 0 ? static_cast<float>(active) / static_cast<float>(potion.MaxActive) : 0.0f;
        StartRoutine(AnimateGauge(fraction));
    }
    if (PotionIcon && !potion.IconName.empty()) {
        PotionIcon->SetSprite(potion.IconName);
    }
}

// Moves the gauge from its present width to the width for the fraction over kGaugeSeconds. Handles
// are checked again on each frame because the card can be destroyed between two of them.
engine::Routine InstancedPotionWidget::AnimateGauge(float fraction) {
    engine::Handle<ui::RectTransform> gauge = Gauge;
    const float maskWidth = GaugeMask ? GaugeMask->rect().w : minGaugeWidth;
    // The fraction is spread over the space between the minimum width and the mask. With a minimum
    // of 10 and a mask of 270, a fraction of 0.5 gives 10 + 0.5 * 260 = 140; a fraction of 0 still
    // leaves the minimum visible.
    const float target = minGaugeWidth + std::clamp(fraction, 0.0f, 1.0f) * (maskWidth - minGaugeWidth);
    const float from = gauge ? gauge->sizeDelta().x : target;
    float elapsed = 0.0f;
    // A gauge already at its target skips the loop, so a redraw that changes no stacks costs no
    // frames.
    while (gauge && gauge->sizeDelta().x != target && elapsed / kGaugeSeconds < 1.0f) {
        elapsed += GetTime().unscaledDeltaTime();
        gauge->SetSizeDelta({ui::Lerp(from, target, std::min(1.0f, elapsed / kGaugeSeconds)), gauge->sizeDelta().y});
        co_await engine::NextFrame{};
    }
    if (gauge) {
        // Sets the exact target in the end, whatever rounding the last interpolation step left
        // behind.
        gauge->SetSizeDelta({target, gauge->sizeDelta().y});
    }
}

// Checks the balance before asking for a purchase, so a price out of reach opens the conversion
// callback without sending a request. The final word still comes from the answer in
// OnPurchaseRequestSuccess.
void InstancedPotionWidget::OnPurchaseWithGold() {
    if (!Item || !Item->Item) {
        return;
    }
    const BigInteger balance = GoldBalance(SO_GoldEarned, SO_GoldSpent);
    const BigInteger& price = CurrentPrice(*Item)->Value();
    // Gold equal to the price is enough. This path plays the gold sound, and the other raises the
    // ordinary button tap, so one press does not trigger both.
    if (balance >= price) {
        PlaySoundEffect(GoldAudio.Get(), SO_PlayerSettings);
        RaiseGoldPurchase(*Item, currentPurchase, SE_PurchaseRequest);
        return;
    }
    if (SE_RequestPlayButtonTap) {
        SE_RequestPlayButtonTap->Raise();
    }
    if (PurchaseConversionModalViewPrefab) {
        // Passes on only the missing part: a price of 500 with a balance of 320 reports 180.
        PurchaseConversionModalViewPrefab(price - balance, PurchaseCurrency::Gold);
    }
}

void InstancedPotionWidget::OnPurchaseRequestSuccess(const std::shared_ptr<Purchase>& purchase) {
    // The success event reaches every listening card, so a card answers only for the purchase it
    // raised itself. A null answer cannot match a card that has never bought anything.
    if (!purchase || purchase != currentPurchase || !Item || !Item->Item) {
        return;
    }
    // The event also carries refusals; PurchaseSuccess tells the two apart, and no potion is added
    // before it has been read.
    if (!purchase->PurchaseSuccess) {
        if (PurchaseConversionModalViewPrefab) {
            const BigInteger& price = CurrentPrice(*Item)->Value();
            // The balance is read again because it may have changed since the request. The
            // difference can be zero or negative if the purchase failed for another reason than
            // missing gold.
            PurchaseConversionModalViewPrefab(price - GoldBalance(SO_GoldEarned, SO_GoldSpent),
                                              PurchaseCurrency::Gold);
        }
        return;
    }
    if (SE_AddPotionToInventory) {
        // The card does not touch the inventory itself; the listener of this event adds the
        // potion.
        SE_AddPotionToInventory->Raise(Item);
    }
    AnalyticsManager::LogEvent(
        "PotionPurchase", std::vector<AnalyticsParameter>{
                              {std::string(cloud::ParameterNames::ItemName), Item->Item->IdKey},
                              {"Level", static_cast<std::int64_t>(ActiveStacks(*Item))},
                              {std::string(cloud::ParameterNames::Price), purchase->LongAmount},
                          });
}

void InstancedPotionWidget::OnActivatePotion() {
    if (!Item) {
        return;
    }
    PlaySoundEffect(DrinkPotionAudio.Get(), SO_PlayerSettings);
    if (PotionButton) {
        // Disabled before the event goes out, so a quick second tap cannot drink another potion
        // before the first is handled. The next UpdateVisual decides whether it comes back.
        PotionButton->SetInteractable(false);
    }
    if (SE_ActivatePotion) {
        SE_ActivatePotion->Raise(Item);
    }
}

// ---- purchase modal ----

void BuyPotionModal::Bind(engine::AssetBinder& b) {
    ModalView::Bind(b);
    b.Field("RemoveCurrentModalGameEvent", RemoveCurrentModalGameEvent);
    b.Field("SE_AddPotionToInventory", SE_AddPotionToInventory);
    b.Field("SE_PurchaseRequest", SE_PurchaseRequest);
    b.Field("SE_PurchaseRequestSuccess", SE_PurchaseRequestSuccess);
    b.Field("SO_GoldEarned", SO_GoldEarned);
    b.Field("SO_GoldSpent", SO_GoldSpent);
}

void BuyPotionModal::Awake() {
    const engine::Handle<BuyPotionModal> self(*this);
    // The modal listens on its own for the answer, since its purchase is unknown to the cards on
    // the page behind it.
    listeners_.Add(&SE_PurchaseRequestSuccess, [self](const std::shared_ptr<Purchase>& purchase) {
        if (self)
            self->OnPurchaseRequestSuccess(purchase);
    });
}

void BuyPotionModal::OnEnable() {
    // The base class is enabled first and, in OnDisable, disabled last, so the purchase listener
    // is active only while the base modal is too.
    ModalView::OnEnable();
    listeners_.Enable();
}

void BuyPotionModal::OnDisable() {
    listeners_.Disable();
    ModalView::OnDisable();
}

void BuyPotionModal::UpdateVisual() {
    if (!Item || !Item->Item) {
        return;
    }
    const Potion& potion = *Item->Item;
    // Only the two combat types set a header and description. For other types the texts stay as
    // they were, which on a new modal means the heal texts from the template.
    if (potion.PotionType == PotionTypes::CombatHeal) {
        if (HeaderLocalize)
            HeaderLocalize->SetTerm("Buy Heal Potion");
        if (DescLocalize)
            DescLocalize->SetTerm("BuyHealDesc");
    } else if (potion.PotionType == PotionTypes::CombatDAM) {
        if (HeaderLocalize)
            HeaderLocalize->SetTerm("Buy Rage Potion");
        if (DescLocalize)
            DescLocalize->SetTerm("BuyRageDesc");
    }
    if (PotionIcon && !potion.AssetBundleName.empty() && !potion.IconName.empty()) {
        PotionIcon->SetSprite(potion.IconName);
    }
    if (CostText) {
        // Allows 12 characters where the card allows 7, as the modal's cost field has more room.
        CostText->SetText(PriceText(*Item, 12));
    }
}

// Used both when the gold is short before the request and when the request is refused. It hands
// over the missing amount and then closes this modal, so the two do not stay open together.
void BuyPotionModal::OpenConversion() {
    if (PurchaseConversionModalViewPrefab && Item) {
        PurchaseConversionModalViewPrefab(CurrentPrice(*Item)->Value() - GoldBalance(SO_GoldEarned, SO_GoldSpent),
                                          PurchaseCurrency::Gold);
    }
    Close();
}

void BuyPotionModal::OnPurchaseWithGold() {
    PlayTap();
    if (!Item || !Item->Item) {
        return;
    }
    // The opposite test to the card's: only a balance strictly below the price leads to the
    // conversion, and an exact match buys.
    if (GoldBalance(SO_GoldEarned, SO_GoldSpent) < CurrentPrice(*Item)->Value()) {
        OpenConversion();
        return;
    }
    // The modal stays open after this and waits for the answer. If the price cannot be charged, no
    // request goes out and the modal simply remains.
    RaiseGoldPurchase(*Item, currentPurchase, SE_PurchaseRequest);
}

void BuyPotionModal::OnPurchaseRequestSuccess(const std::shared_ptr<Purchase>& purchase) {
    // Answers to purchases made elsewhere pass through here as well and must not close this modal.
    if (!purchase || purchase != currentPurchase) {
        return;
    }
    if (!purchase->PurchaseSuccess) {
        OpenConversion();
        return;
    }
    if (SE_AddPotionToInventory) {
        // Raised before Close, while Item is certain to be the potion that was paid for.
        SE_AddPotionToInventory->Raise(Item);
    }
    Close();
}

void BuyPotionModal::CloseModal() {
    // A second call during the closing animation would announce the removal again and start
    // another closing routine.
    if (IsClosing()) {
        return;
    }
    if (RemoveCurrentModalGameEvent) {
        // Passes this modal along, so the receiver knows which one to remove; the closing routine
        // starts after that.
        RemoveCurrentModalGameEvent->Raise(this);
    }
    StartClosingRoutine();
}

// ---- screen ----

void PotionScreenScript::Bind(engine::AssetBinder& b) {
    SubMatrixScreen::Bind(b);
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SE_AttackFactorUpdated", SE_AttackFactorUpdated);
    b.Field("SE_DefenseFactorUpdated", SE_DefenseFactorUpdated);
    b.Field("SE_StatUpdateEvent", SE_StatUpdateEvent);
    b.Field("SO_Potions", SO_Potions);
    b.Field("SE_InstancedPotionListUpdated", SE_InstancedPotionListUpdated);
    b.Field("SE_InstancedPotionUpdated", SE_InstancedPotionUpdated);
    b.Field("SE_PotionDataLoaded", SE_PotionDataLoaded);
    b.Field("SE_CurrentScreenUpdated", SE_CurrentScreenUpdated);
}

std::shared_ptr<PlayerCharacter> PotionScreenScript::Active() const {
    // Returns a shared pointer, so a caller's copy keeps the character alive even if the active
    // one is replaced meanwhile. Null when none is active, which each drawing method checks for
    // itself.
    return SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
}

// Connects each event to the method that redraws its part of the page. Nothing is delivered until
// OnEnable switches the listeners on.
void PotionScreenScript::Awake() {
    const engine::Handle<PotionScreenScript> self(*this);
    listeners_.Add(&SE_InstancedPotionListUpdated, [self] {
        if (self)
            self->OnInstancedPotionListUpdated();
    });
    listeners_.Add(&SE_StatUpdateEvent, [self](Stat stat) {
        if (self)
            self->OnStatUpdated(stat);
    });
    listeners_.Add(&SE_AttackFactorUpdated, [self] {
        if (self)
            self->OnAttackFactorUpdated();
    });
    listeners_.Add(&SE_DefenseFactorUpdated, [self] {
        if (self)
            self->OnDefenseFactorUpdated();
    });
    // Which potion changed does not matter here: the page recounts the total of all stacks, and
    // the cards handle their own updates.
    listeners_.Add(&SE_InstancedPotionUpdated, [self](const std::shared_ptr<InstancedPotion>&) {
        if (self)
            self->OnInstancedPotionUpdated();
    });
    listeners_.Add(&SE_PotionDataLoaded, [] {});
    listeners_.Add(&SE_CurrentScreenUpdated, [self](SubMatrixScreen* screen) {
        // The page stays live while hidden; shown again it draws from the character as it is.
        if (!self || screen != self.Get())
            return;
        self->OnAttackFactorUpdated();
        self->OnDefenseFactorUpdated();
        self->OnStatUpdated(Stat::Dam);
        self->OnStatUpdated(Stat::HP);
        self->OnInstancedPotionListUpdated();
    });
}

void PotionScreenScript::OnEnable() {
    // On before the base class is enabled, so an event raised during that call is already heard.
    // OnDisable runs in the reverse order.
    listeners_.Enable();
    SubMatrixScreen::OnEnable();
}

void PotionScreenScript::OnDisable() {
    SubMatrixScreen::OnDisable();
    listeners_.Disable();
}

void PotionScreenScript::OnAttackFactorUpdated() {
    if (const auto pc = Active(); pc && ActivePlayerAFText) {
        ActivePlayerAFText->SetText(pc->Attack.DisplayString(7, false));
    }
}

void PotionScreenScript::OnDefenseFactorUpdated() {
    if (const auto pc = Active(); pc && ActivePLayerDFText) {
        ActivePLayerDFText->SetText(pc->Defense.DisplayString(7, false));
    }
}

void PotionScreenScript::OnStatUpdated(Stat stat) {
    const auto pc = Active();
    // Points at the text that belongs to the stat. Stats other than damage and hit points have no
    // field on this page, give null and are ignored below.
    const engine::Handle<ui::Text>* target =
        stat == Stat::Dam ? &ActivePlayerDAMText : (stat == Stat::HP ? &ActivePlayerHPText : nullptr);
    if (!pc || !target || !*target) {
        return;
    }
    // The first entry with the requested stat is used. If the character has none, the old text
    // stays.
    for (const BaseStat& entry : pc->computedStats) {
        if (entry.Stat == stat) {
            (*target)->SetText(fmt::format("{}", entry.ComputedCurrent()));
            return;
        }
    }
}

void PotionScreenScript::ShowActiveStacks() {
    const auto pc = Active();
    if (!pc || !ActivePotionsParams) {
        return;
    }
    // Summed in 64 bits, so adding many 32-bit stack counts cannot overflow. Null entries count as
    // 0: stacks of 2, null and 3 show as 5.
    std::int64_t stacks = 0;
    for (const auto& active : pc->activePotions) {
        stacks += active ? active->Stacks : 0;
    }
    ActivePotionsParams->SetParameter("x", std::to_string(stacks));
}

void PotionScreenScript::OnInstancedPotionUpdated() {
    ShowActiveStacks();
}

// Rebuilds the list from nothing: old cards are destroyed, then potions for a level come first,
// the dungeon header next and the combat potions last. Cards are not reused, so references to them
// must not be kept across this call.
void PotionScreenScript::OnInstancedPotionListUpdated() {
    ShowActiveStacks();
    engine::Node* container = PotionsVertContainer.Get();
    // Checked before anything is destroyed, so a page whose makers are not set yet keeps its list.
    if (!container || !PotionWidget || !PotionsHeader) {
        return;
    }
    for (const auto& child : container->Children()) {
        child->Destroy();
    }
    const auto potions = SO_Potions ? SO_Potions->Values() : nullptr;
    // Called once for each section over the same list; the flag picks the potions that belong
    // there. A missing list adds no cards, but the header still appears.
    const auto addCards = [&](bool combat) {
        if (!potions) {
            return;
        }
        for (const auto& potion : *potions) {
            if (!potion || !potion->Item || potion->Item->Deprecated) {
                continue;
            }
            const DurationTypes duration = potion->Item->DurationType;
            // The duration type decides the section. A potion whose type falls in neither group
            // gets no card in either pass.
            const bool isCombat = duration == DurationTypes::OneTime || duration == DurationTypes::Turns;
            const bool isLevel = duration == DurationTypes::RepeatingUntilLevel || duration == DurationTypes::Level;
            if ((combat && !isCombat) || (!combat && !isLevel)) {
                continue;
            }
            InstancedPotionWidget& card = PotionWidget(*container);
            card.GetNode().SetName("PotionCard " + potion->Item->IdKey);
            // The maker returns an empty card, so the item has to be set before UpdateVisual,
            // which does nothing without one.
            card.Item = potion;
            card.UpdateVisual();
        }
    };
    // The order of these calls is the order on screen, because cards and header are appended to
    // one column.
    addCards(false);
    InstancedPotionHeader& header = PotionsHeader(*container);
    if (header.HeaderLocalize) {
        header.HeaderLocalize->SetTerm("Dungeon Potions");
    }
    addCards(true);
}

// ---- the page ----

namespace {

engine::Handle<render::AudioSource> AddSound(engine::Node& parent, const char* name, const char* clip) {
    // The source lives on a child node of the page, so one source serves all the cards and
    // survives when the list is rebuilt.
    auto& source = parent.AddChild(name).AddComponent<render::AudioSource>();
    source.clip = clip;
    return engine::Handle<render::AudioSource>(&source);
}

// A caption over a value, one of the stats along the top.
ui::Text& AddStat(engine::Node& parent, const std::string& name, const std::string& term, int column) {
    engine::Node& cell = parent.AddChild(name);
    // Columns are 129 px apart and 121 px wide, leaving a gap of 8. Column 0 starts at 4, and
    // column 3 starts at 391 and ends at 512.
    pp::PlaceTopLeft(cell, 4.0f + static_cast<float>(column) * 129.0f, 0.0f, 121.0f, 62.0f);
    pp::AddPanel(cell);
    pp::AddTermText(cell, "Caption", term, 14.0f, ui::TextAlign::UpperCenter);
    ui::Text& value = pp::AddText(cell, "Value", 22.0f, ui::TextAlign::LowerCenter);
    return value;
}

InstancedPotionWidget& MakePotionCard(engine::Node& container, const engine::AssetBinder& binder,
                                      const OpenConversionModal& openConversion,
                                      engine::Handle<render::AudioSource> gold,
                                      engine::Handle<render::AudioSource> drink) {
    engine::Node& card = pp::AddColumnRow(container, "PotionCard", 112.0f);
    // Inactive while it is put together, and switched on only after its fields and events are set,
    // so the widget does not go live half filled.
    card.SetActive(false);
    pp::AddPanel(card);
    auto& widget = card.AddComponent<InstancedPotionWidget>();
    // The buttons keep this handle rather than a reference, so a tap that arrives after the card
    // was destroyed finds it empty.
    const engine::Handle<InstancedPotionWidget> self(widget);
    engine::Node& icon = card.AddChild("Icon");
    pp::PlaceTopLeft(icon, 14.0f, 8.0f, 56.0f, 56.0f);
    auto& iconImage = icon.AddComponent<ui::Image>();
    iconImage.preserveAspect = true;
    iconImage.raycastTarget = false;
    widget.PotionIcon = engine::Handle<ui::Image>(&iconImage);
    engine::Node& owned = card.AddChild("OwnedRect");
    pp::PlaceTopLeft(owned, 4.0f, 66.0f, 76.0f, 40.0f);
    pp::AddTermText(owned, "Caption", "POT/POT_Owned", 12.0f, ui::TextAlign::UpperCenter);
    widget.OwnedText = engine::Handle<ui::Text>(&pp::AddText(owned, "Owned", 17.0f, ui::TextAlign::LowerCenter));
    engine::Node& name = card.AddChild("NameRect");
    pp::PlaceTopLeft(name, 84.0f, 6.0f, 270.0f, 28.0f);
    widget.PotionNameLocalize = pp::AddTermText(name, "Name", "", 19.0f, ui::TextAlign::MiddleLeft);
    engine::Node& desc = card.AddChild("DescriptionRect");
    pp::PlaceTopLeft(desc, 84.0f, 34.0f, 270.0f, 50.0f);
    auto& description = pp::AddTermText(desc, "Description", "", 13.0f, ui::TextAlign::UpperLeft);
    description.GetNode().GetComponent<ui::Text>()->wrap = true;
    widget.DescriptionLocalize = description;
    widget.ParamsManager = {widget.PotionNameLocalize, widget.DescriptionLocalize};
    engine::Node& gaugeBack = card.AddChild("GaugeBackground");
    auto& maskRect = pp::PlaceTopLeft(gaugeBack, 84.0f, 88.0f, 270.0f, 14.0f);
    auto& back = gaugeBack.AddComponent<ui::Image>();
    back.skin = ui::ImageSkin::Plain;
    back.color = {0.08f, 0.08f, 0.1f, 1.0f};
    back.raycastTarget = false;
    engine::Node& gauge = gaugeBack.AddChild("Gauge");
    auto& gaugeRect = gauge.AddComponent<ui::RectTransform>();
    // Both anchors sit on the left edge and span the full height, so the x size is the gauge's
    // real width, the value AnimateGauge changes. With the pivot on the left it grows to the
    // right.
    gaugeRect.SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
    gaugeRect.SetPivot({0.0f, 0.5f});
    gaugeRect.SetSizeDelta({widget.minGaugeWidth, 0.0f});
    auto& gaugeImage = gauge.AddComponent<ui::Image>();
    gaugeImage.color = {0.55f, 0.85f, 0.45f, 1.0f};
    gaugeImage.raycastTarget = false;
    widget.GaugeBackground = engine::Handle<engine::Node>(&gaugeBack);
    // The background doubles as the mask whose width stands for a full gauge.
    widget.GaugeMask = engine::Handle<ui::RectTransform>(&maskRect);
    widget.Gauge = engine::Handle<ui::RectTransform>(&gaugeRect);
    widget.GaugeImage = engine::Handle<ui::Image>(&gaugeImage);
    engine::Node& drinkNode = card.AddChild("DrinkButton");
    pp::PlaceTopLeft(drinkNode, 366.0f, 10.0f, 150.0f, 42.0f);
    widget.PotionButton = engine::Handle<ui::Button>(&pp::MakeButton(drinkNode, "POT/POT_Drink", 17.0f, [self] {
        if (self)
            self->OnActivatePotion();
    }));
    engine::Node& priceNode = card.AddChild("PriceButton");
    pp::PlaceTopLeft(priceNode, 366.0f, 60.0f, 150.0f, 42.0f);
    pp::MakeButton(priceNode, "POT/POT_Buy", 13.0f, [self] {
        if (self)
            self->OnPurchaseWithGold();
    }, {0.45f, 0.36f, 0.12f, 1.0f});
    // Left of the coin, shrinking for a longer translation.
    priceNode.Find("Label")->GetComponent<ui::RectTransform>()->Stretch({4.0f, 2.0f}, {-92.0f, -2.0f});
    priceNode.Find("Label")->GetComponent<ui::Text>()->minFontSize = 9.0f;
    // The label ends at 58 of the button's 150 px, and the coin covers 60 to 80, leaving the right
    // side for the price. Moving one of them means moving the others.
    AddGoldCoin(priceNode, "Coin", 60.0f, 11.0f);
    auto& price = pp::AddText(priceNode, "Price", 17.0f, ui::TextAlign::MiddleRight);
    widget.CurrentPriceText = engine::Handle<ui::Text>(&price);
    widget.GoldAudio = gold;
    widget.DrinkPotionAudio = drink;
    widget.PurchaseConversionModalViewPrefab = openConversion;
    // Binding fills the event and data fields by name and has to come before the card is switched
    // on.
    BindAs(widget, binder);
    card.SetActive(true);
    return widget;
}

}  // namespace

PotionScreenScript& InstallPotionScreen(engine::Node& page, const engine::AssetBinder& binder,
                                        PotionScreenOptions options) {
    // The page is switched off while it is built and afterwards returned to the state it had, so
    // installing a screen does not open a hidden page.
    const bool wasActive = page.activeSelf();
    page.SetActive(false);
    auto& screen = page.AddComponent<PotionScreenScript>();
    const auto gold = AddSound(page, "GoldAudio", "gold");
    const auto drink = AddSound(page, "DrinkPotionAudio", "drink_potion");

    engine::Node& stats = page.AddChild("Stats");
    pp::PlaceBand(stats, 10.0f, 62.0f, 4.0f);
    screen.ActivePlayerDAMText = engine::Handle<ui::Text>(&AddStat(stats, "Damage", "POT/POT_StatDamage", 0));
    screen.ActivePlayerHPText = engine::Handle<ui::Text>(&AddStat(stats, "HitPoints", "POT/POT_StatHP", 1));
    screen.ActivePlayerAFText = engine::Handle<ui::Text>(&AddStat(stats, "AttackFactor", "POT/POT_StatAttack", 2));
    screen.ActivePLayerDFText = engine::Handle<ui::Text>(&AddStat(stats, "DefenseFactor", "POT/POT_StatDefense", 3));
    engine::Node& active = page.AddChild("ActivePotionsRect");
    pp::PlaceBand(active, 78.0f, 30.0f);
    screen.ActivePotionsParams = pp::AddTermText(active, "ActivePotions", "POT/POT_ActiveStacks", 18.0f);
    // Gives the text a number before the first count; without a character ShowActiveStacks leaves
    // it at 0.
    screen.ActivePotionsParams->SetParameter("x", "0");

    engine::Node& list = page.AddChild("PotionList");
    // Starts 114 px below the top: the line with active stacks begins at 78 and is 30 high, which
    // ends at 108 and leaves a gap of 6.
    list.AddComponent<ui::RectTransform>().Stretch({8.0f, 6.0f}, {-8.0f, -114.0f});
    engine::Node& content = pp::AddScrollColumn(list, 8.0f);
    screen.PotionsVertContainer = engine::Handle<engine::Node>(&content);
    // The maker runs long after this function has returned, on each rebuild of the list, so
    // binder, callback and sounds are captured by value.
    screen.PotionWidget = [binder, open = options.OpenConversion, gold, drink](
                              engine::Node& container) -> InstancedPotionWidget& {
        return MakePotionCard(container, binder, open, gold, drink);
    };
    // The header's term is left empty here; the screen sets it once the row has been added to the
    // list.
    screen.PotionsHeader = [](engine::Node& container) -> InstancedPotionHeader& {
        engine::Node& row = pp::AddColumnRow(container, "PotionsHeader", 36.0f);
        auto& header = row.AddComponent<InstancedPotionHeader>();
        header.HeaderLocalize = pp::AddTermText(row, "Header", "", 20.0f);
        return header;
    };
    BindAs(screen, binder);
    page.SetActive(wasActive);
    return screen;
}

ModalTemplate<BuyPotionModal> MakeBuyPotionModalTemplate(engine::Scene& scene, const engine::AssetBinder& binder,
                                                         OpenConversionModal openConversion) {
    return ModalTemplate<BuyPotionModal>(
        scene, "BuyPotionModal", [binder, openConversion](engine::Node& root) -> BuyPotionModal& {
            // The frame helper creates the modal and its container; the lines below fill in the
            // content and the references that the modal's methods use.
            auto& modal = BuildModalFrame<BuyPotionModal>(root, binder);
            // As tall as its header, picture and buttons, with no empty band under them.
            modal.Container->SetAnchors({0.1f, 0.39f}, {0.9f, 0.61f});
            engine::Node& container = modal.Container->GetNode();
            const engine::Handle<BuyPotionModal> self(modal);
            engine::Node& header = container.AddChild("HeaderRect");
            pp::PlaceBand(header, 12.0f, 34.0f, 16.0f);
            // The heal texts are only a starting value. UpdateVisual replaces them for a rage
            // potion.
            modal.HeaderLocalize = pp::AddTermText(header, "Header", "Buy Heal Potion", 22.0f);
            engine::Node& icon = container.AddChild("Icon");
            pp::PlaceTopLeft(icon, 20.0f, 56.0f, 72.0f, 72.0f);
            modal.PotionIcon = engine::Handle<ui::Image>(&icon.AddComponent<ui::Image>());
            engine::Node& desc = container.AddChild("DescriptionRect");
            pp::PlaceTopLeft(desc, 104.0f, 56.0f, 300.0f, 72.0f);
            auto& description = pp::AddTermText(desc, "Description", "BuyHealDesc", 15.0f, ui::TextAlign::UpperLeft);
            description.GetNode().GetComponent<ui::Text>()->wrap = true;
            modal.DescLocalize = description;
            engine::Node& buy = container.AddChild("BuyButton");
            pp::PlaceTopLeft(buy, 20.0f, 144.0f, 190.0f, 46.0f);
            pp::MakeButton(buy, "POT/POT_Buy", 15.0f, [self] {
                if (self)
                    self->OnPurchaseWithGold();
            });
            buy.Find("Label")->GetComponent<ui::RectTransform>()->Stretch({6.0f, 2.0f}, {-90.0f, -2.0f});
            // The price is paid in gold: its coin stands left of it, as on the potion cards.
            AddGoldCoin(buy, "CurrencyIcon", 104.0f, 13.0f);
            // Inside the 190 px button the label ends at 100, the coin covers 104 to 124 and the
            // cost starts at 128, so the three do not overlap.
            auto& cost = pp::AddText(buy, "Cost", 17.0f, ui::TextAlign::MiddleLeft);
            cost.GetNode().GetComponent<ui::RectTransform>()->Stretch({128.0f, 2.0f}, {-10.0f, -2.0f});
            modal.CostText = engine::Handle<ui::Text>(&cost);
            engine::Node& close = container.AddChild("CloseButton");
            pp::PlaceTopLeft(close, 222.0f, 144.0f, 190.0f, 46.0f);
            pp::MakeButton(close, "Close", 17.0f, [self] {
                if (self)
                    self->Close();
            }, {0.35f, 0.30f, 0.30f, 1.0f});
            // Without this callback a purchase that falls short would only close the modal.
            modal.PurchaseConversionModalViewPrefab = openConversion;
            return modal;
        });
}

void AddPotionScreenMaker(NavigationBuildOptions& navigation, const engine::AssetBinder& binder,
                          PotionScreenOptions options) {
    // Registers how to build the page instead of building it now. Binder and options are copied
    // into the maker, as the caller's own may be gone when the page is made. An existing maker for
    // the same screen is replaced.
    navigation.Makers[SubscreenName::PotionsScreen] = [binder, options](engine::Node& page) -> SubMatrixScreen& {
        return InstallPotionScreen(page, binder, options);
    };
}

void AddPotionScreenAliases(engine::AssetAliases& aliases) {
    // The tracker announces a rebuilt potion list under its own name.
    aliases.Add("PotionScreenScript.SE_InstancedPotionListUpdated", "SE_InstancedPotionsUpdated");
    // The modal leaves whichever stack holds it by naming itself.
    aliases.Add("BuyPotionModal.RemoveCurrentModalGameEvent", "SE_RemoveModalView");
}

}  // namespace vr
