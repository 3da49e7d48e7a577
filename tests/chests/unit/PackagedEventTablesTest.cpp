// The packaged events against the rules that read them: every event's gacha
// table, rolled by the chest roll while that event runs, yields that event's
// collectibles; every event dungeon has a completion slot that draws from its
// event's set; and no chest row names a category the chest rolls ignore.

#include "data/catalogue/SampleCatalogueFiles.h"

#include "chests/ChestRolls.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "events/records/DungeonEvent.h"
#include "events/records/EventCollectibleReward.h"
#include "events/records/EventHolders.h"
#include "platform/engine/Random.h"
#include "platform/engine/WallClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace vr::test {
namespace {

// Adds the dungeon nodes to the base record for reading the packaged file. The base fields are
// visited first through DungeonEvent::Fields; leaving that call out would load events without
// their ids, times and table names.
struct PackagedEvent : DungeonEvent {
    std::map<std::string, EventDungeon> dungeonNodes;
    template <class V>
    void Fields(V& v) {
        DungeonEvent::Fields(v);
        v("dungeons", dungeonNodes);
    }
};

// The file is one object keyed by event id; read as the value of one key.
struct PackagedEvents {
    std::map<std::string, PackagedEvent> all;
    template <class V>
    void Fields(V& v) {
        v("all", all);
    }
};

// Wrapping the text as the value of "all" turns a file keyed by event id into a record with one
// map field. A file that can't be parsed gives an empty map, which the first test rejects before
// its loop; without that check the loop would pass with nothing tested.
std::map<std::string, PackagedEvent> ReadEvents() {
    const std::string text = sample::ReadText(std::string(VR_ASSETS_DIR) + "/cloud-seed/EventData.json");
    const auto read = engine::RecordJson::FromJson<PackagedEvents>("{\"all\": " + text + "}");
    return read ? read->all : std::map<std::string, PackagedEvent>{};
}

struct Packaged {
    sample::CloudVersionNode seed = sample::ReadCloudSeed();
    std::map<std::string, PackagedEvent> events = ReadEvents();

