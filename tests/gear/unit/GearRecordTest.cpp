/*
 * Checks the rules of the gear records by calling them directly, with no scene, manager or events.
 * A catalogue entry and a levelling configuration go into CopyToNewInstancedItem, which yields an
 * owned item with starting stats and caps; the tests then follow such items through matching,
 * pricing, upgrade levels and saving. The two helpers build new objects on each call, so a test
 * may change its copy freely. Where only one rule matters, a bare InstancedItem with a few fields
 * set is used instead.
 */
#include "characters/records/CharacterParty.h"
#include "gear/LoadoutSlots.h"
#include "gear/records/GearConfigs.h"
#include "gear/records/GearLootTableItem.h"
#include "gear/records/InstancedItem.h"

#include "platform/engine/RecordJson.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <regex>

namespace vr {
namespace {

// Each row reads stat, starting value, growth per level, growth per tier. The 7 levels per tier
// differ on purpose from the fixed 10 of InstancedItem::MaxLevel, so the two limits cannot be
// confused.
GearLevelingConfig Leveling() {
    GearLevelingConfig config;
    config.LevelMaxIncreasePerTier = 7;
    config.StatConfigs = {
        {Stat::Str, 4, 3, 10}, {Stat::HP, 20, 5, 8}, {Stat::Dex, 2, 1, 1}, {Stat::Lck, 1, 1, 1}};
    return config;
}

// Two stats come with every rarity, Dex from Epic and Lck from Legendary on. The stages begin at
// levels 1, 10 and 20.
std::shared_ptr<GearLootTableItem> Entry() {
    auto entry = std::make_shared<GearLootTableItem>();
    entry->IdKey = "Helm";
    entry->Slot = LootSlot::Head;
    entry->AwardedStats = {Stat::Str, Stat::HP};
    entry->AwardedEpicStat = Stat::Dex;
    entry->AwardedLegendaryStat = Stat::Lck;
    entry->LevelInfo = {{1, "Helm1", "helm1"}, {10, "Helm10", "helm10"}, {20, "Helm20", "helm20"}};
    return entry;
}

// A level below all stages falls back to the first entry of the list, which is the lowest stage
// only when the list is sorted. An empty list gives null, so callers must check.
TEST(GearLevelStage, TakesTheGreatestStageNotAboveTheLevel) {
    auto entry = Entry();
    const struct {
        int level;
        const char* name;
    } sorted[] = {{9, "Helm1"}, {10, "Helm10"}, {25, "Helm20"}, {0, "Helm1"}};
    for (const auto& c : sorted) {
        EXPECT_EQ(entry->GetGearInfoByLevel(c.level)->DisplayNameKey, c.name) << c.level;
    }
    // Out of order and with level 10 twice: 15 must still find the greatest stage not above it,
    // and of two equal stages the earlier one. Level 0 now gives Helm20, simply because it is
    // listed first.
    entry->LevelInfo = {{20, "Helm20", ""}, {1, "Helm1", ""}, {10, "Helm10", ""}, {10, "Later10", ""}};
    EXPECT_EQ(entry->GetGearInfoByLevel(9)->DisplayNameKey, "Helm1");
    EXPECT_EQ(entry->GetGearInfoByLevel(15)->DisplayNameKey, "Helm10");
    EXPECT_EQ(entry->GetGearInfoByLevel(0)->DisplayNameKey, "Helm20");
    entry->LevelInfo.clear();
    EXPECT_EQ(entry->GetGearInfoByLevel(3), nullptr);
}

// Stats are added in a fixed order, awarded ones first and then the extras, and the indexes below
// rely on it. Inconceivable adds nothing beyond Legendary.
TEST(GearCatalogue, NewItemsCarryTheirAwardedStatsAndTheRarityExtras) {
    const auto entry = Entry();
    const GearLevelingConfig config = Leveling();
    const struct {
        Rarity rarity;
        std::vector<Stat> stats;
    } cases[] = {{Rarity::Rare, {Stat::Str, Stat::HP}},
                 {Rarity::Epic, {Stat::Str, Stat::HP, Stat::Dex}},
                 {Rarity::Legendary, {Stat::Str, Stat::HP, Stat::Dex, Stat::Lck}},
                 {Rarity::Inconceivable, {Stat::Str, Stat::HP, Stat::Dex, Stat::Lck}}};
    for (const auto& c : cases) {
        const auto item =
            GearLootTableItem::CopyToNewInstancedItem(entry, config, LootSlot::Feet, 4, c.rarity, 5);
        ASSERT_EQ(item->appliedStats.size(), c.stats.size());
        for (std::size_t i = 0; i < c.stats.size(); ++i) {
            EXPECT_EQ(item->appliedStats[i].Stat, c.stats[i]);
        }
        // Feet was passed in, but the slot of the catalogue entry wins.
        EXPECT_EQ(item->Slot, LootSlot::Head);
        EXPECT_EQ(item->BaseItem, entry);
        EXPECT_EQ(item->RarityUpgradeProgress(), 1);
        // Str: 3 x (5 - 1) + 4 x 10 = 52.
        EXPECT_EQ(item->appliedStats[0].current, 4);
        EXPECT_EQ(item->appliedStats[0].max, 52);
        if (c.stats.size() > 2) {
            // The extra Dex starts at 1, not at the 2 its configuration row holds, while an
            // awarded stat such as Str does start at its row's value.
            EXPECT_EQ(item->appliedStats[2].current, 1);
        }
    }
}

// An extra that repeats an awarded stat is dropped and leaves the first one at its starting 4.
// NotSet gets no such treatment: it is added as a third stat with value 1 and cap 0, so readers of
// appliedStats can meet it.
TEST(GearCatalogue, AnExtraStatAlreadyAwardedIsNotAddedTwice) {
    auto entry = Entry();
    entry->AwardedEpicStat = Stat::Str;
    const auto item =
        GearLootTableItem::CopyToNewInstancedItem(entry, Leveling(), LootSlot::Head, 1, Rarity::Epic, 1);
    ASSERT_EQ(item->appliedStats.size(), 2u);
    EXPECT_EQ(item->appliedStats[0].current, 4);
    entry->AwardedEpicStat = Stat::NotSet;
    const auto unset =
        GearLootTableItem::CopyToNewInstancedItem(entry, Leveling(), LootSlot::Head, 1, Rarity::Epic, 1);
    ASSERT_EQ(unset->appliedStats.size(), 3u);
    EXPECT_EQ(unset->appliedStats[2].Stat, Stat::NotSet);
    EXPECT_EQ(unset->appliedStats[2].current, 1);
    EXPECT_EQ(unset->appliedStats[2].max, 0);
}

TEST(GearCatalogue, EveryCopyIsANewItem) {
    const auto entry = Entry();
    const auto a =
        GearLootTableItem::CopyToNewInstancedItem(entry, Leveling(), LootSlot::Head, 1, Rarity::Common, 1);
    const auto b =
        GearLootTableItem::CopyToNewInstancedItem(entry, Leveling(), LootSlot::Head, 1, Rarity::Common, 1);
    EXPECT_NE(a->UniqueId, b->UniqueId);
    EXPECT_TRUE(std::regex_match(a->UniqueId,
                                 std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")));
    // Changing one copy must not show in the other, which would happen if both shared the stat
    // list of the entry.
    a->appliedStats[0].current = 99;
    EXPECT_EQ(b->appliedStats[0].current, 4);
}

// A cap is growth per level x (Level - 1) + growth per tier x Tier, so level 1 leaves only the
// tier part: HP 5 x 0 + 8 x 4 = 32.
TEST(GearLevelingConfig, CapsGrowWithLevelAndTierAndWrapAt32Bits) {
    const GearLevelingConfig config = Leveling();
    InstancedItem item;
    item.Tier = 4;
    item.Level = 5;
    EXPECT_EQ(config.GetGearMaxStatValue(item, Stat::Str), 52);
    EXPECT_EQ(config.GetGearMaxStatValue(item, Stat::NotSet), 0);
    // No row for Con: a row of zeros.
    EXPECT_EQ(config.GetGearMaxStatValue(item, Stat::Con), 0);
    item.Level = 1;
    EXPECT_EQ(config.GetGearMaxStatValue(item, Stat::HP), 32);
    item.Tier = 300'000'000;
    // 10 x 300,000,000 = 3,000,000,000 does not fit 32 signed bits; less 4,294,967,296 it becomes
    // -1,294,967,296. A cap can therefore be negative.
    EXPECT_EQ(config.GetGearMaxStatValue(item, Stat::Str), -1294967296);
    // 3 tiers x 7 levels, taken from the configuration.
    EXPECT_EQ(config.GetGearMaxLevelByTier(3), 21);
}

// The row put in front hides the later one for Str: 0 x 4 + 1 x 4 = 4 instead of 52.
TEST(GearLevelingConfig, FirstRowOfAStatCounts) {
    GearLevelingConfig config = Leveling();
    config.StatConfigs.insert(config.StatConfigs.begin(), GearStatConfig{Stat::Str, 1, 0, 1});
    InstancedItem item;
    item.Tier = 4;
    item.Level = 5;
    EXPECT_EQ(config.GetGearMaxStatValue(item, Stat::Str), 4);
}

// Takes no configuration, so a change of LevelMaxIncreasePerTier does not reach this limit.
TEST(OwnedGear, MaxLevelIsTenPerTier) {
    InstancedItem item;
    item.Tier = 3;
    EXPECT_EQ(item.MaxLevel(), 30);
}

// The price is tier x level x the rarity's factor: 4 x 3 x 2.5 = 30. Without a row the factor is
// 1, giving 12. The first of two rows counts, and a negative result becomes 0.
TEST(OwnedGear, SellingPriceUsesTheRarityRowOrOne) {
    InstancedItem item;
    item.Rarity = Rarity::Rare;
    item.Tier = 4;
    item.Level = 3;
    EXPECT_EQ(item.GetGoldSellingPrice({{Rarity::Rare, 2.5f}}), 30);
    EXPECT_EQ(item.GetGoldSellingPrice({}), 12);
    EXPECT_EQ(item.GetGoldSellingPrice({{Rarity::Rare, 2.5f}, {Rarity::Rare, 9.0f}}), 30);
    EXPECT_EQ(item.GetGoldSellingPrice({{Rarity::Rare, -1.0f}}), 0);
}

// Levels are whole divisions: 14 bolts and 11 sparks at 5 each both give 2. A cost of 0 returns
// level 0 rather than dividing by it.
TEST(OwnedGear, UltimateAndSpecialLevelsOnlyForInconceivable) {
    InstancedItem item;
    item.BoltsApplied = 14;
    item.SparksApplied = 11;
    item.Rarity = Rarity::Legendary;
    EXPECT_EQ(item.GetUltimateUpgradeLevel(5), 0);
    item.Rarity = Rarity::Inconceivable;
    EXPECT_EQ(item.GetUltimateUpgradeLevel(5), 2);
    EXPECT_EQ(item.GetSpecialLevel(5), 2);
    EXPECT_EQ(item.GetUltimateUpgradeLevel(0), 0);
}

// Levelling needs the same slot, while forging accepts two different slots. Forging refuses an
// item paired with itself and anything Inconceivable; differing unique ids do not stop either
// match.
TEST(OwnedGear, MatchingRules) {
    InstancedItem a;
    a.IdKey = "Helm";
    a.UniqueId = "1";
    a.Slot = LootSlot::Head;
    a.Rarity = Rarity::Epic;
    InstancedItem b = a;
    b.UniqueId = "2";
    EXPECT_TRUE(a.LootLevelingMatch(b));
    b.Slot = LootSlot::Feet;
    EXPECT_FALSE(a.LootLevelingMatch(b));
    EXPECT_FALSE(a.LootForgingMatch(a));
    EXPECT_TRUE(a.LootForgingMatch(b));
    a.Rarity = b.Rarity = Rarity::Inconceivable;
    EXPECT_FALSE(a.LootForgingMatch(b));
}

// Two blank records are different items to the operator unless they are the same object, whereas
// Equals compares the blank ids as they are. Swapping one for the other changes how unsaved items
// are found in lists.
TEST(OwnedGear, BlankIdsAreUnequalByOperatorButEqualByEquals) {
    InstancedItem a;
    InstancedItem b;
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a.Equals(b));
    EXPECT_TRUE(a == a);
    a.UniqueId = b.UniqueId = "x";
    EXPECT_TRUE(a == b);
}

// At tier 1 and level 1 the caps are 10 for Str and 8 for HP. Reaching a cap counts as full, 7 of
// 8 does not, and an item without stats is full. The caps come from the configuration, since the
// max stored in these stats is 0.
TEST(OwnedGear, StatsFullComparesEveryStatWithItsCap) {
    const GearLevelingConfig config = Leveling();
    InstancedItem item;
    item.Tier = 1;
    item.Level = 1;
    EXPECT_TRUE(item.StatsFull(config));
    item.appliedStats = {BaseStat(Stat::Str, 10, 0), BaseStat(Stat::HP, 7, 0)};
    EXPECT_FALSE(item.StatsFull(config));
    item.appliedStats[1].current = 8;
    EXPECT_TRUE(item.StatsFull(config));
    EXPECT_TRUE(item.ContainsAnyOfStats({Stat::Int, Stat::HP}));
    EXPECT_FALSE(item.ContainsAnyOfStats({Stat::Int}));
}

// An item not yet linked to the catalogue must still be drawable, hence the empty name and the
// fallback icon. Once linked, level 12 selects the stage of level 10.
TEST(OwnedGear, NameAndIconFollowTheCatalogueEntry) {
    InstancedItem item;
    item.Level = 12;
    EXPECT_EQ(item.DisplayNameKey(), "");
    EXPECT_EQ(item.IconName(), "Stamina Icon");
    item.BaseItem = Entry();
    EXPECT_EQ(item.DisplayNameKey(), "Helm10");
    EXPECT_EQ(item.IconName(), "helm10");
}

// Items without a bonus and items without a catalogue entry are skipped, so only 0.1 + 0.05 is
// summed. A type that no item carries gives 0.
TEST(OwnedGear, PartyBonusesSumOverBoundEntriesOfTheType) {
    auto fast = Entry();
    fast->PartyBonus = std::make_shared<GearPartyBonus>(GearPartyBonus{PartyBonusType::GameSpeed, 0.1f});
    auto faster = Entry();
    faster->PartyBonus = std::make_shared<GearPartyBonus>(GearPartyBonus{PartyBonusType::GameSpeed, 0.05f});
    std::vector<std::shared_ptr<InstancedItem>> items(4);
    for (auto& item : items) {
        item = std::make_shared<InstancedItem>();
    }
    items[0]->BaseItem = fast;
    items[1]->BaseItem = faster;
    items[2]->BaseItem = Entry();
    EXPECT_FLOAT_EQ(GearBoostByBonusType(items, PartyBonusType::GameSpeed), 0.15f);
    EXPECT_EQ(GearBoostByBonusType(items, PartyBonusType::AttackFactor), 0.0f);
}

// The keys and their order are the save format. BaseItem is left out, so an item read back has no
// catalogue link until something binds it again, yet it writes the same text.
TEST(OwnedGear, SavedFormKeepsEveryKeyButTheCatalogueLink) {
    const auto item =
        GearLootTableItem::CopyToNewInstancedItem(Entry(), Leveling(), LootSlot::Head, 2, Rarity::Epic, 3);
    item->BoltsApplied = 4;
    item->ForgeLock = true;
    const std::string json = engine::RecordJson::ToJson(*item);
    // The ordered variant keeps the keys as written; the plain json type would sort them and hide
    // a change of order.
    const auto document = nlohmann::ordered_json::parse(json);
    std::vector<std::string> keys;
    for (auto it = document.begin(); it != document.end(); ++it) {
        keys.push_back(it.key());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"IdKey", "UniqueId", "ForgeLock", "Slot", "Deprecated", "Tier",
                                              "Rarity", "BoltsApplied", "SparksApplied",
                                              "rarityUpgradeProgress", "Level", "appliedStats"}));
    const auto read = engine::RecordJson::FromJson<InstancedItem>(json);
    ASSERT_TRUE(read);
    EXPECT_EQ(engine::RecordJson::ToJson(*read), json);
    EXPECT_FALSE(read->BaseItem);
    EXPECT_EQ(read->appliedStats.size(), 3u);
}

// Two default records are not equal although their fields agree, so blanks never pass for the same
// entry. Groups compare by slot alone, and a group always equals itself.
TEST(GearCatalogue, EntriesAndGroupsCompareByIdAndSlot) {
    GearLootTableItem a;
    GearLootTableItem b;
    EXPECT_FALSE(a == b);
    a.IdKey = b.IdKey = "Helm";
    EXPECT_TRUE(a == b);
    GearLootTableLootSlot x;
    GearLootTableLootSlot y;
    EXPECT_FALSE(x == y);
    EXPECT_TRUE(x == x);
    x.Slot = y.Slot = LootSlot::Ring;
    EXPECT_TRUE(x == y);
    EXPECT_TRUE(x.Items().empty());
}

// opened is the number of bonus slots the party has, so Eleven needs at least 1 and Twelve at
// least 2.
struct SlotCase {
    LootSlot slot;
    std::int32_t opened;
    bool open;
};

// The loadout's regular slots always take gear; the bonus slots one by one
// as the party opens them, and none without a party.
TEST(LoadoutSlotTest, ABonusSlotTakesGearOnceThePartyHasOpenedIt) {
    const SlotCase cases[] = {
        {LootSlot::Head, 0, true},    {LootSlot::Trinket, 0, true}, {LootSlot::Eleven, 0, false},
        {LootSlot::Twelve, 0, false}, {LootSlot::Eleven, 1, true},  {LootSlot::Twelve, 1, false},
        {LootSlot::Eleven, 2, true},  {LootSlot::Twelve, 2, true},
    };
    for (const SlotCase& c : cases) {
        CharacterParty party;
        party.BonusLoadoutSlots = c.opened;
        EXPECT_EQ(LoadoutSlotOpen(&party, c.slot), c.open) << static_cast<int>(c.slot) << " with " << c.opened;
        EXPECT_EQ(LoadoutSlotOpen(nullptr, c.slot), !IsBonusLoadoutSlot(c.slot));
    }
}

}  // namespace
}  // namespace vr
