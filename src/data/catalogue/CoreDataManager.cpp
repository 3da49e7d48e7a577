/*
 * Loads each registered set from its packaged file, falls back to the gateway, and announces when
 * all of them are in. LoadCoreData resets the marks and starts every set through Load; a finished
 * read comes back in OnLoaded, and both end in AddDependencyComplete. The marks, keyed by
 * completion event, and signalled_ are the shared state that decides when to link and signal. Sets
 * must be added and fields bound before LoadCoreData.
 */
#include "data/catalogue/CoreDataManager.h"

#include "common/Debug.h"
#include "data/gateway/IDataSource.h"
#include "platform/engine/App.h"
#include "platform/engine/Asset.h"

#include <stdexcept>

namespace vr {

void CoreDataManager::Bind(engine::AssetBinder& binder) {
    binder.Field("CurrentDataSource", currentDataSource);
    binder.Field("SE_AnimateLoadingBar", SE_AnimateLoadingBar);
    binder.Field("SE_CoreGameDataLoaded", SE_CoreGameDataLoaded);
    binder.Field("SO_DataVersionsConfig", SO_DataVersionsConfig);
    binder.Field("SO_PlayerDataVersion", SO_PlayerDataVersion);
}

void CoreDataManager::AddSet(std::unique_ptr<CoreDataSet> set) {
    sets_.push_back(std::move(set));
}

// Events are listed as bound, without filtering, so the result has one entry per set even if an
// event is null.
std::vector<GameEvent*> CoreDataManager::CoreDataDependencyEvents() const {
    std::vector<GameEvent*> events;
    events.reserve(sets_.size());
    for (const auto& set : sets_) {
        events.push_back(set->CompletionEvent);
    }
    return events;
}

std::string CoreDataManager::GetPathForStreamingAssets(const std::string& playerVersion,
                                                       const std::string& configVersion, int dataVersion,
                                                       const std::string& fileName) {
    return "v/" + playerVersion + "/" + configVersion + "/" + std::to_string(dataVersion) + "/" + fileName;
}

std::filesystem::path CoreDataManager::StreamingAssetsRoot() const {
    // With neither a set root nor a running app this returns the empty path instead of asking for
    // an app that is not there.
    if (!streamingAssetsRoot_.empty() || !engine::App::HasCurrent()) {
        return streamingAssetsRoot_;
    }
    return engine::App::Current().AssetsFolder();
}

void CoreDataManager::LoadCoreData() {
    Debug::Log("LOADING CORE DATA");
    // Marks and signal start afresh, so a retry can signal again. Sets already in their holders
    // are marked again at once and only the missing ones are read.
    dependencyLoadedEvents.clear();
    signalled_ = false;
    for (const auto& set : sets_) {
        try {
            Load(*set);
        } catch (...) {
            engine::ReportUnhandledException(std::current_exception(), "core data load step");
        }
    }
}

void CoreDataManager::Load(CoreDataSet& set) {
    // Checked before the versions record, so a set that is already filled needs none.
    if (set.Present()) {
        AddDependencyComplete(set.CompletionEvent);
        return;
    }
    if (!SO_DataVersionsConfig || !SO_DataVersionsConfig->Value) {
        throw std::runtime_error("No data-versions record for " + set.Name);
    }
    const std::string playerVersion = SO_PlayerDataVersion ? SO_PlayerDataVersion->Value : std::string();
    const std::string path = GetPathForStreamingAssets(
        playerVersion, set.Folder, (*SO_DataVersionsConfig->Value).*set.Version, set.File);
    Debug::Log(set.Lines.Load);
    // The raw pointer stays valid while the read runs: sets_ only grows, and growing it moves the
    // owning pointers, not the sets.
    CoreDataSet* target = &set;
    StartRoutine(set.Read(StreamingAssetsRoot(), path, [this, target] { OnLoaded(target); }));
}

// Runs at most two rounds: the first judges the packaged read, and the second is reached only
// after a fetch that filled the holder. A set that fails both stays unmarked, which holds back the
// signal until a later load succeeds.
engine::FireAndForget CoreDataManager::OnLoaded(CoreDataSet* set) {
    while (true) {
        if (set->Present()) {
            Debug::Log(set->Lines.Present);
            AddDependencyComplete(set->CompletionEvent);
            co_return;
        }
        Debug::Log(set->Lines.Fallback);
        co_await set->Fetch(gameDataGateway());
        if (!set->Present()) {
            Debug::LogError(set->Lines.Error);
            co_return;
        }
    }
}

bool CoreDataManager::IsCoreDataLoaded() const {
    for (const auto& set : sets_) {
        const auto it = dependencyLoadedEvents.find(set->CompletionEvent);
        if (it == dependencyLoadedEvents.end() || !it->second) {
            return false;
        }
    }
    // An empty catalogue counts as not loaded.
    return !sets_.empty();
}

void CoreDataManager::AddDependencyComplete(GameEvent* ev) {
    // Indexing adds a false entry for an event not seen since the last reset, so only its first
    // mark counts as new.
    const bool newlyMarked = !dependencyLoadedEvents[ev];
    dependencyLoadedEvents[ev] = true;
    // The report grows with the sets finished so far; the bar caps the sum.
    if (newlyMarked && SE_AnimateLoadingBar && !sets_.empty()) {
        SE_AnimateLoadingBar->Raise(static_cast<float>(dependencyLoadedEvents.size()) * 0.5f /
                                    static_cast<float>(sets_.size()));
    }
    if (!IsCoreDataLoaded() || signalled_) {
        return;
    }
    Debug::Log("FINISHED LOADING CORE DATA");
    PopulateDependencies();
    // Set before the raise, so a listener that marks a set again does not trigger a second signal.
    signalled_ = true;
    if (SE_CoreGameDataLoaded) {
        SE_CoreGameDataLoaded->Raise();
    }
}

void CoreDataManager::PopulateDependencies() {
    if (Linker) {
        Linker();
    }
}

}  // namespace vr
