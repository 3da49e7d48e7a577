#include "tower/TowerManager.h"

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
#include "messages/records/MessageKeys.h"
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

namespace {

bool IsBlank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

std::int64_t Saturated(const BigInteger& amount) {
    if (amount.FitsInt64()) {
        return amount.ToInt64();
    }
    return amount.Sign() < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
}

bool HpAboveZero(const std::vector<BaseStat>& stats) {
    return std::any_of(stats.begin(), stats.end(),
                       [](const BaseStat& s) { return s.Stat == Stat::HP && s.combatValue > 0; });
}

const char* RewardTypeName(RewardType type) {
    switch (type) {
        case RewardType::Gold: return "Gold";
        case RewardType::Xp: return "XP";
        case RewardType::Gear: return "Gear";
        case RewardType::Enchant: return "Enchant";
        case RewardType::AccessKey: return "AccessKey";
        case RewardType::Element: return "Element";
        case RewardType::Collectible: return "Collectible";
        case RewardType::Everlerium: return "Everlerium";
        case RewardType::EveBolt: return "EveBolt";
        case RewardType::TowerTreasure: return "TowerTreasure";
        case RewardType::TreasureChest: return "TreasureChest";
        default: return "Other";
    }
}

}  // namespace

float TowerUnlockProgress(const TowerConfig& config, std::int32_t renown, std::int32_t completedHunts) {
    const float r = static_cast<float>(config.RenownRequired);
    const float h = static_cast<float>(config.CompletedHuntsRequired);
    const float a = config.RenownRequired < 1 ? 0.5f : std::min(0.5f, static_cast<float>(renown) / (r * 2.0f));
    const float b =
        config.CompletedHuntsRequired < 1 ? 0.5f : std::min(0.5f, static_cast<float>(completedHunts) / (h * 2.0f));
    return a + b;
}

void TowerManager::Bind(engine::AssetBinder& b) {
    b.Field("CurrentDataSource", CurrentDataSource);
    b.Field("SO_TowerCombatStatus", SO_TowerCombatStatus);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SO_DropConfig", SO_DropConfig);
    b.Field("SO_CurrentCombatMode", SO_CurrentCombatMode);
    b.Field("SO_TowerDropTables", SO_TowerDropTables);
    b.Field("SO_TributeTables", SO_TributeTables);
    b.Field("SO_TowerLandings", SO_TowerLandings);
    b.Field("SO_TowerTreasures", SO_TowerTreasures);
    b.Field("SO_SlottedGear", SO_SlottedGear);
    b.Field("SO_AvailableCollectibles", SO_AvailableCollectibles);
    b.Field("SO_NpcCategories", SO_NpcCategories);
    b.Field("SO_AdLadderStatus", SO_AdLadderStatus);
    b.Field("SO_FirebasePlayerData", SO_FirebasePlayerData);
    b.Field("SE_RequestRemoveMusicOverride", SE_RequestRemoveMusicOverride);
    b.Field("SE_CombatModeUpdated", SE_CombatModeUpdated);
    b.Field("SE_RequestUpdateCurrentTimescale", SE_RequestUpdateCurrentTimescale);
    b.Field("SE_GoldBalanceUpdated", SE_GoldBalanceUpdated);
    b.Field("SE_NewTowerTreasureFound", SE_NewTowerTreasureFound);
    b.Field("SE_InstancedTowerTreasureUpdated", SE_InstancedTowerTreasureUpdated);
    b.Field("SE_RequestSetHistoryMetric", SE_RequestSetHistoryMetric);
    b.Field("SE_RequestAddMessageForRewardList", SE_RequestAddMessageForRewardList);
    b.Field("SE_BeginTowerCombat", SE_BeginTowerCombat);
    b.Field("SE_TowerFailed", SE_TowerFailed);
    b.Field("SE_TowerFled", SE_TowerFled);
    b.Field("SE_TowerLandingReached", SE_TowerLandingReached);
    b.Field("SE_TowerLandingReachedRewards", SE_TowerLandingReachedRewards);
    b.Field("SE_RequestTribute", SE_RequestTribute);
    b.Field("SE_TributeReward", SE_TributeReward);
}

