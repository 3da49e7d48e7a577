// Posting keys and reward lists into the history, and the history's load.

#include "messages/unit/MessageFixture.h"

#include "messages/records/MessageKeys.h"
#include "support/EventRecorder.h"

#include <functional>

namespace vr::test {
namespace {

class MessageCreationTest : public MessageFixture {
protected:
    // The learnable-move notice, which keeps the move it names, alone in the catalogue, and the history loaded.
    void LoadWithMoveNotice() {
        // Template and post both take category, sub-category and trigger from
        // message_keys::MoveAvailable, so a key made by its Categorizer() finds this template.
        auto item = Template("MSG_Move", message_keys::MoveAvailable.Category,
                             message_keys::MoveAvailable.SubCategory, message_keys::MoveAvailable.Trigger);
        item->DisplayRestriction.RestrictionType = DisplayRestrictionType::MoveId;
        Load();
    }
};

// The first two posts meet the same version and end in one message. Once the template moves to
// version 2, the third post puts a new instance in the old one's place, and the player's dismissal
// goes with the old one.
TEST_F(MessageCreationTest, ARePostRefreshesAndAChangedVersionReplaces) {
    auto item = Notice("MSG_Story");
    Load();
    Post();
    Post();
    ASSERT_EQ(Messages().size(), 1u);
    // This copy of the shared pointer keeps the replaced message alive, so a new one cannot land
    // on the same address and make the comparison below misleading.
    const auto first = Messages()[0];
    first->Dismissed = true;
    item->Version = 2;
    Post();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0], first);
    EXPECT_FALSE(Messages()[0]->Dismissed);
    EXPECT_EQ(Messages()[0]->Version, 2);
}

TEST_F(MessageCreationTest, ARewardTemplateIsNeverReplacedAndItsRePostKeepsNoRewards) {
    auto item =
        Template("MSG_Key", MessageCategory::Reward, MessageSubCategory::DungeonKey, MessageTrigger::Reward);
    Load();
    const auto key = Key(MessageCategory::Reward, MessageSubCategory::DungeonKey, MessageTrigger::Reward);
    auto termed = KeyRecord("DG_Cellar");
    // The display name is already a term here, so it becomes the replacement unchanged. The second
    // half leaves the name KeyRecord gives, which turns into DG/DG_Crypt_Name.
    std::dynamic_pointer_cast<KeyReward>(termed->RewardItem())->Item->DisplayNameKey = "DGN/DGN_CellarKey";
    manager->AddMessageForMessageCategoryRewards(key, "DG_Cellar",
                                                 std::make_shared<RewardRecords>(RewardRecords{termed}));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0]->messageStringReplacements[0].Value, "DGN/DGN_CellarKey")
        << "a term stays as it is";
    Messages().clear();
    auto rewards = std::make_shared<RewardRecords>(RewardRecords{KeyRecord("DG_Crypt")});
    manager->AddMessageForMessageCategoryRewards(key, "DG_Crypt", rewards);
    // The template now says 5, but the held reward message must stay at version 1: a replacement
    // would drop the instance that carries the rewards. The re-post's own record is not added
    // either, so the list stays at one.
    item->Version = 5;
    manager->AddMessageForMessageCategoryRewards(
        key, "DG_Crypt", std::make_shared<RewardRecords>(RewardRecords{KeyRecord("DG_Crypt")}));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0]->Version, 1);
    EXPECT_EQ(Messages()[0]->rewardList.size(), 1u);
    ASSERT_EQ(Messages()[0]->messageStringReplacements.size(), 1u);
    EXPECT_EQ(Messages()[0]->messageStringReplacements[0].Key, "dungeon");
    EXPECT_EQ(Messages()[0]->messageStringReplacements[0].Value, "DG/DG_Crypt_Name")
        << "the key's display name as a term";
}

// The roll screen announces the rolls ready: one notice while any is ready, none posted for zero.
TEST_F(MessageCreationTest, RollsReadyPostOneRollNotice) {
    Template("DailyRollReady", message_keys::DailyRollReady.Category, message_keys::DailyRollReady.SubCategory,
             message_keys::DailyRollReady.Trigger);
    Load();
    auto& announce = Asset<GameEventInt>("SE_RequestUpdateRollMessage");
    // Zero comes first, on an empty history, so a notice posted for it would be seen. The raises
    // of 1 and 2 then end in one notice, because the second finds the first already held.
    announce.Raise(0);
    EXPECT_TRUE(Messages().empty());
    announce.Raise(1);
    announce.Raise(2);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0]->IdKey, "DailyRollReady");
}

