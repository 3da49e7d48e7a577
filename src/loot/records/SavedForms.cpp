// The reader and writer of every saved record of this folder, made here once,
// so a field of a type without a JSON form fails this library's build rather
// than that of the first caller that saves it.

#include "loot/records/RewardHistory.h"
#include "loot/records/RewardHistoryItem.h"

#include "platform/engine/RecordJson.h"

#include <optional>
#include <string>
#include <string_view>

namespace vr {
template std::string engine::RecordJson::ToJson(const RewardHistoryItem&, bool);
template std::optional<RewardHistoryItem> engine::RecordJson::FromJson(std::string_view);
template std::string engine::RecordJson::ToJson(const RewardHistory&, bool);
template std::optional<RewardHistory> engine::RecordJson::FromJson(std::string_view);
}  // namespace vr
