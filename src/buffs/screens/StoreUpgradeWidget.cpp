/*
 * Implements what differs between upgrade cards by upgrade type: which balance applies, how the
 * count and icon are shown, what a completed purchase grants and where the chest button leads.
 * Types without a case of their own are counted in stacks. The character and the party are reached
 * through variables that may be unset or hold null, so each use takes a copy of the pointer and
 * tests it. A completed purchase changes the records first and redraws afterwards, so the card is
 * drawn from the new state.
 */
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
#include "buffs/screens/UpgradeCardParts.h"

namespace vr {

namespace pp = page_parts;
using page_parts::BindAs;
using page_parts::Show;
using namespace upgrade_cards;

void StoreUpgradeWidget::Bind(engine::AssetBinder& b) {
    UpgradeCard::Bind(b);
    b.Field("SE_PurchasedChestCountUpdated", SE_PurchasedChestCountUpdated);
}

void StoreUpgradeWidget::Awake() {
    UpgradeCard::Awake();
    // The listener holds a handle and tests it, so an event that arrives after the card is gone
    // does nothing.
    const engine::Handle<StoreUpgradeWidget> self(*this);
    listeners_.Add(&SE_PurchasedChestCountUpdated, [self] {
        // Only chest cards take their owned number from the character's chest list, so the event
        // must leave the text of other cards alone.
        if (!self || self->Type() != UpgradeTypes::ChestPurchase)
            return;
        const auto pc = self->SO_ActivePlayerCharacter ? self->SO_ActivePlayerCharacter->Value : nullptr;
        self->SetOwned(std::to_string(pc ? pc->purchasedChests.size() : 0));
    });
}

// XP belongs to the active character and element to the party. A currency other than XP, or a card
// without an item, falls through to the element balance, and a missing owner gives zero.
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
    // Item must be set before this runs. CeilQuantity is applied to the quantity of one stack
    // before multiplying, so three stacks of a quantity it turns into 2 give 6. Without an
    // activation record it is passed 0.
    const std::int32_t count = Stacks() * CeilQuantity(Item->Activated ? Item->Activated->Quantity : 0.0f);
    switch (Type()) {
        case UpgradeTypes::CurrencyPurchase:
            SetCountImage(kChestSprite);
            if (PurchasedText) {
                // A text with a localizing component receives "Bundle" as a term to look up, and a
                // plain text shows the word itself.
                if (auto* localized = PurchasedText->GetNode().GetComponent<ui::LocalizedText>()) {
                    localized->SetTerm("Bundle");
                } else {
                    SetOwned("Bundle");
                }
            }
            break;
        case UpgradeTypes::AutoEnchant: {
            // The lock and the switch exclude each other: the lock shows until the party owns the
            // upgrade. The switch is positioned only when owned, and a missing party puts it in
            // the off position.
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
        // The owned text is not written for this type, so whatever it held before remains.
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

// The purchase argument is unnamed because the grant is read from the card's own Item, which must
// therefore be set.
void StoreUpgradeWidget::Complete(const std::shared_ptr<Purchase>&) {
    const Upgrade& data = *Item->Item;
    switch (data.UpgradeType) {
        case UpgradeTypes::CurrencyPurchase:
            // Only element reaches here: other goods are never sold.
            if (const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr) {
                // Element is granted by raising the earned total: with 100 earned, a quantity of
                // 50 makes it 150.
                party->elementEarned.SetValue(party->elementEarned.Value() + BigInteger(CeilQuantity(data.Quantity)));
            }
            // Raised after the total has changed, so a listener that reads the balance finds the
            // new element included.
            if (SE_ElementBalanceUpdated) {
                SE_ElementBalanceUpdated->Raise();
            }
            AddStack();
            break;
        case UpgradeTypes::ChestPurchase:
            // No stack is added for a chest. The new entry in purchasedChests is itself the count
            // that ShowType displays, so the number rises by one with each chest.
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
    // The modal test is nested on purpose: a chest card without a redemption callback does nothing
    // and does not go on to the bundles page. Types other than these two ignore the tap.
    if (Type() == UpgradeTypes::ChestPurchase) {
        if (ChestRedemptionModal) {
            ChestRedemptionModal();
        }
    } else if (Type() == UpgradeTypes::CurrencyPurchase && SE_RequestSetSubscreenByName) {
        SE_RequestSetSubscreenByName->Raise(SubscreenName::BundlesScreen);
    }
}

}  // namespace vr
