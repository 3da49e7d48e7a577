#pragma once

// The authoring menu of the named generic-event aliases: each can be created
// as a shared asset by its menu path, "Events/" followed by the alias's name
// (for example "Events/GameEventOfAttackSoundCategory"), so scene data can
// name an asset's type as text.

#include "platform/engine/Asset.h"

#include <string>
#include <string_view>
#include <vector>

namespace vr::EventAssetMenu {

// Every menu path, in the order the aliases are declared.
const std::vector<std::string>& Paths();

// Creates the asset of that menu path under the given name. An unknown path
// or a name already taken is an engine::AssetError.
engine::Asset& Create(engine::AssetRegistry& registry, std::string_view menuPath, std::string name);

}  // namespace vr::EventAssetMenu
