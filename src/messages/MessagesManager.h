#pragma once

// The message engine: turns the posts of every feature into instances of the
// authored templates, keeps them in the player's message history, saves it,
// closes, dismisses and re-arms them, and keeps their reward lists in step
// with rewards collected elsewhere.
//
// Guarantees: nothing is written to "Messages.json" before the history has
// been loaded in this run; once loaded, every change that a restart must
// see (a new message, a shortened reward list) is saved at once; a message
// still holding rewards is never dropped for want of its template; only
// this manager takes messages out of the list.
//
// Neighbours not in this build (timed events, hunts, the store) reach it
// through the least forms of `Neighbours`; their messages are kept as they
// are.

#include "data/catalogue/records/GameDataHolders.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/TypedEvents.h"
#include "framework/ListenerTable.h"
#include "framework/Variables.h"
#include "messages/GlobalModals.h"
#include "messages/MessageTemplateIndex.h"
#include "messages/records/MessageHistory.h"
#include "messages/records/VrcMessage2.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Task.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vr {

class CurrentDataSource;
class IModalView;
class FirebasePlayerDataVariable;
class IDataSource;
class RewardMilestoneManager;
struct InstancedHunt;
struct PlayerCharacter;

using MessageList = std::vector<std::shared_ptr<InstancedMessage>>;
using RewardRecords = std::vector<std::shared_ptr<RewardHistoryItem>>;

class MessagesManager : public engine::Component {
public:
    std::string TypeName() const override { return "MessagesManager"; }
    std::int32_t PopupAttempts() const { return popupAttempts; }
    void Bind(engine::AssetBinder& binder) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    MessageHistoryVariable* SO_MessageHistory = nullptr;
    vr::CurrentDataSource* CurrentDataSource = nullptr;
    FirebasePlayerDataVariable* SO_FirebasePlayerData = nullptr;
    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    VrcMessageListVariable* SO_VrcMessages = nullptr;
    NavScreenSectionVariable* SO_CurrentNavSection = nullptr;
    // Set by the installer; absent leaves the milestone check undone.
    vr::RewardMilestoneManager* RewardMilestoneManager = nullptr;

    GameEventOfMessageCategorizer* SE_AddMessageForNotification = nullptr;
    GameEventOfMesageRewardList* SE_RequestAddMesasgeForRewardList = nullptr;
    GameEventOfInstancedHunt* SE_RequestAddMessageForHuntCompleted = nullptr;
    GameEvent* SE_RequestAddMessageForHuntAvailable = nullptr;
    GameEventInt* SE_RequestUpdateRollMessage = nullptr;
    GameEvent* SE_IAPProductsUpdated = nullptr;
    GameEvent* SE_RequestSaveMessages = nullptr;
    GameEventOfInstancedMessage* SE_RequestRemoveInstancedMessage = nullptr;
    GameEventOfT<std::string>* SE_RequestRemoveEventMessagesNotEqualTo = nullptr;
    GameEventOfMessageCatAndSubCat* SE_RequestRemoveMessageByCatSubCat = nullptr;
    GameEventOfMessageCategorizer* SE_RequestRemoveMessageByCategorizer = nullptr;
    GameEventOfInstancedMessageList* SE_ForceRemoveInstancedMessages = nullptr;
    GameEventOfRewardHistoryItemList* SE_RequestRemoveRewardsFromMessages = nullptr;
    GameEventOfIReward* SE_IRewardCollected = nullptr;
    GameEventInstancedEnchantItem* SE_InstancedEnchantRemoved = nullptr;
    GameEventInstancedItem* SE_InstancedItemRemoved = nullptr;
    GameEvent* SE_RequestUpdateNotifications = nullptr;
    GameEventOfInstancedMessage* SE_RequestExecuteDeepLink = nullptr;

    GameEvent* SE_RequestPlayPageSwipe = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    GameEventOfSubscreenSubsection* SE_RequestSetSubscreenSubsection = nullptr;
    GameEventOfSubscreenName* SE_RequestSetSubscreenByName = nullptr;
    GameEventOfT<std::string>* SE_RequestNavToItemInList = nullptr;
    GameEventOfT<std::string>* SE_RequestShowDeepLinkOverlay = nullptr;

    GameEvent* SE_MessageHistoryUpdated = nullptr;
    GameEventOfInstancedMessage* SE_InstancedMessageUpdated = nullptr;

    // Least forms of the neighbours that are not in this build.
    struct NeighbourForms {
        // The name of the sub-screen on show ("QuestsScreen"), none when unknown;
        // the installer reads it from the navigation.
        std::function<std::optional<std::string>()> CurrentSubscreenName;
        // Ids of the current and previous timed events, blank when none.
        std::function<std::string()> CurrentEventId;
        std::function<std::string()> PreviousEventId;
        // The event the player's record belongs to, and whether they take part.
        std::function<std::string()> PlayerEventId;
        std::function<bool()> PlayerParticipating;
        // The translated display name of a hunt's definition.
        std::function<std::string(const InstancedHunt&)> HuntDisplayName;
        // A filled purchase modal of a product on offer with its store object; none otherwise.
        std::function<IModalView*(const std::string& productId)> PurchaseModalFor;
    } Neighbours;

    GlobalModalList* PossibleGlobalModals = nullptr;
    IModalViewVariable* SO_CurrentModalView = nullptr;
    GameEventOfIModalViewBool* SE_AddGlobalModalToStack = nullptr;

