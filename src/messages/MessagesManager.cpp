/*
 * Turns posts arriving as game events into message instances built from catalogue templates, and
 * keeps those instances in the player's saved history. A post is matched to a template, then
 * either refreshes the instance already held or builds a new one and passes it to Append. Append
 * queues it while the history is not loaded; afterwards it lists and signals it, and saves it when
 * asked to. LoadMessageHistory links saved instances to their templates, merges the queue, prunes
 * the list and then sets the Initialized flag, without which Save and Signal do nothing.
 */
#include "messages/MessagesManager.h"

#include "characters/records/PlayerCharacter.h"
#include "common/Debug.h"
#include "common/LocalizedStringExtensions.h"
#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "data/gateway/IDataSource.h"
#include "dungeons/records/KeyReward.h"
#include "messages/records/MessageKeys.h"
#include "platform/engine/Node.h"
#include "platform/localisation/Localization.h"

#include <algorithm>
#include <charconv>

namespace vr {

namespace {

// The same posting of a template: its version, and for a notice kept once per
// event, the same event.
bool SamePosting(const InstancedMessage& saved, const InstancedMessage& posted) {
    // A message without once-per-event frequency yields a blank id, so two such messages compare
    // by version alone. Version 3 for event "a" and version 3 for event "b" are different
    // postings.
    const auto eventOf = [](const InstancedMessage& m) {
        return m.FrequencyInfo && m.FrequencyInfo->Frequency == FrequencyType::OncePerEvent ? m.FrequencyInfo->IdKey
                                                                                             : std::string();
    };
    return saved.Version == posted.Version && eventOf(saved) == eventOf(posted);
}

template <class N>
std::optional<N> ParseWhole(const std::string& text) {
    // Accepts the text only if the whole of it is one number. "12" gives 12; "12a" stops at the
    // "a", short of the end, and gives nothing, as do an empty string and a value too large for N.
    N value{};
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || at != end || text.empty()) {
        return std::nullopt;
    }
    return value;
}

std::string AsTerm(const std::string& key) {
    return LocalizedStringExtensions::ToI2LocalizationTerm(key);
}

std::string Translated(const std::string& key) {
    return localisation::Localization::Global().GetTranslation(AsTerm(key));
}

bool HasParameter(const InstancedMessage& message, const std::string& key) {
    return std::any_of(message.messageStringReplacements.begin(), message.messageStringReplacements.end(),
                       [&key](const VrcParamValue& p) { return p.Key == key; });
}

std::string KeyDungeonName(const InstancedMessage& message) {
    for (const auto& reward : message.rewardList) {
        // The first access-key reward decides the answer: if it has no usable item the name is
        // blank, and later rewards are not looked at.
        if (reward && reward->RewardType == RewardType::AccessKey) {
            const auto key = std::dynamic_pointer_cast<KeyReward>(reward->RewardItem());
            return key && key->Item ? AsTerm(key->Item->DisplayNameKey) : std::string();
        }
    }
    return {};
}

}  // namespace

