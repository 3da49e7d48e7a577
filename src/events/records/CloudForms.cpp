// The readers and writers of the event records that travel through the
// cloud database, made here once so a field without a JSON form fails this
// library's build.

#include "events/records/DungeonEvent.h"
#include "events/records/PlayerEvent.h"

#include "platform/engine/RecordJson.h"

#include <optional>
#include <string>
#include <string_view>

namespace vr {
template std::optional<DungeonEvent> engine::RecordJson::FromJson(std::string_view);
template std::optional<EventDungeon> engine::RecordJson::FromJson(std::string_view);
template std::optional<EventReward> engine::RecordJson::FromJson(std::string_view);
template std::optional<PlayerEvent> engine::RecordJson::FromJson(std::string_view);
template std::string engine::RecordJson::ToJson(const PlayerEventDungeon&, bool);
template std::optional<PlayerEventDungeon> engine::RecordJson::FromJson(std::string_view);
}  // namespace vr
