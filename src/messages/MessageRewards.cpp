// Reward lists kept in step with rewards that left elsewhere, the milestone
// check, and deep links.
#include "messages/MessagesManager.h"

#include "common/Debug.h"
#include "loot/RewardMilestoneManager.h"
#include "loot/records/TypedRewards.h"

#include <algorithm>

namespace vr {

namespace {

template <class E, class... A>
void RaiseIf(E* event, A&&... args) {
    if (event) {
        event->Raise(std::forward<A>(args)...);
    }
}

template <class R, class T>
bool OffersItem(const RewardHistoryItem& reward, RewardType type, const T& removed) {
    if (reward.RewardType != type) {
        return false;
    }
    const auto typed = std::dynamic_pointer_cast<R>(reward.RewardItem());
    return typed && typed->Item && *typed->Item == removed;
}

engine::FireAndForget RunUnawaited(engine::Task<void> task) {
    try {
        co_await task;
    } catch (const std::exception& error) {
        Debug::LogFormat("CheckRewardsAndUpdateMessages failed: {0}", std::string(error.what()));
    }
}

}  // namespace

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
            return std::any_of(rewards->begin(), rewards->end(),
                               [&r](const auto& given) { return given.get() == &r; });
        },
        "OnRequestRemoveCollectedMessageRewards Message Id {0}", true);
}

void MessagesManager::OnIRewardCollected(const std::shared_ptr<IReward>& reward) {
    if (!reward) {
        return;
    }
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
    RunUnawaited(CheckRewardsAndUpdateMessages());
}

engine::Task<void> MessagesManager::CheckRewardsAndUpdateMessages() {
    if (RewardMilestoneManager) {
        co_await RewardMilestoneManager->CheckAllRewardMilestones();
    }
}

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
    const auto& item = message->Item;
    const bool rewardKind = item && item->Category == MessageCategory::Reward &&
                            (item->SubCategory == MessageSubCategory::Collectible ||
                             item->SubCategory == MessageSubCategory::CollectibleSet ||
                             item->SubCategory == MessageSubCategory::Quest ||
                             item->SubCategory == MessageSubCategory::QuestLineTier ||
                             item->SubCategory == MessageSubCategory::QuestLine);
    if (rewardKind && message->rewardList.empty()) {
        RaiseIf(SE_RequestRemoveInstancedMessage, message);
        RaiseIf(SE_RequestSaveMessages);
        return;
    }
    // Only modals the game itself registered can open; a name from a message never reaches anything else.
    if (Neighbours.OpenModal && Neighbours.OpenModal(message, link->ModalName)) {
        RaiseIf(SE_RequestPlayButtonTap);
    }
}

}  // namespace vr