// Each string is the field name given to the binder for the member beside it.
// RewardMilestoneManager and Neighbours are not bound here, so they stay null or empty until other
// code sets them.
void MessagesManager::Bind(engine::AssetBinder& b) {
    b.Field("SO_MessageHistory", SO_MessageHistory);
    b.Field("CurrentDataSource", CurrentDataSource);
    b.Field("SO_FirebasePlayerData", SO_FirebasePlayerData);
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SO_VrcMessages", SO_VrcMessages);
    b.Field("SO_CurrentNavSection", SO_CurrentNavSection);
    b.Field("SE_AddMessageForNotification", SE_AddMessageForNotification);
    b.Field("SE_RequestAddMesasgeForRewardList", SE_RequestAddMesasgeForRewardList);
    b.Field("SE_RequestAddMessageForHuntCompleted", SE_RequestAddMessageForHuntCompleted);
    b.Field("SE_RequestAddMessageForHuntAvailable", SE_RequestAddMessageForHuntAvailable);
    b.Field("SE_RequestUpdateRollMessage", SE_RequestUpdateRollMessage);
    b.Field("SE_IAPProductsUpdated", SE_IAPProductsUpdated);
    b.Field("SE_RequestSaveMessages", SE_RequestSaveMessages);
    b.Field("SE_RequestRemoveInstancedMessage", SE_RequestRemoveInstancedMessage);
    b.Field("SE_RequestRemoveEventMessagesNotEqualTo", SE_RequestRemoveEventMessagesNotEqualTo);
    b.Field("SE_RequestRemoveMessageByCatSubCat", SE_RequestRemoveMessageByCatSubCat);
    b.Field("SE_RequestRemoveMessageByCategorizer", SE_RequestRemoveMessageByCategorizer);
    b.Field("SE_ForceRemoveInstancedMessages", SE_ForceRemoveInstancedMessages);
    b.Field("SE_RequestRemoveRewardsFromMessages", SE_RequestRemoveRewardsFromMessages);
    b.Field("SE_IRewardCollected", SE_IRewardCollected);
    b.Field("SE_InstancedEnchantRemoved", SE_InstancedEnchantRemoved);
    b.Field("SE_InstancedItemRemoved", SE_InstancedItemRemoved);
    b.Field("SE_RequestUpdateNotifications", SE_RequestUpdateNotifications);
    b.Field("SE_RequestExecuteDeepLink", SE_RequestExecuteDeepLink);
    b.Field("SE_RequestPlayPageSwipe", SE_RequestPlayPageSwipe);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
    b.Field("SE_RequestSetSubscreenSubsection", SE_RequestSetSubscreenSubsection);
    b.Field("SE_RequestSetSubscreenByName", SE_RequestSetSubscreenByName);
    b.Field("SE_RequestNavToItemInList", SE_RequestNavToItemInList);
    b.Field("SE_RequestShowDeepLinkOverlay", SE_RequestShowDeepLinkOverlay);
    b.Field("SE_MessageHistoryUpdated", SE_MessageHistoryUpdated);
    b.Field("SE_InstancedMessageUpdated", SE_InstancedMessageUpdated);
    b.Field("SO_CurrentModalView", SO_CurrentModalView);
    b.Field("PossibleGlobalModals", PossibleGlobalModals);
    b.Field("SE_AddGlobalModalToStack", SE_AddGlobalModalToStack);
}

void MessagesManager::OnEnable() {
    // The table is filled on the first enable; filling it again on a later one would register the
    // handlers twice. It receives the address of each event pointer, not the event itself.
    if (listeners_.Empty()) {
        listeners_.Add(&SE_AddMessageForNotification,
                       [this](const auto& c) { AddMessageForNotification(c); });
        listeners_.Add(&SE_RequestAddMesasgeForRewardList,
                       [this](const auto& c, const auto& id, const auto& items) {
                           AddMessageForMessageCategoryRewards(c, id, items);
                       });
        listeners_.Add(&SE_RequestAddMessageForHuntCompleted,
                       [this](const auto& h) { AddMessageForHuntComplete(h); });
        listeners_.Add(&SE_RequestAddMessageForHuntAvailable, [this] { AddMessageForHuntAvailable(); });
        listeners_.Add(&SE_RequestUpdateRollMessage, [this](int ready) { AddMessageForRoll(ready); });
        listeners_.Add(&SE_IAPProductsUpdated, [this] { OnIAPProductsUpdated(); });
        listeners_.Add(&SE_RequestSaveMessages, [this] { OnRequestSaveMesages(); });
        listeners_.Add(&SE_RequestRemoveInstancedMessage,
                       [this](const auto& m) { OnRequestRemoveInstancedMessage(m); });
        listeners_.Add(&SE_RequestRemoveEventMessagesNotEqualTo,
                       [this](const auto& id) { OnRequestRemoveEventMessagesNotEqualTo(id); });
        listeners_.Add(&SE_RequestRemoveMessageByCatSubCat,
                       [this](auto c, auto s) { OnRequestRemoveMessageByCatSubCat(c, s); });
        listeners_.Add(&SE_RequestRemoveMessageByCategorizer,
                       [this](const auto& c) { OnRequestRemoveMessageByCategorizer(c); });
        listeners_.Add(&SE_ForceRemoveInstancedMessages,
                       [this](const auto& list) { OnForceRemoveInstancedMessages(list); });
        listeners_.Add(&SE_RequestRemoveRewardsFromMessages,
                       [this](const auto& list) { OnRequestRemoveCollectedMessageRewards(list); });
        listeners_.Add(&SE_IRewardCollected, [this](const auto& r) { OnIRewardCollected(r); });
        listeners_.Add(&SE_InstancedEnchantRemoved, [this](const auto& e) { OnInstancedEnchantRemoved(e); });
        listeners_.Add(&SE_InstancedItemRemoved, [this](const auto& i) { OnInstancedItemRemoved(i); });
        listeners_.Add(&SE_RequestUpdateNotifications, [this] { OnRequestUpdateNotifications(); });
        listeners_.Add(&SE_RequestExecuteDeepLink, [this](const auto& m) { OnRequestExecuteDeepLink(m); });
    }
    listeners_.Enable();
}

