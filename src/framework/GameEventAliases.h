#pragma once

// The named aliases of the generic events: each fixes the argument types of
// one generic event so that shared assets of that type can be created and
// named. An alias is its generic event, not a class derived from it.

#include "framework/FeatureTypes.h"
#include "framework/GenericGameEvents.h"

namespace vr {

// Of GameEventOfT.
using GameEventOfAchievementFilterType = GameEventOfT<AchievementFilterType>;
using GameEventOfAchievementReward = GameEventOfT<std::shared_ptr<AchievementReward>>;
using GameEventOfAchievementThreshold = GameEventOfT<std::shared_ptr<AchievementThreshold>>;
using GameEventOfAttackSoundCategory = GameEventOfT<AttackSoundCategory>;
using GameEventOfAudioSource = GameEventOfT<ui::AudioSource*>;
using GameEventOfBoltDraggableWidget = GameEventOfT<BoltDraggableWidget*>;
using GameEventOfBoostType = GameEventOfT<BoostType>;
using GameEventOfDailyRollCountdownItemList = GameEventOfT<ListRef<std::shared_ptr<DailyRollCountdownItem>>>;
using GameEventOfEnemyWidget = GameEventOfT<EnemyWidget*>;
using GameEventOfEventDungeon = GameEventOfT<std::shared_ptr<EventDungeon>>;
using GameEventOfFirebaseSignInInfo = GameEventOfT<std::shared_ptr<FirebaseSignInInfo>>;
using GameEventOfGearItemRequest = GameEventOfT<std::shared_ptr<GearItemRequest>>;
using GameEventOfIAPProduct = GameEventOfT<std::shared_ptr<IAPProduct>>;
using GameEventOfInstancedDailyRewardDrop = GameEventOfT<std::shared_ptr<InstancedDailyRewardDrop>>;
using GameEventOfInstancedEventCollectible = GameEventOfT<std::shared_ptr<InstancedEventCollectible>>;
using GameEventOfInstancedHunt = GameEventOfT<std::shared_ptr<InstancedHunt>>;
using GameEventOfInstancedMessage = GameEventOfT<std::shared_ptr<InstancedMessage>>;
using GameEventOfInstancedMessageList = GameEventOfT<ListRef<std::shared_ptr<InstancedMessage>>>;
using GameEventOfInstancedMove = GameEventOfT<std::shared_ptr<InstancedMove>>;
using GameEventOfInstancedNPCCharacter = GameEventOfT<std::shared_ptr<InstancedNpcCharacter>>;
using GameEventOfInstancedQuestingRewards = GameEventOfT<std::shared_ptr<InstancedQuestingRewards>>;
using GameEventOfInstancedSpecialPower = GameEventOfT<std::shared_ptr<InstancedSpecialPower>>;
using GameEventOfInstancedTowerTreasure = GameEventOfT<std::shared_ptr<InstancedTowerTreasure>>;
using GameEventOfIReward = GameEventOfT<std::shared_ptr<IReward>>;
using GameEventOfLightningBolt = GameEventOfT<LightningBolt*>;
using GameEventOfListString = GameEventOfT<ListRef<std::string>>;
using GameEventOfLong = GameEventOfT<std::int64_t>;
using GameEventOfMessageCategorizer = GameEventOfT<std::shared_ptr<MessageCategorizer>>;
using GameEventOfMessageDeepLink = GameEventOfT<std::shared_ptr<MessageDeepLink>>;
using GameEventOfMetricCategory = GameEventOfT<MetricCategory>;
using GameEventOfNavScreenSection = GameEventOfT<NavScreenSection*>;
using GameEventOfNumericalResourceAmountType = GameEventOfT<NumericalResourceAmountType>;
using GameEventOfPartyDungeonInfo = GameEventOfT<std::shared_ptr<PartyDungeonInfo>>;
using GameEventOfPlayerAchievement = GameEventOfT<std::shared_ptr<PlayerAchievement>>;
using GameEventOfPlayerDailyAchievement = GameEventOfT<std::shared_ptr<PlayerDaily>>;
using GameEventOfPlayerEventDungeon = GameEventOfT<std::shared_ptr<PlayerEventDungeon>>;
using GameEventOfPurchasedChest = GameEventOfT<std::shared_ptr<PurchasedChest>>;
using GameEventOfQMNotification = GameEventOfT<std::shared_ptr<QMNotification>>;
using GameEventOfQuestingAuthoredDrop = GameEventOfT<std::shared_ptr<QuestingAuthoredDrop>>;
using GameEventOfRenownEarningType = GameEventOfT<RenownEarningType>;
using GameEventOfResourceAmountType = GameEventOfT<ResourceAmountType>;
using GameEventOfRewardHistoryItem = GameEventOfT<std::shared_ptr<RewardHistoryItem>>;
using GameEventOfRewardHistoryItemList = GameEventOfT<ListRef<std::shared_ptr<RewardHistoryItem>>>;
using GameEventOfSparkDraggableWidget = GameEventOfT<SparkDraggableWidget*>;
using GameEventOfSpecialPowersList = GameEventOfT<ListRef<std::shared_ptr<SpecialPower>>>;
using GameEventOfSpecialsDraggableGear = GameEventOfT<SpecialsDraggableGear*>;
using GameEventOfStat = GameEventOfT<Stat>;
using GameEventOfStatList = GameEventOfT<ListRef<Stat>>;
using GameEventOfSubMatrixScreen = GameEventOfT<SubMatrixScreen*>;
using GameEventOfSubscreenName = GameEventOfT<SubscreenName>;
using GameEventOfSubscreenSubsection = GameEventOfT<SubscreenSubSection>;
using GameEventOfTowerDropRewardList = GameEventOfT<ListRef<std::shared_ptr<TowerDropReward>>>;
using GameEventOfTowerLanding = GameEventOfT<std::shared_ptr<TowerLanding>>;

// Of GameEventOfTAndR.
using GameEventOfAudioClipAndSubscreenName = GameEventOfTAndR<std::shared_ptr<ui::AudioClip>, SubscreenName>;
using GameEventOfCharacterBoostAndPC =
    GameEventOfTAndR<std::shared_ptr<CharacterBoost>, std::shared_ptr<PlayerCharacter>>;
using GameEventOfDailyAchCatAndInt = GameEventOfTAndR<DailyAchCat, int>;
using GameEventOfDailyAchCatAndLong = GameEventOfTAndR<DailyAchCat, std::int64_t>;
using GameEventOfDailyAchieveAndInt = GameEventOfTAndR<std::shared_ptr<DailyAchievement>, int>;
using GameEventOfHistoryMetricAndInt = GameEventOfTAndR<std::shared_ptr<HistoryMetric>, int>;
using GameEventOfIModalViewAndSubMatrixScreen = GameEventOfTAndR<IModalView*, SubMatrixScreen*>;
using GameEventOfIModalViewBool = GameEventOfTAndR<IModalView*, bool>;
using GameEventOfInstancedItemAndInt = GameEventOfTAndR<std::shared_ptr<InstancedItem>, int>;
using GameEventOfInstancedItemAndSlot = GameEventOfTAndR<std::shared_ptr<InstancedItem>, LootSlot>;
using GameEventOfInstancedItemAndStat = GameEventOfTAndR<std::shared_ptr<InstancedItem>, Stat>;
using GameEventOfMessageCatAndSubCat = GameEventOfTAndR<MessageCategory, MessageSubCategory>;
using GameEventOfMetricCategoryAndBigInt = GameEventOfTAndR<MetricCategory, BigInteger>;
using GameEventOfMetricCategoryAndInt = GameEventOfTAndR<MetricCategory, int>;
using GameEventOfMetricCategoryAndLong = GameEventOfTAndR<MetricCategory, std::int64_t>;
using GameEventOfRaceAndHeroClass = GameEventOfTAndR<std::shared_ptr<Race>, std::shared_ptr<HeroClass>>;
using GameEventOfRewardHistoryItemAndString =
    GameEventOfTAndR<std::shared_ptr<RewardHistoryItem>, std::string>;
using GameEventOfRewardHistoryItemListAndString =
    GameEventOfTAndR<ListRef<std::shared_ptr<RewardHistoryItem>>, std::string>;
using GameEventOfStringAndString = GameEventOfTAndR<std::string, std::string>;
using GameEventOfSubMatrixScreenAndBool = GameEventOfTAndR<SubMatrixScreen*, bool>;

// Of GameEventOfTAndRAndS.
using GameEventOfDailyAchCatAndLongAndString = GameEventOfTAndRAndS<DailyAchCat, std::int64_t, std::string>;
using GameEventOfIModalViewStringBool = GameEventOfTAndRAndS<IModalView*, std::string, bool>;
using GameEventOfIModalViewSubscreenNameBool = GameEventOfTAndRAndS<IModalView*, SubscreenName, bool>;
using GameEventOfMesageRewardList = GameEventOfTAndRAndS<std::shared_ptr<MessageCategorizer>, std::string,
                                                         ListRef<std::shared_ptr<RewardHistoryItem>>>;
using GameEventOfMessageCatAndSubCatTrigger =
    GameEventOfTAndRAndS<MessageCategory, MessageSubCategory, MessageTrigger>;
using GameEventOfStatVector2AndVector2 = GameEventOfTAndRAndS<Stat, ui::Vector2, ui::Vector2>;

}  // namespace vr
