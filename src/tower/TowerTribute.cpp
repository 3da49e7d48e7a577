/*
 * Pays the active character's whole gold balance as tribute and draws a reward when that lifts the
 * party to another tribute level. OnRequestTribute moves the amounts in memory first, then hands
 * the draw and the saves to PayInOneGroup, and only afterwards raises the events and logs the
 * payment. The drawn reward comes back through a shared holder that stays null when there was no
 * draw or it failed.
 */
#include "tower/TowerManager.h"
#include "tower/TowerManagerParts.h"

#include "buffs/records/BoostRules.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "combat/records/NpcCategory.h"
#include "common/AnalyticsManager.h"
#include "common/Debug.h"
#include "data/catalogue/records/VersionConfig.h"
#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "data/gateway/IDataSource.h"
#include "data/gateway/SaveTransaction.h"
#include "dungeons/records/KeyReward.h"
#include "hunts/HuntManager.h"
#include "hunts/records/CollectibleReward.h"
#include "loot/LootDrops.h"
#include "loot/records/DropConfig.h"
#include "loot/records/LuckFactorUtilities.h"
#include "loot/records/TypedRewards.h"
#include "messages/records/MessageCategorizer.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Random.h"
#include "progress/records/MetricCategory.h"
#include "tower/TowerRunRules.h"
#include "tower/TowerTreasureThresholds.h"
#include "hunts/CollectibleRewardEntry.h"
#include "platform/localisation/Localization.h"
#include "tower/records/TowerCombatStatus.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>


namespace vr {

using namespace tower_parts;

BigInteger TowerManager::GoldBalance() const {
    const auto active = Active();
    if (!active) {
        return BigInteger(0);
    }
    const BigInteger balance = active->GoldBalance();
    // A negative balance counts as zero, so a tribute can never lower the party's total or the
    // gold spent.
    return balance.Sign() < 0 ? BigInteger(0) : balance;
}

std::shared_ptr<TowerDropTable> TowerManager::GetTributeLevelByAmount(const BigInteger& amount) const {
    if (!SO_TributeTables) {
        return nullptr;
    }
    const std::int64_t t = Saturated(amount);
    std::shared_ptr<TowerDropTable> level;
    for (const auto& table : *SO_TributeTables->Values()) {
        // The comparison is strict and the last match in list order wins, so the tables need to be
        // in ascending order. With indexes 0, 100 and 500, a tribute of 100 is still at level 0,
        // and 101 reaches level 100.
        if (table && table->TributeIndex < t) {
            level = table;
        }
    }
    return level;
}

engine::Task<void> TowerManager::DrawTribute(std::shared_ptr<TowerDropTable> table,
                                         std::shared_ptr<std::shared_ptr<TowerDropReward>> result) {
    if (!table) {
        co_return;
    }
    try {
        *result = co_await PerformTowerDrop(table, DropSource::TowerTribute);
    } catch (const std::exception& e) {
        // The failure ends here and result stays null, so the pay step finishes normally and the
        // tribute is not undone by a failed draw.
        Debug::LogErrorFormat("The tribute reward from table {0} failed: {1}", table->IdKey, e.what());
    }
}

engine::Task<void> TowerManager::OnRequestTribute() {
    const auto party = Party();
    const auto active = Active();
    if (!party || !active) {
        co_return;
    }
    const auto before = GetTributeLevelByAmount(party->tributeGold.Value());
    // Read once, before goldSpent changes, so that the same figure is added to the tribute and to
    // the gold spent.
    const BigInteger amount = GoldBalance();
    party->tributeGold.SetValue(party->tributeGold.Value() + amount);
    active->goldSpent.SetValue(active->goldSpent.Value() + amount);
    const auto after = GetTributeLevelByAmount(party->tributeGold.Value());
    auto result = std::make_shared<std::shared_ptr<TowerDropReward>>();
    // Two existing tables are compared by value, otherwise by pointer, so going from no level to a
    // first one counts as a change. From 90 to 600 with indexes 0, 100 and 500 gives a single
    // draw, from the 500 table.
    const bool changed = before && after ? *before != *after : before != after;
    // The gold paid (the character's file) and the tribute with its reward (the
    // party's) are saved as one transaction.
    std::function<engine::Task<void>()> pay = [this, table = changed ? after : nullptr, result] {
        // DrawTribute takes both pointers by value, so its frame owns them independently of this
        // lambda.
        return DrawTribute(table, result);
    };
    std::function<void()> settle = [this] {
        SavePartyRecord();
        SaveActiveCharacter();
    };
    co_await PayInOneGroup(Gateway(), std::move(pay), std::move(settle));
    RaiseIf(SE_GoldBalanceUpdated);
    RaiseIf(SE_TributeReward, *result ? (*result)->Reward : nullptr);
    AnalyticsManager::LogEvent(
        "TowerPayTribute",
        std::vector<AnalyticsParameter>{
            {"quantity", amount.ToString()},
            {"Reward", std::string(*result && (*result)->Reward ? RewardTypeName((*result)->Reward->RewardType) : "")}});
}

}  // namespace vr