void MessagesManager::OnDisable() {
    listeners_.Disable();
}

// SO_MessageHistory must be set, so callers test it first. The reference is to the live list: a
// change made through it is a change to the history that Save hands over.
MessageList& MessagesManager::Messages() {
    return SO_MessageHistory->Value()->Messages();
}

// Initialized is set near the end of LoadMessageHistory. Append, Save and Signal all turn on this
// answer.
bool MessagesManager::Loaded() const {
    return SO_MessageHistory && SO_MessageHistory->Initialized;
}

IDataSource* MessagesManager::gameDataGateway() const {
    return CurrentDataSource ? CurrentDataSource->GameDataGateway() : nullptr;
}

// Unix seconds, or 0 when there is no player data to ask.
std::int64_t MessagesManager::Now() const {
    return SO_FirebasePlayerData ? SO_FirebasePlayerData->RealCurrentTime().ToUnixTimeSeconds() : 0;
}

// The -1 for an unknown age is below any minimum of 0 or more, so Excluded then holds back a
// message that asks for such a minimum.
std::int64_t MessagesManager::SecondsSinceFirstLaunch() const {
    return SO_FirebasePlayerData ? SO_FirebasePlayerData->SecondsSinceFirstLaunch() : -1;
}

std::int32_t MessagesManager::CurrentLevel() const {
    // The conditional produces a temporary shared pointer, and binding it to a const reference
    // keeps it alive until the function returns. Level 0 stands for no active character.
    const auto& pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    return pc ? pc->CurrentLevel : 0;
}

std::shared_ptr<VrcMessage2> MessagesManager::TemplateByKey(MessageCategory c, MessageSubCategory s,
                                                            MessageTrigger t) const {
    if (!SO_VrcMessages) {
        return nullptr;
    }
    // The first match in catalogue order wins if several templates share the same three keys.
    for (const auto& item : *SO_VrcMessages->Values()) {
        if (item && item->Category == c && item->SubCategory == s && item->Trigger == t) {
            return item;
        }
    }
    return nullptr;
}

std::shared_ptr<VrcMessage2> MessagesManager::TemplateById(const std::string& id) const {
    return FindTemplate(SO_VrcMessages, id);
}

void MessagesManager::Signal() {
    // Posts can be handled before the load, for instance by Refresh, but listeners are not told of
    // a half-read history; the load signals once when it is done.
    if (Loaded() && SE_MessageHistoryUpdated) {
        SE_MessageHistoryUpdated->Raise();
    }
}

void MessagesManager::Save() {
    // Before the load the list may lack the stored messages, and writing it out would replace them
    // with whatever happens to be in memory.
    if (!Loaded()) {
        return;
    }
    if (IDataSource* gateway = gameDataGateway()) {
        gateway->SaveMessageHistory(SO_MessageHistory->Value());
    }
}

void MessagesManager::Remove(const std::shared_ptr<InstancedMessage>& message) {
    auto& list = Messages();
    // Compares pointers, not contents: another object describing the same message is not found,
    // and the list is then left alone.
    const auto at = std::find(list.begin(), list.end(), message);
    if (at != list.end()) {
        list.erase(at);
    }
}

void MessagesManager::Append(const std::shared_ptr<InstancedMessage>& message, bool save) {
    // On this path `save` is ignored and nothing is signalled. The message waits until
    // ProcessPendingMessages moves it, and the load then signals and saves.
    if (!Loaded()) {
        pendingMessages.push_back(message);
        return;
    }
    Messages().push_back(message);
    Signal();
    // A message that only lived in memory would be gone after a restart.
    if (save) {
        Save();
    }
}

