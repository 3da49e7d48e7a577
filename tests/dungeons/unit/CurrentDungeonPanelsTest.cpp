// The running dungeon outside its page: the footer panel (title box bounds,
// room line, potion stacks, the way to the Dungeons page) and the loot strip
// (only this dungeon's room and chest drops, newest first, steady for equal
// dates, following the history as records leave it).

#include "dungeons/unit/DungeonFixture.h"

#include "app/navigation/SubscreenName.h"
#include "buffs/records/InstancedPotion.h"
#include "common/LocalizedStringExtensions.h"
#include "dungeons/screens/CurrentDungeonInfo.h"
#include "dungeons/screens/CurrentDungeonRewards.h"
#include "loot/records/RewardHistory.h"
#include "loot/screens/RewardHistoryItemWidget.h"
#include "platform/ui/Button.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace vr::test {
namespace {

// Every text measures the width it is told to.
class FixedWidthMeasurer final : public ui::ITextMeasurer {
public:
    // The font size serves as the height, and the text, style and width limit are ignored, so one
    // assignment to width decides what the next panel measures.
    ui::SizeF Measure(const std::string&, float fontSize, bool, bool, float) override { return {width, fontSize}; }
    float width = 0.0f;
};

// Takes the first parameter whose name matches exactly. A missing name gives an empty string, so
// an expected "1" then fails as a plain mismatch.
std::string Param(const ui::LocalizedText& text, const std::string& name) {
    for (const auto& [key, value] : text.Parameters()) {
        if (key == name) {
            return value;
        }
    }
    return {};
}

class CurrentDungeonPanelTest : public DungeonFixture {
protected:
    CurrentDungeonPanelTest() {
        ui.SetTextMeasurer(&measurer);
        parent.AddComponent<ui::RectTransform>();
    }
    // The measurer is declared after ui and so is destroyed before it. Clearing the pointer here
    // keeps ui from holding a dead measurer while it is torn down.
    ~CurrentDungeonPanelTest() override { ui.SetTextMeasurer(nullptr); }

    // A run of DG_A in its third room, in the dungeon combat mode.
    std::shared_ptr<InstancedDungeon> Running(CombatMode mode = CombatMode::Vaultreach) {
        auto run = std::make_shared<InstancedDungeon>();
        run->DungeonIdKey = "DG_A";
        run->Item = gateway.dungeons["DG_A"];
        // The index counts from zero, so 2 is shown as room 3.
        run->CurrentRoomIndex = 2;
        Run() = run;
        Asset<CombatModeVariable>("SO_CurrentCombatMode").SetValue(mode);
        return run;
    }
    // Each call builds another panel under the same parent, from the run, mode and measured width
    // of that moment. Set those first, and destroy the old panel if only one should remain.
    CurrentDungeonInfo& Panel() {
        return *BuildCurrentDungeonInfo(parent, binder).GetComponent<CurrentDungeonInfo>();
    }

