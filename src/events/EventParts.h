#pragma once

// What the event jobs share: the data gateway they reach through the current
// data source, the server's "now" and the event notices they post and take
// back.

#include "framework/GameEventAliases.h"

#include <cstdint>

namespace vr {

class CurrentDataSource;
class FirebasePlayerDataVariable;
class IDataSource;
struct MessageKey;

namespace event_parts {

IDataSource* Gateway(const CurrentDataSource* source);
// The server's time in Unix seconds; 0 while it is not known.
std::int64_t NowSeconds(const FirebasePlayerDataVariable* player);
void PostNotice(GameEventOfMessageCategorizer* add, const MessageKey& key);
void RemoveNotice(GameEventOfMessageCategorizer* remove, const MessageKey& key);

}  // namespace event_parts
}  // namespace vr
