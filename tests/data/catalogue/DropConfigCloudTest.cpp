// The drop config read from its cloud node, child by child under enum names:
// all or nothing, equal to the packaged config for the sample seed.

#include "data/catalogue/CatalogueInstaller.h"
#include "data/catalogue/DataPathConstants.h"
#include "data/catalogue/DataVersionsConfig.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "data/gateway/GatewayRoot.h"
#include "data/gateway/JsonMixedSODataSource.h"
#include "framework/Variables.h"
#include "loot/records/DropConfig.h"
#include "platform/cloud/CloudTestSupport.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/RecordJson.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

namespace vr::testing {
namespace {

namespace fs = std::filesystem;

// The six required numbers as bare fields without outer braces, so that tests can append sections
// after a comma.
const std::string kScalars =
    R"("BaseLuckFactor": 1.5, "RewardHistoryItemMax": 40, "GoldMinFactor": 2, "GoldMaxFactor": 4,
       "XPFactor": 0.5, "RylChstItemNum": 3)";

// The node's entries come in the database's key order, the packaged lists
// in enum order; both orders read the same, so compare in enum order.
template <class R, class Key>
void SortBy(std::vector<R>& list, Key key) {
    // The key is a pointer to a member, which lets one helper sort lists of different records. The
    // stable sort keeps entries with equal keys in the order they were read.
    std::stable_sort(list.begin(), list.end(), [&](const R& a, const R& b) { return a.*key < b.*key; });
}

// Takes the config by value, so sorting does not touch the caller's copy. The result is text,
// which lets two configs be compared without an equality operator and shows the difference when
// they do not match.
std::string InEnumOrder(DropConfig config) {
    SortBy(config.EnchantWeights.DropTypeRatings, &DropEnchantWeightRating::TableType);
    // Sorting the tables does not sort the enchant ratings inside them, so each inner list gets
    // its own pass.
    for (auto& rating : config.EnchantWeights.DropTypeRatings) {
        SortBy(rating.enchantRatings, &EnchantWeightRating::EnchantStat);
    }
    SortBy(config.DropWeights.ratingQuantities, &WeightRatingQuantity::Rating);
    SortBy(config.EnchantProbability.enchantProbabilityLevels, &EnchantLevelAmount::Level);
    SortBy(config.GearRarity.rarityStatModifiers, &RarityFloatModifier::Rarity);
    SortBy(config.DropRarity.baseWeights, &RarityWeight::Rarity);
    SortBy(config.DropRarity.rarityWeightFactors, &RarityWeightFactor::Rarity);
    return engine::RecordJson::ToJson(config, true);
}

// The gateway with the catalogue installed; the drop config's set version
// is 1 and the data version "v1".
class DropConfigCloudTest : public cloud::testing::LocalCloudTest {
protected:
    void SetUp() override {
        LocalCloudTest::SetUp();
        fs::remove(SeedFolder() / "CoreData" / "v1.json");
        DataPathConstants::SetPersistentDataPath(DataFolder() / "persistent");
    }

    void SeedSample() {
        // Overwrites a CoreData.json already in the seed folder, so the sample is what the cloud
        // serves.
        fs::copy_file(fs::path(VR_ASSETS_DIR) / "cloud-seed" / "CoreData.json",
                      SeedFolder() / "CoreData.json", fs::copy_options::overwrite_existing);
    }

    void SeedNode(const std::string& json) {
        cloud::testing::WriteFile(SeedFolder() / "CoreData" / "v1" / "Config" / "DropConfig.json", json);
    }

    // A fresh run of the game: new gateway and holders, the same cache.
    void Start() {
        // A test may call Start twice on the same cloud, and the sign-in must happen just once.
        if (!signedIn_) {
            SignIn();
            signedIn_ = true;
        }
        // Drops the previous engine and with it the old in-memory state, while the cache files on
        // disk remain. The gateway and holder pointers are taken again below, so copies made
        // before a second Start must not be used. A config returned by Fetch stays valid, since it
        // is held by a shared pointer.
        run = std::make_unique<Run>();
        gateway = &GatewayRoot::Install(run->engine, Cloud(), run->aliases).Gateway;
        auto installed = InstallCatalogue(run->engine, Cloud(), run->aliases);
        holder = installed.Holders.SO_DropConfig;
        auto& assets = run->engine.Assets();
        assets.GetOrCreate<StringVariableNonSerialized>("SO_PlayerDataVersion").Value = "v1";
        auto versions = std::make_shared<DataVersionsConfig>();
        // This number becomes the version folder in the cache path and must agree with the 1 in
        // CacheFile.
        versions->DropConfig = 1;
        assets.GetOrCreate<DataVersionsConfigVariable>("SO_DataVersionsConfig").Value = versions;
    }

