/*
 * Drives an upgrade card that draws on the party's element balance: what the card shows and what a
 * completed purchase grants, both chosen by upgrade type. ShowType fills the count, the picture
 * and the switch; CompleteAsync grants the goods, raises the events that belong to the type and
 * then redraws the card. Listeners set up in Awake keep the event key and auto chest counts
 * current between redraws, while a royal chest card hands its count text to a RoyalChestInfo
 * component. The card's extra button is routed by type as well.
 */
#include "buffs/screens/UpgradeScreens.h"

#include "buffs/screens/RoyalChestInfo.h"

#include "app/PageParts.h"
#include "app/navigation/NavigationInstaller.h"
#include "buffs/records/BuffProducts.h"
#include "buffs/records/InstancedUpgrade.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "chests/records/PartyChests.h"
#include "chests/records/PurchasedChest.h"
#include "common/AnalyticsManager.h"
#include "common/EnumNames.h"
#include "common/LocalizedStringExtensions.h"
#include "common/QMBigInteger.h"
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
#include "buffs/screens/UpgradeCardParts.h"

namespace vr {

namespace pp = page_parts;
using page_parts::BindAs;
using page_parts::Show;
using namespace upgrade_cards;

void ElementUpgradeWidget::Bind(engine::AssetBinder& b) {
    UpgradeCard::Bind(b);
    b.Field("SO_FirebasePlayerData", SO_FirebasePlayerData);
    b.Field("SE_RequestOpenAutoChestWidget", SE_RequestOpenAutoChestWidget);
    b.Field("SO_CurrentCombatMode", SO_CurrentCombatMode);
    b.Field("SE_PurchasedAutoChestCountUpdated", SE_PurchasedAutoChestCountUpdated);
    b.Field("SO_PartyChests", SO_PartyChests);
    b.Field("SE_PartyPurchasedChestsUpdated", SE_PartyPurchasedChestsUpdated);
    b.Field("SE_PartyAndCharacterLoaded", SE_PartyAndCharacterLoaded);
    b.Field("SE_FirebasePlayerDataUpdated", SE_FirebasePlayerDataUpdated);
    b.Field("SO_GoldEarned", SO_GoldEarned);
    b.Field("SE_GoldBalanceUpdated", SE_GoldBalanceUpdated);
}

void ElementUpgradeWidget::Awake() {
    UpgradeCard::Awake();
    // The listeners hold a handle instead of a plain pointer and test it on each call, so an event
    // that arrives after the card is gone does nothing.
    const engine::Handle<ElementUpgradeWidget> self(*this);
    listeners_.Add(&SE_FirebasePlayerDataUpdated, [self] {
        if (self && self->Type() == UpgradeTypes::EventKeyPurchase)
            self->SetOwned(std::to_string(self->EventKeyBalance()));
    });
    listeners_.Add(&SE_PurchasedAutoChestCountUpdated, [self] {
        // One card can show different upgrades over time, so the type is checked when the event
        // arrives, not when the listener is added.
        if (!self || self->Type() != UpgradeTypes::AutoOpenChests)
            return;
        const auto party = self->SO_CharacterParty ? self->SO_CharacterParty->Value : nullptr;
        const std::int32_t count = party ? party->AutoChestCount : 0;
        if (self->AutoOpenChestsButton)
            self->AutoOpenChestsButton->SetInteractable(count > 0);
        // The button follows the new count at once, while the number itself goes through
        // CountOwnedTo.
        self->CountOwnedTo(count);
    });
}

BigInteger ElementUpgradeWidget::Balance() const {
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    return party ? party->ElementBalance().Value() : BigInteger(0);
}

// The count belongs to the card's royal chest counter, which follows the pool from then on.
void ElementUpgradeWidget::ShowRoyalChestCounter() {
    if (!QuantityContainerImage || !PurchasedText) {
        return;
    }
    engine::Node& holder = QuantityContainerImage->GetNode();
    RoyalChestInfo* info = holder.GetComponent<RoyalChestInfo>();
    // The counter is created once per card and reused afterwards. It stays disabled while its text
    // and events are handed over, and is enabled only when those fields are filled.
    if (!info) {
        info = &holder.AddComponent<RoyalChestInfo>();
        info->SetEnabled(false);
        info->AmountText = PurchasedText;
        info->SO_PartyChests = SO_PartyChests;
        info->SE_PartyPurchasedChestsUpdated = SE_PartyPurchasedChestsUpdated;
        info->SE_PartyAndCharacterLoaded = SE_PartyAndCharacterLoaded;
    }
    info->SetEnabled(true);
}

std::int32_t ElementUpgradeWidget::EventKeyBalance() const {
    // Without player data the balance reads as 0, so the card still has a number to show.
    return SO_FirebasePlayerData ? SO_FirebasePlayerData->Value()->EventKeyBalance : 0;
}

void ElementUpgradeWidget::ShowType() {
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    // A card shown again for another upgrade leaves its count to that upgrade.
    if (RoyalChestInfo* info = QuantityContainerImage ? QuantityContainerImage->GetNode().GetComponent<RoyalChestInfo>()
                                                      : nullptr;
        info && Type() != UpgradeTypes::RoyalChestPurchase) {
        info->SetEnabled(false);
    }
    // What the default case shows: stacks times the quantity of one stack, so 3 stacks of 5 count
    // as 15. With no Activated record the quantity goes in as 0.
    const std::int32_t count = Stacks() * CeilQuantity(Item->Activated ? Item->Activated->Quantity : 0.0f);
    switch (Type()) {
        case UpgradeTypes::EventKeyPurchase:
            SetOwned(VaultreachNumberFormatter::Instance().cachedIntFormatter().Format(EventKeyBalance(), 6, false));
            break;
        case UpgradeTypes::RoyalChestPurchase:
            SetCountImage(kChestSprite);
            ShowRoyalChestCounter();
            break;
        case UpgradeTypes::CurrencyPurchase:
            SetCountImage("", false);
            break;
        case UpgradeTypes::AutoEnchant: {
            const bool owned = PartyOwnsAutoEnchant();
            Show(ToggleBackgroundRect, owned);
            if (AutoOpenChestsButton) {
                // The button is live only until the party owns auto enchant, because its tap opens
                // the bundle that sells it. Once owned, the switch takes its place.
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
                // With no auto chests left there is nothing to start, so the button is disabled at
                // 0. The count listener in Awake applies the same rule, and the two have to stay
                // in step.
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
    // The returned task is not awaited. CompleteAsync therefore takes its purchase by value and
    // guards itself against the card going away.
    CompleteAsync(purchase);
}

engine::Task<void> ElementUpgradeWidget::CompleteAsync(std::shared_ptr<Purchase> purchase) {
    const engine::Handle<ElementUpgradeWidget> self(*this);
    // A copy of the shared pointer keeps the upgrade alive for the whole coroutine. The data
    // reference below points into it and is read again after the await, when the card may already
    // hold another item.
    const auto upgrade = Item;
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    const Upgrade& data = *upgrade->Item;
    switch (data.UpgradeType) {
        case UpgradeTypes::CurrencyPurchase:
            if (data.ToCurrency == PurchaseCurrency::Gold) {
                const auto pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
                if (pc) {
                    pc->goldEarned.SetValue(pc->goldEarned.Value() + BigInteger(CeilQuantity(data.Quantity)));
                    if (SO_GoldEarned) {
                        // This shared pointer points at the goldEarned member but shares ownership
                        // of the character, so the character cannot be freed while the shared
                        // value still refers to its gold.
                        SO_GoldEarned->Value = std::shared_ptr<QMBigInteger>(pc, &pc->goldEarned);
                    }
                }
                if (SE_GoldBalanceUpdated) {
                    // Raised after the new total is stored, so a listener that reads the balance
                    // sees the purchased gold.
                    SE_GoldBalanceUpdated->Raise();
                }
                break;
            }
            if (party) {
                party->elementEarned.SetValue(party->elementEarned.Value() + BigInteger(CeilQuantity(data.Quantity)));
            }
            if (SE_ElementBalanceUpdated) {
                SE_ElementBalanceUpdated->Raise();
            }
            break;
        case UpgradeTypes::RoyalChestPurchase:
            // Into the royal pool itself: the party's own list only holds chests of older saves.
            if (SO_PartyChests) {
                auto chest = std::make_shared<PurchasedChest>();
                chest->Category = ChestCategory::Party;
                SO_PartyChests->Value()->RoyalChests().push_back(chest);
            }
            if (SE_PartyPurchasedChestsUpdated) {
                SE_PartyPurchasedChestsUpdated->Raise();
            }
            break;
        case UpgradeTypes::AutoOpenChests:
            if (party) {
                // The addition saturates instead of wrapping: a count already near the 32-bit
                // maximum stays at that maximum and does not turn negative.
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
            // The card can be destroyed while the keys are being added. Everything after the
            // switch touches members, so the coroutine ends here in that case; the grant itself
            // has already been awaited.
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
    // MaxStacks of 0 or less means no limit. With a limit of 5, a card at 4 stacks gets its button
    // back if Sellable agrees, while at 5 stacks the button is left as the redraw set it.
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
            // Stays empty outside the four listed modes. No change of screen is then requested,
            // and the auto chest widget opens over the current one.
            std::optional<SubscreenName> screen;
            switch (mode) {
                case CombatMode::Questing: screen = SubscreenName::QuestsScreen; break;
                case CombatMode::Vaultreach: screen = SubscreenName::DungeonsScreen; break;
                case CombatMode::Tower: screen = SubscreenName::TowerScreen; break;
                case CombatMode::EventVaultreach: screen = SubscreenName::EventsScreen; break;
                default: break;
            }
            if (screen && SE_RequestSetSubscreenByName) {
                // The screen change is requested before the widget is opened, so the widget's
                // request comes second and is not made on the page being left.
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

}  // namespace vr
