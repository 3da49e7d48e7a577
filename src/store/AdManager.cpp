/*
 * Runs the rewarded videos and pays for them: ladder videos extend a timed boost, others complete
 * a pending purchase, and both kinds count towards permanent benefits. A request event passes the
 * availability checks and shows a video, and payment waits for the network's reward callback,
 * except that no-ads players and the debug switch go straight to the ladder payment. ladderShown_
 * and currentAdWatchPurchase carry the request over to that callback, so they are set before the
 * video is shown. Each counted watch ends in CheckForAdLadderRewards, which compares the stored
 * total with the catalogue, grants what is due through AwardOne, then records and saves it.
 */
#include "store/AdManager.h"

#include "characters/records/CharacterParty.h"
#include "chests/records/PartyChests.h"
#include "chests/records/PurchasedChest.h"
#include "common/AnalyticsManager.h"
#include "common/Debug.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "dungeons/records/DungeonKey.h"
#include "dungeons/records/KeyReward.h"
#include "hunts/records/Collectible.h"
#include "hunts/records/CollectibleReward.h"
#include "loot/records/TypedRewards.h"
#include "platform/cloud/Analytics.h"
#include "questing/records/WYWAExtensionReward.h"
#include "store/records/AdWatchReward.h"
#include "store/records/Products.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <utility>

