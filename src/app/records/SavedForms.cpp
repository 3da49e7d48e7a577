// The reader and writer of every saved record of this folder, made here once,
// so a field of a type without a JSON form fails this library's build rather
// than that of the first caller that saves it.

#include "app/records/NewPartyTutorial.h"
#include "app/records/VaultreachPlayerSettings.h"

#include "platform/engine/RecordJson.h"

#include <optional>
#include <string>
#include <string_view>

namespace vr {
template std::string engine::RecordJson::ToJson(const VaultreachPlayerSettings&, bool);
template std::optional<VaultreachPlayerSettings> engine::RecordJson::FromJson(std::string_view);
template std::string engine::RecordJson::ToJson(const NewPartyTutorial&, bool);
template std::optional<NewPartyTutorial> engine::RecordJson::FromJson(std::string_view);
}  // namespace vr
