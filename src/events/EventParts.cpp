/*
 * Small helpers that tolerate missing inputs: no data source gives a null gateway, and an unset
 * event asset raises nothing.
 */
#include "events/EventParts.h"

#include "common/DateTimeOffset.h"
#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "messages/records/MessageKeys.h"

namespace vr::event_parts {

IDataSource* Gateway(const CurrentDataSource* source) {
    return source ? source->GameDataGateway() : nullptr;
}

std::int64_t NowSeconds(const FirebasePlayerDataVariable* player) {
    const DateTimeOffset now = player ? player->RealCurrentTime() : DateTimeOffset::MinValue();
    // A missing player and an unset clock both arrive as MinValue, so callers have one value to
    // test, 0.
    return now.IsMinValue() ? 0 : now.ToUnixTimeSeconds();
}

void PostNotice(GameEventOfMessageCategorizer* add, const MessageKey& key) {
    if (add) {
        add->Raise(key.Categorizer());
    }
}

void RemoveNotice(GameEventOfMessageCategorizer* remove, const MessageKey& key) {
    if (remove) {
        remove->Raise(key.Categorizer());
    }
}

}  // namespace vr::event_parts
