// The event dungeon's rewards modal on the shared rewards-modal base: its
// Sell is the tracker's sale of the event record, its record's updates
// redraw or close it, and its close asks the event tab to reload; the
// failed notice names the room reached.

#include "EventFixture.h"

#include "characters/records/PlayerCharacter.h"
#include "events/modals/EventDungeonModals.h"
#include "events/records/DungeonEvent.h"
#include "gear/records/InstancedItem.h"
#include "loot/records/TypedRewards.h"
#include "platform/ui/Button.h"
#include "platform/ui/LocalizedText.h"

namespace vr::test {
namespace {

using vr::testing::EventRecorder;

class EventModalsTest : public EventFixture {
protected:
    EventModalsTest() {
        // One gear and one gold reward are set as pending below: the gear is what makes a sale
        // possible, and a test can remove it to be left with gold only.
        AddEventRunAliases(aliases);
        Asset<ValueVariable<std::shared_ptr<PlayerCharacter>>>("SO_ActivePlayerCharacter").Value =
            std::make_shared<PlayerCharacter>();
        config->InventoryConfig.BaseInventoryMax = 10;
        config->InventoryConfig.BaseEnchantsMax = 10;
        record->DungeonId = "EVD_A";
        auto gear = std::make_shared<GearReward>();
        gear->Item = std::make_shared<InstancedItem>();
        gear->Item->UniqueId = "G1";
        record->PendingRewards = {Item(gear, RewardType::Gear), Item(Gold(), RewardType::Gold)};
        // The record's owner is the player's event status, as in the game.
        auto event = std::make_shared<PlayerEvent>();
        // The event holds the same record object as the fixture, so a change made through either
        // one is seen by both.
        event->Dungeons() = {record};
        status->PlayerEvent = event;
    }
    // The type is set beside the reward because the two are separate fields; the caller has to
    // pass a type that fits the reward.
    static std::shared_ptr<RewardHistoryItem> Item(std::shared_ptr<IReward> reward, RewardType type) {
        auto item = std::make_shared<RewardHistoryItem>();
        item->RewardType = type;
        item->SetRewardItem(std::move(reward));
        return item;
    }
    static std::shared_ptr<GoldReward> Gold() {
        auto gold = std::make_shared<GoldReward>();
        gold->Amount = 10;
        return gold;
    }
    // Draws a modal for the fixture's record. The record must be assigned before UpdateVisual,
    // which reads it. The template is kept in a member so that it outlives this call.
    EventDungeonRewardsModal& Open() {
        rewards = MakeEventDungeonRewardsModalTemplate(engine.GetScene(), binder);
        EventDungeonRewardsModal* modal = rewards.Instantiate();
        modal->Dungeon = record;
        modal->UpdateVisual();
        return *modal;
    }

    // The combat area's opener of the rewards modal, as the game's is.
    std::function<IModalView*(const std::shared_ptr<PlayerEventDungeon>&, std::function<void()>)> RewardsOpener() {
        // The template is made once, when the opener is requested, and each call of the opener
        // makes a modal of its own from it. The returned function captures the fixture and so must
        // not be used after it.
        rewards = MakeEventDungeonRewardsModalTemplate(engine.GetScene(), binder);
        return [this](const std::shared_ptr<PlayerEventDungeon>& waiting, std::function<void()> closed) -> IModalView* {
            EventDungeonRewardsModal* modal = rewards.Instantiate();
            // The callback is handed over before the modal is drawn, so it is in place whenever
            // the modal closes.
            modal->Closed = std::move(closed);
            modal->Dungeon = waiting;
            modal->UpdateVisual();
            return modal;
        };
    }

