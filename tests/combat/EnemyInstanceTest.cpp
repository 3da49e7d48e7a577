/*
 * Checks how enemies are built from table data and how the records behind them behave. The fixture
 * supplies a base table, a category and a quality; MakeInstancedNpcCharacter combines them with
 * tier and difficulty into an enemy whose hit points and damage are rounded integers. The
 * character comes from the caller or from the category's list. Further tests cover the choice of a
 * luck range, equality of records by IdKey, and tilesets written to JSON and read back.
 */
#include "combat/EnemyRules.h"
#include "combat/NpcFactory.h"
#include "combat/records/CombatConfig.h"
#include "combat/records/NpcBaseData.h"
#include "combat/records/NpcCategory.h"
#include "combat/records/Tileset.h"
#include "common/CheckedMath.h"
#include "platform/engine/Random.h"
#include "platform/engine/RecordJson.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <unordered_set>

namespace vr {
namespace {

// Base values that the tests adjust before building an enemy. The category lists a single
// character, so the choice is the same whatever the seed.
struct EnemyFixture : ::testing::Test {
    NpcBaseData table;
    NpcCategory category;
    NpcQualityModifier quality{EnemyQuality::Elite, 2.0f};
    engine::Random random{11};

    void SetUp() override {
        table.IdKey = "T";
        table.BaseHitPoints = 100;
        table.BaseDamage = 10.0f;
        table.BaseAttackFactor = 2.0f;
        table.BaseDefenseFactor = 1.0f;
        // With a tier factor of zero, only BaseTierModifier shapes the tier result, which keeps
        // the expected numbers easy to work out.
        table.BaseTierFactor = 0.0f;
        table.BaseTierModifier = 1.1f;
        category.IdKey = "C";
        category.HitPointsModifier = 1.5f;
        category.AttackFactorModifier = category.DefenseFactorModifier = category.BaseDamageModifier = 1.0f;
        category.WeakAgainst = WeakAgainstResourceType::Mana;
        auto npc = std::make_shared<NpcCharacter>();
        npc->IdKey = "Only";
        category.Npcs.push_back(npc);
    }
};

TEST_F(EnemyFixture, ExampleEnemyHasTheRoundedHitPointsAndNoIdKey) {
    auto enemy = MakeInstancedNpcCharacter(table, category, &quality, 3, 1.0f, nullptr, random);
    // Tier 3 applies the 1.1 modifier twice: 1.1 x 1.1 = 1.21.
    EXPECT_FLOAT_EQ(enemy->TierModifier, 1.21f);
    ASSERT_EQ(enemy->Stats().size(), 2u);
    EXPECT_EQ(enemy->Stats()[0].Stat, Stat::HP);
    // 100 base x 1.5 category x 2.0 quality x 1.21 tier = 363, at difficulty 1.
    EXPECT_EQ(enemy->Stats()[0].current, 363);
    EXPECT_EQ(enemy->Stats()[0].max, 363);
    EXPECT_EQ(enemy->Stats()[1].Stat, Stat::Dam);
    EXPECT_EQ(enemy->Stats()[1].current, 24);  // 10 x 2 x 1.21 = 24.2
    EXPECT_EQ(enemy->Quality, EnemyQuality::Elite);
    EXPECT_EQ(enemy->WeakAgainst, WeakAgainstResourceType::Mana);
    EXPECT_EQ(enemy->NpcCategoryId, "C");
    EXPECT_EQ(enemy->ChosenNpcId, "Only");
    ASSERT_TRUE(enemy->ChosenNpc);
    EXPECT_EQ(enemy->ChosenNpc->IdKey, "Only");
    EXPECT_TRUE(enemy->IdKey.empty());
    EXPECT_TRUE(enemy->IsAlive());
    // Being alive is read from the current hit points, so writing zero through Stats() is enough
    // to make the enemy dead.
    enemy->Stats()[0].current = 0;
    EXPECT_FALSE(enemy->IsAlive());
}

TEST_F(EnemyFixture, TierModifierAtTierOneAndZero) {
    table.BaseTierFactor = 0.5f;
    table.BaseTierModifier = 2.0f;
    // At tier 1 the factor adds its 0.5 to 1 and the modifier of 2.0 does not show yet. Tier 0
    // gives a neutral 1.0, not a value below it.
    EXPECT_FLOAT_EQ(GetTierModifierForTier(table, 1), 1.5f);
    EXPECT_FLOAT_EQ(GetTierModifierForTier(table, 0), 1.0f);
}

TEST_F(EnemyFixture, HalfwayHitPointsRoundToEven) {
    // With the multipliers neutral and the tier at 1, hit points are just the base times the
    // difficulty, which puts the products exactly on a half.
    table.BaseTierFactor = 0.0f;
    table.BaseTierModifier = 1.0f;
    category.HitPointsModifier = 1.0f;
    quality.Modifier = 1.0f;
    // 5 x 0.5 = 2.5 goes down to 2 and 7 x 0.5 = 3.5 goes up to 4, both to the even neighbour.
    for (const auto& [base, expected] : {std::pair{5, 2}, std::pair{7, 4}}) {
        table.BaseHitPoints = base;
        auto enemy = MakeInstancedNpcCharacter(table, category, &quality, 1, 0.5f, nullptr, random);
        EXPECT_EQ(enemy->Stats()[0].current, expected) << base;
        EXPECT_TRUE(enemy->IsAlive());
    }
    // There is no minimum of one hit point: 1 x 0.4 rounds to 0, and such an enemy is dead from
    // the start.
    table.BaseHitPoints = 1;
    auto weak = MakeInstancedNpcCharacter(table, category, &quality, 1, 0.4f, nullptr, random);
    EXPECT_EQ(weak->Stats()[0].current, 0);
    EXPECT_FALSE(weak->IsAlive());
}

// NaN counts as too large here, so it ends at the int64 maximum just like infinity and 3.0e38. The
// attack factor is held to a different rule: it must remain a finite number, as later arithmetic
// could not recover from infinity or NaN.
TEST_F(EnemyFixture, NonFiniteOrHugeProductsSaturateAndFactorsStayFinite) {
    for (float difficulty :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 3.0e38f}) {
        auto enemy = MakeInstancedNpcCharacter(table, category, &quality, 3, difficulty, nullptr, random);
        EXPECT_EQ(enemy->Stats()[0].current, kMaxInt64) << difficulty;
        EXPECT_EQ(enemy->Stats()[1].current, kMaxInt64) << difficulty;
        const double af = static_cast<double>(enemy->AttackFactor.Value());
        EXPECT_TRUE(std::isfinite(af)) << difficulty;
    }
}

TEST_F(EnemyFixture, GivenCharacterIsUsedEvenOutsideTheCategoryWithoutADraw) {
    auto given = std::make_shared<NpcCharacter>();
    given->IdKey = "Stranger";
    // Two sources with the same seed give the same sequence. If building the enemy took a number
    // from the first, the comparison at the end would see them out of step.
    engine::Random a(5);
    engine::Random b(5);
    auto enemy = MakeInstancedNpcCharacter(table, category, &quality, 1, 1.0f, given, a);
    EXPECT_EQ(enemy->ChosenNpcId, "Stranger");
    EXPECT_EQ(enemy->ChosenNpc, given);
    EXPECT_EQ(a.Range(0, 1000000), b.Range(0, 1000000));
}

// An empty list is not an error: the enemy still gets its stats and is alive, but has a null
// character and an empty id.
TEST_F(EnemyFixture, CategoryWithoutNpcsGivesAnEnemyWithoutOne) {
    category.Npcs.clear();
    auto enemy = MakeInstancedNpcCharacter(table, category, &quality, 1, 1.0f, nullptr, random);
    EXPECT_FALSE(enemy->ChosenNpc);
    EXPECT_TRUE(enemy->ChosenNpcId.empty());
    EXPECT_TRUE(enemy->IsAlive());
}

TEST(LuckRanges, HighestLuckMinNotAboveTheLuckFirstOfEquals) {
    LuckDamageFactorConfig config;
    EXPECT_EQ(config.FindRangeByLuckAmount(1000), nullptr);
    // The entries are out of order on purpose, so the search cannot rely on sorting. Luck 75 skips
    // the entry at 100 and takes the one at 50, with DamMin 3. Luck 10 meets two equal entries and
    // takes the first, with DamMin 7.
    config.factorRanges = {{0, 1, 2}, {100, 5, 6}, {50, 3, 4}, {10, 7, 8}, {10, 9, 9}};
    const struct {
        std::int64_t luck;
        int damMin;
    } cases[] = {{75, 3}, {100, 5}, {10, 7}, {9, 1}, {std::numeric_limits<std::int64_t>::max(), 5}};
    for (const auto& c : cases) {
        const DamageFactorRange* range = config.FindRangeByLuckAmount(c.luck);
        ASSERT_NE(range, nullptr) << c.luck;
        EXPECT_EQ(range->DamMin, c.damMin) << c.luck;
    }
    // Below the lowest minimum no range fits, so callers must be ready for null, as with an empty
    // list.
    EXPECT_EQ(config.FindRangeByLuckAmount(-1), nullptr);
}

// Records are equal when their ids match, whatever their other fields hold, and case counts. A
// blank id, including one of spaces only, matches no other object; such a record equals only
// itself.
TEST(NpcRecordsIdentity, BlankIdsNameNothing) {
    NpcBaseData a, b;
    EXPECT_TRUE(a == a);
    EXPECT_FALSE(a == b);
    a.IdKey = b.IdKey = " ";
    EXPECT_FALSE(a == b);
    a.IdKey = b.IdKey = "X";
    b.BaseHitPoints = 9;
    EXPECT_TRUE(a == b);
    NpcCategory c, d;
    EXPECT_FALSE(c == d);
    c.IdKey = d.IdKey = "K";
    EXPECT_TRUE(c == d);
    d.IdKey = "k";
    EXPECT_FALSE(c == d);
}

// The coordinates are negative, fractional and whole numbers that a float holds exactly, so text
// and value comparisons are not upset by rounding.
CombatTile SampleTile() {
    CombatTile tile;
    tile.AssetBundleName = "tiles";
    tile.AssetName = "Tile Lava 1";
    tile.EnemyPosition = {1.5f, -2.0f, 0.0f};
    tile.PlayerPositions = {{0.0f, -128.0f, 0.0f}, {62.0f, -128.0f, 0.0f}};
    tile.AvailableChestLocations = {{-120.0f, 40.5f}, {110.0f, -20.0f}};
    tile.AvailableFountainLocations = {{0.0f, 64.0f}};
    tile.TileAnimQuads = {{AnimQuadType::LavaBubble, 3, 0}, {AnimQuadType::LavaBubble, 8, 8}};
    tile.QuadAnims = {{"LavaBubbleA", AnimQuadType::LavaBubble}};
    return tile;
}

TEST(TileRecords, JsonRoundTripIsExact) {
    Tileset set;
    set.IdKey = "Lava";
    set.AssetBundleName = "tilesets";
    set.IconName = "Tileset Lava";
    set.Tiles = {SampleTile(), SampleTile()};
    set.Tiles[1].AssetName = "Tile Lava 2";
    set.FinalTile = SampleTile();
    set.FinalTile.AssetName = "Tile Lava Final";
    const std::string text = engine::RecordJson::ToJson(set);
    const auto read = engine::RecordJson::FromJson<Tileset>(text);
    ASSERT_TRUE(read);
    // Comparing the text of a second write covers every written field at once. A field that was
    // never written would go unnoticed, which is why some values are also checked directly.
    EXPECT_EQ(engine::RecordJson::ToJson(*read), text);
    EXPECT_EQ(read->Tiles[1].AssetName, "Tile Lava 2");
    EXPECT_EQ(read->Tiles[0].TileAnimQuads[1].Row, 8);
    EXPECT_FLOAT_EQ(read->Tiles[0].AvailableChestLocations[0].y, 40.5f);
    EXPECT_EQ(read->FinalTile.AssetName, "Tile Lava Final");

    // Fixed text pins the format itself: field names, their order, the decimal in -120.0 and enums
    // written as numbers. A round trip alone would still pass if writer and reader changed
    // together.
    const std::string handWritten = R"({"x":-120.0,"y":40.5})";
    const auto location = engine::RecordJson::FromJson<TileChestLocation>(handWritten);
    ASSERT_TRUE(location);
    EXPECT_EQ(engine::RecordJson::ToJson(*location), handWritten);
    const std::string quad = R"({"QuadType":0,"Column":4,"Row":7})";
    const auto readQuad = engine::RecordJson::FromJson<TileAnimQuad>(quad);
    ASSERT_TRUE(readQuad);
    EXPECT_EQ(engine::RecordJson::ToJson(*readQuad), quad);
}

TEST(TileRecords, TilesetIdentity) {
    Tileset a, b;
    a.IdKey = b.IdKey = "Lava";
    b.IconName = "other";
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a.Equals(&b));
    // Tilesets that compare equal must also hash alike, or lookups in unordered containers would
    // miss them.
    EXPECT_EQ(std::hash<Tileset>{}(a), std::hash<Tileset>{}(b));
    Tileset blank1, blank2;
    EXPECT_FALSE(blank1 == blank2);
    EXPECT_TRUE(blank1 == blank1);
    // The two comparisons part ways on blank ids: the operator treats two blank tilesets as
    // different, while Equals only compares the ids and finds them the same.
    EXPECT_TRUE(blank1.Equals(&blank2));
    EXPECT_FALSE(blank1.Equals(nullptr));
    b.IdKey = "lava";
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(a.Equals(&b));
}

}  // namespace
}  // namespace vr
