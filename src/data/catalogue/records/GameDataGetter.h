#pragma once

// The template of every game-data getter of the gateway: memory (the
// holder), then the versioned local cache, then one whole-node cloud read
// parsed on the main thread, then the write-back to the cache.
//
// - A getter completes normally when the cloud read fails (logged) or finds
//   nothing; callers test the holder. It fails only when a cloud record does
//   not fit its record type.
// - The data version and the versions record are taken once per call; the
//   cache paths of that call use them.

#include "data/catalogue/records/DataHelpers.h"
#include "data/catalogue/DataVersionsConfig.h"
#include "framework/Variables.h"
#include "platform/cloud/DataSnapshot.h"
#include "platform/cloud/Database.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vr {

// Where a set lives and how its getter deviates from the template.
struct GameDataSource {
    const char* CachePath = "";
    const char* FileName = "";
    int DataVersionsConfig::*Version = nullptr;
    std::vector<std::string> CloudNode;  // below "<root node>/<data version>"
    bool KeptReference = true;           // through playerVersionRef, else from the root
    const char* RootNode = "CoreData";
    const char* ErrorLine = "";           // empty: nothing logged on a failed read
    bool AddWithoutPresenceTest = false;  // records added as they come
    bool ClearWhenNodeExists = false;     // the holder's list emptied before the parse
    bool RewriteAfterCacheHit = false;    // the cache is written again after a hit
    bool WriteOnlyWhenFilled = false;     // nothing written for an empty holder
    bool DistinctAfterCacheRead = false;  // the list made distinct after the cache read
};

// What every getter needs from the gateway.
class GameDataContext {
public:
    cloud::Database* Database = nullptr;
    StringVariableNonSerialized* SO_PlayerDataVersion = nullptr;
    DataVersionsConfigVariable* SO_DataVersionsConfig = nullptr;

    std::string DataVersion() const {
        return SO_PlayerDataVersion ? SO_PlayerDataVersion->Value : std::string();
    }
    // The versions record of this moment; a getter without one fails.
    std::shared_ptr<DataVersionsConfig> Versions() const;
    // "CoreData"/<data version>, made on first use with a non-blank version
    // and kept for the run.
    std::optional<cloud::DatabaseReference> PlayerVersionRef();
    // The set's node: through the kept reference, or from the root with the
    // given data version.
    cloud::DatabaseReference NodeOf(const GameDataSource& source, const std::string& dataVersion);
    // One value read; none, with the set's error line, when it failed.
    engine::Task<std::optional<cloud::DataSnapshot>> Read(cloud::DatabaseReference at, std::string errorLine);

private:
    std::optional<cloud::DatabaseReference> playerVersionRef_;
};

// True when a list holds at least one record.
template <class Holder>
bool HolderFilled(const Holder& holder) {
    const auto& values = holder.Values();
    return values && !values->empty();
}

template <class T>
bool ContainsEqual(const std::vector<std::shared_ptr<T>>& items, const std::shared_ptr<T>& item) {
    for (const auto& held : items) {
        if (DistinctItemsEqual(held, item)) {
            return true;
        }
    }
    return false;
}

// Children of a node as records: each child's JSON parsed, its key given to
// the record by setId. A child that reads as no record is skipped.
template <class T>
using IdSetter = std::function<void(T&, const std::string& key)>;

template <class T>
std::shared_ptr<T> ParseChild(const cloud::DataSnapshot& child, const IdSetter<T>& setId) {
    auto record = JsonHelper<T>::ParseJsonToT(child.RawJson());
    if (record && setId) {
        setId(*record, child.Key());
    }
    return record;
}

// The list template; parse, when given, replaces the child-by-child parse
// and fills the holder itself.
template <class Holder, class T>
engine::Task<void> GetListSet(GameDataContext& context, Holder& holder, GameDataSource source,
                              IdSetter<T> setId,
                              std::function<void(const cloud::DataSnapshot&, Holder&)> parse = {}) {
    if (HolderFilled(holder)) {
        co_return;
    }
    const std::string dataVersion = context.DataVersion();
    const auto versions = context.Versions();
    const int setVersion = versions.get()->*source.Version;
    auto cached = DataHelpers<T>::LoadFirebaseListDataFromLocalStorage(dataVersion, source.CachePath,
                                                                       setVersion, source.FileName);
    holder.SetValues(std::make_shared<std::vector<std::shared_ptr<T>>>(std::move(cached)));
    if (source.DistinctAfterCacheRead) {
        holder.SetValues(DistinctCopy(*holder.Values()));
    }
    if (HolderFilled(holder)) {
        if (source.RewriteAfterCacheHit) {
            DataHelpers<T>::SaveDataListToLocalStorage(*holder.Values(), dataVersion, source.CachePath,
                                                       setVersion, source.FileName);
        }
        co_return;
    }
    const auto snapshot = co_await context.Read(context.NodeOf(source, dataVersion), source.ErrorLine);
    if (snapshot) {
        if (parse) {
            parse(*snapshot, holder);
        } else if (snapshot->Exists()) {
            auto& values = *holder.Values();
            if (source.ClearWhenNodeExists) {
                values.clear();
            }
            for (const auto& child : snapshot->Children()) {
                auto record = ParseChild<T>(child, setId);
                if (!record) {
                    continue;
                }
                if (source.AddWithoutPresenceTest || source.ClearWhenNodeExists ||
                    !ContainsEqual(values, record)) {
                    values.push_back(std::move(record));
                }
            }
        }
    }
    if (!source.WriteOnlyWhenFilled || HolderFilled(holder)) {
        DataHelpers<T>::SaveDataListToLocalStorage(*holder.Values(), dataVersion, source.CachePath,
                                                   setVersion, source.FileName);
    }
}

// The config template: one record in the holder's Value. parse builds the
// record from the node; it is stored only when it returns one, so a parse
// that fails part-way leaves the holder as it was. A config the cloud did
// not give is not written to the cache.
template <class Holder, class T>
engine::Task<void> GetConfigSet(GameDataContext& context, Holder& holder, GameDataSource source,
                                std::function<std::shared_ptr<T>(const cloud::DataSnapshot&)> parse) {
    if (holder.Value) {
        co_return;
    }
    const std::string dataVersion = context.DataVersion();
    const auto versions = context.Versions();
    const int setVersion = versions.get()->*source.Version;
    holder.Value = DataHelpers<T>::LoadFirebaseDataFromLocalStorage(dataVersion, source.CachePath, setVersion,
                                                                    source.FileName);
    if (holder.Value) {
        co_return;
    }
    std::string errorLine = source.ErrorLine;
    if (const auto at = errorLine.find("{0}"); at != std::string::npos) {
        errorLine.replace(at, 3, dataVersion);
    }
    const auto snapshot = co_await context.Read(context.NodeOf(source, dataVersion), errorLine);
    if (snapshot && snapshot->Exists()) {
        if (auto record = parse(*snapshot)) {
            holder.Value = std::move(record);
        }
    }
    if (holder.Value) {
        DataHelpers<T>::SaveDataToLocalStorage(holder.Value, dataVersion, source.CachePath, setVersion,
                                               source.FileName);
    }
}

// The whole node as one record: the version and forge configs.
template <class T>
std::shared_ptr<T> ParseWholeNode(const cloud::DataSnapshot& node) {
    return JsonHelper<T>::ParseJsonToT(node.RawJson());
}

}  // namespace vr