    // Initialised here and not in the constructor's body, which already fills it.
    std::shared_ptr<PlayerEventDungeon> record = std::make_shared<PlayerEventDungeon>();
    ModalTemplate<EventDungeonRewardsModal> rewards;
    // The modal does not remove itself but asks the stack to do so, and this recorder counts those
    // requests. As a member it listens from before a test opens its first modal.
    EventRecorder<> closes{Asset<GameEvent>("SE_RemoveTopModalInStack")};
};

// The modal hands the sale over and then waits. It may not close on the tap, only on the answer,
// since the sale is carried out elsewhere.
TEST_F(EventModalsTest, SellIsTheTrackersSaleOfTheEventRecordAndItsAnswerClosesTheModal) {
    EventRecorder<std::shared_ptr<PlayerEventDungeon>> sales(
        Asset<GameEventOfPlayerEventDungeon>("SE_SellEventDungeonRewards"));
    EventDungeonRewardsModal& modal = Open();
    ASSERT_TRUE(modal.SellButton);
    EXPECT_TRUE(modal.SellButton->GetNode().activeSelf()) << "gear can be sold";
    EXPECT_TRUE(modal.CollectButton->interactable());
    EXPECT_EQ(modal.RewardHistoryItemWidgets().size(), 2u);
    modal.OnSellButtonSelected();
    ASSERT_EQ(sales.raises.size(), 1u);
    // The very record is passed on, not a copy, so that the receiver works on the player's own
    // rewards.
    EXPECT_EQ(std::get<0>(sales.raises[0]), record);
    // Both buttons are locked while the answer is pending, so the same rewards can be neither sold
    // twice nor collected during the sale.
    EXPECT_FALSE(modal.SellButton->interactable());
    EXPECT_FALSE(modal.CollectButton->interactable());
    EXPECT_TRUE(closes.raises.empty());
    Asset<GameEventBool>("SE_SellDungeonRewardsSuccess").Raise(true);
    EXPECT_EQ(closes.raises.size(), 1u);
}

TEST_F(EventModalsTest, OnlyGoldAndXpHideSellAndTheRecordsUpdatesRedrawOrCloseIt) {
    // Removes the gear, which leaves one gold reward and nothing to sell.
    record->PendingRewards.erase(record->PendingRewards.begin());
    EventDungeonRewardsModal& modal = Open();
    EXPECT_FALSE(modal.SellButton->GetNode().activeSelf());
    auto& updated = Asset<GameEventOfPlayerEventDungeon>("SE_PlayerEventDungeonUpdated");
    // Another record's update changes nothing.
    updated.Raise(std::make_shared<PlayerEventDungeon>());
    record->PendingRewards.push_back(Item(Gold(), RewardType::Gold));
    updated.Raise(record);
    // The list had one widget before the update. Two, and not three, show that it is drawn anew
    // and not added to.
    EXPECT_EQ(modal.RewardHistoryItemWidgets().size(), 2u);
    EXPECT_TRUE(closes.raises.empty());
    record->PendingRewards.clear();
    updated.Raise(record);
    // Nothing is left to collect, so an update of the emptied record asks for the modal to be
    // closed.
    EXPECT_EQ(closes.raises.size(), 1u);
}

// Closes the same modal twice. Both the reload and the callback must happen on the first call
// only, as a second callback would run the caller's follow-up again.
TEST_F(EventModalsTest, ClosingAsksTheEventTabToReloadAndCallsBackOnce) {
    EventRecorder<> reloads(Asset<GameEvent>("SE_RequestReloadCurrentFilter"));
    EventDungeonRewardsModal& modal = Open();
    int closed = 0;
    modal.Closed = [&closed] { ++closed; };
    modal.Close();
    modal.Close();
    EXPECT_EQ(reloads.raises.size(), 1u);
    EXPECT_EQ(closed, 1);
}

// Draws the notice first without a record and then with one. The same modal has to bring back the
// line it had hidden.
TEST_F(EventModalsTest, TheFailedNoticeNamesTheRoomReachedAndHidesItWithoutARecord) {
    auto failedTemplate = MakeEventDungeonFailedModalTemplate(engine.GetScene(), binder);
    EventDungeonFailedModal* modal = failedTemplate.Instantiate();
    ASSERT_NE(modal, nullptr);
    modal->UpdateVisual();
    EXPECT_FALSE(modal->Desc->GetNode().activeSelf());
    auto dungeon = std::make_shared<EventDungeon>();
    dungeon->RoomCount = 10;
    // The two numbers come from different objects: the number of rooms from the dungeon's
    // definition, the room reached from the player's record.
    record->Dungeon = dungeon;
    record->LastRoomFailedIn = 4;
    modal->DungeonInfo = record;
    modal->UpdateVisual();
    EXPECT_TRUE(modal->Desc->GetNode().activeSelf());
    const auto& shown = modal->Desc->Parameters();
    // Looks a parameter up by name and gives a marker text if it is absent. The value is returned
    // as a copy.
    const auto value = [&shown](const std::string& name) {
        for (const auto& [key, text] : shown) {
            if (key == name) {
                return text;
            }
        }
        return std::string("(none)");
    };
    EXPECT_EQ(value("room"), "4");
    EXPECT_EQ(value("rooms"), "10");
}
}  // namespace
}  // namespace vr::test

