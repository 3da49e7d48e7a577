#pragma once

// The loader of the game-data catalogue. LoadCoreData starts every set's
// load back to back and returns: a set already in its holder is marked at
// once, the others are read from the packaged files on the frame loop and,
// when that gives nothing, through the gateway's getter. When every set is
// marked the sets are linked and SE_CoreGameDataLoaded is raised.
//
// Guarantees:
// - each newly marked set advances SE_AnimateLoadingBar by 0.5 / set count,
//   so the reports of one load add up to 0.5;
// - the sets are linked and the signal raised once per LoadCoreData, however
//   late a repeated completion arrives;
// - a failing step ends only its own set; the others go on.

#include "data/catalogue/CoreDataSet.h"
#include "data/catalogue/DataVersionsConfig.h"
#include "data/gateway/CurrentDataSource.h"
#include "framework/GameEvent.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"
#include "platform/engine/Task.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vr {

class IDataSource;

class CoreDataManager : public engine::Component {
public:
    CoreDataManager() = default;

    void Bind(engine::AssetBinder& binder) override;

    // The sets in load order; the installer adds the catalogue's forty.
    void AddSet(std::unique_ptr<CoreDataSet> set);
    const std::vector<std::unique_ptr<CoreDataSet>>& Sets() const { return sets_; }
    // The linking step, run before the signal.
    std::function<void()> Linker;
    // The folder the packaged "v" folder lies in (the app's assets folder
    // unless set).
    void SetStreamingAssetsRoot(std::filesystem::path root) { streamingAssetsRoot_ = std::move(root); }

    void LoadCoreData();
    void RetryUnfinishedCoreData() { LoadCoreData(); }
    bool IsCoreDataLoaded() const;
    void AddDependencyComplete(GameEvent* ev);
    void PopulateDependencies();
    // "v/<player version>/<folder>/<data version>/<file>", below the root.
    static std::string GetPathForStreamingAssets(const std::string& playerVersion,
                                                 const std::string& configVersion, int dataVersion,
                                                 const std::string& fileName);

    // The completion events of every set, in load order.
    std::vector<GameEvent*> CoreDataDependencyEvents() const;
    const std::map<GameEvent*, bool>& DependencyLoadedEvents() const { return dependencyLoadedEvents; }
    IDataSource* gameDataGateway() const {
        return currentDataSource ? currentDataSource->GameDataGateway() : nullptr;
    }

    vr::CurrentDataSource* currentDataSource = nullptr;
    GameEventFloat* SE_AnimateLoadingBar = nullptr;
    GameEvent* SE_CoreGameDataLoaded = nullptr;
    DataVersionsConfigVariable* SO_DataVersionsConfig = nullptr;
    StringVariableNonSerialized* SO_PlayerDataVersion = nullptr;

    std::string TypeName() const override { return "CoreDataManager"; }

private:
    void Load(CoreDataSet& set);
    engine::FireAndForget OnLoaded(CoreDataSet* set);
    std::filesystem::path StreamingAssetsRoot() const;

    std::vector<std::unique_ptr<CoreDataSet>> sets_;
    std::map<GameEvent*, bool> dependencyLoadedEvents;
    std::filesystem::path streamingAssetsRoot_;
    bool signalled_ = false;
};

}  // namespace vr