void TowerManager::Awake() {
    listeners_.Add(&SE_BeginTowerCombat, [this](int landing) { OnBeginTowerCombat(landing); });
    listeners_.Add(&SE_TowerFailed, [this] { OnTowerFailed(); });
    listeners_.Add(&SE_TowerFled, [this] { OnTowerFled(); });
    listeners_.Add(&SE_TowerLandingReached, [this](const std::shared_ptr<TowerLanding>& landing) {
        [](TowerManager* self, std::shared_ptr<TowerLanding> l) -> engine::FireAndForget {
            co_await self->OnTowerLandingReached(std::move(l));
        }(this, landing);
    });
    listeners_.Add(&SE_RequestTribute, [this] {
        [](TowerManager* self) -> engine::FireAndForget { co_await self->OnRequestTribute(); }(this);
    });
}

void TowerManager::OnEnable() {
    listeners_.Enable();
}

void TowerManager::OnDisable() {
    listeners_.Disable();
}

const TowerConfig* TowerManager::Config() const {
    return SO_VersionConfig && SO_VersionConfig->Value ? &SO_VersionConfig->Value->TowerConfig : nullptr;
}

std::shared_ptr<CharacterParty> TowerManager::Party() const {
    return SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
}

std::shared_ptr<PlayerCharacter> TowerManager::Active() const {
    return SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
}

engine::Random& TowerManager::Draws() const {
    return RandomSource ? *RandomSource : engine::Random::Game();
}

bool TowerManager::TowerQualified() const {
    const TowerConfig* config = Config();
    const auto party = Party();
    if (!config || !party) {
        return false;
    }
    const std::int32_t hunts = CompletedHunts ? CompletedHunts(party.get()) : CompletedHuntCount(party.get());
    return TowerUnlockProgress(*config, party->Renown, hunts) >= 1.0f;
}

void TowerManager::SaveStatus() {
    IDataSource* gateway = CurrentDataSource ? CurrentDataSource->GameDataGateway() : nullptr;
    if (gateway && SO_TowerCombatStatus) {
        gateway->SaveTowerCombatStatus(SO_TowerCombatStatus->Value());
    }
}

void TowerManager::SavePartyRecord() {
    if (SaveParty) {
        SaveParty();
        return;
    }
    IDataSource* gateway = CurrentDataSource ? CurrentDataSource->GameDataGateway() : nullptr;
    if (gateway && Party()) {
        gateway->SaveCharacterParty(Party(), false);
    }
}

void TowerManager::SetMode(CombatMode mode, bool announce) {
    if (SO_CurrentCombatMode) {
        SO_CurrentCombatMode->SetValue(mode);
    }
    if (announce) {
        RaiseIf(SE_CombatModeUpdated);
    }
}

void TowerManager::ProcessTowerData() {
    IDataSource* gateway = CurrentDataSource ? CurrentDataSource->GameDataGateway() : nullptr;
    if (!SO_TowerCombatStatus) {
        return;
    }
    if (gateway) {
        if (auto loaded = gateway->LoadTowerCombatStatus(true); loaded && loaded != SO_TowerCombatStatus->Value()) {
            SO_TowerCombatStatus->SetValue(std::move(loaded));
        }
    }
    TowerCombatStatus& status = *SO_TowerCombatStatus->Value();
    if (IsHeldRun(status)) {
        if (TowerQualified()) {
            SetMode(CombatMode::Tower, false);
            const auto party = Party();
            const auto current = party ? party->CurrentParty() : std::vector<std::shared_ptr<PlayerCharacter>>{};
            auto& members = status.partyMembers;
            for (auto& member : members) {
                if (!member) {
                    continue;
                }
                const auto found = std::find_if(current.begin(), current.end(), [&](const auto& pc) {
                    return pc && pc->KeyId == member->IdKey;
                });
                member->Character = found == current.end() ? nullptr : *found;
                if (!member->Character) {
                    Debug::LogWarningFormat("The saved climb's member {0} is no longer in the party; it is left out",
                                            member->IdKey);
                }
            }
            members.erase(std::remove_if(members.begin(), members.end(),
                                         [](const auto& m) { return !m || !m->Character; }),
                          members.end());
            if (members.empty()) {
                Debug::LogWarning("The saved climb has no member left in the party; it is dropped");
                status.currentEncounter.reset();
                SaveStatus();
                SetMode(CombatMode::Questing, false);
            } else {
                // Exactly one leader: the first living member when the leader left.
                const bool led = std::any_of(members.begin(), members.end(), [](const auto& m) {
                    return m->isLeader && HpAboveZero(m->stats);
                });
                if (!led) {
                    for (auto& m : members) {
                        m->isLeader = false;
                    }
                    const auto alive = std::find_if(members.begin(), members.end(),
                                                    [](const auto& m) { return HpAboveZero(m->stats); });
                    (alive == members.end() ? members.front() : *alive)->isLeader = true;
                }
                RaiseIf(SE_RequestUpdateCurrentTimescale);
            }
        } else {
            Debug::LogFormat("The saved climb is dropped: the party no longer qualifies for the tower");
            status.Reset();
            SaveStatus();
        }
    }
    if (status.currentEncounter && status.currentEncounter->CurrentOpponent && SO_NpcCategories) {
        InstancedNpcCharacter& enemy = *status.currentEncounter->CurrentOpponent;
        enemy.ChosenNpc = SO_NpcCategories->GetByCategoryAndNpcId(enemy.NpcCategoryId, enemy.ChosenNpcId);
    }
}

