// The combat config read from its cloud node: the optional power-rating
// factor, and the four factors every node must give.

#include "combat/records/CombatConfig.h"
#include "data/catalogue/CatalogueInstaller.h"
#include "data/catalogue/DataPathConstants.h"
#include "data/catalogue/DataVersionsConfig.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "data/gateway/GatewayRoot.h"
#include "data/gateway/JsonMixedSODataSource.h"
#include "framework/Variables.h"
#include "platform/cloud/CloudTestSupport.h"
#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace vr::testing {
namespace {

namespace fs = std::filesystem;

// One seeded node and its expected outcome. When read is false the getter must fault, and
// powerRatingFactor is not looked at.
struct CombatCase {
    const char* name;
    std::string node;
    bool read;
    float powerRatingFactor;
};

// The fixture base is already LocalCloudTest, so the parameter comes in through WithParamInterface
// instead of TestWithParam.
class CombatConfigCloudTest : public cloud::testing::LocalCloudTest,
                              public ::testing::WithParamInterface<CombatCase> {
protected:
    void SetUp() override {
        LocalCloudTest::SetUp();
        // Takes away the seed for the whole v1 node, leaving the CombatConfig.json written by the
        // test to supply the config.
        fs::remove(SeedFolder() / "CoreData" / "v1.json");
        DataPathConstants::SetPersistentDataPath(DataFolder() / "persistent");
    }

    struct Run {
        engine::Engine engine;
        engine::AssetAliases aliases;
    };
};

TEST_P(CombatConfigCloudTest, NodeGivesTheConfigWithThePowerRatingFactorOnlyWhenItHasOne) {
    const CombatCase c = GetParam();
    // The node is written before signing in, because seeds must be in place before the cloud is
    // first used.
    cloud::testing::WriteFile(SeedFolder() / "CoreData" / "v1" / "Config" / "CombatConfig.json", c.node);
    SignIn();
    Run run;
    auto& gateway = GatewayRoot::Install(run.engine, Cloud(), run.aliases).Gateway;
    auto installed = InstallCatalogue(run.engine, Cloud(), run.aliases);
    auto& assets = run.engine.Assets();
    // The version holders are found by asset name, so these names must match those the gateway
    // looks up. Both values are set before the getter is called.
    assets.GetOrCreate<StringVariableNonSerialized>("SO_PlayerDataVersion").Value = "v1";
    auto versions = std::make_shared<DataVersionsConfig>();
    versions->CombatComfig = 1;
    assets.GetOrCreate<DataVersionsConfigVariable>("SO_DataVersionsConfig").Value = versions;

    auto task = gateway.GetCombatConfig();
    // Cloud and engine are both stepped, since the answer comes from one and the waiting task runs
    // on the other. The limit is 200 frames of 0.02 s, or 4 s of engine time.
    for (int i = 0; i < 200 && !task.IsCompleted(); ++i) {
        Cloud().Update();
        run.engine.Frame(0.02f);
    }
    ASSERT_TRUE(task.IsCompleted());
    const auto& config = installed.Holders.SO_CombatConfig->Value;
    // A node lacking required factors must fault the task and leave the holder empty. The return
    // keeps the checks below from dereferencing that empty holder.
    if (!c.read) {
        EXPECT_TRUE(task.IsFaulted()) << "a node without its factors is no combat config";
        EXPECT_FALSE(config);
        return;
    }
    ASSERT_TRUE(task.IsCompletedSuccessfully());
    ASSERT_TRUE(config);
    EXPECT_FLOAT_EQ(config->PowerRatingFactor, c.powerRatingFactor);
    EXPECT_FLOAT_EQ(config->BaseRegenFactor, 0.5f);
    // The two entries, starting at LuckMin 0 and 20, must both arrive in the list.
    EXPECT_EQ(config->LuckDamageFactor.factorRanges.size(), 2u);
}

// The required factors as bare fields without the outer braces, so a case can put another field in
// front of them and still form one object.
const std::string kFactors =
    R"("BaseRegenFactor": 0.5, "MoveIndexPowerFactor": 0.1, "PartyAFLevelFactor": 0.01,
       "PartyAFMemberFactor": 0.05,
       "LuckDamageFactor": {"FactorRanges": [{"LuckMin": 0, "DamMin": 90, "DamMax": 110},
                                             {"LuckMin": 20, "DamMin": 95, "DamMax": 120}]})";

// Leaving out the power-rating factor must give 0, and giving 1.25 must give 1.25. The last node
// has BaseRegenFactor but not the other required factors, so it must be refused.
INSTANTIATE_TEST_SUITE_P(
    Nodes, CombatConfigCloudTest,
    ::testing::Values(CombatCase{"WithoutPowerRatingFactor", "{" + kFactors + "}", true, 0.0f},
                      CombatCase{"WithPowerRatingFactor", R"({"PowerRatingFactor": 1.25, )" + kFactors + "}",
                                 true, 1.25f},
                      CombatCase{"WithoutAFactor", R"({"BaseRegenFactor": 0.5})", false, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vr::testing
