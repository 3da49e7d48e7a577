#pragma once

// The events with fixed argument types. Each is declared from its response
// list, so its Raise, its listener interface (I…Listener) and its listener
// class (…Listener) take exactly that list's arguments. Five listener classes
// are made only without arguments and have their fields set after
// construction.

#include "framework/BasicGameEvent.h"
#include "framework/GameEvent.h"
#include "framework/ResponseLists.h"

namespace vr {

using GameEventAdWatchReward = EventOf<CueEventOfAdWatchReward>;
using IGameEventAdWatchRewardListener = ListenerInterfaceOf<CueEventOfAdWatchReward>;
using GameEventAdWatchRewardListener = ListenerOf<CueEventOfAdWatchReward>;

using GameEventAuthoredDrop = EventOf<CueEventOfAuthoredDrop>;
using IGameEventAuthoredDropListener = ListenerInterfaceOf<CueEventOfAuthoredDrop>;
using GameEventAuthoredDropListener = ListenerOf<CueEventOfAuthoredDrop>;

using GameEventBool = EventOf<CueEventOfBool>;
using IGameEventBoolListener = ListenerInterfaceOf<CueEventOfBool>;
using GameEventBoolListener = ListenerOf<CueEventOfBool>;

using GameEventCharacterClass = EventOf<CueEventOfCharacterClass>;
using IGameEventCharacterClassListener = ListenerInterfaceOf<CueEventOfCharacterClass>;
using GameEventCharacterClassListener = ListenerOf<CueEventOfCharacterClass>;

using GameEventCurrencyConversionRequest = EventOf<CueEventOfCurrencyConversionRequest>;
using IGameEventCurrencyConversionRequestListener = ListenerInterfaceOf<CueEventOfCurrencyConversionRequest>;
using GameEventCurrencyConversionRequestListener = ListenerOf<CueEventOfCurrencyConversionRequest>;

using GameEventDailyRollCountdownItem = EventOf<CueEventOfDailyRollCountdownItem>;
using IGameEventDailyRollCountdownItemListener = ListenerInterfaceOf<CueEventOfDailyRollCountdownItem>;
using GameEventDailyRollCountdownItemListener = ListenerOf<CueEventOfDailyRollCountdownItem>;

using GameEventDebugDifficulty = EventOf<CueEventOfDebugDifficulty>;
using IGameEventDebugDifficultyListener = ListenerInterfaceOf<CueEventOfDebugDifficulty>;
using GameEventDebugDifficultyListener = ListenerOf<CueEventOfDebugDifficulty>;

using GameEventDebugTimescale = EventOf<CueEventOfDebugTimescale>;
using IGameEventDebugTimescaleListener = ListenerInterfaceOf<CueEventOfDebugTimescale>;
using GameEventDebugTimescaleListener = ListenerOf<CueEventOfDebugTimescale>;

using GameEventDropRequest = EventOf<CueEventOfDropRequest>;
using IGameEventDropRequestListener = ListenerInterfaceOf<CueEventOfDropRequest>;
using GameEventDropRequestListener = ListenerOf<CueEventOfDropRequest>;

using GameEventDropZone = EventOf<CueEventOfDropZone>;
using IGameEventDropZoneListener = ListenerInterfaceOf<CueEventOfDropZone>;
using GameEventDropZoneListener = FieldSetListenerOf<CueEventOfDropZone>;

using GameEventDungeonStartResult = EventOf<CueEventOfDungeonStartResult>;
using IGameEventDungeonStartResultListener = ListenerInterfaceOf<CueEventOfDungeonStartResult>;
using GameEventDungeonStartResultListener = ListenerOf<CueEventOfDungeonStartResult>;

using GameEventEnchantItemWidget = EventOf<CueEventOfEnchantItemWidget>;
using IGameEventEnchantItemWidgetListener = ListenerInterfaceOf<CueEventOfEnchantItemWidget>;
using GameEventEnchantItemWidgetListener = FieldSetListenerOf<CueEventOfEnchantItemWidget>;

using GameEventFloat = EventOf<CueEventOfFloat>;
using IGameEventFloatListener = ListenerInterfaceOf<CueEventOfFloat>;
using GameEventFloatListener = ListenerOf<CueEventOfFloat>;

using GameEventQMBigInteger = EventOf<CueEventOfQMBigInteger>;
using IGameEventQMBigIntegerListener = ListenerInterfaceOf<CueEventOfQMBigInteger>;
using GameEventQMBigIntegerListener = ListenerOf<CueEventOfQMBigInteger>;

using GameEventIAPProduct = EventOf<CueEventOfIAPProduct>;
using IGameEventIAPProductListener = ListenerInterfaceOf<CueEventOfIAPProduct>;
using GameEventIAPProductListener = ListenerOf<CueEventOfIAPProduct>;

using GameEventIModalView = EventOf<CueEventOfIModalView>;
using IGameEventIModalViewListener = ListenerInterfaceOf<CueEventOfIModalView>;
using GameEventIModalViewListener = ListenerOf<CueEventOfIModalView>;

using GameEventIProduct = EventOf<CueEventOfIProduct>;
using IGameEventIProductListener = ListenerInterfaceOf<CueEventOfIProduct>;
using GameEventIProductListener = ListenerOf<CueEventOfIProduct>;

using GameEventInstancedCollectible = EventOf<CueEventOfInstancedCollectible>;
using IGameEventInstancedCollectibleListener = ListenerInterfaceOf<CueEventOfInstancedCollectible>;
using GameEventInstancedCollectibleListener = ListenerOf<CueEventOfInstancedCollectible>;

using GameEventInstancedDungeon = EventOf<CueEventOfInstancedDungeon>;
using IGameEventInstancedDungeonListener = ListenerInterfaceOf<CueEventOfInstancedDungeon>;
using GameEventInstancedDungeonListener = ListenerOf<CueEventOfInstancedDungeon>;

using GameEventInstancedEnchantItem = EventOf<CueEventOfInstancedEnchantItem>;
using IGameEventInstancedEnchantItemListener = ListenerInterfaceOf<CueEventOfInstancedEnchantItem>;
using GameEventInstancedEnchantItemListener = ListenerOf<CueEventOfInstancedEnchantItem>;

using GameEventInstancedItem = EventOf<CueEventOfInstancedItem>;
using IGameEventInstancedItemListener = ListenerInterfaceOf<CueEventOfInstancedItem>;
using GameEventInstancedItemListener = ListenerOf<CueEventOfInstancedItem>;

using GameEventInstancedPotion = EventOf<CueEventOfInstancedPotion>;
using IGameEventInstancedPotionListener = ListenerInterfaceOf<CueEventOfInstancedPotion>;
using GameEventInstancedPotionListener = ListenerOf<CueEventOfInstancedPotion>;

using GameEventInstancedUpgrade = EventOf<CueEventOfInstancedUpgrade>;
using IGameEventInstancedUpgradeListener = ListenerInterfaceOf<CueEventOfInstancedUpgrade>;
using GameEventInstancedUpgradeListener = ListenerOf<CueEventOfInstancedUpgrade>;

using GameEventInt = EventOf<CueEventOfInt>;
using IGameEventIntListener = ListenerInterfaceOf<CueEventOfInt>;
using GameEventIntListener = ListenerOf<CueEventOfInt>;

using GameEventIntAndInstancedMove = EventOf<CueEventOfIntAndInstancedMove>;
using IGameEventIntAndInstancedMoveListener = ListenerInterfaceOf<CueEventOfIntAndInstancedMove>;
using GameEventIntAndInstancedMoveListener = ListenerOf<CueEventOfIntAndInstancedMove>;

using GameEventIntInt = EventOf<CueEventOfIntInt>;
using IGameEventIntIntListener = ListenerInterfaceOf<CueEventOfIntInt>;
using GameEventIntIntListener = ListenerOf<CueEventOfIntInt>;

using GameEventInventoryItemWidget = EventOf<CueEventOfInventoryItemWidget>;
using IGameEventInventoryItemWidgetListener = ListenerInterfaceOf<CueEventOfInventoryItemWidget>;
using GameEventInventoryItemWidgetListener = FieldSetListenerOf<CueEventOfInventoryItemWidget>;

using GameEventListInstancedEnchantItem = EventOf<CueEventOfListInstancedEnchantItem>;
using IGameEventListInstancedEnchantItemListener = ListenerInterfaceOf<CueEventOfListInstancedEnchantItem>;
using GameEventListInstancedEnchantItemListener = ListenerOf<CueEventOfListInstancedEnchantItem>;

using GameEventListInstancedItem = EventOf<CueEventOfListInstancedItem>;
using IGameEventListInstancedItemListener = ListenerInterfaceOf<CueEventOfListInstancedItem>;
using GameEventListInstancedItemListener = ListenerOf<CueEventOfListInstancedItem>;

using GameEventLootSlot = EventOf<CueEventOfLootSlot>;
using IGameEventLootSlotListener = ListenerInterfaceOf<CueEventOfLootSlot>;
using GameEventLootSlotListener = ListenerOf<CueEventOfLootSlot>;

using GameEventPartyMilestoneProgress = EventOf<CueEventOfPartyMilestoneProgress>;
using IGameEventPartyMilestoneProgressListener = ListenerInterfaceOf<CueEventOfPartyMilestoneProgress>;
using GameEventPartyMilestoneProgressListener = ListenerOf<CueEventOfPartyMilestoneProgress>;

using GameEventPlayerCharacter = EventOf<CueEventOfPlayerCharacter>;
using IGameEventPlayerCharacterListener = ListenerInterfaceOf<CueEventOfPlayerCharacter>;
using GameEventPlayerCharacterListener = ListenerOf<CueEventOfPlayerCharacter>;

using GameEventPurchase = EventOf<CueEventOfPurchase>;
using IGameEventPurchaseListener = ListenerInterfaceOf<CueEventOfPurchase>;
using GameEventPurchaseListener = ListenerOf<CueEventOfPurchase>;

using GameEventQuestBranch = EventOf<CueEventOfQuestBranch>;
using IGameEventQuestBranchListener = ListenerInterfaceOf<CueEventOfQuestBranch>;
using GameEventQuestBranchListener = ListenerOf<CueEventOfQuestBranch>;

using GameEventRace = EventOf<CueEventOfRace>;
using IGameEventRaceListener = ListenerInterfaceOf<CueEventOfRace>;
using GameEventRaceListener = ListenerOf<CueEventOfRace>;

using GameEventRedeemRewardResponse = EventOf<CueEventOfRedeemRewardResponse>;
using IGameEventRedeemRewardResponseListener = ListenerInterfaceOf<CueEventOfRedeemRewardResponse>;
using GameEventRedeemRewardResponseListener = ListenerOf<CueEventOfRedeemRewardResponse>;

using GameEventRequestLoadListSprite = EventOf<CueEventOfRequestLoadListSprite>;
using IGameEventRequestLoadListSpriteListener = ListenerInterfaceOf<CueEventOfRequestLoadListSprite>;
using GameEventRequestLoadListSpriteListener = ListenerOf<CueEventOfRequestLoadListSprite>;

using GameEventRequestLoadSprite = EventOf<CueEventOfRequestLoadSprite>;
using IGameEventRequestLoadSpriteListener = ListenerInterfaceOf<CueEventOfRequestLoadSprite>;
using GameEventRequestLoadSpriteListener = ListenerOf<CueEventOfRequestLoadSprite>;

using GameEventResource = EventOf<CueEventOfResourceType>;
using IGameEventResourceListener = ListenerInterfaceOf<CueEventOfResourceType>;
using GameEventResourceListener = ListenerOf<CueEventOfResourceType>;

using GameEventRewardDrop = EventOf<CueEventOfRewardDrop>;
using IGameEventRewardDropListener = ListenerInterfaceOf<CueEventOfRewardDrop>;
using GameEventRewardDropListener = ListenerOf<CueEventOfRewardDrop>;

using GameEventSlottedItemEnchant = EventOf<CueEventOfSlottedItemEnchant>;
using IGameEventSlottedItemEnchantListener = ListenerInterfaceOf<CueEventOfSlottedItemEnchant>;
using GameEventSlottedItemEnchantListener = FieldSetListenerOf<CueEventOfSlottedItemEnchant>;

using GameEventSpendResource = EventOf<CueEventOfResourceTypeAndInt>;
using IGameEventSpendResourceListener = ListenerInterfaceOf<CueEventOfResourceTypeAndInt>;
using GameEventSpendResourceListener = FieldSetListenerOf<CueEventOfResourceTypeAndInt>;

using GameEventStatUpdate = EventOf<CueEventOfStat>;
using IGameEventStatUpdateListener = ListenerInterfaceOf<CueEventOfStat>;
using GameEventStatUpdateListener = ListenerOf<CueEventOfStat>;

using GameEventString = EventOf<CueEventOfString>;
using IGameEventStringListener = ListenerInterfaceOf<CueEventOfString>;
using GameEventStringListener = ListenerOf<CueEventOfString>;

using GameEventTwoInstancedEnchantItems = EventOf<CueEventOfTwoInstancedEnchantItems>;
using IGameEventTwoInstancedEnchantItemsListener = ListenerInterfaceOf<CueEventOfTwoInstancedEnchantItems>;
using GameEventTwoInstancedEnchantItemsListener = ListenerOf<CueEventOfTwoInstancedEnchantItems>;

using GameEventTwoInstancedItems = EventOf<CueEventOfTwoInstancedItems>;
using IGameEventTwoInstancedItemsListener = ListenerInterfaceOf<CueEventOfTwoInstancedItems>;
using GameEventTwoInstancedItemsListener = ListenerOf<CueEventOfTwoInstancedItems>;

}  // namespace vr