TEST_F(MessageCreationTest, ExclusionsRefuseAPostInListOrder) {
    auto item = Notice("MSG_Story");
    // 600 s since first launch are below 3600, so the first entry refuses. The second would not,
    // as the current screen is CharacterScreen; one refusing entry is enough.
    item->triggerExclusions = {{TriggerExclusionType::MinSecsSinceFirstLaunch, "3600"},
                               {TriggerExclusionType::OnScreen, "QuestsScreen"}};
    manager->Neighbours.CurrentSubscreenName = [] { return std::optional<std::string>("CharacterScreen"); };
    Load();
    SetSinceFirstLaunch(600);
    Post();
    EXPECT_TRUE(Messages().empty());
    Player().ServerTimeOffsetSet = false;  // no server time: the seconds read -1
    // Even a minimum of 0 refuses while the time is unknown, because -1 is less than 0.
    item->triggerExclusions = {{TriggerExclusionType::MinSecsSinceFirstLaunch, "0"}};
    Post();
    EXPECT_TRUE(Messages().empty());
    SetSinceFirstLaunch(7200);
    item->triggerExclusions = {{TriggerExclusionType::OnScreen, "QuestsScreen"},
                               {TriggerExclusionType::MinSecsSinceFirstLaunch, "x"}};
    Post();
    EXPECT_EQ(Messages().size(), 1u) << "another screen and an unreadable number refuse nothing";
}

TEST_F(MessageCreationTest, ExpiryFollowsTheSecondsSinceFirstLaunch) {
    auto item = Notice("MSG_Story");
    item->RemoveCriteria = {{RemoveType::SecondsSinceFirstLaunch, "86400"}};
    Load();
    SetSinceFirstLaunch(3600);
    Post();
    ASSERT_EQ(Messages().size(), 1u);
    // The limit counts from first launch, not from the post: 86400 - 3600 leaves 82800 s from now.
    // The tolerance of 2 s allows for the clock moving between the post and the check.
    EXPECT_NEAR(static_cast<double>(Messages()[0]->Expiration - Now()), 82800.0, 2.0);
    Messages().clear();
    // Exactly at the limit, 86400 - 86400 leaves nothing; the message is still posted, with
    // Expiration 0 and not a time equal to now.
    SetSinceFirstLaunch(86400);
    Post();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0]->Expiration, 0);
}

TEST_F(MessageCreationTest, DisplayRestrictionsAreSetUpAndRefreshedByLevelAndMove) {
    auto level = Notice("MSG_Level", MessageSubCategory::Level);
    level->DisplayRestriction.RestrictionType = DisplayRestrictionType::LevelNumber;
    auto move = Notice("MSG_Move", MessageSubCategory::Move);
    move->DisplayRestriction.RestrictionType = DisplayRestrictionType::MoveId;
    Load();
    Post(MessageSubCategory::Level);
    auto moveKey = Key(MessageCategory::Notification, MessageSubCategory::Move, MessageTrigger::Available);
    moveKey->DisplayReferenceId = "MV_Slash";
    manager->AddMessageForNotification(moveKey);
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[0]->DisplayReference->IdKey, "12");
    EXPECT_EQ(Messages()[1]->DisplayReference->IdKey, "MV_Slash");
    // Both are closed first, so the re-posts show which one reopens: the level's reference goes
    // from 12 to 13 and reopens its notice, while the move's stays MV_Slash and does not.
    for (const auto& m : Messages()) {
        m->Dismissed = true;
    }
    character->CurrentLevel = 13;
    Post(MessageSubCategory::Level);
    moveKey->DisplayReferenceId = "MV_Slash";
    manager->AddMessageForNotification(moveKey);
    EXPECT_FALSE(Messages()[0]->Dismissed);
    EXPECT_EQ(Messages()[0]->DisplayReference->IdKey, "13");
    EXPECT_TRUE(Messages()[1]->Dismissed) << "the same move leaves it closed";
}

