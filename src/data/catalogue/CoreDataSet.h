#pragma once

#include "data/catalogue/DataVersionsConfig.h"
#include "data/catalogue/records/JsonHelper.h"
#include "framework/GameEvent.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Task.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace vr::cloud {
class CrashReports;
}

namespace vr {

class IDataSource;

// The log texts of one set's load.
struct CoreDataSetLines {
    std::string Load;      // before the packaged read
    std::string Present;   // the set is in its holder
    std::string Fallback;  // the packaged file gave nothing
    std::string Error;     // neither source gave anything
};

// One of the game-data sets the loader fills: where its packaged file lies,
// how a result enters its holder, which getter is its fallback, and the
// completion event that keys it in the loader's marks.
class CoreDataSet {
public:
    virtual ~CoreDataSet() = default;

    std::string Name;
    std::string Folder;
    std::string File;
    int DataVersionsConfig::*Version = nullptr;
    GameEvent* CompletionEvent = nullptr;
    CoreDataSetLines Lines;
    // Where a packaged file that cannot be read is reported; none logs only.
    cloud::CrashReports* CrashReports = nullptr;

    // A config holder holds a record; a list holder at least one.
    virtual bool Present() const = 0;
    // The packaged read; the result goes into the holder, then loaded runs.
    virtual engine::Routine Read(std::filesystem::path assetsFolder, std::string path,
                                 std::function<void()> loaded) = 0;
    // The gateway's getter for the set (the gateway may be none).
    virtual engine::Task<void> Fetch(IDataSource* gateway) = 0;
};

// A list set: the list read is written through the holder's own setter.
template <class Holder>
class ListCoreDataSet final : public CoreDataSet {
public:
    using Record = typename Holder::Item::element_type;
    using Getter = std::function<engine::Task<void>(IDataSource*)>;

    ListCoreDataSet(Holder*& holder, Getter getter) : holder_(holder), getter_(std::move(getter)) {}

    bool Present() const override { return holder_ && holder_->Values() && !holder_->Values()->empty(); }

    engine::Routine Read(std::filesystem::path assetsFolder, std::string path,
                         std::function<void()> loaded) override {
        Holder*& holder = holder_;
        return JsonHelper<Record>::LoadAndroidJsonListFile(
            std::move(assetsFolder), std::move(path),
            [&holder, loaded = std::move(loaded)](typename JsonHelper<Record>::List list) {
                // Records named by an outer id take it on the packaged road too.
                if constexpr (requires(Record& r) { r.NameDropByOuterId(); }) {
                    if (list) {
                        for (const auto& record : *list) {
                            if (record) {
                                record->NameDropByOuterId();
                            }
                        }
                    }
                }
                holder->SetValues(std::move(list));
                loaded();
            },
            CrashReports);
    }

    engine::Task<void> Fetch(IDataSource* gateway) override { return getter_(gateway); }

private:
    Holder*& holder_;
    Getter getter_;
};

// A config set: the record read replaces the holder's value.
template <class Holder>
class ConfigCoreDataSet final : public CoreDataSet {
public:
    using Record = typename Holder::Record;
    using Getter = std::function<engine::Task<void>(IDataSource*)>;

    ConfigCoreDataSet(Holder*& holder, Getter getter) : holder_(holder), getter_(std::move(getter)) {}

    bool Present() const override { return holder_ && holder_->Value != nullptr; }

    engine::Routine Read(std::filesystem::path assetsFolder, std::string path,
                         std::function<void()> loaded) override {
        Holder*& holder = holder_;
        return JsonHelper<Record>::GetAndroidJsonFile(
            std::move(assetsFolder), std::move(path),
            [&holder, loaded = std::move(loaded)](std::shared_ptr<Record> record) {
                holder->Value = std::move(record);
                loaded();
            },
            CrashReports);
    }

    engine::Task<void> Fetch(IDataSource* gateway) override { return getter_(gateway); }

private:
    Holder*& holder_;
    Getter getter_;
};

}  // namespace vr