// The order of steps matters. Templates are linked first because the merge compares messages
// through Item. The merge comes before pruning, so queued messages go through the same checks.
// Initialized is set before Signal and Save, which would otherwise do nothing.
void MessagesManager::LoadMessageHistory() {
    if (!SO_MessageHistory) {
        return;
    }
    if (IDataSource* gateway = gameDataGateway()) {
        gateway->GetMessageHistory(true);
    }
    // Taken after the gateway call: if that call put another history object in the variable, a
    // reference taken earlier would point into the old one.
    auto& list = Messages();
    // One look at the catalogue for the whole history, not a search for each message.
    templates_.Follow(SO_VrcMessages);
    for (const auto& message : list) {
        if (!message) {
            continue;
        }
        // Item is found afresh from the saved template id on each load, and is null when the
        // catalogue has no such template. The pruning below relies on that null.
        message->Item = templates_.Find(message->VrcMessageId);
        if (message->Item) {
            // With no values given, this fills in a missing dungeon or set name and leaves one
            // already saved as it is.
            UpdateMessageStringReplacements(*message, {});
        }
    }
    const bool moved = ProcessPendingMessages();
    // A clock still at its minimum value counts as no server time, and then no message is dropped
    // as expired.
    const bool serverTime = SO_FirebasePlayerData && !SO_FirebasePlayerData->RealCurrentTime().IsMinValue();
    const std::int64_t now = Now();
    // Without a catalogue every template would look missing: keep the messages for a later load.
    const bool catalogue = SO_VrcMessages && !SO_VrcMessages->Values()->empty();
    // Null entries go too, and they count towards the number that triggers the save.
    const auto pruned = std::erase_if(list, [&](const std::shared_ptr<InstancedMessage>& m) {
        if (!m) {
            return true;
        }
        // An Expiration of 0 means the message does not expire. With an expiration of 1000 the
        // message is kept when now is 1000 and dropped when it is 1001.
        if (serverTime && m->Expiration > 0 && m->Expiration < now) {
            return true;
        }
        // A message that still holds rewards stays even without a template, so the player does not
        // lose them.
        if (!m->Item && catalogue && m->rewardList.empty()) {
            Debug::LogFormat("Message {0} has no template; dropped", m->IdKey);
            return true;
        }
        return false;
    });
    SO_MessageHistory->Initialized = true;
    Signal();
    // An expired message left in the file would come back on a load without
    // the server's time; one posted before the load lives only in memory.
    if (pruned > 0 || moved) {
        Save();
    }
}

// Returns true when the list changed, which tells the caller to signal and save. The queue is
// emptied either way, including the entries that were skipped.
bool MessagesManager::ProcessPendingMessages() {
    if (!SO_MessageHistory) {
        return false;
    }
    auto& list = Messages();
    bool moved = false;
    for (const auto& message : pendingMessages) {
        Debug::LogFormat("Message in Pending: {0}", message ? message->IdKey : std::string());
        // The same object may already be in the list; adding it again would show the message
        // twice.
        if (!message || std::find(list.begin(), list.end(), message) != list.end()) {
            continue;
        }
        // A message posted before the history was read may already be in it,
        // dismissed by the player: the saved one wins unless the post is newer.
        const auto saved = std::find_if(list.begin(), list.end(), [&message](const auto& m) {
            return m && SameTemplate(m->Item, message->Item) && m->IdKey == message->IdKey;
        });
        if (saved != list.end()) {
            // A saved version 2 beats a queued version 2 and keeps its dismissed state. A queued
            // version 3, or the same version for another once-per-event event, takes its place.
            if (SamePosting(**saved, *message)) {
                continue;
            }
            list.erase(saved);
        }
        list.push_back(message);
        moved = true;
    }
    pendingMessages.clear();
    return moved;
}

void MessagesManager::OnIAPProductsUpdated() {
    // Before the load the queue is left for LoadMessageHistory. Afterwards a store update that
    // moves nothing causes neither a signal nor a write.
    if (Loaded() && ProcessPendingMessages()) {
        Signal();
        Save();
    }
}

void MessagesManager::OnRequestSaveMesages() {
    Save();
}

