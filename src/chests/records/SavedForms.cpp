// The reader and writer of every saved record of this folder, made here once,
// so a field of a type without a JSON form fails this library's build rather
// than that of the first caller that saves it.

#include "chests/records/GachaChests.h"
#include "chests/records/PartyChests.h"
#include "chests/records/PurchasedChest.h"

#include "platform/engine/RecordJson.h"

#include <optional>
#include <string>
#include <string_view>

namespace vr {
template std::string engine::RecordJson::ToJson(const PurchasedChest&, bool);
template std::optional<PurchasedChest> engine::RecordJson::FromJson(std::string_view);
template std::string engine::RecordJson::ToJson(const PartyChests&, bool);
template std::optional<PartyChests> engine::RecordJson::FromJson(std::string_view);
template std::string engine::RecordJson::ToJson(const GachaChests&, bool);
template std::optional<GachaChests> engine::RecordJson::FromJson(std::string_view);
template std::string engine::RecordJson::ToJson(const EventEarnedChests&, bool);
template std::optional<EventEarnedChests> engine::RecordJson::FromJson(std::string_view);
}  // namespace vr
