// Closing, removal by category and key, re-arming, the periodic check and
// the reward-driven removals.

#include "messages/unit/MessageFixture.h"

namespace vr::test {
namespace {

// Runs the manager's removal requests and its periodic check on messages posted from small
// catalogues. Tests look at three results: whether the message is still listed, whether it is
// marked Dismissed, and whether a save took place.
class MessageRemovalTest : public MessageFixture {
protected:
    // Returns the last message of the list, so a matching template must be in the catalogue and
    // Load must have run; otherwise the list may be empty or end in another message.
    std::shared_ptr<InstancedMessage> Posted(MessageSubCategory s = MessageSubCategory::Story) {
        Post(s);
        return Messages().back();
    }
    // Passes a whole interval in one tick, so the check runs at once whatever time had gathered
    // before.
    void Check() { manager->Tick(manager->timerCheckInterval); }
    // The quantities count seconds from the first launch, not from the posting of the message.
    static std::vector<AutoActionTrigger> Retention(std::vector<std::int32_t> seconds) {
        std::vector<AutoActionTrigger> out;
        for (auto s : seconds) {
            out.push_back({AutoActionTriggerType::RetentionSeconds, s});
        }
        return out;
    }
};

TEST_F(MessageRemovalTest, ClosingDismissesPermanentAndRemovesTransientWhichStartsItsFollowUp) {
    Notice("MSG_Keep");
    Notice("MSG_Go", MessageSubCategory::Move, VrcMessage2Type::Transient);
    auto follow = Template("MSG_Next", MessageCategory::Notification, MessageSubCategory::Hunt,
                           MessageTrigger::CloseMessage);
    // TriggerId ties the follow-up to the message whose closing posts it.
    follow->TriggerId = "MSG_Go";
    Load();
    const auto keep = Posted();
    const auto go = Posted(MessageSubCategory::Move);
    manager->OnRequestRemoveInstancedMessage(keep);
    manager->OnRequestRemoveInstancedMessage(go);
    // Still two messages: the permanent one stays in its place, and the follow-up was added after
    // the transient one had gone.
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[0], keep);
    EXPECT_TRUE(keep->Dismissed);
    EXPECT_EQ(Messages()[1]->IdKey, "MSG_Next");
    const int saves = source.saves;
    // The local pointer keeps the closed message alive, so the manager gets a valid object that is
    // no longer in its list.
    manager->OnRequestRemoveInstancedMessage(go);
    EXPECT_EQ(source.saves, saves) << "closing a message no longer held does nothing";
}

TEST_F(MessageRemovalTest, AClosedPermanentRewardMessageGoesOnceItsRewardsArePaidAndStaysWhileOneIsOwed) {
    auto item = Template("MSG_Key", MessageCategory::Reward, MessageSubCategory::DungeonKey,
                         MessageTrigger::ThresholdMet);
    item->DisplayRestriction.RestrictionType = DisplayRestrictionType::TimeSpan;
    Load();
    // Puts the message straight into the live list without posting it, so its template has to be
    // linked by hand and its reward can start out paid or owed.
    const auto message = [this, &item](bool redeemed) {
        auto m = std::make_shared<InstancedMessage>();
        m->IdKey = m->VrcMessageId = item->IdKey;
        m->Item = item;
        m->rewardList = {KeyRecord("DG_Cellar")};
        m->rewardList[0]->RewardItem()->SetIsRedeemed(redeemed);
        Messages().push_back(m);
        return m;
    };
    const auto paid = message(true);
    const auto owed = message(false);
    // Both messages share one permanent template and differ in the redeemed flag alone, so that
    // flag decides between removal and mere dismissal.
    manager->OnRequestRemoveInstancedMessage(paid);
    manager->OnRequestRemoveInstancedMessage(owed);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], owed);
    EXPECT_TRUE(owed->Dismissed);
    ASSERT_TRUE(source.Saved());
    EXPECT_EQ(source.Saved()->messages.size(), 1u);
}

TEST_F(MessageRemovalTest, ATimeSpanMessageComesBackAfterItsDelayOnTheServerClock) {
    auto item = Notice("MSG_Hour");
    item->DisplayRestriction = {DisplayRestrictionType::TimeSpan, "", 3600};
    Load();
    const auto m = Posted();
    manager->OnRequestRemoveInstancedMessage(m);
    EXPECT_TRUE(m->Dismissed);
    // 3500 of the 3600 seconds have passed, so this check runs and still leaves the message
    // dismissed.
    Advance(3500);
    Check();
    EXPECT_TRUE(m->Dismissed);
    // The ticks and the server clock are separate: a tick adds to the check's timer, while Advance
    // moves the time that the delay is measured by.
    manager->Tick(30.0f);
    Advance(200);
    // The delay is over at 3700 seconds, but the timer stands at 30 + 29 = 59, one short of a
    // minute. The next tick takes it to 90 and the check runs.
    manager->Tick(29.0f);
    EXPECT_TRUE(m->Dismissed) << "the check runs once a minute";
    manager->Tick(31.0f);
    EXPECT_FALSE(m->Dismissed);
    // Coming back clears the earliest display time; the next closing sets a new one, an hour from
    // that moment.
    EXPECT_EQ(m->DisplayReference->MinTimeSecs, 0);
    manager->OnRequestRemoveInstancedMessage(m);
    EXPECT_NEAR(static_cast<double>(m->DisplayReference->MinTimeSecs - Now()), 3600.0, 2.0);
}