bool MessagesManager::Excluded(const VrcMessage2& item) const {
    // One matching exclusion is enough to hold the message back. An unknown screen, an id that is
    // not a number or an unhandled type does not exclude.
    for (const auto& exclusion : item.triggerExclusions) {
        switch (exclusion.ExclusionType) {
            case TriggerExclusionType::OnScreen:
            case TriggerExclusionType::ViewingSubScreen: {
                const auto screen =
                    Neighbours.CurrentSubscreenName ? Neighbours.CurrentSubscreenName() : std::nullopt;
                if (screen) {
                    if (exclusion.ExclusionId == *screen) {
                        return true;
                    }
                }
                break;
            }
            case TriggerExclusionType::MinSecsSinceFirstLaunch:
                if (const auto n = ParseWhole<std::int64_t>(exclusion.ExclusionId)) {
                    const std::int64_t since = SecondsSinceFirstLaunch();
                    Debug::LogFormat("Secs since first launch: {0} compared {1}", since, *n);
                    // With a minimum of 3600, a player 120 seconds after first launch is excluded,
                    // and one at exactly 3600 is not.
                    if (since < *n) {
                        return true;
                    }
                }
                break;
            default:
                break;
        }
    }
    return false;
}

bool MessagesManager::Refresh(InstancedMessage& message, const VrcMessage2& item,
                              const MessageCategorizer& request) {
    // SetupMessageDisplayRestrictions creates a reference for four restriction types. A message
    // without one has no condition to compare, so it leaves here unchanged.
    if (!message.DisplayReference) {
        return false;
    }
    auto& ref = *message.DisplayReference;
    bool changed = false;
    switch (item.DisplayRestriction.RestrictionType) {
        case DisplayRestrictionType::LevelNumber: {
            // The reference holds the level at which the message was last armed. With "4" stored
            // and the player now at 5, the dismissal is undone and "5" is stored, so the next post
            // at level 5 changes nothing.
            const auto level = ParseWhole<std::int32_t>(ref.IdKey);
            if (level && *level != CurrentLevel()) {
                message.Dismissed = false;
                ref.IdKey = std::to_string(CurrentLevel());
                changed = true;
            }
            break;
        }
        case DisplayRestrictionType::MoveId:
            // A post about another move brings a dismissed notice back; a repeat for the same move
            // leaves the dismissal in place.
            if (request.DisplayReferenceId != ref.IdKey) {
                message.Dismissed = false;
                ref.IdKey = request.DisplayReferenceId;
                changed = true;
            }
            break;
        case DisplayRestrictionType::TimeSpan:
            if (Now() >= ref.MinTimeSecs) {
                // Must be worked out before the two fields are reset. A message already showing
                // with a time of 0 gives false, so repeating the post does not cause a save.
                changed = message.Dismissed || ref.MinTimeSecs != 0;
                message.Dismissed = false;
                ref.MinTimeSecs = 0;
            }
            break;
        default:
            break;
    }
    // A copy: the poster may change its list afterwards.
    if (!message.Dismissed && !request.replacements.empty() &&
        message.messageStringReplacements != request.replacements) {
        // This comes after the switch, so a message re-armed there takes the new values at once,
        // while one still dismissed keeps its old ones. A post without values does not clear those
        // held.
        message.messageStringReplacements = request.replacements;
        changed = true;
    }
    // Everyone listening hears every post, as the notices and the tutorial
    // steps that follow them expect; but the same post again, as a widget
    // makes on every build, leaves the file as it was, and rewriting a long
    // history for it would cost dearly for nothing.
    Signal();
    if (changed) {
        Save();
    }
    return changed;
}

bool MessagesManager::ReplaceOutdated(const std::shared_ptr<VrcMessage2>& item, const std::string& id,
                                      bool byId) {
    auto& list = Messages();
    // With `byId` the saved template id is compared, which also finds a message whose Item is
    // null. Otherwise the template must match, and the message id as well unless `id` is empty.
    const auto at = std::find_if(list.begin(), list.end(), [&](const auto& m) {
        if (!m) {
            return false;
        }
        if (byId) {
            return m->VrcMessageId == item->IdKey;
        }
        return SameTemplate(m->Item, item) && (id.empty() || m->IdKey == id);
    });
    if (at == list.end()) {
        return true;
    }
    // With version 2 held and a template at version 3, the old instance is erased and a new one
    // may follow. The same version blocks the new one, and a held Reward message stays whatever
    // its version, since it may list rewards not yet collected.
    if ((*at)->Version == item->Version || item->Category == MessageCategory::Reward) {
        return false;
    }
    // Not saved here: the Append that follows saves the removal together with the new message.
    list.erase(at);
    return true;
}

