// The rewards modal: its Collect rule (room is asked for only for the kinds
// the rewards hold), its grid of tiles with blank cells between rewards, the
// no-room markers that each kind's capacity event lifts, the Sell offer, and
// how Collect, Sell and X end it or, for a refused collection, unlock it
// again.

#include "dungeons/unit/DungeonFixture.h"

#include "common/AnalyticsManager.h"
#include "dungeons/screens/DungeonListScreen.h"
#include "dungeons/screens/DungeonRewardsModal.h"
#include "framework/ListenerTable.h"
#include "gear/records/InstancedEnchantItem.h"
#include "gear/records/InstancedItem.h"
#include "loot/screens/RewardHistoryItemWidget.h"
#include "platform/cloud/Analytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"

#include <map>

namespace vr::test {
namespace {

// The analytics events with their text parameters, in order.
class AnalyticsLog : public cloud::Analytics {
public:
    using Parameters = std::map<std::string, std::string>;
    void SetAnalyticsCollectionEnabled(bool) override {}
    // Reports collection as switched on, so a caller that asks first still sends its events here.
    bool AnalyticsCollectionEnabled() const override { return true; }
    using cloud::Analytics::LogEvent;
    // Keeps only parameters whose value is text; get_if gives null for other types and they are
    // skipped. If a name is repeated, the last value wins.
    void LogEvent(std::string_view name, const std::vector<cloud::AnalyticsEventParameter>& parameters) override {
        Parameters texts;
        for (const auto& parameter : parameters) {
            if (const auto* text = std::get_if<std::string>(&parameter.Value)) {
                texts[parameter.Name] = *text;
            }
        }
        events.emplace_back(std::string(name), std::move(texts));
    }
    // Compares the whole parameter map, not a part of it. A ModalView event that also has an
    // Action is not counted when only item_name is asked for, which the close button test relies
    // on.
    int Count(const std::string& name, const Parameters& parameters) const {
        return static_cast<int>(std::count(events.begin(), events.end(), std::make_pair(name, parameters)));
    }
    std::vector<std::pair<std::string, Parameters>> events;
};

// The number of gear and enchant rewards waiting, the number of items and enchants already held,
// and whether Collect should be allowed.
struct CollectCase {
    const char* name;
    int gear;
    int enchants;
    int heldItems;
    int heldEnchants;
    bool collectable;
};

class CollectRuleTest : public DungeonFixture, public ::testing::WithParamInterface<CollectCase> {};

// Makes a waiting reward with a payload. Types other than Gear and Enchant, AccessKey among them,
// get 10 gold as payload while keeping the type asked for. Each branch sets a reward item, because
// Blank treats a cell without one as a spacer.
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
    // Room for 3 items and 2 enchants; the numbers in the cases are chosen against these two
    // limits.
    config.InventoryConfig.BaseInventoryMax = 3;
    config.InventoryConfig.BaseEnchantsMax = 2;
    for (int i = 0; i < c.heldItems; ++i) {
        Active()->inventory.push_back(std::make_shared<InstancedItem>());
    }
    for (int i = 0; i < c.heldEnchants; ++i) {
        Active()->enchants.push_back(std::make_shared<InstancedEnchantItem>(Stat::Str, 1));
    }
    auto record = Unlock("DG_A");
    // Gold is added in each case, even with full bags, so it must never count towards the room
    // needed.
    record->PendingRewards.push_back(Pending(RewardType::Gold));
    for (int i = 0; i < c.gear; ++i) {
        record->PendingRewards.push_back(Pending(RewardType::Gear));
    }
    for (int i = 0; i < c.enchants; ++i) {
        record->PendingRewards.push_back(Pending(RewardType::Enchant));
    }
    engine::Node& node = engine.GetScene().CreateRoot("Modal");
    // The node is switched off before the component is added, so the modal does not become active
    // before its assets and record are set. CanCollect has to answer in that state too.
    node.SetActive(false);
    auto& modal = node.AddComponent<DungeonRewardsModal>();
    engine::AssetBinder forModal = binder.ForComponent(modal.TypeName());
    modal.Bind(forModal);
    modal.Dungeon = record;
    EXPECT_EQ(modal.CanCollect(), c.collectable) << c.name;
}

// Held plus waiting may reach the limit but not pass it. One item and 2 gear make 3 of 3 and fit;
// 2 and 2 make 4 and do not. Three held items do not matter when only enchants wait, and 2
// enchants held plus 1 waiting make 3 of 2. In the last case both kinds exactly fill their limits.
INSTANTIATE_TEST_SUITE_P(
    Rooms, CollectRuleTest,
    ::testing::Values(CollectCase{"gold only with full bags", 0, 0, 3, 2, true},
                      CollectCase{"gear that fits", 2, 0, 1, 2, true},
                      CollectCase{"gear that does not fit", 2, 0, 2, 0, false},
                      CollectCase{"enchants that fit beside full gear bags", 0, 2, 3, 0, true},
                      CollectCase{"enchants that do not fit", 0, 1, 0, 2, false},
                      CollectCase{"both fit", 1, 1, 2, 1, true}),
    [](const auto& info) {
        // GoogleTest does not accept spaces in a parameter name, so they become underscores.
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
        AnalyticsManager::Connect(&analytics, nullptr);
        StandInForTheModalStack();
    }

    // Replaces what the character holds but raises no event. The modal learns of it only when the
    // test calls RaiseInventory or RaiseEnchants afterwards.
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

    // Adds to the rewards already waiting, so a second call would show the earlier ones as well.
    // The record is set before UpdateVisual, which builds the grid from it.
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
            // After a rebuild the old cells can still be children until their destruction is
            // carried out. Without this test they would be counted together with the new ones.
            if (!child->IsDestroyPending()) {
                cells.push_back(child->GetComponent<RewardHistoryItemWidget>());
            }
        }
        return cells;
    }
    static bool Blank(const RewardHistoryItemWidget* cell) { return !cell->Item || !cell->Item->RewardItem(); }

    // The listeners capture this fixture and AnalyticsManager holds a pointer to its log, so both
    // are released before the fixture's members go away.
    void TearDown() override {
        answers.Disable();
        AnalyticsManager::Connect(nullptr, nullptr);
    }

    // The page's modal stack: a request to remove its top modal closes this one.
    void StandInForTheModalStack() {
        // The listener table is given the address of this pointer, not the event itself, so the
        // pointer is a member and not a local.
        removeTop = &Asset<GameEvent>("SE_RemoveTopModalInStack");
        answers.Add(&removeTop, [this] {
            ++removals;
            // No modal exists until Open has run, so a removal before that is only counted.
            if (modal) {
                modal->Close();
            }
        });
        answers.Enable();
    }
    // The reward redemption: every collection request is answered at once.
    void AnswerCollections(RedeemRewardResponse response) {
        redeemRequest = &Asset<GameEventOfPartyDungeonInfo>("SE_RedeemDungeonRewards");
        // The table is switched off while the row is added and on again afterwards, so the new
        // listener is connected together with the stack's.
        answers.Disable();
        answers.Add(&redeemRequest, [this, response](const std::shared_ptr<PartyDungeonInfo>& dungeon) {
            // Noted before the answer is raised. The answer runs inside the request, so when a
            // press returns, the modal has already dealt with it.
            collectionsAsked.push_back(dungeon);
            Asset<GameEventRedeemRewardResponse>("SE_RedeemPendingRewardsResponse").Raise(response);
        });
        answers.Enable();
    }
    void Frames(double seconds) {
        // Runs steps of 0.1 seconds of real time. The small margin stops rounding in the repeated
        // addition from adding a frame: 0.4 seconds gives 4 frames, not 5.
        for (double t = 0.0; t < seconds - 1e-6; t += 0.1) {
            engine.Frame(0.1f);
        }
    }
    bool Interactable(const engine::Handle<ui::Button>& button) const { return button->interactable(); }

    // The list sent along is empty on purpose. The modal has to look at what the active character
    // holds; if it trusted this list, the bags would always seem empty.
    void RaiseInventory() { Asset<GameEventListInstancedItem>("SE_InventoryUpdatedGameEvent").Raise({}); }
    void RaiseEnchants() { Asset<GameEventListInstancedEnchantItem>("SE_EnchantsUpdatedGameEvent").Raise({}); }

    ModalTemplate<DungeonRewardsModal> rewards = MakeDungeonRewardsModalTemplate(engine.GetScene(), binder);
    std::shared_ptr<PartyDungeonInfo> record;
    // Null until Open; the instantiated modal is only borrowed here.
    DungeonRewardsModal* modal = nullptr;
    AnalyticsLog analytics;
    GameEvent* removeTop = nullptr;
    GameEventOfPartyDungeonInfo* redeemRequest = nullptr;
    ListenerTable answers;
    int removals = 0;
    std::vector<std::shared_ptr<PartyDungeonInfo>> collectionsAsked;
};