#include "combat/screens/EventDungeonCombatScreen.h"
#include "events/CurrentEventDungeonRewards.h"
#include "loot/records/RewardHistory.h"
#include "loot/screens/RewardHistoryItemWidget.h"
#include "events/records/InstancedEventDungeon.h"
#include "framework/CombatModeVariable.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace vr::test {
namespace {

// The combat area ends the event only for a run it shows, once.
TEST_F(EventModalsTest, TheCombatAreaEndsTheEventOnceAndOnlyWhileARunIsShown) {
    EventRecorder<> ended(Asset<GameEvent>("SE_EventEnded"));
    engine::Node& page = engine.GetScene().CreateRoot("EventsPage");
    engine::AssetBinder scoped = binder;
    DungeonEventCombatScript& screen = BuildEventDungeonCombatScreen(page, scoped, {});
    auto& mode = Asset<CombatModeVariable>("SO_CurrentCombatMode");
    mode.SetValue(CombatMode::Questing);
    // No event runs and no run is shown: the start-up's empty schedule ends nothing.
    for (int i = 0; i < 10; ++i) {
        // Five seconds of frames without an event. The screen must not take the missing event for
        // one that has ended.
        engine.Frame(0.5f);
    }
    EXPECT_TRUE(ended.raises.empty());
    EXPECT_FALSE(screen.EventEnded());
    auto run = std::make_shared<InstancedEventDungeon>();
    run->EventDungeonIdKey = "EVD_A";
    // The run is set before the mode is switched, so the screen finds it as soon as it is shown.
    // There is still no running event, which from now on counts as the end.
    Asset<ValueVariable<std::shared_ptr<InstancedEventDungeon>>>("SO_CurrentEventDungeon").Value = run;
    mode.SetValue(CombatMode::EventVaultreach);
    for (int i = 0; i < 10; ++i) {
        engine.Frame(0.5f);
    }
    // One report in ten frames, although the state that caused it lasts through all of them.
    EXPECT_EQ(ended.raises.size(), 1u);
    EXPECT_TRUE(screen.EventEnded());
}

// The event's last seconds show the end timer, which slides down into its
// place over 0.4 s of real time and ends exactly there.
TEST_F(EventModalsTest, TheEndTimerSlidesIntoPlaceInTheEventsLastSeconds) {
    // The event ends 15 s from now, which is near enough to its end for the timer to appear.
    current = AddEvent("EV_Now", now - 100, now + 15);
    engine::Node& page = engine.GetScene().CreateRoot("EventsPage");
    engine::AssetBinder scoped = binder;
    DungeonEventCombatScript& screen = BuildEventDungeonCombatScreen(page, scoped, {});
    auto run = std::make_shared<InstancedEventDungeon>();
    run->EventDungeonIdKey = "EVD_A";
    Asset<ValueVariable<std::shared_ptr<InstancedEventDungeon>>>("SO_CurrentEventDungeon").Value = run;
    Asset<CombatModeVariable>("SO_CurrentCombatMode").SetValue(CombatMode::EventVaultreach);
    ui::RectTransform* rect = screen.EndingTimeRect->GetComponent<ui::RectTransform>();
    // Read before the first frame, while the timer still stands at its starting place.
    const float start = rect->anchoredPosition().y;
    engine.Frame(0.02f);
    engine.Frame(0.02f);
    ASSERT_TRUE(screen.EndingTimeRect->activeSelf());
    // At least 0.2 s and at most 0.24 s of the 0.4 s have now passed, so the timer must be
    // strictly between its start and -52. A jump straight to the end would fail here.
    engine.Frame(0.2f);
    const float midway = rect->anchoredPosition().y;
    EXPECT_LT(midway, start);
    EXPECT_GT(midway, -52.0f);
    // Another 0.4 s, more than the slide has left. The exact comparison below shows that it
    // neither overshoots nor stops short.
    for (int i = 0; i < 4; ++i) {
        engine.Frame(0.1f);
    }
    EXPECT_FLOAT_EQ(rect->anchoredPosition().y, -52.0f);
    EXPECT_FALSE(screen.EndingTimeLeftText->text().empty());
}

// The run's loot strip shows what the running event dungeon's encounters and
// board chests yielded, newest first, and nothing of another dungeon.
TEST_F(EventModalsTest, TheRunsLootStripShowsOnlyThisEventDungeonsDropsNewestFirst) {
    auto run = std::make_shared<InstancedEventDungeon>();
    run->EventDungeonIdKey = "EVD_A";
    Asset<ValueVariable<std::shared_ptr<InstancedEventDungeon>>>("SO_CurrentEventDungeon").Value = run;
    // A reference to the list inside the shared history, so that the entries added below are there
    // when the strip is built.
    auto& history = Asset<RewardHistoryVariable>("SO_RewardHistory").Value()->historyItems;
    const auto add = [&history](DropSource source, const std::string& id, std::int64_t date) {
        auto record = Item(Gold(), RewardType::Gold);
        record->Source = source;
        record->SourceId = id;
        record->CreatedDate = date;
        history.push_back(record);
        return record;
    };
    // Of the five drops, two match. The others fail by the dungeon's id, by the source or by both,
    // and all three are newer, so any that slipped through would come first in the strip.
    const auto elite = add(DropSource::EventDungeon, "EVD_A", 10);
    const auto chest = add(DropSource::EventDungeonChest, "EVD_A", 30);
    add(DropSource::EventDungeon, "EVD_B", 40);
    add(DropSource::Dungeon, "EVD_A", 50);
    add(DropSource::TowerChest, "", 60);
    engine::Node& parent = engine.GetScene().CreateRoot("Overlay");
    parent.AddComponent<ui::RectTransform>();
    // Built only after the history is filled, so the strip must show drops that were recorded
    // before it existed.
    CurrentEventDungeonRewards& strip = BuildCurrentEventDungeonRewards(parent, binder, nullptr);
    std::vector<std::shared_ptr<RewardHistoryItem>> shown;
    for (const auto& child : strip.RewardsContainer->Children()) {
        if (!child->IsDestroyPending()) {
            shown.push_back(child->GetComponent<RewardHistoryItemWidget>()->Item);
        }
    }
    // The chest dates from 30 and the elite from 10, so the order is the reverse of the one in
    // which they were added.
    EXPECT_EQ(shown, (std::vector{chest, elite}));
}

// The screen makes the modal through the opener it was given and passes it to the stack by an
// event, with the events page as its target.
TEST_F(EventModalsTest, ADungeonRowsWaitingRewardsOpenOnThePagesStackAndNothingOpensWithoutThem) {
    vr::testing::EventRecorder<IModalView*, SubscreenName, bool> shown(
        Asset<GameEventOfIModalViewSubscreenNameBool>("SE_AddModalViewScreenToStack"));
    EventDungeonCombatOptions options;
    options.RewardsModal = RewardsOpener();
    engine::Node& page = engine.GetScene().CreateRoot("EventsPage");
    engine::AssetBinder scoped = binder;
    DungeonEventCombatScript& screen = BuildEventDungeonCombatScreen(page, scoped, std::move(options));
    engine.Frame(0.1f);

    screen.ShowPendingRewards(record);
    ASSERT_EQ(shown.raises.size(), 1u);
    const auto& [modal, subscreen, stacked] = shown.raises[0];
    // The event carries only the base interface, so the cast also checks that it is the rewards
    // modal that was opened.
    auto* opened = dynamic_cast<EventDungeonRewardsModal*>(modal);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->Dungeon, record);
    EXPECT_EQ(subscreen, SubscreenName::EventsScreen);

