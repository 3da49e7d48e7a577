/*
 * Checks how the forge handlers react to dropping, filling and resetting, through the state they
 * leave on the character and the events they raise. The first item dropped becomes the forging
 * item; a later drop is either consumed, adding its forge value to that item's progress, or takes
 * its place. Enough progress moves the forging item up one rarity and empties the forge. Tests and
 * handlers meet in assets looked up by name, and a Recorder holds only raises made after its
 * creation, so its position in a test decides what it counts.
 */
#include "forge/ForgeHandlers.h"
#include "progress/records/Achievement.h"
#include "progression/ProgressionFixture.h"

#include <gtest/gtest.h>

namespace vr::test {
namespace {

using ItemRef = std::shared_ptr<InstancedItem>;

// The forge part over the fixture's active character, a threshold of 5 and a
// chest piece "GR_Vest" that awards Str at Epic and Dex at Legendary.
class ForgeHandlersTest : public ProgressionFixture {
protected:
    // The config object has to be set first, because Config() dereferences it. The catalogue entry
    // shares its key and slot with the items NewItem makes, which is how a step-up can find the
    // stats to award. The character level of 4 is what later gives an awarded stat its maximum of
    // 40.
    ForgeHandlersTest() {
        Asset<ForgeConfigVariable>("SO_ForgeConfig").Value = std::make_shared<ForgeConfig>();
        Config().UpgradeRequiredCount = 5;
        auto entry = std::make_shared<GearLootTableItem>();
        entry->IdKey = "GR_Vest";
        entry->AwardedEpicStat = Stat::Str;
        entry->AwardedLegendaryStat = Stat::Dex;
        auto group = std::make_shared<GearLootTableLootSlot>();
        group->Slot = LootSlot::Chest;
        group->items.push_back(entry);
        auto groups = std::make_shared<std::vector<std::shared_ptr<GearLootTableLootSlot>>>();
        groups->push_back(group);
        Asset<GearLootTableLootSlotListVariable>("SO_SlottedGear").SetValues(groups);
        character->CurrentLevel = 4;
        forge.Bind(binder);
    }

    ForgeConfig& Config() { return *Asset<ForgeConfigVariable>("SO_ForgeConfig").Value; }
    // Null while the forge is empty, so tests can check the result as a boolean as well as compare
    // it with an item.
    ItemRef Forging() { return Asset<InstancedItemVariable>("SO_CurrentlyForgingItem").Value; }

    // The item goes into neither the inventory nor the loadout, so used directly it is one the
    // character does not hold. The items share one IdKey and differ by UniqueId: "vest-1",
    // "vest-2" and so on within a test.
    ItemRef NewItem(Rarity rarity, std::int32_t level = 1) {
        auto item = std::make_shared<InstancedItem>();
        item->IdKey = "GR_Vest";
        item->UniqueId = "vest-" + std::to_string(++made);
        item->Slot = LootSlot::Chest;
        item->Rarity = rarity;
        item->Level = level;
        return item;
    }
    ItemRef InInventory(Rarity rarity, std::int32_t level = 1) {
        auto item = NewItem(rarity, level);
        character->inventory.push_back(item);
        return item;
    }
    // Puts the item in the loadout only, not in the inventory as well, so a test can tell which of
    // the two lists a handler touched or asked to refresh.
    ItemRef Equipped(Rarity rarity, std::int32_t level = 1) {
        auto item = NewItem(rarity, level);
        character->gearLoadout.push_back(item);
        return item;
    }