// The notice on show is the one instance: a second move that becomes
// learnable renames it, and the notice drawing it is told.
TEST_F(MessageCreationTest, ASecondLearnableMoveRenamesTheNoticeOnShowAndAnnouncesIt) {
    LoadWithMoveNotice();
    vr::testing::EventRecorder<std::shared_ptr<InstancedMessage>> updated(
        Asset<GameEventOfInstancedMessage>("SE_InstancedMessageUpdated"));
    const auto learnable = [this](const std::string& move, const std::string& name) {
        auto key = message_keys::MoveAvailable.Categorizer();
        key->DisplayReferenceId = move;
        key->replacements = {{"move", name}};
        manager->AddMessageForNotification(key);
    };
    learnable("MV_Slash", "Slash");
    learnable("MV_Cleave", "Cleave");
    ASSERT_EQ(Messages().size(), 1u);
    const auto shown = Messages()[0];
    ASSERT_EQ(shown->messageStringReplacements.size(), 1u);
    EXPECT_EQ(shown->messageStringReplacements[0].Value, "Cleave");
    ASSERT_FALSE(updated.raises.empty()) << "the notice on show keeps the first move's name";
    EXPECT_EQ(std::get<0>(updated.raises.back()), shown);
    // Closed, it stays closed for the same move and is not redrawn.
    shown->Dismissed = true;
    const auto before = updated.raises.size();
    learnable("MV_Cleave", "Cleave");
    EXPECT_TRUE(shown->Dismissed);
    EXPECT_EQ(updated.raises.size(), before);
}

// Every post of a notice already held is signalled, and the notice on show
// redraws; the history is saved only when the post changed the notice: a
// widget posts its notice on every build, and each of those would otherwise
// rewrite the whole file.
TEST_F(MessageCreationTest, ARePostIsAnnouncedAlwaysAndSavedOnlyWhenItChangedTheNotice) {
    // post alters the second key before it is sent, and meanwhile alters the held message between
    // the two posts. changes says whether a save is due, shown whether the notice is announced for
    // redrawing; the row with the same post has a redraw without a save.
    struct Case {
        const char* what;
        std::function<void(MessageCategorizer&)> post;
        std::function<void(InstancedMessage&)> meanwhile;
        bool changes;
        bool shown;
    };
    // The two closed rows mark the boundary: a new name alone leaves a dismissed notice unsaved
    // and not redrawn, while another move changes its reference, so it is saved and announced.
    const Case cases[] = {
        {"the same post", [](MessageCategorizer&) {}, [](InstancedMessage&) {}, false, true},
        {"another move", [](MessageCategorizer& key) { key.DisplayReferenceId = "MV_Cleave"; },
         [](InstancedMessage&) {}, true, true},
        {"another name", [](MessageCategorizer& key) { key.replacements = {{"move", "Cleave"}}; },
         [](InstancedMessage&) {}, true, true},
        {"more names",
         [](MessageCategorizer& key) { key.replacements.push_back({"hero", "Aldric"}); },
         [](InstancedMessage&) {}, true, true},
        {"a name on a closed notice",
         [](MessageCategorizer& key) { key.replacements = {{"move", "Cleave"}}; },
         [](InstancedMessage& held) { held.Dismissed = true; }, false, false},
        {"another move on a closed notice",
         [](MessageCategorizer& key) { key.DisplayReferenceId = "MV_Cleave"; },
         [](InstancedMessage& held) { held.Dismissed = true; }, true, true},
    };
    LoadWithMoveNotice();
    vr::testing::EventRecorder<std::shared_ptr<InstancedMessage>> updated(
        Asset<GameEventOfInstancedMessage>("SE_InstancedMessageUpdated"));
    vr::testing::EventRecorder<> signalled(Asset<GameEvent>("SE_MessageHistoryUpdated"));
    // Called twice in a case, for the first post and for the repeat, so c.post changes only the
    // repeat and the rows all start from the same Slash key.
    const auto key = [] {
        auto made = message_keys::MoveAvailable.Categorizer();
        made->DisplayReferenceId = "MV_Slash";
        made->replacements = {{"move", "Slash"}};
        return made;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Messages().clear();
        manager->AddMessageForNotification(key());
        ASSERT_EQ(Messages().size(), 1u);
        c.meanwhile(*Messages()[0]);
        // The counters are read after the first post and after meanwhile, so that post's own save
        // and signal are left out and the checks measure the repeat alone.
        const std::string file = source.file.value_or("");
        const int saves = source.saves;
        const auto updates = updated.raises.size();
        const auto signals = signalled.raises.size();
        auto again = key();
        c.post(*again);
        manager->AddMessageForNotification(again);
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(source.saves, saves + (c.changes ? 1 : 0));
        EXPECT_EQ(signalled.raises.size(), signals + 1u);
        EXPECT_EQ(updated.raises.size(), updates + (c.shown ? 1u : 0u));
        if (c.changes) {
            // Counting saves would not notice one that wrote the old text again, so the stored
            // file is compared with the copy taken before the repeat.
            EXPECT_NE(source.file.value_or(""), file) << "the change is in the file";
        }
    }
}

