#pragma once

// The named variable classes: shared holders of one value, record, list or
// dictionary, each fixing the type it holds. Holders of the same kind differ
// only in that type, so each is the generic holder with its type fixed.
// Components and modals are held through weak handles, which read as none
// once the object is destroyed; data assets, which live for the whole run,
// through plain pointers.

#include "framework/FeatureTypes.h"
#include "framework/ListVariable.h"
#include "framework/RecordVariable.h"
#include "framework/ValueVariable.h"
#include "platform/engine/Handle.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vr {

// Single values in a public field `Value`; the authored ones start at the
// value stored with the scene.
using BoolVariable = ValueVariable<bool>;
using DoubleVariable = AuthoredVariable<double>;
using FloatVariable = AuthoredVariable<float>;
using IntVariable = AuthoredVariable<int>;
using LongVariable = ValueVariable<std::int64_t>;
using ShortVariable = AuthoredVariable<std::int16_t>;
using StringVariable = AuthoredVariable<std::string>;
using StringVariableNonSerialized = ValueVariable<std::string>;
using SpriteVariable = ValueVariable<std::shared_ptr<ui::Sprite>>;
using BuildNumberVariable = ValueVariable<std::shared_ptr<BuildNumber>>;
using CharacterClassVariable = ValueVariable<std::shared_ptr<CharacterClass>>;
using CharacterPartyVariable = ValueVariable<std::shared_ptr<CharacterParty>>;
using DailyRollConfigVariable = ValueVariable<std::shared_ptr<DailyRollConfig>>;
using DailyRollStatusVariable = ValueVariable<std::shared_ptr<DailyRollStatus>>;
using DailyRollTableVariable = ValueVariable<std::shared_ptr<DailyRollDropTable>>;
using DebugTimescaleVariable = ValueVariable<DebugTimescale*>;
using DifficultyVariable = ValueVariable<QuestDifficulty*>;
using DungeonPartyMemberVariable = ValueVariable<std::shared_ptr<DungeonPartyMember>>;
using ForgeGridShowingVariable = ValueVariable<GridShowing>;
using IModalViewVariable = ValueVariable<engine::Handle<IModalView>>;
using InstancedDailyRewardVariable = ValueVariable<std::shared_ptr<InstancedDailyRewardDrop>>;
using InstancedHuntVariable = ValueVariable<std::shared_ptr<InstancedHunt>>;
using InstancedItemVariable = ValueVariable<std::shared_ptr<InstancedItem>>;
using InstancedNPCVariable = ValueVariable<std::shared_ptr<InstancedNpcCharacter>>;
using InstancedPotionVariable = ValueVariable<std::shared_ptr<InstancedPotion>>;
using NavScreenSectionVariable = ValueVariable<engine::Handle<NavScreenSection>>;
using NpcCharacterVariable = ValueVariable<std::shared_ptr<InstancedNpcCharacter>>;
using PlatformVersionInfoVariable = ValueVariable<std::shared_ptr<PlatformVersionInfo>>;
using PlayerSettingsVariable = ValueVariable<std::shared_ptr<VaultreachPlayerSettings>>;
using QMBigDecimalVariable = ValueVariable<std::shared_ptr<QMBigDecimal>>;
using QMBigIntegerVariable = ValueVariable<std::shared_ptr<QMBigInteger>>;
using QuestBranchProgressVariable = ValueVariable<std::shared_ptr<QuestBranchProgress>>;
using QuestBranchVariable = ValueVariable<std::shared_ptr<QuestBranch>>;
using QuestLineDataVariable = ValueVariable<std::shared_ptr<QuestLineData>>;
using RaceVariable = ValueVariable<std::shared_ptr<Race>>;
using RewardDropVariable = ValueVariable<std::shared_ptr<RewardDrop>>;
using SubMatrixScreenVariable = ValueVariable<engine::Handle<SubMatrixScreen>>;

// Records made on first read, behind `Value`.
using AdLadderStatusVariable = RecordVariable<AdLadderStatus>;
using GachaChestsVariable = RecordVariable<GachaChests>;
using MessageHistoryVariable = InitializedRecordVariable<MessageHistory>;
using PartyChestsVariable = RecordVariable<PartyChests>;
using PartyDungeonsVariable = RecordVariable<PartyDungeons>;
using PlayerAchievementsVariable = InitializedRecordVariable<PlayerAchievements>;
using PlayerDailiesVariable = InitializedRecordVariable<PlayerDailies>;
using PlayerHistoryVariable = InitializedRecordVariable<PlayerHistory>;
using RewardHistoryVariable = RecordVariable<RewardHistory>;
using TapGaugeStatusVariable = RecordVariable<TapGaugeStatus>;
using TowerPartyMemberVariable = RecordVariable<TowerPartyMember>;
// Lists and dictionaries behind `Values`, made empty on first read.
using GearLootTableItemListVariable = DistinctListTVariable<std::shared_ptr<GearLootTableItem>>;
using PurchasedChestListVariable = ListTVariable<std::shared_ptr<PurchasedChest>>;
using AdProductListVariable = ListTVariable<std::shared_ptr<AdProduct>>;
using DailyRollDropTableListVariable =
    ListVariable<std::shared_ptr<DailyRollDropTable>, ListWrite::DistinctRequired>;
using DropLevelListVariable = ListVariable<std::shared_ptr<DropLevel>, ListWrite::DistinctRequired>;
using DungeonBaseDataListVariable = ListTVariable<std::shared_ptr<DungeonBaseData>>;
using DungeonBossListVariable = ListTVariable<std::shared_ptr<DungeonBoss>>;
using EnhancedDropTableListVariable = ListTVariable<std::shared_ptr<EnhancedDropTable>>;
using QMNotificationListVariable = ListTVariable<std::shared_ptr<QMNotification>>;
using InstancedSpecialPowersListVariable = ListTVariable<std::shared_ptr<InstancedSpecialPower>>;
using PartyMilestoneProgressListVariable = ListTVariable<std::shared_ptr<PartyMilestoneProgress>>;
using RewardDropsListVariable = ListTVariable<std::shared_ptr<RewardDrop>>;
using RewardHistoryItemListVariable = ListTVariable<std::shared_ptr<RewardHistoryItem>>;
using InstancedDungeonListVariable = ListVariable<std::shared_ptr<InstancedDungeon>, ListWrite::ReadOnly>;
using InstancedPotionListVariable = ListTVariable<std::shared_ptr<InstancedPotion>>;
using InstancedUpgradeListVariable = ListVariable<std::shared_ptr<InstancedUpgrade>, ListWrite::ReadOnly>;
using TributeTableDictVariable = DictionaryVariable<int, std::shared_ptr<TowerDropTable>>;

// The one list holder whose list is named `Value`; read-only, changed in place.
class DailyRollCountdownItemListVariable
    : public ListVariable<std::shared_ptr<DailyRollCountdownItem>, ListWrite::ReadOnly> {
public:
    const ListRef<std::shared_ptr<DailyRollCountdownItem>>& Value() const { return Values(); }

private:
    using ListVariable::Values;
};

// Lists in a public field `Values`, read and written directly; none until
// written. The motivation icons are authored with the scene.
using PartyMemberListVariable = ListFieldVariable<ListRef<std::shared_ptr<PlayerCharacter>>>;
using MotivationIconsListVariable = ListFieldVariable<ListRef<std::shared_ptr<MotivationIcon>>>;

}  // namespace vr
