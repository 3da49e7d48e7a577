/*
 * Creates the two progress managers at scene level, each through MakeRoot, which builds a node,
 * binds the component's assets, hands it the shared file manager and only then activates the node.
 */
#include "progress/AchievementsInstaller.h"

#include "data/gateway/VaultreachFileManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "progress/AchievementsManager.h"
#include "progress/HistoryManager.h"

namespace vr {

namespace {

template <class T>
T& MakeRoot(engine::Engine& engine, const engine::AssetAliases& aliases, const char* name) {
    // This binder serves only to derive the one for the component, whose type name is known once
    // it has been added.
    engine::AssetBinder binder(engine.Assets(), aliases);
    engine::Node& node = engine.GetScene().CreateRoot(name);
    // Inactive until the fields and FileManager are set; activation comes last so that the
    // component goes live fully wired.
    node.SetActive(false);
    auto& component = node.AddComponent<T>();
    engine::AssetBinder forComponent = binder.ForComponent(component.TypeName());
    component.Bind(forComponent);
    component.FileManager = &VaultreachFileManager::Instance();
    node.SetActive(true);
    return component;
}

}  // namespace

AchievementsInstalled InstallAchievements(engine::Engine& engine, const engine::AssetAliases& aliases) {
    HistoryManager& history = MakeRoot<HistoryManager>(engine, aliases, "HistoryManager");
    AchievementsManager& achievements = MakeRoot<AchievementsManager>(engine, aliases, "AchievementsManager");
    return {history, achievements};
}

}  // namespace vr