    static constexpr float kAutoModalDelay = 5.0f;
    static constexpr float kAutoModalDelayWhenClear = 1.0f;
    static constexpr std::int32_t kMaxPopupAttempts = 3;

    float timerCheckInterval = 60.0f;

    void LoadMessageHistory();
    MessageList& PendingMessages() { return pendingMessages; }

    void AddMessageForNotification(const std::shared_ptr<MessageCategorizer>& categorizer);
    void AddMessageForMessageCategoryRewards(const std::shared_ptr<MessageCategorizer>& messageCat,
                                             const std::string& id,
                                             const ListRef<std::shared_ptr<RewardHistoryItem>>& items);
    void AddMessageForHuntComplete(const std::shared_ptr<InstancedHunt>& hunt);
    void AddMessageForHuntAvailable();
    // Rolls ready on the die: one "roll ready" notice while there is at least one (its screen removes it
    // when none is left).
    void AddMessageForRoll(int ready);
    bool ProcessPendingMessages();
    void OnIAPProductsUpdated();
    void OnRequestSaveMesages();

    void OnRequestRemoveInstancedMessage(const std::shared_ptr<InstancedMessage>& message);
    void OnRequestRemoveMessageByCatSubCat(MessageCategory category, MessageSubCategory subCategory);
    void OnRequestRemoveMessageByCategorizer(const std::shared_ptr<MessageCategorizer>& categorizer);
    void OnRequestRemoveEventMessagesNotEqualTo(const std::string& eventId);
    void OnForceRemoveInstancedMessages(const ListRef<std::shared_ptr<InstancedMessage>>& messages);
    // The periodic check, driven by the frame loop with unscaled seconds.
    void Tick(float unscaledSeconds);

    void OnRequestRemoveCollectedMessageRewards(const ListRef<std::shared_ptr<RewardHistoryItem>>& rewards);
    void OnIRewardCollected(const std::shared_ptr<IReward>& reward);
    void OnInstancedEnchantRemoved(const std::shared_ptr<InstancedEnchantItem>& enchant);
    void OnInstancedItemRemoved(const std::shared_ptr<InstancedItem>& item);
    void OnRequestUpdateNotifications();
    engine::Task<void> CheckRewardsAndUpdateMessages();
    void OnRequestExecuteDeepLink(const std::shared_ptr<InstancedMessage>& message);

    void UpdateMessageStringReplacements(InstancedMessage& message,
                                         const std::vector<VrcParamValue>& keyValues);
    void SetExpiration(InstancedMessage& message);
    void SetupMessageDisplayRestrictions(InstancedMessage& message, const std::string& idKey);

private:
    MessageList& Messages();
    bool Loaded() const;
    IDataSource* gameDataGateway() const;
    std::int64_t Now() const;
    std::int64_t SecondsSinceFirstLaunch() const;
    std::int32_t CurrentLevel() const;
    std::shared_ptr<VrcMessage2> TemplateByKey(MessageCategory c, MessageSubCategory s,
                                               MessageTrigger t) const;
    std::shared_ptr<VrcMessage2> TemplateById(const std::string& id) const;
    bool Excluded(const VrcMessage2& item) const;
    // Brings a message posted again up to the post and signals it; saves only
    // when that changed it. True when it did.
    bool Refresh(InstancedMessage& message, const VrcMessage2& item, const MessageCategorizer& request);
    // True when an instance of this template may be created; removes an outdated one.
    bool ReplaceOutdated(const std::shared_ptr<VrcMessage2>& item, const std::string& id, bool byId);
    void Remove(const std::shared_ptr<InstancedMessage>& message);
    void Append(const std::shared_ptr<InstancedMessage>& message, bool save);
    void Signal();
    void Save();
    bool CheckRemovalOfEventMessage(const std::shared_ptr<InstancedMessage>& message);
    std::shared_ptr<InstancedMessage> AddMessageWithVrcMessage(const std::shared_ptr<VrcMessage2>& item);
    void CreateFollowUps(const InstancedMessage& closed, bool logTriggerIds);
    // Walks the retention triggers; `consumeFirstAhead` also drops the one that sets the return time.
    void ReArmNextAutoTrigger(InstancedMessage& message, bool consumeFirstAhead, std::int64_t now);
    void DismissByRemoval(InstancedMessage& message, std::int64_t now);
    // Of the messages `match` takes, dismisses the permanent ones and returns
    // the others that may go (an event's message may stay). `match` runs on every message of a
    // long history, so it is a template argument the loop inlines, not a std::function.
    template <class Match>
    MessageList DismissOrTakeMatching(const Match& match);
    void DelayAutoModal(const GlobalModal& found, const MessageDeepLink& link, float duration);
    void AutoPopup(const GlobalModal& found, const MessageDeepLink& link);
    void OpenRewardsModal(const GlobalModal& found, const InstancedMessage& message, const VrcMessage2& item);
    void RemoveMatchingRewards(const std::function<bool(const RewardHistoryItem&)>& match, const char* line,
                               bool collectedRoad);

    MessageList pendingMessages;
    MessageTemplateIndex templates_;
    float t = 0.0f;
    std::int32_t popupAttempts = 0;
    ListenerTable listeners_;
};

}  // namespace vr
