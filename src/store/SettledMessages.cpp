/*
 * Collects the messages that a purchase of one product settles by testing each message's removal
 * rules against the product id. It only reads the history; taking the messages out is left to the
 * caller.
 */
#include "store/SettledMessages.h"

#include "messages/records/InstancedMessage.h"
#include "messages/records/MessageHistory.h"
#include "messages/records/VrcMessage2.h"

#include <algorithm>

namespace vr {

std::vector<std::shared_ptr<InstancedMessage>> MessagesSettledBy(const MessageHistoryVariable* history,
                                                                 const std::string& idKey) {
    std::vector<std::shared_ptr<InstancedMessage>> out;
    // No history, or one without a value yet, settles nothing.
    if (!history || !history->HasValue()) {
        return out;
    }
    for (const auto& message : history->Value()->Messages()) {
        if (!message || !message->Item) {
            continue;
        }
        const auto& criteria = message->Item->RemoveCriteria;
        // One matching rule is enough, and any_of adds a message once even when several of its
        // rules name the product.
        if (std::any_of(criteria.begin(), criteria.end(), [&](const RemoveCriteria& c) {
                return c.RemoveType == RemoveType::PurchaseIAP && c.RemoveId == idKey;
            })) {
            out.push_back(message);
        }
    }
    return out;
}

}  // namespace vr
