// The reader and writer of every saved record of this folder, made here once,
// so a field of a type without a JSON form fails this library's build rather
// than that of the first caller that saves it.

#include "messages/records/InstancedMessage.h"
#include "messages/records/MessageCategorizer.h"
#include "messages/records/MessageDeepLink.h"
#include "messages/records/MessageHistory.h"
#include "messages/records/QMNotification.h"

#include "platform/engine/RecordJson.h"

#include <optional>
#include <string>
#include <string_view>

namespace vr {
template std::string engine::RecordJson::ToJson(const MessageHistory&, bool);
template std::optional<MessageHistory> engine::RecordJson::FromJson(std::string_view);
template std::string engine::RecordJson::ToJson(const InstancedMessage&, bool);
template std::optional<InstancedMessage> engine::RecordJson::FromJson(std::string_view);
template std::string engine::RecordJson::ToJson(const MessageCategorizer&, bool);
template std::optional<MessageCategorizer> engine::RecordJson::FromJson(std::string_view);
template std::string engine::RecordJson::ToJson(const MessageDeepLink&, bool);
template std::optional<MessageDeepLink> engine::RecordJson::FromJson(std::string_view);
template std::string engine::RecordJson::ToJson(const QMNotification&, bool);
template std::optional<QMNotification> engine::RecordJson::FromJson(std::string_view);
}  // namespace vr
