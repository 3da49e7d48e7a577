#include "loot/records/RewardDrop.h"
#include "loot/records/RewardHistory.h"
#include "loot/records/TypedRewardReader.h"
#include "loot/records/TypedRewards.h"
#include "platform/engine/Log.h"
#include "platform/engine/RecordJson.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace vr::test {
namespace {

using Keys = std::vector<std::string>;

const Keys kAmount{"Amount", "rewardType", "rewardSource", "isRedeemed", "uniqueId"};
const Keys kOwnItem{"Item", "rewardType", "rewardSource", "isRedeemed"};
const Keys kItem{"Item", "rewardType", "rewardSource", "isRedeemed", "uniqueId"};
const Keys kCounted{"Item", "quantity", "rewardType", "rewardSource", "isRedeemed", "uniqueId"};

struct KindCase {
    RewardType type;
    Keys keys;
};

const KindCase kKinds[] = {
    {RewardType::Gold, kAmount},
    {RewardType::Xp, kAmount},
    {RewardType::Gear, kOwnItem},
    {RewardType::Enchant, kOwnItem},
    {RewardType::AccessKey, kItem},
    {RewardType::Element, kAmount},
    {RewardType::Collectible, kCounted},
    {RewardType::Everlerium, kAmount},
    {RewardType::EveBolt, kAmount},
    {RewardType::TowerTreasure, kItem},
    {RewardType::PPBonus, kAmount},
    {RewardType::Renown, kAmount},
    {RewardType::BankRoll, kAmount},
    {RewardType::WYWAExtension, kAmount},
    {RewardType::GameSpeed, kAmount},
    {RewardType::LoadoutSlot, kAmount},
    {RewardType::TreasureChest,
     {"Quantity", "DropTableId", "Category", "rewardType", "rewardSource", "isRedeemed", "uniqueId"}},
    {RewardType::EventCollectible, kCounted},
};

Keys KeysOf(const nlohmann::ordered_json& object) {
    Keys keys;
    for (const auto& [key, value] : object.items()) {
        keys.push_back(key);
    }
    return keys;
}

TEST(RewardModelTest, EveryKindWritesItsExactKeysAndReadsBackUnchanged) {
    for (const KindCase& kind : kKinds) {
        SCOPED_TRACE(static_cast<int>(kind.type));
        const auto fresh = ReadTypedReward(kind.type, "{}");
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(fresh->RewardType(), kind.type);
        fresh->SetSource(RewardSource(DropSource::Dungeon, "D7"));
        fresh->SetIsRedeemed(true);
        const std::string json = fresh->ToJson();
        const auto parsed = nlohmann::ordered_json::parse(json);
        EXPECT_EQ(KeysOf(parsed), kind.keys) << json;
        EXPECT_EQ(parsed["rewardType"], static_cast<int>(kind.type));
        EXPECT_EQ(KeysOf(parsed["rewardSource"]), (Keys{"SourceType", "SourceId"}));
        const auto again = ReadTypedReward(kind.type, json);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->ToJson(), json);
        EXPECT_EQ(again->Source().SourceId, "D7");
        EXPECT_TRUE(again->IsRedeemed());
        EXPECT_FALSE(again->IsDirty());
    }
}

TEST(RewardModelTest, ARecordSavesItsFiveKeysAndReadsItsRewardOnceByType) {
    auto bonus = std::make_shared<PowerRatingReward>();
    bonus->Amount = 0.25f;
    RewardHistoryItem record;
    record.RewardType = RewardType::PPBonus;
    record.Source = DropSource::AdWatch;
    record.SetRewardItem(bonus);
    const std::string saved = engine::RecordJson::ToJson(record);
    EXPECT_EQ(KeysOf(nlohmann::ordered_json::parse(saved)),
              (Keys{"RewardType", "Source", "SourceId", "RewardJson", "CreatedDate"}));
    auto loaded = engine::RecordJson::FromJson<RewardHistoryItem>(saved);
    ASSERT_TRUE(loaded.has_value());
    const auto first = loaded->RewardItem();
    ASSERT_NE(dynamic_cast<PowerRatingReward*>(first.get()), nullptr);
    EXPECT_FLOAT_EQ(static_cast<PowerRatingReward&>(*first).Amount, 0.25f);
    EXPECT_EQ(loaded->RewardItem(), first);
    EXPECT_FALSE(loaded->Redeemed());
}

