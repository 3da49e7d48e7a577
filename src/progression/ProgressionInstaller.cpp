/*
 * Prepares the progression assets at start-up. Field names that differ between their users are
 * mapped to one shared name, then the two resource variables are created and filled, and a
 * configuration checker is placed in the scene. The variables are registered under the very names
 * the first two aliases lead to, so the two functions have to be changed together.
 */
#include "progression/ProgressionInstaller.h"

#include "gear/GearConfigCheck.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "progression/ResourceInfoVariable.h"

namespace vr {

void AddProgressionAliases(engine::AssetAliases& aliases) {
    aliases.Add("SO_ManaResourceInfo", "SO_ResourceInfo_Mana");
    aliases.Add("SO_StaminaResourceInfo", "SO_ResourceInfo_Stanima");
    // The move rows raise the level-up that the tracker hears under its own name.
    aliases.Add("MoveLeveledGameEvent", "MoveLeveledUpGameEvent");
    aliases.Add("SE_ResourceReallocateSuccess", "SE_ResourcReallocateSuccess");
    aliases.Add("SE_ResourceAllocAmountTypeUpdated", "SE_ChangeResourceAllocAmount");
    aliases.Add("SE_NumericalResourceAllocAmountUpdated", "SE_ChangeNumericalResourceAllocAmount");
    aliases.Add("SE_StatUpdateEvent", "StatUpdateEvent");
    aliases.Add("SE_AttackFactorUpdated", "AttackFactorUpdatedGameEvent");
    aliases.Add("SE_DefenseFactorUpdated", "DefenseFactorUpdatedGameEvent");
}

namespace {

void MakeResourceVariable(const engine::AssetBinder& binder, const char* name, ResourceType type) {
    engine::AssetBinder fields = binder.ForComponent(name);
    auto& variable = binder.Registry().GetOrCreate<ResourceInfoVariable>(name);
    // A new ResourceInfoVariable starts as Mana, so without this line the stamina variable would
    // read the mana record.
    variable.ResourceType = type;
    fields.Field("SO_CharacterParty", variable.SO_CharacterParty);
    fields.Field("SO_ActivePlayerCharacter", variable.SO_ActivePlayerCharacter);
}

template <class C>
C& AddRoot(engine::Engine& engine, const engine::AssetBinder& binder, const char* name) {
    engine::Node& node = engine.GetScene().CreateRoot(name);
    // The node stays inactive until the component is bound, so nothing that waits for activation
    // can run with empty fields.
    node.SetActive(false);
    C& component = node.AddComponent<C>();
    engine::AssetBinder fields = binder.ForComponent(name);
    component.Bind(fields);
    node.SetActive(true);
    return component;
}

}  // namespace

void InstallProgression(engine::Engine& engine, const engine::AssetBinder& binder) {
    MakeResourceVariable(binder, "SO_ResourceInfo_Mana", ResourceType::Mana);
    MakeResourceVariable(binder, "SO_ResourceInfo_Stanima", ResourceType::Stamina);
    AddRoot<GearConfigChecker>(engine, binder, "GearConfigChecker");
}

}  // namespace vr