    // A new record has no pending rewards. Neither it nor a null record may open a modal, so the
    // count stays at 1.
    auto collected = std::make_shared<PlayerEventDungeon>();
    screen.ShowPendingRewards(collected);
    screen.ShowPendingRewards(nullptr);
    EXPECT_EQ(shown.raises.size(), 1u);
}

// Each won run shows its own rewards, also the second win of the same dungeon in one session: its record is
// the same object as the first win's.
TEST_F(EventModalsTest, EveryWonRunOfOneDungeonShowsItsRewardsOnce) {
    vr::testing::EventRecorder<IModalView*, SubscreenName, bool> shown(
        Asset<GameEventOfIModalViewSubscreenNameBool>("SE_AddModalViewScreenToStack"));
    EventDungeonCombatOptions options;
    options.RewardsModal = RewardsOpener();
    engine::Node& page = engine.GetScene().CreateRoot("EventsPage");
    engine::AssetBinder scoped = binder;
    BuildEventDungeonCombatScreen(page, scoped, std::move(options));
    auto& mode = Asset<CombatModeVariable>("SO_CurrentCombatMode");
    auto& held = Asset<ValueVariable<std::shared_ptr<InstancedEventDungeon>>>("SO_CurrentEventDungeon");
    auto& updated = Asset<GameEvent>("SE_CurrentEventDungeonUpdated");
    // Plays one won run. Each call makes a new run object but ties it to the fixture's one record,
    // as happens when the same dungeon is won twice. The frame lets the screen take up the mode
    // before the update is raised.
    const auto win = [&] {
        auto run = std::make_shared<InstancedEventDungeon>();
        run->EventDungeonIdKey = "EVD_A";
        run->PartyInfo = record;
        held.Value = run;
        mode.SetValue(CombatMode::EventVaultreach);
        engine.Frame(0.1f);
        updated.Raise();
        updated.Raise();  // a later update of the same run shows nothing more
        return run;
    };
    win();
    ASSERT_EQ(shown.raises.size(), 1u);
    // Clears the run and gives the screen a frame in questing, so that it sees the first run end
    // before the second begins.
    record->PendingRewards.clear();  // collected; the game goes back to questing
    held.Value = nullptr;
    mode.SetValue(CombatMode::Questing);
    engine.Frame(0.1f);
    // The same record gets new rewards. A screen that remembered the record it had shown, and not
    // the run, would stay silent now.
    record->PendingRewards = {Item(Gold(), RewardType::Gold)};
    win();
    EXPECT_EQ(shown.raises.size(), 2u) << "the second win of the dungeon showed no rewards";
}

}  // namespace
}  // namespace vr::test
