/*
 * Runs a party's hunts from milestone to payout. A milestone that reaches its target yields up to
 * three hunt choices; picking one creates the current hunt, whose requirements share the party's
 * own collectible counters. Collectibles gained may pay thresholds and sets and then finish the
 * hunt, which draws prizes and is moved to the completed list on redemption, where the next
 * milestone is looked for and the party is saved. The state lives in the shared CharacterParty, so
 * LoadHuntInfo has to bind its saved ids to catalogue objects before the rest can work.
 */
#include "hunts/HuntManager.h"

#include "hunts/CollectibleRewardEntry.h"

#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "common/AnalyticsManager.h"
#include "common/CheckedMath.h"
#include "common/Debug.h"
#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "data/gateway/IDataSource.h"
#include "dungeons/records/KeyReward.h"
#include "dungeons/records/PartyDungeons.h"
#include "gear/records/InstancedItem.h"
#include "loot/LootDrops.h"
#include "loot/RewardMilestoneManager.h"
#include "loot/records/RewardHistoryItem.h"
#include "loot/records/RewardMilestone.h"
#include "loot/records/TypedRewards.h"
#include "messages/records/InstancedMessage.h"
#include "messages/records/MessageKeys.h"
#include "messages/records/MessageHistory.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Random.h"
#include "platform/engine/WallClock.h"
#include "platform/localisation/Localization.h"
#include "progress/records/MetricCategory.h"
#include "progress/records/RenownConfig.h"
#include "questing/records/QuestBranchProgress.h"

#include <algorithm>
#include <chrono>
#include <exception>