void TowerManager::OnBeginTowerCombat(int landing) {
    const TowerConfig* config = Config();
    const auto party = Party();
    const auto active = Active();
    if (!config || !party || !active || !SO_TowerCombatStatus) {
        Debug::LogWarning("A tower climb was asked for before the party and the tower data were loaded");
        return;
    }
    if (!TowerQualified()) {
        Debug::LogWarning("A tower climb was asked for by a party that does not qualify; it is ignored");
        return;
    }
    const int reached = std::max(party->towerStats.HighestLandingAchieved, 0);
    if (landing > reached) {
        Debug::LogWarningFormat("A climb from landing {0} was asked for; the party has reached {1}", landing,
                                reached);
        landing = reached;
    }
    RaiseIf(SE_RequestRemoveMusicOverride);
    SetMode(CombatMode::Tower, false);
    TowerCombatStatus& status = *SO_TowerCombatStatus->Value();
    if (!status.currentEncounter) {
        status.currentEncounter = std::make_shared<TowerEncounter>();
    }
    *status.currentEncounter = TowerStartEncounter(landing, config->EncountersPerFloor, config->FloorsPerLanding);
    status.partyMembers.clear();
    status.partyMembers.push_back(std::make_shared<TowerPartyMember>(MakeTowerPartyMember(active, true)));
    for (const auto& pc : party->CurrentParty()) {
        if (pc && pc->KeyId != active->KeyId) {
            status.partyMembers.push_back(std::make_shared<TowerPartyMember>(MakeTowerPartyMember(pc, false)));
        }
    }
    party->towerStats.Attempts += 1;
    SaveStatus();
    SavePartyRecord();
    RaiseIf(SE_CombatModeUpdated);
    RaiseIf(SE_RequestUpdateCurrentTimescale);
}

engine::Task<void> TowerManager::DrawLanding(std::shared_ptr<TowerLanding> landing,
                                         std::shared_ptr<std::vector<std::shared_ptr<TowerDropReward>>> rewards) {
    if (!landing) {
        co_return;
    }
    for (const auto& table : {landing->Reward1, landing->Reward2, landing->Reward3}) {
        if (!table) {
            continue;
        }
        try {
            if (auto result = co_await PerformTowerDrop(table, DropSource::TowerLanding)) {
                rewards->push_back(std::move(result));
            }
        } catch (const std::exception& e) {
            Debug::LogErrorFormat("A landing reward from table {0} failed: {1}", table->IdKey, e.what());
        }
    }
}

IDataSource* TowerManager::Gateway() const {
    return CurrentDataSource ? CurrentDataSource->GameDataGateway() : nullptr;
}

void TowerManager::SaveActiveCharacter() {
    if (IDataSource* gateway = Gateway(); gateway && Active()) {
        gateway->SavePlayerCharacter(Active());
    }
}

