// The rewards modal: its Collect rule (room is asked for only for the kinds
// the rewards hold), its grid of tiles with blank cells between rewards, the
// no-room markers that each kind's capacity event lifts, and the Sell offer.

#include "dungeons/unit/DungeonFixture.h"

#include "dungeons/screens/DungeonRewardsModal.h"
#include "gear/records/InstancedEnchantItem.h"
#include "gear/records/InstancedItem.h"
#include "loot/screens/RewardHistoryItemWidget.h"
#include "platform/ui/Button.h"

namespace vr::test {
namespace {

struct CollectCase {
    const char* name;
    int gear;
    int enchants;
    int heldItems;
    int heldEnchants;
    bool collectable;
};

class CollectRuleTest : public DungeonFixture, public ::testing::WithParamInterface<CollectCase> {};

std::shared_ptr<RewardHistoryItem> Pending(RewardType type) {
    auto record = std::make_shared<RewardHistoryItem>();
    record->RewardType = type;
    if (type == RewardType::Gear) {
        record->SetRewardItem(std::make_shared<GearReward>());
    } else if (type == RewardType::Enchant) {
        auto enchant = std::make_shared<EnchantReward>();
        enchant->Item = std::make_shared<InstancedEnchantItem>(Stat::HP, 2);
        record->SetRewardItem(enchant);
    } else {
        auto gold = std::make_shared<GoldReward>();
        gold->Amount = 10;
        record->SetRewardItem(gold);
    }
    return record;
}

TEST_P(CollectRuleTest, CollectAsksForRoomOnlyForTheKindsPresent) {
    const CollectCase& c = GetParam();
    auto& config = *Asset<VersionConfigVariable>("SO_VersionConfig").Value;
    config.InventoryConfig.BaseInventoryMax = 3;
    config.InventoryConfig.BaseEnchantsMax = 2;
    for (int i = 0; i < c.heldItems; ++i) {
        Active()->inventory.push_back(std::make_shared<InstancedItem>());
    }
    for (int i = 0; i < c.heldEnchants; ++i) {
        Active()->enchants.push_back(std::make_shared<InstancedEnchantItem>(Stat::Str, 1));
    }
    auto record = Unlock("DG_A");
    record->PendingRewards.push_back(Pending(RewardType::Gold));
    for (int i = 0; i < c.gear; ++i) {
        record->PendingRewards.push_back(Pending(RewardType::Gear));
    }
    for (int i = 0; i < c.enchants; ++i) {
        record->PendingRewards.push_back(Pending(RewardType::Enchant));
    }
    engine::Node& node = engine.GetScene().CreateRoot("Modal");
    node.SetActive(false);
    auto& modal = node.AddComponent<DungeonRewardsModal>();
    engine::AssetBinder forModal = binder.ForComponent(modal.TypeName());
    modal.Bind(forModal);
    modal.Dungeon = record;
    EXPECT_EQ(modal.CanCollect(), c.collectable) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, CollectRuleTest,
    ::testing::Values(CollectCase{"gold only with full bags", 0, 0, 3, 2, true},
                      CollectCase{"gear that fits", 2, 0, 1, 2, true},
                      CollectCase{"gear that does not fit", 2, 0, 2, 0, false},
                      CollectCase{"enchants that fit beside full gear bags", 0, 2, 3, 0, true},
                      CollectCase{"enchants that do not fit", 0, 1, 0, 2, false},
                      CollectCase{"both fit", 1, 1, 2, 1, true}),
    [](const auto& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// The modal as the Dungeons page opens it, over a character with room for
// `inventory` more items and `enchants` more enchants.
class RewardGridTest : public DungeonFixture {
protected:
    void SetUp() override {
        auto& config = *Asset<VersionConfigVariable>("SO_VersionConfig").Value;
        config.InventoryConfig.BaseInventoryMax = 4;
        config.InventoryConfig.BaseEnchantsMax = 4;
        record = Unlock("DG_A");
    }

    void Hold(int items, int enchants) {
        Active()->inventory.clear();
        Active()->enchants.clear();
        for (int i = 0; i < items; ++i) {
            Active()->inventory.push_back(std::make_shared<InstancedItem>());
        }
        for (int i = 0; i < enchants; ++i) {
            Active()->enchants.push_back(std::make_shared<InstancedEnchantItem>(Stat::Str, 1));
        }
    }

    DungeonRewardsModal& Open(const std::vector<RewardType>& kinds) {
        for (RewardType kind : kinds) {
            record->PendingRewards.push_back(Pending(kind));
        }
        modal = rewards.Instantiate();
        modal->Dungeon = record;
        modal->UpdateVisual();
        return *modal;
    }

    // The grid's cells in order; a blank cell has no typed reward.
    std::vector<RewardHistoryItemWidget*> Cells() const {
        std::vector<RewardHistoryItemWidget*> cells;
        for (const auto& child : modal->RewardGrid->Children()) {
            if (!child->IsDestroyPending()) {
                cells.push_back(child->GetComponent<RewardHistoryItemWidget>());
            }
        }
        return cells;
    }
    static bool Blank(const RewardHistoryItemWidget* cell) { return !cell->Item || !cell->Item->RewardItem(); }

    void RaiseInventory() { Asset<GameEventListInstancedItem>("SE_InventoryUpdatedGameEvent").Raise({}); }
    void RaiseEnchants() { Asset<GameEventListInstancedEnchantItem>("SE_EnchantsUpdatedGameEvent").Raise({}); }

    ModalTemplate<DungeonRewardsModal> rewards = MakeDungeonRewardsModalTemplate(engine.GetScene(), binder);
    std::shared_ptr<PartyDungeonInfo> record;
    DungeonRewardsModal* modal = nullptr;
};

TEST_F(RewardGridTest, OneRewardStandsAfterABlankCellAndKeepsItsOwnRoomTest) {
    Asset<VersionConfigVariable>("SO_VersionConfig").Value->InventoryConfig.BaseInventoryMax = 0;
    Open({RewardType::Gear});
    const auto cells = Cells();
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_TRUE(Blank(cells[0]));
    EXPECT_EQ(cells[1]->Item, record->PendingRewards[0]);
    EXPECT_FALSE(cells[1]->UnavailableOverride);
    EXPECT_EQ(cells[1]->ScreenModal, "DungeonsScreen");
    // No room: its own test marks it.
    EXPECT_TRUE(cells[1]->HighlightShown());
    ASSERT_EQ(modal->RewardHistoryItemWidgets().size(), 1u);
}

TEST_F(RewardGridTest, SeveralRewardsAlternateWithBlankCellsInTheRecordsOrder) {
    Open({RewardType::Gold, RewardType::Gear, RewardType::Enchant});
    const auto cells = Cells();
    ASSERT_EQ(cells.size(), 5u);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i % 2 == 1) {
            EXPECT_TRUE(Blank(cells[i])) << i;
            continue;
        }
        EXPECT_EQ(cells[i]->Item, record->PendingRewards[i / 2]) << i;
        EXPECT_EQ(cells[i]->ScreenModal, "DungeonsScreen") << i;
        EXPECT_FALSE(cells[i]->UnavailableOverride) << "everything fits";
    }
    EXPECT_EQ(modal->RewardHistoryItemWidgets().size(), 3u);
}

TEST_F(RewardGridTest, GearWithoutRoomMarksEveryTileUntilTheInventoryMakesRoomForTheGearOnly) {
    Hold(4, 0);
    Open({RewardType::Gear, RewardType::Enchant, RewardType::Gear});
    const auto& tiles = modal->RewardHistoryItemWidgets();
    ASSERT_EQ(tiles.size(), 3u);
    for (const auto& tile : tiles) {
        EXPECT_TRUE(tile->UnavailableOverride);
        EXPECT_TRUE(tile->HighlightShown());
    }
    EXPECT_FALSE(modal->CollectButton->interactable());

    // Enchant news lifts nothing from gear, however much room there is.
    RaiseEnchants();
    EXPECT_TRUE(tiles[0]->UnavailableOverride);
    EXPECT_FALSE(tiles[1]->UnavailableOverride);

    Hold(3, 0);
    RaiseInventory();
    EXPECT_TRUE(tiles[0]->UnavailableOverride) << "one free place for two gear rewards";

    Hold(2, 0);
    RaiseInventory();
    EXPECT_FALSE(tiles[0]->UnavailableOverride);
    EXPECT_FALSE(tiles[2]->UnavailableOverride);
    EXPECT_FALSE(tiles[0]->HighlightShown());
    EXPECT_TRUE(modal->CollectButton->interactable());
}

TEST_F(RewardGridTest, InventoryNewsLeavesEnchantTilesMarked) {
    Hold(4, 4);
    Open({RewardType::Gear, RewardType::Enchant});
    const auto& tiles = modal->RewardHistoryItemWidgets();
    Hold(0, 4);
    RaiseInventory();
    EXPECT_FALSE(tiles[0]->UnavailableOverride);
    EXPECT_TRUE(tiles[1]->UnavailableOverride);
    EXPECT_FALSE(modal->CollectButton->interactable()) << "the enchant still finds no room";
}

TEST_F(RewardGridTest, CapacityNewsWithoutAnActiveCharacterChangesNothing) {
    Hold(4, 0);
    Open({RewardType::Gear, RewardType::Gold});
    Heard<> taps{Asset<GameEvent>("SE_RequestPlayButtonTap")};
    Asset<ValueVariable<std::shared_ptr<PlayerCharacter>>>("SO_ActivePlayerCharacter").Value = nullptr;
    RaiseInventory();
    EXPECT_TRUE(modal->RewardHistoryItemWidgets()[0]->UnavailableOverride);
    EXPECT_TRUE(taps.raises.empty());
}

TEST_F(RewardGridTest, EveryRefreshOfCollectRequestsTheTapSound) {
    Heard<> taps{Asset<GameEvent>("SE_RequestPlayButtonTap")};
    Open({RewardType::Gear, RewardType::Gold});
    EXPECT_EQ(taps.raises.size(), 1u);
    RaiseInventory();
    EXPECT_EQ(taps.raises.size(), 2u);
}

struct SellCase {
    const char* name;
    std::vector<RewardType> kinds;
    bool offered;
};

class SellOfferTest : public RewardGridTest, public ::testing::WithParamInterface<SellCase> {};

TEST_P(SellOfferTest, SellIsOfferedOnlyForGearOrEnchants) {
    const SellCase& c = GetParam();
    Open(c.kinds);
    EXPECT_EQ(modal->SellButton->GetNode().activeSelf(), c.offered) << c.name;
    EXPECT_TRUE(modal->CollectButton->interactable()) << c.name;
    const std::size_t n = c.kinds.size();
    EXPECT_EQ(Cells().size(), n == 0 ? 0u : n == 1 ? 2u : 2 * n - 1) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Kinds, SellOfferTest,
                         ::testing::Values(SellCase{"nothing", {}, false},
                                           SellCase{"gold and a key", {RewardType::Gold, RewardType::AccessKey}, false},
                                           SellCase{"gold and gear", {RewardType::Gold, RewardType::Gear}, true},
                                           SellCase{"an enchant", {RewardType::Enchant}, true}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST_F(RewardGridTest, OnlyItsOwnRecordsUpdatesRebuildOrCloseIt) {
    Open({RewardType::Gold, RewardType::Gear});
    auto& updated = Asset<GameEventOfPartyDungeonInfo>("SE_PartyDungeonInfoUpdated");
    AddDungeon("DG_B");
    auto other = Unlock("DG_B");
    const auto before = Cells();
    updated.Raise(other);
    EXPECT_EQ(Cells(), before);

    record->PendingRewards.erase(record->PendingRewards.begin());
    updated.Raise(record);
    const auto cells = Cells();
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[1]->Item, record->PendingRewards[0]);
    EXPECT_FALSE(modal->IsClosing());

    record->PendingRewards.clear();
    updated.Raise(record);
    EXPECT_TRUE(modal->IsClosing());
}

}  // namespace
}  // namespace vr::test
