/*
 * Checks that rewards, and the history records that store them as JSON text, survive writing and
 * reading, and that a record tells correctly whether it is redeemed. A record turns its text into
 * a typed reward when asked and then keeps that object, so later answers come from the object and
 * not the text. The two table-driven suites at the end build untyped records through Stored: one
 * compares the answer drawn from text with the typed one, the other trims lists of such records to
 * a cap.
 */
#include "loot/records/RewardDrop.h"
#include "loot/records/RewardHistory.h"
#include "loot/records/TypedRewardReader.h"
#include "loot/records/TypedRewards.h"
#include "platform/engine/Log.h"
#include "platform/engine/RecordJson.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace vr::test {
namespace {

using Keys = std::vector<std::string>;

// The order of the names counts, since these lists are compared as vectors with the keys in the
// order they were written.
const Keys kAmount{"Amount", "rewardType", "rewardSource", "isRedeemed", "uniqueId"};
// There is no uniqueId here because these rewards take their id from the item they carry.
const Keys kOwnItem{"Item", "rewardType", "rewardSource", "isRedeemed"};
const Keys kItem{"Item", "rewardType", "rewardSource", "isRedeemed", "uniqueId"};
const Keys kCounted{"Item", "quantity", "rewardType", "rewardSource", "isRedeemed", "uniqueId"};

struct KindCase {
    RewardType type;
    Keys keys;
};

// A kind without a row here is not covered by the round-trip test, so a new kind needs its row and
// its exact key order.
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

// Takes ordered_json because it keeps the keys in text order; plain nlohmann::json would sort them
// and hide a change in the order.
Keys KeysOf(const nlohmann::ordered_json& object) {
    Keys keys;
    for (const auto& [key, value] : object.items()) {
        keys.push_back(key);
    }
    return keys;
}

TEST(RewardModelTest, EveryKindWritesItsExactKeysAndReadsBackUnchanged) {
    for (const KindCase& kind : kKinds) {
        // Adds the kind's number to failure messages, as all kinds share the same assertions in
        // one loop.
        SCOPED_TRACE(static_cast<int>(kind.type));
        // An empty object is readable for each kind in the table: absent keys leave the defaults
        // in place.
        const auto fresh = ReadTypedReward(kind.type, "{}");
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(fresh->RewardType(), kind.type);
        // Source and flag get values other than their defaults, so a reader that skipped either
        // would fail the checks on the second reading.
        fresh->SetSource(RewardSource(DropSource::Dungeon, "D7"));
        fresh->SetIsRedeemed(true);
        const std::string json = fresh->ToJson();
        const auto parsed = nlohmann::ordered_json::parse(json);
        EXPECT_EQ(KeysOf(parsed), kind.keys) << json;
        EXPECT_EQ(parsed["rewardType"], static_cast<int>(kind.type));
        EXPECT_EQ(KeysOf(parsed["rewardSource"]), (Keys{"SourceType", "SourceId"}));
        const auto again = ReadTypedReward(kind.type, json);
        ASSERT_NE(again, nullptr);
        // Comparing the whole text also covers the fields not checked one by one, such as the id.
        EXPECT_EQ(again->ToJson(), json);
        EXPECT_EQ(again->Source().SourceId, "D7");
        EXPECT_TRUE(again->IsRedeemed());
        // Reading a flag of true does not count as a change, though SetIsRedeemed(true) on a new
        // reward does.
        EXPECT_FALSE(again->IsDirty());
    }
}

TEST(RewardModelTest, ARecordSavesItsFiveKeysAndReadsItsRewardOnceByType) {
    auto bonus = std::make_shared<PowerRatingReward>();
    bonus->Amount = 0.25f;
    RewardHistoryItem record;
    // The kind is stored beside the reward's text, and loading picks the class to read by it, so
    // it has to match the object given to SetRewardItem.
    record.RewardType = RewardType::PPBonus;
    record.Source = DropSource::AdWatch;
    record.SetRewardItem(bonus);
    const std::string saved = engine::RecordJson::ToJson(record);
    EXPECT_EQ(KeysOf(nlohmann::ordered_json::parse(saved)),
              (Keys{"RewardType", "Source", "SourceId", "RewardJson", "CreatedDate"}));
    auto loaded = engine::RecordJson::FromJson<RewardHistoryItem>(saved);
    ASSERT_TRUE(loaded.has_value());
    // The loaded record has only text at this point, so this call does the reading.
    const auto first = loaded->RewardItem();
    ASSERT_NE(dynamic_cast<PowerRatingReward*>(first.get()), nullptr);
    EXPECT_FLOAT_EQ(static_cast<PowerRatingReward&>(*first).Amount, 0.25f);
    // The same pointer comes back, so a change made to the reward through one caller is seen by
    // the next.
    EXPECT_EQ(loaded->RewardItem(), first);
    EXPECT_FALSE(loaded->Redeemed());
}

TEST(RewardModelTest, RecordsWithoutAReadableRewardCountAsRedeemed) {
    RewardHistoryItem blank;
    // Text of spaces alone counts as blank, which gives no reward and therefore a redeemed record.
    blank.RewardJson = "  ";
    EXPECT_EQ(blank.RewardItem(), nullptr);
    EXPECT_TRUE(blank.Redeemed());
    RewardHistoryItem unknown;
    // For this number no typed reward exists, so even well-formed text gives null.
    unknown.RewardType = static_cast<RewardType>(18);
    unknown.RewardJson = R"({"Amount":3})";
    EXPECT_EQ(unknown.RewardItem(), nullptr);
    RewardHistoryItem broken;
    broken.RewardJson = "{not json";
    // The capture starts only here, so the message found below comes from the broken text and not
    // from the two records before it.
    engine::Log::Capture log;
    EXPECT_EQ(broken.RewardItem(), nullptr);
    // A second request after a failed read gives null again.
    EXPECT_EQ(broken.RewardItem(), nullptr);
    EXPECT_TRUE(broken.Redeemed());
    EXPECT_TRUE(log.Contains("does not read"));
    RewardHistoryItem sparse;
    sparse.RewardJson = R"({"Amount":9})";
    // No kind was set, so the record's default applies, and that reads as gold. The raw pointer
    // stays valid because the record keeps the typed reward.
    const auto* gold = dynamic_cast<GoldReward*>(sparse.RewardItem().get());
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->Amount, 9);
    EXPECT_EQ(gold->rewardSource.SourceType, DropSource::NotSet);
}

