// The reader and writer of every saved record of this folder, made here once,
// so a field of a type without a JSON form fails this library's build rather
// than that of the first caller that saves it.

#include "gear/records/InstancedEnchantItem.h"
#include "gear/records/InstancedItem.h"

#include "platform/engine/RecordJson.h"

#include <optional>
#include <string>
#include <string_view>

namespace vr {
template std::string engine::RecordJson::ToJson(const InstancedItem&, bool);
template std::optional<InstancedItem> engine::RecordJson::FromJson(std::string_view);
template std::string engine::RecordJson::ToJson(const InstancedEnchantItem&, bool);
template std::optional<InstancedEnchantItem> engine::RecordJson::FromJson(std::string_view);
}  // namespace vr