TEST(RewardModelTest, RecordsWithoutAReadableRewardCountAsRedeemed) {
    RewardHistoryItem blank;
    blank.RewardJson = "  ";
    EXPECT_EQ(blank.RewardItem(), nullptr);
    EXPECT_TRUE(blank.Redeemed());
    RewardHistoryItem unknown;
    unknown.RewardType = static_cast<RewardType>(18);
    unknown.RewardJson = R"({"Amount":3})";
    EXPECT_EQ(unknown.RewardItem(), nullptr);
    RewardHistoryItem broken;
    broken.RewardJson = "{not json";
    engine::Log::Capture log;
    EXPECT_EQ(broken.RewardItem(), nullptr);
    EXPECT_EQ(broken.RewardItem(), nullptr);
    EXPECT_TRUE(broken.Redeemed());
    EXPECT_TRUE(log.Contains("does not read"));
    RewardHistoryItem sparse;
    sparse.RewardJson = R"({"Amount":9})";
    const auto* gold = dynamic_cast<GoldReward*>(sparse.RewardItem().get());
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->Amount, 9);
    EXPECT_EQ(gold->rewardSource.SourceType, DropSource::NotSet);
}

TEST(RewardModelTest, GearRewardsShareTheirItemsIdAlsoAfterReading) {
    auto gear = std::make_shared<GearReward>();
    gear->Item->UniqueId = "item-1";
    const std::string json = gear->ToJson();
    EXPECT_EQ(json.find("uniqueId"), std::string::npos);
    const auto read = ReadTypedReward(RewardType::Gear, json);
    EXPECT_EQ(read->UniqueId(), "item-1");
    auto blank = std::dynamic_pointer_cast<GearReward>(ReadTypedReward(RewardType::Gear, R"({"Item":{}})"));
    const std::string id = blank->UniqueId();
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(blank->Item->UniqueId, id);
    EXPECT_EQ(blank->UniqueId(), id);
}

TEST(RewardModelTest, DirtyOnlyWhenRedeemedChangesAndNeverCleared) {
    GoldReward gold;
    gold.SetIsRedeemed(false);
    EXPECT_FALSE(gold.IsDirty());
    gold.SetIsRedeemed(true);
    gold.SetIsRedeemed(false);
    EXPECT_TRUE(gold.IsDirty());
    EXPECT_FALSE(gold.IsRedeemed());
}

TEST(RewardModelTest, ChangesReachTheJsonOnlyWhenItIsWrittenAgain) {
    auto gold = std::make_shared<GoldReward>();
    gold->Amount = 4;
    RewardHistoryItem record;
    record.SetRewardItem(gold);
    const std::string before = record.RewardJson;
    gold->SetIsRedeemed(true);
    EXPECT_EQ(record.RewardJson, before);
    EXPECT_TRUE(record.Redeemed());
}

TEST(RewardModelTest, EqualityGoesByIdAndBlankIdsAreNeverEqual) {
    GoldReward a;
    GoldReward b;
    EXPECT_EQ(a.UniqueId().size(), 36u);
    EXPECT_FALSE(a == b);
    b.SetUniqueId(a.UniqueId());
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a.Equals(&b));
    EXPECT_EQ(a.Hash(), b.Hash());
    a.SetUniqueId("");
    b.SetUniqueId("");
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a.Equals(&b));
    EXPECT_TRUE(a == a);
    EXPECT_FALSE(a.Equals(nullptr));
    EXPECT_TRUE(RewardsEqual<GoldReward>(nullptr, nullptr));
    EXPECT_FALSE(RewardsEqual<GoldReward>(std::make_shared<GoldReward>(), nullptr));
}

TEST(RewardModelTest, ASourceReadsNotSetUntilGiven) {
    XPReward xp;
    RewardSource& first = xp.Source();
    EXPECT_EQ(first.SourceType, DropSource::NotSet);
    EXPECT_TRUE(first.SourceId.empty());
    EXPECT_EQ(&xp.Source(), &first);
}

TEST(RewardModelTest, AHistoryKeepsItsRecordsUnderHistoryItems) {
    RewardHistory history;
    auto record = std::make_shared<RewardHistoryItem>();
    auto chest = std::make_shared<TreasureChestReward>();
    chest->Quantity = 2;
    chest->DropTableId = "RoyalChest1";
    chest->Category = ChestCategory::Party;
    record->RewardType = RewardType::TreasureChest;
    record->SetRewardItem(chest);
    history.historyItems.push_back(record);
    const auto read = engine::RecordJson::FromJson<RewardHistory>(engine::RecordJson::ToJson(history));
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->historyItems.size(), 1u);
    auto* back = dynamic_cast<TreasureChestReward*>(read->historyItems[0]->RewardItem().get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->DropTableId, "RoyalChest1");
    EXPECT_EQ(back->Category, ChestCategory::Party);
    EXPECT_EQ(back->UniqueId(), chest->UniqueId());
}

}  // namespace
}  // namespace vr::test
