// The reader and writer of every saved record of this folder, made here once,
// so a field of a type without a JSON form fails this library's build rather
// than that of the first caller that saves it.

#include "hunts/records/InstancedCollectible.h"
#include "hunts/records/InstancedHunt.h"
#include "hunts/records/MotivationCollectible.h"
#include "hunts/records/PartyMilestoneProgress.h"

#include "platform/engine/RecordJson.h"

#include <optional>
#include <string>
#include <string_view>

namespace vr {
template std::string engine::RecordJson::ToJson(const InstancedCollectible&, bool);
template std::optional<InstancedCollectible> engine::RecordJson::FromJson(std::string_view);
template std::string engine::RecordJson::ToJson(const InstancedMotivationCollectible&, bool);
template std::optional<InstancedMotivationCollectible> engine::RecordJson::FromJson(std::string_view);
template std::string engine::RecordJson::ToJson(const InstancedHunt&, bool);
template std::optional<InstancedHunt> engine::RecordJson::FromJson(std::string_view);
template std::string engine::RecordJson::ToJson(const PartyMilestoneProgress&, bool);
template std::optional<PartyMilestoneProgress> engine::RecordJson::FromJson(std::string_view);
template std::string engine::RecordJson::ToJson(const MotivationCollectible&, bool);
template std::optional<MotivationCollectible> engine::RecordJson::FromJson(std::string_view);
}  // namespace vr
