// The reader and writer of every saved record of this folder, made here once,
// so a field of a type without a JSON form fails this library's build rather
// than that of the first caller that saves it.

#include "questing/records/InstancedQuestingRewards.h"
#include "questing/records/QuestBranchProgress.h"

#include "platform/engine/RecordJson.h"

#include <optional>
#include <string>
#include <string_view>

namespace vr {
template std::string engine::RecordJson::ToJson(const QuestBranchProgress&, bool);
template std::optional<QuestBranchProgress> engine::RecordJson::FromJson(std::string_view);
template std::string engine::RecordJson::ToJson(const InstancedQuestingRewards&, bool);
template std::optional<InstancedQuestingRewards> engine::RecordJson::FromJson(std::string_view);
}  // namespace vr