TEST(RewardModelTest, GearRewardsShareTheirItemsIdAlsoAfterReading) {
    auto gear = std::make_shared<GearReward>();
    gear->Item->UniqueId = "item-1";
    const std::string json = gear->ToJson();
    // The search covers the whole text, so the key may stand neither at the top level nor inside
    // the item.
    EXPECT_EQ(json.find("uniqueId"), std::string::npos);
    const auto read = ReadTypedReward(RewardType::Gear, json);
    EXPECT_EQ(read->UniqueId(), "item-1");
    auto blank = std::dynamic_pointer_cast<GearReward>(ReadTypedReward(RewardType::Gear, R"({"Item":{}})"));
    // The id is asked for before the item is inspected, so the test holds whether a missing id is
    // made at reading or at this call. The 36 characters are the length of a hyphenated GUID: 32
    // digits and 4 hyphens.
    const std::string id = blank->UniqueId();
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(blank->Item->UniqueId, id);
    // The made id is stored in the item, so asking again does not make another.
    EXPECT_EQ(blank->UniqueId(), id);
}

TEST(RewardModelTest, DirtyOnlyWhenRedeemedChangesAndNeverCleared) {
    GoldReward gold;
    // Setting the value the flag already has is no change.
    gold.SetIsRedeemed(false);
    EXPECT_FALSE(gold.IsDirty());
    gold.SetIsRedeemed(true);
    // The flag is back at its first value, yet the reward stays dirty: the mark records that a
    // change happened, not that the value differs.
    gold.SetIsRedeemed(false);
    EXPECT_TRUE(gold.IsDirty());
    EXPECT_FALSE(gold.IsRedeemed());
}

