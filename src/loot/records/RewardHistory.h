#pragma once

#include "loot/records/RewardHistoryItem.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace vr {

// One key for both forms below, so the form a history is read in is the one it is saved in.
inline constexpr std::string_view kHistoryItemsKey = "historyItems";

// A list of rewards: the active character's reward history and the daily-roll
// history. Entries are shared, since one reward may sit in two lists at once.
struct RewardHistory {
    std::vector<std::shared_ptr<RewardHistoryItem>> historyItems;

    template <class V>
    void Fields(V& v) {
        v(kHistoryItemsKey, historyItems);
    }
};

// A saved history as its text holds it, the records held by value: the form a
// history is read in before its cap, so that only the records the cap keeps
// are made into shared records and a history an older build let grow costs
// little more than the read of its text.
struct SavedRewardHistory {
    std::vector<RewardHistoryItem> historyItems;

    template <class V>
    void Fields(V& v) {
        v(kHistoryItemsKey, historyItems);
    }
};

// The record at an index of a history, none for a missing one.
using RewardRecordAt = std::function<const RewardHistoryItem*(std::size_t index)>;

// The rule of a history's cap, wherever its records are held: the indices, in
// order, of the records of a history of `count` (newest first) that `cap`
// keeps. The oldest redeemed and missing records go first, then the oldest
// others, but a gear or enchant waiting for room is kept even over the cap,
// since dropping it would lose it. A record is asked only what the rule needs
// to decide, and only while records are still to go.
std::vector<std::size_t> KeptUnderCap(std::size_t count, std::size_t cap, const RewardRecordAt& recordAt);

// Holds `history` (newest first) to `cap` records by KeptUnderCap. Of the
// records it looks at to decide, only those whose text does not say redeemed
// are typed.
void HoldRewardHistoryToCap(std::vector<std::shared_ptr<RewardHistoryItem>>& history, std::size_t cap);

// The records of `saved` that `cap` keeps by KeptUnderCap, in their order, as
// a history of shared records; they keep what the rule's questions typed.
std::shared_ptr<RewardHistory> HeldToCap(SavedRewardHistory&& saved, std::size_t cap);

// An unredeemed gear or enchant: one that found no room and waits for it.
bool PendingGearOrEnchant(const RewardHistoryItem& record);

}  // namespace vr
