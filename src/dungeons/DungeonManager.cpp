#include "dungeons/DungeonManager.h"

#include "buffs/records/InstancedPartyBoost.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "combat/records/InstancedNpcCharacter.h"
#include "combat/records/NpcCategory.h"
#include "common/AnalyticsManager.h"
#include "common/CheckedMath.h"
#include "common/Debug.h"
#include "common/LocalizedStringExtensions.h"
#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "data/gateway/IDataSource.h"
#include "dungeons/DungeonManagerParts.h"
#include "dungeons/records/Dungeon.h"
#include "dungeons/records/DungeonBoss.h"
#include "dungeons/records/InstancedDungeon.h"
#include "dungeons/records/KeyReward.h"
#include "dungeons/records/PartyDungeons.h"
#include "events/records/EventCollectible.h"
#include "events/records/EventCollectibleReward.h"
#include "framework/CombatModeVariable.h"
#include "gear/records/InstancedEnchantItem.h"
#include "hunts/records/CollectibleReward.h"
#include "loot/LootDrops.h"
#include "loot/records/DropConfig.h"
#include "loot/records/LuckFactorUtilities.h"
#include "loot/records/TypedRewards.h"
#include "messages/records/MessageCategorizer.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Random.h"
#include "platform/localisation/Localization.h"
#include "progress/records/Achievement.h"
#include "progress/records/MetricCategory.h"
#include "progress/records/RenownConfig.h"
#include "progression/records/StatRules.h"
#include "tower/records/TowerCatalogue.h"
#include "tower/records/TowerTreasureReward.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <ctime>