// Until the history is loaded the search below cannot see saved messages, so a duplicate may be
// built and queued. ProcessPendingMessages settles it later by comparing the two postings.
void MessagesManager::AddMessageForNotification(const std::shared_ptr<MessageCategorizer>& categorizer) {
    if (!categorizer || !SO_MessageHistory) {
        return;
    }
    const MessageCategorizer& request = *categorizer;
    Debug::LogFormat("Looking for Messaeg for {0}-{1}-{2}", static_cast<int>(request.Category),
                     static_cast<int>(request.SubCategory), static_cast<int>(request.Trigger));
    // A message id in the request takes precedence over the category, subcategory and trigger.
    const auto item = request.MessageId.empty()
                          ? TemplateByKey(request.Category, request.SubCategory, request.Trigger)
                          : TemplateById(request.MessageId);
    if (!item) {
        return;
    }
    Debug::LogFormat("FOund for {0}-{1}-{2}", static_cast<int>(request.Category),
                     static_cast<int>(request.SubCategory), static_cast<int>(request.Trigger));
    if (Excluded(*item)) {
        return;
    }
    auto& list = Messages();
    const auto existing = std::find_if(list.begin(), list.end(),
                                       [&item](const auto& m) { return m && SameTemplate(m->Item, item); });
    if (existing != list.end()) {
        if ((*existing)->Version == item->Version || item->Category == MessageCategory::Reward) {
            // A copy of the pointer, because Refresh raises an event: a listener that changes the
            // list could invalidate the iterator, and the message is still needed after that.
            const std::shared_ptr<InstancedMessage> held = *existing;
            Refresh(*held, *item, request);
            // A notice already up redraws: its parameters may name another move now.
            if (!held->Dismissed) {
                RaiseIf(SE_InstancedMessageUpdated, held);
            }
            return;
        }
        list.erase(existing);
    }
    auto message = std::make_shared<InstancedMessage>();
    message->Version = item->Version;
    message->IdKey = request.MessageId.empty() ? item->IdKey : request.MessageId;
    message->Item = item;
    if (request.DeepLink) {
        // A copy, so that later changes by the poster to its own link do not reach the saved
        // message.
        message->deepLink = std::make_shared<MessageDeepLink>(*request.DeepLink);
    }
    // Item has to be set by now, as the expiry is read from the template's remove criteria.
    SetExpiration(*message);
    message->VrcMessageId = item->IdKey;
    if (item->MessageFrequency != FrequencyType::NotSet) {
        message->FrequencyInfo = std::make_shared<FrequencyReference>();
        message->FrequencyInfo->Frequency = item->MessageFrequency;
        const std::string current = Neighbours.CurrentEventId ? Neighbours.CurrentEventId() : std::string();
        // The event id is stored so that SamePosting can tell one event's notice from the next
        // one's.
        if (item->MessageFrequency == FrequencyType::OncePerEvent) {
            if (request.Trigger == MessageTrigger::EventEnded) {
                const std::string event =
                    !current.empty() ? current
                                     : (Neighbours.PreviousEventId ? Neighbours.PreviousEventId() : "");
                const std::string joined =
                    Neighbours.PlayerEventId ? Neighbours.PlayerEventId() : std::string();
                // The "ended" notice goes to a player whose record belongs to that event. With no
                // current event, a previous one "e7" and a player record of "e7", it is posted
                // under "e7"; with a record of "e6", or none, nothing is posted.
                if (event.empty() || joined.empty() || joined != event) {
                    return;
                }
                message->FrequencyInfo->IdKey = event;
            } else if (request.Trigger == MessageTrigger::EventEnding) {
                // An absent PlayerParticipating function counts as not taking part.
                if (!Neighbours.PlayerParticipating || !Neighbours.PlayerParticipating()) {
                    return;
                }
                message->FrequencyInfo->IdKey = current;
            } else {
                message->FrequencyInfo->IdKey = current;
            }
        }
    }
    // The move id is passed on for a MoveId restriction alone; the other types do not take an id
    // from the request.
    SetupMessageDisplayRestrictions(*message,
                                    item->DisplayRestriction.RestrictionType == DisplayRestrictionType::MoveId
                                        ? request.DisplayReferenceId
                                        : std::string());
    // Values from the post are used as they are, in place of the defaults rather than mixed with
    // them.
    if (!request.replacements.empty()) {
        message->messageStringReplacements = request.replacements;
    } else {
        UpdateMessageStringReplacements(*message, {});
    }
    message->autoActionTriggers.insert(message->autoActionTriggers.end(), item->autoActionTriggers.begin(),
                                       item->autoActionTriggers.end());
    Append(message, true);
}