    ForgeHandlers forge;
    int made = 0;
};

// The value is the progress plus the levels above one. A new item starts with a progress of 1, so
// level 1 gives 1 + 0 and level 5 gives 1 + 4; a progress of 4 at level 3 gives 4 + 2 = 6.
TEST(ForgeValueTest, ProgressAndLevelsAboveOneCount) {
    InstancedItem item;
    item.Level = 1;
    EXPECT_EQ(ForgeValue(item), 1);
    item.Level = 5;
    EXPECT_EQ(ForgeValue(item), 5);
    item.Level = 3;
    item.rarityUpgradeProgress = 4;
    EXPECT_EQ(ForgeValue(item), 6);
    // Level 0 and negative progress would sum to less than one; the result is held at 1, so
    // feeding an item never lowers the target's progress.
    item.Level = 0;
    item.rarityUpgradeProgress = -2;
    EXPECT_EQ(ForgeValue(item), 1);
}

// The food is worth 5, so progress goes from 9 to 14 against a count of 10. The surplus of 4 is
// not carried over: progress returns to its starting value of 1.
TEST_F(ForgeHandlersTest, AFedItemPastTheThresholdStepsUpAndEmptiesTheForge) {
    Config().UpgradeRequiredCount = 10;
    const auto target = InInventory(Rarity::Common);
    target->rarityUpgradeProgress = 9;
    const auto food = InInventory(Rarity::Common, 5);
    Recorder<ItemRef> forgingUpdated(Asset<GameEventInstancedItem>("SE_ForgingItemUpdated"));
    Recorder<ItemRef> removed(Asset<GameEventInstancedItem>("SE_InstancedItemRemoved"));
    Recorder<ItemRef> forged(Asset<GameEventInstancedItem>("SE_ForgedItemUpdated"));

    forge.OnAddItemToForge(target);
    forge.OnAddItemToForge(food);

    EXPECT_EQ(target->Rarity, Rarity::Uncommon);
    EXPECT_EQ(target->rarityUpgradeProgress, 1) << "progress past the threshold is lost";
    EXPECT_FALSE(Forging());
    // Setting the target raises this event too, so only the last raise is checked; it carries null
    // to tell listeners that the forge is empty.
    ASSERT_FALSE(forgingUpdated.raises.empty());
    EXPECT_EQ(std::get<0>(forgingUpdated.raises.back()), nullptr);
    ASSERT_EQ(removed.raises.size(), 1u);
    EXPECT_EQ(std::get<0>(removed.raises[0]), food);
    ASSERT_EQ(forged.raises.size(), 1u);
    ASSERT_EQ(character->inventory.size(), 1u);
    EXPECT_EQ(character->inventory[0], target);
}

// The level 2 food is worth 2, so the target reaches 1 + 2 = 3 of the 5 needed.
TEST_F(ForgeHandlersTest, ProgressBelowTheThresholdKeepsTheItemInTheForge) {
    const auto target = InInventory(Rarity::Rare);
    forge.OnAddItemToForge(target);
    forge.OnAddItemToForge(InInventory(Rarity::Rare, 2));
    EXPECT_EQ(target->rarityUpgradeProgress, 3);
    EXPECT_EQ(target->Rarity, Rarity::Rare);
    EXPECT_EQ(Forging(), target);
}

// Consuming requires an unlocked item of the forging item's rarity. The locked item fails on the
// lock alone, since its rarity matches, and the epic one fails on rarity. Progress staying at 1
// shows that neither replaced item was fed.
TEST_F(ForgeHandlersTest, ALockedOrOtherRarityItemReplacesTheForgingItemAndIsNotConsumed) {
    const auto target = InInventory(Rarity::Common);
    forge.OnAddItemToForge(target);
    const auto locked = InInventory(Rarity::Common);
    locked->ForgeLock = true;
    forge.OnAddItemToForge(locked);
    EXPECT_EQ(Forging(), locked);
    EXPECT_EQ(target->rarityUpgradeProgress, 1);

    // Created after the first two drops, so these count only the swap from the locked inventory
    // item to the worn one. That swap touches one item from each list and so refreshes both.
    Recorder<> inventory(Asset<GameEvent>("SE_RequestUpdateInventoryItems"));
    Recorder<> loadout(Asset<GameEvent>("SE_RequestUpdateLoadout"));
    const auto worn = Equipped(Rarity::Epic);
    forge.OnAddItemToForge(worn);
    EXPECT_EQ(Forging(), worn);
    EXPECT_EQ(character->inventory.size(), 2u);
    EXPECT_EQ(inventory.raises.size(), 1u) << "the old item's list";
    EXPECT_EQ(loadout.raises.size(), 1u) << "the new item's list";
}

// The target matches its own rarity and is unlocked, so without a check for the same item it would
// be consumed as its own food.
TEST_F(ForgeHandlersTest, DroppingTheForgingItemAgainSetsItAgainAndConsumesNothing) {
    const auto target = InInventory(Rarity::Common);
    forge.OnAddItemToForge(target);
    Recorder<ItemRef> forgingUpdated(Asset<GameEventInstancedItem>("SE_ForgingItemUpdated"));
    forge.OnAddItemToForge(target);
    ASSERT_EQ(forgingUpdated.raises.size(), 1u);
    EXPECT_EQ(std::get<0>(forgingUpdated.raises[0]), target);
    EXPECT_EQ(character->inventory.size(), 1u);
}

// The two items share a rarity and neither is locked, which would normally mean feeding. At the
// top rarity there is no further step, so the drop replaces the forging item and both stay in the
// inventory.
TEST_F(ForgeHandlersTest, AnInconceivableForgingItemIsReplacedByEveryDrop) {
    const auto top = InInventory(Rarity::Inconceivable);
    forge.OnAddItemToForge(top);
    const auto other = InInventory(Rarity::Inconceivable);
    forge.OnAddItemToForge(other);
    EXPECT_EQ(Forging(), other);
    EXPECT_EQ(character->inventory.size(), 2u);
}

// NewItem leaves the food out of both lists, so taking it away fails. The false answer has to come
// before any progress is added: the food is worth 5 and would otherwise have pushed the target
// past the threshold.
TEST_F(ForgeHandlersTest, AnItemTheCharacterDoesNotHoldIsRefusedAndAddsNoProgress) {
    const auto target = InInventory(Rarity::Common);
    forge.OnAddItemToForge(target);
    Recorder<bool> taken(Asset<GameEventBool>("SE_LootItemRemovalSuccess"));
    Recorder<ItemRef> removed(Asset<GameEventInstancedItem>("SE_InstancedItemRemoved"));
    forge.OnAddItemToForge(NewItem(Rarity::Common, 5));
    ASSERT_EQ(taken.raises.size(), 1u);
    EXPECT_FALSE(std::get<0>(taken.raises[0]));
    EXPECT_TRUE(removed.raises.empty());
    EXPECT_EQ(target->rarityUpgradeProgress, 1);
    EXPECT_EQ(Forging(), target);
}

TEST_F(ForgeHandlersTest, AForgingItemNoLongerHeldIsReplacedAndNeverFed) {
    const auto sold = InInventory(Rarity::Common);
    forge.OnAddItemToForge(sold);
    // The forging variable still points at the item after this, so a non-null forging item is not
    // proof that the character holds it.
    character->inventory.clear();
    const auto next = InInventory(Rarity::Common);
    // A matching item that a fill could use, so the false answer below comes from the missing
    // forging item and not from a lack of candidates.
    InInventory(Rarity::Common);
    Recorder<bool> fillAnswer(Asset<GameEventBool>("SE_FillForgingItemSuccess"));
    forge.OnFillCurrentlyForgingItem();
    ASSERT_EQ(fillAnswer.raises.size(), 1u);
    EXPECT_FALSE(std::get<0>(fillAnswer.raises[0]));
    forge.OnAddItemToForge(next);
    EXPECT_EQ(Forging(), next);
    EXPECT_EQ(sold->rarityUpgradeProgress, 1);
    EXPECT_EQ(character->inventory.size(), 2u);
}

// A worn item can be food too, but it leaves through a request event and not through the
// inventory. It is worth 2, which takes the target from 1 to 3.
TEST_F(ForgeHandlersTest, AnEquippedItemFedAsksTheGearManagerToUnequipItFirst) {
    const auto target = InInventory(Rarity::Common);
    forge.OnAddItemToForge(target);
    Recorder<ItemRef> unequip(Asset<GameEventInstancedItem>("SE_ReqeustRemoveItemFromLoadout"));
    Recorder<bool> taken(Asset<GameEventBool>("SE_LootItemRemovalSuccess"));
    const auto worn = Equipped(Rarity::Common, 2);
    forge.OnAddItemToForge(worn);
    ASSERT_EQ(unequip.raises.size(), 1u);
    EXPECT_EQ(std::get<0>(unequip.raises[0]), worn);
    ASSERT_EQ(taken.raises.size(), 1u);
    EXPECT_TRUE(std::get<0>(taken.raises[0]));
    EXPECT_EQ(target->rarityUpgradeProgress, 3);
}

// One rarity step: the starting rarity, the stats held before, how many are held afterwards, the
// stat expected to be added and whether the daily counter moves. Stat::NotSet means no award, and
// the checks on the last stat are then skipped.
struct StepCase {
    Rarity from;
    std::vector<BaseStat> held;
    std::size_t statsAfter;
    Stat awarded;
    bool daily;
};

class RarityStep : public ForgeHandlersTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(RarityStep, EpicAndLegendaryAwardTheCatalogueStatOnceAndInconceivableCountsADaily) {
    const StepCase& c = GetParam();
    const auto target = InInventory(c.from);
    target->appliedStats = c.held;
    Recorder<DailyAchCat, std::int64_t> daily(
        Asset<GameEventOfDailyAchCatAndLong>("SE_RequestIncrementDaily"));
    forge.OnAddItemToForge(target);
    // Level 5 food is worth 5, so 1 + 5 = 6 passes the threshold of 5 in one drop, whatever the
    // starting rarity.
    forge.OnAddItemToForge(InInventory(c.from, 5));

