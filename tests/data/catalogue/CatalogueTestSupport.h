/*
 * Gives the catalogue tests two small record types and a fixture that sets up a local cloud, a
 * cache folder and a gateway context. The context points at the fixture's own version holders, so
 * changing those changes which cache folder and cloud node a getter uses. A test seeds its nodes
 * first, then calls Connect to sign in and fill in the database, then starts a getter and pumps it
 * with Finish. GemSource and GemCacheFile describe the same list from both sides, the request and
 * the file it should leave behind.
 */
#pragma once

#include "data/catalogue/records/ConfigVariable.h"
#include "data/catalogue/DataPathConstants.h"
#include "data/catalogue/DataVersionsConfig.h"
#include "data/catalogue/records/GameDataGetter.h"
#include "framework/Variables.h"
#include "platform/cloud/CloudTestSupport.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"

#include <memory>
#include <string>
#include <vector>

namespace vr::testing {

// Small stand-in records: one keyed by id, one config.
struct Gem {
    std::string IdKey;
    int Weight = 0;
    template <class V>
    void Fields(V& v) {
        v("IdKey", IdKey);
        v("Weight", Weight);
    }
    // Equality looks at the id alone, so two gems with the same IdKey and different weights count
    // as equal. Compare Weight separately where it matters.
    bool operator==(const Gem& other) const { return IdKey == other.IdKey; }
};

struct Tuning {
    int Speed = 0;
    std::string Mode;
    template <class V>
    void Fields(V& v) {
        v("Speed", Speed);
        v("Mode", Mode);
    }
};

using GemListVariable = DistinctListTVariable<std::shared_ptr<Gem>>;
using GemPlainListVariable = ListTVariable<std::shared_ptr<Gem>>;
using TuningVariable = ConfigVariable<Tuning>;

// Keeps the order of the list, so tests can check order as well as content. The list and its
// entries must not be null.
inline std::vector<std::string> IdsOf(const ListRef<std::shared_ptr<Gem>>& gems) {
    std::vector<std::string> ids;
    for (const auto& gem : *gems) {
        ids.push_back(gem->IdKey);
    }
    return ids;
}

// A signed-in local cloud, a persistent data folder for the cache, and the
// gateway context of data version "v1" with Races = 3 and Tilesets = 2.
class CatalogueTest : public cloud::testing::LocalCloudTest {
protected:
    void SetUp() override {
        LocalCloudTest::SetUp();
        // Seed files of nested nodes are the only seeds below "CoreData".
        std::filesystem::remove(SeedFolder() / "CoreData" / "v1.json");
        // Puts the cache below the test's own data folder. CacheRoot reads the path back from the
        // same place, so both follow this setting.
        DataPathConstants::SetPersistentDataPath(DataFolder() / "persistent");
        version.Value = "v1";
        versions.Value = std::make_shared<DataVersionsConfig>();
        versions.Value->Races = 3;
        versions.Value->Tilesets = 2;
        // The context keeps addresses of fixture members. Its Database stays unset until Connect.
        context.SO_PlayerDataVersion = &version;
        context.SO_DataVersionsConfig = &versions;
    }

    void TearDown() override { LocalCloudTest::TearDown(); }

    // Seeds a cloud node (before the first use of the cloud).
    void Seed(const std::string& node, const std::string& json) {
        cloud::testing::WriteFile(SeedFolder() / (node + ".json"), json);
    }

    void Connect() {
        SignIn();
        context.Database = &Cloud().GetDatabase();
    }

    // Pumps at most 50 rounds, so a task that hangs fails the test instead of blocking it.
    // ASSERT_TRUE returns from this helper alone, so the calling test runs on after a failure.
    template <class T>
    void Finish(const engine::Task<T>& task) {
        for (int i = 0; i < 50 && !task.IsCompleted(); ++i) {
            cloud::testing::PumpFrames(Cloud());
        }
        ASSERT_TRUE(task.IsCompleted());
    }

    std::filesystem::path CacheRoot() const { return DataPathConstants::RootDataVersionPath(); }

    GameDataSource GemSource() const {
        GameDataSource source;
        source.CachePath = "Gems/g";
        source.FileName = "gems.json";
        // A pointer to the member rather than a number, so the version is looked up in the current
        // DataVersionsConfig; SetUp gives 3.
        source.Version = &DataVersionsConfig::Races;
        source.CloudNode = {"Treasure", "Gems"};
        source.ErrorLine = "Error reading gems from firebase.";
        return source;
    }

    // The default matches Races from SetUp and leads to v1/Gems/g/3/gems.json below the cache
    // root. Pass another number to look for a file of a different set version.
    std::filesystem::path GemCacheFile(int version = 3) const {
        return CacheRoot() / "v1" / "Gems" / "g" / std::to_string(version) / "gems.json";
    }

    // Copies the node's key into the record, for entries whose id is the key and not a field.
    static IdSetter<Gem> GemId() {
        return [](Gem& gem, const std::string& key) { gem.IdKey = key; };
    }

    StringVariableNonSerialized version;
    DataVersionsConfigVariable versions;
    GameDataContext context;
};

}  // namespace vr::testing
