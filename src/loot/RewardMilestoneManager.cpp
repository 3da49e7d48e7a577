/*
 * Finds the reward milestones the party has met and offers their dungeon keys through a message
 * request. CheckAllRewardMilestones filters the list with PartyHasDungeon and IsMet, then hands
 * the hits one by one to RewardMilestoneReward, which checks again, loads the key and raises the
 * request. The dungeon itself is not unlocked here. The party's dungeons and the message history
 * are what hold back a repeated offer.
 */
#include "loot/RewardMilestoneManager.h"

#include "characters/records/CharacterParty.h"
#include "common/Debug.h"
#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/FirebasePlayerData.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "data/gateway/IDataSource.h"
#include "dungeons/records/KeyReward.h"
#include "dungeons/records/PartyDungeons.h"
#include "loot/records/RewardMilestone.h"
#include "messages/records/MessageHistory.h"
#include "messages/records/MessageKeys.h"

#include <algorithm>

namespace vr {

void RewardMilestoneManager::Bind(engine::AssetBinder& b) {
    b.Field("CurrentDataSource", CurrentDataSource);
    b.Field("SE_RequestAddMessageForRewardList", SE_RequestAddMessageForRewardList);
    b.Field("SO_MessageHistory", SO_MessageHistory);
    b.Field("SO_RewardMilestones", SO_RewardMilestones);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_FirebasePlayerData", SO_FirebasePlayerData);
    b.Field("SO_PartyDungeons", SO_PartyDungeons);
}

// Compares the same DungeonIdKey that UnlockDungeon writes for a key. With the variable unset the
// answer is false, so this check then holds no milestone back.
bool RewardMilestoneManager::PartyHasDungeon(const std::string& dungeonId) const {
    if (!SO_PartyDungeons) {
        return false;
    }
    const auto& dungeons = SO_PartyDungeons->Value()->DungeonInfo();
    return std::any_of(dungeons.begin(), dungeons.end(),
                       [&dungeonId](const auto& d) { return d && d->DungeonIdKey == dungeonId; });
}

bool RewardMilestoneManager::KeyAlreadyOffered(const std::string& dungeonId) const {
    if (!SO_MessageHistory) {
        return false;
    }
    for (const auto& message : SO_MessageHistory->Value()->Messages()) {
        // Only the first reward of a message is looked at, which fits the one-record list that
        // RewardMilestoneReward sends.
        if (!message || message->rewardList.empty() || !message->rewardList.front() ||
            message->rewardList.front()->RewardType != RewardType::AccessKey) {
            continue;
        }
        const auto key = std::dynamic_pointer_cast<KeyReward>(message->rewardList.front()->RewardItem());
        if (key && key->Item && key->Item->DungeonId == dungeonId) {
            return true;
        }
    }
    return false;
}

// Without a party no category is met, and neither is a category the switch does not list.
bool RewardMilestoneManager::IsMet(const RewardMilestone& milestone) const {
    const std::shared_ptr<CharacterParty> party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    if (!party) {
        return false;
    }
    const std::int64_t min = milestone.MinQuantity;
    switch (milestone.Category) {
        case RewardMilestoneCategory::HuntNumCompletion:
            return static_cast<std::int64_t>(party->huntsCompleted.size()) >= min;
        case RewardMilestoneCategory::CharacterLevel: {
            const auto all = party->AllCharacters();
            // One character at the level is enough; levels are not added up. With a minimum of 5,
            // levels 3 and 6 meet it, 3 and 4 do not.
            return std::any_of(all.begin(), all.end(),
                               [min](const auto& pc) { return pc && pc->CurrentLevel >= min; });
        }
        case RewardMilestoneCategory::AchievePartyMove:
            return static_cast<std::int64_t>(party->acquiredPartyMoves.size()) > min;
        case RewardMilestoneCategory::TotalDailyRolls: {
            // While there is no player data the pointer is null, which counts as not met even for
            // a minimum of 0.
            const auto& player = SO_FirebasePlayerData && SO_FirebasePlayerData->HasValue()
                                     ? SO_FirebasePlayerData->Value()
                                     : nullptr;
            return player && player->TotalRolls >= min;
        }
        case RewardMilestoneCategory::CompleteMotivationHunts:
            if (!HuntMotivation) {
                return false;
            }
            // A single completed hunt with the milestone's motivation is enough.
            return std::any_of(party->huntsCompleted.begin(), party->huntsCompleted.end(),
                               [this, &milestone](const auto& hunt) {
                                   return hunt && HuntMotivation(*hunt) == milestone.PrimaryMotivation;
                               });
        default:
            return false;
    }
}

engine::Task<void> RewardMilestoneManager::CheckAllRewardMilestones() {
    if (!SO_RewardMilestones) {
        co_return;
    }
    // The hits are gathered before the first co_await, since the milestone list could change while
    // a grant is suspended and break a loop over it. The shared pointers keep the hits alive until
    // their turn.
    std::vector<std::shared_ptr<RewardMilestone>> met;
    for (const auto& milestone : *SO_RewardMilestones->Values()) {
        if (milestone && !PartyHasDungeon(milestone->RewardId) && IsMet(*milestone)) {
            met.push_back(milestone);
        }
    }
    for (const auto& milestone : met) {
        co_await RewardMilestoneReward(milestone);
    }
}

engine::Task<bool> RewardMilestoneManager::RewardMilestoneReward(std::shared_ptr<RewardMilestone> milestone) {
    // The dungeon is checked again although the caller did so, because earlier grants of the same
    // pass may have been suspended and the state may have changed since. The milestone is held by
    // value so that it outlives the wait for the gateway.
    if (!milestone || milestone->RewardType != RewardMilestoneType::DungeonKey ||
        PartyHasDungeon(milestone->RewardId) || KeyAlreadyOffered(milestone->RewardId)) {
        co_return false;
    }
    IDataSource* gateway = CurrentDataSource ? CurrentDataSource->GameDataGateway() : nullptr;
    std::shared_ptr<DungeonKey> found;
    if (gateway) {
        found = co_await gateway->GetDungeonKeyById(milestone->RewardId);
    }
    // A missing gateway ends here just like an unknown id. Nothing has been changed at this point,
    // so a later check can try the milestone again.
    if (!found) {
        Debug::LogErrorFormat("Reward milestone {0}: no dungeon key {1} in the game data; nothing granted",
                              milestone->KeyId, milestone->RewardId);
        co_return false;
    }
    auto key = std::make_shared<KeyReward>();
    key->Item = found;
    auto record = std::make_shared<RewardHistoryItem>();
    record->RewardType = RewardType::AccessKey;
    record->SetRewardItem(key);
    auto categorizer = message_keys::DungeonKeyReward.Categorizer();
    if (SE_RequestAddMessageForRewardList) {
        SE_RequestAddMessageForRewardList->Raise(
            categorizer, milestone->RewardId,
            std::make_shared<std::vector<std::shared_ptr<RewardHistoryItem>>>(1, record));
    }
    // The party is read after the wait, so the id goes to the one that is current now, and the
    // search keeps each KeyId in the list once.
    if (const std::shared_ptr<CharacterParty> party =
            SO_CharacterParty ? SO_CharacterParty->Value : nullptr) {
        auto& done = party->completedRewardMilestones;
        if (std::find(done.begin(), done.end(), milestone->KeyId) == done.end()) {
            done.push_back(milestone->KeyId);
        }
    }
    co_return true;
}

}  // namespace vr