TEST_F(RewardGridTest, OneRewardStandsAfterABlankCellAndKeepsItsOwnRoomTest) {
    // A limit of 0 leaves no place even for one item, and it has to be set before Open builds the
    // tile.
    Asset<VersionConfigVariable>("SO_VersionConfig").Value->InventoryConfig.BaseInventoryMax = 0;
    Open({RewardType::Gear});
    const auto cells = Cells();
    // A single reward still gets two cells, the blank one first. With several rewards the blanks
    // stand only between them.
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_TRUE(Blank(cells[0]));
    EXPECT_EQ(cells[1]->Item, record->PendingRewards[0]);
    // The override is for grids of several rewards. A lone tile is marked by its own room test, so
    // its highlight shows while the override stays off.
    EXPECT_FALSE(cells[1]->UnavailableOverride);
    EXPECT_EQ(cells[1]->ScreenModal, "DungeonsScreen");
    // No room: its own test marks it.
    EXPECT_TRUE(cells[1]->HighlightShown());
    // The modal's own widget list holds rewards only, without the blank cells.
    ASSERT_EQ(modal->RewardHistoryItemWidgets().size(), 1u);
}

TEST_F(RewardGridTest, SeveralRewardsAlternateWithBlankCellsInTheRecordsOrder) {
    Open({RewardType::Gold, RewardType::Gear, RewardType::Enchant});
    const auto cells = Cells();
    // Three rewards and the two blanks between them: 2 * 3 - 1 = 5.
    ASSERT_EQ(cells.size(), 5u);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // Odd positions are blanks, even ones rewards, so cell 4 shows reward 4 / 2 = 2.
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

// Four of 4 places are taken and two gear rewards wait. At opening the lack of room marks each
// tile, the enchant included, but later each kind is released only by its own event.
TEST_F(RewardGridTest, GearWithoutRoomMarksEveryTileUntilTheInventoryMakesRoomForTheGearOnly) {
    Hold(4, 0);
    Open({RewardType::Gear, RewardType::Enchant, RewardType::Gear});
    // The reference is used across the events below, so capacity news has to update these tiles in
    // place and not rebuild the grid.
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
    // 3 held plus 2 waiting is 5, above the limit of 4, so neither gear tile is released for the
    // one place.
    EXPECT_TRUE(tiles[0]->UnavailableOverride) << "one free place for two gear rewards";

    Hold(2, 0);
    RaiseInventory();
    // 2 held plus 2 waiting is exactly 4, so both gear tiles are released together.
    EXPECT_FALSE(tiles[0]->UnavailableOverride);
    EXPECT_FALSE(tiles[2]->UnavailableOverride);
    EXPECT_FALSE(tiles[0]->HighlightShown());
    EXPECT_TRUE(modal->CollectButton->interactable());
}

TEST_F(RewardGridTest, InventoryNewsLeavesEnchantTilesMarked) {
    // Both kinds start without room. Then only the items are cleared: 0 + 1 fits, while 4 + 1
    // enchants do not, and Collect needs both to fit.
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
    // Starts listening after Open, so the tap requested by the opening itself is not counted.
    Heard<> taps{Asset<GameEvent>("SE_RequestPlayButtonTap")};
    Asset<ValueVariable<std::shared_ptr<PlayerCharacter>>>("SO_ActivePlayerCharacter").Value = nullptr;
    RaiseInventory();
    EXPECT_TRUE(modal->RewardHistoryItemWidgets()[0]->UnavailableOverride);
    // A refresh of Collect would request the tap sound, so silence shows that the handler stopped
    // before reaching it.
    EXPECT_TRUE(taps.raises.empty());
}

TEST_F(RewardGridTest, EveryRefreshOfCollectRequestsTheTapSound) {
    // Listens before Open, because the opening refresh is the first of the two requests counted
    // here.
    Heard<> taps{Asset<GameEvent>("SE_RequestPlayButtonTap")};
    Open({RewardType::Gear, RewardType::Gold});
    EXPECT_EQ(taps.raises.size(), 1u);
    RaiseInventory();
    EXPECT_EQ(taps.raises.size(), 2u);
}

// The kinds of waiting rewards and whether the Sell button should be shown for them.
struct SellCase {
    const char* name;
    std::vector<RewardType> kinds;
    bool offered;
};

class SellOfferTest : public RewardGridTest, public ::testing::WithParamInterface<SellCase> {};

// Checks Sell, Collect and the cell count for one set of rewards. Collect stays usable even when
// nothing waits, since there is nothing without room.
TEST_P(SellOfferTest, SellIsOfferedOnlyForGearOrEnchants) {
    const SellCase& c = GetParam();
    Open(c.kinds);
    EXPECT_EQ(modal->SellButton->GetNode().activeSelf(), c.offered) << c.name;
    EXPECT_TRUE(modal->CollectButton->interactable()) << c.name;
    const std::size_t n = c.kinds.size();
    // No reward gives no cells, one gives a blank and a tile, and n give 2n - 1, so two rewards
    // make 3 cells.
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
    // The cells are compared as pointers, so even a rebuild with the same content would fail.
    EXPECT_EQ(Cells(), before);

    // Removes the gold and leaves the gear, so the grid changes to its form for a single reward.
    record->PendingRewards.erase(record->PendingRewards.begin());
    updated.Raise(record);
    const auto cells = Cells();
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[1]->Item, record->PendingRewards[0]);
    EXPECT_FALSE(modal->IsClosing());

    // An update that leaves nothing waiting closes the modal, while the one before, with a reward
    // left, did not.
    record->PendingRewards.clear();
    updated.Raise(record);
    EXPECT_TRUE(modal->IsClosing());
}

