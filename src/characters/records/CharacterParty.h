#pragma once

#include "app/records/NewPartyTutorial.h"
#include "buffs/records/ActivatedUpgrade.h"
#include "buffs/records/InstancedPartyBoost.h"
#include "characters/records/PlayerCharacter.h"
#include "chests/records/PurchasedChest.h"
#include "common/NumberJson.h"
#include "hunts/records/InstancedCollectible.h"
#include "hunts/records/InstancedHunt.h"
#include "hunts/records/MotivationCount.h"
#include "hunts/records/PartyMilestoneProgress.h"
#include "messages/records/QMNotification.h"
#include "tower/records/PartyTowerStats.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vr {

// The account record (file "Character/PlayerCharacterParty.json"). The
// members and heroes live in files of their own and are filled in at run
// time; they are never part of the party's saved form.
struct CharacterParty {
    bool Initialized = false;
    std::string KeyId;
    NewPartyTutorial tutorialStatus;
    std::int32_t Renown = 0;
    std::int32_t PowerRatingBuff = 0;
    std::int32_t WYWABuff = 0;
    float GameSpeedBuff = 0.0f;
    std::vector<InstancedPartyBoost> achBoosts;
    std::vector<InstancedPartyBoost> purchBoosts;
    std::int32_t BonusLoadoutSlots = 0;
    std::int32_t AutoChestCount = 0;
    bool HasOwnedAutoChests = false;
    float AutoChestSecondsRemaining = 0.0f;
    float GoldDropFactor = 0.0f;
    float XPDropFactor = 0.0f;
    float PPBoostFactor = 0.0f;
    std::int32_t DragonRubyBalance = 0;
    bool AutoEnchant = false;
    std::int32_t ManaCapBuff = 0;
    float ManaSpeedBuff = 0.0f;
    std::int32_t StaminaCapBuff = 0;
    float StaminaSpeedBuff = 0.0f;
    std::vector<std::shared_ptr<PurchasedChest>> purchasedChests;
    std::vector<std::shared_ptr<PlayerCharacter>> members;
    std::vector<std::shared_ptr<PlayerCharacter>> heroes;
    StoredBigInteger currentPowerRating;
    std::string ActivePlayerCharacterId;
    StoredBigInteger currentTowerNumber;
    StoredBigInteger elementEarned;
    StoredBigInteger elementSpent;
    std::int64_t EverleriumEarned = 0;
    std::int64_t EverleriumSpent = 0;
    std::int32_t EveBoltsSpent = 0;
    std::int32_t EveBoltsAcquired = 0;
    StoredBigInteger tributeGold;
    std::vector<std::shared_ptr<QMNotification>> notifications;
    std::vector<std::shared_ptr<InstancedCollectible>> acquiredCollectibles;
    std::vector<std::string> completedCollectibleSets;
    std::vector<std::string> completedEventCollectibleSets;
    std::vector<std::shared_ptr<PartyMilestoneProgress>> milestoneProgress;
    std::vector<std::shared_ptr<InstancedHunt>> huntsCompleted;
    std::vector<std::shared_ptr<InstancedMotivationCollectible>> acquiredHuntRewards;
    std::vector<std::string> huntChoiceOptions;
    std::shared_ptr<InstancedHunt> CurrentHunt;
    std::vector<std::string> ownedKeys;
    std::vector<std::string> completedRewardMilestones;
    PartyTowerStats towerStats;
    std::vector<std::string> acquiredPartyMoves;
    std::vector<std::shared_ptr<ActivatedUpgrade>> activatedUpgrades;
    // Run-time cache of ElementBalance.
    QMBigInteger elementBalance;

