// The reader and writer of every saved record of this folder, made here once,
// so a field of a type without a JSON form fails this library's build rather
// than that of the first caller that saves it.

#include "characters/records/CharacterParty.h"
#include "characters/records/NewCharacterTutorial.h"
#include "characters/records/PlayerCharacter.h"

#include "platform/engine/RecordJson.h"

#include <optional>
#include <string>
#include <string_view>

namespace vr {
template std::string engine::RecordJson::ToJson(const PlayerCharacter&, bool);
template std::optional<PlayerCharacter> engine::RecordJson::FromJson(std::string_view);
template std::string engine::RecordJson::ToJson(const CharacterParty&, bool);
template std::optional<CharacterParty> engine::RecordJson::FromJson(std::string_view);
template std::string engine::RecordJson::ToJson(const HeroInfo&, bool);
template std::optional<HeroInfo> engine::RecordJson::FromJson(std::string_view);
template std::string engine::RecordJson::ToJson(const NewCharacterTutorial&, bool);
template std::optional<NewCharacterTutorial> engine::RecordJson::FromJson(std::string_view);
}  // namespace vr
