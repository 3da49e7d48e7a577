#pragma once

// The character tracker's resource part: the allocation-amount choices and
// the reallocation that returns every point allocated to the moves of one
// resource.
//
// Public interface (the tracker owns one, binds it with its own fields and
// calls these from the listeners it registers):
// - OnResourceAllocAmountUpdated(amount), OnNumericalResourceAllocAmountUpdated(amount):
//   the settings record takes the choice in memory (saved with the settings).
// - OnRequestResourceReallocate(resource): spent back to 0; every move of
//   that resource with points gives them back and becomes unlocked and
//   purchased; every move of that resource is announced reloaded; then the
//   resource update and the success answer. Levels stay; nothing is saved
//   and no gold is taken here.

#include "framework/GameEvent.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"

#include <memory>

namespace vr::engine {
class AssetBinder;
}

namespace vr {

class ResourceInfoVariable;
struct PlayerCharacter;

class ResourceAllocationHandlers {
public:
    using ActiveCharacterVariable = ValueVariable<std::shared_ptr<PlayerCharacter>>;

    ActiveCharacterVariable* SO_ActivePlayerCharacter = nullptr;
    ResourceInfoVariable* SO_ResourceInfo_Mana = nullptr;
    ResourceInfoVariable* SO_ResourceInfo_Stanima = nullptr;
    PlayerSettingsVariable* SO_PlayerSettings = nullptr;
    GameEventIntAndInstancedMove* MoveLoadedGameEvent = nullptr;
    GameEventResource* ResourceUpdatedGameEvent = nullptr;
    GameEventBool* SE_ResourcReallocateSuccess = nullptr;

    void Bind(engine::AssetBinder& binder);

    void OnResourceAllocAmountUpdated(ResourceAmountType amount);
    void OnNumericalResourceAllocAmountUpdated(NumericalResourceAmountType amount);
    void OnRequestResourceReallocate(ResourceType resource);
};

}  // namespace vr