// A notice held back until a time shows again once that time has come, and
// that is saved; a post before it, or one after it has shown, changes nothing
// in the file.
TEST_F(MessageCreationTest, ARePostOfATimedNoticeSavesOnlyWhenItShowsAgain) {
    auto item = Notice("MSG_Later");
    item->DisplayRestriction.RestrictionType = DisplayRestrictionType::TimeSpan;
    Load();
    Post();
    ASSERT_EQ(Messages().size(), 1u);
    // This reference relies on the re-posts refreshing the message in place; after a replacement
    // it would no longer speak for the message in the history.
    auto& held = *Messages()[0];
    ASSERT_TRUE(held.DisplayReference);
    held.Dismissed = true;
    // With a time 600 s ahead, the dismissed notice must stay closed on a post made now; advancing
    // 601 s puts the clock one second past it.
    held.DisplayReference->MinTimeSecs = Now() + 600;
    int saves = source.saves;
    Post();
    EXPECT_EQ(source.saves, saves) << "before its time";
    EXPECT_TRUE(held.Dismissed);
    Advance(601);
    Post();
    EXPECT_EQ(source.saves, saves + 1) << "its time has come";
    EXPECT_FALSE(held.Dismissed);
    // Showing again uses the time up: with 0 stored nothing is left to come due, so the next post
    // finds no change to save.
    EXPECT_EQ(held.DisplayReference->MinTimeSecs, 0);
    saves = source.saves;
    Post();
    EXPECT_EQ(source.saves, saves) << "shown already";
}

TEST_F(MessageCreationTest, AnEndedEventMessageNeedsThePlayerToHaveJoinedThatEvent) {
    auto item = Template("MSG_Ended", MessageCategory::Notification, MessageSubCategory::Event,
                         MessageTrigger::EventEnded);
    item->MessageFrequency = FrequencyType::OncePerEvent;
    manager->Neighbours.PreviousEventId = [] { return std::string("EV_Spring"); };
    // joined is captured by reference, so changing it later changes what the manager is told
    // without a new callback. Empty, it does not match the event that ended and the post is
    // refused; EV_Spring matches.
    std::string joined;
    manager->Neighbours.PlayerEventId = [&joined] { return joined; };
    Load();
    Post(MessageSubCategory::Event, MessageTrigger::EventEnded);
    EXPECT_TRUE(Messages().empty());
    joined = "EV_Spring";
    Post(MessageSubCategory::Event, MessageTrigger::EventEnded);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0]->FrequencyInfo->IdKey, "EV_Spring");
}

TEST_F(MessageCreationTest, AParameterListIsCopiedNotShared) {
    Notice("MSG_Story");
    Load();
    auto key = Key(MessageCategory::Notification, MessageSubCategory::Story, MessageTrigger::Available);
    key->replacements = {{"name", "Aria"}};
    manager->AddMessageForNotification(key);
    // The caller changes its key after the post; were the list shared, the message would now read
    // Changed.
    key->replacements[0].Value = "Changed";
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0]->messageStringReplacements[0].Value, "Aria");
}