    // Joins an event to its collectible set through ColSetId and returns null when the seed has no
    // such set. The item's key and the set's id are written into each entry from the map keys. The
    // entries are copies, so the shared seed data stays unchanged.
    std::shared_ptr<EventCollectibleSet> SetOf(const DungeonEvent& event) const {
        const auto found = seed.Events.ColSets.find(event.ColSetId);
        if (found == seed.Events.ColSets.end()) {
            return nullptr;
        }
        auto set = std::make_shared<EventCollectibleSet>();
        set->IdKey = found->first;
        for (const auto& [key, item] : found->second.Items) {
            auto copy = std::make_shared<EventCollectible>(item);
            copy->keyId = key;
            copy->SetId = found->first;
            set->values.push_back(copy);
        }
        return set;
    }
};

// The files are read once, on the first call, and shared by the tests as const data. Tests that
// need to change an event must work on a copy.
const Packaged& Data() {
    static const Packaged data;
    return data;
}

TEST(PackagedEventTables, EveryEventsGachaTableDropsThatEventsCollectiblesWhileItRuns) {
    ASSERT_FALSE(Data().events.empty());
    for (const auto& [id, packaged] : Data().events) {
        const auto table = Data().seed.Rewards.EnhancedTables.find(packaged.GachaTableId);
        ASSERT_NE(table, Data().seed.Rewards.EnhancedTables.end()) << id << " names no table";
        // The cast copies just the DungeonEvent part, without the dungeon nodes. The copy can then
        // be given its resolved set while the shared data stays const.
        auto event = std::make_shared<DungeonEvent>(static_cast<const DungeonEvent&>(packaged));
        event->CollectibleSet = Data().SetOf(*event);
        ASSERT_TRUE(event->CollectibleSet) << id;

        // The calendar stands in the middle of the event.
        struct Pinned {
            // The function that returns 0.0 keeps the clock from advancing, so the event can't run
            // out during the draws. An event from second 100 to second 300 is pinned at 200 × 1000
            // = 200000 ms. The destructor restores the system clock even when an ASSERT leaves the
            // test early, so later tests don't inherit the pinned time.
            explicit Pinned(std::int64_t ms) { engine::WallClock::Follow(ms, [] { return 0.0; }); }
            ~Pinned() { engine::WallClock::UseSystem(); }
        } pinned(((event->StartSec + event->EndSec) / 2) * 1000);
        // The schedule keeps a pointer to this clock, so the clock is declared first and is
        // destroyed after it.
        FirebasePlayerDataVariable clock;
        clock.ServerTimeOffsetSet = true;
        clock.Value();
        DungeonEventListVariable schedule;
        schedule.SO_FirebasePlayerData = &clock;
        *schedule.Values() = {event};
        // Stops here if the schedule does not see the event as running. Otherwise the draws below
        // would fail and wrongly point at the gacha table.
        ASSERT_EQ(schedule.CurrentEvent(), event);

        ChestRollContext context;
        context.Events = &schedule;
        // A fixed seed makes the hundred draws per row the same on each run. The check that every
        // collectible turns up depends on this: a larger set or a very small weight may need more
        // draws before each key has been seen.
        engine::Random random(7);
        std::set<std::string> found;
        int collectibleRows = 0;
        // Each collectible row drawn alone: the other rows need the whole game's catalogue.
        for (const auto& row : table->second.tableItems) {
            if (row.ItemType != EnhancedDropItemType::Collectible || row.Weight <= 0) {
                continue;
            }
            ++collectibleRows;
            // The single row with a quantity of 1 makes each call yield exactly one reward, which
            // the assertion below relies on. The real table's id is kept.
            EnhancedDropTable alone;
            alone.IdKey = table->first;
            alone.DropQuantity = 1;
            alone.tableItems = {row};
            for (int i = 0; i < 100; ++i) {
                const auto rewards = RollEnhancedTable(alone, ChestCategory::Gacha, context, random);
                ASSERT_TRUE(rewards && rewards->size() == 1) << id;
                const auto col = std::dynamic_pointer_cast<EventCollectibleReward>(rewards->front()->RewardItem());
                ASSERT_NE(col, nullptr) << id << ": the collectible row draws no event collectible";
                EXPECT_EQ(col->Item->RestrictionIdKey, id);
                found.insert(col->Item->keyId);
            }
        }
        EXPECT_GE(collectibleRows, 1) << packaged.GachaTableId << " has no collectible row";
        // The set holds distinct item keys, so repeated draws don't raise its size. If a set has 6
        // entries, 6 different keys must have been drawn; an entry that can't be picked leaves the
        // count at 5 and fails.
        EXPECT_EQ(found.size(), event->CollectibleSet->values.size()) << id << ": every collectible can drop";
    }
}

// A slot either names one item directly or points to a drop table, and its RewardType decides
// which is read. A direct item counts without regard to weight, but a table row needs a weight
// above zero, as it could not be drawn otherwise. A missing row or an unknown table id counts as
// no collectible.
bool DrawsEventCollectibles(const DungeonReward& slot, const sample::CloudVersionNode& seed) {
    if (slot.RewardType == DungeonRewardType::Item) {
        return slot.Item.Row && slot.Item.Row->RewardItemType() == DungeonRewardItemType::EventCollectible;
    }
    const auto table = seed.Dungeon.DungeonRewardTables.find(slot.DungeonDropTableId);
    if (table == seed.Dungeon.DungeonRewardTables.end()) {
        return false;
    }
    for (const auto& row : table->second.rewardTypes) {
        if (row.Row && row.Row->RewardItemType() == DungeonRewardItemType::EventCollectible &&
            row.Row->WeightRating() > 0) {
            return true;
        }
    }
    return false;
}

// One matching slot of the three is enough. The set is checked first, because a slot that draws
// from a set with no weighted entries would look right and still have nothing to give.
TEST(PackagedEventTables, EveryEventDungeonHasACompletionSlotOfItsEventsCollectibles) {
    for (const auto& [id, event] : Data().events) {
        ASSERT_FALSE(event.dungeonNodes.empty()) << id;
        const auto set = Data().SetOf(event);
        ASSERT_TRUE(set && !set->WeightedValues().empty()) << id << " has no collectible that can drop";
        for (const auto& [dungeonId, dungeon] : event.dungeonNodes) {
            EXPECT_TRUE(DrawsEventCollectibles(dungeon.Reward1, Data().seed) ||
                        DrawsEventCollectibles(dungeon.Reward2, Data().seed) ||
                        DrawsEventCollectibles(dungeon.Reward3, Data().seed))
                << dungeonId << " of " << id;
        }
    }
}

// The chest rolls read a row's kind and requirements, never its category:
// a category is honoured only through a SpecificCategory requirement, and
// no chest roll yields a tower treasure.
TEST(PackagedEventTables, NoChestRowPromisesACategoryTheRollIgnores) {
    for (const auto& [id, table] : Data().seed.Rewards.EnhancedTables) {
        for (const auto& row : table.tableItems) {
            // any_of is false for an empty list, so a row that has a category but no requirements
            // fails the check below. Rows whose category is NotSet pass without a requirement.
            const bool bySpecificCategory =
                std::any_of(row.itemRequirements.begin(), row.itemRequirements.end(), [](const ItemRequirement& r) {
                    return r.RequirementType == RequirementType::SpecificCategory;
                });
            EXPECT_NE(row.Category, DropItemCategory::TowerTreasure) << id;
            if (row.Category != DropItemCategory::NotSet) {
                EXPECT_TRUE(bySpecificCategory) << id << " row of kind " << static_cast<int>(row.ItemType);
            }
            EXPECT_TRUE(row.CatReferenceId.empty()) << id << " names " << row.CatReferenceId;
        }
    }
}

}  // namespace
}  // namespace vr::test