namespace vr {

using namespace dungeon_manager_parts;

void DungeonManager::Bind(engine::AssetBinder& b) {
    b.Field("CurrentDataSource", CurrentDataSource);
    b.Field("SE_RequestRemoveMusicOverride", SE_RequestRemoveMusicOverride);
    b.Field("SO_AdLadderStatus", SO_AdLadderStatus);
    b.Field("SO_FirebasePlayerData", SO_FirebasePlayerData);
    b.Field("SE_RequestUpdateCurrentTimescale", SE_RequestUpdateCurrentTimescale);
    b.Field("SO_CurrentCombatMode", SO_CurrentCombatMode);
    b.Field("SE_CurrentCombatModeUpdated", SE_CurrentCombatModeUpdated);
    b.Field("SO_DungeonSimpleInfo", SO_DungeonSimpleInfo);
    b.Field("SO_DropConfig", SO_DropConfig);
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_PartyDungeons", SO_PartyDungeons);
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SO_SlottedGear", SO_SlottedGear);
    b.Field("SO_NpcCategories", SO_NpcCategories);
    b.Field("SO_AvailableCollectibles", SO_AvailableCollectibles);
    b.Field("SO_AvailableDungeons", SO_AvailableDungeons);
    b.Field("SO_CurrentDungeon", SO_CurrentDungeon);
    b.Field("SE_EarnRenownRequest", SE_EarnRenownRequest);
    b.Field("SE_InstancedDungeonsUpdated", SE_InstancedDungeonsUpdated);
    b.Field("SE_CurrentDungeonUpdated", SE_CurrentDungeonUpdated);
    b.Field("SE_AvailableDungeonsUpdated", SE_AvailableDungeonsUpdated);
    b.Field("SE_RequestSetHistoryMetric", SE_RequestSetHistoryMetric);
    b.Field("SE_RequestIncrementDailyWithIdKey", SE_RequestIncrementDailyWithIdKey);
    b.Field("SE_RequestIncrementDaily", SE_RequestIncrementDaily);
    b.Field("SE_RequestDungeonDisplayNameResponse", SE_RequestDungeonDisplayNameResponse);
    b.Field("SE_RequestDungeonDisplayName", SE_RequestDungeonDisplayName);
    b.Field("SE_DungeonStartResult", SE_DungeonStartResult);
    b.Field("SE_DungeonStartRequest", SE_DungeonStartRequest);
    b.Field("SE_DungeonFailed", SE_DungeonFailed);
    b.Field("SE_FleeDungeon", SE_FleeDungeon);
    b.Field("SE_CurrentDungeonCompleted", SE_CurrentDungeonCompleted);
    b.Field("SE_AddMessageForNotification", SE_AddMessageForNotification);
    b.Field("SO_TowerTreasure", SO_TowerTreasure);
    b.Field("SO_EventCollectibleSets", SO_EventCollectibleSets);
    b.Field("SE_PartyDungeonInfoUpdated", SE_PartyDungeonInfoUpdated);
    b.Field("SE_IRewardCollected", SE_IRewardCollected);
    b.Field("SE_InstancedEnchantRemoved", SE_InstancedEnchantRemoved);
    b.Field("SE_InstancedItemRemoved", SE_InstancedItemRemoved);
    b.Field("SE_RedeemPendingRewardsResponse", SE_RedeemPendingRewardsResponse);
    b.Field("SE_SellDungeonRewardsSuccess", SE_SellDungeonRewardsSuccess);
}

void DungeonManager::OnEnable() {
    if (listeners_.Empty()) {
        listeners_.Add(&SE_DungeonFailed, [this] { OnDungeonFailed(); });
        listeners_.Add(&SE_DungeonStartRequest,
                       [this](const std::shared_ptr<PartyDungeonInfo>& dungeon) { StartDungeon(dungeon); });
        listeners_.Add(&SE_FleeDungeon, [this] { OnFleeDungeon(); });
        listeners_.Add(&SE_CurrentDungeonCompleted, [this] { OnCurrentDungeonCompleted(); });
        listeners_.Add(&SE_IRewardCollected,
                       [this](const std::shared_ptr<IReward>& reward) { OnIRewardCollected(reward); });
        listeners_.Add(&SE_InstancedEnchantRemoved, [this](const std::shared_ptr<InstancedEnchantItem>& e) {
            OnInstancedEnchantRemoved(e);
        });
        listeners_.Add(&SE_InstancedItemRemoved,
                       [this](const std::shared_ptr<InstancedItem>& item) { OnInstancedItemRemoved(item); });
        listeners_.Add(&SE_RequestDungeonDisplayName,
                       [this](const std::string& id) { OnDungeonDisplayNameRequested(id); });
        // A collection or sale emptied a record's pending rewards.
        listeners_.Add(&SE_RedeemPendingRewardsResponse, [this](RedeemRewardResponse) { SaveCollected(); });
        listeners_.Add(&SE_SellDungeonRewardsSuccess, [this](bool) { SaveCollected(); });
    }
    listeners_.Enable();
}

void DungeonManager::OnDisable() {
    listeners_.Disable();
}

IDataSource* DungeonManager::Gateway() const {
    return CurrentDataSource ? CurrentDataSource->GameDataGateway() : nullptr;
}

engine::Random& DungeonManager::Draws() const {
    return RandomSource ? *RandomSource : engine::Random::Game();
}

std::shared_ptr<PartyDungeonInfo> DungeonManager::RecordOf(const std::string& dungeonId, bool linkedOnly) const {
    if (!SO_PartyDungeons) {
        return nullptr;
    }
    for (const auto& record : SO_PartyDungeons->Value()->DungeonInfo()) {
        if (record && record->DungeonIdKey == dungeonId && (!linkedOnly || record->Info)) {
            return record;
        }
    }
    return nullptr;
}

std::shared_ptr<const DungeonSimpleInfo> DungeonManager::SummaryOf(const std::string& dungeonId) const {
    if (!SO_DungeonSimpleInfo) {
        return nullptr;
    }
    for (const auto& info : *SO_DungeonSimpleInfo->Values()) {
        if (info && info->DungeonIdKey == dungeonId) {
            return info;
        }
    }
    return nullptr;
}

std::string DungeonManager::RunId() const {
    return SO_CurrentDungeon && SO_CurrentDungeon->Value ? SO_CurrentDungeon->Value->DungeonIdKey
                                                         : std::string();
}

void DungeonManager::SaveDungeons() {
    if (IDataSource* gateway = Gateway(); gateway && SO_PartyDungeons) {
        gateway->SavePartyDungeons(SO_PartyDungeons->Value());
    }
}

void DungeonManager::SaveCollected() {
    IDataSource* gateway = Gateway();
    if (!gateway) {
        return;
    }
    // The emptied records and what they paid into reach the disk together: a
    // stop finds the rewards either pending or paid, never both or neither.
    const std::shared_ptr<void> together = gateway->GroupSaves();
    SaveDungeons();
    if (SO_ActivePlayerCharacter && SO_ActivePlayerCharacter->Value) {
        gateway->SavePlayerCharacter(SO_ActivePlayerCharacter->Value);
    }
    if (SO_CharacterParty && SO_CharacterParty->Value) {
        gateway->SaveCharacterParty(SO_CharacterParty->Value, false);
    }
}

void DungeonManager::SaveCurrentDungeon() {
    IDataSource* gateway = Gateway();
    if (!gateway || !SO_CurrentDungeon) {
        return;
    }
    if (SO_CurrentDungeon->Value) {
        gateway->SaveCurrentDungeon(SO_CurrentDungeon->Value);
    } else {
        gateway->RemoveCurrentDungeon();
    }
}

}  // namespace vr