    // Comparing the numbers relies on the rarities being declared in ascending order without gaps.
    EXPECT_EQ(static_cast<int>(target->Rarity), static_cast<int>(c.from) + 1);
    ASSERT_EQ(target->appliedStats.size(), c.statsAfter);
    if (c.awarded != Stat::NotSet) {
        EXPECT_EQ(target->appliedStats.back().Stat, c.awarded);
        EXPECT_EQ(target->appliedStats.back().current, 1);
        EXPECT_EQ(target->appliedStats.back().max, 40) << "10 x the character's level";
    }
    ASSERT_EQ(daily.raises.size(), c.daily ? 1u : 0u);
    if (c.daily) {
        EXPECT_EQ(daily.raises[0], std::make_tuple(DailyAchCat::ForgeToInconc, std::int64_t{1}));
    }
}

// In order: Epic awards Str; Epic awards nothing when Str is already held, so the count stays 1;
// Legendary adds Dex beside Str; Inconceivable awards no stat but counts the daily; Uncommon does
// neither.
INSTANTIATE_TEST_SUITE_P(
    Steps, RarityStep,
    ::testing::Values(StepCase{Rarity::Rare, {}, 1, Stat::Str, false},
                      StepCase{Rarity::Rare, {BaseStat(Stat::Str, 9, 9)}, 1, Stat::NotSet, false},
                      StepCase{Rarity::Epic, {BaseStat(Stat::Str, 9, 9)}, 2, Stat::Dex, false},
                      StepCase{Rarity::Legendary, {}, 0, Stat::NotSet, true},
                      StepCase{Rarity::Common, {}, 0, Stat::NotSet, false}));

// The recalculation list must hold the old stat and the one just awarded, HP then Str, so the
// award has to happen before the list is built. The recorders cover both drops, so a single raise
// each means that merely placing the worn item raises none of these events.
TEST_F(ForgeHandlersTest, AnEquippedItemSteppingUpRecalculatesItsStatsAndAutoEnchants) {
    party->AutoEnchant = true;
    const auto worn = Equipped(Rarity::Rare);
    worn->appliedStats.emplace_back(Stat::HP, 5, 10);
    Recorder<ListRef<Stat>> recalc(Asset<GameEventOfStatList>("SE_RequestCalculateStatInstances"));
    Recorder<> autoEnchant(Asset<GameEvent>("SE_AutoEnchantUpdated"));
    Recorder<ItemRef> slotted(Asset<GameEventInstancedItem>("SlottedItemUpdatedEvent"));
    forge.OnAddItemToForge(worn);
    forge.OnAddItemToForge(InInventory(Rarity::Rare, 5));
    ASSERT_EQ(recalc.raises.size(), 1u);
    ASSERT_TRUE(std::get<0>(recalc.raises[0]));
    EXPECT_EQ(*std::get<0>(recalc.raises[0]), (std::vector<Stat>{Stat::HP, Stat::Str}));
    EXPECT_EQ(autoEnchant.raises.size(), 1u);
    ASSERT_EQ(slotted.raises.size(), 1u);
    EXPECT_EQ(std::get<0>(slotted.raises[0]), worn);
}

// The target has progress 1 of 5 and needs 4 more. The level 3 item comes first in the inventory,
// so its removal last proves the sorting, while the two level 1 items keep their inventory order.
// The locked item would have come before both if it were eligible.
TEST_F(ForgeHandlersTest, AFillUsesLowestLevelsFirstAndNeverLockedOrEquippedItems) {
    const auto target = InInventory(Rarity::Uncommon);
    const auto high = InInventory(Rarity::Uncommon, 3);
    const auto locked = InInventory(Rarity::Uncommon, 1);
    locked->ForgeLock = true;
    const auto lowA = InInventory(Rarity::Uncommon, 1);
    const auto lowB = InInventory(Rarity::Uncommon, 1);
    InInventory(Rarity::Rare, 1);
    Equipped(Rarity::Uncommon, 1);
    forge.OnAddItemToForge(target);
    Recorder<ItemRef> removed(Asset<GameEventInstancedItem>("SE_InstancedItemRemoved"));
    Recorder<bool> fillAnswer(Asset<GameEventBool>("SE_FillForgingItemSuccess"));

    forge.OnFillCurrentlyForgingItem();

    ASSERT_EQ(removed.raises.size(), 3u) << "needed 4: 1 + 1 + 3";
    EXPECT_EQ(std::get<0>(removed.raises[0]), lowA);
    EXPECT_EQ(std::get<0>(removed.raises[1]), lowB);
    EXPECT_EQ(std::get<0>(removed.raises[2]), high);
    EXPECT_EQ(target->Rarity, Rarity::Rare);
    EXPECT_EQ(character->gearLoadout.size(), 1u);
    EXPECT_EQ(character->inventory.size(), 3u) << "the target, the locked one and the rare one";
    EXPECT_TRUE(fillAnswer.raises.empty()) << "a successful fill sends no answer";
}

// The first fill finds an empty forge. The second has a target, but the inventory offers only
// another rarity and the one matching item is worn, so nothing qualifies and the target stays in
// place.
TEST_F(ForgeHandlersTest, AFillWithoutForgingItemOrCandidatesAnswersFalse) {
    Recorder<bool> fillAnswer(Asset<GameEventBool>("SE_FillForgingItemSuccess"));
    forge.OnFillCurrentlyForgingItem();
    const auto target = InInventory(Rarity::Epic);
    forge.OnAddItemToForge(target);
    InInventory(Rarity::Rare);
    Equipped(Rarity::Epic);
    forge.OnFillCurrentlyForgingItem();
    ASSERT_EQ(fillAnswer.raises.size(), 2u);
    EXPECT_FALSE(std::get<0>(fillAnswer.raises[0]));
    EXPECT_FALSE(std::get<0>(fillAnswer.raises[1]));
    EXPECT_EQ(Forging(), target);
}

// With progress 3 against a count of 2, the amount still needed is negative, yet one item is
// consumed and the second is spared. Placing the target does not step it up by itself; the step
// comes with the feeding.
TEST_F(ForgeHandlersTest, AFillAlwaysTakesOneItemEvenWithEnoughProgress) {
    Config().UpgradeRequiredCount = 2;
    const auto target = InInventory(Rarity::Common);
    target->rarityUpgradeProgress = 3;
    InInventory(Rarity::Common);
    InInventory(Rarity::Common);
    forge.OnAddItemToForge(target);
    forge.OnFillCurrentlyForgingItem();
    EXPECT_EQ(character->inventory.size(), 2u);
    EXPECT_EQ(target->Rarity, Rarity::Uncommon);
}

TEST_F(ForgeHandlersTest, AResetEmptiesTheForgeAndRefreshesTheItemsList) {
    const auto worn = Equipped(Rarity::Common);
    forge.OnAddItemToForge(worn);
    // Both recorders start after the drop, so they see the reset alone. Unlike a step-up, a reset
    // does not raise the forging update with null; it only asks for the list holding the item to
    // be refreshed.
    Recorder<> loadout(Asset<GameEvent>("SE_RequestUpdateLoadout"));
    Recorder<ItemRef> forgingUpdated(Asset<GameEventInstancedItem>("SE_ForgingItemUpdated"));
    forge.OnForgingItemReset();
    EXPECT_FALSE(Forging());
    EXPECT_EQ(loadout.raises.size(), 1u);
    EXPECT_TRUE(forgingUpdated.raises.empty());
}

}  // namespace
}  // namespace vr::test
