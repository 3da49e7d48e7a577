/*
 * Long lists of class names are turned into types, and the compiler then checks them. Writing a
 * name in a list already proves that it is declared, since an unknown name stops the build. The
 * length of each list is compared with a fixed number, so an entry cannot be dropped unnoticed.
 * Two of the lists are also tested entry by entry: each alias must be a BasicGameEvent and each
 * response list a ResponseList. By the time the single runtime test starts, everything it depends
 * on has been settled at compile time.
 */
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ResponseLists.h"
#include "framework/TypedEvents.h"

#include <gtest/gtest.h>

#include <cstddef>

// Every event, listener, alias and response-list class exists under the name
// that components and stored scene data use, misspellings included.

namespace vr {
namespace {

// Carries a list of types without creating an object of any of them. A declaration is enough for a
// type to appear here, so the list proves that a name exists, not that the class can be
// constructed or used. An empty instance of this struct can be passed to a function, which then
// deduces the types back from it.
template <class... T>
struct Names {
    // Counts entries, not distinct types: Names<int, int> has a count of 2. Two names that stand
    // for the same type therefore both count, and a name entered twice by mistake counts twice as
    // well, so the totals below cannot reveal a duplicate that hides a missing name.
    static constexpr std::size_t count = sizeof...(T);
};

// The general answer is false; only the specialization below turns it to true. A type that is not
// an event thus gives a plain false that a static_assert can report, rather than an error deep
// inside a template.
template <class T>
struct IsEvent : std::false_type {};
// Matches a type that is itself a BasicGameEvent with any number of arguments, including none.
// Template matching ignores inheritance, so a class derived from BasicGameEvent still gives false.
// An alias passes because it is only another name for the instantiation behind it, which also
// means that turning an alias into a derived class would break the check on AliasNames.
template <class... A>
struct IsEvent<BasicGameEvent<A...>> : std::true_type {};

// Works like IsEvent but for the lists of handlers, again false unless the specialization below
// matches.
template <class T>
struct IsResponseList : std::false_type {};
// The match is exact here too: a CueEvent name passes only as an alias of a ResponseList
// instantiation. A class of its own that inherits from ResponseList would fail.
template <class... A>
struct IsResponseList<ResponseList<A...>> : std::true_type {};

// Applies one test to each type in a list. Test is given explicitly and is itself a template,
// while the types are deduced from the argument, so a call reads All<IsEvent>(AliasNames{}). The
// parameter has no name because only its type matters, and constexpr lets the result be used in a
// static_assert.
template <template <class> class Test, class... T>
constexpr bool All(Names<T...>) {
    // The fold joins the results with &&, so for three types it means the first and the second and
    // the third. One false entry makes the whole result false without telling which name caused
    // it. For an empty list the fold yields true, so the count checks are what guard against a
    // list that has lost its entries.
    return (Test<T>::value && ...);
}

using TypedEventNames = Names<
    GameEventAdWatchReward, IGameEventAdWatchRewardListener, GameEventAdWatchRewardListener,
    GameEventAuthoredDrop, IGameEventAuthoredDropListener, GameEventAuthoredDropListener, GameEventBool,
    IGameEventBoolListener, GameEventBoolListener, GameEventCharacterClass, IGameEventCharacterClassListener,
    GameEventCharacterClassListener, GameEventCurrencyConversionRequest,
    IGameEventCurrencyConversionRequestListener, GameEventCurrencyConversionRequestListener,
    GameEventDailyRollCountdownItem, IGameEventDailyRollCountdownItemListener,
    GameEventDailyRollCountdownItemListener, GameEventDebugDifficulty, IGameEventDebugDifficultyListener,
    GameEventDebugDifficultyListener, GameEventDebugTimescale, IGameEventDebugTimescaleListener,
    GameEventDebugTimescaleListener, GameEventDropRequest, IGameEventDropRequestListener,
    GameEventDropRequestListener, GameEventDropZone, IGameEventDropZoneListener, GameEventDropZoneListener,
    GameEventDungeonStartResult, IGameEventDungeonStartResultListener, GameEventDungeonStartResultListener,
    GameEventEnchantItemWidget, IGameEventEnchantItemWidgetListener, GameEventEnchantItemWidgetListener,
    GameEventFloat, IGameEventFloatListener, GameEventFloatListener, GameEventQMBigInteger,
    IGameEventQMBigIntegerListener, GameEventQMBigIntegerListener, GameEventIAPProduct,
    IGameEventIAPProductListener, GameEventIAPProductListener, GameEventIModalView,
    IGameEventIModalViewListener, GameEventIModalViewListener, GameEventIProduct, IGameEventIProductListener,
    GameEventIProductListener, GameEventInstancedCollectible, IGameEventInstancedCollectibleListener,
    GameEventInstancedCollectibleListener, GameEventInstancedDungeon, IGameEventInstancedDungeonListener,
    GameEventInstancedDungeonListener, GameEventInstancedEnchantItem, IGameEventInstancedEnchantItemListener,
    GameEventInstancedEnchantItemListener, GameEventInstancedItem, IGameEventInstancedItemListener,
    GameEventInstancedItemListener, GameEventInstancedPotion, IGameEventInstancedPotionListener,
    GameEventInstancedPotionListener, GameEventInstancedUpgrade, IGameEventInstancedUpgradeListener,
    GameEventInstancedUpgradeListener, GameEventInt, IGameEventIntListener, GameEventIntListener,
    GameEventIntAndInstancedMove, IGameEventIntAndInstancedMoveListener, GameEventIntAndInstancedMoveListener,
    GameEventIntInt, IGameEventIntIntListener, GameEventIntIntListener, GameEventInventoryItemWidget,
    IGameEventInventoryItemWidgetListener, GameEventInventoryItemWidgetListener,
    GameEventListInstancedEnchantItem, IGameEventListInstancedEnchantItemListener,
    GameEventListInstancedEnchantItemListener, GameEventListInstancedItem,
    IGameEventListInstancedItemListener, GameEventListInstancedItemListener, GameEventLootSlot,
    IGameEventLootSlotListener, GameEventLootSlotListener, GameEventPartyMilestoneProgress,
    IGameEventPartyMilestoneProgressListener, GameEventPartyMilestoneProgressListener,
    GameEventPlayerCharacter, IGameEventPlayerCharacterListener, GameEventPlayerCharacterListener,
    GameEventPurchase, IGameEventPurchaseListener, GameEventPurchaseListener, GameEventQuestBranch,
    IGameEventQuestBranchListener, GameEventQuestBranchListener, GameEventRace, IGameEventRaceListener,
    GameEventRaceListener, GameEventRedeemRewardResponse, IGameEventRedeemRewardResponseListener,
    GameEventRedeemRewardResponseListener, GameEventRequestLoadListSprite,
    IGameEventRequestLoadListSpriteListener, GameEventRequestLoadListSpriteListener,
    GameEventRequestLoadSprite, IGameEventRequestLoadSpriteListener, GameEventRequestLoadSpriteListener,
    GameEventResource, IGameEventResourceListener, GameEventResourceListener, GameEventRewardDrop,
    IGameEventRewardDropListener, GameEventRewardDropListener, GameEventSlottedItemEnchant,
    IGameEventSlottedItemEnchantListener, GameEventSlottedItemEnchantListener, GameEventSpendResource,
    IGameEventSpendResourceListener, GameEventSpendResourceListener, GameEventStatUpdate,
    IGameEventStatUpdateListener, GameEventStatUpdateListener, GameEventString, IGameEventStringListener,
    GameEventStringListener, GameEventTwoInstancedEnchantItems, IGameEventTwoInstancedEnchantItemsListener,
    GameEventTwoInstancedEnchantItemsListener, GameEventTwoInstancedItems,
    IGameEventTwoInstancedItemsListener, GameEventTwoInstancedItemsListener>;

using AliasNames = Names<
    GameEventOfAchievementFilterType, GameEventOfAchievementReward, GameEventOfAchievementThreshold,
    GameEventOfAttackSoundCategory, GameEventOfAudioSource, GameEventOfBoltDraggableWidget,
    GameEventOfBoostType, GameEventOfDailyRollCountdownItemList, GameEventOfEnemyWidget,
    GameEventOfEventDungeon, GameEventOfFirebaseSignInInfo, GameEventOfGearItemRequest, GameEventOfIAPProduct,
    GameEventOfInstancedDailyRewardDrop, GameEventOfInstancedEventCollectible, GameEventOfInstancedHunt,
    GameEventOfInstancedMessage, GameEventOfInstancedMessageList, GameEventOfInstancedMove,
    GameEventOfInstancedNPCCharacter, GameEventOfInstancedQuestingRewards, GameEventOfInstancedSpecialPower,
    GameEventOfInstancedTowerTreasure, GameEventOfIReward, GameEventOfLightningBolt, GameEventOfListString,
    GameEventOfLong, GameEventOfMessageCategorizer, GameEventOfMessageDeepLink, GameEventOfMetricCategory,
    GameEventOfNavScreenSection, GameEventOfNumericalResourceAmountType, GameEventOfPartyDungeonInfo,
    GameEventOfPlayerAchievement, GameEventOfPlayerDailyAchievement, GameEventOfPlayerEventDungeon,
    GameEventOfPurchasedChest, GameEventOfQMNotification, GameEventOfQuestingAuthoredDrop,
    GameEventOfRenownEarningType, GameEventOfResourceAmountType, GameEventOfRewardHistoryItem,
    GameEventOfRewardHistoryItemList, GameEventOfSparkDraggableWidget, GameEventOfSpecialPowersList,
    GameEventOfSpecialsDraggableGear, GameEventOfStat, GameEventOfStatList, GameEventOfSubMatrixScreen,
    GameEventOfSubscreenName, GameEventOfSubscreenSubsection, GameEventOfTowerDropRewardList,
    GameEventOfTowerLanding, GameEventOfAudioClipAndSubscreenName, GameEventOfCharacterBoostAndPC,
    GameEventOfDailyAchCatAndInt, GameEventOfDailyAchCatAndLong, GameEventOfDailyAchieveAndInt,
    GameEventOfHistoryMetricAndInt, GameEventOfIModalViewAndSubMatrixScreen, GameEventOfIModalViewBool,
    GameEventOfInstancedItemAndInt, GameEventOfInstancedItemAndSlot, GameEventOfInstancedItemAndStat,
    GameEventOfMessageCatAndSubCat, GameEventOfMetricCategoryAndBigInt, GameEventOfMetricCategoryAndInt,
    GameEventOfMetricCategoryAndLong, GameEventOfRaceAndHeroClass, GameEventOfRewardHistoryItemAndString,
    GameEventOfRewardHistoryItemListAndString, GameEventOfStringAndString, GameEventOfSubMatrixScreenAndBool,
    GameEventOfDailyAchCatAndLongAndString, GameEventOfIModalViewStringBool,
    GameEventOfIModalViewSubscreenNameBool, GameEventOfMesageRewardList,
    GameEventOfMessageCatAndSubCatTrigger, GameEventOfStatVector2AndVector2>;

using ResponseListNames =
    Names<CueEventOfAchievementFilterType, CueEventOfAchievementReward, CueEventOfAchievementThreshold,
          CueEventOfAdWatchReward, CueEventOfAnimOverrideREquest, CueEventOfAttackSoundCategory,
          CueEventOfAudioSource, CueEventOfBoltDraggableWidget, CueEventOfBool, CueEventOfBoostType,
          CueEventOfCharacterClass, CueEventOfCurrencyConversionRequest, CueEventOfDailyRollCountdownItem,
          CueEventOfDailyRollCountdownItemList, CueEventOfDebugDifficulty, CueEventOfDebugTimescale,
          CueEventOfDropRequest, CueEventOfDungeonStartResult, CueEventOfEnchantItemWidget,
          CueEventOfEnemyWidget, CueEventOfEventDungeon, CueEventOfFirebaseSignInInfo, CueEventOfFloat,
          CueEventOfGearItemRequest, CueEventOfIAPProduct2, CueEventOfIModalView,
          CueEventOfInstancedCollectible, CueEventOfInstancedDailyRewardDrop, CueEventOfInstancedDungeon,
          CueEventOfInstancedEnchantItem, CueEventOfInstancedEventCollectible, CueEventOfInstancedHunt,
          CueEventOfInstancedItem, CueEventOfInstancedMessage, CueEventOfInstancedMessageList,
          CueEventOfInstancedMove, CueEventOfInstancedNPCCharacter, CueEventOfInstancedPotion,
          CueEventOfInstancedQuestingRewards, CueEventOfInstancedSpecialPower,
          CueEventOfInstancedTowerTreasure, CueEventOfInstancedUpgrade, CueEventOfInt,
          CueEventOfInventoryItemWidget, CueEventOfIProduct, CueEventOfIReward, CueEventOfLightningBolt,
          CueEventOfListInstancedEnchantItem, CueEventOfListInstancedItem, CueEventOfListIReward,
          CueEventOfListString, CueEventOfLong, CueEventOfLootSlot, CueEventOfMessageCategorizer,
          CueEventOfMessageDeepLink, CueEventOfMetricCategory, CueEventOfNavScreenSection,
          CueEventOfNumericalResourceAmountType, CueEventOfPartyDungeonInfo, CueEventOfPartyMilestoneProgress,
          CueEventOfPlayerAchievement, CueEventOfPlayerCharacter, CueEventOfPlayerDailyAchievement,
          CueEventOfPlayerEventDungeon, CueEventOfPurchase, CueEventOfPurchasedChest, CueEventOfQMBigInteger,
          CueEventOfQMNotification, CueEventOfQuestBranch, CueEventOfQuestingAuthoredDrop, CueEventOfRace,
          CueEventOfRedeemRewardResponse, CueEventOfRenownEarningType, CueEventOfResourceAmountType,
          CueEventOfResourceType, CueEventOfRewardDrop, CueEventOfRewardHistoryItem,
          CueEventOfRewardHistoryItemList, CueEventOfSparkDraggableWidget, CueEventOfSpecialPowersList,
          CueEventOfSpecialsDraggableGear, CueEventOfStat, CueEventOfStatList, CueEventOfString,
          CueEventOfSubMatrixScreen, CueEventOfSubscreenName, CueEventOfSubscreenSubsection,
          CueEventOfTowerDropRewardList, CueEventOfTowerLanding, CueEventOfAudioClipAndSubscreenName,
          CueEventOfAuthoredDrop, CueEventOfCharacterBoostAndPC, CueEventOfDailyAchCatAndInt,
          CueEventOfDailyAchCatAndLong, CueEventOfDailyAchieveAndInt, CueEventOfDropZone,
          CueEventOfHistoryMetricAndInt, CueEventOfIAPProduct, CueEventOfIModalViewAndBool,
          CueEventOfIModalViewSubMatrixScreen, CueEventOfInstancedItemAndInt, CueEventOfInstancedItemAndSlot,
          CueEventOfInstancedItemAndStat, CueEventOfIntAndInstancedMove, CueEventOfIntInt,
          CueEventOfMessageCatAndSubCat, CueEventOfMetricCategoryAndBigInt, CueEventOfMetricCategoryAndInt,
          CueEventOfMetricCategoryAndLong, CueEventOfRaceAndHeroClass, CueEventOfResourceTypeAndInt,
          CueEventOfRewardHistoryItemAndString, CueEventOfSlottedItemEnchant, CueEventOfStringAndString,
          CueEventOfSubMatrixScreenAndBool, CueEventOfTwoInstancedEnchantItems, CueEventOfTwoInstancedItems,
          CueEventOfDailyAchCatAndLongAndString, CueEventOfIModalViewAndStringAndBool,
          CueEventOfIModalViewSubscreenNameAndBool, CueEventOfMessageCatAndSubCatTrigger,
          CueEventOfMessageRewardList, CueEventOfRequestLoadListSprite, CueEventOfRequestLoadSprite,
          CueEventOfStatVector2AndVector2, CueEventOfRewardHistoryItemListAndString>;

// Each typed event comes as three names: the event, its listener interface and its listener class.
// For example, GameEventBool goes with IGameEventBoolListener and GameEventBoolListener. That
// makes 46 * 3 = 138 entries, and a new typed event has to add all three and raise the 46 to 47.
static_assert(TypedEventNames::count == 46 * 3);
// The same number as the menu paths checked in GenericEventTest, so a new alias has to be counted
// in both places.
static_assert(AliasNames::count == 79);
// Response lists serve typed events and aliases alike, so their number follows neither of the two
// counts above and is kept by itself.
static_assert(ResponseListNames::count == 126);
// Only the aliases go through this check. TypedEventNames mixes events with listener interfaces
// and listener classes, so no single test of this sort could hold for the whole list; its names
// are checked for existence and number only.
static_assert(All<IsEvent>(AliasNames{}));
// Together with the count, this ensures that an entry cannot be replaced by some other existing
// type just to keep the number right.
static_assert(All<IsResponseList>(ResponseListNames{}));

TEST(NamesTest, EveryNamedClassExists) {
    // The sum is 138 + 79 + 126 = 343. The static_asserts above already fix each part, so once the
    // file compiles this comparison holds; it gives the compile-time checks a visible entry in the
    // test run. When a list grows, its number must be changed both here and in its static_assert.
    EXPECT_EQ(TypedEventNames::count + AliasNames::count + ResponseListNames::count, 46u * 3 + 79 + 126);
}

}  // namespace
}  // namespace vr