    ui::UiSystem ui{engine};
    FixedWidthMeasurer measurer;
    engine::Node& parent = engine.GetScene().CreateRoot("Footer");
};

TEST_F(CurrentDungeonPanelTest, TheTitleBoxTakesTheNamesWidthWithinItsBounds) {
    Running();
    // The bounds are 100 and 160: a measured 60 is raised to 100, 130 lies between them and is
    // kept, and 400 is cut to 160.
    for (const auto& [preferred, expected] : {std::pair{60.0f, 100.0f}, {130.0f, 130.0f}, {400.0f, 160.0f}}) {
        measurer.width = preferred;
        CurrentDungeonInfo& panel = Panel();
        EXPECT_FLOAT_EQ(panel.DungeonTitleRect->sizeDelta().x, expected) << preferred;
        // The text node has a rectangle of its own, which must get the same width as the title box
        // around it.
        const auto* own = panel.DungeonTitleText->GetNode().GetComponent<ui::RectTransform>();
        EXPECT_FLOAT_EQ(own->sizeDelta().x, expected) << preferred;
        EXPECT_EQ(panel.DungeonTitleLocalize->Term(), LocalizedStringExtensions::ToI2LocalizationTerm("DGN/DG_A"));
        panel.GetNode().Destroy();
    }
}

TEST_F(CurrentDungeonPanelTest, OutsideTheDungeonModeOrWithoutARunItChangesNothing) {
    // A measured 400 would widen the title to its upper bound if the panel were filled, so finding
    // the minimum width below shows that the name was never applied.
    measurer.width = 400.0f;
    Running(CombatMode::Questing);
    CurrentDungeonInfo& questing = Panel();
    EXPECT_TRUE(questing.DungeonTitleLocalize->Term().empty());
    EXPECT_FLOAT_EQ(questing.DungeonTitleRect->sizeDelta().x, CurrentDungeonInfo::kTitleMinWidth);
    // The run stands at index 2 and would read "3"; "1" is what the line holds while no run has
    // been applied.
    EXPECT_EQ(Param(*questing.RoomNumParams, "RoomNum"), "1");

    Running();
    // Running() has just put the dungeon mode back, so the missing run is now the one thing that
    // keeps the two events from changing the panel.
    Run() = nullptr;
    Asset<GameEvent>("SE_CurrentDungeonUpdated").Raise();
    Asset<GameEvent>("SE_DungeonEncounterComplete").Raise();
    EXPECT_TRUE(questing.DungeonTitleLocalize->Term().empty());
    EXPECT_EQ(Param(*questing.RoomNumParams, "RoomNum"), "1");
}

TEST_F(CurrentDungeonPanelTest, TheRoomLineFollowsTheRunRoomByRoom) {
    const auto run = Running();
    CurrentDungeonInfo& panel = Panel();
    EXPECT_EQ(Param(*panel.RoomNumParams, "RoomNum"), "3");
    EXPECT_EQ(Param(*panel.RoomNumParams, "TotalRooms"), std::to_string(run->CalculatedRoomCount()));
    // The index moves before the event is raised, because the panel reads the run when the event
    // arrives.
    run->CurrentRoomIndex = 3;
    Asset<GameEvent>("SE_DungeonEncounterComplete").Raise();
    EXPECT_EQ(Param(*panel.RoomNumParams, "RoomNum"), "4");
}

TEST_F(CurrentDungeonPanelTest, ThePotionCountAddsTheActiveStacksOnly) {
    Running();
    CurrentDungeonInfo& panel = Panel();
    auto& potions = *Asset<InstancedPotionListVariable>("SO_Potions").Values();
    // The middle potion gets no activation at all, so the sum has to skip a null one: 2 + 3 = 5.
    for (int stacks : {2, 0, 3}) {
        auto potion = std::make_shared<InstancedPotion>();
        if (stacks > 0) {
            potion->Activated = std::make_shared<ActivatedPotion>();
            potion->Activated->Stacks = stacks;
        }
        potions.push_back(potion);
    }
    // Adding to the list announces nothing, so the text keeps its old count until an event is
    // raised.
    EXPECT_EQ(panel.ActivePotionsText->text(), "0");
    Asset<GameEvent>("SE_InstancedPotionsUpdated").Raise();
    EXPECT_EQ(panel.ActivePotionsText->text(), "5");
    potions[1]->Activated = std::make_shared<ActivatedPotion>();
    potions[1]->Activated->Stacks = 1;
    // The event carries one potion, yet the text must show the total over the whole list: 2 + 1 +
    // 3 = 6.
    Asset<GameEventInstancedPotion>("SE_InstancedPotionUpdated").Raise(potions[1]);
    EXPECT_EQ(panel.ActivePotionsText->text(), "6");
}

TEST_F(CurrentDungeonPanelTest, ATapGoesToTheDungeonsPageWithItsSounds) {
    Running();
    CurrentDungeonInfo& panel = Panel();
    // The listeners have to exist before the press, since they record raises as they happen.
    Heard<> taps{Asset<GameEvent>("SE_RequestPlayButtonTap")};
    Heard<> swipes{Asset<GameEvent>("SE_RequestPlayPageSwipe")};
    Heard<SubscreenName> shown{Asset<GameEventOfSubscreenName>("SE_RequestSetSubscreenByName")};
    panel.GetNode().GetComponent<ui::Button>()->Press();
    EXPECT_EQ(taps.raises.size(), 1u);
    EXPECT_EQ(swipes.raises.size(), 1u);
    ASSERT_EQ(shown.raises.size(), 1u);
    EXPECT_EQ(std::get<0>(shown.raises[0]), SubscreenName::DungeonsScreen);
}

class LootStripTest : public DungeonFixture {
protected:
    // The run gets an id but no dungeon record, as the strip picks its drops by id. The strip is
    // not built here, so that each test can fill the history first.
    LootStripTest() {
        parent.AddComponent<ui::RectTransform>();
        auto run = std::make_shared<InstancedDungeon>();
        run->DungeonIdKey = "DG_A";
        Run() = run;
    }

