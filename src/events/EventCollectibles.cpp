/*
 * Counts the event collectibles a player finds and turns the counts into rewards.
 * ProcessCollectibleReward is the main path: it makes sure the files are loaded, finds or creates
 * the set and the item, posts a message for each threshold newly reached, checks whether the set
 * is complete, and saves the set last. Rewards leave as history entries inside messages, not as
 * direct changes to holdings. Because the steps suspend, each one checks alive_ before it touches
 * members again.
 */
#include "events/EventCollectibles.h"

#include "characters/records/CharacterParty.h"
#include "common/AnalyticsManager.h"
#include "common/CheckedMath.h"
#include "common/Debug.h"
#include "common/Lifetime.h"
#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/IDataSource.h"
#include "data/gateway/VaultreachFileManager.h"
#include "events/EventParts.h"
#include "hunts/CollectibleRewardEntry.h"
#include "loot/records/RewardHistoryItem.h"
#include "loot/records/TypedRewards.h"
#include "messages/records/MessageKeys.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Asset.h"
#include "platform/localisation/Localization.h"
#include "progress/records/RenownConfig.h"

#include <algorithm>
#include <exception>

namespace vr {

void EventCollectibles::Bind(engine::AssetBinder& b) {
    b.Field("CurrentDataSource", CurrentDataSource);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_InstancedEventCollectibles", SO_InstancedEventCollectibles);
    b.Field("SE_EarnRenownRequest", SE_EarnRenownRequest);
    b.Field("SE_RequestAddMessageForRewardList", SE_RequestAddMessageForRewardList);
    b.Field("SE_NewEventCollectibleReceived", SE_NewEventCollectibleReceived);
    b.Field("SE_InstancedEventCollectibleUpdated", SE_InstancedEventCollectibleUpdated);
}

IDataSource* EventCollectibles::Gateway() const {
    return event_parts::Gateway(CurrentDataSource);
}

void EventCollectibles::LoadPlayerEventCollectibles() {
    IDataSource* gateway = Gateway();
    // Returning early leaves collectiblesLoaded_ false, so the next find tries the load again.
    if (!gateway || !SO_InstancedEventCollectibles) {
        return;
    }
    auto& values = *SO_InstancedEventCollectibles->Values();
    // Copied before the load, because the gateway call returns nothing used here and the merge
    // below reads the loaded sets from this same list. The copy's shared pointers also keep sets
    // alive that the load drops from it.
    const std::vector<std::shared_ptr<InstancedEventCollectibles>> held = values;
    gateway->GetPlayerEventCollectibles();
    collectiblesLoaded_ = true;
    // What memory holds was counted after the files were last written (or
    // could not be written): a reload never takes a find back.
    for (const auto& set : held) {
        if (!set) {
            continue;
        }
        const auto loaded = std::find_if(values.begin(), values.end(), [&set](const auto& s) {
            return s && s->SetIdKey == set->SetIdKey;
        });
        // A set that memory knows and the files lack is put back whole.
        if (loaded == values.end()) {
            values.push_back(set);
            continue;
        }
        // The load left this very object in place, so there is nothing to merge.
        if (*loaded == set) {
            continue;
        }
        // Merges item by item. If the file says 3 found with award a, and memory says 5 with
        // awards a and b, the loaded item ends at 5 with a and b. Counts take the maximum, not the
        // sum, as both describe the same finds.
        for (const auto& item : set->Items()) {
            if (!item) {
                continue;
            }
            auto& items = (*loaded)->Items();
            const auto same = std::find_if(items.begin(), items.end(),
                                           [&item](const auto& i) { return i && i->KeyId == item->KeyId; });
            if (same == items.end()) {
                items.push_back(item);
                continue;
            }
            (*same)->QuantityFound = std::max((*same)->QuantityFound, item->QuantityFound);
            for (const auto& award : item->awardsAchieved) {
                if (std::find((*same)->awardsAchieved.begin(), (*same)->awardsAchieved.end(), award) ==
                    (*same)->awardsAchieved.end()) {
                    (*same)->awardsAchieved.push_back(award);
                }
            }
            // The definition is filled in only when the loaded item has none; one that is present
            // is kept.
            if (!(*same)->Collectible) {
                (*same)->Collectible = item->Collectible;
            }
        }
    }
}

std::string EventCollectibles::ThresholdMessageId(const InstancedEventCollectible& found,
                                             const CollectibleQuantityReward& item) {
    // For a find k, a reward r and a threshold of 5 this gives k_r_5, so two thresholds paying the
    // same reward still get separate messages.
    return found.KeyId + "_" + item.IdKey + "_" + std::to_string(item.Quantity);
}

// The reward is taken by value: a coroutine's reference parameter could dangle once the caller
// goes on during a suspension.
engine::Task<void> EventCollectibles::ProcessCollectibleReward(std::shared_ptr<EventCollectibleReward> reward,
                                                          std::int32_t quantity) {
    if (!reward || !reward->Item || !SO_InstancedEventCollectibles) {
        co_return;
    }
    // Loading must come before counting, or a find would start a new item at its own quantity
    // while the files hold an earlier count.
    if (!collectiblesLoaded_) {
        LoadPlayerEventCollectibles();
    }
    std::weak_ptr<bool> alive = alive_;
    const std::shared_ptr<EventCollectible> item = reward->Item;
    std::string setId = item->SetId;
    Debug::LogFormat("SET ID {0}", setId);
    // An item without a set id of its own takes the set of the event it is restricted to. If there
    // is no gateway or no such event, the id stays empty.
    if (setId.empty()) {
        if (IDataSource* gateway = Gateway()) {
            const auto event = co_await gateway->GetDungeonEventById(item->RestrictionIdKey);
            if (!IsAlive(alive)) {
                co_return;
            }
            if (event) {
                setId = event->ColSetId;
            }
        }
    }
    Debug::LogFormat("after SET ID {0}", setId);
    // Looked up only after the wait above: the list may have changed meanwhile, and an iterator
    // taken earlier could be invalid.
    auto& sets = *SO_InstancedEventCollectibles->Values();
    auto setAt = std::find_if(sets.begin(), sets.end(), [&setId](const auto& s) { return s && s->SetIdKey == setId; });
    std::shared_ptr<InstancedEventCollectibles> set;
    if (setAt == sets.end()) {
        set = std::make_shared<InstancedEventCollectibles>();
        set->SetIdKey = setId;
        sets.push_back(set);
        Debug::Log("Col Set not found, creating");
    } else {
        set = *setAt;
    }
    auto& items = set->Items();
    auto colAt = std::find_if(items.begin(), items.end(),
                              [&item](const auto& c) { return c && c->KeyId == item->keyId; });
    std::shared_ptr<InstancedEventCollectible> col;
    if (colAt != items.end()) {
        col = *colAt;
        // The sum is made in double, which holds any sum of two 32-bit integers exactly, and is
        // then clamped. Adding 1 to a count of 2147483647 in 32-bit arithmetic would overflow.
        col->QuantityFound = ClampToInt32(static_cast<double>(col->QuantityFound) + static_cast<double>(quantity));
        // Refreshed on each find, so a held item follows the definition that came with the latest
        // reward.
        col->Collectible = item;
        if (SE_InstancedEventCollectibleUpdated) {
            SE_InstancedEventCollectibleUpdated->Raise(col);
        }
    } else {
        col = std::make_shared<InstancedEventCollectible>();
        col->Collectible = item;
        col->KeyId = item->keyId;
        col->QuantityFound = quantity;
        items.push_back(col);
        Debug::Log("Collectible not found. Creating");
        // A first find raises this event and not the update event above; a listener that wants
        // both cases needs both.
        RaiseIf(SE_NewEventCollectibleReceived);
    }
    Debug::Log("Saving collectible set");
    // Gathered as copies before anything is awaited, since the loop below adds to awardsAchieved.
    // With thresholds at 5 and 10, a find that lifts the count from 4 to 12 makes both due at
    // once.
    std::vector<CollectibleQuantityReward> due;
    for (const auto& threshold : item->rewards) {
        if (std::find(col->awardsAchieved.begin(), col->awardsAchieved.end(), threshold.IdKey) ==
                col->awardsAchieved.end() &&
            threshold.Quantity <= col->QuantityFound) {
            due.push_back(threshold);
        }
    }
    for (const auto& threshold : due) {
        const bool paid = co_await ProcessCollectibleQuantityReward(threshold, col);
        if (!IsAlive(alive)) {
            co_return;
        }
        // An award is marked only when its message went out. One that failed stays unmarked and is
        // due again at the item's next find.
        if (paid) {
            col->awardsAchieved.push_back(threshold.IdKey);
        }
    }
    // Runs after the find is in the list, because the completion check looks for each member among
    // the owned collectibles.
    co_await CheckCollectibleSetCompletion(setId);
    if (!IsAlive(alive)) {
        co_return;
    }
    // The set id names the save file, so an id that cannot do so ends here. The count and the
    // awards above have already been applied in memory.
    if (!VaultreachFileManager::IsEventFileId(setId)) {
        Debug::LogErrorFormat("The event collectible set id \"{0}\" cannot name a file; its finds stay in memory",
                              setId);
        co_return;
    }
    // Saved last, so that the file holds the new count together with the awards just marked.
    if (IDataSource* gateway = Gateway()) {
        gateway->SavePlayerEventCollectibles(set);
    }
}

engine::Task<std::shared_ptr<RewardHistoryItem>> EventCollectibles::RewardEntry(int type, std::string idKey,
                                                                           std::int32_t amount) {
    co_return co_await CollectibleRewardEntry(Gateway(), static_cast<CollectibleRewardType>(type), std::move(idKey),
                                              amount);
}

bool EventCollectibles::PostRewardMessage(const std::shared_ptr<MessageCategorizer>& categorizer, const std::string& id,
                                     const std::vector<std::shared_ptr<RewardHistoryItem>>& entries) const {
    // The result tells the caller whether a message was really raised; a threshold counts as paid
    // on that basis alone.
    if (!SE_RequestAddMessageForRewardList || entries.empty()) {
        return false;
    }
    SE_RequestAddMessageForRewardList->Raise(
        categorizer, id, std::make_shared<std::vector<std::shared_ptr<RewardHistoryItem>>>(entries));
    return true;
}

engine::Task<bool> EventCollectibles::ProcessCollectibleQuantityReward(
    CollectibleQuantityReward item, std::shared_ptr<InstancedEventCollectible> collectible) {
    if (!collectible) {
        co_return false;
    }
    std::weak_ptr<bool> alive = alive_;
    const auto entry = co_await RewardEntry(static_cast<int>(item.RewardType), item.IdKey, item.RewardQuantity);
    // No entry means that the reward could not be built, and false leaves the threshold open for a
    // later find.
    if (!entry || !IsAlive(alive)) {
        co_return false;
    }
    auto categorizer =
        message_keys::CollectibleThreshold.Categorizer();
    const std::string nameKey = collectible->Collectible ? collectible->Collectible->displayNameKey : std::string();
    // An item without a display name key shows its raw key, so the message still names something.
    categorizer->replacements.push_back(
        {"item", nameKey.empty() ? collectible->KeyId : localisation::Localization::Global().GetTranslation(nameKey)});
    // The message shows the threshold reached, not the amount of the reward.
    categorizer->replacements.push_back({"x", std::to_string(item.Quantity)});
    co_return PostRewardMessage(categorizer, ThresholdMessageId(*collectible, item), {entry});
}

// Builds the entry only. CheckCollectibleSetCompletion gathers the entries of the whole set and
// posts them as one message.
engine::Task<std::shared_ptr<RewardHistoryItem>> EventCollectibles::ProcessCollectibleSetCompleteReward(
    CollectibleSetCompleteReward item) {
    co_return co_await RewardEntry(static_cast<int>(item.RewardType), item.IdKey, item.RewardQuantity);
}

// True means that this call completed the set. False covers a set completed earlier, one still
// missing members, one without rewards, and a lookup that could not be made.
engine::Task<bool> EventCollectibles::CheckCollectibleSetCompletion(std::string setId) {
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    IDataSource* gateway = Gateway();
    if (!party || !gateway || setId.empty() ||
        std::find(party->completedEventCollectibleSets.begin(), party->completedEventCollectibleSets.end(),
                  setId) != party->completedEventCollectibleSets.end()) {
        co_return false;
    }
    std::weak_ptr<bool> alive = alive_;
    const auto set = co_await gateway->GetEventCollectibleSetById(setId);
    if (!IsAlive(alive) || !set || set->rewards.empty()) {
        co_return false;
    }
    // One find of each member is enough, whatever its quantity. Null members are passed over and
    // do not block completion.
    for (const auto& member : set->values) {
        if (member && !FindOwnedEventCollectible(SO_InstancedEventCollectibles, member->keyId)) {
            co_return false;
        }
    }
    if (SE_EarnRenownRequest) {
        SE_EarnRenownRequest->Raise(RenownEarningType::FinishCollectibleSet);
    }
    // Recorded before the waits below, so that another check running during them finds the set
    // already complete and does not reward it twice.
    party->completedEventCollectibleSets.push_back(setId);
    std::vector<std::shared_ptr<RewardHistoryItem>> entries;
    for (const auto& reward : set->rewards) {
        auto entry = co_await ProcessCollectibleSetCompleteReward(reward);
        if (!IsAlive(alive)) {
            co_return true;
        }
        // A reward that gives no entry is left out, and the others are still posted.
        if (entry) {
            entries.push_back(std::move(entry));
        }
    }
    if (!entries.empty()) {
        PostRewardMessage(message_keys::CollectibleSetComplete.Categorizer(),
                          set->DisplayNameKey, entries);
    }
    AnalyticsManager::LogEvent("HUNT_SetComplete", cloud::ParameterNames::ItemId, set->IdKey);
    // Saves the party because the list of completed sets lives there, not in the set's own file.
    gateway->SaveCharacterParty(party, false);
    co_return true;
}

}  // namespace vr
