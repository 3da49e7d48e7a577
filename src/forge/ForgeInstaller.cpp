#include "forge/ForgeInstaller.h"

#include "forge/SpecialsManager.h"
#include "forge/SpecialsRuntimeCalculator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "progression/ResourceInfoVariable.h"

namespace vr {

void AddForgeAliases(engine::AssetAliases& aliases) {
    // One reset asset: the tracker hears what the screens and the tracker raise.
    aliases.Add("PlayerCharacterTracker.SE_ForgingItemReset", "ForgingItemResetGameEvent");
    // The tiles dropped on the forge raise the tracker's request.
    aliases.Add("AddItemToForgeEvent", "SE_AddItemToForge");
    // The move rows announce a level on SE_MoveLeveled; the gear manager
    // announces added sparks on SE_InstancedSpecialUpdated.
    aliases.Add("SpecialsManager.MoveLeveledGameEvent", "SE_MoveLeveled");
    aliases.Add("SpecialsManager.SE_UpdateInstancedSpecial", "SE_InstancedSpecialUpdated");
}

ForgeInstalled InstallForge(engine::Engine& engine, const engine::AssetBinder& binder) {
    auto& calculator = binder.Registry().GetOrCreate<SpecialsRuntimeCalculator>("SO_SpecialsCalculator");
    engine::AssetBinder calculatorFields = binder.ForComponent("SO_SpecialsCalculator");
    calculator.Bind(calculatorFields);
    for (const char* name : {"SO_ResourceInfo_Mana", "SO_ResourceInfo_Stanima"}) {
        binder.Registry().GetOrCreate<ResourceInfoVariable>(name).SO_SpecialsCalculator = &calculator;
    }

    engine::Node& node = engine.GetScene().CreateRoot("SpecialsManager");
    node.SetActive(false);
    auto& specials = node.AddComponent<SpecialsManager>();
    engine::AssetBinder fields = binder.ForComponent("SpecialsManager");
    specials.Bind(fields);
    node.SetActive(true);
    return {specials, calculator};
}

}  // namespace vr
