#pragma once

// Rewarded videos: the ad ladder (each watched ladder ad pushes out the
// three-tier boost and may reach permanent benefits) and single ads that pay
// for one product. Everything runs on the main thread; the network's
// callbacks arrive on later frames.
//
// Guarantees: benefit checks run one at a time, and each benefit is recorded
// and the status saved right after its grant, so no benefit is granted twice
// (overlapping watches, a grant that throws); every reward-for-ad request is
// answered, with PurchaseSuccess false when no ad could be shown; while the
// server time is unknown a ladder ad is refused and no tier holds; counts and
// amounts saturate.

#include "data/catalogue/records/CatalogueHolders.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "loot/RewardHoldings.h"
#include "platform/ads/AdNetwork.h"
#include "platform/engine/Component.h"
#include "platform/engine/Task.h"
#include "store/records/AdLadderStatus.h"
#include "store/records/AdPermBenefit.h"
#include "store/records/StoreHolders.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vr {

class FirebasePlayerDataVariable;
struct AdWatchReward;
struct Purchase;

namespace AdPlacements {
inline constexpr const char* TemporaryBoosts = "TemporaryBoosts";
inline constexpr const char* WYWADoubleEarnings = "WYWADoubleEarnings";
inline constexpr const char* CurrencyShortfall = "CurrencyShortfall";
}  // namespace AdPlacements

// What the ladder needs of the gateway and of neighbours; an unset hook
// leaves its step out (a benefit it would grant stays due).
struct AdManagerHooks {
    std::function<void()> LoadAdLadderStatus;
    std::function<void()> SaveAdLadderStatus;
    std::function<engine::Task<std::shared_ptr<DungeonKey>>(std::string)> GetDungeonKeyById;
    std::function<engine::Task<bool>()> UpdateRollBankBonus;
    // Opens a group of saves (see IDataSource::GroupSaves): the files and cloud
    // marks saved while the handle lives land together.
    std::function<std::shared_ptr<void>()> GroupSaves;
    // Adds to the cloud record's roll bank (the record the write above sends).
    std::function<void(std::int32_t)> AddToRollBank;
    LootNeighbours Loot;
    std::function<void()> ShowAdsUnavailableAlert;
    std::function<void()> PlayRewardAudio;
};

// The ladder's row for a counted watch: the new expiry and the analytics level.
struct LadderStep {
    bool counts = false;
    bool movesExpiry = false;
    std::int64_t newExpires = 0;
    int level = 0;
};
// h = whole hours left modulo 24, truncated toward zero.
LadderStep LadderStepFor(std::int64_t boostExpires, std::int64_t nowSeconds, bool debugAnytime);

class AdManager : public engine::Component, public ads::IAdNetworkListener {
public:
    std::string TypeName() const override { return "AdManager"; }
    void Bind(engine::AssetBinder& binder) override;

    std::string appKey;
    ads::IAdNetwork* Network = nullptr;
    AdManagerHooks Hooks;

    AdLadderStatusVariable* SO_AdLadderStatus = nullptr;
    AdPermBenefitListVariable* SO_AdLadder = nullptr;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    PartyChestsVariable* SO_PartyChests = nullptr;
    CollectiblesListVariable* SO_AvailableCollectibles = nullptr;
    FirebasePlayerDataVariable* SO_FirebasePlayerData = nullptr;
    PlayerIAPDataVariable* SO_PlayerIAPData = nullptr;
    BoolVariable* SO_DebugAdWatchAnytime = nullptr;

    GameEvent* SE_RequestAdLadderAd = nullptr;
    GameEventAdWatchReward* SE_RequestAdWatchForReward = nullptr;
    GameEvent* SE_AdLadderLoaded = nullptr;
    GameEventBool* SE_AdLadderAdResult = nullptr;
    GameEventPurchase* SE_AdWatchPurchaseRequestSuccess = nullptr;
    GameEventOfBoostType* SE_BoostOfTypeUpdated = nullptr;
    GameEventOfMetricCategoryAndInt* SE_RequestSetHistoryMetric = nullptr;
    GameEvent* SE_ElementBalanceUpdated = nullptr;
    GameEvent* SE_EverleriumBalanceUpdated = nullptr;
    GameEvent* SE_CurrentPowerRatingUpdated = nullptr;
    GameEvent* SE_RenownUpdated = nullptr;
    GameEvent* SE_RequestUpdateCurrentTimescale = nullptr;
    GameEvent* SE_BonusLoadoutSlotsUpdated = nullptr;
    GameEvent* SE_PartyPurchasedChestsUpdated = nullptr;
    // The id of each benefit granted, once it is recorded (the reward modal shows it).
    GameEventString* SE_AdPermBenefitGranted = nullptr;

    void LoadAdLadder();
    void OnRequestAdLadderAd();
    void OnRequestAdWatchForReward(const std::shared_ptr<AdWatchReward>& reward);
    engine::Task<void> ProcessAdLadderAdWatch();
    engine::Task<void> CheckForAdLadderRewards();
    void ProcessAdWAtchForReward();
    void ShowAdsUnavailableAlert();
    bool HasNoAds() const;
    DateTimeOffset Now() const;

    // The catalogue benefits due now and not recorded, by threshold.
    std::vector<std::shared_ptr<AdPermBenefit>> DueBenefits() const;

    void RewardedVideoAdStartedEvent() override;
    void RewardedVideoAdRewardedEvent(const std::string& placement) override;
    void RewardedVideoAdShowFailedEvent(int errorCode) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // Grants one benefit; the record, or none when nothing was granted.
    engine::Task<std::shared_ptr<InstancedAdPermBenefit>> AwardOne(std::shared_ptr<AdPermBenefit> benefit);
    engine::Task<void> RunChecks();
    void Save();

    ListenerTable listeners_;
    bool subscribed_ = false;
    bool checking_ = false;
    bool ladderShown_ = false;
    int checksWanted_ = 0;
    std::shared_ptr<Purchase> currentAdWatchPurchase;
};

}  // namespace vr
