/*
 * Fills the gateway's in-memory holders with one dummy record apiece, calls
 * ClearLocallyCachedData, and checks which holders are empty afterwards. List holders must lose
 * their records but keep the list object, config holders must drop their record, and the hero
 * moves must survive. A last step asks the gateway for the races again and expects them from the
 * seed file written in SetUp, which shows that a cleared holder leads to a new read.
 */
#include "GatewayTestSupport.h"

#include "data/catalogue/records/GameDataHolders.h"
#include "messages/records/MessageHistory.h"
#include "progress/records/DailyRollConfig.h"
#include "store/records/StoreHolders.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

namespace vr::testing {
namespace {

// The gateway's game-data holders, by name, for a check that names the one
// that kept its records.
template <class Holder>
void Fill(Holder* holder) {
    // A fatal assertion returns from this helper alone, and it needs a function that returns void.
    ASSERT_NE(holder, nullptr);
    using Item = typename std::decay_t<decltype(*holder->Values())>::value_type;
    // The list holds smart pointers, so the record type is taken from the pointer's element_type
    // and default-built. The content does not matter, since the test counts records.
    holder->Values()->push_back(std::make_shared<typename Item::element_type>());
}

template <class Holder>
void FillConfig(Holder* holder) {
    ASSERT_NE(holder, nullptr);
    // A config holder keeps a single record in Value, so filling it means making that pointer
    // non-null.
    holder->Value = std::make_shared<typename Holder::Record>();
}

class ClearCachedDataTest : public GatewayTest {
protected:
    // The seed holds exactly one race, Elf, which the end of the test finds again after the clear.
    void SetUp() override {
        GatewayTest::SetUp();
        WriteText(root_ / "seed" / "CoreData.json",
                  R"({"v1": {"DataVersions": {"MinimumBuildNumber": 0, "Races": 3},
                             "Character": {"Races": {"Elf": {"KeyId": "Elf"}}}}})");
    }
};

TEST_F(ClearCachedDataTest, EveryHolderOfTheCachedDataIsEmptiedAndTheHeroMovesStay) {
    Launch& launch = SignedIn();
    GameDataHolders& h = launch.Asset<GameDataHolders>("GameDataHolders");
    auto& messages = launch.Asset<MessageHistoryVariable>("SO_MessageHistory");
    auto& products = launch.Asset<IAPProductListVariable>("SO_IAPProductsList");
    auto& rollConfig = launch.Asset<DailyRollConfigVariable>("SO_DailyRollConfig");

    // Every list of the cache, each holding one record.
    const auto lists = std::make_tuple(
        h.SO_SlottedGear, h.SO_HeroClasses, h.SO_SpecialPowers, h.SO_VrcMessages, h.SO_CharacterClasses,
        h.SO_AbilityMoves, h.SO_BasePotions, h.SO_Races, h.SO_BaseUpgrades, h.SO_Dungeonalities,
        h.SO_QuestBranches, h.SO_QuestingAuthoredDrops, h.SO_AdPermBenefits, h.SO_BaseMilestones,
        h.SO_AvailableCollectibles, h.SO_MotivationCollectibles, h.SO_CollectibleSets, h.SO_Hunts,
        h.SO_DailyRollDropLevels, h.SO_RewardMilestones, h.SO_PartyMoves, h.SO_TowerTreasures,
        h.SO_TowerLandings, h.SO_TowerDropTables, h.SO_TributeTables, h.SO_NpcBaseDatas, h.SO_DropTables,
        h.SO_NpcCategories, h.SO_Tilesets, h.SO_DungeonSimpleInfo, h.SO_DungeonSets, h.SO_DungeonChains,
        &products);
    // The fold over the comma operator calls Fill once per tuple element, from left to right.
    std::apply([](auto*... holder) { (Fill(holder), ...); }, lists);
    FillConfig(h.SO_VersionConfig);
    FillConfig(h.SO_DropConfig);
    FillConfig(h.SO_ForgeConfig);
    FillConfig(h.SO_CombatConfig);
    rollConfig.Value = std::make_shared<DailyRollConfig>();
    // Filled like the others but left out of the tuple, because this list has to keep its record.
    Fill(h.SO_HeroMoves);
    messages.Value()->Messages().push_back(std::make_shared<InstancedMessage>());
    // Kept to compare the list's identity later: code that already holds the list must still see
    // the one the holder uses.
    const auto racesList = h.SO_Races->Values();

    launch.gateway->ClearLocallyCachedData();

    std::vector<std::size_t> kept;
    // Sizes go in by tuple order, so the position of a non-zero number in the failure output names
    // the holder; position 7, counted from 0, is SO_Races.
    std::apply([&](auto*... holder) { (kept.push_back(holder->Values()->size()), ...); }, lists);
    EXPECT_EQ(kept, std::vector<std::size_t>(kept.size(), 0)) << "a list kept its records (by its place)";
    EXPECT_EQ(h.SO_VersionConfig->Value, nullptr);
    EXPECT_EQ(h.SO_DropConfig->Value, nullptr);
    EXPECT_EQ(h.SO_ForgeConfig->Value, nullptr);
    EXPECT_EQ(h.SO_CombatConfig->Value, nullptr);
    EXPECT_EQ(rollConfig.Value, nullptr);
    EXPECT_TRUE(messages.Value()->Messages().empty());
    EXPECT_EQ(h.SO_HeroMoves->Values()->size(), 1u);
    EXPECT_EQ(h.SO_Races->Values(), racesList) << "the holder keeps its list object";

    // The next getter finds nothing in memory and reads again.
    auto races = launch.gateway->GetRaces();
    // The getter completes asynchronously, so the launch is run until the result is there, and
    // only then is the holder inspected.
    ASSERT_TRUE(launch.RunUntil([&] { return races.IsCompleted(); }));
    races.Result();
    // The dummy race was cleared, so a single record with the id Elf can only come from the new
    // read.
    ASSERT_EQ(h.SO_Races->Values()->size(), 1u);
    EXPECT_EQ(h.SO_Races->Values()->front()->KeyId, "Elf");
}

}  // namespace
}  // namespace vr::testing
