/*
 * Builds one scene root holding the boosts manager and the cloud balance keeper, hands each the
 * assets bound for its type name, and returns both pointers.
 */
#include "buffs/BuffsInstaller.h"

#include "buffs/BoostsManager.h"
#include "buffs/CloudBalanceKeeper.h"
#include "data/gateway/VaultreachFileManager.h"
#include "platform/engine/App.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"

namespace vr {

BuffsParts InstallBuffs(engine::Engine& engine, const engine::AssetAliases& aliases) {
    engine::AssetBinder binder(engine.Assets(), aliases);
    engine::Node& node = engine.GetScene().CreateRoot("BoostsManager");
    // Inactive while the parts are wired: the keeper's OnEnable registers for sign-ins only if its
    // event field is already bound, so the node is activated last.
    node.SetActive(false);
    auto& boosts = node.AddComponent<BoostsManager>();
    engine::AssetBinder forBoosts = binder.ForComponent(boosts.TypeName());
    boosts.Bind(forBoosts);
    boosts.FileManager = &VaultreachFileManager::Instance();
    auto& balances = node.AddComponent<CloudBalanceKeeper>();
    engine::AssetBinder forBalances = binder.ForComponent(balances.TypeName());
    balances.Bind(forBalances);
    if (engine::App::HasCurrent()) {
        balances.Preferences = &engine::App::Current().Prefs();
    }
    node.SetActive(true);
    return {&boosts, &balances};
}

}  // namespace vr
