/*
 * Keeps waiting modals and stacked modals in two lists of weak handles. Entries can die in place,
 * so TakeNext, Top and TakeBelow prune before they decide, while the const listings filter
 * instead. StackShown counts raw entries, so a stack whose modals have died still counts as shown
 * until something prunes it.
 */
#include "app/modals/ModalQueue.h"

#include <algorithm>

namespace vr {

namespace {

std::vector<IModalView*> Live(const std::vector<ModalHandle>& list) {
    std::vector<IModalView*> live;
    for (const ModalHandle& entry : list) {
        if (IsLiveModal(entry)) {
            live.push_back(entry.Get());
        }
    }
    return live;
}

// Compares identity, not liveness, so a closing modal is still found; Remove matches the same way.
bool In(const std::vector<ModalHandle>& list, const IModalView* modal) {
    return std::any_of(list.begin(), list.end(), [modal](const ModalHandle& entry) { return entry.Get() == modal; });
}

void Remove(std::vector<ModalHandle>& list, const IModalView* modal) {
    std::erase_if(list, [modal](const ModalHandle& entry) { return entry.Get() == modal; });
}

}  // namespace

void ModalQueue::Enqueue(IModalView* modal, bool byPriority) {
    pending_.emplace_back(modal);
    if (byPriority) {
        // Stability keeps arrival order among equals: priorities 5, 1, 5 become 1, 5, 5 with the
        // first 5 still ahead. Dead handles sort as 0 until they are pruned.
        std::stable_sort(pending_.begin(), pending_.end(), [](const ModalHandle& a, const ModalHandle& b) {
            return (a ? a->Priority() : 0) < (b ? b->Priority() : 0);
        });
    }
}

IModalView* ModalQueue::TakeNext() {
    Prune();
    if (pending_.empty() || !stacked_.empty()) {
        return nullptr;
    }
    IModalView* next = pending_.front().Get();
    pending_.erase(pending_.begin());
    return next;
}

void ModalQueue::Push(IModalView* modal, IModalView* covered) {
    // The covered modal goes in first so that it lies beneath. One already stacked keeps its
    // place.
    if (covered && covered != modal && !In(stacked_, covered)) {
        stacked_.emplace_back(covered);
    }
    // Clears any earlier entry, waiting or stacked, so pushing a modal again moves it to the top
    // instead of listing it twice.
    Forget(modal);
    stacked_.emplace_back(modal);
}

IModalView* ModalQueue::Uncover(const IModalView* gone) {
    if (gone) {
        Remove(stacked_, gone);
    } else if (!stacked_.empty()) {
        stacked_.pop_back();
    }
    return Top();
}

IModalView* ModalQueue::Top() {
    Prune();
    return stacked_.empty() ? nullptr : stacked_.back().Get();
}

bool ModalQueue::Holds(const IModalView* modal) const {
    return In(pending_, modal) || In(stacked_, modal);
}

void ModalQueue::Forget(const IModalView* modal) {
    Remove(pending_, modal);
    Remove(stacked_, modal);
}

std::vector<ModalHandle> ModalQueue::TakeAll() {
    std::vector<ModalHandle> all = std::move(stacked_);
    all.insert(all.end(), pending_.begin(), pending_.end());
    // A moved-from vector has no guaranteed contents, so it is emptied explicitly.
    stacked_.clear();
    pending_.clear();
    return all;
}

std::vector<ModalHandle> ModalQueue::TakeBelow(const IModalView* modal) {
    Prune();
    const auto at = std::find_if(stacked_.begin(), stacked_.end(),
                                 [modal](const ModalHandle& entry) { return entry.Get() == modal; });
    // Not stacked, or already at the bottom: either way nothing lies beneath it.
    if (at == stacked_.end() || at == stacked_.begin()) {
        return {};
    }
    // Copied before the erase, which invalidates the iterator.
    std::vector<ModalHandle> below(stacked_.begin(), at);
    stacked_.erase(stacked_.begin(), at);
    return below;
}

std::vector<IModalView*> ModalQueue::All() const {
    std::vector<IModalView*> all = Live(pending_);
    for (IModalView* stacked : Live(stacked_)) {
        all.push_back(stacked);
    }
    return all;
}

std::vector<IModalView*> ModalQueue::Stacked() const {
    return Live(stacked_);
}

void ModalQueue::Prune() {
    std::erase_if(pending_, [](const ModalHandle& entry) { return !IsLiveModal(entry); });
    std::erase_if(stacked_, [](const ModalHandle& entry) { return !IsLiveModal(entry); });
}

}  // namespace vr
