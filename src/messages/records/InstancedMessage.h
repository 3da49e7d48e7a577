/*
 * Defines the player-side record of a posted message and the small state records it carries. An
 * instance keeps its template's id for saving and a pointer to the template for use at run time;
 * its own link, rewards and text replacements sit beside them. Each record lists its fields for a
 * visitor, and that list decides what the visitor sees.
 */
#pragma once

#include "loot/records/RewardHistoryItem.h"
#include "messages/records/MessageCategorizer.h"
#include "messages/records/MessageDeepLink.h"
#include "platform/engine/WallClock.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vr {

// The numbers skip 3, and the fixed int type lets a variable hold such an unnamed value, so a
// switch over this needs a default.
enum class DisplayRestrictionType : int {
    NotSet = 0,
    LevelNumber = 1,
    TimeSpan = 2,
    NextAutoTrigger = 4,
    MoveId = 5
};
enum class FrequencyType : int { NotSet = 0, OncePerEvent = 1, TimeDelay = 2 };
enum class AutoActionTriggerType : int {
    None = 0,
    OnCreate = 1,
    RetentionSeconds = 2,
    ExpirationSeconds = 3
};

struct AutoActionTrigger {
    AutoActionTriggerType TriggerType = AutoActionTriggerType::None;
    std::int32_t TriggerQuantity = 0;

    // Passes each name with a reference to the member, so one list can serve a visitor that reads
    // and one that writes. A new member stays invisible to visitors until it gets a line here.
    template <class V>
    void Fields(V& v) {
        v("TriggerType", TriggerType);
        v("TriggerQuantity", TriggerQuantity);
    }
};

// Per-instance state of a template's display restriction.
struct DisplayReference {
    std::int64_t MinTimeSecs = 0;
    std::string IdKey;
    DisplayRestrictionType RestrictionType = DisplayRestrictionType::NotSet;

    template <class V>
    void Fields(V& v) {
        v("MinTimeSecs", MinTimeSecs);
        v("IdKey", IdKey);
        v("RestrictionType", RestrictionType);
    }
};

// Declared but not defined, because the template's header includes this one. A shared_ptr member
// accepts that; code that looks inside Item must include VrcMessage2.h.
struct VrcMessage2;

struct FrequencyReference {
    std::string IdKey;
    FrequencyType Frequency = FrequencyType::NotSet;

    template <class V>
    void Fields(V& v) {
        v("IdKey", IdKey);
        v("Frequency", Frequency);
    }
};

// One message in the player's history; compared by identity.
struct InstancedMessage {
    std::string IdKey;
    std::int32_t Version = 0;
    bool Dismissed = false;
    // The type needs its namespace because the member has the same name. It is null until a
    // reference is set.
    std::shared_ptr<vr::DisplayReference> DisplayReference;
    std::string VrcMessageId;
    // The template; linked at creation and after each load, never saved.
    std::shared_ptr<VrcMessage2> Item;
    // The clock is read for each object built without a given date, so the default is the time of
    // construction.
    std::int64_t CreatedDate = engine::WallClock::NowUnixSeconds();
    std::int64_t Expiration = 0;
    std::shared_ptr<FrequencyReference> FrequencyInfo;
    std::vector<AutoActionTrigger> autoActionTriggers;
    std::vector<std::shared_ptr<RewardHistoryItem>> rewardList;
    std::vector<VrcParamValue> messageStringReplacements;
    std::shared_ptr<MessageDeepLink> deepLink;

    // The own link with its blanks filled from the template's link; a link
    // made here for an instance without one is returned, not stored.
    std::shared_ptr<MessageDeepLink> DeepLink() const;

    // Item is left out on purpose; VrcMessageId is the part of that tie that visitors see.
    template <class V>
    void Fields(V& v) {
        v("IdKey", IdKey);
        v("Version", Version);
        v("Dismissed", Dismissed);
        v("DisplayReference", DisplayReference);
        v("VrcMessageId", VrcMessageId);
        v("CreatedDate", CreatedDate);
        v("Expiration", Expiration);
        v("FrequencyInfo", FrequencyInfo);
        v("autoActionTriggers", autoActionTriggers);
        v("rewardList", rewardList);
        v("messageStringReplacements", messageStringReplacements);
        v("deepLink", deepLink);
    }
};

}  // namespace vr
