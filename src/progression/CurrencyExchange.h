#pragma once

// The character tracker's currency part: the one place where gold, XP and
// element change hands for products. A requester fills a record, raises the
// request and reads the answer from the same record when it comes back, all
// inside its raise.
//
// Public interface (the tracker owns one, binds it with its own fields and
// calls these from the listeners it registers):
// - OnPurchaseRequest(purchase): pays the price if the balance holds it;
//   always answers on SE_PurchaseRequestSuccess. The product is granted by
//   the requester.
// - OnAddProductToCharacter(product): credits an away award or an ad's goods;
//   answers SE_AddProductSuccess true when something was credited, false for
//   an ad product that grants nothing or carries a negative amount.
// - OnCurrencyConvertRequest(request): XP to gold, element to gold or XP;
//   always answers on SE_CurrencyConvertResponse.
// - TryPay(currency, amount): the payment itself, shared with the level-up.
//
// Guarantees: every answer starts from failure, so a reused record never
// carries an earlier success; amounts of zero or less are refused (a zero
// price is free); products of amounts and rates are formed in 64 bits or as
// big integers, never wrapped.

#include "common/BigInteger.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "progression/records/ProgressionConfigs.h"
#include "store/records/Products.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace vr::engine {
class AssetBinder;
}

namespace vr {

class BigInteger;
class ResourceInfoVariable;
class VersionConfigVariable;
struct PlayerCharacter;
struct WYWAProduct;

class CurrencyExchange {
public:
    using ActiveCharacterVariable = ValueVariable<std::shared_ptr<PlayerCharacter>>;

    ActiveCharacterVariable* SO_ActivePlayerCharacter = nullptr;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    VersionConfigVariable* SO_VersionConfig = nullptr;
    QMBigIntegerVariable* SO_ActiveCharacterXPBalance = nullptr;
    QMBigIntegerVariable* SO_GoldEarned = nullptr;
    ResourceInfoVariable* SO_ResourceInfo_Mana = nullptr;
    ResourceInfoVariable* SO_ResourceInfo_Stanima = nullptr;
    GameEventPurchase* SE_PurchaseRequestSuccess = nullptr;
    GameEventBool* SE_AddProductSuccess = nullptr;
    GameEventCurrencyConversionRequest* SE_CurrencyConvertResponse = nullptr;
    GameEvent* SE_ElementBalanceUpdated = nullptr;
    GameEvent* XPBalanceUpdatedEvent = nullptr;
    GameEvent* SE_GoldBalanceUpdated = nullptr;
    GameEvent* SE_GoldEarnedUpdated = nullptr;
    GameEventResource* ResourceUpdatedGameEvent = nullptr;
    GameEventOfMetricCategoryAndInt* SE_RequestIncrementMetricCategory = nullptr;
    GameEventOfMetricCategoryAndBigInt* SE_RequestIncrementMetricCatBigInt = nullptr;
    // Writes the party to storage (and the cloud); nothing when unset.
    std::function<void()> SaveParty;

    void Bind(engine::AssetBinder& binder);

    void OnPurchaseRequest(const std::shared_ptr<Purchase>& purchase);
    void OnAddProductToCharacter(const std::shared_ptr<IProduct>& product);
    void OnCurrencyConvertRequest(const std::shared_ptr<CurrencyConversionRequest>& request);

    // Pays amount from the active character (gold, XP) or the party (element)
    // and announces the new balance; false, changing nothing, when the
    // balance is short, the amount negative or the payer missing.
    bool TryPay(PurchaseCurrency currency, std::int64_t amount);
    // The active character's XP balance copied into SO_ActiveCharacterXPBalance.
    void MirrorXPBalance();

    // The least element whose conversion (XpPerElement XP each) covers the
    // XP shortfall; 0 for no shortfall, -1 when element buys no XP or the
    // amount would not fit a request.
    static std::int32_t ElementToCoverXP(const CurrencyConfig& config, const BigInteger& shortfall);

private:
    void CreditWYWA(const WYWAProduct& product);
    bool CreditAd(const AdProduct& product);
    void EarnGold(const BigInteger& amount);
    void EarnXP(const BigInteger& amount);
    void IncrementMetric(MetricCategory category, const BigInteger& amount);
    void AddResource(ResourceInfoVariable* resource, std::int32_t amount, ResourceType type);
};

}  // namespace vr