TEST_F(MessageCreationTest, RequestsBeforeTheLoadFollowTheLoadedMessagesInOrderAndAreSavedAfter) {
    Notice("MSG_A", MessageSubCategory::Story);
    Notice("MSG_B", MessageSubCategory::Move);
    Notice("MSG_Old", MessageSubCategory::Level);
    source.file = R"({"messages":[{"IdKey":"MSG_Old","Version":1,"VrcMessageId":"MSG_Old"}]})";
    // Move is posted before Story, the reverse of the order in which their templates were added,
    // so the checks after the load tell request order from catalogue order.
    Post(MessageSubCategory::Move);
    Post(MessageSubCategory::Story);
    EXPECT_EQ(source.saves, 0) << "nothing is written before the load";
    Load();
    ASSERT_EQ(Messages().size(), 3u);
    EXPECT_EQ(Messages()[0]->IdKey, "MSG_Old");
    EXPECT_EQ(Messages()[1]->IdKey, "MSG_B");
    EXPECT_EQ(Messages()[2]->IdKey, "MSG_A");
    ASSERT_TRUE(source.Saved());
    EXPECT_EQ(source.Saved()->messages.size(), 3u) << "the posts before the load are in the file at once";
    Post(MessageSubCategory::Level);  // refresh only
    // This template is added after the load and the post still finds it, so the catalogue is
    // consulted when posting. MSG_Old was only refreshed above, so the file goes from 3 messages
    // to 4.
    Notice("MSG_C", MessageSubCategory::Hunt);
    Post(MessageSubCategory::Hunt);
    ASSERT_TRUE(source.Saved());
    EXPECT_EQ(source.Saved()->messages.size(), 4u) << "an appended message is in the file at once";
}

TEST_F(MessageCreationTest, TheLoadDropsTemplatelessMessagesOnlyWhenTheCatalogueLoadedAndKeepsRewards) {
    // Neither saved message has a template; they differ in that the second carries an access key
    // reward. Its type is written from the enum, so the text follows if the enum's numbers change.
    source.file = R"({"messages":[
        {"IdKey":"Gone","VrcMessageId":"MSG_Gone"},
        {"IdKey":"DG_Crypt","VrcMessageId":"MSG_GoneKey",
         "rewardList":[{"RewardType":)" +
                  std::to_string(static_cast<int>(RewardType::AccessKey)) + R"(}]}]})";
    Load();
    EXPECT_EQ(Messages().size(), 2u) << "no catalogue: nothing can be told missing";
    // Clearing the flag lets the second Load() read the history again. One unrelated template is
    // enough for the catalogue to count as loaded, and from then on a missing template is a reason
    // to drop a message.
    source.held->Initialized = false;
    Notice("MSG_Other");
    Load();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0]->IdKey, "DG_Crypt") << "a dungeon key is never lost";
}

// A notice posted before the history is read meets its saved copy there: the
// saved one, with the player's dismissal, wins unless the post is another
// version or another event's.
TEST_F(MessageCreationTest, APostBeforeTheLoadYieldsToItsSavedCopyUnlessItIsNewer) {
    // savedKept is checked through the dismissal: the saved copy is written as dismissed and a new
    // post is not, so Dismissed tells which of the two survived.
    struct Case {
        const char* name;
        int savedVersion;
        const char* savedEvent;
        bool savedKept;
    };
    const Case cases[] = {
        {"the same event's notice", 1, "EV_Harvest", true},
        {"an older version", 0, "EV_Harvest", false},
        {"the last event's notice", 1, "EV_Spring", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one fixture, so the load flag, the held messages and the catalogue are
        // all reset here; with the flag left set, the next row's post would no longer be one made
        // before the load.
        source.held->Initialized = false;
        source.held->Value()->Messages().clear();
        Asset<VrcMessageListVariable>("SO_VrcMessages").Values()->clear();
        auto item = Template("EventStarted", MessageCategory::Notification, MessageSubCategory::Event,
                             MessageTrigger::EventStarted, VrcMessage2Type::Transient);
        item->MessageFrequency = FrequencyType::OncePerEvent;
        manager->Neighbours.CurrentEventId = [] { return std::string("EV_Harvest"); };
        // The saved text differs between rows only in version and event id. Version 0 is older
        // than the template's, and EV_Spring is not the current EV_Harvest, so in those two rows
        // the post wins.
        source.file = std::string(R"({"messages":[{"IdKey":"EventStarted","VrcMessageId":"EventStarted","Dismissed":true,"Version":)") +
                      std::to_string(c.savedVersion) + R"(,"FrequencyInfo":{"Frequency":1,"IdKey":")" + c.savedEvent +
                      R"("}}]})";
        Post(MessageSubCategory::Event, MessageTrigger::EventStarted);
        Load();
        ASSERT_EQ(Messages().size(), 1u) << "one notice, never two";
        EXPECT_EQ(Messages()[0]->Dismissed, c.savedKept);
        // EV_Harvest is right in all three rows: the kept copy was saved with it, and a winning
        // post takes it from CurrentEventId.
        EXPECT_EQ(Messages()[0]->FrequencyInfo->IdKey, "EV_Harvest");
    }
}

}  // namespace
}  // namespace vr::test
