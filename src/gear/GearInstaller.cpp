#include "gear/GearInstaller.h"

#include "gear/EnchantManager.h"
#include "gear/GearManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/render/AudioSource.h"

#include <string>
#include <utility>

namespace vr {

void AddGearAliases(engine::AssetAliases& aliases) {
    // The tutorial hears the equip under its own name.
    aliases.Add("GearManager.SE_EquippedGear", "SE_EquippedGearToLoadout");
    // The tracker's load chain asks for the enchant refill under its own name.
    aliases.Add("EnchantManager.SE_RequestUpdateEnchantItems", "SE_RequestUpdateEnchants");
    // Sparks spent: the one spark-balance event that loads, rewards and the
    // developer panel raise too.
    aliases.Add("GearManager.SE_EverleriumBalanceUpdated", "SE_SparksBalanceUpdated");
}

namespace {

engine::Handle<render::AudioSource> AddSound(engine::Node& parent, const char* name, const char* clip) {
    auto& source = parent.AddChild(name).AddComponent<render::AudioSource>();
    source.clip = clip;
    return engine::Handle<render::AudioSource>(&source);
}

template <class C>
C& AddManager(engine::Engine& engine, const engine::AssetAliases& aliases, engine::Node& node) {
    C& component = node.AddComponent<C>();
    engine::AssetBinder fields =
        engine::AssetBinder(engine.Assets(), aliases).ForComponent(component.TypeName());
    component.Bind(fields);
    return component;
}

}  // namespace

InstalledGear InstallGear(engine::Engine& engine, const engine::AssetAliases& aliases, GearOptions options) {
    // Bound and given their sources before they are enabled.
    engine::Node& gearNode = engine.GetScene().CreateRoot("GearManager");
    gearNode.SetActive(false);
    auto& gear = AddManager<GearManager>(engine, aliases, gearNode);
    gear.DropGearAudio = AddSound(gearNode, "DropGearAudio", "DropGear");
    gear.CharacterSpecialPowers = std::move(options.CharacterSpecialPowers);

    engine::Node& enchantNode = engine.GetScene().CreateRoot("EnchantManager");
    enchantNode.SetActive(false);
    auto& enchants = AddManager<EnchantManager>(engine, aliases, enchantNode);
    enchants.GoldAudio = AddSound(enchantNode, "GoldAudio", "Gold");

    gearNode.SetActive(true);
    enchantNode.SetActive(true);
    return {gear, enchants, enchants.GoldAudio};
}

}  // namespace vr