namespace vr {

namespace {

constexpr std::int64_t kHour = 3600;

// Rounds a catalogue quantity up to a whole amount, so 2.1 pays 3. The negated test sends NaN to 0
// along with zero and negative values, and large values stop at the int32 maximum because casting
// an out-of-range double to an integer is undefined.
std::int32_t Ceiling(float quantity) {
    const double c = std::ceil(static_cast<double>(quantity));
    if (!(c > 0.0)) {
        return 0;
    }
    return c >= static_cast<double>(std::numeric_limits<std::int32_t>::max())
               ? std::numeric_limits<std::int32_t>::max()
               : static_cast<std::int32_t>(c);
}

// Adds in 64 bits and clamps to the int32 range, so a counter near its limit stays there instead
// of wrapping to a negative number. With a at 2147483647 and b at 1 the result is still
// 2147483647.
std::int32_t Add32(std::int32_t a, std::int64_t b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// Makes a reward of the requested type with its source already set; the caller fills in the amount
// or item.
template <class R>
std::shared_ptr<R> Typed(DropSource source) {
    auto reward = std::make_shared<R>();
    reward->SetSource(RewardSource(source, ""));
    return reward;
}

}  // namespace

// Decides what one ladder watch does to the count and to the boost's end, from the whole hours
// left. It changes nothing itself: ProcessAdLadderAdWatch applies the step. Times are Unix
// seconds.
LadderStep LadderStepFor(std::int64_t boostExpires, std::int64_t nowSeconds, bool debugAnytime) {
    const std::int64_t left = boostExpires - nowSeconds;
    // Truncated toward zero, so any time already past gives 0 or below.
    const std::int64_t h = (left / kHour) % 24;
    LadderStep step;
    // The new end is measured from now, not added to the old end. Starting without a boost, the
    // first watch gives 2 hours. A second one a minute later finds 7140 seconds left, so h is 1
    // and the end moves to 4 hours from now. A third a minute after that finds h at 3 and moves it
    // to 8 hours.
    if (h < 1) {
        step = {true, true, nowSeconds + 2 * kHour, 1};
    } else if (h == 1) {
        step = {true, true, nowSeconds + 4 * kHour, 2};
    } else if (h <= 3) {
        step = {true, true, nowSeconds + 8 * kHour, 3};
    } else {
        // With h at 4 or more the end stays where it is, and the watch counts only under the debug
        // switch. Level 0 is not logged, because the caller logs a level only when the end moves.
        step = {debugAnytime, false, boostExpires, 0};
    }
    return step;
}

// Ties each field to the name it has in the asset data, so a name changed here must change there
// too.
void AdManager::Bind(engine::AssetBinder& b) {
    b.Field("SO_AdLadderStatus", SO_AdLadderStatus);
    // The asset name differs from the member: the catalogue of permanent benefits is bound as
    // SO_AdPermBenefits and read everywhere below as SO_AdLadder.
    b.Field("SO_AdPermBenefits", SO_AdLadder);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_PartyChests", SO_PartyChests);
    b.Field("SO_AvailableCollectibles", SO_AvailableCollectibles);
    b.Field("SO_FirebasePlayerData", SO_FirebasePlayerData);
    b.Field("SO_PlayerIAPData", SO_PlayerIAPData);
    b.Field("SO_DebugAdWatchAnytime", SO_DebugAdWatchAnytime);
    b.Field("SE_RequestAdLadderAd", SE_RequestAdLadderAd);
    b.Field("SE_RequestAdWatchForReward", SE_RequestAdWatchForReward);
    b.Field("SE_AdLadderLoaded", SE_AdLadderLoaded);
    b.Field("SE_AdLadderAdResult", SE_AdLadderAdResult);
    b.Field("SE_AdWatchPurchaseRequestSuccess", SE_AdWatchPurchaseRequestSuccess);
    b.Field("SE_BoostOfTypeUpdated", SE_BoostOfTypeUpdated);
    b.Field("SE_RequestSetHistoryMetric", SE_RequestSetHistoryMetric);
    b.Field("SE_ElementBalanceUpdated", SE_ElementBalanceUpdated);
    b.Field("SE_EverleriumBalanceUpdated", SE_EverleriumBalanceUpdated);
    b.Field("SE_CurrentPowerRatingUpdated", SE_CurrentPowerRatingUpdated);
    b.Field("SE_RenownUpdated", SE_RenownUpdated);
    b.Field("SE_RequestUpdateCurrentTimescale", SE_RequestUpdateCurrentTimescale);
    b.Field("SE_BonusLoadoutSlotsUpdated", SE_BonusLoadoutSlotsUpdated);
    b.Field("SE_PartyPurchasedChestsUpdated", SE_PartyPurchasedChestsUpdated);
    b.Field("SE_AdPermBenefitGranted", SE_AdPermBenefitGranted);
}

// The handlers are registered here once; OnEnable and OnDisable then switch the whole table on and
// off.
void AdManager::Awake() {
    listeners_.Add(&SE_RequestAdLadderAd, [this] { OnRequestAdLadderAd(); });
    listeners_.Add(&SE_RequestAdWatchForReward,
                   [this](const std::shared_ptr<AdWatchReward>& r) { OnRequestAdWatchForReward(r); });
}

void AdManager::OnEnable() {
    if (Network) {
        Network->Init(appKey, {"rewardedVideo"});
    }
    listeners_.Enable();
}

// The network gets a raw pointer to this object, so subscribed_ keeps it to one registration and
// OnDestroy takes it back. OnDisable leaves it in place, so the result of a video still reaches a
// disabled manager.
void AdManager::Start() {
    if (Network && !subscribed_) {
        Network->AddListener(this);
        subscribed_ = true;
    }
}

void AdManager::OnDisable() {
    listeners_.Disable();
}

void AdManager::OnDestroy() {
    if (Network && subscribed_) {
        Network->RemoveListener(this);
        subscribed_ = false;
    }
}

// MinValue means the time is unknown. Callers must test for it before doing arithmetic, or every
// boost would look far from over.
DateTimeOffset AdManager::Now() const {
    return SO_FirebasePlayerData ? SO_FirebasePlayerData->RealCurrentTime() : DateTimeOffset::MinValue();
}

// Missing purchase data counts as not owning no-ads, so such a player is asked to watch the video.
bool AdManager::HasNoAds() const {
    return SO_PlayerIAPData && SO_PlayerIAPData->HasNoAds();
}

void AdManager::Save() {
    Debug::Log("Saving ad ladder status");
    if (Hooks.SaveAdLadderStatus) {
        Hooks.SaveAdLadderStatus();
    }
}

// Loads the saved ladder, then rebuilds what is derived from the catalogue: the Item link of each
// recorded benefit and, if it is still zero, the party's PP boost. Without a ladder status it
// stops early and SE_AdLadderLoaded is not raised.
void AdManager::LoadAdLadder() {
    if (Hooks.LoadAdLadderStatus) {
        Hooks.LoadAdLadderStatus();
    }
    if (!SO_AdLadderStatus) {
        return;
    }
    const auto& status = SO_AdLadderStatus->Value();
    // An empty list for when there is no catalogue: the loops below then find no match, and no
    // boost is rebuilt.
    static const std::vector<std::shared_ptr<AdPermBenefit>> none;
    const auto& catalogue = SO_AdLadder && SO_AdLadder->Values() ? *SO_AdLadder->Values() : none;
    for (const auto& awarded : status->Rewards()) {
        if (!awarded) {
            continue;
        }
        // Cleared first, so a record whose IdKey is no longer in the catalogue ends with no Item
        // rather than an old one.
        awarded->Item = nullptr;
        for (const auto& benefit : catalogue) {
            if (benefit && benefit->IdKey == awarded->IdKey) {
                awarded->Item = benefit;
                break;
            }
        }
    }
    // The zero test keeps a repeated load from adding the bonuses twice. The sum goes by the watch
    // count, not by the recorded rewards: with 30 watches, bonuses of 0.05 at 10 and 0.1 at 25
    // give 0.15, while one at 50 is left out.
    if (SO_CharacterParty && SO_CharacterParty->Value && SO_CharacterParty->Value->PPBoostFactor == 0.0f) {
        bool added = false;
        for (const auto& benefit : catalogue) {
            if (benefit && benefit->RewardType == RewardType::PPBonus && benefit->MinAdWatches <= status->TotalAdsWatched) {
                SO_CharacterParty->Value->PPBoostFactor += benefit->Quantity;
                added = true;
            }
        }
        if (added) {
            RaiseIf(SE_BoostOfTypeUpdated, BoostType::PrestigePoints);
        }
    }
    RaiseIf(SE_AdLadderLoaded);
}

void AdManager::ShowAdsUnavailableAlert() {
    if (Hooks.ShowAdsUnavailableAlert) {
        Hooks.ShowAdsUnavailableAlert();
    }
}

// Handles the request for a ladder video. The debug switch comes first and pays without a video or
// a known time; otherwise the request needs the server's time and a boost with at most four hours
// left.
void AdManager::OnRequestAdLadderAd() {
    if (SO_DebugAdWatchAnytime && SO_DebugAdWatchAnytime->Value) {
        ProcessAdLadderAdWatch();
        return;
    }
    const DateTimeOffset now = Now();
    if (now.IsMinValue() || !SO_AdLadderStatus) {
        // Without the server's time the boost's end cannot be set.
        Debug::Log("Ad ladder: no server time yet; the ladder ad waits");
        ShowAdsUnavailableAlert();
        return;
    }
    // A boost ending in three hours can be extended, one ending in five cannot. As the top step
    // sets eight hours, a player who reached it is refused for about the next four.
    if (SO_AdLadderStatus->Value()->BoostExpires <= now.ToUnixTimeSeconds() + 4 * kHour) {
        if (HasNoAds()) {
            ProcessAdLadderAdWatch();
        } else if (Network && Network->IsRewardedVideoAvailable()) {
            // Set before the video is shown, because RewardedVideoAdRewardedEvent counts a ladder
            // reward only while this flag is up.
            ladderShown_ = true;
            Network->ShowRewardedVideo(AdPlacements::TemporaryBoosts);
        } else {
            ShowAdsUnavailableAlert();
        }
        return;
    }
    ShowAdsUnavailableAlert();
}

// Applies one watch to the ladder and then looks for benefits it has reached. The count must
// change before the check, since DueBenefits reads TotalAdsWatched. Saving is left to RunChecks,
// which saves even when nothing is due.
engine::Task<void> AdManager::ProcessAdLadderAdWatch() {
    Debug::Log("Processing ad watch");
    if (SO_AdLadderStatus) {
        const auto& status = SO_AdLadderStatus->Value();
        const DateTimeOffset now = Now();
        const bool debug = SO_DebugAdWatchAnytime && SO_DebugAdWatchAnytime->Value;
        if (now.IsMinValue()) {
            // Counted, but the boost cannot be timed without the server's clock.
            status->TotalAdsWatched = Add32(status->TotalAdsWatched, 1);
        } else {
            // The step is worked out from the old BoostExpires, so it has to be taken before that
            // value is overwritten below.
            const LadderStep step = LadderStepFor(status->BoostExpires, now.ToUnixTimeSeconds(), debug);
            if (step.counts) {
                status->TotalAdsWatched = Add32(status->TotalAdsWatched, 1);
            }
            if (step.movesExpiry) {
                status->BoostExpires = step.newExpires;
                AnalyticsManager::LogEvent("AdTempBenefit", cloud::ParameterNames::Level,
                                           static_cast<std::int32_t>(step.level));
            }
        }
    }
    co_await CheckForAdLadderRewards();
}

// Lists the benefits whose threshold is reached and whose IdKey is not yet recorded. With 10
// watches, thresholds 5, 10 and 20, and the first recorded, only the one at 10 is due. As the test
// is "reached" and not "just reached", a benefit that could not be granted earlier shows up again.
std::vector<std::shared_ptr<AdPermBenefit>> AdManager::DueBenefits() const {
    std::vector<std::shared_ptr<AdPermBenefit>> due;
    if (!SO_AdLadder || !SO_AdLadder->Values() || !SO_AdLadderStatus) {
        return due;
    }
    const auto& status = SO_AdLadderStatus->Value();
    for (const auto& benefit : *SO_AdLadder->Values()) {
        if (!benefit || benefit->MinAdWatches > status->TotalAdsWatched) {
            continue;
        }
        const auto& awarded = status->Rewards();
        if (std::none_of(awarded.begin(), awarded.end(),
                         [&](const auto& a) { return a && a->IdKey == benefit->IdKey; })) {
            due.push_back(benefit);
        }
    }
    // Lower thresholds are granted first; the stable sort keeps catalogue order between equal
    // ones.
    std::stable_sort(due.begin(), due.end(),
                     [](const auto& a, const auto& b) { return a->MinAdWatches < b->MinAdWatches; });
    return due;
}

// Two checks running together could both see a benefit as due before either recorded it, and pay
// it twice.
engine::Task<void> AdManager::CheckForAdLadderRewards() {
    // One check at a time: a check asked for while one runs runs after it,
    // choosing from what the first recorded.
    ++checksWanted_;
    // The second caller's task finishes here, before its check has run, so awaiting it does not
    // mean the benefits were granted.
    if (checking_) {
        co_return;
    }
    checking_ = true;
    while (checksWanted_ > 0) {
        // Reset before the run, not after it, so that a request arriving during a wait inside
        // RunChecks is kept and causes another pass. Several such requests share that one pass.
        checksWanted_ = 0;
        co_await RunChecks();
    }
    checking_ = false;
}

// Grants the due benefits one after another and records each as soon as it is paid. The final save
// and SE_AdLadderAdResult happen even with nothing due, so a watch that only moved the boost is
// stored and announced too.
engine::Task<void> AdManager::RunChecks() {
    const auto due = DueBenefits();
    if (!due.empty() && SO_AdLadderStatus) {
        Debug::LogFormat("GOt award list {0}", static_cast<int>(due.size()));
        int granted = 0;
        for (const auto& benefit : due) {
            std::shared_ptr<InstancedAdPermBenefit> record;
            // What the benefit pays (its cloud balance too) and the ladder that
            // records it as reached are one group of saves, so no kill leaves
            // one without the other. No group is held across a wait: a grant
            // that waits is recorded in a group of its own once it is done.
            std::shared_ptr<void> together = Hooks.GroupSaves ? Hooks.GroupSaves() : nullptr;
            // An exception from one grant is logged and leaves record null, so the remaining
            // benefits still get their turn.
            try {
                engine::Task<std::shared_ptr<InstancedAdPermBenefit>> awarding = AwardOne(benefit);
                // The call above has already run AwardOne up to its first real wait. If it is
                // complete, the grant is done and the group stays open to take in the record and
                // the save; if not, the group is dropped before waiting.
                if (!awarding.IsCompleted()) {
                    together.reset();
                }
                record = co_await awarding;
            } catch (const std::exception& e) {
                Debug::LogErrorFormat("Ad ladder: granting {0} failed: {1}", benefit->IdKey, std::string(e.what()));
            }
            AnalyticsManager::LogEvent("AdPermBenefit", cloud::ParameterNames::ItemId, benefit->IdKey);
            // Nothing is recorded for a failed or refused grant, so DueBenefits offers it again at
            // the next check.
            if (!record) {
                continue;
            }
            SO_AdLadderStatus->Value()->Rewards().push_back(record);
            ++granted;
            Save();
            // The group is closed before the event, so whatever the listeners save does not become
            // part of it.
            together.reset();
            RaiseIf(SE_AdPermBenefitGranted, record->IdKey);
        }
        Debug::LogFormat("Got rewards {0}", granted);
        if (Hooks.PlayRewardAudio) {
            Hooks.PlayRewardAudio();
        }
    }
    Save();
    RaiseIf(SE_AdLadderAdResult, true);
}

// Pays one benefit and returns the record to store, or null if it cannot be paid. Each null return
// comes before the party or any balance is touched, which is what makes a later retry correct; a
// new case must keep that order. The benefit is taken by value so the coroutine keeps its own
// reference across waits.
engine::Task<std::shared_ptr<InstancedAdPermBenefit>> AdManager::AwardOne(std::shared_ptr<AdPermBenefit> benefit) {
    auto instanced = std::make_shared<InstancedAdPermBenefit>();
    instanced->IdKey = benefit->IdKey;
    instanced->Threshold = benefit->MinAdWatches;
    instanced->Item = benefit;
    CharacterParty* party = SO_CharacterParty ? SO_CharacterParty->Value.get() : nullptr;
    std::shared_ptr<IReward> reward;
    DropSource recordSource = DropSource::AdWatch;
    // Set once the party changed: from there on the benefit is recorded even if a later step throws.
    std::exception_ptr failure;
    switch (benefit->RewardType) {
        case RewardType::AccessKey: {
            if (!Hooks.GetDungeonKeyById || !party) {
                co_return nullptr;
            }
            // This wait is outside any try block on purpose: no key has been added yet, so an
            // exception may leave the function and the benefit stays due.
            std::shared_ptr<DungeonKey> key = co_await Hooks.GetDungeonKeyById(benefit->RewardId);
            // A key whose dungeon id is empty or only spaces and tabs is treated like a key that
            // was not found.
            if (!key || key->DungeonId.empty() || key->DungeonId.find_first_not_of(" \t") == std::string::npos) {
                Debug::LogFormat("Ad ladder: no dungeon key {0}; the benefit stays due", benefit->RewardId);
                co_return nullptr;
            }
            auto typed = std::make_shared<KeyReward>();
            typed->Item = key;
            RewardHoldings::AddOwnedKey(*party, *typed);
            if (Hooks.Loot.ProcessDungeonKeyReward) {
                Hooks.Loot.ProcessDungeonKeyReward(typed);
            }
            // The key reward is made without a source, and its record says NotSet to match; the
            // other cases keep AdWatch.
            recordSource = DropSource::NotSet;
            reward = typed;
            break;
        }
        case RewardType::Element: {
            if (!party) {
                co_return nullptr;
            }
            auto typed = Typed<ElementReward>(DropSource::AdWatch);
            typed->Amount = Ceiling(benefit->Quantity);
            RewardHoldings::AddElement(*party, typed->Amount);
            RaiseIf(SE_ElementBalanceUpdated);
            reward = typed;
            break;
        }
        case RewardType::Collectible: {
            if (!Hooks.Loot.ProcessCollectibleReward) {
                co_return nullptr;
            }
            auto typed = Typed<CollectibleReward>(DropSource::AdWatch);
            if (SO_AvailableCollectibles && SO_AvailableCollectibles->Values()) {
                for (const auto& c : *SO_AvailableCollectibles->Values()) {
                    if (c && c->keyId == benefit->RewardId) {
                        typed->Item = c;
                        break;
                    }
                }
            }
            typed->quantity = Ceiling(benefit->Quantity);
            reward = typed;
            // Unlike the key lookup, this call does the granting itself, so an exception may come
            // after the collectible was handed over. Keeping it for the log and going on to the
            // record prevents a second payment at the next check.
            try {
                co_await Hooks.Loot.ProcessCollectibleReward(typed, typed->Quantity());
            } catch (...) {
                failure = std::current_exception();
            }
            break;
        }
        case RewardType::Everlerium: {
            if (!party) {
                co_return nullptr;
            }
            auto typed = Typed<EverleriumReward>(DropSource::AdWatch);
            typed->Amount = Ceiling(benefit->Quantity);
            RewardHoldings::AddEverlerium(*party, typed->Amount);
            RaiseIf(SE_EverleriumBalanceUpdated);
            reward = typed;
            break;
        }
        case RewardType::PPBonus: {
            if (!party) {
                co_return nullptr;
            }
            // The bonus is a fraction added to a float factor, so it is not rounded up: Ceiling
            // would turn 0.05 into 1. LoadAdLadder rebuilds the same factor from the catalogue.
            auto typed = Typed<PowerRatingReward>(DropSource::AdWatch);
            typed->Amount = benefit->Quantity;
            party->PPBoostFactor += benefit->Quantity;
            RaiseIf(SE_CurrentPowerRatingUpdated);
            reward = typed;
            break;
        }
        case RewardType::Renown: {
            if (!party) {
                co_return nullptr;
            }
            auto typed = Typed<RenownReward>(DropSource::AdWatch);
            typed->Amount = Ceiling(benefit->Quantity);
            RewardHoldings::AddRenown(*party, typed->Amount);
            RaiseIf(SE_RenownUpdated);
            RaiseIf(SE_RequestSetHistoryMetric, MetricCategory::RenownReward, 0);
            reward = typed;
            break;
        }
        case RewardType::BankRoll: {
            if (!Hooks.AddToRollBank) {
                co_return nullptr;
            }
            auto typed = Typed<BankRollReward>(DropSource::AdWatch);
            typed->Amount = Ceiling(benefit->Quantity);
            // The rolls are in the bank from here on. A failure while refreshing the bonus
            // afterwards must not stop the benefit from being recorded, or the rolls would be
            // added again.
            Hooks.AddToRollBank(typed->Amount);
            reward = typed;
            if (Hooks.UpdateRollBankBonus) {
                try {
                    co_await Hooks.UpdateRollBankBonus();
                } catch (...) {
                    failure = std::current_exception();
                }
            }
            break;
        }
        case RewardType::WYWAExtension: {
            if (!party) {
                co_return nullptr;
            }
            auto typed = Typed<WYWAExtensionReward>(DropSource::AdWatch);
            typed->Amount = Ceiling(benefit->Quantity);
            party->WYWABuff = Add32(party->WYWABuff, typed->Amount);
            reward = typed;
            break;
        }
        case RewardType::GameSpeed: {
            if (!party) {
                co_return nullptr;
            }
            // Kept as a fraction like the PP bonus. The request to update the timescale is raised
            // after the switch, when the buff is already in place.
            auto typed = Typed<GameSpeedReward>(DropSource::AdWatch);
            typed->Amount = benefit->Quantity;
            party->GameSpeedBuff += benefit->Quantity;
            reward = typed;
            break;
        }
        case RewardType::LoadoutSlot: {
            if (!party) {
                co_return nullptr;
            }
            auto typed = Typed<LoadoutSlotReward>(DropSource::AdWatch);
            typed->Amount = Ceiling(benefit->Quantity);
            party->BonusLoadoutSlots = Add32(party->BonusLoadoutSlots, typed->Amount);
            RaiseIf(SE_BonusLoadoutSlotsUpdated);
            reward = typed;
            break;
        }
        case RewardType::TreasureChest: {
            if (!SO_PartyChests) {
                co_return nullptr;
            }
            auto typed = Typed<TreasureChestReward>(DropSource::AdWatch);
            // Category and quantity must be filled in before MakeChests, which builds the chests
            // from this reward.
            typed->Category = ChestCategory::Party;
            typed->Quantity = Ceiling(benefit->Quantity);
            for (auto& chest : RewardHoldings::MakeChests(*typed)) {
                SO_PartyChests->Value()->RoyalChests().push_back(std::move(chest));
            }
            RaiseIf(SE_PartyPurchasedChestsUpdated);
            reward = typed;
            break;
        }
        // A reward type without a case above is not granted and not recorded, so it remains due.
        default:
            co_return nullptr;
    }
    instanced->Reward.RewardType = benefit->RewardType;
    instanced->Reward.Source = recordSource;
    // Every case that gets past the switch has set reward, so it is not null here. It is marked
    // redeemed because the payment has already been made above.
    reward->SetIsRedeemed(true);
    instanced->Reward.SetRewardItem(reward);
    if (benefit->RewardType == RewardType::PPBonus) {
        RaiseIf(SE_BoostOfTypeUpdated, BoostType::PrestigePoints);
    } else if (benefit->RewardType == RewardType::GameSpeed) {
        RaiseIf(SE_RequestUpdateCurrentTimescale);
    }
    // Rethrown only to read its message. Nothing leaves this block, so the caller still receives
    // the record.
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            Debug::LogErrorFormat("Ad ladder: {0} was granted but a later step failed: {1}", benefit->IdKey,
                                  std::string(e.what()));
        } catch (...) {
            Debug::LogErrorFormat("Ad ladder: {0} was granted but a later step failed", benefit->IdKey);
        }
    }
    co_return instanced;
}