namespace vr {

// A null party counts as no hunts. The result is compared with MaxHunts wherever new choices might
// be made.
std::int32_t CompletedHuntCount(const CharacterParty* party) {
    return party ? static_cast<std::int32_t>(party->huntsCompleted.size()) : 0;
}

// RewardMilestonesManager and RandomSource are not bound here, so the code that uses them has to
// cope with null.
void HuntManager::Bind(engine::AssetBinder& b) {
    b.Field("CurrentDataSource", CurrentDataSource);
    b.Field("SO_FirebasePlayerData", SO_FirebasePlayerData);
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SO_PartyDungeons", SO_PartyDungeons);
    b.Field("SO_RewardMilestones", SO_RewardMilestones);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    // The one line where the bound name and the member differ; renaming the member must leave the
    // string as it is.
    b.Field("SO_BaseMilestones", SO_AvailableMilestones);
    b.Field("SO_AvailableCollectibles", SO_AvailableCollectibles);
    b.Field("SO_MotivationCollectibles", SO_MotivationCollectibles);
    b.Field("SO_CollectibleSets", SO_CollectibleSets);
    b.Field("SO_Hunts", SO_Hunts);
    b.Field("SO_MessageHistory", SO_MessageHistory);
    b.Field("SE_EarnRenownRequest", SE_EarnRenownRequest);
    b.Field("SE_RequestSetHistoryMetric", SE_RequestSetHistoryMetric);
    b.Field("SE_CurrentHuntUpdated", SE_CurrentHuntUpdated);
    b.Field("SO_HuntChoiceOptions", SO_HuntChoiceOptions);
    b.Field("SE_HuntOptionsUpdated", SE_HuntOptionsUpdated);
    b.Field("SE_RequestAddMessageForHuntAvailable", SE_RequestAddMessageForHuntAvailable);
    b.Field("SE_HuntCoreDataLoaded", SE_HuntCoreDataLoaded);
    b.Field("SE_RequestBeginHunt", SE_RequestBeginHunt);
    b.Field("SE_RequestProcessMilestone", SE_RequestProcessMilestone);
    b.Field("SE_CurrentQuestBranchProgressUpdated", SE_CurrentQuestBranchProgressUpdated);
    b.Field("SE_InstancedDungeonsUpdated", SE_InstancedDungeonsUpdated);
    b.Field("SE_GearFactorUpdated", SE_GearFactorUpdated);
    b.Field("SE_RequestAddMessageForHuntCompleted", SE_RequestAddMessageForHuntCompleted);
    b.Field("SE_RequestAddMessageForRewardList", SE_RequestAddMessageForRewardList);
    b.Field("SE_RedeemHuntRewards", SE_RedeemHuntRewards);
    b.Field("SE_RequestRemoveMessageByCategorizer", SE_RequestRemoveMessageByCategorizer);
    b.Field("SE_NewCollectibleReceived", SE_NewCollectibleReceived);
    b.Field("SE_InstancedCollectibleUpdated", SE_InstancedCollectibleUpdated);
}

// Listeners are added only while the list is empty, so enabling again after OnDisable cannot
// register a handler twice. The handlers capture this, so the manager must outlive the time they
// are enabled.
void HuntManager::OnEnable() {
    if (listeners_.Empty()) {
        listeners_.Add(&SE_RequestBeginHunt, [this](const std::string& id) { OnRequestBeginHunt(id); });
        listeners_.Add(&SE_RequestProcessMilestone, [this](const std::shared_ptr<PartyMilestoneProgress>& p) {
            // The manager and the progress are passed as arguments instead of captured: parameters
            // are copied into the coroutine frame, while captures live in the lambda object, which
            // is gone once this statement ends, even if the coroutine is still suspended.
            [](HuntManager* self, std::shared_ptr<PartyMilestoneProgress> progress) -> engine::FireAndForget {
                co_await self->ProcessMilestone(std::move(progress));
            }(this, p);
        });
        // This event and the next two bring no progress record with them, so each one remeasures
        // the open milestones of the single category it can affect.
        listeners_.Add(&SE_CurrentQuestBranchProgressUpdated,
                       [this] { ProcessMilestonesOf(MilestoneCategory::QuestLineTier); });
        listeners_.Add(&SE_InstancedDungeonsUpdated,
                       [this] { ProcessMilestonesOf(MilestoneCategory::DungeonCompleteCount); });
        listeners_.Add(&SE_GearFactorUpdated, [this] { ProcessMilestonesOf(MilestoneCategory::AllLoadoutRarity); });
        listeners_.Add(&SE_RedeemHuntRewards, [this] { StartRedemption(); });
    }
    listeners_.Enable();
}

void HuntManager::OnDisable() {
    listeners_.Disable();
}

// Fetched anew by each method instead of cached, so a replaced party is picked up on the next
// call. It can be null, and callers test for that. Coroutines keep the returned pointer, which
// holds the party alive across their waits.
std::shared_ptr<CharacterParty> HuntManager::Party() const {
    return SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
}

// Hunt choices and prizes both draw from here. With RandomSource set to a fixed sequence, adding
// or reordering a draw changes every result after it.
engine::Random& HuntManager::Draws() const {
    return RandomSource ? *RandomSource : engine::Random::Game();
}

void HuntManager::Raise(GameEvent* event) const {
    if (event) {
        event->Raise();
    }
}

// Prefers server time once its offset is known and falls back to the device clock until then.
// Start dates and completion checks both go through here, so they follow the same clock.
std::int64_t HuntManager::NowSeconds() const {
    if (SO_FirebasePlayerData && SO_FirebasePlayerData->ServerTimeOffsetSet) {
        return SO_FirebasePlayerData->RealCurrentTime().ToUnixTimeSeconds();
    }
    return engine::WallClock::NowUnixSeconds();
}

// A missing config gives 0, and as no count is below 0, no new hunt choices are then made.
std::int32_t HuntManager::MaxHunts() const {
    return SO_VersionConfig && SO_VersionConfig->Value ? SO_VersionConfig->Value->HuntConfig.MaxHunts : 0;
}

// Linear scan that returns the first match, or null for an id the catalogue lacks. Callers store
// that null in Item, so a hunt can exist without its catalogue entry.
std::shared_ptr<Hunt> HuntManager::HuntById(const std::string& id) const {
    if (!SO_Hunts) {
        return nullptr;
    }
    for (const auto& hunt : *SO_Hunts->Values()) {
        if (hunt && hunt->KeyId == id) {
            return hunt;
        }
    }
    return nullptr;
}

// Null for an unknown id. The counters keep that null, and NeededCollectibles passes over a
// counter without a collectible.
std::shared_ptr<Collectible> HuntManager::CollectibleById(const std::string& id) const {
    if (!SO_AvailableCollectibles) {
        return nullptr;
    }
    for (const auto& collectible : *SO_AvailableCollectibles->Values()) {
        if (collectible && collectible->keyId == id) {
            return collectible;
        }
    }
    return nullptr;
}

// ---- loading ----

void HuntManager::LoadHuntInfo(GameEventFloat* loadingBar) {
    // Raised up to three times, 0.06 in total; with no party it is not raised at all.
    const auto bar = [loadingBar] {
        if (loadingBar) {
            loadingBar->Raise(0.02f);
        }
    };
    try {
        const std::shared_ptr<CharacterParty> party = Party();
        if (!party) {
            Debug::LogWarning("Hunt data not loaded: no party");
        } else {
            // These counters must be bound here, because LoadCurrentHunt reuses an existing
            // counter without setting its Collectible, and NeededCollectibles would skip one left
            // unbound.
            for (const auto& counter : party->acquiredCollectibles) {
                if (counter) {
                    counter->Collectible = CollectibleById(counter->KeyId);
                }
            }
            bar();
            if (SO_MotivationCollectibles) {
                party->BindHuntRewards(*SO_MotivationCollectibles->Values());
            }
            bar();
            if (party->GetCurrentHunt()) {
                LoadCurrentHunt();
            }
            bar();
            // An entry the catalogue no longer has stays in the list: it still counts towards
            // MaxHunts and its id still takes part in the completed-hunt checks.
            for (const auto& done : party->huntsCompleted) {
                if (!done) {
                    continue;
                }
                done->Item = HuntById(done->KeyId);
                if (!done->Item) {
                    Debug::LogWarningFormat("Completed hunt {0} is not in the catalogue; kept as it is", done->KeyId);
                }
            }
            if (SO_AvailableMilestones) {
                for (const auto& milestone : *SO_AvailableMilestones->Values()) {
                    if (!milestone) {
                        continue;
                    }
                    // Saved progress is matched by key, so its quantity and flags survive and only
                    // the milestone pointer is refreshed. With saved progress for m1 and m2 and a
                    // catalogue of m1, m2 and m3, just m3 gets a new record. Saved progress
                    // without a catalogue milestone stays, but ProcessMilestone will not measure
                    // it.
                    auto entry = std::find_if(party->milestoneProgress.begin(), party->milestoneProgress.end(),
                                              [&](const auto& p) { return p && p->KeyId == milestone->KeyId; });
                    if (entry == party->milestoneProgress.end()) {
                        auto progress = std::make_shared<PartyMilestoneProgress>();
                        progress->KeyId = milestone->KeyId;
                        progress->Milestone = milestone;
                        party->milestoneProgress.push_back(progress);
                    } else {
                        (*entry)->Milestone = milestone;
                    }
                }
            }
            if (CompletedHuntCount(party.get()) < MaxHunts()) {
                CheckPartyMilestoneProgress();
            }
        }
    } catch (const std::exception& e) {
        Debug::LogErrorFormat("Hunt data failed to load: {0}", e.what());
    }
    // Raised after a missing party or a caught exception too, so whatever waits for loading can go
    // on. It is therefore no proof that the data was bound.
    Raise(SE_HuntCoreDataLoaded);
}

// ---- milestones ----

engine::Task<void> HuntManager::ProcessMilestone(std::shared_ptr<PartyMilestoneProgress> progress) {
    const std::shared_ptr<CharacterParty> party = Party();
    // Completed is final here: a finished milestone is not measured again, so its quantity cannot
    // fall back below the target. These early returns also skip the check for new choices at the
    // end.
    if (!progress || !party || progress->Completed || progress->HuntCommenced) {
        co_return;
    }
    const std::shared_ptr<Milestone> milestone = progress->Milestone;
    if (!milestone) {
        Debug::LogWarningFormat("Milestone {0} is not in the catalogue; not measured", progress->KeyId);
        co_return;
    }
    // What the target means depends on the category: a party size, a level, a quest line tier, a
    // number of dungeons, or a rarity rank for the loadout.
    const std::int32_t target = milestone->Quantity;
    const std::shared_ptr<PlayerCharacter> active = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    switch (milestone->Category) {
        case MilestoneCategory::PartyCount:
            // The quantity follows the current party size and may drop between calls, unlike the
            // categories below that keep the best value seen.
            progress->Quantity = static_cast<std::int32_t>(party->CurrentParty().size());
            progress->Completed = progress->Quantity >= target;
            break;
        case MilestoneCategory::CharacterLevel: {
            // The active character is tried first and the others only if that is not enough. With
            // target 10, a stored 7 and an active level of 8, the quantity becomes 8; a party
            // member at level 12 then raises it to 12 and completes the milestone. The scan stops
            // there, so the quantity is not always the highest level in the party.
            if (active) {
                progress->Quantity = std::max(progress->Quantity, active->CurrentLevel);
            }
            if (progress->Quantity >= target) {
                progress->Completed = true;
                break;
            }
            for (const auto& pc : party->AllCharacters()) {
                if (!pc) {
                    continue;
                }
                progress->Quantity = std::max(progress->Quantity, pc->CurrentLevel);
                if (progress->Quantity >= target) {
                    progress->Completed = true;
                    break;
                }
            }
            break;
        }
        case MilestoneCategory::QuestLineTier:
            // Only the active character's branches are measured, but the maximum with the stored
            // quantity keeps what another character reached earlier.
            if (active) {
                for (const auto& branch : active->questBranches) {
                    if (!branch) {
                        continue;
                    }
                    progress->Quantity = std::max(progress->Quantity, branch->HighestCompletedQuestLineTier);
                    if (progress->Quantity >= target) {
                        progress->Completed = true;
                        break;
                    }
                }
            }
            break;
        case MilestoneCategory::DungeonCompleteCount: {
            // Counts different dungeons, not runs: with completions of 3, 0 and 1 the result is 2.
            std::int32_t done = 0;
            if (SO_PartyDungeons) {
                for (const auto& d : SO_PartyDungeons->Value()->DungeonInfo()) {
                    done += d && d->TimesCompleted > 0 ? 1 : 0;
                }
            }
            progress->Quantity = std::max(progress->Quantity, done);
            progress->Completed = progress->Quantity >= target;
            break;
        }
        case MilestoneCategory::AllLoadoutRarity: {
            // Leaves the switch only, so the check after it still runs.
            if (!active) {
                break;
            }
            const auto loadout = active->CombinedGearLoadout();
            bool all = true;
            // Walks the slot numbers from Head to Trinket, so it depends on those enum values
            // being consecutive. Each slot needs at least one item whose rarity number reaches the
            // target; a single empty or weaker slot fails the whole loadout.
            for (int slot = static_cast<int>(LootSlot::Head); slot <= static_cast<int>(LootSlot::Trinket); ++slot) {
                const bool held = std::any_of(loadout.begin(), loadout.end(), [&](const auto& item) {
                    return item && static_cast<int>(item->Slot) == slot && static_cast<int>(item->Rarity) >= target;
                });
                if (!held) {
                    all = false;
                    break;
                }
            }
            if (all) {
                // Marks the loadout as done; the target is a rarity, so there is no count to store
                // here.
                progress->Quantity = 1;
                progress->Completed = true;
            }
            break;
        }
        // Neither category is measured here, so the progress stays as it was.
        case MilestoneCategory::Custom:
        case MilestoneCategory::PowerRating:
            break;
    }
    // Runs even if this call completed nothing, so a milestone completed earlier, while a hunt was
    // still under way, can get its choices now.
    CheckPartyMilestoneProgress();
}

// Measures the open milestones of one category in turn. Progress without a bound milestone is left
// out, since it has no category to compare.
engine::FireAndForget HuntManager::ProcessMilestonesOf(MilestoneCategory category) {
    const std::shared_ptr<CharacterParty> party = Party();
    if (!party) {
        co_return;
    }
    // Collected before the first wait, so the loop that awaits holds no iterator into the party's
    // list.
    std::vector<std::shared_ptr<PartyMilestoneProgress>> due;
    for (const auto& progress : party->milestoneProgress) {
        if (progress && !progress->Completed && progress->Milestone && progress->Milestone->Category == category) {
            due.push_back(progress);
        }
    }
    for (const auto& progress : due) {
        co_await ProcessMilestone(progress);
    }
}

void HuntManager::RemoveHuntAvailableNotice() {
    if (SE_RequestRemoveMessageByCategorizer) {
        SE_RequestRemoveMessageByCategorizer->Raise(
            message_keys::HuntAvailable.Categorizer());
    }
}

// Makes choices if the party is free for a new hunt, then brings the offered list and the notice
// in line with the party's choices. It can be called repeatedly: existing choices are published
// again, not drawn again.
void HuntManager::CheckPartyMilestoneProgress() {
    const std::shared_ptr<CharacterParty> party = Party();
    if (!party) {
        return;
    }
    // A running hunt, choices still open or a reached cap each block a new draw.
    if (!party->GetCurrentHunt() && party->huntChoiceOptions.empty() &&
        CompletedHuntCount(party.get()) < MaxHunts()) {
        for (const auto& progress : party->milestoneProgress) {
            // One milestone is used per draw. If two are complete, the second waits until the
            // first one's hunt has been chosen and redeemed.
            if (progress && progress->Completed && !progress->HuntChoicesGenerated) {
                GenerateHuntChoicesForParty(progress);
                break;
            }
        }
    }
    // Also reached when nothing was generated, in which case an old notice must not remain.
    if (party->huntChoiceOptions.empty()) {
        RemoveHuntAvailableNotice();
        return;
    }
    if (SO_HuntChoiceOptions) {
        auto& offered = *SO_HuntChoiceOptions->Values();
        // Rebuilt from ids, so choices saved in an earlier session become catalogue hunts again.
        // An id the catalogue lacks is not offered, though it stays in the party's list.
        offered.clear();
        for (const auto& id : party->huntChoiceOptions) {
            if (auto hunt = HuntById(id)) {
                offered.push_back(hunt);
            }
        }
    }
    Raise(SE_HuntOptionsUpdated);
    Raise(SE_RequestAddMessageForHuntAvailable);
}

// Draws up to three different hunts the party has not completed, starting near the motivation of
// its latest hunt and then aiming for variety. The chosen ids go to the party and the hunts
// themselves to the offered list.
void HuntManager::GenerateHuntChoicesForParty(const std::shared_ptr<PartyMilestoneProgress>& milestoneProgress) {
    const std::shared_ptr<CharacterParty> party = Party();
    if (!party || !SO_Hunts) {
        return;
    }
    std::vector<std::shared_ptr<Hunt>> candidates;
    for (const auto& hunt : *SO_Hunts->Values()) {
        if (hunt) {
            candidates.push_back(hunt);
        }
    }
    Motivation last = Motivation::None;
    std::shared_ptr<InstancedHunt> latest;
    for (const auto& done : party->huntsCompleted) {
        // Picks the latest finish date; hunts without a date are ignored, and on a tie the earlier
        // list entry wins.
        if (done && done->CompletedDateSeconds > 0 &&
            (!latest || done->CompletedDateSeconds > latest->CompletedDateSeconds)) {
            latest = done;
        }
    }
    if (latest) {
        // Choices can be made during loading, when a redeemed hunt is finished off before
        // LoadHuntInfo has bound the completed ones, so the lookup is repeated here.
        if (!latest->Item) {
            latest->Item = HuntById(latest->KeyId);
        }
        if (latest->Item) {
            last = latest->Item->PrimaryMotivation;
        }
    }
    // Completed hunts are never offered again, so the candidates shrink with each finished hunt.
    // Null entries were dropped above, which is why hunt needs no test here.
    std::erase_if(candidates, [&party](const auto& hunt) {
        return std::any_of(party->huntsCompleted.begin(), party->huntsCompleted.end(),
                           [&hunt](const auto& done) { return done && done->KeyId == hunt->KeyId; });
    });
    std::vector<std::shared_ptr<Hunt>> chosen;
    // The pool must not be empty, and the index relies on Range leaving out its upper bound: a
    // pool of 4 needs 0 to 3.
    const auto pick = [this](const std::vector<std::shared_ptr<Hunt>>& pool) {
        return pool[static_cast<std::size_t>(Draws().Range(0, static_cast<int>(pool.size())))];
    };
    const auto where = [&candidates](auto test) {
        std::vector<std::shared_ptr<Hunt>> pool;
        std::copy_if(candidates.begin(), candidates.end(), std::back_inserter(pool), test);
        return pool;
    };
    // Each pass removes its pick from the candidates, so the loop ends and no hunt comes up twice.
    // Fewer than three are chosen when fewer remain. Say the last hunt had motivation A and the
    // primaries left are A, A, B and C: the first pick is one of the A hunts, the second is B or
    // C, and the third is the other of those two.
    while (chosen.size() < 3 && !candidates.empty()) {
        std::vector<std::shared_ptr<Hunt>> pool;
        if (chosen.empty()) {
            // The first pick prefers the last motivation as a hunt's primary one, then as its
            // secondary one.
            if (last != Motivation::None) {
                pool = where([last](const auto& h) { return h->PrimaryMotivation == last; });
                if (pool.empty()) {
                    pool = where([last](const auto& h) { return h->SecondaryMotivation == last; });
                }
            }
        } else {
            // Compares with the primary motivations chosen so far, and the fallback below tests a
            // candidate's secondary motivation against those same primaries.
            const auto taken = [&chosen](Motivation m) {
                return std::any_of(chosen.begin(), chosen.end(),
                                   [m](const auto& c) { return c->PrimaryMotivation == m; });
            };
            pool = where([&taken](const auto& h) { return !taken(h->PrimaryMotivation); });
            if (pool.empty()) {
                pool = where([&taken](const auto& h) { return !taken(h->SecondaryMotivation); });
            }
        }
        // No preference could be met, so every remaining candidate is allowed. This also keeps
        // pick from getting an empty pool.
        if (pool.empty()) {
            pool = candidates;
        }
        const std::shared_ptr<Hunt> hunt = pick(pool);
        chosen.push_back(hunt);
        std::erase(candidates, hunt);
    }
    party->huntChoiceOptions.clear();
    for (const auto& hunt : chosen) {
        party->huntChoiceOptions.push_back(hunt->KeyId);
    }
    if (SO_HuntChoiceOptions) {
        *SO_HuntChoiceOptions->Values() = chosen;
    }
    Raise(SE_HuntOptionsUpdated);
    // Set so that CheckPartyMilestoneProgress does not draw for this milestone again, and so that
    // OnRequestBeginHunt can find the milestone the choices came from.
    if (milestoneProgress) {
        milestoneProgress->HuntChoicesGenerated = true;
    }
}

// ---- the current hunt ----

void HuntManager::OnRequestBeginHunt(const std::string& huntId) {
    // Only a hunt currently on offer can begin. Since the choices are cleared below, a repeated
    // request for the same hunt is ignored.
    const std::shared_ptr<CharacterParty> party = Party();
    if (!party || std::find(party->huntChoiceOptions.begin(), party->huntChoiceOptions.end(), huntId) ==
                      party->huntChoiceOptions.end()) {
        return;
    }
    auto hunt = std::make_shared<InstancedHunt>();
    hunt->KeyId = huntId;
    hunt->Item = HuntById(huntId);
    hunt->StartedDateSeconds = NowSeconds();
    // Ties the hunt to the first milestone that has produced choices but no hunt yet. Marking it
    // as commenced keeps the next hunt from claiming it again.
    for (const auto& progress : party->milestoneProgress) {
        if (progress && progress->HuntChoicesGenerated && !progress->HuntCommenced) {
            hunt->AssociatedMilestone = progress->Milestone;
            hunt->AssociatedMilestoneId = progress->KeyId;
            progress->HuntCommenced = true;
            break;
        }
    }
    // The current hunt must be set before LoadCurrentHunt, which reads it back from the party.
    party->SetCurrentHunt(hunt);
    party->huntChoiceOptions.clear();
    if (SO_HuntChoiceOptions) {
        SO_HuntChoiceOptions->Values()->clear();
    }
    RemoveHuntAvailableNotice();
    LoadCurrentHunt();
}

// Rebuilds what the current hunt needs at run time from its saved ids. Both LoadHuntInfo and a
// newly begun hunt come through here, so it has to work on a hunt that has been loaded before as
// well as on a new one.
void HuntManager::LoadCurrentHunt() {
    const std::shared_ptr<CharacterParty> party = Party();
    const std::shared_ptr<InstancedHunt> hunt = party ? party->GetCurrentHunt() : nullptr;
    if (!hunt) {
        return;
    }
    hunt->Item = HuntById(hunt->KeyId);
    if (!hunt->Item) {
        Debug::LogWarningFormat("Current hunt {0} is not in the catalogue; kept, it cannot complete", hunt->KeyId);
    }
    if (!hunt->AssociatedMilestone && !hunt->AssociatedMilestoneId.empty()) {
        for (const auto& progress : party->milestoneProgress) {
            if (progress && progress->KeyId == hunt->AssociatedMilestoneId) {
                hunt->AssociatedMilestone = progress->Milestone;
            }
        }
    }
    // Cleared first, as a second load would otherwise list each requirement twice.
    hunt->collectibles.clear();
    if (hunt->Item) {
        // Taken by reference, so the collectible that is looked up is also written into the shared
        // catalogue hunt.
        for (auto& need : hunt->Item->Collectibles) {
            need.Collectible = CollectibleById(need.CollectibleId);
            auto requirement = std::make_shared<InstancedHuntCollectible>();
            requirement->QuantityNeeded = need.QuantityNeeded;
            // The requirement points at the party's own counter, not at a copy, so whatever
            // ProcessCollectibleReward adds shows in the hunt at once. If the party has none, a
            // new counter is put in both places.
            auto counter = std::find_if(party->acquiredCollectibles.begin(), party->acquiredCollectibles.end(),
                                        [&need](const auto& c) { return c && c->KeyId == need.CollectibleId; });
            if (counter == party->acquiredCollectibles.end()) {
                auto made = std::make_shared<InstancedCollectible>();
                made->KeyId = need.CollectibleId;
                made->Collectible = need.Collectible;
                party->acquiredCollectibles.push_back(made);
                requirement->InstancedCollectible = made;
            } else {
                requirement->InstancedCollectible = *counter;
            }
            hunt->collectibles.push_back(requirement);
        }
    }
    CheckHuntCompletion();
    Raise(SE_CurrentHuntUpdated);
}

// May run many times for the same finished hunt, for example on each load until it is redeemed.
// Prizes that were already drawn are kept, and the completed message is requested again.
void HuntManager::CheckHuntCompletion() {
    const std::shared_ptr<CharacterParty> party = Party();
    const std::shared_ptr<InstancedHunt> hunt = party ? party->GetCurrentHunt() : nullptr;
    if (!hunt || !hunt->Completed(NowSeconds())) {
        return;
    }
    Debug::Log("Checking Hunt Completion");
    // Once prizes are stored, later calls skip this block, so the player keeps the same draw and
    // the renown is not requested a second time.
    if (hunt->Rewards.empty() && hunt->Item) {
        for (const HuntReward& line : hunt->Item->Rewards) {
            std::vector<std::shared_ptr<MotivationCollectible>> pool;
            if (SO_MotivationCollectibles) {
                for (const auto& prize : *SO_MotivationCollectibles->Values()) {
                    if (prize && prize->Motivation == line.CollectibleMotivation) {
                        pool.push_back(prize);
                    }
                }
            }
            if (pool.empty()) {
                Debug::LogWarningFormat("Hunt {0}: no prize of motivation {1}; that line is skipped", hunt->KeyId,
                                        static_cast<int>(line.CollectibleMotivation));
                continue;
            }
            // Draws with replacement, so a prize can repeat: a quantity of 3 from a pool of 2 must
            // contain a duplicate. Copies are stored, so the hunt's prizes do not depend on the
            // catalogue list afterwards.
            for (std::int32_t i = 0; i < line.Quantity; ++i) {
                hunt->Rewards.push_back(*pool[static_cast<std::size_t>(Draws().Range(0, static_cast<int>(pool.size())))]);
            }
        }
        if (SE_EarnRenownRequest) {
            SE_EarnRenownRequest->Raise(RenownEarningType::FinishHunt);
        }
    }
    // A hunt already marked as redeemed but still current goes straight on to redemption, without
    // another completed message.
    if (hunt->Redeemed) {
        StartRedemption();
        return;
    }
    if (SE_RequestAddMessageForHuntCompleted) {
        SE_RequestAddMessageForHuntCompleted->Raise(hunt);
    }
    Raise(SE_CurrentHuntUpdated);
}

// Lets plain callbacks start the redemption without waiting for it. They may carry on while
// milestone rewards are still being paid.
engine::FireAndForget HuntManager::StartRedemption() {
    co_await OnRedeemHuntRewardsAsync();
}

// Adds the prizes to the party's counters, files the hunt as completed, pays the reward milestones
// this reaches and then saves. Without a completed current hunt it does nothing.
engine::Task<void> HuntManager::OnRedeemHuntRewardsAsync() {
    const std::shared_ptr<CharacterParty> party = Party();
    const std::shared_ptr<InstancedHunt> hunt = party ? party->GetCurrentHunt() : nullptr;
    if (!hunt || !hunt->Completed(NowSeconds())) {
        co_return;
    }
    const bool sameId = std::any_of(party->huntsCompleted.begin(), party->huntsCompleted.end(),
                                    [&hunt](const auto& h) { return h && h->KeyId == hunt->KeyId; });
    if (sameId || !hunt->Redeemed) {
        for (const MotivationCollectible& prize : hunt->Rewards) {
            auto counter = std::find_if(party->acquiredHuntRewards.begin(), party->acquiredHuntRewards.end(),
                                        [&prize](const auto& c) { return c && c->KeyId == prize.keyId; });
            if (counter == party->acquiredHuntRewards.end()) {
                auto made = std::make_shared<InstancedMotivationCollectible>();
                made->KeyId = prize.keyId;
                if (SO_MotivationCollectibles) {
                    for (const auto& entry : *SO_MotivationCollectibles->Values()) {
                        if (entry && entry->keyId == prize.keyId) {
                            made->Collectible = entry;
                        }
                    }
                }
                party->acquiredHuntRewards.push_back(made);
                // Until here counter is the old end position, which push_back may invalidate, so
                // it is pointed at the new last element before it is used.
                counter = std::prev(party->acquiredHuntRewards.end());
            }
            (*counter)->QuantityFound = WrapAdd32((*counter)->QuantityFound, 1);
        }
    }
    // Drops any earlier entry with this id, so a hunt counts once towards MaxHunts and the reward
    // milestones. The new entry must be in place before the counts below, which include it.
    std::erase_if(party->huntsCompleted, [&hunt](const auto& h) { return h && h->KeyId == hunt->KeyId; });
    party->huntsCompleted.push_back(hunt);
    if (SE_RequestSetHistoryMetric) {
        SE_RequestSetHistoryMetric->Raise(MetricCategory::HuntsComplete, 0);
    }
    // Cleared before the first wait, so a second request meanwhile does nothing.
    party->SetCurrentHunt(nullptr);
    if (RewardMilestonesManager && SO_RewardMilestones) {
        // A copy of the list, because the loops below wait between elements and the shared list
        // could change in the meantime.
        const auto milestones = *SO_RewardMilestones->Values();
        const auto granted = [&party](const RewardMilestone& m) {
            return std::find(party->completedRewardMilestones.begin(), party->completedRewardMilestones.end(),
                             m.KeyId) != party->completedRewardMilestones.end();
        };
        const std::int32_t done = CompletedHuntCount(party.get());
        for (const auto& m : milestones) {
            // Pays each milestone reached and not yet granted, not just the newest: with 5 hunts
            // done, open milestones at 1, 3 and 5 are all paid. The granted test reads the party
            // anew for each one, so it sees what earlier waits have added.
            if (m && m->Category == RewardMilestoneCategory::HuntNumCompletion && !granted(*m) &&
                m->MinQuantity <= done) {
                co_await RewardMilestonesManager->RewardMilestoneReward(m);
            }
        }
        const Motivation primary = hunt->Item ? hunt->Item->PrimaryMotivation : Motivation::None;
        for (const auto& m : milestones) {
            if (!m || m->Category != RewardMilestoneCategory::CompleteMotivationHunts || granted(*m) ||
                m->PrimaryMotivation != primary) {
                continue;
            }
            // Counts completed hunts with the same primary motivation, this one included. Hunts
            // without a catalogue entry cannot be matched and are left out.
            const auto count = std::count_if(party->huntsCompleted.begin(), party->huntsCompleted.end(),
                                             [primary](const auto& h) {
                                                 return h && h->Item && h->Item->PrimaryMotivation == primary;
                                             });
            if (count >= m->MinQuantity) {
                co_await RewardMilestonesManager->RewardMilestoneReward(m);
            }
        }
    }
    if (CompletedHuntCount(party.get()) < MaxHunts()) {
        CheckPartyMilestoneProgress();
    }
    // Saved after the milestone check, so the next hunt choices go into the same save as the
    // finished hunt and its prizes.
    if (IDataSource* gateway = CurrentDataSource ? CurrentDataSource->GameDataGateway() : nullptr) {
        gateway->SaveCharacterParty(party, true);
    }
    Raise(SE_CurrentHuntUpdated);
    if (SE_RequestRemoveMessageByCategorizer) {
        SE_RequestRemoveMessageByCategorizer->Raise(
            message_keys::HuntComplete.Categorizer());
    }
}

// ---- collectibles ----

std::vector<std::shared_ptr<Collectible>> HuntManager::GetCollectiblesByDropRestriction(
    const RewardSource& sourceInfo) const {
    return CollectiblesRestrictedTo(SO_AvailableCollectibles, sourceInfo);
}

// Lists each collectible once for every piece still missing: with 5 needed and 2 found it appears
// three times. The length of the list is thus the total number of pieces missing.
std::vector<std::shared_ptr<Collectible>> HuntManager::NeededCollectibles() const {
    std::vector<std::shared_ptr<Collectible>> needed;
    const std::shared_ptr<CharacterParty> party = Party();
    const std::shared_ptr<InstancedHunt> hunt = party ? party->GetCurrentHunt() : nullptr;
    if (!hunt) {
        return needed;
    }
    for (const auto& requirement : hunt->collectibles) {
        const auto& counter = requirement ? requirement->InstancedCollectible : nullptr;
        if (!counter || !counter->Collectible) {
            continue;
        }
        // Computed in 64 bits so the subtraction cannot overflow. With more found than needed the
        // result is negative, and the loop adds nothing.
        const std::int64_t missing = static_cast<std::int64_t>(requirement->QuantityNeeded) - counter->QuantityFound;
        for (std::int64_t i = 0; i < missing; ++i) {
            needed.push_back(counter->Collectible);
        }
    }
    return needed;
}

// Adds the collectible to the party's counter, then pays what the new count has reached: quantity
// thresholds, the collectible's set and finally the current hunt. All three read the counter, so
// it has to be updated first.
engine::Task<void> HuntManager::ProcessCollectibleReward(std::shared_ptr<CollectibleReward> reward,
                                                         std::int32_t quantity) {
    const std::shared_ptr<CharacterParty> party = Party();
    if (!party || !reward || !reward->Item) {
        co_return;
    }
    const std::shared_ptr<Collectible> item = reward->Item;
    auto at = std::find_if(party->acquiredCollectibles.begin(), party->acquiredCollectibles.end(),
                           [&item](const auto& c) { return c && c->KeyId == item->keyId; });
    // Held as a shared pointer, not as an iterator, because the list may grow during the waits
    // below.
    std::shared_ptr<InstancedCollectible> counter;
    if (at != party->acquiredCollectibles.end()) {
        counter = *at;
        // Added in 64 bits and capped at kMaxInt32, so a huge count stays at the top instead of
        // wrapping to a negative one.
        counter->QuantityFound = static_cast<std::int32_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(counter->QuantityFound) + quantity, kMaxInt32));
        counter->Collectible = item;
        if (SE_InstancedCollectibleUpdated) {
            SE_InstancedCollectibleUpdated->Raise(counter);
        }
    } else {
        counter = std::make_shared<InstancedCollectible>();
        counter->KeyId = item->keyId;
        counter->Collectible = item;
        counter->QuantityFound = quantity;
        party->acquiredCollectibles.push_back(counter);
        Raise(SE_NewCollectibleReceived);
    }
    if (SE_RequestSetHistoryMetric) {
        SE_RequestSetHistoryMetric->Raise(MetricCategory::CollectiblesFound, 0);
    }
    // Gathers the unpaid thresholds the count has reached, which may be several at once: going
    // from 4 to 10 with thresholds at 5 and 10 makes both due.
    std::vector<CollectibleQuantityReward> due;
    for (const auto& threshold : item->rewards) {
        const bool paid = std::find(counter->awardsAchieved.begin(), counter->awardsAchieved.end(),
                                    threshold.IdKey) != counter->awardsAchieved.end();
        if (!paid && threshold.Quantity <= counter->QuantityFound) {
            due.push_back(threshold);
        }
    }
    for (const auto& threshold : due) {
        // Recorded only after its message was posted. Otherwise the threshold remains due and is
        // tried again the next time this collectible is received.
        if (co_await ProcessCollectibleQuantityReward(threshold, counter)) {
            counter->awardsAchieved.push_back(threshold.IdKey);
        }
    }
    co_await CheckCollectibleSetCompletion(item->SetId);
    CheckHuntCompletion();
}

