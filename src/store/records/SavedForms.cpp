// The reader and writer of every saved record of this folder, made here once,
// so a field of a type without a JSON form fails this library's build rather
// than that of the first caller that saves it.

#include "store/records/AdLadderStatus.h"
#include "store/records/IAPProduct.h"

#include "platform/engine/RecordJson.h"

#include <optional>
#include <string>
#include <string_view>

namespace vr {
template std::string engine::RecordJson::ToJson(const AdLadderStatus&, bool);
template std::optional<AdLadderStatus> engine::RecordJson::FromJson(std::string_view);
template std::string engine::RecordJson::ToJson(const InstancedAdPermBenefit&, bool);
template std::optional<InstancedAdPermBenefit> engine::RecordJson::FromJson(std::string_view);
template std::string engine::RecordJson::ToJson(const AdRewardHistoryItem&, bool);
template std::optional<AdRewardHistoryItem> engine::RecordJson::FromJson(std::string_view);
template std::string engine::RecordJson::ToJson(const IAPProduct&, bool);
template std::optional<IAPProduct> engine::RecordJson::FromJson(std::string_view);
}  // namespace vr
