#pragma once

// The response-list classes: each is the engine's response list with fixed
// argument types, named as components and stored scene data name them.

#include "framework/FeatureTypes.h"
#include "framework/ResponseList.h"

namespace vr {

// With one argument.
using CueEventOfAchievementFilterType = ResponseList<AchievementFilterType>;
using CueEventOfAchievementReward = ResponseList<std::shared_ptr<AchievementReward>>;
using CueEventOfAchievementThreshold = ResponseList<std::shared_ptr<AchievementThreshold>>;
using CueEventOfAdWatchReward = ResponseList<std::shared_ptr<AdWatchReward>>;
using CueEventOfAnimOverrideREquest = ResponseList<std::shared_ptr<AnimOverrideRequest>>;
using CueEventOfAttackSoundCategory = ResponseList<AttackSoundCategory>;
using CueEventOfAudioSource = ResponseList<ui::AudioSource*>;
using CueEventOfBoltDraggableWidget = ResponseList<BoltDraggableWidget*>;
using CueEventOfBool = ResponseList<bool>;
using CueEventOfBoostType = ResponseList<BoostType>;
using CueEventOfCharacterClass = ResponseList<std::shared_ptr<CharacterClass>>;
using CueEventOfCurrencyConversionRequest = ResponseList<std::shared_ptr<CurrencyConversionRequest>>;
using CueEventOfDailyRollCountdownItem = ResponseList<std::shared_ptr<DailyRollCountdownItem>>;
using CueEventOfDailyRollCountdownItemList = ResponseList<ListRef<std::shared_ptr<DailyRollCountdownItem>>>;
using CueEventOfDebugDifficulty = ResponseList<DebugDifficulty>;
using CueEventOfDebugTimescale = ResponseList<DebugTimescales>;
using CueEventOfDropRequest = ResponseList<std::shared_ptr<DropRequest>>;
using CueEventOfDungeonStartResult = ResponseList<DungeonStartResult>;
using CueEventOfEnchantItemWidget = ResponseList<EnchantItemWidget*>;
using CueEventOfEnemyWidget = ResponseList<EnemyWidget*>;
using CueEventOfEventDungeon = ResponseList<std::shared_ptr<EventDungeon>>;
using CueEventOfFirebaseSignInInfo = ResponseList<std::shared_ptr<FirebaseSignInInfo>>;
using CueEventOfFloat = ResponseList<float>;
using CueEventOfGearItemRequest = ResponseList<std::shared_ptr<GearItemRequest>>;
using CueEventOfIAPProduct2 = ResponseList<std::shared_ptr<IAPProduct>>;
using CueEventOfIModalView = ResponseList<IModalView*>;
using CueEventOfInstancedCollectible = ResponseList<std::shared_ptr<InstancedCollectible>>;
using CueEventOfInstancedDailyRewardDrop = ResponseList<std::shared_ptr<InstancedDailyRewardDrop>>;
using CueEventOfInstancedDungeon = ResponseList<std::shared_ptr<InstancedDungeon>>;
using CueEventOfInstancedEnchantItem = ResponseList<std::shared_ptr<InstancedEnchantItem>>;
using CueEventOfInstancedEventCollectible = ResponseList<std::shared_ptr<InstancedEventCollectible>>;
using CueEventOfInstancedHunt = ResponseList<std::shared_ptr<InstancedHunt>>;
using CueEventOfInstancedItem = ResponseList<std::shared_ptr<InstancedItem>>;
using CueEventOfInstancedMessage = ResponseList<std::shared_ptr<InstancedMessage>>;
using CueEventOfInstancedMessageList = ResponseList<ListRef<std::shared_ptr<InstancedMessage>>>;
using CueEventOfInstancedMove = ResponseList<std::shared_ptr<InstancedMove>>;
using CueEventOfInstancedNPCCharacter = ResponseList<std::shared_ptr<InstancedNpcCharacter>>;
using CueEventOfInstancedPotion = ResponseList<std::shared_ptr<InstancedPotion>>;
using CueEventOfInstancedQuestingRewards = ResponseList<std::shared_ptr<InstancedQuestingRewards>>;
using CueEventOfInstancedSpecialPower = ResponseList<std::shared_ptr<InstancedSpecialPower>>;
using CueEventOfInstancedTowerTreasure = ResponseList<std::shared_ptr<InstancedTowerTreasure>>;
using CueEventOfInstancedUpgrade = ResponseList<std::shared_ptr<InstancedUpgrade>>;
using CueEventOfInt = ResponseList<int>;
using CueEventOfInventoryItemWidget = ResponseList<InventoryItemWidget*>;
using CueEventOfIProduct = ResponseList<std::shared_ptr<IProduct>>;
using CueEventOfIReward = ResponseList<std::shared_ptr<IReward>>;
using CueEventOfLightningBolt = ResponseList<LightningBolt*>;
using CueEventOfListInstancedEnchantItem = ResponseList<ListRef<std::shared_ptr<InstancedEnchantItem>>>;
using CueEventOfListInstancedItem = ResponseList<ListRef<std::shared_ptr<InstancedItem>>>;
using CueEventOfListIReward = ResponseList<ListRef<std::shared_ptr<IReward>>>;
using CueEventOfListString = ResponseList<ListRef<std::string>>;
using CueEventOfLong = ResponseList<std::int64_t>;
using CueEventOfLootSlot = ResponseList<LootSlot>;
using CueEventOfMessageCategorizer = ResponseList<std::shared_ptr<MessageCategorizer>>;
using CueEventOfMessageDeepLink = ResponseList<std::shared_ptr<MessageDeepLink>>;
using CueEventOfMetricCategory = ResponseList<MetricCategory>;
using CueEventOfNavScreenSection = ResponseList<NavScreenSection*>;
using CueEventOfNumericalResourceAmountType = ResponseList<NumericalResourceAmountType>;
using CueEventOfPartyDungeonInfo = ResponseList<std::shared_ptr<PartyDungeonInfo>>;
using CueEventOfPartyMilestoneProgress = ResponseList<std::shared_ptr<PartyMilestoneProgress>>;
using CueEventOfPlayerAchievement = ResponseList<std::shared_ptr<PlayerAchievement>>;
using CueEventOfPlayerCharacter = ResponseList<std::shared_ptr<PlayerCharacter>>;
using CueEventOfPlayerDailyAchievement = ResponseList<std::shared_ptr<PlayerDaily>>;
using CueEventOfPlayerEventDungeon = ResponseList<std::shared_ptr<PlayerEventDungeon>>;
using CueEventOfPurchase = ResponseList<std::shared_ptr<Purchase>>;
using CueEventOfPurchasedChest = ResponseList<std::shared_ptr<PurchasedChest>>;
using CueEventOfQMBigInteger = ResponseList<std::shared_ptr<QMBigInteger>>;
using CueEventOfQMNotification = ResponseList<std::shared_ptr<QMNotification>>;
using CueEventOfQuestBranch = ResponseList<std::shared_ptr<QuestBranch>>;
using CueEventOfQuestingAuthoredDrop = ResponseList<std::shared_ptr<QuestingAuthoredDrop>>;
using CueEventOfRace = ResponseList<std::shared_ptr<Race>>;
using CueEventOfRedeemRewardResponse = ResponseList<RedeemRewardResponse>;
using CueEventOfRenownEarningType = ResponseList<RenownEarningType>;
using CueEventOfResourceAmountType = ResponseList<ResourceAmountType>;
using CueEventOfResourceType = ResponseList<ResourceType>;
using CueEventOfRewardDrop = ResponseList<std::shared_ptr<RewardDrop>>;
using CueEventOfRewardHistoryItem = ResponseList<std::shared_ptr<RewardHistoryItem>>;
using CueEventOfRewardHistoryItemList = ResponseList<ListRef<std::shared_ptr<RewardHistoryItem>>>;
using CueEventOfSparkDraggableWidget = ResponseList<SparkDraggableWidget*>;
using CueEventOfSpecialPowersList = ResponseList<ListRef<std::shared_ptr<SpecialPower>>>;
using CueEventOfSpecialsDraggableGear = ResponseList<SpecialsDraggableGear*>;
using CueEventOfStat = ResponseList<Stat>;
using CueEventOfStatList = ResponseList<ListRef<Stat>>;
using CueEventOfString = ResponseList<std::string>;
using CueEventOfSubMatrixScreen = ResponseList<SubMatrixScreen*>;
using CueEventOfSubscreenName = ResponseList<SubscreenName>;
using CueEventOfSubscreenSubsection = ResponseList<SubscreenSubSection>;
using CueEventOfTowerDropRewardList = ResponseList<ListRef<std::shared_ptr<TowerDropReward>>>;
using CueEventOfTowerLanding = ResponseList<std::shared_ptr<TowerLanding>>;

// With two arguments.
using CueEventOfAudioClipAndSubscreenName = ResponseList<std::shared_ptr<ui::AudioClip>, SubscreenName>;
using CueEventOfAuthoredDrop = ResponseList<std::shared_ptr<AuthoredDrop>, bool>;
using CueEventOfCharacterBoostAndPC =
    ResponseList<std::shared_ptr<CharacterBoost>, std::shared_ptr<PlayerCharacter>>;
using CueEventOfDailyAchCatAndInt = ResponseList<DailyAchCat, int>;
using CueEventOfDailyAchCatAndLong = ResponseList<DailyAchCat, std::int64_t>;
using CueEventOfDailyAchieveAndInt = ResponseList<std::shared_ptr<DailyAchievement>, int>;
using CueEventOfDropZone = ResponseList<IDropZone*, bool>;
using CueEventOfHistoryMetricAndInt = ResponseList<std::shared_ptr<HistoryMetric>, int>;
using CueEventOfIAPProduct = ResponseList<std::shared_ptr<IAPProduct>, bool>;
using CueEventOfIModalViewAndBool = ResponseList<IModalView*, bool>;
using CueEventOfIModalViewSubMatrixScreen = ResponseList<IModalView*, SubMatrixScreen*>;
using CueEventOfInstancedItemAndInt = ResponseList<std::shared_ptr<InstancedItem>, int>;
using CueEventOfInstancedItemAndSlot = ResponseList<std::shared_ptr<InstancedItem>, LootSlot>;
using CueEventOfInstancedItemAndStat = ResponseList<std::shared_ptr<InstancedItem>, Stat>;
using CueEventOfIntAndInstancedMove = ResponseList<int, std::shared_ptr<InstancedMove>>;
using CueEventOfIntInt = ResponseList<int, int>;
using CueEventOfMessageCatAndSubCat = ResponseList<MessageCategory, MessageSubCategory>;
using CueEventOfMetricCategoryAndBigInt = ResponseList<MetricCategory, BigInteger>;
using CueEventOfMetricCategoryAndInt = ResponseList<MetricCategory, int>;
using CueEventOfMetricCategoryAndLong = ResponseList<MetricCategory, std::int64_t>;
using CueEventOfRaceAndHeroClass = ResponseList<std::shared_ptr<Race>, std::shared_ptr<HeroClass>>;
using CueEventOfResourceTypeAndInt = ResponseList<ResourceType, int>;
using CueEventOfRewardHistoryItemAndString = ResponseList<std::shared_ptr<RewardHistoryItem>, std::string>;
using CueEventOfSlottedItemEnchant = ResponseList<SlottedItem*, std::shared_ptr<InstancedEnchantItem>>;
using CueEventOfStringAndString = ResponseList<std::string, std::string>;
using CueEventOfSubMatrixScreenAndBool = ResponseList<SubMatrixScreen*, bool>;
using CueEventOfTwoInstancedEnchantItems =
    ResponseList<std::shared_ptr<InstancedEnchantItem>, std::shared_ptr<InstancedEnchantItem>>;
using CueEventOfTwoInstancedItems =
    ResponseList<std::shared_ptr<InstancedItem>, std::shared_ptr<InstancedItem>>;
// The response list of GameEventOfRewardHistoryItemListAndString.
using CueEventOfRewardHistoryItemListAndString =
    ResponseList<ListRef<std::shared_ptr<RewardHistoryItem>>, std::string>;

// With three arguments.
using CueEventOfDailyAchCatAndLongAndString = ResponseList<DailyAchCat, std::int64_t, std::string>;
using CueEventOfIModalViewAndStringAndBool = ResponseList<IModalView*, std::string, bool>;
using CueEventOfIModalViewSubscreenNameAndBool = ResponseList<IModalView*, SubscreenName, bool>;
using CueEventOfMessageCatAndSubCatTrigger =
    ResponseList<MessageCategory, MessageSubCategory, MessageTrigger>;
using CueEventOfMessageRewardList = ResponseList<std::shared_ptr<MessageCategorizer>, std::string,
                                                 ListRef<std::shared_ptr<RewardHistoryItem>>>;
using CueEventOfRequestLoadListSprite =
    ResponseList<std::string, std::string, ListRef<std::shared_ptr<ui::Sprite>>>;
using CueEventOfRequestLoadSprite = ResponseList<std::string, std::string, std::shared_ptr<ui::Sprite>>;
using CueEventOfStatVector2AndVector2 = ResponseList<Stat, ui::Vector2, ui::Vector2>;

}  // namespace vr