// Starts a video that pays for a purchase instead of the ladder. The answer travels in the
// Purchase object itself: PurchaseSuccess is set and the same object is raised back to the
// requester.
void AdManager::OnRequestAdWatchForReward(const std::shared_ptr<AdWatchReward>& reward) {
    if (!reward) {
        return;
    }
    if (!Network || !Network->IsRewardedVideoAvailable()) {
        ShowAdsUnavailableAlert();
        // Answered, so the requester does not wait for ever.
        if (reward->Purchase) {
            reward->Purchase->PurchaseSuccess = false;
            RaiseIf(SE_AdWatchPurchaseRequestSuccess, reward->Purchase);
        }
        return;
    }
    // Stored before the video is shown, since the reward and failure callbacks know only the
    // placement or an error code and find the purchase here.
    currentAdWatchPurchase = reward->Purchase;
    Network->ShowRewardedVideo(AdPlacements::WYWADoubleEarnings);
}

// Completes the purchase waiting on a finished video. The watch also adds one to the ladder's
// total, but the timed boost is left alone.
void AdManager::ProcessAdWAtchForReward() {
    if (!currentAdWatchPurchase) {
        Debug::Log("ERROR: CurrentAdWAtchPurchase Object is NULL");
        return;
    }
    Debug::Log("SUCCESS: CurrentAdWAtchPurchase Object is NOT NULL");
    // Taken out of the member before the event is raised. A second reward report then finds
    // nothing to pay, and a new request made by a listener is not wiped out afterwards.
    const std::shared_ptr<Purchase> purchase = std::move(currentAdWatchPurchase);
    currentAdWatchPurchase = nullptr;
    purchase->PurchaseSuccess = true;
    {
        // What the video pays is credited first (the answer is handled at once)
        // and saved with the watch's count: no kill leaves the count without it.
        const std::shared_ptr<void> together = Hooks.GroupSaves ? Hooks.GroupSaves() : nullptr;
        RaiseIf(SE_AdWatchPurchaseRequestSuccess, purchase);
        if (SO_AdLadderStatus) {
            auto& status = *SO_AdLadderStatus->Value();
            status.TotalAdsWatched = Add32(status.TotalAdsWatched, 1);
        }
        Save();
    }
    // Called after the block has closed its save group, because the check opens a group for each
    // benefit and may have to wait.
    CheckForAdLadderRewards();
}