engine::Task<void> TowerManager::OnTowerLandingReached(std::shared_ptr<TowerLanding> landing) {
    auto rewards = std::make_shared<std::vector<std::shared_ptr<TowerDropReward>>>();
    if (landing) {
        const auto link = [this](std::shared_ptr<TowerDropTable>& table, const std::string& id) {
            if (!table && !IsBlank(id) && SO_TowerDropTables) {
                for (const auto& t : *SO_TowerDropTables->Values()) {
                    if (t && t->IdKey == id) {
                        table = t;
                        break;
                    }
                }
                if (!table) {
                    Debug::LogWarningFormat("The landing's reward table {0} is not in the tower tables", id);
                }
            }
        };
        link(landing->Reward1, landing->Reward1DropTable);
        link(landing->Reward2, landing->Reward2DropTable);
        link(landing->Reward3, landing->Reward3DropTable);
    }
    // The landing's rewards and the climb past it are one transaction, on disk
    // before anyone is told: a kill never resumes the climb before a paid landing.
    std::function<engine::Task<void>()> pay = [this, landing, rewards] { return DrawLanding(landing, rewards); };
    std::function<void()> settle = [this] {
        SaveStatus();
        SavePartyRecord();
        SaveActiveCharacter();
    };
    co_await PayInOneGroup(Gateway(), std::move(pay), std::move(settle));
    RaiseIf(SE_TowerLandingReachedRewards, rewards);
    RaiseIf(SE_RequestSetHistoryMetric, MetricCategory::HighestLanding, 0);
    const std::int64_t at = SO_TowerCombatStatus && SO_TowerCombatStatus->Value()->currentEncounter
                                ? SO_TowerCombatStatus->Value()->currentEncounter->Landing
                                : 0;
    try {
        AnalyticsManager::LogEvent("TowerLandingReached", "Landing", at);
    } catch (const std::exception&) {
    }
}

void TowerManager::EndRun(const char* reason) {
    if (SO_TowerCombatStatus) {
        SO_TowerCombatStatus->Value()->Reset();
    }
    SaveStatus();
    SavePartyRecord();
    SetMode(CombatMode::Questing, true);
    RaiseIf(SE_RequestUpdateCurrentTimescale);
    AnalyticsManager::LogEvent("TowerRunStopped", "Reason", std::string(reason));
}

void TowerManager::OnTowerFailed() {
    EndRun("Failed");
}

void TowerManager::OnTowerFled() {
    EndRun("Fled");
}

BigInteger TowerManager::GoldBalance() const {
    const auto active = Active();
    if (!active) {
        return BigInteger(0);
    }
    const BigInteger balance = active->GoldBalance();
    return balance.Sign() < 0 ? BigInteger(0) : balance;
}