    // The heroes, then the members, each in list order.
    std::vector<std::shared_ptr<PlayerCharacter>> AllCharacters() const;
    // The five most recently activated characters; equal dates keep the
    // order of AllCharacters.
    std::vector<std::shared_ptr<PlayerCharacter>> CurrentParty() const;
    std::vector<std::shared_ptr<InstancedMove>> CurrentPartyMoves() const;
    // Earned minus spent, recomputed into one object kept for every reader.
    const QMBigInteger& ElementBalance();
    std::int64_t EverleriumBalance() const { return EverleriumEarned - EverleriumSpent; }
    std::int32_t EveBoltsBalance() const;
    bool HasAutoEnchant() const;
    bool OwnsGearItem(const std::string& idKey) const;
    // Stores the ids without duplicates, first occurrence kept.
    void SetOwnedKeys(const std::vector<std::string>& ids);
    // Binds each won prize to the catalogue entry of its key (none when absent).
    void BindHuntRewards(const std::vector<std::shared_ptr<MotivationCollectible>>& catalogue);
    // One row per motivation of the won prizes, in the order each first
    // appears, counting the prizes' quantities; prizes without a bound
    // catalogue entry are left out.
    std::vector<MotivationCount> MotivationCounts() const;
    // The highest counts first; equal counts keep the earlier row.
    std::optional<MotivationCount> TopMotivation() const;
    std::vector<MotivationCount> Top2Motivations() const;
    // The top motivation's prefix and the second's suffix; empty below two.
    std::string PartyTitle() const;
    // None for a hunt without a key.
    std::shared_ptr<InstancedHunt> GetCurrentHunt() const;
    void SetCurrentHunt(std::shared_ptr<InstancedHunt> hunt) { CurrentHunt = std::move(hunt); }
    // A random 5 to 31 when none or 0 is held.
    QMBigInteger& CurrentTowerNumber();

    template <class V>
    void Fields(V& v) {
        v("KeyId", KeyId);
        v("tutorialStatus", tutorialStatus);
        v("Renown", Renown);
        v("PowerRatingBuff", PowerRatingBuff);
        v("WYWABuff", WYWABuff);
        v("GameSpeedBuff", GameSpeedBuff);
        v("achBoosts", achBoosts);
        v("purchBoosts", purchBoosts);
        v("BonusLoadoutSlots", BonusLoadoutSlots);
        v("AutoChestCount", AutoChestCount);
        v("HasOwnedAutoChests", HasOwnedAutoChests);
        v("AutoChestSecondsRemaining", AutoChestSecondsRemaining);
        v("GoldDropFactor", GoldDropFactor);
        v("XPDropFactor", XPDropFactor);
        v("PPBoostFactor", PPBoostFactor);
        v("DragonRubyBalance", DragonRubyBalance);
        v("AutoEnchant", AutoEnchant);
        v("ManaCapBuff", ManaCapBuff);
        v("ManaSpeedBuff", ManaSpeedBuff);
        v("StaminaCapBuff", StaminaCapBuff);
        v("StaminaSpeedBuff", StaminaSpeedBuff);
        v("purchasedChests", purchasedChests);
        v("currentPowerRating", currentPowerRating);
        v("ActivePlayerCharacterId", ActivePlayerCharacterId);
        v("currentTowerNumber", currentTowerNumber);
        v("elementEarned", elementEarned);
        v("elementSpent", elementSpent);
        v("EverleriumEarned", EverleriumEarned);
        v("EverleriumSpent", EverleriumSpent);
        v("EveBoltsSpent", EveBoltsSpent);
        v("EveBoltsAcquired", EveBoltsAcquired);
        v("tributeGold", tributeGold);
        v("notifications", notifications);
        v("acquiredCollectibles", acquiredCollectibles);
        v("completedCollectibleSets", completedCollectibleSets);
        v("completedEventCollectibleSets", completedEventCollectibleSets);
        v("milestoneProgress", milestoneProgress);
        v("huntsCompleted", huntsCompleted);
        v("acquiredHuntRewards", acquiredHuntRewards);
        v("huntChoiceOptions", huntChoiceOptions);
        v("CurrentHunt", CurrentHunt);
        v("ownedKeys", ownedKeys);
        v("completedRewardMilestones", completedRewardMilestones);
        v("towerStats", towerStats);
        v("acquiredPartyMoves", acquiredPartyMoves);
        v("activatedUpgrades", activatedUpgrades);
    }
};

}  // namespace vr