void AdManager::RewardedVideoAdStartedEvent() {
    AnalyticsManager::LogEvent("AdStartWatch");
}

// Routes a finished video by its placement. The doubling and the currency shortfall share one
// path, as both wait in currentAdWatchPurchase; an unknown placement pays nothing.
void AdManager::RewardedVideoAdRewardedEvent(const std::string& placement) {
    Debug::LogFormat("Ad DONE: {0}", placement);
    if (placement == AdPlacements::TemporaryBoosts) {
        // One count per video shown: a network that reports a reward twice pays once.
        if (!std::exchange(ladderShown_, false)) {
            Debug::Log("Ad ladder: a reward without a ladder video shown; not counted");
            return;
        }
        ProcessAdLadderAdWatch();
        AnalyticsManager::LogEvent("AdCompleteWatch");
    } else if (placement == AdPlacements::WYWADoubleEarnings || placement == AdPlacements::CurrencyShortfall) {
        ProcessAdWAtchForReward();
        AnalyticsManager::LogEvent("AdCompleteWatch", cloud::ParameterNames::ItemId, placement);
    }
}

// No video was seen, so the ladder flag is lowered and a later stray reward cannot count. A
// waiting purchase is answered with a failure so that its requester can go on.
void AdManager::RewardedVideoAdShowFailedEvent(int errorCode) {
    ladderShown_ = false;
    if (currentAdWatchPurchase) {
        currentAdWatchPurchase->PurchaseSuccess = false;
        RaiseIf(SE_AdWatchPurchaseRequestSuccess, currentAdWatchPurchase);
    }
    ShowAdsUnavailableAlert();
    AnalyticsManager::LogEvent("AdFailedWatch", cloud::ParameterNames::Value, static_cast<std::int32_t>(errorCode));
}

}  // namespace vr