// Joins both ids, as in gem_t5, so that different collectibles can use the same threshold id
// without sharing a message.
std::string HuntManager::ThresholdMessageId(const InstancedCollectible& counter,
                                            const CollectibleQuantityReward& item) {
    return counter.KeyId + "_" + item.IdKey;
}

// Looks up the gateway on each call. Without one the null is passed on: dungeon keys then give no
// entry, while amount rewards still work.
engine::Task<std::shared_ptr<RewardHistoryItem>> HuntManager::RewardEntry(CollectibleRewardType type,
                                                                          std::string idKey, std::int32_t amount) {
    co_return co_await CollectibleRewardEntry(CurrentDataSource ? CurrentDataSource->GameDataGateway() : nullptr,
                                              type, std::move(idKey), amount);
}

// True means the caller may record the reward as paid; false means it stays due. An empty list
// counts as not posted.
bool HuntManager::PostRewardMessage(const std::shared_ptr<MessageCategorizer>& categorizer, const std::string& id,
                                    const std::vector<std::shared_ptr<RewardHistoryItem>>& entries) {
    if (!SE_RequestAddMessageForRewardList || entries.empty()) {
        return false;
    }
    // The history is searched right after this call, so the listener has to add the message before
    // Raise returns. The list is copied but its entries are shared, which makes the pointer
    // comparison below possible.
    SE_RequestAddMessageForRewardList->Raise(categorizer, id,
                                             std::make_shared<std::vector<std::shared_ptr<RewardHistoryItem>>>(entries));
    if (!SO_MessageHistory) {
        return false;
    }
    // Before the history is read the message waits in the manager's pending list.
    if (!SO_MessageHistory->Initialized) {
        return true;
    }
    // A matching id alone is not enough, since an older message may carry it. Finding this call's
    // first entry, compared by pointer, shows that this very message was added.
    for (const auto& message : SO_MessageHistory->Value()->Messages()) {
        if (message && message->IdKey == id &&
            std::find(message->rewardList.begin(), message->rewardList.end(), entries.front()) !=
                message->rewardList.end()) {
            return true;
        }
    }
    Debug::LogWarningFormat("Reward message {0} was not added; its reward stays due", id);
    return false;
}

