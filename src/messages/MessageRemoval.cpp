// Closing, dismissing, re-arming and removing messages, and the periodic check.
#include "messages/MessagesManager.h"

#include "common/Debug.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "platform/engine/Node.h"
#include "platform/engine/Time.h"

#include <algorithm>

namespace vr {

namespace {

// A reward message whose rewards are all applied: kept dismissed, a re-arm
// would offer rewards already paid out.
bool PaidOutReward(const InstancedMessage& message) {
    // An empty list does not count as paid out. A null record counts as redeemed, so it cannot
    // hold the message back.
    return message.Item && message.Item->Category == MessageCategory::Reward && !message.rewardList.empty() &&
           std::all_of(message.rewardList.begin(), message.rewardList.end(),
                       [](const auto& record) { return !record || record->Redeemed(); });
}

}  // namespace

// True means the message was marked dismissed, signalled and saved here, and the caller must leave
// it in the list. False means nothing was touched and the ordinary removal goes on.
bool MessagesManager::CheckRemovalOfEventMessage(const std::shared_ptr<InstancedMessage>& message) {
    if (!message || !message->Item || message->Item->MessageFrequency != FrequencyType::OncePerEvent) {
        return false;
    }
    const std::string own = message->FrequencyInfo ? message->FrequencyInfo->IdKey : std::string();
    const std::string current = Neighbours.CurrentEventId ? Neighbours.CurrentEventId() : std::string();
    const std::string previous = Neighbours.PreviousEventId ? Neighbours.PreviousEventId() : std::string();
    bool keep = false;
    // A started or ending notice is kept only while its own event is the current one: own "e7"
    // with current "e7" is kept, with "e8" or no current event it is not. An ended notice is
    // compared with the previous event, and is also kept when no previous event is known.
    switch (message->Item->Trigger) {
        case MessageTrigger::EventStarted:
        case MessageTrigger::EventEnding:
            keep = !current.empty() && current == own;
            break;
        case MessageTrigger::EventEnded:
            keep = previous.empty() || previous == own;
            break;
        default:
            break;
    }
    if (!keep) {
        return false;
    }
    message->Dismissed = true;
    Signal();
    Save();
    return true;
}

// Neither signals nor saves: CreateFollowUps leaves that to the handler that closed the message.
// Null comes back for a null template or when ReplaceOutdated returns false.
std::shared_ptr<InstancedMessage> MessagesManager::AddMessageWithVrcMessage(
    const std::shared_ptr<VrcMessage2>& item) {
    if (!item || !ReplaceOutdated(item, {}, false)) {
        return nullptr;
    }
    auto message = std::make_shared<InstancedMessage>();
    message->IdKey = item->IdKey;
    message->VrcMessageId = item->IdKey;
    message->Item = item;
    message->Version = item->Version;
    SetExpiration(*message);
    // The message gets its own copy, since ReArmNextAutoTrigger erases used triggers from it.
    message->autoActionTriggers = item->autoActionTriggers;
    Messages().push_back(message);
    return message;
}

void MessagesManager::CreateFollowUps(const InstancedMessage& closed, bool logTriggerIds) {
    if (!SO_VrcMessages || closed.IdKey.empty()) {
        return;
    }
    // A copy: creating a follow-up must not walk a list it changes.
    const auto catalogue = *SO_VrcMessages->Values();
    for (const auto& item : catalogue) {
        if (item && item->Trigger == MessageTrigger::CloseMessage && !item->TriggerId.empty() &&
            item->TriggerId == closed.IdKey) {
            if (logTriggerIds) {
                Debug::LogFormat("TriggerId {0}", item->TriggerId);
            }
            AddMessageWithVrcMessage(item);
        }
    }
}

// Sets MinTimeSecs to the moment of the first retention trigger still ahead, in list order, and
// drops those already passed on the way. With 3600 seconds since first launch, quantities 1800 and
// 7200 and now at 10000, 1800 is erased and 7200 gives 10000 + 3600 = 13600. With nothing ahead,
// MinTimeSecs stays as it was. DisplayReference must exist before the call.
void MessagesManager::ReArmNextAutoTrigger(InstancedMessage& message, bool consumeFirstAhead,
                                           std::int64_t now) {
    const std::int64_t since = SecondsSinceFirstLaunch();
    auto& triggers = message.autoActionTriggers;
    for (auto at = triggers.begin(); at != triggers.end();) {
        if (at->TriggerType != AutoActionTriggerType::RetentionSeconds) {
            ++at;
            continue;
        }
        const std::int64_t ahead = static_cast<std::int64_t>(at->TriggerQuantity) - since;
        if (ahead <= 0) {
            at = triggers.erase(at);
            continue;
        }
        message.DisplayReference->MinTimeSecs = now + ahead;
        if (consumeFirstAhead) {
            triggers.erase(at);
        }
        return;
    }
}

void MessagesManager::OnRequestRemoveInstancedMessage(const std::shared_ptr<InstancedMessage>& message) {
    // When the event check keeps the message, it has already signalled and saved, and no
    // follow-ups are made.
    if (!message || !SO_MessageHistory || CheckRemovalOfEventMessage(message)) {
        return;
    }
    auto& list = Messages();
    if (std::find(list.begin(), list.end(), message) == list.end()) {
        return;
    }
    const auto& item = message->Item;
    if (!item || item->MessageType == VrcMessage2Type::Transient || PaidOutReward(*message)) {
        Remove(message);
    } else {
        message->Dismissed = true;
        const auto& restriction = item->DisplayRestriction;
        const std::int64_t now = Now();
        const bool timeSpan = restriction.RestrictionType == DisplayRestrictionType::TimeSpan;
        const bool nextAuto = restriction.RestrictionType == DisplayRestrictionType::NextAutoTrigger &&
                              !message->autoActionTriggers.empty();
        // The restriction is copied to the message because Tick looks only at the message's own
        // DisplayReference; a dismissed message without one is not brought back there.
        if (timeSpan || nextAuto) {
            if (!message->DisplayReference) {
                message->DisplayReference = std::make_shared<DisplayReference>();
            }
            message->DisplayReference->RestrictionType = restriction.RestrictionType;
        }
        if (timeSpan) {
            message->DisplayReference->MinTimeSecs = now + restriction.DelaySeconds;
        } else if (nextAuto) {
            ReArmNextAutoTrigger(*message, true, now);
        }
    }
    CreateFollowUps(*message, false);
    Signal();
    Save();
}

// Item must be set, as DismissOrTakeMatching checks before the call. Unlike
// OnRequestRemoveInstancedMessage, this makes no DisplayReference, so a message without one just
// stays dismissed, and the trigger it re-arms on stays in the list.
void MessagesManager::DismissByRemoval(InstancedMessage& message, std::int64_t now) {
    message.Dismissed = true;
    if (!message.DisplayReference) {
        return;
    }
    switch (message.DisplayReference->RestrictionType) {
        case DisplayRestrictionType::TimeSpan:
            message.DisplayReference->MinTimeSecs = now + message.Item->DisplayRestriction.DelaySeconds;
            break;
        case DisplayRestrictionType::NextAutoTrigger:
            if (!message.autoActionTriggers.empty()) {
                ReArmNextAutoTrigger(message, false, now);
            }
            break;
        default:
            break;
    }
}

// Permanent messages are dismissed in place, and event messages kept by CheckRemovalOfEventMessage
// stay too. The rest are returned, still in the list, for the caller to remove. Matches are
// gathered first because the event check signals and saves in mid-loop.
template <class Match>
MessageList MessagesManager::DismissOrTakeMatching(const Match& match) {
    MessageList matched;
    for (const auto& m : Messages()) {
        if (m && match(*m)) {
            matched.push_back(m);
        }
    }
    const std::int64_t now = Now();
    MessageList taken;
    for (const auto& m : matched) {
        if (m->Item && m->Item->MessageType == VrcMessage2Type::Permanent) {
            DismissByRemoval(*m, now);
        } else if (!m->Item || !CheckRemovalOfEventMessage(m)) {
            taken.push_back(m);
        }
    }
    return taken;
}

void MessagesManager::OnRequestRemoveMessageByCatSubCat(MessageCategory category,
                                                        MessageSubCategory subCategory) {
    if (!SO_MessageHistory) {
        return;
    }
    // Set for every hit, not only for those taken, so a request that merely dismissed messages is
    // still signalled and saved.
    bool any = false;
    const MessageList removed = DismissOrTakeMatching([&](const InstancedMessage& m) {
        const bool hit = !m.Item || (m.Item->Category == category && m.Item->SubCategory == subCategory);
        any = any || hit;
        return hit;
    });
    if (!any) {
        return;
    }
    for (const auto& m : removed) {
        Remove(m);
        CreateFollowUps(*m, true);
    }
    Signal();
    Save();
}

void MessagesManager::OnRequestRemoveMessageByCategorizer(
    const std::shared_ptr<MessageCategorizer>& categorizer) {
    if (!categorizer || !SO_MessageHistory) {
        return;
    }
    const MessageCategorizer& key = *categorizer;
    bool any = false;
    const MessageList removed = DismissOrTakeMatching([&](const InstancedMessage& m) {
        // A non-empty MessageId decides alone, by template id. Otherwise category, subcategory and
        // trigger must all agree, and a message without a template matches regardless.
        const bool hit =
            key.MessageId.empty()
                ? (!m.Item || (m.Item->Category == key.Category && m.Item->SubCategory == key.SubCategory &&
                               m.Item->Trigger == key.Trigger))
                : m.VrcMessageId == key.MessageId;
        any = any || hit;
        return hit;
    });
    if (!any) {
        return;
    }
    for (const auto& m : removed) {
        CreateFollowUps(*m, false);
    }
    for (const auto& m : removed) {
        Remove(m);
    }
    Signal();
    Save();
}

void MessagesManager::OnRequestRemoveEventMessagesNotEqualTo(const std::string& eventId) {
    if (!SO_MessageHistory) {
        return;
    }
    const auto removed = std::erase_if(Messages(), [&eventId](const std::shared_ptr<InstancedMessage>& m) {
        if (!m || !m->Item || m->Item->MessageFrequency != FrequencyType::OncePerEvent) {
            return false;
        }
        // A message without FrequencyInfo has an empty event id, so it goes whenever eventId is
        // not empty.
        const std::string own = m->FrequencyInfo ? m->FrequencyInfo->IdKey : std::string();
        return own != eventId;
    });
    Signal();
    if (removed > 0) {
        Save();
    }
}

void MessagesManager::OnForceRemoveInstancedMessages(
    const ListRef<std::shared_ptr<InstancedMessage>>& messages) {
    if (!SO_MessageHistory || !messages) {
        return;
    }
    for (const auto& m : *messages) {
        Remove(m);
    }
    Save();
    Signal();
}

void MessagesManager::Update() {
    Tick(GetTime().unscaledDeltaTime());
}

void MessagesManager::Tick(float unscaledSeconds) {
    if (!Loaded() || !SO_FirebasePlayerData || SO_FirebasePlayerData->RealCurrentTime().IsMinValue()) {
        return;
    }
    // Time that passes before the history is loaded and the real time is known does not count
    // towards the interval.
    t += unscaledSeconds;
    if (t < timerCheckInterval) {
        return;
    }
    t = 0.0f;
    const std::int64_t now = Now();
    bool changed = false;
    MessageList rearm;
    for (const auto& m : Messages()) {
        if (m && m->Dismissed && m->DisplayReference &&
            (m->DisplayReference->RestrictionType == DisplayRestrictionType::TimeSpan ||
             m->DisplayReference->RestrictionType == DisplayRestrictionType::NextAutoTrigger)) {
            rearm.push_back(m);
        }
    }
    for (const auto& m : rearm) {
        if (m->DisplayReference->MinTimeSecs > now) {
            continue;
        }
        changed = true;
        // Zero means no time to come back. A message due at 13600 is shown again by a check at
        // 13605 and its time is cleared; if it is dismissed again with no trigger ahead, the 0
        // stays and the next check removes it.
        if (m->DisplayReference->MinTimeSecs == 0) {
            Remove(m);
        } else {
            m->DisplayReference->MinTimeSecs = 0;
            m->Dismissed = false;
        }
    }
    // An Expiration of 0 never runs out. Coming last, this also takes an expired message that the
    // loop above has just brought back.
    changed |= std::erase_if(Messages(), [now](const std::shared_ptr<InstancedMessage>& m) {
                   return m && m->Expiration != 0 && m->Expiration <= now;
               }) > 0;
    if (changed) {
        Save();
        Signal();
    }
}

}  // namespace vr