    // Appends by default; front puts the record at the head, where the history keeps its newest.
    // The returned pointer lets a test compare the shown records by identity.
    std::shared_ptr<RewardHistoryItem> Add(DropSource source, const std::string& id, std::int64_t date,
                                           bool front = false) {
        auto record = std::make_shared<RewardHistoryItem>();
        record->Source = source;
        record->SourceId = id;
        record->CreatedDate = date;
        auto gold = std::make_shared<GoldReward>();
        gold->Amount = 5;
        record->SetRewardItem(gold);
        auto& items = History();
        items.insert(front ? items.begin() : items.end(), record);
        return record;
    }
    std::vector<std::shared_ptr<RewardHistoryItem>>& History() {
        return Asset<RewardHistoryVariable>("SO_RewardHistory").Value()->historyItems;
    }
    void Updated() { Asset<GameEvent>("SE_RewardHistoryUpdated").Raise(); }
    // The records the strip shows, left to right.
    std::vector<std::shared_ptr<RewardHistoryItem>> Shown() const {
        std::vector<std::shared_ptr<RewardHistoryItem>> shown;
        for (const auto& child : strip->RewardsContainer->Children()) {
            // A destroyed tile stays among the children until a frame has passed, so tiles already
            // marked must be skipped to see what the strip shows now.
            if (!child->IsDestroyPending()) {
                shown.push_back(child->GetComponent<RewardHistoryItemWidget>()->Item);
            }
        }
        return shown;
    }

    engine::Node& parent = engine.GetScene().CreateRoot("Overlay");
    // Null until a test builds the strip; Shown() must not be called before that.
    CurrentDungeonRewards* strip = nullptr;
};

TEST_F(LootStripTest, OnlyThisDungeonsRoomAndChestDropsShowNewestFirst) {
    // The records left out fail on one point each: a quest source, another dungeon, an event
    // source, and an id that differs only in case. Two of them carry the latest dates, 50 and 60,
    // so a missing filter would put them in front.
    Add(DropSource::Quest, "DG_A", 50);
    Add(DropSource::Dungeon, "DG_B", 40);
    const auto room = Add(DropSource::Dungeon, "DG_A", 10);
    const auto chest = Add(DropSource::DungeonChest, "DG_A", 30);
    Add(DropSource::EventDungeon, "DG_A", 20);
    Add(DropSource::Dungeon, "dg_a", 60);
    strip = &BuildCurrentDungeonRewards(parent, binder, nullptr);
    EXPECT_EQ(Shown(), (std::vector{chest, room}));
}

TEST_F(LootStripTest, RecordsOfEqualDatesKeepTheirPlaceAndNewOnesFollow) {
    const auto first = Add(DropSource::Dungeon, "DG_A", 10);
    strip = &BuildCurrentDungeonRewards(parent, binder, nullptr);
    // The history lists the newest first; a naive rebuild would put these before `first`.
    const auto second = Add(DropSource::DungeonChest, "DG_A", 10, true);
    const auto newest = Add(DropSource::Dungeon, "DG_A", 20, true);
    Updated();
    // The date 20 leads. The second record shares date 10 with the first and comes before it in
    // the history, but the tile already shown keeps its place and the new one goes behind it.
    EXPECT_EQ(Shown(), (std::vector{newest, first, second}));
    // Children still waiting to be destroyed are counted here, so exactly 3 means that the first
    // tile was kept and not replaced by a new one.
    EXPECT_EQ(strip->RewardsContainer->Children().size(), 3u);
}

TEST_F(LootStripTest, RecordsThatLeaveTheHistoryLoseTheirTiles) {
    const auto a = Add(DropSource::Dungeon, "DG_A", 10);
    const auto b = Add(DropSource::Dungeon, "DG_A", 20);
    strip = &BuildCurrentDungeonRewards(parent, binder, nullptr);
    // Records were appended, so the first entry is the older one, a.
    History().erase(History().begin());
    Updated();
    EXPECT_EQ(Shown(), (std::vector{b}));
    History().clear();
    Updated();
    EXPECT_TRUE(Shown().empty());
    // The update only marks the tiles; the frame is what takes them out of the container.
    Frames(1);
    EXPECT_TRUE(strip->RewardsContainer->Children().empty());
}

TEST_F(LootStripTest, ANewRunOfAnotherDungeonShowsOnlyItsOwnLoot) {
    const auto a = Add(DropSource::Dungeon, "DG_A", 10);
    strip = &BuildCurrentDungeonRewards(parent, binder, nullptr);
    Run() = nullptr;
    Updated();
    EXPECT_EQ(Shown(), (std::vector{a})) << "without a run the strip stays as it is";
    auto run = std::make_shared<InstancedDungeon>();
    run->DungeonIdKey = "DG_B";
    Run() = run;
    const auto b = Add(DropSource::DungeonChest, "DG_B", 5);
    // The history still holds the DG_A record, so its tile must go because the run's id changed,
    // not because the record left.
    Updated();
    EXPECT_EQ(Shown(), (std::vector{b}));
}

}  // namespace
}  // namespace vr::test