// Both arguments are taken by value, so they stay valid while the coroutine waits. No entry, as
// for an upgrade or a missing dungeon key, gives false.
engine::Task<bool> HuntManager::ProcessCollectibleQuantityReward(CollectibleQuantityReward item,
                                                                 std::shared_ptr<InstancedCollectible> collectible) {
    if (!collectible) {
        co_return false;
    }
    const auto entry = co_await RewardEntry(item.RewardType, item.IdKey, item.RewardQuantity);
    if (!entry) {
        co_return false;
    }
    auto categorizer = message_keys::CollectibleThreshold.Categorizer();
    // The id stands in for the name when the collectible is not bound or has no name key.
    const std::string nameKey = collectible->Collectible ? collectible->Collectible->displayNameKey : std::string();
    categorizer->replacements.push_back(
        {"item", nameKey.empty() ? collectible->KeyId : localisation::Localization::Global().GetTranslation(nameKey)});
    // This is the threshold reached, not the amount paid: a threshold of 5 that pays 200 shows 5.
    categorizer->replacements.push_back({"x", std::to_string(item.Quantity)});
    co_return PostRewardMessage(categorizer, ThresholdMessageId(*collectible, item), {entry});
}

engine::Task<std::shared_ptr<RewardHistoryItem>> HuntManager::ProcessCollectibleSetCompleteReward(
    CollectibleSetCompleteReward item) {
    // The cast keeps the number, so both enums must use the same values for the same kinds.
    co_return co_await RewardEntry(static_cast<CollectibleRewardType>(item.RewardType), item.IdKey,
                                   item.RewardQuantity);
}

