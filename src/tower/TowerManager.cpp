/*
 * Runs a tower climb from start to end over one shared status record, held in
 * SO_TowerCombatStatus, together with the party record. Awake ties the tower events to handlers: a
 * start fills the status with an encounter and members, a reached landing pays its rewards, and a
 * defeat or flight clears the status through EndRun. On these paths the records are saved before
 * the resulting state is announced, so listeners find it complete. ProcessTowerData picks a saved
 * climb up again after a load. Work that belongs to other managers goes through callbacks such as
 * RedeemReward, which are tested before use because they may be unset.
 */
#include "tower/TowerManager.h"
#include "tower/TowerManagerParts.h"
#include "progression/records/StatRules.h"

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

// Each half is capped at 0.5, so a surplus in one cannot make up for a lack in the other. With 100
// renown and 4 hunts required, 50 renown gives 50 / 200 = 0.25 and 6 hunts give 6 / 8, capped to
// 0.5, for a total of 0.75. A requirement below 1 counts as met, which also keeps a zero out of
// the divisor.
float TowerUnlockProgress(const TowerConfig& config, std::int32_t renown, std::int32_t completedHunts) {
    const float r = static_cast<float>(config.RenownRequired);
    const float h = static_cast<float>(config.CompletedHuntsRequired);
    const float a = config.RenownRequired < 1 ? 0.5f : std::min(0.5f, static_cast<float>(renown) / (r * 2.0f));
    const float b =
        config.CompletedHuntsRequired < 1 ? 0.5f : std::min(0.5f, static_cast<float>(completedHunts) / (h * 2.0f));
    return a + b;
}

// Only the asset fields are filled here. The callbacks and RandomSource are not bound and have to
// be assigned in code.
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
    // The coroutine lambda captures nothing and takes its data as parameters. Parameters are
    // copied into the coroutine frame, while captures would die with the temporary lambda at the
    // first suspension. The shared pointer passed by value keeps the landing alive until the task
    // ends.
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

// The result points into the held version config, so use it at once and do not keep it across a
// reload.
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

// When SaveParty is set it replaces the gateway's save; the two are not both run.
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

// Callers pass false for announce when nobody should be told yet: OnBeginTowerCombat raises the
// event itself once the climb is filled in and saved.
void TowerManager::SetMode(CombatMode mode, bool announce) {
    if (SO_CurrentCombatMode) {
        SO_CurrentCombatMode->SetValue(mode);
    }
    if (announce) {
        RaiseIf(SE_CombatModeUpdated);
    }
}

// Run this only after the version config and the party are loaded. TowerQualified is false without
// them, and a held climb would then be reset and the reset saved.
void TowerManager::ProcessTowerData() {
    IDataSource* gateway = CurrentDataSource ? CurrentDataSource->GameDataGateway() : nullptr;
    if (!SO_TowerCombatStatus) {
        return;
    }
    if (gateway) {
        // When nothing could be loaded, the record already in memory stays in use. The status
        // reference below is taken after this step, because SetValue may replace the record it
        // would refer to.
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
                // Members are tied to the live character objects by key, so the climb works on the
                // same characters as the party does.
                const auto found = std::find_if(current.begin(), current.end(), [&](const auto& pc) {
                    return pc && pc->KeyId == member->IdKey;
                });
                member->Character = found == current.end() ? nullptr : *found;
                if (!member->Character) {
                    Debug::LogWarningFormat("The saved climb's member {0} is no longer in the party; it is left out",
                                            member->IdKey);
                }
            }
            // This removes empty slots as well as members that found no character, so the code
            // below can use each remaining member without a null test.
            members.erase(std::remove_if(members.begin(), members.end(),
                                         [](const auto& m) { return !m || !m->Character; }),
                          members.end());
            // The mode was already set to Tower above, so it has to go back to Questing here. The
            // status is saved without its encounter so that the dropped climb is not what the next
            // load reads.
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
                // A leader without health counts as missing too. If A leads with 0 health and B is
                // alive, the flags of both are cleared and B becomes the leader.
                if (!led) {
                    for (auto& m : members) {
                        m->isLeader = false;
                    }
                    // If nobody is alive, the first member takes the lead, so the climb still has
                    // a leader.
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
    // This step stands outside the held-run branch and serves whatever encounter is left. The
    // opponent's NPC definition is looked up again from its category and NPC ids.
    if (status.currentEncounter && status.currentEncounter->CurrentOpponent && SO_NpcCategories) {
        InstancedNpcCharacter& enemy = *status.currentEncounter->CurrentOpponent;
        enemy.ChosenNpc = SO_NpcCategories->GetByCategoryAndNpcId(enemy.NpcCategoryId, enemy.ChosenNpcId);
    }
}

// All the checks come before the first change, so a refused start leaves the status, the mode and
// the attempt count as they were.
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
    // A stored negative value counts as 0. If the party has reached landing 3 and 5 is asked for,
    // the climb starts at 3.
    const int reached = std::max(party->towerStats.HighestLandingAchieved, 0);
    if (landing > reached) {
        Debug::LogWarningFormat("A climb from landing {0} was asked for; the party has reached {1}", landing,
                                reached);
        landing = reached;
    }
    RaiseIf(SE_RequestRemoveMusicOverride);
    SetMode(CombatMode::Tower, false);
    TowerCombatStatus& status = *SO_TowerCombatStatus->Value();
    // An existing encounter object is overwritten in place, so whoever already holds a pointer to
    // it sees the new start.
    if (!status.currentEncounter) {
        status.currentEncounter = std::make_shared<TowerEncounter>();
    }
    *status.currentEncounter = TowerStartEncounter(landing, config->EncountersPerFloor, config->FloorsPerLanding);
    // The list is rebuilt from nothing, with the active character first and as the only leader.
    // The key test in the loop keeps that character from being added a second time.
    status.partyMembers.clear();
    status.partyMembers.push_back(std::make_shared<TowerPartyMember>(MakeTowerPartyMember(active, true)));
    for (const auto& pc : party->CurrentParty()) {
        if (pc && pc->KeyId != active->KeyId) {
            status.partyMembers.push_back(std::make_shared<TowerPartyMember>(MakeTowerPartyMember(pc, false)));
        }
    }
    // The attempt is counted before both saves so that it is written with the new climb. The mode
    // event follows last, when encounter, members and files agree.
    party->towerStats.Attempts += 1;
    SaveStatus();
    SavePartyRecord();
    RaiseIf(SE_CombatModeUpdated);
    RaiseIf(SE_RequestUpdateCurrentTimescale);
}

