/*
 * Keeps an older message as a record of plain public fields. Fields() hands a visitor each public
 * field with its name, by reference, so the visitor can read or write the record without knowing
 * its layout. Equality goes by IdKey, and the categorizer is derived state held apart from the
 * listed fields.
 */
#pragma once

// The older message template the game still knows. Nothing posts, shows or
// saves it; it keeps its fields, its id equality and its picture names.

#include "messages/records/VrcMessage2.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vr {

// None is 3, not zero: a zero value means All, which is also what a fresh record holds.
enum class VrcMessageType : int { All = 0, MiniOnly = 1, MessageWindowOnly = 2, None = 3 };
enum class MessageTaskType : int { None = 0, PurchaseBundle = 1 };
enum class ActionType : int { Dismiss = 0, NavigateToScreen = 1, DeepLink = 2, Collect = 3, CollectAndDeepLink = 4 };
enum class MiniDismissType : int { SecondsOrClick = 0, AfterClick = 1, AfterClickOrTaskComplete = 2, TaskComplete = 3 };
// The numbers do not line up with MiniDismissType: TaskComplete is 4 here and 3 there, so a cast
// between the two would change the meaning.
enum class MessageWindowDismissType : int {
    Seconds = 0,
    DateTime = 1,
    ClickDismissed = 2,
    ClickOrTaskComplete = 3,
    TaskComplete = 4
};

struct MessageTask {
    MessageTaskType TaskType = MessageTaskType::None;
    std::string TaskItemId;

    template <class V>
    void Fields(V& v) {
        v("TaskType", TaskType);
        v("TaskItemId", TaskItemId);
    }
};

struct VrcMessageOld {
    bool DisableSave = false;
    std::string IdKey;
    VrcMessageType MessageType = VrcMessageType::All;
    // The vr:: prefix is needed wherever a member bears its type's name, since inside the struct
    // the bare name would mean the member.
    vr::DisplayRestriction DisplayRestriction;
    bool Dismissed = false;
    FrequencyType MessageFrequency = FrequencyType::NotSet;
    float FrequencyAmount = 0.0f;
    bool AllowUnsubscribe = false;
    // The empty braces start these three at value zero; without them a fresh record would hold
    // indeterminate values.
    MessageCategory Category{};
    MessageSubCategory SubCategory{};
    MessageTrigger Trigger{};
    std::string TriggerId;
    vr::MessageTask MessageTask;
    std::vector<AutoActionTrigger> autoActionTriggers;
    std::vector<TriggerExclusion> triggerExclusions;
    std::string TriggerExclusionId;
    vr::ActionType ActionType = vr::ActionType::Dismiss;
    std::string Action;
    std::int32_t Priority = 0;
    MessageDeepLink DeepLink;
    vr::MiniDismissType MiniDismissType = vr::MiniDismissType::SecondsOrClick;
    std::int32_t MiniSecsVisible = 0;
    std::int32_t MessageSecsExpiration = 0;
    MessageWindowDismissType WindowDismissType = MessageWindowDismissType::Seconds;
    std::string TitleKey;
    std::string MessageKey;
    std::string ButtonTextKey;
    vr::ButtonColor ButtonColor = vr::ButtonColor::Blue;

    // A field added to the record must be listed here as well, or visitors will not see it. The
    // cached categorizer is left out, so a visitor that writes new values does not refresh it.
    template <class V>
    void Fields(V& v) {
        v("DisableSave", DisableSave);
        v("IdKey", IdKey);
        v("MessageType", MessageType);
        v("DisplayRestriction", DisplayRestriction);
        v("Dismissed", Dismissed);
        v("MessageFrequency", MessageFrequency);
        v("FrequencyAmount", FrequencyAmount);
        v("AllowUnsubscribe", AllowUnsubscribe);
        v("Category", Category);
        v("SubCategory", SubCategory);
        v("Trigger", Trigger);
        v("TriggerId", TriggerId);
        v("MessageTask", MessageTask);
        v("autoActionTriggers", autoActionTriggers);
        v("triggerExclusions", triggerExclusions);
        v("TriggerExclusionId", TriggerExclusionId);
        v("ActionType", ActionType);
        v("Action", Action);
        v("Priority", Priority);
        v("DeepLink", DeepLink);
        v("MiniDismissType", MiniDismissType);
        v("MiniSecsVisible", MiniSecsVisible);
        v("MessageSecsExpiration", MessageSecsExpiration);
        v("WindowDismissType", WindowDismissType);
        v("TitleKey", TitleKey);
        v("MessageKey", MessageKey);
        v("ButtonTextKey", ButtonTextKey);
        v("ButtonColor", ButtonColor);
    }

    // Made on first read from the category, sub-category and trigger.
    MessageCategorizer& Categorized();
    // Hands out the record's own list, so edits through the reference change the record.
    std::vector<AutoActionTrigger>& AutoActionTriggers() { return autoActionTriggers; }
    std::vector<TriggerExclusion>& TriggerExclusions() { return triggerExclusions; }
    void SetTriggerExclusions(std::vector<TriggerExclusion> value) { triggerExclusions = std::move(value); }

    // Picture names as the current template gives them, except that tutorial
    // messages and the sub-categories this record predates have none.
    std::string ButtonImage() const;
    std::string Icon() const;
    std::string MiniIcon() const;

    // Same template: a blank id matches nothing but the very same object.
    friend bool operator==(const VrcMessageOld& a, const VrcMessageOld& b) {
        return SameRecordId(&a, &b, a.IdKey, b.IdKey);
    }
    // Plain id comparison with no special case for blanks: two separate records whose ids are both
    // empty are equal here.
    bool Equals(const VrcMessageOld& other) const { return this == &other || IdKey == other.IdKey; }

private:
    // Copying a record copies this pointer: a copy made after the first Categorized() call shares
    // the object, while one made before it builds its own.
    std::shared_ptr<MessageCategorizer> categorized;
};

}  // namespace vr
