/*
 * Changes the gold and XP of the active character and the element of the party in answer to
 * purchases, product grants and currency conversions. Payments go through TryPay, which checks the
 * balance and raises a spent total; grants raise an earned total through EarnGold, EarnXP or
 * directly on the party. Totals are changed first, then the balance events are raised, and the
 * answer to the requester comes last. EarnGold and EarnXP rely on their callers to have checked
 * that a character is active.
 */
#include "progression/CurrencyExchange.h"

#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "common/Debug.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "platform/engine/Asset.h"
#include "progress/records/MetricCategory.h"
#include "progression/ResourceInfoVariable.h"
#include "progression/records/InstancedMove.h"
#include "questing/records/WYWAProduct.h"

#include <algorithm>
#include <limits>

namespace vr {

namespace {

void Raise(GameEvent* event) {
    if (event) {
        event->Raise();
    }
}

const char* CurrencyName(PurchaseCurrency currency) {
    switch (currency) {
        case PurchaseCurrency::Gold:
            return "Gold";
        case PurchaseCurrency::XP:
            return "XP";
        case PurchaseCurrency::Element:
            return "Element";
        case PurchaseCurrency::RealMoney:
            return "RealMoney";
        case PurchaseCurrency::AdWatch:
            return "AdWatch";
        case PurchaseCurrency::Everlerium:
            return "Everlerium";
        case PurchaseCurrency::EveBolts:
            return "EveBolts";
    }
    return "Unknown";
}

const char* ProductTypeName(VaultreachProductTypes type) {
    switch (type) {
        case VaultreachProductTypes::PermanentBonus:
            return "PermanentBonus";
        case VaultreachProductTypes::Unlock:
            return "Unlock";
        case VaultreachProductTypes::Commodity:
            return "Commodity";
        case VaultreachProductTypes::Consumable:
            return "Consumable";
    }
    return "Unknown";
}

// The currency a product type may be paid in, or none for a type that is
// never bought with soft currency.
bool Accepts(VaultreachProductTypes type, PurchaseCurrency currency) {
    switch (type) {
        case VaultreachProductTypes::PermanentBonus:
            return currency == PurchaseCurrency::Element || currency == PurchaseCurrency::XP;
        case VaultreachProductTypes::Unlock:
        case VaultreachProductTypes::Consumable:
            return currency == PurchaseCurrency::Gold;
        case VaultreachProductTypes::Commodity:
            return false;
    }
    return false;
}

}  // namespace

void CurrencyExchange::Bind(engine::AssetBinder& b) {
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SO_ActiveCharacterXPBalance", SO_ActiveCharacterXPBalance);
    b.Field("SO_GoldEarned", SO_GoldEarned);
    b.Field("SO_ResourceInfo_Mana", SO_ResourceInfo_Mana);
    b.Field("SO_ResourceInfo_Stanima", SO_ResourceInfo_Stanima);
    b.Field("SE_PurchaseRequestSuccess", SE_PurchaseRequestSuccess);
    b.Field("SE_AddProductSuccess", SE_AddProductSuccess);
    b.Field("SE_CurrencyConvertResponse", SE_CurrencyConvertResponse);
    b.Field("SE_ElementBalanceUpdated", SE_ElementBalanceUpdated);
    b.Field("XPBalanceUpdatedEvent", XPBalanceUpdatedEvent);
    b.Field("SE_GoldBalanceUpdated", SE_GoldBalanceUpdated);
    b.Field("SE_GoldEarnedUpdated", SE_GoldEarnedUpdated);
    b.Field("ResourceUpdatedGameEvent", ResourceUpdatedGameEvent);
    b.Field("SE_RequestIncrementMetricCategory", SE_RequestIncrementMetricCategory);
    b.Field("SE_RequestIncrementMetricCatBigInt", SE_RequestIncrementMetricCatBigInt);
}

// The shared XP balance is a separate copy that does not follow the character by itself. It has to
// be refreshed after each change of earned or spent XP, and before the balance event, so that
// listeners reading it see the new amount.
void CurrencyExchange::MirrorXPBalance() {
    const auto& pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    if (pc && SO_ActiveCharacterXPBalance) {
        SO_ActiveCharacterXPBalance->Value = std::make_shared<QMBigInteger>(pc->XPBalance());
    }
}

// Pays the whole price or changes nothing. With a balance of 100, a price of 30 raises the spent
// total by 30 and returns true, while a price of 101 returns false and raises no event. A price
// equal to the balance is accepted.
bool CurrencyExchange::TryPay(PurchaseCurrency currency, std::int64_t amount) {
    // A negative price would pass the balance check and lower the spent total, which would hand
    // out currency instead of taking it.
    if (amount < 0) {
        Debug::LogErrorFormat("Refused a payment of {0} {1}: a price is never negative", amount,
                              CurrencyName(currency));
        return false;
    }
    const BigInteger price(amount);
    if (currency == PurchaseCurrency::Element) {
        // Element belongs to the party, so this branch comes before the character is looked up and
        // works without an active one.
        const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
        if (!party || party->ElementBalance().Value() < price) {
            return false;
        }
        party->elementSpent.SetValue(party->elementSpent.Value() + price);
        Raise(SE_ElementBalanceUpdated);
        return true;
    }
    const auto pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    if (!pc) {
        return false;
    }
    if (currency == PurchaseCurrency::XP) {
        if (pc->XPBalance() < price) {
            return false;
        }
        pc->xpSpent.SetValue(pc->xpSpent.Value() + price);
        MirrorXPBalance();
        Raise(XPBalanceUpdatedEvent);
        return true;
    }
    if (currency == PurchaseCurrency::Gold) {
        if (pc->GoldBalance() < price) {
            return false;
        }
        pc->goldSpent.SetValue(pc->goldSpent.Value() + price);
        Raise(SE_GoldBalanceUpdated);
        return true;
    }
    // Currencies without a balance here, such as RealMoney or AdWatch, end up refused.
    return false;
}

// Answers with the same purchase object whether it was paid or not. Despite the name of the event,
// listeners have to read PurchaseSuccess to know the outcome; only a null purchase gets no answer.
void CurrencyExchange::OnPurchaseRequest(const std::shared_ptr<Purchase>& purchase) {
    if (!purchase) {
        return;
    }
    // Cleared first, so that a purchase object sent a second time cannot keep the success of its
    // earlier run.
    purchase->PurchaseSuccess = false;
    if (!purchase->Product) {
        Debug::LogError("ProcessPurchase without a product.");
    } else {
        const VaultreachProductTypes type = purchase->Product->VaultreachProductType();
        if (type == VaultreachProductTypes::Commodity) {
            Debug::LogErrorFormat("ProcessPurchase for {0} not implemented.", ProductTypeName(type));
        } else if (!Accepts(type, purchase->Currency)) {
            Debug::LogErrorFormat("ProcessPurchase for {0} and {1} not implemented.", ProductTypeName(type),
                                  CurrencyName(purchase->Currency));
        } else if (TryPay(purchase->Currency, purchase->LongAmount)) {
            purchase->PurchaseSuccess = true;
            // The element totals are held by the party, so the party is saved after such a
            // payment, before the answer goes out.
            if (purchase->Currency == PurchaseCurrency::Element && SaveParty) {
                SaveParty();
            }
        }
    }
    if (SE_PurchaseRequestSuccess) {
        SE_PurchaseRequestSuccess->Raise(purchase);
    }
}

void CurrencyExchange::IncrementMetric(MetricCategory category, const BigInteger& amount) {
    if (!SE_RequestIncrementMetricCategory) {
        return;
    }
    // The metric counts in 32 bits: a larger amount counts as the most it can hold.
    const BigInteger largest(std::numeric_limits<int>::max());
    // The comparison comes before the narrowing, so a large amount is never cut to its low bits:
    // 3000000000 is sent as 2147483647.
    SE_RequestIncrementMetricCategory->Raise(
        category, amount > largest ? std::numeric_limits<int>::max() : static_cast<int>(amount.ToInt64()));
}

// Needs an active character, which the callers check. It raises no event itself: the callers do so
// once the metric request has been sent.
void CurrencyExchange::EarnGold(const BigInteger& amount) {
    const auto& pc = SO_ActivePlayerCharacter->Value;
    pc->goldEarned.SetValue(pc->goldEarned.Value() + amount);
    if (SO_GoldEarned) {
        // This pointer shares ownership with the character but points at its goldEarned field. The
        // variable therefore keeps the character alive and shows later changes of the total,
        // unlike the copied XP balance.
        SO_GoldEarned->Value = std::shared_ptr<QMBigInteger>(pc, &pc->goldEarned);
    }
}

// Needs an active character, as EarnGold does, and leaves the balance event to the caller. The
// mirror is already refreshed when that event is raised.
void CurrencyExchange::EarnXP(const BigInteger& amount) {
    const auto& pc = SO_ActivePlayerCharacter->Value;
    pc->xPEarned.SetValue(pc->xPEarned.Value() + amount);
    MirrorXPBalance();
}

// Adds no more than fits below the maximum. With a maximum of 10 and 8 earned, an amount of 5
// finds room for 2 and earned becomes 10.
void CurrencyExchange::AddResource(ResourceInfoVariable* resource, std::int32_t amount, ResourceType type) {
    if (amount <= 0 || !resource || !resource->Value) {
        return;
    }
    ResourceInfo& info = *resource->Value;
    // The subtraction is done in 64 bits so that it cannot overflow. If earned is already above
    // the maximum the room is 0, so the surplus is kept rather than taken away.
    const std::int64_t room = std::max<std::int64_t>(0, std::int64_t{resource->ComputedMax()} - info.earned);
    info.earned += static_cast<std::int32_t>(std::min<std::int64_t>(amount, room));
    // The event is raised even when there was no room and nothing changed.
    if (ResourceUpdatedGameEvent) {
        ResourceUpdatedGameEvent->Raise(type);
    }
}

// Gold, stamina, mana and move levels are credited independently, so a part that is missing or not
// above 0 is skipped without stopping the rest.
void CurrencyExchange::CreditWYWA(const WYWAProduct& product) {
    if (product.GoldAmount && product.GoldAmount->Value().Sign() > 0) {
        EarnGold(product.GoldAmount->Value());
        // The amount is sent as a BigInteger here, so it is not held to the 32-bit limit that
        // IncrementMetric applies.
        if (SE_RequestIncrementMetricCatBigInt) {
            SE_RequestIncrementMetricCatBigInt->Raise(MetricCategory::GoldEarned,
                                                      product.GoldAmount->Value());
        }
        Raise(SE_GoldBalanceUpdated);
        Raise(SE_GoldEarnedUpdated);
    }
    AddResource(SO_ResourceInfo_Stanima, product.StaminaAmount, ResourceType::Stamina);
    AddResource(SO_ResourceInfo_Mana, product.ManaAmount, ResourceType::Mana);
    if (product.MoveLevels) {
        for (const auto& [move, levels] : *product.MoveLevels) {
            // An empty move or a level count of 0 or less is passed over, and the remaining
            // entries are still applied.
            if (move && levels > 0) {
                move->IncrementLevel(levels);
            }
        }
    }
}

// Returns true once the amount is added to an earned total, which includes an amount of 0. The
// gold and XP cases use the active character without testing it, because OnAddProductToCharacter
// has done so; the element case tests for a party itself.
bool CurrencyExchange::CreditAd(const AdProduct& product) {
    if (product.Amount < 0) {
        Debug::LogErrorFormat("Ad product \"{0}\" refused: its amount {1} is negative", product.PlacementId,
                              product.Amount);
        return false;
    }
    const BigInteger amount(product.Amount);
    switch (product.ItemType) {
        case AdProductItemType::Element: {
            const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
            if (!party) {
                return false;
            }
            party->elementEarned.SetValue(party->elementEarned.Value() + amount);
            Raise(SE_ElementBalanceUpdated);
            if (SaveParty) {
                SaveParty();
            }
            return true;
        }
        case AdProductItemType::Xp:
            EarnXP(amount);
            IncrementMetric(MetricCategory::XPAccrued, amount);
            Raise(XPBalanceUpdatedEvent);
            return true;
        case AdProductItemType::Gold:
            EarnGold(amount);
            IncrementMetric(MetricCategory::GoldEarned, amount);
            Raise(SE_GoldBalanceUpdated);
            Raise(SE_GoldEarnedUpdated);
            return true;
        // These item types leave the switch for the warning below and report that nothing was
        // credited.
        case AdProductItemType::Stamina:
        case AdProductItemType::Mana:
        case AdProductItemType::MoveLevel:
            break;
    }
    Debug::LogWarningFormat("Ad product \"{0}\" of item type {1} grants nothing here", product.PlacementId,
                            static_cast<int>(product.ItemType));
    return false;
}

// Picks the way to credit by the product's actual type. The check for an active character is the
// one EarnGold and EarnXP depend on, so it must stay ahead of both calls.
void CurrencyExchange::OnAddProductToCharacter(const std::shared_ptr<IProduct>& product) {
    if (!product || !SO_ActivePlayerCharacter || !SO_ActivePlayerCharacter->Value) {
        return;
    }
    bool credited = false;
    if (const auto* away = dynamic_cast<const WYWAProduct*>(product.get())) {
        CreditWYWA(*away);
        // An away product counts as credited whatever it contained, while an ad product reports
        // its own result.
        credited = true;
    } else if (const auto* ad = dynamic_cast<const AdProduct*>(product.get())) {
        credited = CreditAd(*ad);
    } else {
        // Another kind of product is left alone and gets no answer event, not even a false one.
        return;
    }
    if (SE_AddProductSuccess) {
        SE_AddProductSuccess->Raise(credited);
    }
}

// Gives the smallest whole number of element whose XP covers the shortfall: 0 when nothing is
// short, and -1 when no valid number can be given. Callers have to test for -1 before using the
// result as a price.
std::int32_t CurrencyExchange::ElementToCoverXP(const CurrencyConfig& config, const BigInteger& shortfall) {
    if (shortfall.Sign() <= 0) {
        return 0;
    }
    // A rate of 0 or less could never cover the shortfall, and 0 would also be a division by zero
    // below.
    if (config.XpPerElement <= 0) {
        return -1;
    }
    const BigInteger rate(config.XpPerElement);
    // Adding the rate less one before dividing rounds up. At 100 XP per element, a shortfall of
    // 250 gives 349 / 100 = 3, and an exact 200 gives 299 / 100 = 2.
    const BigInteger element = (shortfall + rate - BigInteger(1)) / rate;
    // FitsInt64 is asked first, so ToInt64 is called only on a value that fits; the second test
    // then guards the cast to 32 bits.
    if (!element.FitsInt64() || element.ToInt64() > std::numeric_limits<std::int32_t>::max()) {
        return -1;
    }
    return static_cast<std::int32_t>(element.ToInt64());
}

// Takes the source currency first and credits the target only if that payment succeeded. Each
// request that is not null is answered with the same object, whose Success stays false on a
// refusal.
void CurrencyExchange::OnCurrencyConvertRequest(const std::shared_ptr<CurrencyConversionRequest>& request) {
    if (!request) {
        return;
    }
    request->Success = false;
    const std::int64_t n = request->FromCurrencyAmount;
    const auto config = SO_VersionConfig ? SO_VersionConfig->Value : nullptr;
    if (n <= 0) {
        Debug::LogErrorFormat("Refused to convert {0} {1}: the amount must be above 0", n,
                              CurrencyName(request->FromCurrency));
    } else if (!config || !SO_ActivePlayerCharacter || !SO_ActivePlayerCharacter->Value) {
        Debug::LogError("Currency conversion before the character and the configuration are loaded");
    } else if (request->FromCurrency == PurchaseCurrency::XP) {
        if (TryPay(PurchaseCurrency::XP, n)) {
            const BigInteger gold(std::int64_t{config->CurrencyConfig.GoldPerXP()} * n);
            EarnGold(gold);
            IncrementMetric(MetricCategory::GoldEarned, gold);
            Raise(SE_GoldEarnedUpdated);
            Raise(SE_GoldBalanceUpdated);
            request->Success = true;
        }
    } else if (request->FromCurrency == PurchaseCurrency::Element &&
               (request->ToCurrency == PurchaseCurrency::Gold ||
                request->ToCurrency == PurchaseCurrency::XP)) {
        // The target has been checked by now, so an unsupported one costs no element. With
        // GoldPerElement at 50, converting 3 element spends 3 and earns 150 gold.
        if (TryPay(PurchaseCurrency::Element, n)) {
            if (request->ToCurrency == PurchaseCurrency::Gold) {
                const BigInteger gold(std::int64_t{config->CurrencyConfig.GoldPerElement} * n);
                EarnGold(gold);
                IncrementMetric(MetricCategory::GoldEarned, gold);
                Raise(SE_GoldEarnedUpdated);
                Raise(SE_GoldBalanceUpdated);
            } else {
                const BigInteger xp(std::int64_t{config->CurrencyConfig.XpPerElement} * n);
                EarnXP(xp);
                IncrementMetric(MetricCategory::XPAccrued, xp);
                Raise(XPBalanceUpdatedEvent);
            }
            request->Success = true;
        }
    }
    if (SE_CurrencyConvertResponse) {
        SE_CurrencyConvertResponse->Raise(request);
    }
}

}  // namespace vr
