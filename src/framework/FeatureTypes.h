#pragma once

// The records, enumerations, components and engine objects that events and
// variables carry, declared only: each is defined by the module that owns it
// (the folder named above its group), and the framework never needs more
// than its name. Records and lists travel as std::shared_ptr, components and
// data assets as pointers, enumerations by value.
//
// An enumeration declared here is scoped with an int underlying type, so
// its owner defines it as `enum class Name : int { ... }`.

#include <cstdint>
#include <memory>
#include <string>

#include "framework/EventParam.h"

namespace vr {

// src/common/
class QMBigInteger;
class QMBigDecimal;
class BigInteger;
enum class AttackSoundCategory : int;

// src/data/gateway/
struct FirebaseSignInInfo;
struct BuildNumber;
struct PlatformVersionInfo;

// src/app/
struct VaultreachPlayerSettings;
enum class DebugDifficulty : int;
enum class DebugTimescales : int;
class DebugTimescale;

// src/app/navigation/
enum class SubscreenName : int;
enum class SubscreenSubSection : int;
class NavScreenSection;
class SubMatrixScreen;

// src/app/modals/
class IModalView;

// src/characters/
struct PlayerCharacter;
struct CharacterParty;
struct CharacterClass;
struct HeroClass;
struct Race;

// src/progression/
struct CurrencyConversionRequest;
struct InstancedMove;
enum class ResourceType : int;
enum class ResourceAmountType : int;
enum class NumericalResourceAmountType : int;
enum class Stat : int;

// src/gear/
struct InstancedItem;
struct InstancedEnchantItem;
struct GearItemRequest;
struct GearLootTableItem;
enum class LootSlot : int;
class EnchantItemWidget;
class InventoryItemWidget;
class IDropZone;
class SlottedItem;

// src/forge/
struct InstancedSpecialPower;
struct SpecialPower;
enum class GridShowing : int;
class BoltDraggableWidget;
class SparkDraggableWidget;
class SpecialsDraggableGear;
class LightningBolt;

// src/buffs/
struct InstancedPotion;
struct InstancedUpgrade;
struct CharacterBoost;
enum class BoostType : int;

// src/loot/
struct IReward;
struct RewardHistoryItem;
struct RewardHistory;
struct RewardDrop;
struct DropRequest;
struct EnhancedDropTable;
enum class RedeemRewardResponse : int;

// src/combat/
struct InstancedNpcCharacter;
struct AnimOverrideRequest;
class EnemyWidget;

// src/dungeons/
struct InstancedDungeon;
struct PartyDungeonInfo;
struct PartyDungeons;
struct DungeonBaseData;
struct DungeonBoss;
struct DungeonPartyMember;
enum class DungeonStartResult : int;

// src/questing/
struct AuthoredDrop;
struct QuestBranch;
struct QuestingAuthoredDrop;
struct InstancedQuestingRewards;
struct QuestBranchProgress;
struct QuestLineData;
struct TapGaugeStatus;
class QuestDifficulty;

// src/tower/
struct InstancedTowerTreasure;
struct TowerLanding;
struct TowerDropReward;
struct TowerDropTable;
struct TowerPartyMember;

// src/events/
struct EventDungeon;
struct InstancedEventCollectible;
struct PlayerEventDungeon;

// src/hunts/
struct InstancedCollectible;
struct InstancedHunt;
struct PartyMilestoneProgress;
struct MotivationIcon;

// src/chests/
struct PurchasedChest;
struct GachaChests;
struct PartyChests;

// src/progress/
struct AchievementReward;
struct AchievementThreshold;
struct PlayerAchievement;
struct PlayerAchievements;
struct PlayerDaily;
struct PlayerDailies;
struct PlayerHistory;
struct DailyAchievement;
struct HistoryMetric;
struct DailyRollCountdownItem;
struct InstancedDailyRewardDrop;
struct DailyRollConfig;
struct DailyRollStatus;
struct DailyRollDropTable;
struct DropLevel;
enum class AchievementFilterType : int;
enum class DailyAchCat : int;
enum class MetricCategory : int;
enum class RenownEarningType : int;

// src/messages/
struct InstancedMessage;
struct MessageCategorizer;
struct MessageDeepLink;
struct QMNotification;
struct MessageHistory;
enum class MessageCategory : int;
enum class MessageSubCategory : int;
enum class MessageTrigger : int;

// src/store/
struct AdWatchReward;
struct IAPProduct;
struct IProduct;
struct Purchase;
struct AdProduct;
struct AdLadderStatus;

}  // namespace vr

// src/platform/ui
namespace vr::ui {
struct Sprite;
class AudioClip;
class AudioSource;
struct Vector2;
}  // namespace vr::ui
