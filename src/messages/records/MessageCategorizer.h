/*
 * Defines the three-part key of category, sub-category and trigger that sorts messages, and the
 * request a feature fills in to post one. A request starts from the key alone, and the caller then
 * adds a template id, display reference, link or text parameters as needed.
 */
#pragma once

#include "messages/records/MessageDeepLink.h"

#include <memory>
#include <string>
#include <vector>

namespace vr {

enum class MessageCategory : int { System = 0, Reward = 1, Notification = 2 };

enum class MessageSubCategory : int {
    Hunt = 0,
    DailyRoll = 1,
    Story = 2,
    DungeonKey = 3,
    Collectible = 4,
    CollectibleSet = 5,
    Dungeon = 6,
    Move = 7,
    Quest = 8,
    Level = 9,
    AdLadder = 10,
    Store = 11,
    // The numbers jump from 11 to 14. The values are written out, so a new enumerator placed in
    // between doesn't shift the later ones.
    QuestLineTier = 14,
    QuestLine = 15,
    Tutorial = 16,
    EventDungeon = 17,
    Event = 18,
    Achivement = 19,
    DailyAchievement = 20,
};

enum class MessageTrigger : int {
    Available = 0,
    Complete = 1,
    ThresholdMet = 2,
    Expiring = 3,
    Death = 4,
    Reward = 5,
    CloseMessage = 6,
    Timed = 7,
    EventEnded = 8,
    EventStarted = 9,
    EventEnding = 10,
    CompleteTutorialStep = 11,
};

// One named parameter of a message's texts.
struct VrcParamValue {
    std::string Key;
    std::string Value;

    // Compares key and value exactly, so two parameters with the same key but different values are
    // unequal.
    friend bool operator==(const VrcParamValue&, const VrcParamValue&) = default;

    template <class V>
    void Fields(V& v) {
        v("Key", Key);
        v("Value", Value);
    }
};

// What features post to the message system; saved only inside the history.
struct MessageCategorizer {
    // The defaults are real enumerators, not an unset state: an untouched record reads as System,
    // Hunt, Available.
    MessageCategory Category = MessageCategory::System;
    MessageSubCategory SubCategory = MessageSubCategory::Hunt;
    MessageTrigger Trigger = MessageTrigger::Available;
    std::string DisplayReferenceId;
    std::shared_ptr<MessageDeepLink> DeepLink;
    std::string MessageId;
    std::vector<VrcParamValue> replacements;

    template <class V>
    void Fields(V& v) {
        v("Category", Category);
        v("SubCategory", SubCategory);
        v("Trigger", Trigger);
        v("DisplayReferenceId", DisplayReferenceId);
        v("DeepLink", DeepLink);
        v("MessageId", MessageId);
        v("replacements", replacements);
    }

    // A new key of that category, sub-category and trigger, with no parameters.
    static std::shared_ptr<MessageCategorizer> Of(MessageCategory category, MessageSubCategory sub,
                                                  MessageTrigger trigger) {
        // Every call makes a separate object, so a caller can set MessageId on its request without
        // touching another one. The link stays null, and the ids and replacements stay empty.
        auto c = std::make_shared<MessageCategorizer>();
        c->Category = category;
        c->SubCategory = sub;
        c->Trigger = trigger;
        return c;
    }
};

}  // namespace vr