std::shared_ptr<TowerDropTable> TowerManager::GetTributeLevelByAmount(const BigInteger& amount) const {
    if (!SO_TributeTables) {
        return nullptr;
    }
    const std::int64_t t = Saturated(amount);
    std::shared_ptr<TowerDropTable> level;
    for (const auto& table : *SO_TributeTables->Values()) {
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
    const BigInteger amount = GoldBalance();
    party->tributeGold.SetValue(party->tributeGold.Value() + amount);
    active->goldSpent.SetValue(active->goldSpent.Value() + amount);
    const auto after = GetTributeLevelByAmount(party->tributeGold.Value());
    auto result = std::make_shared<std::shared_ptr<TowerDropReward>>();
    const bool changed = (before == nullptr) != (after == nullptr) || (before && after && before->IdKey != after->IdKey);
    // The gold paid (the character's file) and the tribute with its reward (the
    // party's) are saved as one transaction.
    std::function<engine::Task<void>()> pay = [this, table = changed ? after : nullptr, result] {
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

float TowerManager::MembersBoost(BoostType type) const {
    float factor = 1.0f;
    if (!SO_TowerCombatStatus || !SO_TowerCombatStatus->HasValue()) {
        return factor;
    }
    for (const auto& member : SO_TowerCombatStatus->Value()->partyMembers) {
        if (member && member->Character && HpAboveZero(member->stats)) {
            factor *= 1.0f + BoostStrength(member->Character->Boosts.get(), type);
        }
    }
    return factor;
}

std::shared_ptr<RewardHistoryItem> TowerManager::MakeGear(const TowerDropReward& entry, const PlayerCharacter& pc) {
    const DropConfig& drops = *SO_DropConfig->Value;
    Rarity rarity = Rarity::Common;
    if (entry.Item && entry.Item->Rarity != Rarity::Common) {
        rarity = entry.Item->Rarity;
    } else {
        rarity = drops.DropRarity.RollRarityByTier(Draws(), pc.CurrentLevel, drops.BaseLuckFactor,
                                                   LuckFactorUtilities::RarityLuckFactor(LuckStatOf(pc)));
    }
    const auto all = SO_SlottedGear ? SO_SlottedGear->AllUnrestrictedGear() : RecordList<GearLootTableItem>{};
    std::shared_ptr<GearLootTableItem> item;
    if (entry.Item && !IsBlank(entry.Item->GearKey)) {
        for (const auto& g : all) {
            if (g && g->IdKey == entry.Item->GearKey) {
                item = g;
                break;
            }
        }
        if (!item) {
            Debug::LogWarningFormat("The tower gear {0} is not in the gear catalogue; the draw gives nothing",
                                    entry.Item->GearKey);
            return nullptr;
        }
    } else {
        LootSlot slot = entry.Item ? entry.Item->Slot : LootSlot::NotSet;
        if (slot == LootSlot::NotSet || slot == LootSlot::Eleven || slot == LootSlot::Twelve) {
            slot = static_cast<LootSlot>(Draws().Range(static_cast<int>(LootSlot::Head),
                                                       static_cast<int>(LootSlot::Trinket) + 1));
        }
        std::vector<std::shared_ptr<GearLootTableItem>> pool;
        for (const auto& g : all) {
            if (g && g->Slot == slot) {
                pool.push_back(g);
            }
        }
        if (pool.empty()) {
            Debug::LogWarningFormat("No tower gear can drop for slot {0}; the draw gives nothing",
                                    static_cast<int>(slot));
            return nullptr;
        }
        item = pool[static_cast<std::size_t>(Draws().Range(0, static_cast<int>(pool.size())))];
    }
    auto reward = std::make_shared<GearReward>();
    reward->Item = GearLootTableItem::CopyToNewInstancedItem(item, SO_VersionConfig->Value->GearLevelingConfig,
                                                             item->Slot, pc.CurrentLevel, rarity, 1);
    return MakeRewardRecord(reward, {});
}

std::shared_ptr<RewardHistoryItem> TowerManager::MakeCollectible(bool needed) {
    std::vector<std::shared_ptr<Collectible>> candidates;
    if (needed && NeededCollectibles) {
        candidates = NeededCollectibles();
    }
    if (candidates.empty() && SO_AvailableCollectibles) {
        candidates = SO_AvailableCollectibles->WeightedAnyValues();
    }
    if (candidates.empty()) {
        Debug::LogWarning("No collectible can drop in the tower; the draw gives nothing");
        return nullptr;
    }
    auto reward = std::make_shared<CollectibleReward>();
    reward->quantity = 1;
    reward->Item = candidates[static_cast<std::size_t>(Draws().Range(0, static_cast<int>(candidates.size())))];
    return MakeRewardRecord(reward, {});
}

std::shared_ptr<TowerTreasure> TowerManager::PickTreasure(bool needed) {
    const auto droppable = SO_TowerTreasures ? SO_TowerTreasures->Droppables() : std::vector<std::shared_ptr<TowerTreasure>>{};
    if (needed) {
        const auto party = Party();
        std::vector<std::shared_ptr<TowerTreasure>> missing;
        for (const auto& t : droppable) {
            const bool owned =
                party && std::any_of(party->towerStats.acquiredTreasures.begin(),
                                     party->towerStats.acquiredTreasures.end(),
                                     [&](const auto& o) { return o && o->KeyId == t->KeyId; });
            if (!owned) {
                missing.push_back(t);
            }
        }
        if (!missing.empty()) {
            return missing[static_cast<std::size_t>(Draws().Range(0, static_cast<int>(missing.size())))];
        }
    }
    if (droppable.empty()) {
        Debug::LogWarning("No tower treasure can drop; the draw gives nothing");
        return nullptr;
    }
    return droppable[static_cast<std::size_t>(Draws().Range(0, static_cast<int>(droppable.size())))];
}

engine::Task<std::shared_ptr<RewardHistoryItem>> TowerManager::MakeReward(const TowerDropReward& entry,
                                                                           DropSource source, int depth,
                                                                           std::shared_ptr<TowerDropReward>& nested) {
    const auto pc = Active();
    const auto party = Party();
    const DropConfig& drops = *SO_DropConfig->Value;
    const std::int32_t level = pc->CurrentLevel;
    const float luck = LuckFactorUtilities::GoldXPLuckFactor(LuckStatOf(*pc));
    std::shared_ptr<RewardHistoryItem> record;
    const auto amountRecord = [](auto reward, std::int64_t amount) {
        reward->Amount = amount;
        return MakeRewardRecord(reward, {});
    };
    bool redeem = true;
    switch (entry.RewardType) {
        case TowerDropRewardType::XP: {
            const float d = XPWithFactors(drops.XPFactor * static_cast<float>(level) * luck, party.get(),
                                          MembersBoost(BoostType::XPDrops));
            record = amountRecord(std::make_shared<XPReward>(), RoundUpAmount(d));
            break;
        }
        case TowerDropRewardType::Gold: {
            const float t = static_cast<float>(level);
            const float g = InclusiveFloat(Draws(), drops.GoldMinFactor * t * luck, drops.GoldMaxFactor * t * luck);
            const float total = GoldWithFactors(g, party.get(), AdBoostOneActive(SO_AdLadderStatus, SO_FirebasePlayerData),
                                                MembersBoost(BoostType::GoldDrops));
            record = amountRecord(std::make_shared<GoldReward>(), RoundUpAmount(total));
            break;
        }
        case TowerDropRewardType::Gear:
            record = MakeGear(entry, *pc);
            break;
        case TowerDropRewardType::Enchant: {
            static const Stat stats[] = {Stat::Str, Stat::Int, Stat::Reg, Stat::Con,
                                         Stat::Dex, Stat::Lck, Stat::HP,  Stat::Dam};
            const Stat stat = stats[Draws().Range(0, 8)];
            const std::int32_t amount = drops.EnchantProbability.RollEnchantAmountByTier(
                Draws(), level, stat, LuckFactorUtilities::EnchantLuckFactor(LuckStatOf(*pc)));
            auto reward = std::make_shared<EnchantReward>();
            reward->Item = std::make_shared<InstancedEnchantItem>(stat, amount);
            record = MakeRewardRecord(reward, {});
            break;
        }
        case TowerDropRewardType::Collectible:
        case TowerDropRewardType::NeededCollectible:
            record = MakeCollectible(entry.RewardType == TowerDropRewardType::NeededCollectible);
            break;
        case TowerDropRewardType::Element:
            record = amountRecord(std::make_shared<ElementReward>(), 1);
            break;
        case TowerDropRewardType::Everlerium:
            record = amountRecord(std::make_shared<EverleriumReward>(), 1);
            break;
        case TowerDropRewardType::EveBolt:
            record = amountRecord(std::make_shared<EveBoltReward>(), 1);
            break;
        case TowerDropRewardType::DungeonKey: {
            if (IsBlank(entry.ItemKey)) {
                Debug::LogWarning("A tower key entry names no dungeon; the draw gives nothing");
                break;
            }
            auto reward = std::make_shared<KeyReward>();
            reward->Item->DungeonId = entry.ItemKey;
            record = MakeRewardRecord(reward, {});
            redeem = false;
            break;
        }
        case TowerDropRewardType::TowerRewardTable: {
            if (depth + 1 >= kMaxNestedDepth) {
                Debug::LogWarningFormat("Tower table {0} nests deeper than {1}; the draw gives nothing",
                                        entry.TowerRewardsTable, kMaxNestedDepth);
                co_return nullptr;
            }
            std::shared_ptr<TowerDropTable> table;
            if (SO_TowerDropTables) {
                for (const auto& t : *SO_TowerDropTables->Values()) {
                    if (t && t->IdKey == entry.TowerRewardsTable) {
                        table = t;
                        break;
                    }
                }
            }
            if (!table) {
                Debug::LogWarningFormat("The nested tower table {0} is not in the tower tables; the draw gives nothing",
                                        entry.TowerRewardsTable);
                co_return nullptr;
            }
            nested = co_await PerformTowerDrop(table, source, depth + 1);
            co_return nested ? nested->Reward : nullptr;
        }
        case TowerDropRewardType::TowerTreasure:
        case TowerDropRewardType::NeededTowerTreasure: {
            const auto treasure = PickTreasure(entry.RewardType == TowerDropRewardType::NeededTowerTreasure);
            if (!treasure) {
                break;
            }
            auto reward = std::make_shared<TowerTreasureReward>();
            reward->Item = treasure;
            record = MakeRewardRecord(reward, {});
            record->RewardType = RewardType::TowerTreasure;
            record->Source = source;
            ProcessTowerTreasureReward(reward, std::max(entry.Amount, 1));
            reward->SetIsRedeemed(true);
            record->SetRewardItem(reward);
            if (AddReward) {
                AddReward(record);
            }
            co_return record;
        }
        case TowerDropRewardType::TreasureChest: {
            auto reward = std::make_shared<TreasureChestReward>();
            reward->Quantity = entry.Amount;
            reward->Category = ChestCategory::Party;
            record = MakeRewardRecord(reward, {});
            break;
        }
    }
    if (!record) {
        co_return nullptr;
    }
    record->Source = source;
    if (const auto& typed = record->RewardItem()) {
        typed->Source().SourceType = source;
        record->SetRewardItem(typed);
    }
    if (!redeem) {
        if (AddReward) {
            AddReward(record);
        }
        if (SE_RequestAddMessageForRewardList) {
            SE_RequestAddMessageForRewardList->Raise(
                message_keys::DungeonKeyReward.Categorizer(), entry.ItemKey, std::make_shared<std::vector<std::shared_ptr<RewardHistoryItem>>>(1, record));
        }
        co_return record;
    }
    if (RedeemReward) {
        co_await RedeemReward(record);
    } else if (AddReward) {
        AddReward(record);
    }
    co_return record;
}

engine::Task<std::shared_ptr<TowerDropReward>> TowerManager::PerformTowerDrop(std::shared_ptr<TowerDropTable> table,
                                                                             DropSource source, int depth) {
    if (!table) {
        co_return nullptr;
    }
    std::int64_t total = 0;
    for (const auto& entry : table->weightedRewards) {
        if (entry) {
            total += std::max(entry->DropWeight, 0);
        }
    }
    if (total <= 0) {
        Debug::LogWarningFormat("Tower table {0} has no weight; the draw gives nothing", table->IdKey);
        co_return nullptr;
    }
    const std::int64_t index = Draws().Range64(0, total);
    std::shared_ptr<TowerDropReward> drawn;
    std::int64_t sum = 0;
    for (const auto& entry : table->weightedRewards) {
        if (!entry) {
            continue;
        }
        sum += std::max(entry->DropWeight, 0);
        if (index < sum) {
            drawn = entry;
            break;
        }
    }
    if (!drawn) {
        co_return nullptr;
    }
    if (!Active() || !Party() || !SO_DropConfig || !SO_DropConfig->Value || !SO_VersionConfig ||
        !SO_VersionConfig->Value) {
        Debug::LogError("A tower drop was drawn before the character and the drop data were loaded");
        co_return nullptr;
    }
    // A copy: two draws of one entry are two rewards, and the catalogue stays as read.
    auto result = std::make_shared<TowerDropReward>(*drawn);
    result->Reward.reset();
    std::shared_ptr<TowerDropReward> nested;
    try {
        result->Reward = co_await MakeReward(*drawn, source, depth, nested);
    } catch (const std::exception& e) {
        // Damaged drop data gives no reward rather than stopping the landing or the tribute.
        Debug::LogErrorFormat("A draw from tower table {0} failed: {1}", table->IdKey, e.what());
        co_return nullptr;
    }
    if (!result->Reward) {
        co_return nullptr;
    }
    if (nested) {
        co_return nested;
    }
    co_return result;
}

void TowerManager::ProcessTowerTreasureReward(const std::shared_ptr<TowerTreasureReward>& reward,
                                              std::int32_t quantity) {
    const auto party = Party();
    if (!reward || !reward->Item || !party) {
        return;
    }
    auto& owned = party->towerStats.acquiredTreasures;
    const auto found = std::find_if(owned.begin(), owned.end(),
                                    [&](const auto& o) { return o && o->KeyId == reward->Item->KeyId; });
    if (found != owned.end()) {
        (*found)->QuantityFound += quantity;
        (*found)->Item = reward->Item;
        RaiseIf(SE_InstancedTowerTreasureUpdated, *found);
        StartThresholds(*found);
        return;
    }
    auto fresh = std::make_shared<InstancedTowerTreasure>();
    fresh->KeyId = reward->Item->KeyId;
    fresh->Item = reward->Item;
    fresh->QuantityFound = quantity;
    owned.push_back(fresh);
    RaiseIf(SE_NewTowerTreasureFound);
    StartThresholds(fresh);
}

void TowerManager::StartThresholds(const std::shared_ptr<InstancedTowerTreasure>& owned) {
    if (!owned->Item || owned->Item->rewards.empty()) {
        return;
    }
    [](engine::Handle<TowerManager> self, std::shared_ptr<InstancedTowerTreasure> t) -> engine::FireAndForget {
        if (TowerManager* live = self.Get()) {
            co_await live->PayTreasureThresholds(std::move(t));
        }
    }(engine::Handle<TowerManager>(this), owned);
}

engine::Task<void> TowerManager::PayTreasureThresholds(std::shared_ptr<InstancedTowerTreasure> owned) {
    if (!owned || !owned->Item) {
        co_return;
    }
    const std::shared_ptr<TowerTreasure> treasure = owned->Item;
    const auto due = DueTreasureThresholds(*treasure, *owned);
    // Recorded before the waits, so a second find meanwhile does not pay the same threshold again.
    for (const auto& threshold : due) {
        owned->awardsAchieved.push_back(ThresholdRecordKey(threshold));
    }
    bool changed = false;
    for (const auto& threshold : due) {
        std::shared_ptr<RewardHistoryItem> entry;
        const auto kind = ThresholdRewardKind(threshold.RewardType);
        if (kind) {
            IDataSource* gateway = CurrentDataSource ? CurrentDataSource->GameDataGateway() : nullptr;
            entry = co_await CollectibleRewardEntry(gateway, *kind, threshold.IdKey, threshold.Quantity);
        } else {
            Debug::LogWarningFormat("Tower treasure {0}: threshold {1} pays a kind the game has no reward of",
                                    owned->KeyId, threshold.IdKey);
        }
        if (!entry || !SE_RequestAddMessageForRewardList) {
            owned->awardsAchieved.erase(
                std::remove(owned->awardsAchieved.begin(), owned->awardsAchieved.end(), ThresholdRecordKey(threshold)),
                owned->awardsAchieved.end());
            continue;
        }
        auto categorizer = message_keys::CollectibleThreshold.Categorizer();
        categorizer->replacements.push_back(
            {"item", treasure->DisplayNameKey.empty()
                         ? owned->KeyId
                         : localisation::Localization::Global().GetTranslation(treasure->DisplayNameKey)});
        categorizer->replacements.push_back({"x", std::to_string(threshold.Threshold)});
        SE_RequestAddMessageForRewardList->Raise(
            categorizer, TreasureThresholdMessageId(*owned, threshold),
            std::make_shared<std::vector<std::shared_ptr<RewardHistoryItem>>>(1, entry));
        changed = true;
    }
    if (changed) {
        SavePartyRecord();
    }
}

engine::Task<int> TowerManager::CollectRewards(std::vector<std::shared_ptr<TowerDropReward>> rewards) {
    int sent = 0;
    for (const auto& entry : rewards) {
        if (!entry || !entry->Reward) {
            continue;
        }
        const auto& typed = entry->Reward->RewardItem();
        if (!typed || typed->IsRedeemed()) {
            continue;
        }
        ++sent;
        if (RedeemReward) {
            co_await RedeemReward(entry->Reward);
        }
    }
    co_return sent;
}

}  // namespace vr