TEST(RewardModelTest, ChangesReachTheJsonOnlyWhenItIsWrittenAgain) {
    auto gold = std::make_shared<GoldReward>();
    gold->Amount = 4;
    RewardHistoryItem record;
    record.SetRewardItem(gold);
    // SetRewardItem wrote the text at this moment; it is a snapshot that later changes to the
    // reward do not touch.
    const std::string before = record.RewardJson;
    gold->SetIsRedeemed(true);
    EXPECT_EQ(record.RewardJson, before);
    // The text still says not redeemed, so this answer has to come from the live object.
    EXPECT_TRUE(record.Redeemed());
}

TEST(RewardModelTest, EqualityGoesByIdAndBlankIdsAreNeverEqual) {
    GoldReward a;
    GoldReward b;
    // A reward built without an id gets one of its own, which is why two new rewards differ.
    EXPECT_EQ(a.UniqueId().size(), 36u);
    EXPECT_FALSE(a == b);
    b.SetUniqueId(a.UniqueId());
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a.Equals(&b));
    EXPECT_EQ(a.Hash(), b.Hash());
    a.SetUniqueId("");
    b.SetUniqueId("");
    // The operator refuses two blank ids, while Equals on the next line accepts them. Code that
    // switches between the two changes its result for rewards without ids.
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a.Equals(&b));
    // An object equals itself even with a blank id.
    EXPECT_TRUE(a == a);
    EXPECT_FALSE(a.Equals(nullptr));
    // Two missing rewards count as equal, one missing reward and a present one do not.
    EXPECT_TRUE(RewardsEqual<GoldReward>(nullptr, nullptr));
    EXPECT_FALSE(RewardsEqual<GoldReward>(std::make_shared<GoldReward>(), nullptr));
}

TEST(RewardModelTest, ASourceReadsNotSetUntilGiven) {
    XPReward xp;
    RewardSource& first = xp.Source();
    EXPECT_EQ(first.SourceType, DropSource::NotSet);
    EXPECT_TRUE(first.SourceId.empty());
    // The same address shows that the source is kept in the reward, so writes through the returned
    // reference last.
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
    // The text goes through two layers here: the history's JSON holds the record, whose RewardJson
    // is itself JSON text that is read only by this call.
    auto* back = dynamic_cast<TreasureChestReward*>(read->historyItems[0]->RewardItem().get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->DropTableId, "RoyalChest1");
    EXPECT_EQ(back->Category, ChestCategory::Party);
    EXPECT_EQ(back->UniqueId(), chest->UniqueId());
}

// Uses the class's own writer, so the flag stands in the text where a real save puts it.
template <class R>
std::string Saved(bool redeemed) {
    R reward;
    reward.SetIsRedeemed(redeemed);
    return reward.ToJson();
}

// Fills the fields directly and not through SetRewardItem, which would leave a typed reward in the
// record and defeat the checks on typing.
std::shared_ptr<RewardHistoryItem> Stored(RewardType type, std::string json, std::string label = "") {
    auto record = std::make_shared<RewardHistoryItem>();
    record->RewardType = type;
    record->RewardJson = std::move(json);
    record->SourceId = std::move(label);
    return record;
}

// Looks at the fields because calling RewardItem would itself do the typing. Either a kept reward
// or a remembered failure means it was tried.
bool TypeTried(const RewardHistoryItem& record) {
    return record.rewardItem != nullptr || record.rewardUnreadable;
}

struct RedeemedCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must be unique in the suite.
    const char* name;
    RewardType type;
    std::string json;
    bool redeemed;
    bool typed;  // whether answering needed the typed reward
};

class RedeemedFromText : public ::testing::TestWithParam<RedeemedCase> {};