    // One call of the getter to its end; the log it wrote is kept.
    std::shared_ptr<DropConfig> Fetch() {
        // The capture must exist before the getter starts, or early messages would be missed. Its
        // text is copied into log before the capture ends with this function.
        engine::Log::Capture capture;
        auto task = gateway->GetDropConfig();
        for (int i = 0; i < 200 && !task.IsCompleted(); ++i) {
            Cloud().Update();
            run->engine.Frame(0.02f);
        }
        // A refused node must still complete the task successfully. The refusal shows as an empty
        // holder and a line in the log, so tests check the returned pointer and not the task.
        EXPECT_TRUE(task.IsCompletedSuccessfully()) << ErrorOf(task);
        log = capture.Text();
        return holder->Value;
    }

    fs::path CacheFile() const {
        // Built from the data version v1 and the set version 1 that Start sets. The packaged file
        // has the same path below the assets folder.
        return DataFolder() / "persistent" / "v" / "v1" / "Conf" / "d" / "1" / "DropConfig.json";
    }

    static DropConfig Packaged() {
        const auto text = cloud::testing::ReadFile(fs::path(VR_ASSETS_DIR) / "v" / "v1" / "Conf" / "d" / "1" /
                                                   "DropConfig.json");
        auto config = engine::RecordJson::FromJson<DropConfig>(text);
        // An ASSERT can't be used in a function that returns a value, so a failed read is recorded
        // here and a default config is returned.
        EXPECT_TRUE(config);
        return config ? *config : DropConfig{};
    }

    struct Run {
        engine::Engine engine;
        engine::AssetAliases aliases;
    };
    std::unique_ptr<Run> run;
    JsonMixedSODataSource* gateway = nullptr;
    // Set by Start and owned elsewhere. It holds the shared config once a fetch has succeeded.
    DropConfigVariable* holder = nullptr;
    std::string log;

private:
    bool signedIn_ = false;
};

// The first run reads the cloud and writes the cache. The second starts with empty holders and the
// cloud offline, so its config has to come from the cache file. Both are compared with the
// packaged config, which ties the cloud reader, the cache format and the shipped file together.
TEST_F(DropConfigCloudTest, SampleSeedReadsAsThePackagedConfigIsCachedAndReadBackFromTheCache) {
    SeedSample();
    Start();
    const auto config = Fetch();
    ASSERT_TRUE(config) << log;
    EXPECT_EQ(InEnumOrder(*config), InEnumOrder(Packaged()));
    ASSERT_TRUE(fs::exists(CacheFile()));

    Start();
    Cloud().SetOffline(true);
    const auto cached = Fetch();
    ASSERT_TRUE(cached) << log;
    // Compares the pointers, not the contents. The first config is still alive, so a different
    // address proves that the second run built a new object.
    EXPECT_NE(cached, config);
    EXPECT_EQ(InEnumOrder(*cached), InEnumOrder(Packaged()));
}

// A missing node is treated differently from a bad one: the holder stays empty and no file is
// written, but no "Drop config" line is logged either.
TEST_F(DropConfigCloudTest, MissingNodeLeavesTheHolderEmptyAndCachesNothing) {
    Start();
    EXPECT_FALSE(Fetch());
    EXPECT_FALSE(fs::exists(CacheFile()));
    EXPECT_EQ(log.find("Drop config"), std::string::npos) << log;
}

// The sections are optional. With the six numbers alone the config is complete enough to store and
// cache, and its lists are empty.
TEST_F(DropConfigCloudTest, NodeWithTheScalarsAloneGivesEmptySectionsAndIsCached) {
    SeedNode("{" + kScalars + "}");
    Start();
    const auto config = Fetch();
    ASSERT_TRUE(config) << log;
    EXPECT_FLOAT_EQ(config->BaseLuckFactor, 1.5f);
    EXPECT_EQ(config->RewardHistoryItemMax, 40);
    EXPECT_FLOAT_EQ(config->GoldMinFactor, 2.0f);
    EXPECT_FLOAT_EQ(config->GoldMaxFactor, 4.0f);
    EXPECT_FLOAT_EQ(config->XPFactor, 0.5f);
    EXPECT_EQ(config->RylChstItemNum, 3);
    EXPECT_TRUE(config->EnchantWeights.DropTypeRatings.empty());
    EXPECT_TRUE(config->DropWeights.ratingQuantities.empty());
    EXPECT_TRUE(config->EnchantProbability.enchantProbabilityLevels.empty());
    EXPECT_TRUE(config->GearRarity.rarityStatModifiers.empty());
    EXPECT_TRUE(config->DropRarity.baseWeights.empty());
    EXPECT_TRUE(config->DropRarity.rarityWeightFactors.empty());
    EXPECT_TRUE(fs::exists(CacheFile()));
}

// A wrong value in one of the six top-level numbers does not reject the node. "lucky" and "many"
// read as 0, and so does 12.5 for an integer field, which is not cut to 12. Bad entries inside a
// section are stricter and refuse the whole config.
TEST_F(DropConfigCloudTest, ScalarTextThatIsNoNumberOfItsTypeReadsAsZero) {
    SeedNode(
        R"({"BaseLuckFactor": "lucky", "RewardHistoryItemMax": 12.5, "GoldMinFactor": 2, "GoldMaxFactor": 4,
                 "XPFactor": 0.5, "RylChstItemNum": "many"})");
    Start();
    const auto config = Fetch();
    ASSERT_TRUE(config) << log;
    EXPECT_EQ(config->BaseLuckFactor, 0.0f);
    EXPECT_EQ(config->RewardHistoryItemMax, 0);
    EXPECT_EQ(config->RylChstItemNum, 0);
    EXPECT_FLOAT_EQ(config->GoldMaxFactor, 4.0f);
}