TEST_F(MessageRemovalTest, NextAutoTriggersAreConsumedByClosingAndKeptByACategoryRemoval) {
    for (const bool byClose : {true, false}) {
        SCOPED_TRACE(byClose ? "close" : "category removal");
        // Both passes run in one fixture, so the second has to start clean: a kept file would
        // bring old messages back on loading, and a kept catalogue would hold MSG_Back twice.
        Messages().clear();
        source.file.reset();
        source.held->Initialized = false;
        Asset<VrcMessageListVariable>("SO_VrcMessages").Values()->clear();
        auto item = Notice("MSG_Back");
        item->DisplayRestriction.RestrictionType = DisplayRestrictionType::NextAutoTrigger;
        item->autoActionTriggers = Retention({86400, 172800});
        Load();
        // At 90000 seconds the trigger at 86400 is already past and the one at 172800 is still
        // ahead.
        SetSinceFirstLaunch(90000);
        const auto m = Posted();
        if (byClose) {
            manager->OnRequestRemoveInstancedMessage(m);
            // Closing also takes off the trigger that set the return time, which leaves none for a
            // later closing.
            EXPECT_TRUE(m->autoActionTriggers.empty());
        } else {
            manager->OnRequestRemoveMessageByCatSubCat(MessageCategory::Notification,
                                                       MessageSubCategory::Story);
            ASSERT_EQ(m->autoActionTriggers.size(), 1u);
            EXPECT_EQ(m->autoActionTriggers[0].TriggerQuantity, 172800);
        }
        EXPECT_TRUE(m->Dismissed);
        // 172800 - 90000 = 82800 seconds ahead, the same for both ways of removal although the
        // remaining triggers differ.
        EXPECT_NEAR(static_cast<double>(m->DisplayReference->MinTimeSecs - Now()), 82800.0, 2.0);
    }
}

TEST_F(MessageRemovalTest, ANextAutoMessageWithNoTriggerAheadIsRemovedByTheNextCheck) {
    auto item = Notice("MSG_Back");
    item->DisplayRestriction.RestrictionType = DisplayRestrictionType::NextAutoTrigger;
    item->autoActionTriggers = Retention({86400, 172800});
    Load();
    const auto m = Posted();
    manager->OnRequestRemoveInstancedMessage(m);
    // 90000 + 82900 = 172900, just past the trigger at 172800, so the check brings the message
    // back.
    Advance(82900);
    Check();
    ASSERT_FALSE(m->Dismissed);
    manager->OnRequestRemoveInstancedMessage(m);
    // Both triggers are used up, so there is no time to return at. The dismissed message keeps 0
    // here, and the next check removes it.
    EXPECT_EQ(m->DisplayReference->MinTimeSecs, 0);
    Check();
    EXPECT_TRUE(Messages().empty());
}

TEST_F(MessageRemovalTest, TheCheckWaitsForTheServerTimeAndDropsExpiredMessages) {
    auto item = Notice("MSG_Day");
    item->RemoveCriteria = {{RemoveType::SecondsSinceFirstLaunch, "90100"}};
    Load();
    Posted();
    Player().ServerTimeOffsetSet = false;
    Check();
    Player().ServerTimeOffsetSet = true;
    // 90050 seconds since the first launch is short of the 90100 in the criterion; the later step
    // of 60 gives 90110 and passes it.
    Advance(50);
    Check();
    EXPECT_EQ(Messages().size(), 1u);
    Advance(60);
    const int saves = source.saves;
    Check();
    EXPECT_TRUE(Messages().empty());
    // The check that drops the message writes the file once.
    EXPECT_EQ(source.saves, saves + 1);
}

