/*
 * Groups the player's messages with the categories and ids they have unsubscribed from, as one
 * record for saving.
 */
#pragma once

#include "messages/records/InstancedMessage.h"
#include "messages/records/MessageCategorizer.h"

#include <memory>
#include <string>
#include <vector>

namespace vr {

// The player's message store (file "Messages.json", written indented).
struct MessageHistory {
    std::vector<MessageCategorizer> unsubscribedCategories;
    std::vector<std::string> unsubscribedIds;
    std::vector<std::shared_ptr<InstancedMessage>> messages;

    // Hands out the stored vector itself, so additions and removals by the caller change the
    // history directly.
    std::vector<std::shared_ptr<InstancedMessage>>& Messages() { return messages; }

    template <class V>
    void Fields(V& v) {
        v("unsubscribedCategories", unsubscribedCategories);
        v("unsubscribedIds", unsubscribedIds);
        v("messages", messages);
    }
};

}  // namespace vr