// Results go into the shared list, which must not be null, because the caller reads them after the
// payment. A table that gives nothing adds no entry, so the list can hold from 0 to 3 rewards.
engine::Task<void> TowerManager::DrawLanding(std::shared_ptr<TowerLanding> landing,
                                         std::shared_ptr<std::vector<std::shared_ptr<TowerDropReward>>> rewards) {
    if (!landing) {
        co_return;
    }
    for (const auto& table : {landing->Reward1, landing->Reward2, landing->Reward3}) {
        if (!table) {
            continue;
        }
        // The try block covers one table at a time, so a failed draw is logged and the remaining
        // tables still pay.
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

// Landing rewards can change the active character, so its record is written along with the status
// and the party.
void TowerManager::SaveActiveCharacter() {
    if (IDataSource* gateway = Gateway(); gateway && Active()) {
        gateway->SavePlayerCharacter(Active());
    }
}

// A null landing draws nothing, but the saves and the rewards event still happen, the latter with
// an empty list.
engine::Task<void> TowerManager::OnTowerLandingReached(std::shared_ptr<TowerLanding> landing) {
    auto rewards = std::make_shared<std::vector<std::shared_ptr<TowerDropReward>>>();
    if (landing) {
        // A found table is stored in the landing itself, so a later visit with the same object
        // skips the search. A blank id means no reward and is passed over silently; an unknown id
        // is logged and leaves the slot null, which DrawLanding skips.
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
    // The status, party, character and reward history are written together, since the draw may
    // have touched more than one of them.
    std::function<void()> settle = [this] {
        SaveStatus();
        SavePartyRecord();
        SaveActiveCharacter();
        if (SaveRewardHistory) {
            SaveRewardHistory();
        }
    };
    co_await PayInOneGroup(Gateway(), std::move(pay), std::move(settle));
    // This must stay behind the awaited payment, because the list is filled only while the draws
    // run.
    RaiseIf(SE_TowerLandingReachedRewards, rewards);
    RaiseIf(SE_RequestSetHistoryMetric, MetricCategory::HighestLanding, 0);
    const std::int64_t at = SO_TowerCombatStatus && SO_TowerCombatStatus->Value()->currentEncounter
                                ? SO_TowerCombatStatus->Value()->currentEncounter->Landing
                                : 0;
    // The landing is already paid and announced at this point, so an analytics error is swallowed
    // and does not escape the handler.
    try {
        AnalyticsManager::LogEvent("TowerLandingReached", "Landing", at);
    } catch (const std::exception&) {
    }
}

// The reset comes before SaveStatus so that the cleared record is the one written. The mode change
// is announced only after that, so listeners find the climb over.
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


// The list is taken by value, so the coroutine owns it while it waits. Of a null entry, a redeemed
// reward and two open ones, the last two are sent and the result is 2.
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
        // This counts attempts, not successes: the entry is counted even if RedeemReward returns
        // false or is unset.
        ++sent;
        if (RedeemReward) {
            co_await RedeemReward(entry->Reward);
        }
    }
    co_return sent;
}

}  // namespace vr
