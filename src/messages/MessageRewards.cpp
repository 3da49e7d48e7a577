// Reward lists kept in step with rewards that left elsewhere, the milestone
// check, and deep links.
#include "messages/MessagesManager.h"

#include "common/Debug.h"
#include "app/modals/IModalView.h"
#include "common/LocalizedStringExtensions.h"
#include "loot/RewardMilestoneManager.h"
#include "loot/screens/GenericRewardsModal.h"
#include "loot/records/TypedRewards.h"

#include <algorithm>

namespace vr {

namespace {

// The type tag, the class of the reward and its item must all agree. Items are compared with ==,
// so an equal item counts even when it is another object.
template <class R, class T>
bool OffersItem(const RewardHistoryItem& reward, RewardType type, const T& removed) {
    if (reward.RewardType != type) {
        return false;
    }
    const auto typed = std::dynamic_pointer_cast<R>(reward.RewardItem());
    return typed && typed->Item && *typed->Item == removed;
}

// Takes the task by value, so the coroutine's frame owns it while it runs. Nobody awaits the
// result, so a failure has to be caught and logged here.
engine::FireAndForget RunUnawaited(engine::Task<void> task) {
    try {
        co_await task;
    } catch (const std::exception& error) {
        Debug::LogFormat("CheckRewardsAndUpdateMessages failed: {0}", std::string(error.what()));
    }
}

}  // namespace

// Takes matching rewards out of the messages and removes a message only if this very call emptied
// it. Of three rewards, two matches leave one and raise SE_InstancedMessageUpdated; three matches
// put the message on the emptied list. One that had no rewards to begin with is skipped.
// collectedRoad changes only what is logged, and line needs a {0} for the message id.
void MessagesManager::RemoveMatchingRewards(const std::function<bool(const RewardHistoryItem&)>& match,
                                            const char* line, bool collectedRoad) {
    if (!SO_MessageHistory) {
        return;
    }
    MessageList emptied;
    bool shortened = false;
    for (const auto& message : Messages()) {
        if (!message || message->rewardList.empty()) {
            continue;
        }
        const auto taken =
            std::erase_if(message->rewardList,
                          [&match](const std::shared_ptr<RewardHistoryItem>& r) { return r && match(*r); });
        if (taken == 0) {
            continue;
        }
        shortened = true;
        if (!message->rewardList.empty()) {
            RaiseIf(SE_InstancedMessageUpdated, message);
        } else {
            if (collectedRoad) {
                Debug::LogFormat("adding {0} to remove list", message->IdKey);
            }
            emptied.push_back(message);
        }
    }
    if (emptied.empty()) {
        // A collected reward left in the file would be offered again after a restart.
        if (shortened) {
            Save();
        }
        return;
    }
    if (collectedRoad) {
        Debug::Log("Removing Message because empty reward list.");
    }
    // Removal waits for the walk over Messages() to end, so the list is not changed under it. All
    // emptied messages go before the first follow-up is made.
    for (const auto& message : emptied) {
        Remove(message);
    }
    for (const auto& message : emptied) {
        Debug::LogFormat(line, message->IdKey);
        CreateFollowUps(*message, true);
    }
    Signal();
    Save();
}

void MessagesManager::OnRequestRemoveCollectedMessageRewards(
    const ListRef<std::shared_ptr<RewardHistoryItem>>& rewards) {
    if (!rewards) {
        return;
    }
    RemoveMatchingRewards(
        [&rewards](const RewardHistoryItem& r) {
            // The same object is needed, not equal contents: a copy of the record matches nothing.
            return std::any_of(rewards->begin(), rewards->end(),
                               [&r](const auto& given) { return given.get() == &r; });
        },
        "OnRequestRemoveCollectedMessageRewards Message Id {0}", true);
}

void MessagesManager::OnIRewardCollected(const std::shared_ptr<IReward>& reward) {
    if (!reward) {
        return;
    }
    // RewardItem is compared as a pointer here, while the enchant and item handlers below compare
    // by value.
    RemoveMatchingRewards([&reward](const RewardHistoryItem& r) { return r.RewardItem() == reward; },
                          "OnIRewardCollected Message Id {0}", false);
}

void MessagesManager::OnInstancedEnchantRemoved(const std::shared_ptr<InstancedEnchantItem>& enchant) {
    if (!enchant) {
        return;
    }
    RemoveMatchingRewards(
        [&enchant](const RewardHistoryItem& r) {
            return OffersItem<EnchantReward>(r, RewardType::Enchant, *enchant);
        },
        "OnInstancedEnchantRemoved Message Id {0}", false);
}

void MessagesManager::OnInstancedItemRemoved(const std::shared_ptr<InstancedItem>& item) {
    if (!item) {
        return;
    }
    RemoveMatchingRewards(
        [&item](const RewardHistoryItem& r) { return OffersItem<GearReward>(r, RewardType::Gear, *item); },
        "OnInstancedItemRemoved Message Id {0}", false);
}

void MessagesManager::OnRequestUpdateNotifications() {
    // The handler may return while the check is still running.
    RunUnawaited(CheckRewardsAndUpdateMessages());
}

engine::Task<void> MessagesManager::CheckRewardsAndUpdateMessages() {
    if (RewardMilestoneManager) {
        co_await RewardMilestoneManager->CheckAllRewardMilestones();
    }
}

// Each filled part of the link raises its own request, in the order swipe, subsection, subscreen,
// item, overlay, and the modal comes last. An enum at its default value means that part is unset:
// a link with only an ItemId raises SE_RequestNavToItemInList and nothing else.
void MessagesManager::OnRequestExecuteDeepLink(const std::shared_ptr<InstancedMessage>& message) {
    const auto link = message ? message->DeepLink() : nullptr;
    if (!link) {
        return;
    }
    Debug::Log("Executing Deep Link");
    const bool section = link->SubSection != SubscreenSubSection{};
    const bool screen = link->SubscreenEnum != SubscreenName{};
    if (section || screen) {
        Debug::Log("We're naving somehwere");
        RaiseIf(SE_RequestPlayPageSwipe);
    }
    if (section) {
        RaiseIf(SE_RequestSetSubscreenSubsection, link->SubSection);
    }
    if (screen) {
        RaiseIf(SE_RequestSetSubscreenByName, link->SubscreenEnum);
    }
    if (!link->ItemId.empty()) {
        RaiseIf(SE_RequestNavToItemInList, link->ItemId);
    }
    if (!link->OverlayId.empty()) {
        RaiseIf(SE_RequestShowDeepLinkOverlay, link->OverlayId);
    }
    if (link->ModalName.empty()) {
        return;
    }
    Debug::LogFormat("Looking for Modal {0}", link->ModalName);
    // Only modals the game itself listed can open; a name from a message never reaches anything else.
    const GlobalModal* found = PossibleGlobalModals ? PossibleGlobalModals->Find(link->ModalName) : nullptr;
    if (!found) {
        return;
    }
    RaiseIf(SE_RequestPlayButtonTap);
    const auto& item = message->Item;
    if (!item) {
        return;
    }
    const bool notification = item->Category == MessageCategory::Notification &&
                              (item->SubCategory == MessageSubCategory::Tutorial ||
                               item->SubCategory == MessageSubCategory::Store);
    const bool rewardKind = item->Category == MessageCategory::Reward &&
                            (item->SubCategory == MessageSubCategory::Collectible ||
                             item->SubCategory == MessageSubCategory::CollectibleSet ||
                             item->SubCategory == MessageSubCategory::Quest ||
                             item->SubCategory == MessageSubCategory::QuestLineTier ||
                             item->SubCategory == MessageSubCategory::QuestLine);
    // Tutorial and store notices open after a delay, reward messages without one; for other kinds
    // a found modal leads to no more than the tap above.
    if (notification) {
        float delay = kAutoModalDelay;
        if (!SO_CurrentModalView || !SO_CurrentModalView->Value) {
            Debug::Log("Going to launch message triggered modal");
            delay = kAutoModalDelayWhenClear;
        }
        DelayAutoModal(*found, *link, delay);
    } else if (rewardKind) {
        // A reward message with nothing left asks for its own removal and a save rather than open
        // an empty modal.
        if (message->rewardList.empty()) {
            RaiseIf(SE_RequestRemoveInstancedMessage, message);
            RaiseIf(SE_RequestSaveMessages);
            return;
        }
        OpenRewardsModal(*found, *message, *item);
    }
}

void MessagesManager::OpenRewardsModal(const GlobalModal& found, const InstancedMessage& message,
                                       const VrcMessage2& item) {
    // Checked before Make, because Make puts out a fresh active copy that nothing here would use.
    if (found.TypeName != "GenericRewardsModal") {
        return;
    }
    auto* modal = dynamic_cast<GenericRewardsModal*>(found.Make());
    if (!modal) {
        return;
    }
    modal->HeaderTerm = LocalizedStringExtensions::ToI2LocalizationTerm(item.TitleKey);
    modal->LocParams = message.messageStringReplacements;
    modal->DescriptionTerm = LocalizedStringExtensions::ToI2LocalizationTerm(item.MessageKey);
    modal->RewardHistoryItems.insert(modal->RewardHistoryItems.end(), message.rewardList.begin(),
                                     message.rewardList.end());
    // Called after the fields are filled and before the modal is stacked, so it works on the full
    // contents.
    modal->UpdateVisual();
    RaiseIf(SE_AddGlobalModalToStack, static_cast<IModalView*>(modal), true);
}

void MessagesManager::DelayAutoModal(const GlobalModal& found, const MessageDeepLink& link, float duration) {
    // The lambda copies found and link, since it can run long after this call, when the caller's
    // objects may be gone. The count goes up before the try, so the first try after a reset sees
    // 1.
    StartRoutine(AfterModalsClear(duration, SO_CurrentModalView, [this, found, link] {
        ++popupAttempts;
        AutoPopup(found, link);
    }));
}

void MessagesManager::AutoPopup(const GlobalModal& found, const MessageDeepLink& link) {
    if (!found.Make) {
        return;
    }
    if (found.TypeName == "IAPPurchaseModal") {
        // No purchase modal means another try after kAutoModalDelay, as long as the count is
        // within kMaxPopupAttempts. Counting from 0 with a limit of, say, 3, tries 1 to 3 each
        // schedule another and the fourth gives up. A modal that opens sets the count back to 0.
        IModalView* modal = Neighbours.PurchaseModalFor ? Neighbours.PurchaseModalFor(link.ItemId) : nullptr;
        if (modal) {
            RaiseIf(SE_AddGlobalModalToStack, modal, true);
            popupAttempts = 0;
        } else if (popupAttempts <= kMaxPopupAttempts) {
            DelayAutoModal(found, link, kAutoModalDelay);
        }
        return;
    }
    if (found.TypeName == "FTUETutorialTrain") {
        // Not retried: a null from Make ends it.
        if (IModalView* modal = found.Make()) {
            RaiseIf(SE_AddGlobalModalToStack, modal, true);
        }
    }
}

}  // namespace vr