// Unknown keys are skipped without rejecting the node, and known ones must match the enum name in
// exact case or give its number. Of the drop weights, Common and 20 are kept and the lower-case
// common is dropped; of the enchant levels, Level3 is kept and level4 is dropped.
TEST_F(DropConfigCloudTest, SectionKeysNameEnumValuesExactlyOrByNumberAndTheKeyWins) {
    SeedNode("{" + kScalars + R"(,
        "EnchantWeights": {"General": {"Str": 3, "Luck": 9}, "Fire": {"Str": 1}},
        "DropWeights": {"Common": 5, "common": 6, "20": 7},
        "EnchantProbability": {"Level3": {"Level": 7, "BaseWeight": 42, "WeightFactor": 0.25, "HPAmount": 30,
                                          "DAMAmount": 15, "StatAmount": 3},
                               "level4": {"BaseWeight": 1}},
        "RarityProbability": {"BaseWeights": {"Rare": {"Weight": 100}}}})");
    Start();
    const auto config = Fetch();
    ASSERT_TRUE(config) << log;

    // An unknown table type is reported in the log and left out, so the Fire section disappears
    // and General is the one table left.
    EXPECT_NE(log.find("Problem with Enchant Weights drop table type Fire invalid"), std::string::npos)
        << log;
    // An unknown stat inside a known table is skipped without a message.
    EXPECT_EQ(log.find("Luck"), std::string::npos) << log;
    ASSERT_EQ(config->EnchantWeights.DropTypeRatings.size(), 1u);
    const auto& general = config->EnchantWeights.DropTypeRatings[0];
    EXPECT_EQ(general.TableType, DropTableType::General);
    ASSERT_EQ(general.enchantRatings.size(), 1u);
    EXPECT_EQ(general.enchantRatings[0].EnchantStat, Stat::Str);
    EXPECT_EQ(general.enchantRatings[0].Quantity, 3);

    const auto& weights = config->DropWeights.ratingQuantities;
    // Three entries were seeded and two remain. The value 5 for Common shows that the lower-case
    // key did not overwrite it.
    ASSERT_EQ(weights.size(), 2u);
    EXPECT_EQ(weights[0].Rating, WeightRating::HighlyLikely);  // integer keys come first
    EXPECT_EQ(weights[0].Quantity, 7);
    EXPECT_EQ(weights[1].Rating, WeightRating::Common);
    EXPECT_EQ(weights[1].Quantity, 5);

    const auto& levels = config->EnchantProbability.enchantProbabilityLevels;
    ASSERT_EQ(levels.size(), 1u);
    // The entry also carries "Level": 7, which must lose to its key Level3. The other fields are
    // taken from the entry.
    EXPECT_EQ(levels[0].Level, EnchantLevel::Level3);
    EXPECT_EQ(levels[0].BaseWeight, 42);
    EXPECT_FLOAT_EQ(levels[0].WeightFactor, 0.25f);

    // The node calls this section RarityProbability, while the record keeps it in DropRarity.
    // RarityWeightFactors is absent, so that list stays empty.
    ASSERT_EQ(config->DropRarity.baseWeights.size(), 1u);
    EXPECT_EQ(config->DropRarity.baseWeights[0].Rarity, Rarity::Rare);
    EXPECT_EQ(config->DropRarity.baseWeights[0].Weight, 100);
    EXPECT_TRUE(config->DropRarity.rarityWeightFactors.empty());
}

// A node that must be refused. Reason is the part of the log line after "not stored: ", and for
// section entries it starts with the path of the bad entry.
struct BadNode {
    const char* Name;
    std::string Json;
    std::string Reason;
};

