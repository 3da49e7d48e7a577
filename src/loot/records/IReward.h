#pragma once

// The typed rewards. Each kind is a plain record whose saved form is its
// payload fields followed by the common fields; TypedReward supplies the
// common fields, the identity and the JSON form, so a new kind only lists
// its payload and calls CommonFields.

#include "loot/records/RewardHistoryItem.h"

#include "common/BlankText.h"

#include "platform/engine/Random.h"
#include "platform/engine/RecordJson.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace vr {

// Where a reward came from.
struct RewardSource {
    DropSource SourceType = DropSource::NotSet;
    std::string SourceId;

    RewardSource() = default;
    RewardSource(DropSource source, std::string id) : SourceType(source), SourceId(std::move(id)) {}

    template <class V>
    void Fields(V& v) {
        v("SourceType", SourceType);
        v("SourceId", SourceId);
    }
};

// The interface of every typed reward.
struct IReward {
    virtual ~IReward() = default;

    virtual std::string UniqueId() = 0;
    virtual void SetUniqueId(std::string id) = 0;
    // True once IsRedeemed has changed value since the object was made; never cleared.
    virtual bool IsDirty() const = 0;
    virtual bool IsRedeemed() const = 0;
    virtual void SetIsRedeemed(bool redeemed) = 0;
    virtual vr::RewardType RewardType() const = 0;
    virtual RewardSource& Source() = 0;
    virtual void SetSource(RewardSource source) = 0;
    // The compact plain-record JSON form.
    virtual std::string ToJson() const = 0;
};

inline std::string NewRewardGuid() {
    return engine::Random::Game().NewGuid();
}

inline bool IsBlankId(const std::string& id) {
    return IsBlankText(id);
}

// A reward's id; gear and enchant rewards take their item's, giving a
// blank one a GUID first, which is why reading it may change the reward.
template <class R>
std::string UniqueIdOf(const R& reward) {
    return const_cast<R&>(reward).UniqueId();
}

// The equality of two held rewards of one class: two missing ones are equal.
template <class R>
bool RewardsEqual(const std::shared_ptr<R>& a, const std::shared_ptr<R>& b) {
    if (a == b) {
        return true;
    }
    return a && b && *a == *b;
}

// The key of every typed reward's redeemed flag in its JSON form.
inline constexpr std::string_view kRedeemedKey = "isRedeemed";

// The common fields and behaviour of a kind of reward. SavesId is false for
// the kinds whose id is their item's (gear, enchant).
template <class Derived, vr::RewardType Type, bool SavesId = true>
struct TypedReward : IReward {
    vr::RewardType rewardType = Type;
    RewardSource rewardSource;
    bool isDirty = false;
    bool isRedeemed = false;
    std::string uniqueId = SavesId ? NewRewardGuid() : std::string();

    std::string UniqueId() override { return uniqueId; }
    void SetUniqueId(std::string id) override { uniqueId = std::move(id); }
    bool IsDirty() const override { return isDirty; }
    bool IsRedeemed() const override { return isRedeemed; }
    void SetIsRedeemed(bool redeemed) override {
        if (redeemed != isRedeemed) {
            isDirty = true;
        }
        isRedeemed = redeemed;
    }
    vr::RewardType RewardType() const override { return rewardType; }
    RewardSource& Source() override { return rewardSource; }
    void SetSource(RewardSource source) override { rewardSource = std::move(source); }
    std::string ToJson() const override {
        return engine::RecordJson::ToJson(static_cast<const Derived&>(*this));
    }

    // False for none, true for this object, else the ids compared ordinally.
    bool Equals(const Derived* other) {
        if (!other) {
            return false;
        }
        if (other == this) {
            return true;
        }
        return UniqueIdOf(*this) == UniqueIdOf(*other);
    }
    std::size_t Hash() { return std::hash<std::string>{}(UniqueIdOf(*this)); }
    // Reading an item reward's id may give it one, so the same object is
    // decided before either id is read.
    friend bool operator==(const Derived& a, const Derived& b) {
        return &a == &b || SameRecordId(&a, &b, UniqueIdOf(a), UniqueIdOf(b));
    }

    template <class V>
    void CommonFields(V& v) {
        v("rewardType", rewardType);
        v("rewardSource", rewardSource);
        v(kRedeemedKey, isRedeemed);
        if constexpr (SavesId) {
            v("uniqueId", uniqueId);
        }
    }
};

// A reward of one item whose id is the reward's id: reading it gives a blank
// item id a new GUID first, so reward and item always share one id.
template <class Derived, vr::RewardType Type, class ItemType>
struct ItemReward : TypedReward<Derived, Type, false> {
    std::shared_ptr<ItemType> Item = std::make_shared<ItemType>();

    template <class V>
    void Fields(V& v) {
        v("Item", Item);
        this->CommonFields(v);
    }

    std::string UniqueId() override {
        if (!IsBlankId(this->uniqueId)) {
            return this->uniqueId;
        }
        if (!Item) {
            Item = std::make_shared<ItemType>();
        }
        if (IsBlankId(Item->UniqueId)) {
            Item->UniqueId = NewRewardGuid();
        }
        this->uniqueId = Item->UniqueId;
        return this->uniqueId;
    }
};

// A reward of one amount.
template <class Derived, vr::RewardType Type, class Number = int>
struct AmountReward : TypedReward<Derived, Type> {
    Number Amount{};

    template <class V>
    void Fields(V& v) {
        v("Amount", Amount);
        this->CommonFields(v);
    }
};

}  // namespace vr