// An untyped record answers as the typed one does, and types its reward only
// for an answer that the text alone cannot settle.
TEST_P(RedeemedFromText, AnswersAsTheTypedRewardAndTypesOnlyWhenTheTextCannotSettleIt) {
    const RedeemedCase& c = GetParam();
    const auto typedFirst = Stored(c.type, c.json);
    const auto& reward = typedFirst->RewardItem();
    // The rule to match: a record without a readable reward counts as redeemed.
    const bool asTyped = !reward || reward->IsRedeemed();
    ASSERT_EQ(asTyped, c.redeemed);

    // A second record is needed, since the first has been typed by now.
    const auto record = Stored(c.type, c.json);
    EXPECT_EQ(record->Redeemed(), c.redeemed);
    EXPECT_EQ(TypeTried(*record), c.typed);
    // After a typed answer this call runs on the kept result, otherwise on the text again; both
    // must agree with the first answer.
    EXPECT_EQ(record->Redeemed(), c.redeemed) << "asked again";
    EXPECT_EQ(record->RewardJson, c.json) << "answering leaves the text as stored";
}

// Text settles the matter when it is well formed and its top-level flag is true: readable or not,
// the record is redeemed. That is why a wrong Amount beside true needs no typing. Beside false it
// does, because the failed read turns the answer into redeemed. A flag in a nested object does not
// count, and a text cut after a true flag is still typed. A blank text or an unknown kind is
// redeemed without a try.
INSTANTIATE_TEST_SUITE_P(
    Records, RedeemedFromText,
    ::testing::Values(
        RedeemedCase{"RedeemedGold", RewardType::Gold, Saved<GoldReward>(true), true, false},
        RedeemedCase{"GoldNotRedeemed", RewardType::Gold, Saved<GoldReward>(false), false, true},
        RedeemedCase{"RedeemedGear", RewardType::Gear, Saved<GearReward>(true), true, false},
        RedeemedCase{"GearNotRedeemed", RewardType::Gear, Saved<GearReward>(false), false, true},
        RedeemedCase{"EnchantNotRedeemed", RewardType::Enchant, Saved<EnchantReward>(false), false, true},
        RedeemedCase{"FlagOnlyInANestedRecord", RewardType::Gold, R"({"rewardSource":{"isRedeemed":true}})",
                     false, true},
        RedeemedCase{"CutBeforeTheFlag", RewardType::Gold, R"({"Amount": )", true, true},
        RedeemedCase{"CutAfterTheFlag", RewardType::Gold, R"({"isRedeemed":true,"Amount": )", true, true},
        RedeemedCase{"WrongKindBesideARedeemedFlag", RewardType::Gold,
                     R"({"Amount":"many","isRedeemed":true})", true, false},
        RedeemedCase{"WrongKindBesideAFlagNotRedeemed", RewardType::Gold,
                     R"({"Amount":"many","isRedeemed":false})", true, true},
        RedeemedCase{"UnknownKindNotRedeemed", static_cast<RewardType>(18), R"({"isRedeemed":false})", true,
                     false},
        RedeemedCase{"Blank", RewardType::Gold, "", true, false}),
    [](const ::testing::TestParamInfo<RedeemedCase>& info) { return std::string(info.param.name); });

// Records by letter, newest first: R redeemed gold, u gold not redeemed, G
// gear waiting for room, g redeemed gear, E enchant waiting, d a text cut
// before its flag, f a text cut after a redeemed flag, n a text that does not
// read beside a flag saying not redeemed, 0 a missing record.
std::shared_ptr<RewardHistoryItem> FromLetter(char letter, std::size_t at) {
    // The position keeps equal letters apart, so R1 and R2 show which of two redeemed records was
    // kept.
    const std::string label = std::string(1, letter) + std::to_string(at);
    switch (letter) {
        case '0':
            return nullptr;
        case 'R':
            return Stored(RewardType::Gold, Saved<GoldReward>(true), label);
        case 'u':
            return Stored(RewardType::Gold, Saved<GoldReward>(false), label);
        case 'G':
            return Stored(RewardType::Gear, Saved<GearReward>(false), label);
        case 'g':
            return Stored(RewardType::Gear, Saved<GearReward>(true), label);
        case 'E':
            return Stored(RewardType::Enchant, Saved<EnchantReward>(false), label);
        case 'd':
            return Stored(RewardType::Gold, R"({"Amount": )", label);
        case 'f':
            return Stored(RewardType::Gold, R"({"isRedeemed":true,"Amount": )", label);
        default:
            // Serves n, and also any letter without a case of its own.
            return Stored(RewardType::Gold, R"({"Amount":"many","isRedeemed":false})", label);
    }
}

