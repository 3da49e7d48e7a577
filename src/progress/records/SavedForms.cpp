// The reader and writer of every saved record of this folder, made here once,
// so a field of a type without a JSON form fails this library's build rather
// than that of the first caller that saves it.

#include "progress/records/PlayerAchievements.h"
#include "progress/records/PlayerDailies.h"
#include "progress/records/PlayerHistory.h"

#include "platform/engine/RecordJson.h"

#include <optional>
#include <string>
#include <string_view>

namespace vr {
template std::string engine::RecordJson::ToJson(const PlayerAchievements&, bool);
template std::optional<PlayerAchievements> engine::RecordJson::FromJson(std::string_view);
template std::string engine::RecordJson::ToJson(const PlayerDailies&, bool);
template std::optional<PlayerDailies> engine::RecordJson::FromJson(std::string_view);
template std::string engine::RecordJson::ToJson(const PlayerHistory&, bool);
template std::optional<PlayerHistory> engine::RecordJson::FromJson(std::string_view);
template std::string engine::RecordJson::ToJson(const PlayerHistoryMetric&, bool);
template std::optional<PlayerHistoryMetric> engine::RecordJson::FromJson(std::string_view);
}  // namespace vr