// The refusal sent back, the term the banner must show for it, and the speed at which game time
// runs.
struct RefusalCase {
    const char* name;
    RedeemRewardResponse response;
    const char* term;
    float timeScale;
};

class RefusedCollectionTest : public RewardGridTest, public ::testing::WithParamInterface<RefusalCase> {};

// Presses Collect, gets the refusal at once, and follows the banner and both buttons until they
// are released. The rewards must stay where they are.
TEST_P(RefusedCollectionTest, ShowsWhyForThreeSecondsOfGameTimeThenUnlocksBothButtons) {
    const RefusalCase& c = GetParam();
    engine.GetTime().setTimeScale(c.timeScale);
    AnswerCollections(c.response);
    Open({RewardType::Gear, RewardType::Enchant});
    ASSERT_TRUE(Interactable(modal->CollectButton));

    modal->CollectButton->Press();
    ASSERT_EQ(collectionsAsked.size(), 1u) << c.name;
    EXPECT_EQ(collectionsAsked[0], record);
    EXPECT_TRUE(modal->RedeemFailedView->activeSelf()) << c.name;
    EXPECT_EQ(modal->RedeemFailedText->Term(), c.term) << c.name;
    EXPECT_FALSE(Interactable(modal->CollectButton));
    EXPECT_FALSE(Interactable(modal->SellButton));

    // Just short of three seconds of game time.
    Frames(2.8 / c.timeScale);
    EXPECT_TRUE(modal->RedeemFailedView->activeSelf()) << c.name;
    EXPECT_FALSE(Interactable(modal->CollectButton)) << c.name;
    EXPECT_FALSE(Interactable(modal->SellButton)) << c.name;

    // Brings game time to about 3.2 seconds at either speed, past the limit.
    Frames(0.4 / c.timeScale);
    EXPECT_FALSE(modal->RedeemFailedView->activeSelf()) << c.name;
    EXPECT_TRUE(Interactable(modal->CollectButton)) << c.name;
    EXPECT_TRUE(Interactable(modal->SellButton)) << c.name;
    EXPECT_EQ(record->PendingRewards.size(), 2u);
    EXPECT_EQ(removals, 0);
    // Collect is logged only once a collection succeeds, so the press that was refused leaves no
    // event.
    EXPECT_EQ(analytics.Count("ButtonSelect", {{"item_name", "DungeonRewards_Collect"}}), 0);

    // Another screen's collection answer is not this modal's.
    Asset<GameEventRedeemRewardResponse>("SE_RedeemPendingRewardsResponse").Raise(RedeemRewardResponse::Success);
    // Once the refusal has ended the modal no longer waits for an answer, so a Success it did not
    // ask for must not close it.
    EXPECT_FALSE(modal->IsClosing());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RefusedCollectionTest,
    ::testing::Values(RefusalCase{"inventory full", RedeemRewardResponse::InventoryFull, "REW/REW_InventoryFull", 1.0f},
                      RefusalCase{"enchants full", RedeemRewardResponse::EnchantsFull, "REW/REW_EnchantsFull", 1.0f},
                      RefusalCase{"inventory full at double speed", RedeemRewardResponse::InventoryFull,
                                  "REW/REW_InventoryFull", 2.0f}),
    [](const auto& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// The room disappears between opening and collecting. When the wait ends, Sell is simply released,
// while Collect is judged again by the room: 4 held plus 1 waiting is over the limit of 4.
TEST_F(RewardGridTest, ARefusalWhileTheRoomIsGoneUnlocksSellButCollectFollowsTheRoom) {
    AnswerCollections(RedeemRewardResponse::InventoryFull);
    Open({RewardType::Gear});
    // The bags filled without news reaching the modal.
    Hold(4, 0);
    modal->OnCollectButtonSelected();
    Frames(3.2);
    EXPECT_TRUE(Interactable(modal->SellButton));
    EXPECT_FALSE(Interactable(modal->CollectButton)) << "a Collect that shows no room takes no press";
}

// The press runs the whole chain before it returns: request, answer, log entry, removal from the
// stack, and Closed. That is why the results can be checked without a frame in between.
TEST_F(RewardGridTest, ASuccessfulCollectionLogsTheCollectAndClosesTheModalOnce) {
    AnswerCollections(RedeemRewardResponse::Success);
    Open({RewardType::Gold, RewardType::Gear});
    Heard<> listUpdates{Asset<GameEvent>("SE_DungeonListUpdated")};
    int closed = 0;
    modal->Closed = [&closed] { ++closed; };

    modal->CollectButton->Press();
    EXPECT_EQ(collectionsAsked.size(), 1u);
    EXPECT_EQ(removals, 1);
    EXPECT_TRUE(modal->IsClosing());
    EXPECT_FALSE(modal->RedeemFailedView->activeSelf());
    EXPECT_EQ(analytics.Count("ButtonSelect", {{"item_name", "DungeonRewards_Collect"}}), 1);
    EXPECT_EQ(listUpdates.raises.size(), 1u);
    // Closing must report once only, even though the stack's removal is what calls Close.
    EXPECT_EQ(closed, 1);

    // The dungeon list hears the very event the modal raises.
    engine::Node& page = engine.GetScene().CreateRoot("Dungeons");
    page.SetActive(false);
    auto& list = page.AddComponent<DungeonListScreen>();
    engine::AssetBinder forList = binder.ForComponent(list.TypeName());
    list.Bind(forList);
    // Compares event pointers. Both components have to be bound to one asset, or the list would
    // miss the update raised by the modal.
    EXPECT_EQ(list.SE_DungeonListUpdated, modal->SE_DungeonListUpdated);
}

// With no record there is nothing to ask for, so the modal goes straight to its removal.
TEST_F(RewardGridTest, CollectWithoutARecordClosesWithoutAsking) {
    AnswerCollections(RedeemRewardResponse::Success);
    Open({});
    modal->Dungeon = nullptr;
    modal->OnCollectButtonSelected();
    EXPECT_TRUE(collectionsAsked.empty());
    EXPECT_EQ(removals, 1);
    EXPECT_TRUE(modal->IsClosing());
}

// No listener here answers the sale, so the state between request and answer can be looked at:
// both buttons locked, modal still open.
TEST_F(RewardGridTest, ASaleClosesTheModalWhateverItsAnswer) {
    Open({RewardType::Gear, RewardType::Enchant});
    auto& sale = Asset<GameEventOfPartyDungeonInfo>("SE_SellDungeonRewards");
    Heard<std::shared_ptr<PartyDungeonInfo>> sales{sale};
    Heard<> taps{Asset<GameEvent>("SE_RequestPlayButtonTap")};

    modal->SellButton->Press();
    ASSERT_EQ(sales.raises.size(), 1u);
    EXPECT_EQ(std::get<0>(sales.raises[0]), record);
    EXPECT_EQ(taps.raises.size(), 1u);
    EXPECT_EQ(analytics.Count("ButtonSelect", {{"item_name", "DungeonRewards_Sell"}}), 1);
    EXPECT_FALSE(Interactable(modal->SellButton));
    EXPECT_FALSE(Interactable(modal->CollectButton));
    EXPECT_FALSE(modal->IsClosing()) << "nothing closes before the answer";

    // Even a failed sale closes the modal; the answer only tells it that the wait is over.
    Asset<GameEventBool>("SE_SellDungeonRewardsSuccess").Raise(false);
    EXPECT_EQ(removals, 1);
    EXPECT_TRUE(modal->IsClosing());
}

TEST_F(RewardGridTest, TheCloseButtonLogsTheClosingAndClosesTheModal) {
    Open({RewardType::Gear});
    engine::Node& stack = engine.GetScene().CreateRoot("Stack");
    // Moves the modal under the stack node and logs the view, so this has to come before the check
    // for the opening event.
    modal->RenderContents(&stack);
    EXPECT_EQ(modal->GetNode().Parent(), &stack);
    EXPECT_EQ(analytics.Count("ModalView", {{"item_name", "MODAL_DungeonRewards"}}), 1);

    Heard<> taps{Asset<GameEvent>("SE_RequestPlayButtonTap")};
    // The button is looked up by name inside the container, so renaming that node breaks this
    // test.
    engine::Node* x = modal->Container->GetNode().Find("XButton");
    ASSERT_NE(x, nullptr);
    x->GetComponent<ui::Button>()->Press();
    EXPECT_EQ(taps.raises.size(), 1u);
    // The same event name as at opening, told apart by the additional Action parameter.
    EXPECT_EQ(analytics.Count("ModalView", {{"item_name", "MODAL_DungeonRewards"}, {"Action", "Closed"}}), 1);
    EXPECT_EQ(removals, 1);
    EXPECT_TRUE(modal->IsClosing());
    EXPECT_EQ(record->PendingRewards.size(), 1u) << "closing leaves the rewards waiting";
}

}  // namespace
}  // namespace vr::test
