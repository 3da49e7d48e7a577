/*
 * Defines the catalogue's message template and the rules it carries for showing, repeating and
 * removing a message. Instances point at a shared template and take from it the link parts they
 * lack. Sprite names are worked out on request from the template's colour and sub-category, so
 * they follow those fields and aren't stored.
 */
#pragma once

#include "common/BlankText.h"
#include "messages/records/InstancedMessage.h"
#include "messages/records/MessageCategorizer.h"
#include "messages/records/MessageDeepLink.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vr {

enum class VrcMessage2Type : int { Permanent = 0, Transient = 1 };

enum class RemoveType : int {
    VisitSubscreen = 0,
    CollectReward = 1,
    EventEnded = 2,
    EventBegun = 3,
    BeginHunt = 4,
    PurchaseIAP = 5,
    VisitSubscreenSection = 6,
    SecondsSinceFirstLaunch = 7,
    TutorialItemComplete = 8,
};

// Says what kind of thing an exclusion's ExclusionId goes with; the pair is stored together in
// TriggerExclusion.
enum class TriggerExclusionType : int {
    OnScreen = 0,
    ViewingOverlay = 1,
    ViewingModal = 2,
    ViewingSubScreen = 3,
    ViewingSubScreenSection = 4,
    MinSecsSinceFirstLaunch = 5,
};

enum class ButtonColor : int {
    Blue = 0,
    Brown = 1,
    Green = 2,
    GrayPurple = 3,
    Orange = 4,
    Purple = 5,
    Red = 6,
    Yellow = 7
};

// When a dismissed permanent message comes back.
struct DisplayRestriction {
    DisplayRestrictionType RestrictionType = DisplayRestrictionType::NotSet;
    std::string ReferenceId;
    std::int32_t DelaySeconds = 0;

    template <class V>
    void Fields(V& v) {
        v("RestrictionType", RestrictionType);
        v("ReferenceId", ReferenceId);
        v("DelaySeconds", DelaySeconds);
    }
};

struct RemoveCriteria {
    // The namespace is needed in both places because the member takes the name of its own type.
    vr::RemoveType RemoveType = vr::RemoveType::VisitSubscreen;
    std::string RemoveId;

    template <class V>
    void Fields(V& v) {
        v("RemoveType", RemoveType);
        v("RemoveId", RemoveId);
    }
};

struct TriggerExclusion {
    TriggerExclusionType ExclusionType = TriggerExclusionType::OnScreen;
    std::string ExclusionId;

    template <class V>
    void Fields(V& v) {
        v("ExclusionType", ExclusionType);
        v("ExclusionId", ExclusionId);
    }
};

// A message template; posts find it by id or by category, sub-category and trigger.
struct VrcMessage2 {
    std::string IdKey;
    std::int32_t Version = 0;
    std::int32_t Priority = 0;
    VrcMessage2Type MessageType = VrcMessage2Type::Permanent;
    // Empty braces give zero, so a template that sets none of the three has the key System, Hunt,
    // Available, which is also a valid key.
    MessageCategory Category{};
    MessageSubCategory SubCategory{};
    MessageTrigger Trigger{};
    std::string TriggerId;
    vr::DisplayRestriction DisplayRestriction;
    std::vector<vr::RemoveCriteria> RemoveCriteria;
    FrequencyType MessageFrequency = FrequencyType::NotSet;
    float FrequencyAmount = 0.0f;
    std::vector<TriggerExclusion> triggerExclusions;
    // Held by value, unlike the instance's pointer, so a template has a link even if all its parts
    // are blank. InstancedMessage::DeepLink relies on this and reads it without a null check.
    MessageDeepLink DeepLink;
    std::int64_t MessageExpiration = 0;
    std::string TitleKey;
    std::string MessageKey;
    std::string ButtonTextKey;
    vr::ButtonColor ButtonColor = vr::ButtonColor::Blue;
    std::vector<AutoActionTrigger> autoActionTriggers;

    // Names passed here are spelled like the members, including the lower-case triggerExclusions
    // and autoActionTriggers. The three sprite names aren't listed, as they are derived.
    template <class V>
    void Fields(V& v) {
        v("IdKey", IdKey);
        v("Version", Version);
        v("Priority", Priority);
        v("MessageType", MessageType);
        v("Category", Category);
        v("SubCategory", SubCategory);
        v("Trigger", Trigger);
        v("TriggerId", TriggerId);
        v("DisplayRestriction", DisplayRestriction);
        v("RemoveCriteria", RemoveCriteria);
        v("MessageFrequency", MessageFrequency);
        v("FrequencyAmount", FrequencyAmount);
        v("triggerExclusions", triggerExclusions);
        v("DeepLink", DeepLink);
        v("MessageExpiration", MessageExpiration);
        v("TitleKey", TitleKey);
        v("MessageKey", MessageKey);
        v("ButtonTextKey", ButtonTextKey);
        v("ButtonColor", ButtonColor);
        v("autoActionTriggers", autoActionTriggers);
    }

    // Sprite names of the notice widgets.
    std::string ButtonImage() const;
    // Both icon names are "transparent" for a sub-category number without a name, so the result is
    // not empty.
    std::string Icon() const;
    std::string MiniIcon() const;

    // Same template: a blank id matches nothing but the very same object.
    friend bool operator==(const VrcMessage2& a, const VrcMessage2& b) {
        // Differs from Equals on blank ids: two separate templates that both have an empty IdKey
        // are unequal here but equal there. Choose between them by whether blank records may stand
        // for one another.
        return SameRecordId(&a, &b, a.IdKey, b.IdKey);
    }
    // The catalogue list's equality: by id, blank ones included.
    bool Equals(const VrcMessage2& other) const { return this == &other || IdKey == other.IdKey; }
};

// Template equality over held pointers: an absent side matches nothing.
inline bool SameTemplate(const std::shared_ptr<VrcMessage2>& a, const std::shared_ptr<VrcMessage2>& b) {
    // Both pointers are tested before either is followed, so null is accepted on each side. Two
    // nulls give false, where comparing the pointers themselves would give true. Two different
    // objects with the same non-blank id match.
    return a && b && *a == *b;
}

}  // namespace vr
