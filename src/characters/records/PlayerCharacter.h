#pragma once

#include "buffs/records/ActivatedUpgrade.h"
#include "buffs/records/InstancedUpgrade.h"
#include "buffs/records/InventoryPotion.h"
#include "buffs/records/PlayerCharacterBoosts.h"
#include "characters/records/NewCharacterTutorial.h"
#include "characters/records/CharacterClass.h"
#include "characters/records/Race.h"
#include "chests/records/PurchasedChest.h"
#include "common/NumberJson.h"
#include "forge/records/PlayerCharacterSpecialPowers.h"
#include "gear/records/InstancedEnchantItem.h"
#include "gear/records/InstancedItem.h"
#include "messages/records/QMNotification.h"
#include "progression/records/BaseStat.h"
#include "progression/records/InstancedMove.h"
#include "progression/records/ResourceInfo.h"
#include "questing/records/InstancedQuestingRewards.h"
#include "questing/records/QuestBranchProgress.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vr {

// A hero's pending creation steps. A member's record carries both false; the
// hero creation sets both true.
struct HeroInfo {
    bool PendingNameCreate = false;
    bool PendingGenderSelect = false;

    template <class V>
    void Fields(V& v) {
        v("PendingNameCreate", PendingNameCreate);
        v("PendingGenderSelect", PendingGenderSelect);
    }
};

// One character or hero of the account, saved whole as one file named by
// `KeyId`. Computed stats, factors, boosts (a file of their own) and the
// catalogue links are run-time members and never part of the saved form;
// files written by any version read back with missing keys at their defaults.
struct PlayerCharacter {
    NewCharacterTutorial tutorialStatus;
    std::vector<BaseStat> computedStats;
    StoredBigDecimal Attack;
    StoredBigDecimal Defense;
    bool PP2x = false;
    bool IsActive = false;
    std::int64_t LastActivatedDate = 0;
    std::string KeyId;
    bool GenderFemale = false;
    bool IsHero = false;
    vr::HeroInfo HeroInfo;
    std::string CharClassKeyId;
    std::string CharRaceKeyid;
    std::string DisplayName;
    std::int32_t CurrentLevel = 0;
    ResourceInfo ManaInfo;
    ResourceInfo StaminaInfo;
    std::int64_t PPBalance = 0;
    std::shared_ptr<PlayerCharacterBoosts> Boosts;
    StoredBigInteger xPEarned;
    StoredBigInteger xpSpent;
    StoredBigInteger goldEarned;
    StoredBigInteger goldSpent;
    std::vector<std::shared_ptr<InstancedItem>> inventory;
    std::vector<std::shared_ptr<InstancedItem>> gearLoadout;
    std::vector<std::shared_ptr<InstancedItem>> bonusGear;
    std::vector<std::shared_ptr<InstancedEnchantItem>> enchants;
    std::vector<std::shared_ptr<InstancedMove>> moves;
    std::vector<std::shared_ptr<QuestBranchProgress>> questBranches;
    std::string CurrentQuestBranch;
    std::vector<std::shared_ptr<ActivatedPotion>> activePotions;
    std::vector<std::shared_ptr<InventoryPotion>> inventoryPotions;
    std::vector<std::shared_ptr<ActivatedUpgrade>> activatedUpgrades;
    std::vector<std::shared_ptr<PurchasedChest>> purchasedChests;
    std::vector<std::string> earnedQuestingRewards;
    std::vector<std::shared_ptr<InstancedQuestingRewards>> earnedAuthoredDrops;
    std::vector<std::shared_ptr<QMNotification>> notifications;
    std::vector<StoredMoveLevel> moveLevelsOnPrestige;
    std::vector<BaseStat> StatsOnPrestige;

    // Catalogue links, bound after loading; never saved.
    std::shared_ptr<ICharacterClass> CharClass;
    std::shared_ptr<Race> CharRace;
    std::shared_ptr<PlayerCharacterSpecialPowers> specialPowers;
    // The upgrade offers paired with their activations, rebuilt at load.
    std::vector<std::shared_ptr<InstancedUpgrade>> instancedUpgrades;

    // Made empty on first read.
    const std::shared_ptr<PlayerCharacterSpecialPowers>& SpecialPowers() {
        if (!specialPowers) {
            specialPowers = std::make_shared<PlayerCharacterSpecialPowers>();
        }
        return specialPowers;
    }
    // A new list: the equipped gear, then the bonus gear.
    std::vector<std::shared_ptr<InstancedItem>> CombinedGearLoadout() const {
        std::vector<std::shared_ptr<InstancedItem>> combined(gearLoadout);
        combined.insert(combined.end(), bonusGear.begin(), bonusGear.end());
        return combined;
    }

    // "{race} {class} Female|Male": the address of the avatar sprite.
    std::string AvatarFilename() const;
    // Earned minus spent; negative when more was spent than earned.
    BigInteger XPBalance() const;
    BigInteger GoldBalance() const;
    std::int64_t TotalMoveLevels() const;
    // The earned authored-drop ids; the older list is moved into it once.
    std::vector<std::string>& EarnedQuestingRewards();
    // Seconds per idle gold coin, 0 for the active character or a party of one.
    float GetSecsPerGold(std::int32_t baseGoldPerKill, float baseSecsPerKill,
                         std::int32_t totalPartyMembers) const;

    template <class V>
    void Fields(V& v) {
        v("tutorialStatus", tutorialStatus);
        v("PP2x", PP2x);
        v("LastActivatedDate", LastActivatedDate);
        v("KeyId", KeyId);
        v("GenderFemale", GenderFemale);
        v("IsHero", IsHero);
        v("HeroInfo", HeroInfo);
        v("CharClassKeyId", CharClassKeyId);
        v("CharRaceKeyid", CharRaceKeyid);
        v("DisplayName", DisplayName);
        v("CurrentLevel", CurrentLevel);
        v("ManaInfo", ManaInfo);
        v("StaminaInfo", StaminaInfo);
        v("PPBalance", PPBalance);
        v("xPEarned", xPEarned);
        v("xpSpent", xpSpent);
        v("goldEarned", goldEarned);
        v("goldSpent", goldSpent);
        v("inventory", inventory);
        v("gearLoadout", gearLoadout);
        v("bonusGear", bonusGear);
        v("enchants", enchants);
        v("moves", moves);
        v("questBranches", questBranches);
        v("CurrentQuestBranch", CurrentQuestBranch);
        v("activePotions", activePotions);
        v("inventoryPotions", inventoryPotions);
        v("activatedUpgrades", activatedUpgrades);
        v("purchasedChests", purchasedChests);
        v("earnedQuestingRewards", earnedQuestingRewards);
        v("earnedAuthoredDrops", earnedAuthoredDrops);
        v("notifications", notifications);
        v("moveLevelsOnPrestige", moveLevelsOnPrestige);
        v("StatsOnPrestige", StatsOnPrestige);
    }
};

// Characters are the same character when their keys are equal.
struct DistinctPlayerCharacterComparer {
    bool operator()(const std::shared_ptr<PlayerCharacter>& a,
                    const std::shared_ptr<PlayerCharacter>& b) const {
        return a == b || (a && b && a->KeyId == b->KeyId);
    }
    std::size_t operator()(const std::shared_ptr<PlayerCharacter>& pc) const {
        return pc ? std::hash<std::string>{}(pc->KeyId) : 0;
    }
};

}  // namespace vr