// Adds the parameter to the existing fixture, so these cases share its seeding, Start and Fetch.
class BadDropConfigNodeTest : public DropConfigCloudTest, public ::testing::WithParamInterface<BadNode> {};

// A refusal must leave no trace except the log line. A cached file would be the worst result,
// since a later run could read the broken config from it without asking the cloud.
TEST_P(BadDropConfigNodeTest, StoresNothingCachesNothingAndSaysWhy) {
    SeedNode(GetParam().Json);
    Start();
    EXPECT_FALSE(Fetch());
    EXPECT_NE(log.find("Drop config from firebase not stored: " + GetParam().Reason), std::string::npos)
        << log;
    EXPECT_FALSE(fs::exists(CacheFile()));
}

// Each bad entry sits after good sections, so a partial read would show.
const std::string kGoodSections =
    R"("EnchantWeights": {"StrAndCon": {"Str": 5}}, "DropWeights": {"Base": 1})";

// Covers a missing number, wrong types at several depths and a value out of range: 5000000000 is a
// whole number but exceeds the 2147483647 a 32-bit int can hold. The reasons give the full path,
// such as EnchantWeights/DexEtc/Lck, so the expected text changes if a section or key is renamed.
INSTANTIATE_TEST_SUITE_P(
    Entries, BadDropConfigNodeTest,
    ::testing::Values(
        BadNode{"MissingScalar",
                R"({"BaseLuckFactor": 1, "RewardHistoryItemMax": 40, "GoldMinFactor": 2, "GoldMaxFactor": 4,
                    "RylChstItemNum": 3, "DropWeights": {"Base": 1}})",
                "it lacks XPFactor"},
        BadNode{"StatWeightNotAnInteger",
                "{" + kScalars + R"(, "EnchantWeights": {"DexEtc": {"Dex": 5, "Lck": "lots"}}})",
                "EnchantWeights/DexEtc/Lck is not an integer"},
        BadNode{"StatWeightOutOfRange",
                "{" + kScalars + R"(, "EnchantWeights": {"DexEtc": {"Dex": 5000000000}}})",
                "EnchantWeights/DexEtc/Dex is out of range"},
        BadNode{"DropWeightAnObject", "{" + kScalars + R"(, "EnchantWeights": {"StrAndCon": {"Str": 5}},
                    "DropWeights": {"Base": 1, "Common": {"Quantity": 5}}})",
                "DropWeights/Common is not an integer"},
        BadNode{"EnchantLevelNotAnObject",
                "{" + kScalars + "," + kGoodSections + R"(, "EnchantProbability": {"Level3": 42}})",
                "EnchantProbability/Level3 is not an object"},
        BadNode{"GearRarityFieldOfTheWrongType",
                "{" + kScalars + "," + kGoodSections + R"(, "GearRarity": {"Rare": {"Modifier": "high"}}})",
                "GearRarity/Rare does not fit its record"},
        BadNode{"RarityWeightFactorNotAnObject",
                "{" + kScalars + "," + kGoodSections +
                    R"(, "RarityProbability": {"BaseWeights": {"Epic": {"Weight": 40}},
                                               "RarityWeightFactors": {"Epic": 0.04}}})",
                "RarityProbability/RarityWeightFactors/Epic is not an object"}),
    [](const ::testing::TestParamInfo<BadNode>& info) { return std::string(info.param.Name); });

// Every row of the tables the node's keys are read with maps both ways,
// also by the value's number.
template <class E, std::size_t N>
void ExpectRoundTrip(const std::array<EnumName<E>, N>& names) {
    // Checks three lookups per row: name to value, value to name, and the value's decimal text to
    // the value. Two rows sharing a value would fail, because the value can map back to just one
    // of their names.
    for (const auto& row : names) {
        EXPECT_EQ(EnumFromName(names, row.Name), row.Value) << row.Name;
        EXPECT_EQ(EnumToName(names, row.Value), row.Name);
        EXPECT_EQ(EnumFromName(names, std::to_string(static_cast<int>(row.Value))), row.Value) << row.Name;
    }
}

// A new enum table used for node keys should be added here, as the reader depends on these lookups
// to recognise keys by name or by number.
TEST(DropConfigNameTablesTest, EveryNameMapsToItsOwnValueAndBack) {
    ExpectRoundTrip(DropTableTypeNames);
    ExpectRoundTrip(StatNames);
    ExpectRoundTrip(WeightRatingNames);
    ExpectRoundTrip(EnchantLevelNames);
    ExpectRoundTrip(RarityNames);
    ExpectRoundTrip(LootSlotNames);
}

}  // namespace
}  // namespace vr::testing