void MessagesManager::AddMessageForMessageCategoryRewards(
    const std::shared_ptr<MessageCategorizer>& messageCat, const std::string& id,
    const ListRef<std::shared_ptr<RewardHistoryItem>>& items) {
    if (!messageCat || !SO_MessageHistory) {
        return;
    }
    const auto item = TemplateByKey(messageCat->Category, messageCat->SubCategory, messageCat->Trigger);
    // The id tells reward batches of one template apart, so messages with different ids can stand
    // side by side while a repeat of a held Reward batch is refused.
    if (!item || !ReplaceOutdated(item, id, false)) {
        return;
    }
    auto message = std::make_shared<InstancedMessage>();
    message->IdKey = id;
    message->Item = item;
    if (items) {
        // The list is copied but the reward records in it are shared with the poster.
        message->rewardList = *items;
    }
    message->Version = item->Version;
    message->deepLink = std::make_shared<MessageDeepLink>();
    message->deepLink->ItemId = id;
    if (!messageCat->replacements.empty()) {
        message->messageStringReplacements.insert(message->messageStringReplacements.end(),
                                                  messageCat->replacements.begin(),
                                                  messageCat->replacements.end());
    } else {
        // Has to run after IdKey and rewardList are filled: the dungeon name comes from the key in
        // the rewards, and the set name from IdKey.
        UpdateMessageStringReplacements(*message, {});
    }
    message->VrcMessageId = item->IdKey;
    Append(message, true);
}

void MessagesManager::AddMessageForHuntComplete(const std::shared_ptr<InstancedHunt>& hunt) {
    Debug::Log("AddMessageForHuntComplete");
    const auto item =
        TemplateByKey(message_keys::HuntComplete.Category, message_keys::HuntComplete.SubCategory,
                      message_keys::HuntComplete.Trigger);
    // Matches on the template id alone, so while a notice of the same version is held a second
    // completed hunt adds no other.
    if (!item || !SO_MessageHistory || !ReplaceOutdated(item, {}, true)) {
        return;
    }
    auto message = std::make_shared<InstancedMessage>();
    message->Item = item;
    message->Version = item->Version;
    // Without a hunt or a HuntDisplayName function the name is blank, and the notice is still
    // posted.
    const std::string name =
        hunt && Neighbours.HuntDisplayName ? Neighbours.HuntDisplayName(*hunt) : std::string();
    message->messageStringReplacements.push_back({"hunt", name});
    message->IdKey = item->IdKey;
    message->VrcMessageId = item->IdKey;
    Append(message, true);
}

void MessagesManager::AddMessageForRoll(int ready) {
    if (ready < 1) {
        return;
    }
    // The count is not passed on. While a notice of the same version is in the history, a further
    // update goes to Refresh instead of adding another.
    AddMessageForNotification(
        message_keys::DailyRollReady.Categorizer());
}

void MessagesManager::AddMessageForHuntAvailable() {
    Debug::Log("AddMessageForHuntAvailable");
    const auto item =
        TemplateByKey(message_keys::HuntAvailable.Category, message_keys::HuntAvailable.SubCategory,
                      message_keys::HuntAvailable.Trigger);
    if (!item || !SO_MessageHistory || !ReplaceOutdated(item, {}, true)) {
        return;
    }
    // ReplaceOutdated looks at the history list, not at the queue, so without this check repeated
    // posts before the load would queue several copies.
    if (std::any_of(pendingMessages.begin(), pendingMessages.end(),
                    [&item](const auto& m) { return m && SameTemplate(m->Item, item); })) {
        return;
    }
    auto message = std::make_shared<InstancedMessage>();
    message->Item = item;
    message->Version = item->Version;
    message->IdKey = item->IdKey;
    message->VrcMessageId = item->IdKey;
    Append(message, true);
}

