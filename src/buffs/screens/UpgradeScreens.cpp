#include "buffs/screens/UpgradeScreens.h"

#include "app/PageParts.h"
#include "app/navigation/NavigationInstaller.h"
#include "buffs/records/BuffProducts.h"
#include "buffs/records/InstancedUpgrade.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "chests/records/PurchasedChest.h"
#include "common/AnalyticsManager.h"
#include "common/EnumNames.h"
#include "common/LocalizedStringExtensions.h"
#include "common/VaultreachNumberFormatter.h"
#include "data/gateway/FirebasePlayerData.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Log.h"
#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Tween.h"
#include "store/records/Products.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace vr {

namespace pp = page_parts;
using page_parts::BindAs;
using page_parts::Show;

namespace {

constexpr const char* kChestSprite = "Purple Chest 40x40";
constexpr const char* kAutoChestSprite = "Purple Chest 24x24";
constexpr const char* kAutoEnchantSprite = "Enchant Icon 40x40";
constexpr const char* kPartySprite = "Sub Menu Party Icon";
constexpr const char* kSingleSprite = "Sub Menu Character Icon";
constexpr ui::Color kSwitchOn{0.30f, 0.62f, 0.36f, 1.0f};
constexpr ui::Color kSwitchOff{0.30f, 0.30f, 0.34f, 1.0f};

std::int32_t CeilQuantity(float quantity) {
    return static_cast<std::int32_t>(std::ceil(std::max(1.0f, quantity)));
}

std::string CurrencyName(PurchaseCurrency currency) {
    return std::string(EnumToName(PurchaseCurrencyNames, currency));
}

std::optional<std::int64_t> ParseWhole(const std::string& text) {
    std::int64_t value = 0;
    const auto* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || at != end || text.empty()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

// ---- the card family ----

void UpgradeCard::Bind(engine::AssetBinder& b) {
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SE_AutoEnchantUpdated", SE_AutoEnchantUpdated);
    b.Field("SE_RequestSetSubscreenByName", SE_RequestSetSubscreenByName);
    b.Field("SE_InstancedUpgradeUpdated", SE_InstancedUpgradeUpdated);
    b.Field("SE_AddUpgradeToCharacter", SE_AddUpgradeToCharacter);
    b.Field("SE_PurchaseRequest", SE_PurchaseRequest);
    b.Field("SE_PurchaseRequestSuccess", SE_PurchaseRequestSuccess);
    b.Field("SE_ElementBalanceUpdated", SE_ElementBalanceUpdated);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
}

void UpgradeCard::Awake() {
    const engine::Handle<UpgradeCard> self(*this);
    listeners_.Add(&SE_PurchaseRequestSuccess, [self](const std::shared_ptr<Purchase>& purchase) {
        if (self)
            self->OnPurchaseRequestSuccess(purchase);
    });
    listeners_.Add(&SE_InstancedUpgradeUpdated, [self](const std::shared_ptr<InstancedUpgrade>& upgrade) {
        if (self && upgrade && upgrade == self->Item)
            self->UpdateVisual();
    });
}

void UpgradeCard::OnDisable() {
    listeners_.Disable();
    FinishCount();
}

UpgradeTypes UpgradeCard::Type() const {
    return Item && Item->Item ? Item->Item->UpgradeType : UpgradeTypes::ResourceCap;
}

std::int32_t UpgradeCard::Stacks() const {
    return Item && Item->Activated ? Item->Activated->Stacks : 0;
}

std::int32_t UpgradeCard::CurrentPrice() {
    if (!Item || !Item->Item) {
        return 0;
    }
    const double price = price_.PriceFor(*Item->Item, Stacks());
    const auto chargeable = ChargeablePrice(price);
    return chargeable ? static_cast<std::int32_t>(std::min<std::int64_t>(*chargeable, INT32_MAX)) : 0;
}

bool UpgradeCard::Sellable() const {
    return !Item || !Item->Item || Item->Item->UpgradeType != UpgradeTypes::CurrencyPurchase ||
           Item->Item->ToCurrency == PurchaseCurrency::Element;
}

bool UpgradeCard::PartyOwnsAutoEnchant() const {
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    return party && party->HasAutoEnchant();
}

void UpgradeCard::SetOwned(const std::string& text) {
    FinishCount();
    if (PurchasedText) {
        PurchasedText->SetText(text);
    }
}

void UpgradeCard::SetCountImage(const std::string& sprite, bool shown) {
    if (!QuantityContainerImage) {
        return;
    }
    QuantityContainerImage->GetNode().SetActive(shown);
    Show(CountCaption, sprite.empty());
    Show(CountIcon, !sprite.empty());
    if (CountIcon && !sprite.empty()) {
        CountIcon->SetSprite(sprite);
    }
}

void UpgradeCard::UpdateVisual() {
    if (!Item || !Item->Item) {
        return;
    }
    const Upgrade& upgrade = *Item->Item;
    Show(ToggleBackgroundRect, false);
    Show(LockImage, false);
    if (CharacterIconImage) {
        CharacterIconImage->SetSprite(upgrade.AppliesToParty ? kPartySprite : kSingleSprite);
    }
    if (ItemIcon) {
        ItemIcon->GetNode().SetActive(!upgrade.IconName.empty());
        if (!upgrade.IconName.empty()) {
            ItemIcon->SetSprite(upgrade.IconName);
        }
    }
    if (PriceParams) {
        PriceParams->SetParameter("x",
                                  VaultreachNumberFormatter::Instance().cachedIntFormatter().Format(CurrentPrice(), 6,
                                                                                                   false));
    }
    sectionCurrency = upgrade.Currency;
    if (PurchaseButton) {
        PurchaseButton->SetInteractable(true);
    }
    ShowType();
    if (Item->Activated && upgrade.MaxStacks > 0 && Item->Activated->Stacks >= upgrade.MaxStacks && PurchaseButton) {
        PurchaseButton->SetInteractable(false);
    }
    if (!Sellable()) {
        if (PurchaseButton) {
            PurchaseButton->SetInteractable(false);
        }
        if (!dataErrorLogged_) {
            dataErrorLogged_ = true;
            engine::Log::Error(fmt::format(
                "The upgrade {} buys {}, which a purchase cannot grant; it is not offered", upgrade.IdKey,
                CurrencyName(upgrade.ToCurrency)));
        }
    }
    const auto term = LocalizedStringExtensions::ToI2LocalizationTerm(upgrade.DisplayNameKey);
    if (DisplayNameLocalize) {
        DisplayNameLocalize->SetTerm(term);
    }
    if (DescriptionLocalize) {
        DescriptionLocalize->SetTerm(LocalizedStringExtensions::ToI2LocalizationTerm(upgrade.DescriptionKey));
    }
    const float quantity = std::ceil(upgrade.Quantity);
    for (auto* params : {&DisplayNameLocalize, &DescriptionLocalize}) {
        if (*params) {
            (*params)->SetParameter("quantity-int", std::to_string(static_cast<std::int64_t>(quantity)));
            (*params)->SetParameter("x-perc", fmt::format("{}%", static_cast<std::int64_t>(std::ceil(upgrade.Quantity * 100.0f))));
        }
    }
}

void UpgradeCard::OnPurchase() {
    if (!Item || !Item->Item) {
        return;
    }
    const Upgrade& upgrade = *Item->Item;
    if (Item->Activated && upgrade.MaxStacks != 0 &&
        (Item->Activated->Stacks >= upgrade.MaxStacks || upgrade.MaxStacks < 0)) {
        return;
    }
    if (!Sellable()) {
        return;
    }
    if (SE_RequestPlayButtonTap) {
        SE_RequestPlayButtonTap->Raise();
    }
    const PurchaseCurrency currency =
        upgrade.Currency == PurchaseCurrency::XP && !DisablesWhileBuying() ? PurchaseCurrency::XP
                                                                            : PurchaseCurrency::Element;
    const BigInteger balance = Balance();
    const std::int32_t price = CurrentPrice();
    if (balance < BigInteger(price)) {
        if (PurchaseConversionModalPrefab) {
            BigInteger missing = balance - BigInteger(price);
            PurchaseConversionModalPrefab(missing < BigInteger(0) ? -missing : missing, currency);
        }
        return;
    }
    if (DisablesWhileBuying() && PurchaseButton) {
        PurchaseButton->SetInteractable(false);
    }
    auto purchase = std::make_shared<Purchase>();
    purchase->Currency = currency;
    purchase->LongAmount = price;
    purchase->Product = std::make_shared<UpgradeProduct>();
    currentPurchase = purchase;
    if (SE_PurchaseRequest) {
        SE_PurchaseRequest->Raise(purchase);
    }
}

void UpgradeCard::OnPurchaseRequestSuccess(const std::shared_ptr<Purchase>& purchase) {
    if (!purchase || purchase != currentPurchase || !Item || !Item->Item) {
        return;
    }
    if (!purchase->PurchaseSuccess) {
        if (PurchaseConversionModalPrefab) {
            BigInteger missing = BigInteger(CurrentPrice()) - Balance();
            PurchaseConversionModalPrefab(missing < BigInteger(0) ? BigInteger(0) : missing, purchase->Currency);
        }
        // A refused purchase leaves the card as it was: it may be bought again.
        if (DisablesWhileBuying()) {
            UpdateVisual();
        }
        return;
    }
    Complete(purchase);
}

void UpgradeCard::LogPurchase() const {
    AnalyticsManager::LogEvent(
        "MerchUpgradePurchase",
        std::vector<AnalyticsParameter>{
            {std::string(cloud::ParameterNames::VirtualCurrencyName), CurrencyName(sectionCurrency)},
            {std::string(cloud::ParameterNames::ItemName), Item && Item->Item ? Item->Item->IdKey : std::string()},
            {"Level", static_cast<std::int64_t>(Stacks())},
        });
}

void UpgradeCard::AddStack() {
    if (SE_AddUpgradeToCharacter) {
        SE_AddUpgradeToCharacter->Raise(Item);
    }
}

void UpgradeCard::ToggleButtonSelected() {
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    if (!party || !PartyOwnsAutoEnchant()) {
        return;
    }
    if (SE_RequestPlayButtonTap && DisablesWhileBuying()) {
        SE_RequestPlayButtonTap->Raise();
    }
    party->AutoEnchant = !party->AutoEnchant;
    MoveSwitch(party->AutoEnchant);
    if (SE_AutoEnchantUpdated) {
        SE_AutoEnchantUpdated->Raise();
    }
}

void UpgradeCard::MoveSwitch(bool on) {
    if (!isActiveAndEnabled()) {
        return;
    }
    StartRoutine(SwitchRoutine(on));
}

engine::Routine UpgradeCard::SwitchRoutine(bool on) {
    engine::Handle<ui::RectTransform> knob = ToggleRect;
    if (!on) {
        if (ToggleBackground)
            ToggleBackground->color = kSwitchOff;
    }
    const float from = knob ? knob->anchorMin().x : 0.0f;
    const float to = on ? 1.0f : 0.0f;
    float t = 0.0f;
    while (knob && t < kSwitchSeconds) {
        t += GetTime().deltaTime();
        const float x = ui::Lerp(from, to, std::min(1.0f, t / kSwitchSeconds));
        knob->SetAnchors({x, knob->anchorMin().y}, {x, knob->anchorMax().y});
        knob->SetPivot({x, knob->pivot().y});
        co_await engine::NextFrame{};
    }
    if (knob) {
        knob->SetAnchors({to, knob->anchorMin().y}, {to, knob->anchorMax().y});
        knob->SetPivot({to, knob->pivot().y});
    }
    if (ToggleBackground) {
        ToggleBackground->color = on ? kSwitchOn : kSwitchOff;
    }
}

void UpgradeCard::CountOwnedTo(std::int64_t count) {
    if (animating) {
        // A count already running hands over to the newer target when it ends.
        countTarget_ = count;
        return;
    }
    const auto shown = PurchasedText ? ParseWhole(PurchasedText->text()) : std::nullopt;
    if (!shown || std::llabs(*shown - count) < 10) {
        if (PurchasedText) {
            PurchasedText->SetText(std::to_string(count));
        }
        return;
    }
    animating = true;
    countTarget_ = count;
    StartRoutine(CountRoutine(*shown, count));
}

engine::Routine UpgradeCard::CountRoutine(std::int64_t from, std::int64_t to) {
    float elapsed = 0.0f;
    while (elapsed < kCountSeconds) {
        const double value = static_cast<double>(from) +
                             (static_cast<double>(to) - static_cast<double>(from)) * (elapsed / kCountSeconds);
        if (PurchasedText) {
            PurchasedText->SetText(std::to_string(static_cast<std::int64_t>(std::nearbyint(value))));
        }
        co_await engine::NextFrame{};
        elapsed += GetTime().deltaTime();
    }
    FinishCount();
}

void UpgradeCard::FinishCount() {
    if (!animating) {
        return;
    }
    StopAllRoutines();
    animating = false;
    if (PurchasedText && countTarget_) {
        PurchasedText->SetText(std::to_string(*countTarget_));
    }
    countTarget_.reset();
}

// ---- element card ----

void ElementUpgradeWidget::Bind(engine::AssetBinder& b) {
    UpgradeCard::Bind(b);
    b.Field("SO_FirebasePlayerData", SO_FirebasePlayerData);
    b.Field("SE_RequestOpenAutoChestWidget", SE_RequestOpenAutoChestWidget);
    b.Field("SO_CurrentCombatMode", SO_CurrentCombatMode);
    b.Field("SE_PurchasedAutoChestCountUpdated", SE_PurchasedAutoChestCountUpdated);
    b.Field("SE_PartyPurchasedChestsUpdated", SE_PartyPurchasedChestsUpdated);
    b.Field("SE_FirebasePlayerDataUpdated", SE_FirebasePlayerDataUpdated);
}

void ElementUpgradeWidget::Awake() {
    UpgradeCard::Awake();
    const engine::Handle<ElementUpgradeWidget> self(*this);
    listeners_.Add(&SE_FirebasePlayerDataUpdated, [self] {
        if (self && self->Type() == UpgradeTypes::EventKeyPurchase)
            self->SetOwned(std::to_string(self->EventKeyBalance()));
    });
    listeners_.Add(&SE_PurchasedAutoChestCountUpdated, [self] {
        if (!self || self->Type() != UpgradeTypes::AutoOpenChests)
            return;
        const auto party = self->SO_CharacterParty ? self->SO_CharacterParty->Value : nullptr;
        const std::int32_t count = party ? party->AutoChestCount : 0;
        if (self->AutoOpenChestsButton)
            self->AutoOpenChestsButton->SetInteractable(count > 0);
        self->CountOwnedTo(count);
    });
    listeners_.Add(&SE_PartyPurchasedChestsUpdated, [self] {
        if (self && self->Type() == UpgradeTypes::RoyalChestPurchase)
            self->SetOwned(std::to_string(self->RoyalChestCount()));
    });
}

BigInteger ElementUpgradeWidget::Balance() const {
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    return party ? party->ElementBalance().Value() : BigInteger(0);
}

std::int32_t ElementUpgradeWidget::RoyalChestCount() const {
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    return party ? static_cast<std::int32_t>(party->purchasedChests.size()) : 0;
}

std::int32_t ElementUpgradeWidget::EventKeyBalance() const {
    return SO_FirebasePlayerData ? SO_FirebasePlayerData->Value()->EventKeyBalance : 0;
}

void ElementUpgradeWidget::ShowType() {
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    const std::int32_t count = Stacks() * CeilQuantity(Item->Activated ? Item->Activated->Quantity : 0.0f);
    switch (Type()) {
        case UpgradeTypes::EventKeyPurchase:
            SetOwned(VaultreachNumberFormatter::Instance().cachedIntFormatter().Format(EventKeyBalance(), 6, false));
            break;
        case UpgradeTypes::RoyalChestPurchase:
            SetCountImage(kChestSprite);
            SetOwned(std::to_string(RoyalChestCount()));
            break;
        case UpgradeTypes::CurrencyPurchase:
            SetCountImage("", false);
            break;
        case UpgradeTypes::AutoEnchant: {
            const bool owned = PartyOwnsAutoEnchant();
            Show(ToggleBackgroundRect, owned);
            if (AutoOpenChestsButton) {
                AutoOpenChestsButton->SetInteractable(!owned);
            }
            if (owned) {
                SetCountImage("", false);
                MoveSwitch(party && party->AutoEnchant);
            } else {
                SetCountImage(kAutoEnchantSprite);
                SetOwned("");
                if (PurchaseButtonLocalize) {
                    PurchaseButtonLocalize->SetTerm("Bundle");
                }
            }
            break;
        }
        case UpgradeTypes::AutoOpenChests: {
            const std::int32_t chests = party ? party->AutoChestCount : 0;
            SetCountImage(kAutoChestSprite);
            if (AutoOpenChestsButton) {
                AutoOpenChestsButton->SetInteractable(chests > 0);
            }
            CountOwnedTo(chests);
            break;
        }
        default:
            SetCountImage("");
            CountOwnedTo(count);
            break;
    }
}

void ElementUpgradeWidget::Complete(const std::shared_ptr<Purchase>& purchase) {
    CompleteAsync(purchase);
}

engine::Task<void> ElementUpgradeWidget::CompleteAsync(std::shared_ptr<Purchase> purchase) {
    const engine::Handle<ElementUpgradeWidget> self(*this);
    const auto upgrade = Item;
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    const Upgrade& data = *upgrade->Item;
    switch (data.UpgradeType) {
        case UpgradeTypes::CurrencyPurchase:
            if (party) {
                party->elementEarned.SetValue(party->elementEarned.Value() + BigInteger(CeilQuantity(data.Quantity)));
            }
            if (SE_ElementBalanceUpdated) {
                SE_ElementBalanceUpdated->Raise();
            }
            break;
        case UpgradeTypes::RoyalChestPurchase:
            if (party) {
                auto chest = std::make_shared<PurchasedChest>();
                chest->Category = ChestCategory::Party;
                party->purchasedChests.push_back(chest);
            }
            if (SE_PartyPurchasedChestsUpdated) {
                SE_PartyPurchasedChestsUpdated->Raise();
            }
            break;
        case UpgradeTypes::AutoOpenChests:
            if (party) {
                party->AutoChestCount = SaturatingAdd32(party->AutoChestCount, static_cast<std::int32_t>(data.Quantity));
                party->HasOwnedAutoChests = true;
            }
            if (SE_PurchasedAutoChestCountUpdated) {
                SE_PurchasedAutoChestCountUpdated->Raise();
            }
            break;
        case UpgradeTypes::EventKeyPurchase:
            if (AddEventKeys) {
                co_await AddEventKeys(CeilQuantity(data.Quantity));
            }
            if (!self) {
                co_return;
            }
            break;
        default:
            AddStack();
            break;
    }
    UpdateVisual();
    LogPurchase();
    if (PurchaseButton && (!upgrade->Activated || data.MaxStacks <= 0 || upgrade->Activated->Stacks < data.MaxStacks)) {
        PurchaseButton->SetInteractable(Sellable());
    }
}

void ElementUpgradeWidget::OnChestButtonSelected() {
    if (Type() == UpgradeTypes::RoyalChestPurchase) {
        engine::Log::Info("ROYAL CHEST BUTTON SLEECTED");
        if (ChestRedemptionModal) {
            ChestRedemptionModal();
        }
    }
}

void ElementUpgradeWidget::OnAutoChestButtonSelected() {
    switch (Type()) {
        case UpgradeTypes::AutoOpenChests: {
            const CombatMode mode = SO_CurrentCombatMode ? SO_CurrentCombatMode->Value() : CombatMode::NonCombat;
            std::optional<SubscreenName> screen;
            switch (mode) {
                case CombatMode::Questing: screen = SubscreenName::QuestsScreen; break;
                case CombatMode::Vaultreach: screen = SubscreenName::DungeonsScreen; break;
                case CombatMode::Tower: screen = SubscreenName::TowerScreen; break;
                case CombatMode::EventVaultreach: screen = SubscreenName::EventsScreen; break;
                default: break;
            }
            if (screen && SE_RequestSetSubscreenByName) {
                SE_RequestSetSubscreenByName->Raise(*screen);
            }
            if (SE_RequestOpenAutoChestWidget) {
                SE_RequestOpenAutoChestWidget->Raise();
            }
            break;
        }
        case UpgradeTypes::AutoEnchant:
            if (OpenEnchantedBundle) {
                OpenEnchantedBundle();
            }
            break;
        case UpgradeTypes::RoyalChestPurchase:
            OnChestButtonSelected();
            break;
        default:
            break;
    }
}

// ---- XP card ----

void StoreUpgradeWidget::Bind(engine::AssetBinder& b) {
    UpgradeCard::Bind(b);
    b.Field("SE_PurchasedChestCountUpdated", SE_PurchasedChestCountUpdated);
}

void StoreUpgradeWidget::Awake() {
    UpgradeCard::Awake();
    const engine::Handle<StoreUpgradeWidget> self(*this);
    listeners_.Add(&SE_PurchasedChestCountUpdated, [self] {
        if (!self || self->Type() != UpgradeTypes::ChestPurchase)
            return;
        const auto pc = self->SO_ActivePlayerCharacter ? self->SO_ActivePlayerCharacter->Value : nullptr;
        self->SetOwned(std::to_string(pc ? pc->purchasedChests.size() : 0));
    });
}

BigInteger StoreUpgradeWidget::Balance() const {
    if (Item && Item->Item && Item->Item->Currency == PurchaseCurrency::XP) {
        const auto pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
        return pc ? pc->XPBalance() : BigInteger(0);
    }
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    return party ? party->ElementBalance().Value() : BigInteger(0);
}

void StoreUpgradeWidget::ShowType() {
    const auto pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    const std::int32_t count = Stacks() * CeilQuantity(Item->Activated ? Item->Activated->Quantity : 0.0f);
    switch (Type()) {
        case UpgradeTypes::CurrencyPurchase:
            SetCountImage(kChestSprite);
            if (PurchasedText) {
                if (auto* localized = PurchasedText->GetNode().GetComponent<ui::LocalizedText>()) {
                    localized->SetTerm("Bundle");
                } else {
                    SetOwned("Bundle");
                }
            }
            break;
        case UpgradeTypes::AutoEnchant: {
            const bool owned = PartyOwnsAutoEnchant();
            SetCountImage("", false);
            Show(LockImage, !owned);
            Show(ToggleBackgroundRect, owned);
            if (owned) {
                const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
                MoveSwitch(party && party->AutoEnchant);
            }
            break;
        }
        case UpgradeTypes::AutoOpenChests:
            SetCountImage("", false);
            break;
        case UpgradeTypes::ChestPurchase:
            SetCountImage(kChestSprite);
            SetOwned(std::to_string(pc ? pc->purchasedChests.size() : 0));
            break;
        default:
            SetOwned(std::to_string(count));
            SetCountImage("");
            break;
    }
}

void StoreUpgradeWidget::Complete(const std::shared_ptr<Purchase>&) {
    const Upgrade& data = *Item->Item;
    switch (data.UpgradeType) {
        case UpgradeTypes::CurrencyPurchase:
            // Only element reaches here: other goods are never sold.
            if (const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr) {
                party->elementEarned.SetValue(party->elementEarned.Value() + BigInteger(CeilQuantity(data.Quantity)));
            }
            if (SE_ElementBalanceUpdated) {
                SE_ElementBalanceUpdated->Raise();
            }
            AddStack();
            break;
        case UpgradeTypes::ChestPurchase:
            if (const auto pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr) {
                auto chest = std::make_shared<PurchasedChest>();
                chest->DropTableId = data.DropTableId;
                chest->Category = ChestCategory::Character;
                pc->purchasedChests.push_back(chest);
            }
            break;
        default:
            AddStack();
            break;
    }
    UpdateVisual();
    LogPurchase();
}

void StoreUpgradeWidget::OnChestButtonSelected() {
    if (Type() == UpgradeTypes::ChestPurchase) {
        if (ChestRedemptionModal) {
            ChestRedemptionModal();
        }
    } else if (Type() == UpgradeTypes::CurrencyPurchase && SE_RequestSetSubscreenByName) {
        SE_RequestSetSubscreenByName->Raise(SubscreenName::BundlesScreen);
    }
}

// ---- lists ----

void UpgradeList::Bind(engine::AssetBinder& b) {
    SubMatrixScreen::Bind(b);
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SE_InstancedUpgradeListUpdated", SE_InstancedUpgradeListUpdated);
    b.Field("SE_CurrentScreenUpdated", SE_CurrentScreenUpdated);
}

void UpgradeList::Awake() {
    const engine::Handle<UpgradeList> self(*this);
    listeners_.Add(&SE_InstancedUpgradeListUpdated, [self] {
        if (self)
            self->Rebuild();
    });
    listeners_.Add(&SE_CurrentScreenUpdated, [self](SubMatrixScreen* screen) {
        // The page stays live while hidden; shown again it shows the stacks as they are.
        if (self && screen == self.Get())
            self->Rebuild();
    });
}

void UpgradeList::OnEnable() {
    listeners_.Enable();
    SubMatrixScreen::OnEnable();
}

void UpgradeList::OnDisable() {
    SubMatrixScreen::OnDisable();
    listeners_.Disable();
}

void UpgradeList::Rebuild() {
    engine::Node* container = UpgradesContainer.Get();
    if (!container || !UpgradeWidget) {
        return;
    }
    for (const auto& child : container->Children()) {
        child->Destroy();
    }
    const auto pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    if (!pc) {
        return;
    }
    std::vector<std::shared_ptr<InstancedUpgrade>> upgrades;
    for (const auto& upgrade : pc->instancedUpgrades) {
        if (upgrade && upgrade->Item && upgrade->Item->Currency == ListCurrency()) {
            upgrades.push_back(upgrade);
        }
    }
    std::stable_sort(upgrades.begin(), upgrades.end(),
                     [](const auto& a, const auto& b) { return a->Item->SortOrder < b->Item->SortOrder; });
    for (const auto& upgrade : upgrades) {
        UpgradeCard& card = UpgradeWidget(*container);
        card.GetNode().SetName("UpgradeCard " + upgrade->Item->IdKey);
        card.Item = upgrade;
        card.UpdateVisual();
    }
}

// ---- element balance ----

void ElementBalanceScript::Bind(engine::AssetBinder& b) {
    b.Field("SE_RequestSetSubscreenByName", SE_RequestSetSubscreenByName);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SE_ElementBalanceUpdated", SE_ElementBalanceUpdated);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
}

void ElementBalanceScript::Awake() {
    const engine::Handle<ElementBalanceScript> self(*this);
    listeners_.Add(&SE_ElementBalanceUpdated, [self] {
        if (self)
            self->OnElementBalanceUpdated();
    });
}

void ElementBalanceScript::OnEnable() {
    listeners_.Enable();
    // The balance may have changed while the page was closed, when nothing
    // told the widget; it opens on the balance as it stands.
    if (const auto balance = PartyBalance()) {
        Settle(*balance);
    }
}

std::optional<BigDecimal> ElementBalanceScript::PartyBalance() const {
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    if (!party) {
        return std::nullopt;
    }
    return BigDecimal(party->ElementBalance().Value(), 0);
}

void ElementBalanceScript::OnDisable() {
    listeners_.Disable();
    if (animating) {
        Settle(target_);
    }
}

void ElementBalanceScript::Settle(const BigDecimal& value) {
    StopAllRoutines();
    animating = false;
    if (ElementBalanceText) {
        ElementBalanceText->SetText(
            VaultreachNumberFormatter::Instance().cachedBigIntegerFormatter().Format(static_cast<BigInteger>(value), 7,
                                                                                    true));
    }
    currentDisplayedValue = value;
}

void ElementBalanceScript::OnElementBalanceUpdated() {
    const auto current = PartyBalance();
    if (!current) {
        return;
    }
    const BigDecimal& balance = *current;
    // A count cut short by a newer balance still lands on the value it counted to.
    if (animating) {
        Settle(target_);
    }
    const BigDecimal diff = balance - currentDisplayedValue;
    if (!(diff > BigDecimal(kJumpLimit))) {
        Settle(balance);
        return;
    }
    animating = true;
    target_ = balance;
    StartRoutine([](ElementBalanceScript& self, BigDecimal start, BigDecimal step) -> engine::Routine {
        float elapsed = 0.0f;
        while (elapsed < 1.0f) {
            const BigDecimal value = start + step * BigDecimal(static_cast<double>(elapsed));
            if (self.ElementBalanceText) {
                self.ElementBalanceText->SetText(VaultreachNumberFormatter::Instance().cachedBigIntegerFormatter().Format(
                    static_cast<BigInteger>(value), 7, true));
            }
            co_await engine::NextFrame{};
            elapsed = std::min(1.0f, elapsed + self.GetTime().deltaTime());
        }
        self.Settle(self.target_);
    }(*this, currentDisplayedValue, diff));
}

void ElementBalanceScript::OnButtonSelected() {
    if (SE_RequestPlayButtonTap) {
        SE_RequestPlayButtonTap->Raise();
    }
    if (SE_RequestSetSubscreenByName) {
        SE_RequestSetSubscreenByName->Raise(SubscreenName::ElementUpgradesScreen);
    }
}

// ---- the pages ----

namespace {

template <class Card>
Card& MakeUpgradeCard(engine::Node& container, const engine::AssetBinder& binder,
                      const UpgradeScreenOptions& options, PurchaseCurrency currency) {
    engine::Node& node = pp::AddColumnRow(container, "UpgradeCard", 104.0f);
    node.SetActive(false);
    pp::AddPanel(node);
    auto& card = node.AddComponent<Card>();
    const engine::Handle<Card> self(card);
    engine::Node& icon = node.AddChild("Icon");
    pp::PlaceTopLeft(icon, 14.0f, 14.0f, 60.0f, 60.0f);
    auto& iconImage = icon.AddComponent<ui::Image>();
    iconImage.preserveAspect = true;
    iconImage.raycastTarget = false;
    card.ItemIcon = engine::Handle<ui::Image>(&iconImage);
    engine::Node& who = node.AddChild("CharacterIcon");
    pp::PlaceTopLeft(who, 58.0f, 6.0f, 24.0f, 24.0f);
    auto& whoImage = who.AddComponent<ui::Image>();
    whoImage.raycastTarget = false;
    card.CharacterIconImage = engine::Handle<ui::Image>(&whoImage);
    engine::Node& name = node.AddChild("NameRect");
    pp::PlaceTopLeft(name, 88.0f, 6.0f, 270.0f, 26.0f);
    card.DisplayNameLocalize = pp::AddTermText(name, "Name", "", 18.0f, ui::TextAlign::MiddleLeft);
    engine::Node& desc = node.AddChild("DescriptionRect");
    pp::PlaceTopLeft(desc, 88.0f, 32.0f, 270.0f, 38.0f);
    auto& description = pp::AddTermText(desc, "Description", "", 13.0f, ui::TextAlign::UpperLeft);
    description.GetNode().GetComponent<ui::Text>()->wrap = true;
    card.DescriptionLocalize = description;
    engine::Node& quantity = node.AddChild("QuantityContainer");
    pp::PlaceTopLeft(quantity, 88.0f, 72.0f, 96.0f, 26.0f);
    auto& quantityImage = quantity.AddComponent<ui::Image>();
    quantityImage.color = {0.24f, 0.24f, 0.3f, 1.0f};
    card.QuantityContainerImage = engine::Handle<ui::Image>(&quantityImage);
    auto& chestButton = quantity.AddComponent<ui::Button>();
    card.ChestsButton = engine::Handle<ui::Button>(&chestButton);
    engine::Node& ownedCaption = quantity.AddChild("CaptionRect");
    pp::PlaceTopLeft(ownedCaption, 0.0f, 0.0f, 50.0f, 26.0f);
    pp::AddTermText(ownedCaption, "Caption", "POT/POT_Owned", 11.0f, ui::TextAlign::MiddleLeft);
    card.CountCaption = engine::Handle<engine::Node>(&ownedCaption);
    engine::Node& countIcon = quantity.AddChild("CountIcon");
    pp::PlaceTopLeft(countIcon, 4.0f, 2.0f, 22.0f, 22.0f);
    auto& countImage = countIcon.AddComponent<ui::Image>();
    countImage.preserveAspect = true;
    countImage.raycastTarget = false;
    countIcon.SetActive(false);
    card.CountIcon = engine::Handle<ui::Image>(&countImage);
    card.PurchasedText = engine::Handle<ui::Text>(&pp::AddText(quantity, "Purchased", 16.0f, ui::TextAlign::MiddleRight));
    engine::Node& lock = node.AddChild("LockImage");
    pp::PlaceTopLeft(lock, 196.0f, 72.0f, 26.0f, 26.0f);
    lock.AddComponent<ui::Image>().SetSprite("Locked Icon");
    card.LockImage = engine::Handle<engine::Node>(&lock);
    engine::Node& toggle = node.AddChild("ToggleBackgroundRect");
    pp::PlaceTopLeft(toggle, 196.0f, 72.0f, 60.0f, 26.0f);
    auto& toggleBack = toggle.AddComponent<ui::Image>();
    toggleBack.skin = ui::ImageSkin::Plain;
    toggleBack.color = kSwitchOff;
    toggle.AddComponent<ui::Button>().onClick.AddListener([self] {
        if (self)
            self->ToggleButtonSelected();
    });
    engine::Node& knob = toggle.AddChild("Toggle");
    auto& knobRect = knob.AddComponent<ui::RectTransform>();
    knobRect.SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
    knobRect.SetPivot({0.0f, 0.5f});
    knobRect.SetSizeDelta({24.0f, 22.0f});
    auto& knobImage = knob.AddComponent<ui::Image>();
    knobImage.skin = ui::ImageSkin::Plain;
    knobImage.color = {0.92f, 0.9f, 0.85f, 1.0f};
    knobImage.raycastTarget = false;
    card.ToggleBackgroundRect = engine::Handle<engine::Node>(&toggle);
    card.ToggleBackground = engine::Handle<ui::Image>(&toggleBack);
    card.Toggle = engine::Handle<ui::Image>(&knobImage);
    card.ToggleRect = engine::Handle<ui::RectTransform>(&knobRect);
    engine::Node& buy = node.AddChild("PurchaseButton");
    pp::PlaceTopLeft(buy, 366.0f, 22.0f, 150.0f, 58.0f);
    auto& buyButton = pp::MakeButton(buy, "UPG/UPG_Buy", 14.0f, [self] {
        if (self)
            self->OnPurchase();
    });
    buy.Find("Label")->GetComponent<ui::RectTransform>()->Stretch({6.0f, 30.0f}, {-6.0f, -2.0f});
    card.PurchaseButton = engine::Handle<ui::Button>(&buyButton);
    card.PurchaseButtonLocalize =
        engine::Handle<ui::LocalizedText>(buy.Find("Label")->GetComponent<ui::LocalizedText>());
    engine::Node& coin = buy.AddChild("Currency");
    pp::PlaceTopLeft(coin, 22.0f, 30.0f, 22.0f, 22.0f);
    auto& coinImage = coin.AddComponent<ui::Image>();
    coinImage.SetSprite(currency == PurchaseCurrency::XP ? "XP Icon 40x40" : "Gem Green");
    coinImage.raycastTarget = false;
    engine::Node& priceRect = buy.AddChild("PriceRect");
    priceRect.AddComponent<ui::RectTransform>().Stretch({48.0f, 2.0f}, {-8.0f, -28.0f});
    card.PriceParams = pp::AddTermText(priceRect, "Price", "UPG/UPG_Price", 18.0f, ui::TextAlign::MiddleLeft);
    card.PurchaseConversionModalPrefab = options.OpenConversion;
    if constexpr (std::is_same_v<Card, ElementUpgradeWidget>) {
        card.AutoOpenChestsButton = engine::Handle<ui::Button>(&chestButton);
        card.AddEventKeys = options.AddEventKeys;
        chestButton.onClick.AddListener([self] {
            if (!self)
                return;
            if (self->Item && self->Item->Item &&
                (self->Item->Item->UpgradeType == UpgradeTypes::AutoOpenChests ||
                 self->Item->Item->UpgradeType == UpgradeTypes::AutoEnchant))
                self->OnAutoChestButtonSelected();
            else
                self->OnChestButtonSelected();
        });
    } else {
        chestButton.onClick.AddListener([self] {
            if (self)
                self->OnChestButtonSelected();
        });
    }
    BindAs(card, binder);
    node.SetActive(true);
    return card;
}

template <class List, class Card>
UpgradeList& InstallList(engine::Node& page, const engine::AssetBinder& binder, PurchaseCurrency currency,
                         const UpgradeScreenOptions& options) {
    const bool wasActive = page.activeSelf();
    page.SetActive(false);
    auto& list = page.AddComponent<List>();
    float top = 8.0f;
    if (currency == PurchaseCurrency::Element) {
        engine::Node& balance = page.AddChild("ElementBalance");
        pp::PlaceBand(balance, 8.0f, 44.0f, 120.0f);
        pp::AddPanel(balance);
        auto& widget = balance.AddComponent<ElementBalanceScript>();
        const engine::Handle<ElementBalanceScript> self(widget);
        balance.AddComponent<ui::Button>().onClick.AddListener([self] {
            if (self)
                self->OnButtonSelected();
        });
        engine::Node& gem = balance.AddChild("Gem");
        pp::PlaceTopLeft(gem, 12.0f, 8.0f, 28.0f, 28.0f);
        gem.AddComponent<ui::Image>().SetSprite("Gem Green");
        widget.ElementBalanceText = engine::Handle<ui::Text>(&pp::AddText(balance, "Balance", 22.0f));
        BindAs(widget, binder);
        top = 60.0f;
    }
    engine::Node& area =
        page.AddChild(currency == PurchaseCurrency::Element ? "ElementUpgradeList" : "XPUpgradeList");
    area.AddComponent<ui::RectTransform>().Stretch({8.0f, 6.0f}, {-8.0f, -top});
    engine::Node& content = pp::AddScrollColumn(area, 8.0f);
    list.UpgradesContainer = engine::Handle<engine::Node>(&content);
    list.UpgradeWidget = [binder, options, currency](engine::Node& container) -> UpgradeCard& {
        return MakeUpgradeCard<Card>(container, binder, options, currency);
    };
    BindAs(list, binder);
    page.SetActive(wasActive);
    return list;
}

}  // namespace

UpgradeList& InstallUpgradeScreen(engine::Node& page, const engine::AssetBinder& binder, PurchaseCurrency currency,
                                  UpgradeScreenOptions options) {
    if (currency == PurchaseCurrency::Element) {
        return InstallList<ElementUpgradeList, ElementUpgradeWidget>(page, binder, currency, options);
    }
    return InstallList<XPUpgradesList, StoreUpgradeWidget>(page, binder, currency, options);
}

void AddUpgradeScreenMakers(NavigationBuildOptions& navigation, const engine::AssetBinder& binder,
                            UpgradeScreenOptions options) {
    navigation.Makers[SubscreenName::XPUpgradesScreen] = [binder, options](engine::Node& page) -> SubMatrixScreen& {
        return InstallUpgradeScreen(page, binder, PurchaseCurrency::XP, options);
    };
    navigation.Makers[SubscreenName::ElementUpgradesScreen] = [binder,
                                                               options](engine::Node& page) -> SubMatrixScreen& {
        return InstallUpgradeScreen(page, binder, PurchaseCurrency::Element, options);
    };
}

void AddUpgradeScreenAliases(engine::AssetAliases& aliases) {
    // The tracker announces a rebuilt upgrade list under its own name.
    aliases.Add("ElementUpgradeList.SE_InstancedUpgradeListUpdated", "SE_InstancedUpgradesUpdated");
    aliases.Add("XPUpgradesList.SE_InstancedUpgradeListUpdated", "SE_InstancedUpgradesUpdated");
}

}  // namespace vr