// Pays and records a set once each of its members has been found, and returns true only for the
// call that records it. The steps run from pure checks through building rewards to posting them,
// so a failure on the way leaves the set due for a later call.
engine::Task<bool> HuntManager::CheckCollectibleSetCompletion(std::string setId) {
    const std::shared_ptr<CharacterParty> party = Party();
    if (!party || std::find(party->completedCollectibleSets.begin(), party->completedCollectibleSets.end(),
                            setId) != party->completedCollectibleSets.end()) {
        co_return false;
    }
    std::shared_ptr<CollectibleSet> set;
    if (SO_CollectibleSets) {
        for (const auto& s : *SO_CollectibleSets->Values()) {
            if (s && s->KeyId == setId) {
                set = s;
            }
        }
    }
    // A set without rewards is never recorded as complete.
    if (!set || set->rewards.empty()) {
        co_return false;
    }
    // One piece of each member is enough. A counter at zero does not count, as LoadCurrentHunt
    // creates counters for collectibles not yet found; a null member blocks the set.
    for (const auto& member : set->Collectibles) {
        const bool found = member && std::any_of(party->acquiredCollectibles.begin(),
                                                 party->acquiredCollectibles.end(), [&member](const auto& c) {
                                                     return c && c->KeyId == member->keyId && c->QuantityFound > 0;
                                                 });
        if (!found) {
            co_return false;
        }
    }
    // The rewards are made first: a set is recorded only once what it pays
    // really reached the player (a missing dungeon key leaves it due).
    std::vector<std::shared_ptr<RewardHistoryItem>> entries;
    bool unpaid = false;
    for (const auto& reward : set->rewards) {
        if (auto entry = co_await ProcessCollectibleSetCompleteReward(reward)) {
            // An upgrade gives no entry by design, so it does not hold the set back; any other
            // missing entry does. One unpaid reward stops the whole set, including entries already
            // built, so nothing is paid in part.
            entries.push_back(std::move(entry));
        } else if (reward.RewardType != CollectibleSetRewardType::Upgrade) {
            unpaid = true;
        }
    }
    // The list is searched again because another call may have recorded this set during the waits
    // above; without this it could be paid twice. From here to the end there is no further wait.
    if (unpaid || std::find(party->completedCollectibleSets.begin(), party->completedCollectibleSets.end(),
                            setId) != party->completedCollectibleSets.end()) {
        co_return false;
    }
    // Keyed by the set's own id, as two sets may share a display name; the name comes as a parameter.
    auto notice = message_keys::CollectibleSetComplete.Categorizer();
    notice->replacements.push_back({"set", localisation::Localization::Global().GetTranslation(set->DisplayNameKey)});
    // A set that holds only upgrades has no entries, so it skips the message and is still
    // recorded.
    if (!entries.empty() && !PostRewardMessage(notice, set->KeyId, entries)) {
        co_return false;
    }
    if (SE_EarnRenownRequest) {
        SE_EarnRenownRequest->Raise(RenownEarningType::FinishCollectibleSet);
    }
    // Recorded only after the message went through, and from then on the first check of this
    // method turns the set away.
    party->completedCollectibleSets.push_back(setId);
    if (SE_RequestSetHistoryMetric) {
        SE_RequestSetHistoryMetric->Raise(MetricCategory::SetsComplete, 0);
    }
    AnalyticsManager::LogEvent("HUNT_SetComplete", cloud::ParameterNames::ItemId, set->KeyId);
    co_return true;
}

}  // namespace vr