void MessagesManager::SetExpiration(InstancedMessage& message) {
    if (!message.Item) {
        return;
    }
    const auto& criteria = message.Item->RemoveCriteria;
    // The first criterion of this type decides; later ones are not read.
    const auto at = std::find_if(criteria.begin(), criteria.end(), [](const RemoveCriteria& c) {
        return c.RemoveType == RemoveType::SecondsSinceFirstLaunch;
    });
    if (at == criteria.end()) {
        return;
    }
    const auto n = ParseWhole<std::int64_t>(at->RemoveId);
    const std::int64_t since = SecondsSinceFirstLaunch();
    // A limit that is not a number, or one already reached, sets no expiry.
    if (!n || *n <= since) {
        return;
    }
    // Turns a limit counted from first launch into a point in time. With a limit of 3600, 600
    // seconds gone and now at 10000, the message expires at 13000.
    message.Expiration = Now() + (*n - since);
}

void MessagesManager::SetupMessageDisplayRestrictions(InstancedMessage& message, const std::string& idKey) {
    if (!message.Item) {
        return;
    }
    const DisplayRestrictionType type = message.Item->DisplayRestriction.RestrictionType;
    // Other types get no DisplayReference, and Refresh then leaves such a message alone. TimeSpan
    // and NextAutoTrigger get a reference with just the type filled in here.
    if (type != DisplayRestrictionType::LevelNumber && type != DisplayRestrictionType::TimeSpan &&
        type != DisplayRestrictionType::NextAutoTrigger && type != DisplayRestrictionType::MoveId) {
        return;
    }
    auto ref = std::make_shared<DisplayReference>();
    ref->RestrictionType = type;
    if (type == DisplayRestrictionType::LevelNumber) {
        // Records the level at posting, which Refresh later compares with the player's level.
        ref->IdKey = std::to_string(CurrentLevel());
    } else if (type == DisplayRestrictionType::MoveId) {
        ref->IdKey = idKey;
    }
    message.DisplayReference = ref;
}

void MessagesManager::UpdateMessageStringReplacements(InstancedMessage& message,
                                                      const std::vector<VrcParamValue>& keyValues) {
    if (!message.Item) {
        return;
    }
    auto& params = message.messageStringReplacements;
    // `keyValues` matters to DailyRoll alone. The other cases work out their own value and add it
    // when it is absent, so running this again on each load does not pile up duplicates.
    switch (message.Item->SubCategory) {
        case MessageSubCategory::DailyRoll:
            for (const auto& given : keyValues) {
                const auto at = std::find_if(params.begin(), params.end(),
                                             [&given](const VrcParamValue& p) { return p.Key == given.Key; });
                if (at == params.end()) {
                    params.push_back(given);
                    continue;
                }
                const auto held = ParseWhole<std::int32_t>(at->Value);
                const auto next = ParseWhole<std::int32_t>(given.Value);
                // A rise in the number, such as 1 to 2, dates the message as new. A fall from 2 to
                // 1, or a value that is not a number, replaces the value but keeps the date.
                if (held && next && *held < *next) {
                    message.CreatedDate = Now();
                }
                at->Value = given.Value;
            }
            break;
        case MessageSubCategory::DungeonKey:
            if (!HasParameter(message, "dungeon")) {
                std::string name = KeyDungeonName(message);
                if (name.empty()) {
                    // A general name, used when no key reward gives one, so that the text does not
                    // end up with a blank.
                    name = Translated("MSG/MSG_ADungeon");
                }
                params.push_back({"dungeon", name});
            }
            break;
        case MessageSubCategory::CollectibleSet:
            if (!HasParameter(message, "set")) {
                // The message's own IdKey serves as the localisation key here, so it must be set
                // before this call; the dungeon case below does the same.
                params.push_back({"set", Translated(message.IdKey)});
            }
            break;
        case MessageSubCategory::Dungeon:
        case MessageSubCategory::EventDungeon:
            if (!HasParameter(message, "dungeon")) {
                params.push_back({"dungeon", Translated(message.IdKey)});
            }
            break;
        default:
            break;
    }
}

}  // namespace vr
