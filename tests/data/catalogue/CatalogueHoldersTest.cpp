/*
 * Exercises the rules that the catalogue's list holders apply when records are written, linked or
 * looked up. Small records are built in memory, passed to a holder, and the resulting list is
 * checked for order, repeats and derived values. Where a holder skips a step or finds a doubtful
 * record it writes a log line, which the tests catch with a Capture opened before the call.
 */
#include "data/catalogue/records/CatalogueHolders.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "platform/engine/Log.h"

#include <gtest/gtest.h>

namespace vr {
namespace {

std::shared_ptr<Collectible> MakeCollectible(const std::string& id, WeightRating rating,
                                             DropRestriction restriction = DropRestriction::NoRestrictions) {
    auto c = std::make_shared<Collectible>();
    c->keyId = id;
    c->WeightRating = rating;
    c->restriction = restriction;
    return c;
}

// The holders take a shared pointer to a vector of shared records, so a braced list is moved into
// a vector of that form. T must be named at the call, as a braced list gives nothing to deduce it
// from.
template <class T>
ListRef<std::shared_ptr<T>> ListOf(std::vector<std::shared_ptr<T>> items) {
    return std::make_shared<std::vector<std::shared_ptr<T>>>(std::move(items));
}

// An entry is repeated as often as its rating says: Base 1, Common 5 and HighlyLikely 20 make 26.
// The quest item would add another 20 if restricted entries were counted. A uniform draw from such
// a list follows the weights.
TEST(CollectiblesListVariableTest, WeightedListCountsRatingsOfUnrestrictedOnlyInOrder) {
    CollectiblesListVariable holder;
    holder.SetValues(ListOf<Collectible>(
        {MakeCollectible("a", WeightRating::Base),
         MakeCollectible("q", WeightRating::HighlyLikely, DropRestriction::Quests),
         MakeCollectible("b", WeightRating::Common), MakeCollectible("c", WeightRating::HighlyLikely)}));
    const auto& weighted = holder.WeightedAnyValues();
    ASSERT_EQ(weighted.size(), 26u);
    EXPECT_EQ(weighted.front()->keyId, "a");
    EXPECT_EQ(weighted[1]->keyId, "b");
    EXPECT_EQ(weighted.back()->keyId, "c");
}

TEST(CollectiblesListVariableTest, WeightedListIsRebuiltAfterAWriteAndAfterClearing) {
    CollectiblesListVariable holder;
    holder.SetValues(ListOf<Collectible>({MakeCollectible("a", WeightRating::Common)}));
    // Reading here makes the holder build the weighted list once, so the reads after the second
    // write would expose a stale one.
    ASSERT_EQ(holder.WeightedAnyValues().size(), 5u);
    holder.SetValues(ListOf<Collectible>({MakeCollectible("b", WeightRating::TwiceBase)}));
    ASSERT_EQ(holder.WeightedAnyValues().size(), 2u);
    EXPECT_EQ(holder.WeightedAnyValues().front()->keyId, "b");
    holder.ClearValues();
    EXPECT_TRUE(holder.WeightedAnyValues().empty());
}

struct TributeCase {
    float factor;
    float start;
    std::vector<int> amounts;
};

class TributeTest : public ::testing::TestWithParam<TributeCase> {};

TEST_P(TributeTest, AmountsArePowersOfTheFactorTimesTheStartRoundedHalfToEven) {
    TributeTableListVariable holder;
    const auto& c = GetParam();
    // The position in the list is the exponent, so the holder gets one empty table per expected
    // amount.
    for (std::size_t i = 0; i < c.amounts.size(); ++i) {
        holder.Values()->push_back(std::make_shared<TowerDropTable>());
    }
    VersionConfig config;
    config.TowerConfig.TributeFactor = c.factor;
    config.TowerConfig.TributeRewardGoldStart = c.start;
    holder.PopulateDependencies(&config);
    // The second call must leave the same amounts, which shows that they are computed from the
    // position and not multiplied onto the earlier result.
    holder.PopulateDependencies(&config);
    std::vector<int> amounts;
    for (const auto& table : *holder.Values()) {
        amounts.push_back(table->TributeIndex);
    }
    EXPECT_EQ(amounts, c.amounts);
}

INSTANTIATE_TEST_SUITE_P(Cases, TributeTest,
                         ::testing::Values(TributeCase{1.5f, 100.0f, {100, 150, 225, 338}},
                                           TributeCase{2.0f, 10.0f, {10, 20, 40, 80}},
                                           TributeCase{2.5f, 1.0f, {1, 2, 6}}));

TEST(TributeTableListVariableTest, WithoutAVersionConfigTheLinkIsSkippedWithALogLine) {
    TributeTableListVariable holder;
    holder.Values()->push_back(std::make_shared<TowerDropTable>());
    // A value that linking would replace, so finding 7 afterwards proves that the table was left
    // alone.
    holder.Values()->front()->TributeIndex = 7;
    engine::Log::Capture log;
    holder.PopulateDependencies(nullptr);
    EXPECT_EQ(holder.Values()->front()->TributeIndex, 7);
    EXPECT_TRUE(log.Contains("Tribute tables not linked"));
}

// The running number goes into DisplayNameKey, so two characters with the same id can still be
// told apart: wolf twice gives wolf0 and wolf1.
std::shared_ptr<NpcCategory> MakeCategory(const std::string& id, int index,
                                          std::vector<std::string> npcs = {}) {
    auto category = std::make_shared<NpcCategory>();
    category->IdKey = id;
    category->CategoryIndex = index;
    int n = 0;
    for (const auto& npcId : npcs) {
        auto npc = std::make_shared<NpcCharacter>();
        npc->IdKey = npcId;
        npc->DisplayNameKey = npcId + std::to_string(n++);
        category->Npcs.push_back(npc);
    }
    return category;
}

// Repeats are judged by record, not by id: the copy shares upg_gold but has its own cost and
// stays, while the second mention of first is dropped.
TEST(UpgradeListVariableTest, TwoUpgradesWithOneIdAreBothKept) {
    UpgradeListVariable holder;
    auto first = std::make_shared<Upgrade>();
    first->IdKey = "upg_gold";
    first->BaseCost = 10;
    auto second = std::make_shared<Upgrade>(*first);
    second->BaseCost = 20;
    holder.SetValues(std::make_shared<std::vector<std::shared_ptr<Upgrade>>>(
        std::vector<std::shared_ptr<Upgrade>>{first, second, first}));
    ASSERT_EQ(holder.Values()->size(), 2u) << "the same record twice is still one";
    EXPECT_EQ((*holder.Values())[0], first);
    EXPECT_EQ((*holder.Values())[1], second);
}

// Categories are unique by id, unlike upgrades. One of the two entries named a is dropped, and b
// and c, both with index 2, keep the order in which they were written.
TEST(NpcCategoriesListVariableTest, WriteDropsRepeatedIdsAndSortsStablyByIndex) {
    NpcCategoriesListVariable holder;
    holder.SetValues(ListOf<NpcCategory>(
        {MakeCategory("b", 2), MakeCategory("a", 1), MakeCategory("c", 2), MakeCategory("a", 0)}));
    std::vector<std::string> ids;
    for (const auto& c : *holder.Values()) {
        ids.push_back(c->IdKey);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"a", "b", "c"}));
    // A null list is ignored and does not clear the holder.
    holder.SetValues(nullptr);
    EXPECT_EQ(holder.Values()->size(), 3u);
}

TEST(NpcCategoriesListVariableTest, TwoNpcsWithOneIdGiveTheFirstWithALogLine) {
    NpcCategoriesListVariable holder;
    holder.SetValues(ListOf<NpcCategory>({MakeCategory("cat", 0, {"wolf", "wolf"})}));
    engine::Log::Capture log;
    const auto npc = holder.GetByCategoryAndNpcId("cat", "wolf");
    ASSERT_TRUE(npc);
    EXPECT_EQ(npc->DisplayNameKey, "wolf0");
    EXPECT_TRUE(log.Contains("twice"));
    // Ids are compared with case, so Cat finds no category and the result is null.
    EXPECT_FALSE(holder.GetByCategoryAndNpcId("Cat", "wolf"));
}

}  // namespace
}  // namespace vr