TEST_F(MessageRemovalTest, AnEventMessageOfTheCurrentEventStaysDismissedWithoutFollowUps) {
    auto item = Template("MSG_Start", MessageCategory::Notification, MessageSubCategory::Event,
                         MessageTrigger::EventStarted, VrcMessage2Type::Transient);
    item->MessageFrequency = FrequencyType::OncePerEvent;
    auto follow = Notice("MSG_After");
    follow->Trigger = MessageTrigger::CloseMessage;
    follow->TriggerId = "MSG_Start";
    std::string current = "EV_1";
    // Captures `current` by reference, so assigning to it below changes the running event for the
    // manager without another setup.
    manager->Neighbours.CurrentEventId = [&current] { return current; };
    Load();
    Post(MessageSubCategory::Event, MessageTrigger::EventStarted);
    const auto m = Messages()[0];
    // The type is Transient, yet closing keeps the message while its event is running. The
    // follow-up is held back too, so the list stays at one.
    manager->OnRequestRemoveInstancedMessage(m);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_TRUE(m->Dismissed);
    current = "EV_2";
    // The same message is closed again after the event has changed; now it is removed and its
    // follow-up takes its place.
    manager->OnRequestRemoveInstancedMessage(m);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0]->IdKey, "MSG_After");
}

TEST_F(MessageRemovalTest, ARemovalThatOnlyDismissesStillSavesAndOneMatchingNothingDoesNot) {
    Notice("MSG_Keep");
    Load();
    Posted();
    // Read after the posting, so the counts below show what the removals add.
    int saves = source.saves;
    manager->OnRequestRemoveMessageByCategorizer(
        Key(MessageCategory::Notification, MessageSubCategory::Story, MessageTrigger::Available));
    EXPECT_TRUE(Messages()[0]->Dismissed);
    EXPECT_EQ(source.saves, saves + 1);
    saves = source.saves;
    // No message has this category, so nothing changes and nothing is written.
    manager->OnRequestRemoveMessageByCatSubCat(MessageCategory::Reward, MessageSubCategory::Quest);
    EXPECT_EQ(source.saves, saves);
}

TEST_F(MessageRemovalTest, CollectedRewardsShrinkTheListAndTheFileAndTheLastRemovesTheMessage) {
    Template("MSG_Key", MessageCategory::Reward, MessageSubCategory::DungeonKey, MessageTrigger::Reward);
    auto follow = Notice("MSG_Thanks");
    follow->Trigger = MessageTrigger::CloseMessage;
    // Names the id given at posting, "DG_Crypt", and not the template's id "MSG_Key".
    follow->TriggerId = "DG_Crypt";
    Load();
    // Three rewards for one dungeon, kept here so that they can be collected one at a time: the
    // message goes from three to two, to one, and then leaves the list.
    const RewardRecords three{KeyRecord("DG_Crypt"), KeyRecord("DG_Crypt"), KeyRecord("DG_Crypt")};
    manager->AddMessageForMessageCategoryRewards(
        Key(MessageCategory::Reward, MessageSubCategory::DungeonKey, MessageTrigger::Reward), "DG_Crypt",
        std::make_shared<RewardRecords>(three));
    manager->OnRequestRemoveCollectedMessageRewards(std::make_shared<RewardRecords>(RewardRecords{three[0]}));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0]->rewardList.size(), 2u);
    ASSERT_TRUE(source.Saved());
    EXPECT_EQ(source.Saved()->messages[0]->rewardList.size(), 2u)
        << "a collected reward is gone from the file";
    // The second reward is reported by the reward object itself and not by its record, so both
    // ways of collecting are covered.
    manager->OnIRewardCollected(three[1]->RewardItem());
    manager->OnRequestRemoveCollectedMessageRewards(std::make_shared<RewardRecords>(RewardRecords{three[2]}));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0]->IdKey, "MSG_Thanks");
    EXPECT_EQ(source.Saved()->messages.size(), 1u);
}

TEST_F(MessageRemovalTest, ARemovedGearItemLeavesTheMessageByItsUniqueId) {
    Template("MSG_Quest", MessageCategory::Reward, MessageSubCategory::Quest, MessageTrigger::Reward);
    Load();
    auto gear = std::make_shared<GearReward>();
    gear->Item->UniqueId = "gear-1";
    auto record = std::make_shared<RewardHistoryItem>();
    record->RewardType = RewardType::Gear;
    record->SetRewardItem(gear);
    // The key reward beside the gear keeps the message from running empty, so it stays listed with
    // one reward.
    manager->AddMessageForMessageCategoryRewards(
        Key(MessageCategory::Reward, MessageSubCategory::Quest, MessageTrigger::Reward), "Q1",
        std::make_shared<RewardRecords>(RewardRecords{record, KeyRecord("DG_Crypt")}));
    // A copy has the same UniqueId at another address, so comparing pointers would not find the
    // reward.
    auto other = std::make_shared<InstancedItem>(*gear->Item);
    manager->OnInstancedItemRemoved(other);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0]->rewardList.size(), 1u);
}

}  // namespace
}  // namespace vr::test