std::string Letters(const std::vector<std::shared_ptr<RewardHistoryItem>>& history) {
    std::string letters;
    for (const auto& record : history) {
        // The label starts with the record's letter, which turns the list back into the notation
        // of the table.
        letters += record ? record->SourceId.front() : '0';
    }
    return letters;
}

struct HoldCase {
    std::string history;
    std::size_t cap;
    std::string kept;
};

class HoldToCap : public ::testing::TestWithParam<HoldCase> {};

// The hold keeps what it kept when every record was typed before it was asked,
// and types none of the redeemed records it drops; a cut text is still typed,
// so it is logged as one that does not read.
TEST_P(HoldToCap, KeepsWhatTypedRecordsKeepAndTypesNoRedeemedRecordItDrops) {
    const HoldCase& c = GetParam();
    std::vector<std::shared_ptr<RewardHistoryItem>> stored;
    std::vector<std::shared_ptr<RewardHistoryItem>> typed;
    for (std::size_t i = 0; i < c.history.size(); ++i) {
        // Each list gets its own objects; with shared ones, typing a record for the second list
        // would type it in the first too.
        stored.push_back(FromLetter(c.history[i], i));
        typed.push_back(FromLetter(c.history[i], i));
        if (typed.back()) {
            typed.back()->RewardItem();
        }
    }
    // Copies the pointers only, so stored still reaches the records that held loses.
    auto held = stored;
    HoldRewardHistoryToCap(held, c.cap);
    HoldRewardHistoryToCap(typed, c.cap);

    EXPECT_EQ(Letters(held), c.kept);
    const auto labels = [](const std::vector<std::shared_ptr<RewardHistoryItem>>& records) {
        std::vector<std::string> found;
        for (const auto& record : records) {
            found.push_back(record ? record->SourceId : "missing");
        }
        return found;
    };
    // Letters alone could not tell whether the right one of several equal records was kept; the
    // labels can.
    EXPECT_EQ(labels(held), labels(typed));
    for (const auto& record : stored) {
        if (!record) {
            continue;
        }
        const char letter = record->SourceId.front();
        const bool dropped = std::find(held.begin(), held.end(), record) == held.end();
        if (dropped && (letter == 'R' || letter == 'g')) {
            EXPECT_FALSE(TypeTried(*record)) << record->SourceId;
        }
    }
}

// Redeemed records go first, oldest first, and missing or unreadable ones count among them. If
// that is not enough, the oldest unredeemed gold goes next, while waiting gear and enchants stay
// even above the cap. RuuGuR at 2 loses both R, leaving uuGu, then its two oldest u, leaving uG.
// GEgG at 0 loses only g and ends with three records.
INSTANTIATE_TEST_SUITE_P(Orders, HoldToCap,
                         ::testing::Values(HoldCase{"uRRGRdRfE", 3, "uGE"}, HoldCase{"RuuGuR", 2, "uG"},
                                           HoldCase{"GEgG", 0, "GEG"}, HoldCase{"nRu", 1, "u"},
                                           HoldCase{"uuRR", 3, "uuR"}, HoldCase{"RRR", 5, "RRR"},
                                           HoldCase{"RgRRfRRR", 2, "Rg"}, HoldCase{"R0uR0", 2, "Ru"},
                                           HoldCase{"0G0E", 0, "GE"}, HoldCase{"00", 1, "0"}),
                         [](const ::testing::TestParamInfo<HoldCase>& info) {
                             // Test names must be unique and alphanumeric, which holds as long as
                             // histories use only letters and digits and no pair of history and
                             // cap repeats.
                             return info.param.history + "Cap" + std::to_string(info.param.cap);
                         });

}  // namespace
}  // namespace vr::test
