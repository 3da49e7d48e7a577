// The packaged message templates run through the message engine: every kind
// the game posts (the code's own list) comes back after the player closed it
// as often as its feature needs, the roll notice goes under the key it was
// posted under, and its button leads to the Rolls page.

#include "MessageFixture.h"

#include "framework/SubscreenName.h"
#include "messages/records/MessageKeys.h"
#include "support/EventRecorder.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace vr::test {
namespace {

// The top level of the templates file: RecordJson::FromJson fills Items through Fields, under the
// JSON name "Items".
struct PackagedTemplates {
    std::vector<VrcMessage2> Items;
    template <class V>
    void Fields(V& v) {
        v("Items", Items);
    }
};

// Gives an empty list when the text does not parse and raises no error itself; PostKind's
// assertion on a missing template is where that shows.
std::vector<VrcMessage2> ReadPackagedTemplates() {
    std::ifstream in(std::string(VR_ASSETS_DIR) + "/v/v1/Msgs/m/1/Msg.json");
    std::ostringstream text;
    text << in.rdbuf();
    auto read = engine::RecordJson::FromJson<PackagedTemplates>(text.str());
    return read ? read->Items : std::vector<VrcMessage2>{};
}

// Turns the poster's description into a test name. GoogleTest takes letters, digits and
// underscores there, so "a-b c" becomes "a_b_c"; two descriptions that differ only in punctuation
// would give the same name, which it refuses.
std::string KindName(const PostedMessageKind& kind) {
    std::string name = kind.PostedBy;
    for (char& c : name) {
        // The cast matters: isalnum is undefined for a negative char, which a byte above 127 can
        // be.
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
}

class PackagedNoticesTest : public MessageFixture {
protected:
    PackagedNoticesTest() {
        for (const VrcMessage2& item : ReadPackagedTemplates()) {
            // The list holds shared pointers, so each template is copied out of the vector, which
            // dies with the loop.
            Asset<VrcMessageListVariable>("SO_VrcMessages").Values()->push_back(std::make_shared<VrcMessage2>(item));
        }
        // These read eventId when called, not when set, so a test moves to another event by
        // assigning the member. Both the current and the previous event answer with the same id.
        manager->Neighbours.CurrentEventId = [this] { return eventId; };
        manager->Neighbours.PreviousEventId = [this] { return eventId; };
        manager->Neighbours.PlayerEventId = [this] { return eventId; };
        manager->Neighbours.PlayerParticipating = [] { return true; };
        Load();
    }

    // The template a post of this kind finds: the one of its key, or the first of its kind named by id.
    std::shared_ptr<VrcMessage2> TemplateFor(const PostedMessageKind& kind) {
        for (const auto& item : *Asset<VrcMessageListVariable>("SO_VrcMessages").Values()) {
            const bool sameKind = item->Category == kind.Key.Category && item->SubCategory == kind.Key.SubCategory;
            // Three ways to match beside category and subcategory: a tutorial lookup wants the
            // first tutorial message id, a key lookup wants the trigger too, and the remaining
            // lookups take the first template of the kind.
            const bool named = kind.Lookup == TemplateLookup::ByTutorialId
                                   ? item->IdKey == message_keys::kTutorialMessageIds[0]
                                   : kind.Lookup != TemplateLookup::ByKey || item->Trigger == kind.Key.Trigger;
            if (sameKind && named) {
                return item;
            }
        }
        return nullptr;
    }

    // PerId kinds go in as rewards and use rewardId alone; the others go in as notifications and
    // use reference alone. The assertion leaves only this function, so a caller runs on after it
    // fails.
    void PostKind(const PostedMessageKind& kind, const std::string& reference = "MV_First",
                  const std::string& rewardId = "First") {
        const auto item = TemplateFor(kind);
        ASSERT_NE(item, nullptr) << kind.PostedBy;
        if (kind.Repeat == NoticeRepeat::PerId) {
            manager->AddMessageForMessageCategoryRewards(
                kind.Key.Categorizer(), rewardId,
                std::make_shared<std::vector<std::shared_ptr<RewardHistoryItem>>>(1, KeyRecord("DG_Cellar")));
            return;
        }
        // A kind found by its key is posted without an id; the others must name the template they
        // mean.
        auto request = kind.Lookup == TemplateLookup::ByKey ? kind.Key.Categorizer() : kind.Key.Categorizer(item->IdKey);
        request->DisplayReferenceId = reference;
        manager->AddMessageForNotification(request);
    }

    // The kind's message on show, if any.
    std::shared_ptr<InstancedMessage> Shown(const PostedMessageKind& kind) {
        const auto item = TemplateFor(kind);
        for (const auto& message : Messages()) {
            // A closed message can still be in the list with Dismissed set, so finding the id is
            // not enough.
            if (message && message->VrcMessageId == item->IdKey && !message->Dismissed) {
                return message;
            }
        }
        return nullptr;
    }

    // The player closes it, as a notice's button does.
    void Close(const PostedMessageKind& kind) {
        // This is also the check that the post before it was shown, so callers need no assertion
        // of their own between PostKind and Close.
        const auto shown = Shown(kind);
        ASSERT_NE(shown, nullptr) << kind.PostedBy << " was not shown";
        manager->OnRequestRemoveInstancedMessage(shown);
        ASSERT_EQ(Shown(kind), nullptr) << kind.PostedBy << " stays after its close";
    }

    void PassTime(std::int64_t seconds) {
        Advance(seconds);
        // One tick as long as the manager's own check interval, so its timed check is due after
        // the jump in time.
        manager->Tick(manager->timerCheckInterval);
    }

    std::string eventId = "EV_One";
};

class PackagedNoticeRepeatTest : public PackagedNoticesTest,
                                 public ::testing::WithParamInterface<PostedMessageKind> {};

// All rules share one post and one close. In each case the refused post is tested before the
// accepted one, because an accepted post leaves a message on show and a later check for none would
// fail.
TEST_P(PackagedNoticeRepeatTest, APostAfterTheCloseShowsAgainAsOftenAsItsKindRepeats) {
    const PostedMessageKind kind = GetParam();
    PostKind(kind);
    Close(kind);
    switch (kind.Repeat) {
        case NoticeRepeat::EveryPost:
            PostKind(kind);
            EXPECT_NE(Shown(kind), nullptr) << "posted again after its close";
            break;
        case NoticeRepeat::Daily:
            PassTime(3600);
            PostKind(kind);
            EXPECT_EQ(Shown(kind), nullptr) << "shown twice the same day";
            // With the hour before it, this post comes 90000 seconds (25 hours) after the first
            // close, and a full day after the refused post.
            PassTime(86400);
            PostKind(kind);
            EXPECT_NE(Shown(kind), nullptr) << "posted again the next day";
            break;
        case NoticeRepeat::PerReference:
            PostKind(kind);
            EXPECT_EQ(Shown(kind), nullptr) << "shown again for the same reference";
            PostKind(kind, "MV_Second");
            EXPECT_NE(Shown(kind), nullptr) << "posted again for another reference";
            break;
        case NoticeRepeat::PerEvent:
            PostKind(kind);
            EXPECT_EQ(Shown(kind), nullptr) << "shown twice in one event";
            // Changing the id alone only alters what the manager is told when it asks; the call
            // below also has it drop the messages of other events, now EV_One's.
            eventId = "EV_Two";
            manager->OnRequestRemoveEventMessagesNotEqualTo(eventId);
            PostKind(kind);
            EXPECT_NE(Shown(kind), nullptr) << "posted in the next event";
            break;
        case NoticeRepeat::PerId:
            // The first post used the default reward id "First", so this repeats it. The empty
            // reference is ignored for PerId kinds.
            PostKind(kind, {}, "First");
            EXPECT_EQ(Shown(kind), nullptr) << "a reward id paid twice";
            PostKind(kind, {}, "Second");
            EXPECT_NE(Shown(kind), nullptr) << "posted for another id";
            break;
    }
}

// The cases come from the game's own table, so a kind added there is tested without a change here.
INSTANTIATE_TEST_SUITE_P(EveryPostedKind, PackagedNoticeRepeatTest, ::testing::ValuesIn(kPostedMessageKinds),
                         [](const ::testing::TestParamInfo<PostedMessageKind>& info) { return KindName(info.param); });

TEST_F(PackagedNoticesTest, TheRollNoticeGoesUnderTheKeyItWasPostedUnderAndComesBackWithTheNextRoll) {
    // Built by hand for Shown, which uses the key and the lookup; the empty PostedBy plays no part
    // in finding the message.
    const PostedMessageKind roll{message_keys::DailyRollReady, TemplateLookup::ByKey, NoticeRepeat::EveryPost, ""};
    manager->AddMessageForRoll(1);
    ASSERT_NE(Shown(roll), nullptr);
    // What the roll panel raises once no roll is left.
    manager->OnRequestRemoveMessageByCatSubCat(message_keys::DailyRollReady.Category,
                                               message_keys::DailyRollReady.SubCategory);
    EXPECT_EQ(Shown(roll), nullptr) << "the roll notice stays after every roll is spent";
    manager->AddMessageForRoll(1);
    EXPECT_NE(Shown(roll), nullptr) << "the next ready roll brings it back";
}

TEST_F(PackagedNoticesTest, TheRollNoticesButtonLeadsToTheRollsPage) {
    // The recorder has to listen before the button is pressed, or the raise would go unheard.
    vr::testing::EventRecorder<SubscreenName> screens(Asset<GameEventOfSubscreenName>("SE_RequestSetSubscreenByName"));
    manager->AddMessageForRoll(1);
    const PostedMessageKind roll{message_keys::DailyRollReady, TemplateLookup::ByKey, NoticeRepeat::EveryPost, ""};
    const auto shown = Shown(roll);
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->Item->ButtonTextKey.empty());
    manager->OnRequestExecuteDeepLink(shown);
    // Exactly one page change, and the assertion also guards the index below.
    ASSERT_EQ(screens.raises.size(), 1u);
    EXPECT_EQ(std::get<0>(screens.raises[0]), SubscreenName::RollsScreen);
}

}  // namespace
}  // namespace vr::test
