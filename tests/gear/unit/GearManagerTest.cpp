// The gear manager: refill oldest first, the combine and equip caps, refused
// self-combines and equips of items the inventory does not hold, bonus
// positions, the tail of every loadout change, sparks and bolts.

#include "GearFixture.h"

#include "forge/records/PlayerCharacterSpecialPowers.h"

#include <nlohmann/json.hpp>

namespace vr::test {
namespace {

// Helpers and recorders shared by the manager's tests. Requests go in by raising the events the
// manager is bound to, so a test also covers the binding done in the base constructor. The two
// recorders are members, built after that constructor and before the test body, so they see each
// result a body causes.
class GearManagerTest : public GearFixture {
protected:
    // The item must already be in the character's inventory for the request to succeed. The answer
    // comes back through the removal recorder, not as a return value.
    void Equip(const std::shared_ptr<InstancedItem>& item, LootSlot slot) {
        Event<std::shared_ptr<InstancedItem>, LootSlot>("SE_AssignLootItemGameEvent").Raise(item, slot);
    }
    // Order matters: the first item is kept and levelled, the second is fed to it and disappears.
    void Combine(const std::shared_ptr<InstancedItem>& a, const std::shared_ptr<InstancedItem>& b) {
        Event<std::shared_ptr<InstancedItem>, std::shared_ptr<InstancedItem>>("SE_CombineTwoItems")
            .Raise(a, b);
    }
    // Replaces the growth of every stat while leaving its starting value, so a cap becomes
    // perLevel x (Level - 1) + perTier x Tier. Call it before the combine, since the new caps are
    // worked out there.
    void SetStatConfig(std::int32_t perLevel, std::int32_t perTier) {
        for (GearStatConfig& row : Version().GearLevelingConfig.StatConfigs) {
            row.AmtPerLevel = perLevel;
            row.AmtPerTier = perTier;
        }
    }
    // Holds true for an accepted equip and false for a refused one, with one entry per request.
    Recorder<bool> removal{Event<bool>("SE_LootItemRemovalSuccess")};
    // Holds one entry per combine request, false when it was refused.
    Recorder<bool> combined{Event<bool>("SE_CombineInventoryItemsSuccess")};
};

// With 48 of 50 places taken there is room for two of five pending drops. The two with the
// smallest creation times must go in, in that order, and only their entries become redeemed.
TEST_F(GearManagerTest, RefillTakesTheOldestPendingGearUpToTheCapacity) {
    for (int i = 0; i < 48; ++i) {
        character->inventory.push_back(Gear("Filler", LootSlot::Head, 1, 1));
    }
    std::vector<std::shared_ptr<RewardHistoryItem>> entries;
    // The times are deliberately out of order: refilling in list order would take Drop50 and
    // Drop10. Sorted by age the first two are 10 and 20, which sit at indexes 1 and 3 of entries.
    for (const std::int64_t created : {50, 10, 40, 20, 30}) {
        entries.push_back(
            Pending<GearReward>(Gear("Drop" + std::to_string(created), LootSlot::Ring, 1, 1), created));
    }
    Recorder<> historyUpdated(Event<>("SE_RewardHistoryUpdated"));

    Event<>("SE_RequestUpdateInventoryItems").Raise();

    ASSERT_EQ(character->inventory.size(), 50u);
    EXPECT_EQ(character->inventory[48]->IdKey, "Drop10");
    EXPECT_EQ(character->inventory[49]->IdKey, "Drop20");
    EXPECT_TRUE(entries[1]->Redeemed());
    EXPECT_TRUE(entries[3]->Redeemed());
    EXPECT_FALSE(entries[0]->Redeemed());
    EXPECT_FALSE(entries[2]->Redeemed());
    EXPECT_FALSE(entries[4]->Redeemed());
    // The next save of the history keeps the redemption.
    EXPECT_TRUE(nlohmann::json::parse(entries[1]->RewardJson).at("isRedeemed").get<bool>());
    // One notice covers the whole refill, although two entries were redeemed.
    EXPECT_EQ(historyUpdated.raises.size(), 1u);
}

// Listeners depend on the published list even when a refill moves nothing, so the event must be
// raised for a full inventory too. The reward stays unredeemed and can be taken by a later refill.
TEST_F(GearManagerTest, FullInventoryTakesNothingButIsStillPublished) {
    Version().InventoryConfig.BaseInventoryMax = 1;
    character->inventory.push_back(Gear("Filler", LootSlot::Head, 1, 1));
    const auto entry = Pending<GearReward>(Gear("Drop", LootSlot::Ring, 1, 1), 5);
    Recorder<ListRef<std::shared_ptr<InstancedItem>>> published(
        Event<ListRef<std::shared_ptr<InstancedItem>>>("InventoryUpdatedGameEvent"));

    Event<>("SE_RequestUpdateInventoryItems").Raise();

    EXPECT_EQ(character->inventory.size(), 1u);
    EXPECT_FALSE(entry->Redeemed());
    ASSERT_EQ(published.raises.size(), 1u);
    EXPECT_EQ(std::get<0>(published.raises[0])->size(), 1u);
}

// perTier sets the cap of the combined stat, and expected is the value left after the cap is
// applied.
struct StatCapCase {
    std::int32_t perTier;
    std::int64_t expected;
};

class CombineStatCapTest : public GearManagerTest, public ::testing::WithParamInterface<StatCapCase> {};

// Levels add up, 3 + 2 = 5, and the stat is then limited by the cap of level 5 rather than by that
// of either source level. Dex exists only on the fed item and must not be carried over.
TEST_P(CombineStatCapTest, CombinedStatStopsAtTheCapOfTheNewLevel) {
    // Cap at level 5 and tier 1: 1 x 4 + perTier.
    SetStatConfig(1, GetParam().perTier);
    // Both stats start with a max of 0, so the max checked below can only come from the combine
    // working it out again.
    const auto kept = Gear("Helm", LootSlot::Head, 1, 3, {BaseStat(Stat::Str, 10, 0)});
    const auto fed =
        Gear("Helm", LootSlot::Head, 1, 2, {BaseStat(Stat::Str, 7, 0), BaseStat(Stat::Dex, 9, 0)});
    character->inventory = {kept, fed};

    Combine(kept, fed);

    EXPECT_EQ(kept->Level, 5);
    ASSERT_EQ(kept->appliedStats.size(), 1u) << "a stat the kept item lacks is lost";
    EXPECT_EQ(kept->appliedStats[0].current, GetParam().expected);
    EXPECT_EQ(kept->appliedStats[0].max, 4 + GetParam().perTier);
    ASSERT_EQ(character->inventory.size(), 1u);
    // The surviving entry is the same object, so pointers held to the kept item stay valid after a
    // combine.
    EXPECT_EQ(character->inventory[0], kept);
    ASSERT_EQ(combined.raises.size(), 1u);
    EXPECT_TRUE(std::get<0>(combined.raises[0]));
}

// Str 10 fed with 7 gives 16, one less than the plain sum. With perTier 10 the cap is 4 + 10 = 14
// and cuts it to 14; with perTier 16 the cap is 20 and the 16 stands.
INSTANTIATE_TEST_SUITE_P(Caps, CombineStatCapTest,
                         ::testing::Values(StatCapCase{10, 14}, StatCapCase{16, 16}));

// Tier 2 with ten levels per tier would allow level 20, yet 15 + 6 = 21 is accepted here. The same
// sum is refused when an item is equipped onto its equal, so the two paths must not share one
// level check.
TEST_F(GearManagerTest, InventoryCombineHasNoLevelCap) {
    const auto kept = Gear("Helm", LootSlot::Head, 2, 15);
    const auto fed = Gear("Helm", LootSlot::Head, 2, 6);
    character->inventory = {kept, fed};

    Combine(kept, fed);

    EXPECT_EQ(kept->Level, 21);
    EXPECT_TRUE(std::get<0>(combined.raises.at(0)));
}

// Both refusals must leave level, inventory and loadout untouched and still answer with false, so
// that whoever asked is not left waiting. The equipped helm matches in id, slot and tier, which
// leaves its place outside the inventory as the ground for refusal.
TEST_F(GearManagerTest, CombiningAnItemWithItselfOrWithGearOutsideTheInventoryIsRefused) {
    const auto item = Gear("Helm", LootSlot::Head, 2, 4);
    const auto equipped = Gear("Helm", LootSlot::Head, 2, 3);
    character->inventory = {item};
    character->gearLoadout = {equipped};

    // Let through, this would raise the item to level 8 by feeding it to itself.
    Combine(item, item);
    Combine(item, equipped);

    EXPECT_EQ(item->Level, 4);
    EXPECT_EQ(character->inventory.size(), 1u);
    EXPECT_EQ(character->gearLoadout.size(), 1u);
    ASSERT_EQ(combined.raises.size(), 2u);
    EXPECT_FALSE(std::get<0>(combined.raises[0]));
    EXPECT_FALSE(std::get<0>(combined.raises[1]));
}

// accepted decides all the expectations: the answer, the level of the occupant and whether the
// dragged item leaves the inventory.
struct LoadoutCapCase {
    std::int32_t draggedLevel;
    bool accepted;
};

class LoadoutCombineCapTest : public GearManagerTest, public ::testing::WithParamInterface<LoadoutCapCase> {};

// Equipping onto an item with the same id and tier combines the two instead of swapping them: the
// occupant keeps the slot and gains the levels. Over the cap nothing happens at all; the dragged
// item stays in the inventory and no swap takes its place.
TEST_P(LoadoutCombineCapTest, EquipOntoAnEqualItemStaysWithinTierTimesLevelsPerTier) {
    const auto occupant = Gear("Blade", LootSlot::MainHand, 2, 15);
    const auto dragged = Gear("Blade", LootSlot::MainHand, 2, GetParam().draggedLevel);
    character->gearLoadout = {occupant};
    character->inventory = {dragged};

    Equip(dragged, LootSlot::MainHand);

    ASSERT_EQ(removal.raises.size(), 1u);
    EXPECT_EQ(std::get<0>(removal.raises[0]), GetParam().accepted);
    EXPECT_EQ(occupant->Level, GetParam().accepted ? 15 + GetParam().draggedLevel : 15);
    EXPECT_EQ(character->inventory.size(), GetParam().accepted ? 0u : 1u);
    EXPECT_EQ(character->gearLoadout.size(), 1u);
}

// The cap is 2 x 10 = 20 and is itself allowed: 15 + 6 = 21 is refused, 15 + 5 = 20 accepted.
INSTANTIATE_TEST_SUITE_P(Caps, LoadoutCombineCapTest,
                         ::testing::Values(LoadoutCapCase{6, false}, LoadoutCapCase{5, true}));

// The slot is empty and the item fits it, so only its absence from the inventory can cause the
// refusal. Without that check an event could put gear on the character that it does not own.
TEST_F(GearManagerTest, EquipOfAnItemNotInTheInventoryIsRefused) {
    const auto stranger = Gear("Blade", LootSlot::MainHand, 1, 1);

    Equip(stranger, LootSlot::MainHand);

    EXPECT_TRUE(character->gearLoadout.empty());
    ASSERT_EQ(removal.raises.size(), 1u);
    EXPECT_FALSE(std::get<0>(removal.raises[0]));
}

// A swap changes power, speed, special powers and stats together, so each follow-up step is
// watched separately. Dropping any one of them from the manager fails here.
TEST_F(GearManagerTest, EquipOnADifferentItemSwapsThemAndRunsTheWholeTail) {
    const auto old = Gear("OldBlade", LootSlot::MainHand, 1, 2, {BaseStat(Stat::Str, 1, 10)});
    const auto fresh = Gear("NewBlade", LootSlot::MainHand, 1, 3, {BaseStat(Stat::Dam, 1, 10)});
    const auto other = Gear("Ring", LootSlot::Ring, 1, 1);
    character->gearLoadout = {old};
    character->inventory = {fresh, other};
    Recorder<> enchantFactor(Event<>("SE_RequestUpdateEnchantFactor"));
    Recorder<> timescale(Event<>("SE_RequestUpdateCurrentTimescale"));
    Recorder<ListRef<Stat>> recompute(Event<ListRef<Stat>>("SE_RequestCalculateStatInstances"));
    Recorder<> equipped(Event<>("SE_EquippedGear"));
    int powersAsked = 0;
    // The hook is replaced by a counter that returns empty powers, which shows that the manager
    // asks for them exactly once per change.
    gear->CharacterSpecialPowers = [&powersAsked](const std::shared_ptr<PlayerCharacter>&) {
        ++powersAsked;
        return std::make_shared<PlayerCharacterSpecialPowers>();
    };

    Equip(fresh, LootSlot::MainHand);

    ASSERT_EQ(character->gearLoadout.size(), 1u);
    EXPECT_EQ(character->gearLoadout[0], fresh);
    ASSERT_EQ(character->inventory.size(), 2u);
    // The replaced item goes to the end of the inventory, behind the ring, rather than into the
    // place the new one left.
    EXPECT_EQ(character->inventory.back(), old);
    // Only the new blade counts: level 3 at tier 1 with a gear modifier of 1.
    EXPECT_EQ(Asset<FloatVariable>("SO_GearFactor").Value, 3.0f);
    EXPECT_EQ(enchantFactor.raises.size(), 1u);
    EXPECT_EQ(timescale.raises.size(), 1u);
    EXPECT_EQ(powersAsked, 1);
    ASSERT_EQ(recompute.raises.size(), 1u);
    // Stats of the item taken off need recalculating as much as those of the one put on. The
    // comparison also fixes the order, Str before Dam.
    EXPECT_EQ(*std::get<0>(recompute.raises[0]), (std::vector<Stat>{Stat::Str, Stat::Dam}));
    EXPECT_EQ(equipped.raises.size(), 1u);
}

// Eleven is position 0 of bonusGear and Twelve position 1. Filling Twelve first must leave a null
// in front of it, so code walking the list has to expect null entries.
TEST_F(GearManagerTest, BonusSlotsTakeGearByPositionOnlyOnceOpened) {
    const auto first = Gear("Charm", LootSlot::Trinket, 1, 4);
    character->inventory = {first};

    Equip(first, LootSlot::Twelve);
    EXPECT_FALSE(std::get<0>(removal.raises.at(0))) << "no bonus slot open";
    EXPECT_TRUE(character->bonusGear.empty());

    party->BonusLoadoutSlots = 2;
    // The refused request left the item in the inventory, so the same one can be repeated once the
    // slots are open.
    Equip(first, LootSlot::Twelve);

    ASSERT_EQ(character->bonusGear.size(), 2u);
    EXPECT_EQ(character->bonusGear[0], nullptr);
    EXPECT_EQ(character->bonusGear[1], first);
    EXPECT_EQ(Asset<FloatVariable>("SO_GearFactor").Value, 4.0f) << "the empty position is skipped";

    const auto second = Gear("Amulet", LootSlot::Trinket, 1, 2);
    character->inventory = {second};
    // Filling the gap must neither shift the item in Twelve nor add a third position.
    Equip(second, LootSlot::Eleven);
    EXPECT_EQ(character->bonusGear[0], second);
    EXPECT_EQ(character->bonusGear[1], first);
}

// The position is set to null instead of being erased; erasing it would move the item of Twelve
// into Eleven.
TEST_F(GearManagerTest, RemovingTheItemOfElevenEmptiesItsPositionAndRunsTheTail) {
    const auto eleven = Gear("Charm", LootSlot::Trinket, 1, 4);
    const auto twelve = Gear("Amulet", LootSlot::Trinket, 1, 2);
    character->bonusGear = {eleven, twelve};
    Recorder<LootSlot> reset(Event<LootSlot>("SE_SlottedItemReset"));
    Recorder<> timescale(Event<>("SE_RequestUpdateCurrentTimescale"));
    Recorder<> enchantFactor(Event<>("SE_RequestUpdateEnchantFactor"));
    // The bonus gear was assigned directly, without an event, so the factor has to be brought up
    // to date by hand: 4 + 2 = 6.
    gear->UpdateGearFactor();
    EXPECT_EQ(Asset<FloatVariable>("SO_GearFactor").Value, 6.0f);

    Event<std::shared_ptr<InstancedItem>>("SE_ReqeustRemoveItemFromLoadout").Raise(eleven);

    ASSERT_EQ(character->bonusGear.size(), 2u);
    EXPECT_EQ(character->bonusGear[0], nullptr);
    EXPECT_EQ(character->bonusGear[1], twelve);
    // This event only clears the slot; it does not hand the item back to the inventory.
    EXPECT_TRUE(character->inventory.empty());
    ASSERT_EQ(reset.raises.size(), 1u);
    EXPECT_EQ(std::get<0>(reset.raises[0]), LootSlot::Eleven);
    EXPECT_EQ(Asset<FloatVariable>("SO_GearFactor").Value, 2.0f);
    EXPECT_EQ(timescale.raises.size(), 1u);
    EXPECT_EQ(enchantFactor.raises.size(), 1u);
}

// A default record stands for an empty position and becomes null. A real item that merely lacks
// its unique id is kept and given a new one, so a blank unique id alone must not be taken as
// empty.
TEST_F(GearManagerTest, ReloadResetsEverySlotAndTurnsDefaultBonusRecordsIntoEmptyPositions) {
    Recorder<LootSlot> reset(Event<LootSlot>("SE_SlottedItemReset"));
    character->bonusGear = {std::make_shared<InstancedItem>(), Gear("Amulet", LootSlot::Trinket, 1, 2)};
    character->bonusGear[1]->UniqueId.clear();

    gear->OnReloadLoadout();

    EXPECT_EQ(reset.raises.size(), 12u);
    EXPECT_EQ(character->bonusGear[0], nullptr);
    EXPECT_FALSE(character->bonusGear[1]->UniqueId.empty());

    // Without an active character the slots are still reset, another 12 raises, and the reload
    // must not reach for a loadout.
    Asset<ValueVariable<std::shared_ptr<PlayerCharacter>>>("SO_ActivePlayerCharacter").Value = nullptr;
    gear->OnReloadLoadout();
    EXPECT_EQ(reset.raises.size(), 24u);
}

// applied is the sparks already in the item, balance what the party can spend, added what the fill
// should move.
struct FillCase {
    std::int32_t applied;
    std::int64_t balance;
    std::int32_t added;
};

class FillSparksTest : public GearManagerTest, public ::testing::WithParamInterface<FillCase> {};

// Whatever goes into the item must also be booked as spent by the party, so both sides are
// compared with the same amount.
TEST_P(FillSparksTest, FillAddsTheSparksMissingToTheNextLevelWithinTheBalance) {
    const auto item = Gear("Crown", LootSlot::Head, 1, 1, {}, Rarity::Inconceivable);
    item->SparksApplied = GetParam().applied;
    party->EverleriumEarned = GetParam().balance;

    Event<std::shared_ptr<InstancedItem>>("SE_FillSparksInGear").Raise(item);

    EXPECT_EQ(item->SparksApplied, GetParam().applied + GetParam().added);
    EXPECT_EQ(party->EverleriumSpent, GetParam().added);
}

// With 10 sparks per level, 23 needs 7 to reach 30. A balance of 4 gives only those 4, and 0 gives
// none. An item already at 30 is filled by a whole level, not by zero.
INSTANTIATE_TEST_SUITE_P(Balances, FillSparksTest,
                         ::testing::Values(FillCase{23, 100, 7}, FillCase{23, 4, 4}, FillCase{23, 0, 0},
                                           FillCase{30, 100, 10}));

// An upgrade costs 5 bolts. The item starts at 10, so a fill takes 5 of the party's 9, reaches 15
// / 5 = level 3 and leaves 4.
TEST_F(GearManagerTest, BoltsRaiseTheUltimateLevelAndNeverPassTheBalance) {
    const auto item =
        Gear("Crown", LootSlot::Head, 1, 1, {BaseStat(Stat::Str, 1, 10)}, Rarity::Inconceivable);
    item->BoltsApplied = 10;
    party->EveBoltsAcquired = 9;
    Recorder<std::shared_ptr<InstancedItem>> ultimate(
        Event<std::shared_ptr<InstancedItem>>("SE_UltimateModUpdated"));

    Event<std::shared_ptr<InstancedItem>>("SE_FillBoltsInGear").Raise(item);
    EXPECT_EQ(item->BoltsApplied, 15);
    EXPECT_EQ(item->GetUltimateUpgradeLevel(5), 3);
    EXPECT_EQ(ultimate.raises.size(), 1u);

    // Asking for 5 with 4 left is refused outright; unlike the fill of sparks, it does not apply
    // what remains.
    Event<std::shared_ptr<InstancedItem>, int>("SE_AddBoltToGear").Raise(item, 5);
    EXPECT_EQ(item->BoltsApplied, 15) << "4 bolts left";

    const auto legendary = Gear("Crown", LootSlot::Head, 1, 1, {}, Rarity::Legendary);
    // One bolt is affordable, so the refusal comes from the rarity, and the balance stays at 4.
    Event<std::shared_ptr<InstancedItem>, int>("SE_AddBoltToGear").Raise(legendary, 1);
    EXPECT_EQ(legendary->BoltsApplied, 0);
    EXPECT_EQ(party->EveBoltsBalance(), 4);
}

// sparks is the amount asked for; spent and bolts are the party's totals afterwards, both starting
// from zero.
struct ConvertCase {
    int sparks;
    std::int64_t balance;
    std::int64_t spent;
    std::int32_t bolts;
};

class ConvertSparksTest : public GearManagerTest, public ::testing::WithParamInterface<ConvertCase> {};

// The sparks spent are always a multiple of the price of a bolt, so a remainder stays with the
// party instead of being lost.
TEST_P(ConvertSparksTest, ConversionSpendsWholeBoltsOfSparksTheBalanceHolds) {
    party->EverleriumEarned = GetParam().balance;

    Event<int>("SE_ConvertSparksToBolts").Raise(GetParam().sparks);

    EXPECT_EQ(party->EverleriumSpent, GetParam().spent);
    EXPECT_EQ(party->EveBoltsAcquired, GetParam().bolts);
}

// At 10 sparks per bolt, 25 buys 2 bolts for 20 and 9 buys none. With a balance of 15 the request
// for 25 fails whole, although one bolt could be paid for.
INSTANTIATE_TEST_SUITE_P(Amounts, ConvertSparksTest,
                         ::testing::Values(ConvertCase{25, 100, 20, 2}, ConvertCase{9, 100, 0, 0},
                                           ConvertCase{25, 15, 0, 0}));

}  // namespace
}  // namespace vr::test
