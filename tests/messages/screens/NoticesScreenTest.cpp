/*
 * Exercises the notices column of a page, the button that counts its notices and the list of
 * messages that button opens. Tests put messages into the shared history and templates into the
 * shared catalogue, raise the update event and let frames pass, and the area rebuilds its slots
 * from both. What the widgets ask for in return, such as a removal, a link or a redemption, is
 * only caught by event recorders, so the history stays as the test left it. A second fixture fills
 * the column with 300 messages, where only slots near the view have widgets.
 */
#include "messages/screens/NoticesInstaller.h"

#include "app/modals/IModalView.h"
#include "app/navigation/SubMatrixScreen.h"
#include "app/records/VaultreachPlayerSettings.h"
#include "loot/records/TypedRewards.h"
#include "messages/records/QMNotification.h"
#include "messages/records/VrcMessageOld.h"
#include "platform/render/AudioSource.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "progress/records/PlayerDailies.h"
#include "store/records/StoreHolders.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "messages/GlobalModals.h"

#include "framework/Variables.h"
#include "messages/records/MessageHistory.h"
#include "messages/records/VrcMessage2.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/UiSystem.h"
#include "support/EventRecorder.h"

#include <gtest/gtest.h>

#include <map>

namespace vr::test {
namespace {

// An unknown term comes back unchanged, so a missing text shows up in a failed comparison as its
// raw key and not as a blank.
class TableTerms final : public ui::ITermSource {
public:
    std::string Translate(const std::string& term) override {
        const auto found = table.find(term);
        return found == table.end() ? term : found->second;
    }
    // The keys carry the "MSG/" prefix that the templates' own keys lack: a template holding
    // "MSG_HuntTitle" is shown as "Hunt ready", so the prefix is added on the way to this lookup.
    std::map<std::string, std::string> table{
        {"MSG/MSG_HuntTitle", "Hunt ready"},
        {"MSG/MSG_HuntText", "Beat {[n]} foes"},
        {"MSG/MSG_Go", "Go"},
        {"MSG/MSG_GiftTitle", "A gift"},
        {"MSG/MSG_GiftText", "Collect it"},
        {"MSG/MSG_NoticesButton", "Notices"},
        {"MSG/MSG_NotificationsHeader", "Notifications"},
        {"MSG/MSG_NoNotifications", "No notices yet"},
        {"MSG/MSG_Refresh", "Refresh"},
    };
};

// Only the id, category and text keys are set. Tests add the subcategory, the triggers and the
// removal criteria they need before or after the template enters the catalogue.
std::shared_ptr<VrcMessage2> Template(const std::string& id, MessageCategory category,
                                      const std::string& title, const std::string& text,
                                      const std::string& button) {
    auto item = std::make_shared<VrcMessage2>();
    item->IdKey = id;
    item->Category = category;
    item->TitleKey = title;
    item->MessageKey = text;
    item->ButtonTextKey = button;
    return item;
}

// The message names its template by id alone, so which template it gets is decided by the
// catalogue at the time the area looks.
std::shared_ptr<InstancedMessage> Instance(const std::string& id, const std::string& templateId) {
    auto message = std::make_shared<InstancedMessage>();
    message->IdKey = id;
    message->VrcMessageId = templateId;
    return message;
}

// The notices area and its button on a page, fed by a history the test
// writes as the message engine would, then announces.
class NoticesScreenTest : public ::testing::Test {
protected:
    // The initialisers may use the engine because it is declared before the UI system and the
    // canvas reference.
    NoticesScreenTest() : ui(engine), canvas(engine.GetScene().CreateRoot("Canvas")) {
        canvas.AddComponent<ui::RectTransform>();
        canvas.AddComponent<ui::Canvas>();
        ui.SetTermSource(&terms);
        ui.SetScreenSize(540, 960);
        auto templates = std::make_shared<std::vector<std::shared_ptr<VrcMessage2>>>();
        templates->push_back(Template("HuntAvailable", MessageCategory::Notification, "MSG_HuntTitle",
                                      "MSG_HuntText", "MSG_Go"));
        auto gift = Template("Gift", MessageCategory::Reward, "MSG_GiftTitle", "MSG_GiftText", "MSG_Go");
        // The odd capitals are deliberate: the tests that visit QuestsScreen with a gift in the
        // history pass only if the name is compared without regard to case.
        gift->RemoveCriteria.push_back({RemoveType::VisitSubscreen, "quEstsScreen"});
        templates->push_back(gift);
        Asset<VrcMessageListVariable>("SO_VrcMessages").SetValues(templates);
        engine.LoadScene();
        engine::Node& page = canvas.AddChild("Page");
        page.AddComponent<ui::RectTransform>().Stretch();
        parts = BuildNoticesArea(page, binder);
        driver.Frames(2);
    }
    // The scene is cleared while the UI system and the terms still exist. The term source is then
    // unset because terms is declared after ui and so is destroyed before it, which would leave ui
    // with a dangling pointer.
    ~NoticesScreenTest() override {
        engine.GetScene().Clear();
        ui.SetTermSource(nullptr);
    }

    // Assets are shared by name: a test that asks for a name the area is bound to gets the same
    // object, which is how it feeds the area and listens to it. A misspelt name would create a new
    // asset that nothing else uses.
    template <class T>
    T& Asset(const std::string& name) {
        return engine.Assets().GetOrCreate<T>(name);
    }
    MessageHistory& History() { return *Asset<MessageHistoryVariable>("SO_MessageHistory").Value(); }
    void Announce() { Asset<GameEvent>("SE_MessageHistoryUpdated").Raise(); }
    // The announcement is raised before the caller gets the message back. Replacements or rewards
    // set on it afterwards reach the notice only with a later redraw or announcement.
    std::shared_ptr<InstancedMessage> Add(const std::string& id, const std::string& templateId) {
        auto message = Instance(id, templateId);
        History().messages.push_back(message);
        Announce();
        return message;
    }
    // The order is that of drawing: history order at first, but an opened notice moves to the
    // back. Tests that open notices therefore take their pointers beforehand.
    std::vector<NoticeMiniWidget*> Notices() const { return parts.Area->Notices(); }
    // Sets a new list made from a copy of the old one, unlike the tests that change the
    // catalogue's vector in place. A reference taken to the old vector no longer shows what the
    // area reads.
    void AddTemplate(std::shared_ptr<VrcMessage2> item) {
        auto& catalogue = Asset<VrcMessageListVariable>("SO_VrcMessages");
        auto templates = std::make_shared<std::vector<std::shared_ptr<VrcMessage2>>>(*catalogue.Values());
        templates->push_back(std::move(item));
        catalogue.SetValues(templates);
    }
    // A notice that goes once the player's timed "WeekBundle" offer is over.
    static std::shared_ptr<VrcMessage2> OfferTemplate() {
        auto offer = Template("Offer", MessageCategory::Notification, "MSG_HuntTitle", "MSG_HuntText", "");
        // The same id has to appear on the product and on the purchase record for the offer to
        // count as running.
        offer->RemoveCriteria.push_back({RemoveType::PurchaseIAP, "WeekBundle"});
        return offer;
    }

    // Members are built in this order and destroyed in reverse, so the engine outlives the UI
    // system, the binder and the driver that are built from it. The aliases likewise come before
    // the binder that refers to them.
    engine::Engine engine;
    ui::UiSystem ui;
    engine::Node& canvas;
    TableTerms terms;
    engine::AssetAliases aliases;
    engine::AssetBinder binder{engine.Assets(), aliases};
    ui::UiDriver driver{engine, ui};
    NoticesParts parts;
};

// Checks the slide at its start, on its way and at its end. The two waits add up to 0.65 seconds;
// other tests wait 0.6 seconds to get past the slide before they read positions.
TEST_F(NoticesScreenTest, AnAddedMessageSlidesInFromTheSideAndShowsItsTexts) {
    auto message = Add("hunt-1", "HuntAvailable");
    message->messageStringReplacements.push_back({"n", "<b>3</b>"});
    ASSERT_EQ(Notices().size(), 1u);
    NoticeMiniWidget& notice = *Notices()[0];
    // The notice was made before the replacement was added to the message, so it has to be redrawn
    // to pick the value up.
    notice.UpdateVisual();
    // No frame has passed since the message was added, so the notice still stands at its entry
    // position.
    EXPECT_FLOAT_EQ(notice.RectTransform()->anchoredPosition().x, NoticesWidgetController::kEntryX);
    driver.Wait(0.25);
    const float halfway = notice.RectTransform()->anchoredPosition().x;
    EXPECT_GT(halfway, 0.0f);
    EXPECT_LT(halfway, NoticesWidgetController::kEntryX);
    driver.Wait(0.4);
    EXPECT_FLOAT_EQ(notice.RectTransform()->anchoredPosition().x, 0.0f);
    EXPECT_EQ(driver.Read("Notice/Title").text, "Hunt ready");
    // Collapsed: the text and the button wait for a tap.
    EXPECT_FALSE(driver.Read("Notice/Body").active);
    // The message's own values are shown as they are, never as markup.
    EXPECT_EQ(driver.Read("Notice/Body/Desc").text, "Beat <b>3</b> foes");
}

TEST_F(NoticesScreenTest, ANoticeOnShowRedrawsWhenItsMessageChanges) {
    auto message = Add("hunt-1", "HuntAvailable");
    message->messageStringReplacements.push_back({"n", "3"});
    ASSERT_EQ(Notices().size(), 1u);
    Notices()[0]->UpdateVisual();
    driver.Wait(0.6);
    EXPECT_EQ(driver.Read("Notice/Body/Desc").text, "Beat 3 foes");
    // Widget and test share the message object, but the text already drawn does not change until
    // the update event names this message. The history as a whole is not announced here.
    message->messageStringReplacements[0].Value = "5";
    Asset<GameEventOfInstancedMessage>("SE_InstancedMessageUpdated").Raise(message);
    driver.Frames(1);
    EXPECT_EQ(driver.Read("Notice/Body/Desc").text, "Beat 5 foes");
}

// The area's list of notices is kept between frames; each change of the
// notices under it shows in the next read.
TEST_F(NoticesScreenTest, TheListOfNoticesFollowsEachChangeUnderTheArea) {
    Add("hunt-1", "HuntAvailable");
    Add("gift-1", "Gift");
    driver.Wait(0.6);
    ASSERT_EQ(Notices().size(), 2u);
    NoticeMiniWidget* first = Notices()[0];
    // A switched-off notice drops out of the list without losing its message or its widget, which
    // is why switching it on brings the count back to 2.
    first->GetNode().SetActive(false);
    EXPECT_EQ(Notices().size(), 1u) << "switched off";
    first->GetNode().SetActive(true);
    EXPECT_EQ(Notices().size(), 2u) << "switched on again";
    // Destruction is completed at the end of the frame; the list has to leave the node out from
    // this moment, or callers would be handed a widget about to vanish.
    first->GetNode().Destroy();
    EXPECT_EQ(Notices().size(), 1u) << "destroyed, before the frame ends";
    driver.Frames(1);
    EXPECT_EQ(Notices().size(), 1u) << "gone";
    // The destroyed widget's message "hunt-1" never left the history, so this announcement makes a
    // widget for it again: with "gift-1" and "hunt-2" that gives 3.
    Add("hunt-2", "HuntAvailable");
    driver.Wait(0.6);
    EXPECT_EQ(Notices().size(), 3u) << "a new message's notice, and one again for the message still held";
}

TEST_F(NoticesScreenTest, NoticesStackDownwardsInHistoryOrder) {
    Add("hunt-1", "HuntAvailable");
    Add("gift-1", "Gift");
    Add("hunt-2", "HuntAvailable");
    driver.Wait(0.6);
    const auto notices = Notices();
    ASSERT_EQ(notices.size(), 3u);
    // Slots lie one collapsed height plus one gap apart, and y falls going down the column: the
    // third notice stands at -2 * step.
    const float step = NoticeMiniWidget::kCollapsedHeight + NoticesWidgetController::kGap;
    for (std::size_t i = 0; i < notices.size(); ++i) {
        EXPECT_EQ(notices[i]->Message(), History().messages[i]);
        EXPECT_FLOAT_EQ(notices[i]->RectTransform()->anchoredPosition().y, -step * static_cast<float>(i));
    }
}

// More notices than the column shows at once: the count names them all, and a
// drag up the column brings each one into view, where it opens with its text
// and button inside the column.
TEST_F(NoticesScreenTest, EveryNoticeBeyondTheColumnsHeightCanBeScrolledToAndOpened) {
    constexpr int kCount = 9;
    for (int i = 0; i < kCount; ++i) {
        Add("hunt-" + std::to_string(i), "HuntAvailable");
    }
    driver.Wait(0.6);
    ASSERT_EQ(Notices().size(), static_cast<std::size_t>(kCount));
    EXPECT_EQ(driver.Read("NoticesButton/Count").text, std::to_string(kCount));
    const ui::RectF view = driver.FindNode("Notices")->GetComponent<ui::RectTransform>()->WorldRect();
    // World y grows upwards, so the first condition checks the lower edge and the second the upper
    // one. Half a unit of tolerance absorbs rounding in the layout.
    const auto inView = [&view](const ui::RectF& r) {
        return r.y >= view.y - 0.5f && r.y + r.h <= view.y + view.h + 0.5f;
    };
    // The pointer is kept for the whole test, because the order of the list changes once a notice
    // is opened.
    NoticeMiniWidget* last = Notices().back();
    // Guards the test itself: if the column were tall enough for nine notices, the drag below
    // would prove nothing.
    ASSERT_FALSE(inView(last->RectTransform()->WorldRect())) << "the column holds them all without scrolling";
    const ui::Vec2 centre{view.x + view.w * 0.5f, view.y + view.h * 0.5f};
    // Both points are world coordinates turned into window ones. The finger goes from 10 units
    // above the column's lower edge to 10 below its upper edge, which pulls later notices into
    // view.
    driver.Drag(ui.ToWindow({centre.x, view.y + 10.0f}), ui.ToWindow({centre.x, view.y + view.h - 10.0f}), 12);
    driver.Frames(2);
    ASSERT_TRUE(inView(last->RectTransform()->WorldRect())) << "the last notice cannot be scrolled to";
    last->OnToggleSelected();
    driver.Frames(2);
    ASSERT_EQ(last->OpenState, CurrentOpenState::Open);
    // Opening makes the notice taller and so lengthens the column; the second drag runs to the new
    // end.
    driver.Drag(ui.ToWindow({centre.x, view.y + 10.0f}), ui.ToWindow({centre.x, view.y + view.h - 10.0f}), 12);
    driver.Frames(2);
    EXPECT_TRUE(inView(last->RectTransform()->WorldRect())) << "the opened last notice runs out of the column";
    EXPECT_TRUE(inView(last->ButtonHolder->GetComponent<ui::RectTransform>()->WorldRect()));
}

// A long history: only the slots near the column's view have a notice widget, the column is as
// tall as every slot, and the notices scrolled to show their own messages.
class LongNoticesTest : public NoticesScreenTest {
protected:
    static constexpr int kCount = 300;
    // The most widgets the column may hold: its view and the margins above and below it, and a spare.
    static std::size_t MostWidgets(float viewHeight) {
        // Counts how many steps fit into the view plus the margin above and below it, rounded
        // down, and allows 3 more. If the view were 400 high, the margin 200 and the step 50, that
        // would be 800 / 50 = 16, so 19 widgets.
        const float step = NoticeMiniWidget::kCollapsedHeight + NoticesWidgetController::kGap;
        return static_cast<std::size_t>((viewHeight + 2.0f * NoticesWidgetController::kBuiltMargin) / step) +
               3;
    }
    // Hunts (every seventh a gift, when mixed), then the last message, of `lastTemplate`.
    void Fill(const std::string& lastTemplate, bool mixed = false) {
        // Makes 299 messages, and the one added after the loop is the 300th. When mixed, the gifts
        // are those at 3, 10, 17 and so on up to 297.
        for (int i = 0; i < kCount - 1; ++i) {
            const bool gift = mixed && i % 7 == 3;
            History().messages.push_back(
                Instance("notice-" + std::to_string(i), gift ? "Gift" : "HuntAvailable"));
        }
        last = Instance("last", lastTemplate);
        History().messages.push_back(last);
        // All messages go into the history first and are announced once, so the column is built in
        // a single update and not in 300.
        Announce();
        driver.Wait(0.6);
    }
    ui::RectTransform& View() { return *driver.FindNode("Notices")->GetComponent<ui::RectTransform>(); }
    // 1 is the top of the column and 0 its bottom. The frames let the column hand out widgets for
    // the slots now near the view before a test reads them.
    void ScrollTo(float normalized) {
        driver.FindNode("Notices")->GetComponent<ui::ScrollRect>()->SetVerticalNormalizedPosition(normalized);
        driver.Frames(2);
    }
    // Null is an ordinary answer here: the message may well have a slot, but one too far from the
    // view to have a widget.
    NoticeMiniWidget* NoticeOf(const std::shared_ptr<InstancedMessage>& message) {
        for (NoticeMiniWidget* notice : Notices()) {
            if (notice->Message() == message) {
                return notice;
            }
        }
        return nullptr;
    }

    std::shared_ptr<InstancedMessage> last;
};

// Reads the column at its top, middle and bottom, and works out from the scroll offset alone which
// slots must be visible. Each of those needs a widget with the right message, place and title,
// while the number of widgets stays bounded.
TEST_F(LongNoticesTest, OnlyTheSlotsNearTheViewHaveWidgetsAndEachScrolledToShowsItsMessage) {
    Fill("Gift", true);
    const std::size_t most = MostWidgets(View().height());
    EXPECT_LE(Notices().size(), most);
    // The slots cover the whole history even though few of them have widgets; the count on the
    // button follows the slots too.
    EXPECT_EQ(parts.Area->SlotMessages().size(), static_cast<std::size_t>(kCount));
    const float step = NoticeMiniWidget::kCollapsedHeight + NoticesWidgetController::kGap;
    EXPECT_NEAR(parts.Area->GetNode().GetComponent<ui::RectTransform>()->height(), kCount * step - 2.0f, 0.5f)
        << "the column is as tall as every slot";
    EXPECT_EQ(driver.Read("NoticesButton/Count").text, std::to_string(kCount));

    const ui::RectF view = View().WorldRect();
    for (const float at : {1.0f, 0.5f, 0.0f}) {
        ScrollTo(at);
        EXPECT_LE(Notices().size(), most) << at;
        // Every slot inside the view shows its own message, at its own place.
        const auto messages = parts.Area->SlotMessages();
        int seen = 0;
        for (std::size_t i = 0; i < messages.size(); ++i) {
            NoticeMiniWidget* notice = NoticeOf(messages[i]);
            const float top = step * static_cast<float>(i);
            const float offset =
                parts.Area->GetNode().GetComponent<ui::RectTransform>()->anchoredPosition().y;
            // The offset tells how far the column has been scrolled. A slot counts as visible when
            // it overlaps the view even partly. With a collapsed height of 48, a step of 50 and an
            // offset of 100, slot 1 ends at 98 and is out, while slot 2 starts at 100 and is in.
            const bool inView = top + NoticeMiniWidget::kCollapsedHeight > offset && top < offset + view.h;
            if (!inView) {
                continue;
            }
            ++seen;
            ASSERT_NE(notice, nullptr) << "slot " << i << " is in view without its notice, at " << at;
            EXPECT_FLOAT_EQ(notice->RectTransform()->anchoredPosition().y, -top);
            EXPECT_EQ(notice->OpenState, CurrentOpenState::Closed);
            // The gifts scattered among the hunts make the titles differ, so a widget that still
            // shows another slot's text is noticed.
            EXPECT_EQ(notice->TitleLocalize->GetNode().GetComponent<ui::Text>()->text(),
                      messages[i]->VrcMessageId == "Gift" ? "A gift" : "Hunt ready")
                << i;
        }
        // Without this the loop could pass by finding no slot in view at all.
        EXPECT_GE(seen, 2) << at;
    }
    // At the bottom the last notice opens with its button inside the column.
    NoticeMiniWidget* shown = NoticeOf(last);
    ASSERT_NE(shown, nullptr);
    // The loop ended at 0, the bottom of the column, which is why the last message has a widget to
    // open.
    shown->OnToggleSelected();
    driver.Wait(0.6);
    EXPECT_EQ(shown->OpenState, CurrentOpenState::Open);
    const ui::RectF button = shown->ButtonHolder->GetComponent<ui::RectTransform>()->WorldRect();
    EXPECT_GE(button.y, view.y - 0.5f);
    EXPECT_LE(button.y + button.h, view.y + view.h + 0.5f);
    // Scrolled away and back, an open notice keeps its widget and stays open.
    ScrollTo(1.0f);
    EXPECT_EQ(NoticeOf(last), shown);
    EXPECT_EQ(shown->OpenState, CurrentOpenState::Open);
}

// Covers slots that have no widget to listen for events: the area itself has to answer on their
// behalf. The removal criteria are tried through a request for a screen, a report of the screen
// shown, and an update of the message.
TEST_F(LongNoticesTest, ASlotWithoutItsWidgetGoesWhenTheScreenItWaitsForIsShownOrItsRewardsAreGone) {
    testing::EventRecorder<std::shared_ptr<InstancedMessage>> removals(
        Asset<GameEventOfInstancedMessage>("SE_RequestRemoveInstancedMessage"));
    // The last message is the only gift among hunts, and hunts have no removal criteria, so each
    // request recorded below can only concern it.
    Fill("Gift");
    ASSERT_EQ(NoticeOf(last), nullptr) << "the last slot is far below the view";
    Asset<GameEventOfSubscreenName>("SE_RequestSetSubscreenByName").Raise(SubscreenName::PartyScreen);
    EXPECT_TRUE(removals.raises.empty());
    Asset<GameEventOfSubscreenName>("SE_RequestSetSubscreenByName").Raise(SubscreenName::QuestsScreen);
    ASSERT_EQ(removals.raises.size(), 1u);
    EXPECT_EQ(std::get<0>(removals.raises[0]), last);

    engine::Node& node = canvas.AddChild("Screen");
    auto& screen = node.AddComponent<SubMatrixScreen>();
    screen.SubscreenName = SubscreenName::QuestsScreen;
    // The request is repeated because the message is still in the history: nothing in this test
    // acts on the first one.
    Asset<GameEventOfSubMatrixScreen>("SE_SubMatrixScreenUpdated").Raise(&screen);
    ASSERT_EQ(removals.raises.size(), 2u);
    EXPECT_EQ(std::get<0>(removals.raises[1]), last);

    // A reward message told that it holds nothing more.
    Asset<GameEventOfInstancedMessage>("SE_InstancedMessageUpdated").Raise(History().messages[kCount - 2]);
    EXPECT_EQ(removals.raises.size(), 2u) << "a notification holds no rewards to give out";
    // The gift was never given any reward, so being told of an update is enough to find it empty
    // and ask for its removal.
    Asset<GameEventOfInstancedMessage>("SE_InstancedMessageUpdated").Raise(last);
    ASSERT_EQ(removals.raises.size(), 3u);
    EXPECT_EQ(std::get<0>(removals.raises[2]), last);
}

TEST_F(LongNoticesTest, AnOfferFarDownTheColumnStillWatchesItsClock) {
    AddTemplate(OfferTemplate());
    testing::EventRecorder<std::shared_ptr<InstancedMessage>> removals(
        Asset<GameEventOfInstancedMessage>("SE_RequestRemoveInstancedMessage"));
    Fill("Offer");
    // This is the depth at which the gift of the previous test had no widget. An offer's notice
    // has one wherever its slot lies, and it is this notice that reacts to the purchase data
    // below.
    ASSERT_NE(NoticeOf(last), nullptr);
    // No purchase record of the offer: it goes when the records arrive.
    Asset<GameEvent>("SE_FirebaseIAPDataUpdated").Raise();
    ASSERT_EQ(removals.raises.size(), 1u);
    EXPECT_EQ(std::get<0>(removals.raises[0]), last);
}

// The catalogue is changed in place under the area, after its slots were made: each change shows
// at the next update, for the slots far down the column as for those in view, and of two
// templates of one id the first wins.
TEST_F(LongNoticesTest, TheSlotsFollowTheCatalogueChangedInPlaceAfterTheyWereMade) {
    Fill("HuntAvailable");
    auto gift = Add("gift-1", "Gift");
    driver.Wait(0.6);
    ASSERT_EQ(parts.Area->SlotMessages().size(), static_cast<std::size_t>(kCount) + 1);
    // A reference to the very vector the area reads. The changes below go past SetValues, so an
    // area that relied on being told of a new list would keep using stale templates.
    auto& catalogue = *Asset<VrcMessageListVariable>("SO_VrcMessages").Values();

    // A daily-goal template of the hunts' id in front: the hunts' notices go while no daily is reached.
    auto daily = Template("HuntAvailable", MessageCategory::Notification, "MSG_HuntTitle", "MSG_HuntText", "");
    daily->SubCategory = MessageSubCategory::DailyAchievement;
    // From here each hunt resolves to the daily-goal template, since the first entry of an id
    // wins. No daily exists in this test, so none has reached a threshold and the hunts' notices
    // close.
    catalogue.insert(catalogue.begin(), daily);
    Announce();
    // The count drops at once to the one gift, while the closing notices hold their slots until
    // they have slid out and the history is announced again.
    EXPECT_EQ(driver.Read("NoticesButton/Count").text, "1");
    driver.Wait(0.6);
    Announce();  // the notices that slid out have given up their slots
    auto slots = parts.Area->SlotMessages();
    ASSERT_EQ(slots.size(), 1u);
    EXPECT_EQ(slots.front(), gift);

    // Taken out again: every hunt comes back, below the gift that kept its slot.
    catalogue.erase(catalogue.begin());
    Announce();
    driver.Wait(0.6);
    slots = parts.Area->SlotMessages();
    ASSERT_EQ(slots.size(), static_cast<std::size_t>(kCount) + 1);
    EXPECT_EQ(slots.front(), gift);
    EXPECT_EQ(slots.back(), last);

    // The gift's template renamed in place: a new message of the old id has no notice, one of the new id has.
    for (auto& item : catalogue) {
        if (item->IdKey == "Gift") {
            // Only the template's id changes; messages keep the id they were made with. "gift-1"
            // thereby loses its template, as does any later message that names "Gift".
            item->IdKey = "Present";
        }
    }
    auto oldName = Add("gift-2", "Gift");
    auto newName = Add("present-1", "Present");
    slots = parts.Area->SlotMessages();
    EXPECT_EQ(std::count(slots.begin(), slots.end(), oldName), 0);
    EXPECT_EQ(slots.back(), newName);
    // The history now holds 303 messages. "gift-1" and "gift-2" have no template any more, which
    // leaves the 300 hunts and "present-1", so 301.
    EXPECT_EQ(driver.Read("NoticesButton/Count").text, std::to_string(kCount + 1));
}

// Of two templates of one id only the first says which screen takes its messages down, for the
// slots far down the column as for the notices in view; each message is asked for once.
TEST_F(LongNoticesTest, OnlyTheFirstTemplateOfAnIdTakesItsSlotsDownOnAVisit) {
    testing::EventRecorder<std::shared_ptr<InstancedMessage>> removals(
        Asset<GameEventOfInstancedMessage>("SE_RequestRemoveInstancedMessage"));
    Fill("HuntAvailable");
    auto& catalogue = *Asset<VrcMessageListVariable>("SO_VrcMessages").Values();
    auto visited = Template("HuntAvailable", MessageCategory::Notification, "MSG_HuntTitle", "MSG_HuntText", "");
    visited->RemoveCriteria.push_back({RemoveType::VisitSubscreen, "PartyScreen"});
    // Appended, the template is only the second of its id, so its criterion must have no effect.
    catalogue.push_back(visited);
    Asset<GameEventOfSubscreenName>("SE_RequestSetSubscreenByName").Raise(SubscreenName::PartyScreen);
    EXPECT_TRUE(removals.raises.empty()) << "a later template of the id";

    // The same template now stands both first and last in the catalogue. A search that went
    // through all entries of the id would therefore ask for each message twice.
    catalogue.insert(catalogue.begin(), visited);
    Asset<GameEventOfSubscreenName>("SE_RequestSetSubscreenByName").Raise(SubscreenName::QuestsScreen);
    EXPECT_TRUE(removals.raises.empty()) << "another screen";
    Asset<GameEventOfSubscreenName>("SE_RequestSetSubscreenByName").Raise(SubscreenName::PartyScreen);
    std::vector<std::shared_ptr<InstancedMessage>> asked;
    for (const auto& raise : removals.raises) {
        asked.push_back(std::get<0>(raise));
    }
    // Sorting puts equal pointers side by side, so adjacent_find reveals any repeat. With no
    // repeats, 300 requests mean that each message of the history was asked for.
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(std::adjacent_find(asked.begin(), asked.end()), asked.end()) << "a message asked for twice";
    EXPECT_EQ(asked.size(), static_cast<std::size_t>(kCount));
}

// A notice opened lower in the column than an open one fits is scrolled up whole, its button
// pressable without a drag; one that already fits leaves the column where it is.
TEST_F(NoticesScreenTest, OpeningANoticeBringsItWhollyIntoTheColumn) {
    constexpr int kCount = 8;
    for (int i = 0; i < kCount; ++i) {
        Add("hunt-" + std::to_string(i), "HuntAvailable");
    }
    driver.Wait(0.6);
    const ui::RectF view = driver.FindNode("Notices")->GetComponent<ui::RectTransform>()->WorldRect();
    const auto inView = [&view](const ui::RectF& r) {
        return r.y >= view.y - 0.5f && r.y + r.h <= view.y + view.h + 0.5f;
    };
    auto* area = parts.Area->GetNode().GetComponent<ui::RectTransform>();
    NoticeMiniWidget* first = Notices()[0];
    // Despite its name this is the last of the eight notices, the one that cannot open without
    // scrolling.
    NoticeMiniWidget* second = Notices()[kCount - 1];
    // Precondition of the test: seven collapsed notices and an expanded one must be taller than
    // the view, or no scrolling would be needed.
    ASSERT_LT(driver.FindNode("Notices")->GetComponent<ui::RectTransform>()->height(),
              (kCount - 1) * (NoticeMiniWidget::kCollapsedHeight + NoticesWidgetController::kGap) +
                  NoticeMiniWidget::kExpandedHeight)
        << "the last notice fits open without scrolling";
    first->OnToggleSelected();
    driver.Frames(2);
    EXPECT_FLOAT_EQ(area->anchoredPosition().y, 0.0f) << "the first notice fits open where it stands";
    first->OnToggleSelected();
    second->OnToggleSelected();
    // Past its opening animation.
    driver.Wait(0.6);
    ASSERT_EQ(second->OpenState, CurrentOpenState::Open);
    // The column was at 0 after the first notice opened, so a positive offset shows that opening
    // the last one moved it without a drag.
    EXPECT_GT(area->anchoredPosition().y, 0.0f);
    EXPECT_TRUE(inView(second->RectTransform()->WorldRect())) << "the opened notice runs out of the column";
    EXPECT_TRUE(inView(second->ButtonHolder->GetComponent<ui::RectTransform>()->WorldRect()));
}

TEST_F(NoticesScreenTest, TappingExpandsOneNoticeAtATime) {
    Add("hunt-1", "HuntAvailable");
    Add("gift-1", "Gift");
    driver.Wait(0.6);
    // Both pointers are taken before anything opens, because opening a notice changes its place in
    // the list.
    NoticeMiniWidget* first = Notices()[0];
    NoticeMiniWidget* second = Notices()[1];
    // The path fits both notices, and the tap reaches the first of them, as the open states below
    // confirm.
    ASSERT_TRUE(driver.Tap("Notice/Title"));
    driver.Frames(2);
    EXPECT_EQ(first->OpenState, CurrentOpenState::Open);
    EXPECT_TRUE(first->Body->activeInHierarchy());
    EXPECT_TRUE(first->ButtonHolder->activeInHierarchy());
    // Drawn over its neighbours while open.
    EXPECT_EQ(Notices().back(), first);
    // The expanded notice is drawn last; tapping the other one swaps them.
    second->OnToggleSelected();
    // Nothing closed the first notice directly: opening the second one did it, so at most one is
    // expanded.
    EXPECT_EQ(first->OpenState, CurrentOpenState::Closed);
    EXPECT_EQ(second->OpenState, CurrentOpenState::Open);
}

// A plain notification acts at once: a single tap asks for the link and for the removal together.
// A reward's button behaves differently and holds the link back until its redemption is answered.
TEST_F(NoticesScreenTest, TheActionButtonRequestsTheLinkAndTheRemovalOfItsMessage) {
    testing::EventRecorder<std::shared_ptr<InstancedMessage>> links(
        Asset<GameEventOfInstancedMessage>("SE_RequestExecuteDeepLink"));
    testing::EventRecorder<std::shared_ptr<InstancedMessage>> removals(
        Asset<GameEventOfInstancedMessage>("SE_RequestRemoveInstancedMessage"));
    auto message = Add("hunt-1", "HuntAvailable");
    driver.Wait(0.6);
    ASSERT_TRUE(driver.Tap("Notice/Title"));
    driver.Frames(2);
    EXPECT_EQ(driver.Read("Notice/Body/ButtonHolder/ActionButton/Caption").text, "Go");
    ASSERT_TRUE(driver.Tap("Notice/Body/ButtonHolder/ActionButton"));
    ASSERT_EQ(links.raises.size(), 1u);
    EXPECT_EQ(std::get<0>(links.raises[0]), message);
    ASSERT_EQ(removals.raises.size(), 1u);
    EXPECT_EQ(std::get<0>(removals.raises[0]), message);
    // The notice waits for the engine: only the next rebuild closes it.
    EXPECT_EQ(Notices().size(), 1u);
    EXPECT_EQ(Notices()[0]->OpenState, CurrentOpenState::Open);
}

// Follows a reward through its whole exchange: the tap asks for the redemption, closes the notice
// and disables its button, and the link waits for the answer. The answer carries only success or
// failure and no message, so the notice must remember that it is waiting.
TEST_F(NoticesScreenTest, ARewardButtonRedeemsAndFollowsTheLinkOnlyAfterSuccess) {
    testing::EventRecorder<std::shared_ptr<InstancedMessage>> redeems(
        Asset<GameEventOfInstancedMessage>("SE_RequestRedeemMessageRewards"));
    testing::EventRecorder<std::shared_ptr<InstancedMessage>> links(
        Asset<GameEventOfInstancedMessage>("SE_RequestExecuteDeepLink"));
    auto message = Add("gift-1", "Gift");
    driver.Wait(0.6);
    NoticeMiniWidget& notice = *Notices()[0];
    notice.OnToggleSelected();
    driver.Frames(2);
    ASSERT_TRUE(driver.Tap("Notice/Body/ButtonHolder/ActionButton"));
    ASSERT_EQ(redeems.raises.size(), 1u);
    EXPECT_EQ(std::get<0>(redeems.raises[0]), message);
    EXPECT_EQ(notice.OpenState, CurrentOpenState::Closed);
    // With the button disabled, a second tap cannot send another redemption while the first is
    // unanswered.
    EXPECT_FALSE(notice.ActionButton->interactable());
    auto& answer = Asset<GameEventBool>("SE_RewardRedeemResponse");
    // A failure follows no link, but it does not end the wait either: the success raised next is
    // still accepted.
    answer.Raise(false);
    EXPECT_TRUE(links.raises.empty());
    answer.Raise(true);
    ASSERT_EQ(links.raises.size(), 1u);
    // The first success used up the wait, so a further one, perhaps meant for another notice, must
    // not follow the link again.
    answer.Raise(true);
    EXPECT_EQ(links.raises.size(), 1u);
}

TEST_F(NoticesScreenTest, VisitingTheNamedScreenInAnyCaseRequestsRemoval) {
    testing::EventRecorder<std::shared_ptr<InstancedMessage>> removals(
        Asset<GameEventOfInstancedMessage>("SE_RequestRemoveInstancedMessage"));
    auto gift = Add("gift-1", "Gift");
    Add("hunt-1", "HuntAvailable");
    auto& navigate = Asset<GameEventOfSubscreenName>("SE_RequestSetSubscreenByName");
    navigate.Raise(SubscreenName::PartyScreen);
    EXPECT_TRUE(removals.raises.empty());
    navigate.Raise(SubscreenName::QuestsScreen);
    // The hunt's template has no removal criteria, so only the gift is asked for although both
    // have notices.
    ASSERT_EQ(removals.raises.size(), 1u);
    EXPECT_EQ(std::get<0>(removals.raises[0]), gift);
}

// Contrasts two ways for a notice to go. A dismissed message closes its notice but holds the slot
// until the next announcement after the slide-out; a message erased from the history loses its
// slot with the announcement that finds it gone.
TEST_F(NoticesScreenTest, DismissedMessagesCloseAndRemovedOnesGiveUpTheirSlot) {
    Add("hunt-1", "HuntAvailable");
    auto middle = Add("gift-1", "Gift");
    auto last = Add("hunt-2", "HuntAvailable");
    driver.Wait(0.6);
    const float step = NoticeMiniWidget::kCollapsedHeight + NoticesWidgetController::kGap;

    middle->Dismissed = true;
    Announce();
    driver.Wait(0.6);
    // Gone after its slide-out; the one below keeps its place until then.
    ASSERT_EQ(Notices().size(), 2u);
    EXPECT_EQ(Notices()[1]->Message(), last);
    // The third message still stands two steps down although only two notices are left, because
    // the empty slot between them has not been given up.
    EXPECT_FLOAT_EQ(Notices()[1]->RectTransform()->anchoredPosition().y, -2 * step);
    Announce();
    driver.Wait(0.6);
    EXPECT_FLOAT_EQ(Notices()[1]->RectTransform()->anchoredPosition().y, -step);

    // Removed from the history: its slot goes at once.
    auto& list = History().messages;
    // Leaves the dismissed gift and "hunt-2", hence the size of 2 checked at the end: dismissing a
    // message does not take it out of the history.
    list.erase(list.begin());
    Announce();
    driver.Wait(0.6);
    ASSERT_EQ(Notices().size(), 1u);
    EXPECT_EQ(Notices()[0]->Message(), last);
    EXPECT_FLOAT_EQ(Notices()[0]->RectTransform()->anchoredPosition().y, 0.0f);
    // The area never prunes the list itself.
    EXPECT_EQ(list.size(), 2u);
}

TEST_F(NoticesScreenTest, TheButtonCountsTheNoticesOnShowAndOpensTheListOfEveryMessage) {
    EXPECT_EQ(driver.Read("NoticesButton/Count").text, "0");
    EXPECT_FALSE(parts.Button->Active());
    Add("hunt-1", "HuntAvailable");
    auto gift = Add("gift-1", "Gift");
    gift->Dismissed = true;
    Announce();
    driver.Frames(1);
    // The dismissed one has no notice on the page to reach.
    EXPECT_EQ(driver.Read("NoticesButton/Count").text, "1");
    EXPECT_TRUE(parts.Button->Active());

    testing::EventRecorder<IModalView*, SubscreenName, bool> opened(
        Asset<GameEventOfIModalViewSubscreenNameBool>("SE_AddModalViewScreenToStack"));
    ASSERT_TRUE(driver.Tap("NoticesButton"));
    ASSERT_EQ(opened.raises.size(), 1u);
    EXPECT_EQ(std::get<1>(opened.raises[0]), SubscreenName::CharacterScreen);
    EXPECT_TRUE(std::get<2>(opened.raises[0]));
    // Opening the list quiets the button even though both messages are still in the history.
    EXPECT_FALSE(parts.Button->Active());
    IModalView* modal = std::get<0>(opened.raises[0]);
    // The request to open the modal was only recorded, so the test has to render it itself, under
    // the canvas.
    modal->RenderContents(&canvas);
    driver.Frames(2);
    auto* notifications = dynamic_cast<QMNotificationsModal*>(modal);
    ASSERT_NE(notifications, nullptr);
    // Older and dismissed messages are listed too, in history order.
    const auto& rows = notifications->NotificationsVert->Children();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->GetComponent<QMNotificationWidget>()->Message(), History().messages[0]);
    EXPECT_EQ(driver.Read("Notification/Title").text, "Hunt ready");
    EXPECT_FALSE(driver.Read("QMNotificationsModal (Clone)/Container/Empty").active);

    testing::EventRecorder<> refreshes(Asset<GameEvent>("SE_RequestUpdateNotifications"));
    ASSERT_TRUE(driver.Tap("QMNotificationsModal (Clone)/Container/RefreshButton"));
    EXPECT_EQ(refreshes.raises.size(), 1u);
    EXPECT_FALSE(driver.Read("QMNotificationsModal (Clone)/Container/RefreshButton").interactable);
    // The refresh button stays disabled after its tap until the history is announced, whether or
    // not the announcement brings anything new.
    Announce();
    EXPECT_TRUE(driver.Read("QMNotificationsModal (Clone)/Container/RefreshButton").interactable);
}

// Eight and more messages scroll inside the list's panel: no row reaches the Refresh button or the footer
// below it, a row holds its two-line description, and a finger drawn up brings the last row into view.
TEST_F(NoticesScreenTest, ManyNotificationsScrollInsideTheirPanel) {
    for (int i = 0; i < 12; ++i) {
        Add("hunt-" + std::to_string(i), "HuntAvailable");
    }
    Announce();
    driver.Frames(1);
    testing::EventRecorder<IModalView*, SubscreenName, bool> opened(
        Asset<GameEventOfIModalViewSubscreenNameBool>("SE_AddModalViewScreenToStack"));
    ASSERT_TRUE(driver.Tap("NoticesButton"));
    ASSERT_EQ(opened.raises.size(), 1u);
    std::get<0>(opened.raises[0])->RenderContents(&canvas);
    driver.Frames(3);
    const std::string modal = "QMNotificationsModal (Clone)/Container/";
    // These two rectangles come from the driver in window coordinates, where y grows downwards, so
    // view.y + view.h is the list's lower edge. The row rectangles below are world ones, with y
    // growing upwards, and the two must not be compared without a conversion.
    const ui::RectF view = driver.Read(modal + "NotificationsList").rect;
    const ui::RectF refresh = driver.Read(modal + "RefreshButton").rect;
    EXPECT_LE(view.y + view.h, refresh.y) << "the list reaches over the Refresh button";
    auto* list = driver.FindNode(modal + "NotificationsList/NotificationsVert");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Children().size(), 12u);
    const auto rowRect = [&](std::size_t i) {
        return list->Children()[i]->GetComponent<ui::RectTransform>()->WorldRect();
    };
    for (std::size_t i = 0; i < 12; ++i) {
        engine::Node& row = *list->Children()[i];
        const ui::RectF r = rowRect(i);
        const ui::RectF desc = row.Find("Desc")->GetComponent<ui::RectTransform>()->WorldRect();
        EXPECT_GE(desc.y, r.y) << i;
        EXPECT_LE(desc.y + desc.h, r.y + r.h) << i;
        EXPECT_GE(desc.h, 40.0f) << "a description of two lines does not fit row " << i;
    }
    // World rectangles are y up: the last row starts below the viewport, out of sight.
    const float bottom = 960.0f - (view.y + view.h);
    // The lower edge was converted from window to world y by taking it from the screen height of
    // 960: a viewport ending at 700 has its edge at 260. A row that starts below that value is cut
    // off or hidden.
    EXPECT_LT(rowRect(11).y, bottom);
    const float lastBefore = rowRect(11).y;
    // In window coordinates this runs from nine tenths down the viewport to 10 below its top, so
    // the finger moves up. One stroke covers less than the viewport's height, hence the second.
    driver.Drag({view.x + view.w / 2.0f, view.y + view.h * 0.9f}, {view.x + view.w / 2.0f, view.y + 10.0f}, 8);
    driver.Drag({view.x + view.w / 2.0f, view.y + view.h * 0.9f}, {view.x + view.w / 2.0f, view.y + 10.0f}, 8);
    driver.Frames(2);
    EXPECT_GT(rowRect(11).y, lastBefore) << "the list does not scroll";
    EXPECT_GE(rowRect(11).y, bottom - 1.0f) << "the last row cannot be brought into view";
}

TEST_F(NoticesScreenTest, AMessageKeptWithoutItsTemplateShowsNoNotice) {
    auto orphan = Add("gone-1", "NoLongerInTheCatalogue");
    // The reward is added after the orphan's own announcement, but the next Add announces the
    // history again. The area therefore sees a message that still has something to give and must
    // leave it without a notice all the same.
    orphan->rewardList.push_back(std::make_shared<RewardHistoryItem>());
    Add("hunt-1", "HuntAvailable");
    ASSERT_EQ(Notices().size(), 1u);
    EXPECT_EQ(Notices()[0]->Message()->IdKey, "hunt-1");
}

// Follows an automatic action from its trigger to its effects. The first announcement consumes the
// trigger and starts the delay; once the delay has passed, the message's removal, its screen and
// its modal are requested.
TEST_F(NoticesScreenTest, AnOnCreateTriggerFiresOnceAfterItsRealSecondsAndOpensTheTutorialModal) {
    vr::testing::EventRecorder<std::shared_ptr<InstancedMessage>> removed(
        Asset<GameEventOfInstancedMessage>("SE_RequestRemoveInstancedMessage"));
    vr::testing::EventRecorder<SubscreenName> screens(Asset<GameEventOfSubscreenName>("SE_RequestSetSubscreenByName"));
    vr::testing::EventRecorder<IModalView*, bool> opened(
        Asset<GameEventOfIModalViewBool>("SE_AddGlobalModalToStack"));
    int made = 0;
    // The factory only counts how often it is called and returns null, so the test needs no real
    // tutorial modal.
    Asset<GlobalModalList>("PossibleGlobalModals").Modals = {
        {"FTUETutorialTrain", "FTUETutorialTrain", [&made]() -> IModalView* {
             ++made;
             return nullptr;
         }}};
    auto tutorial = Template("TutorialDone", MessageCategory::Notification, "MSG_GiftTitle", "MSG_GiftText", "");
    tutorial->SubCategory = MessageSubCategory::Tutorial;
    // The 2 is the delay in seconds: nothing may happen after 1.5 seconds of waiting, and
    // everything must have happened after 2.2.
    tutorial->autoActionTriggers.push_back({AutoActionTriggerType::OnCreate, 2});
    tutorial->DeepLink.SubscreenEnum = SubscreenName::QuestsScreen;
    tutorial->DeepLink.ModalName = "FTUETutorialTrain";
    Asset<VrcMessageListVariable>("SO_VrcMessages").Values()->push_back(tutorial);
    auto message = Instance("tut-1", "TutorialDone");
    message->Item = tutorial;
    // The message gets its own copy of the triggers, and it is this copy that is emptied when the
    // trigger fires.
    message->autoActionTriggers = tutorial->autoActionTriggers;
    History().messages.push_back(message);
    Announce();
    // Announced twice on purpose: a trigger that was not consumed by the first announcement would
    // start a second delay and raise a second removal.
    Announce();
    EXPECT_TRUE(message->autoActionTriggers.empty()) << "the trigger is consumed when it fires";

    driver.Wait(1.5);
    EXPECT_TRUE(removed.raises.empty());
    driver.Wait(0.7);
    ASSERT_EQ(removed.raises.size(), 1u) << "one action per instance";
    EXPECT_EQ(std::get<0>(removed.raises[0]), message);
    ASSERT_EQ(screens.raises.size(), 1u);
    EXPECT_EQ(std::get<0>(screens.raises[0]), SubscreenName::QuestsScreen);
    EXPECT_EQ(made, 1);
}

// A message's template is the catalogue's first of its id: a later template
// of the same id with an automatic action gives the message none.
TEST_F(NoticesScreenTest, AnOnCreateTriggerIsTheFirstTemplateOfTheIdsAndNoLaterOnes) {
    vr::testing::EventRecorder<std::shared_ptr<InstancedMessage>> removed(
        Asset<GameEventOfInstancedMessage>("SE_RequestRemoveInstancedMessage"));
    auto& catalogue = *Asset<VrcMessageListVariable>("SO_VrcMessages").Values();
    catalogue.push_back(Template("Twice", MessageCategory::Notification, "MSG_GiftTitle", "MSG_GiftText", ""));
    auto later = Template("Twice", MessageCategory::Notification, "MSG_GiftTitle", "MSG_GiftText", "");
    later->autoActionTriggers.push_back({AutoActionTriggerType::OnCreate, 1});
    catalogue.push_back(later);
    auto acting = Template("Acting", MessageCategory::Notification, "MSG_GiftTitle", "MSG_GiftText", "");
    acting->autoActionTriggers.push_back({AutoActionTriggerType::OnCreate, 1});
    catalogue.push_back(acting);
    auto twice = Instance("twice-1", "Twice");
    // The trigger is put on the message by hand, so the message alone looks ready to act. Only the
    // look-up of its template, which finds the earlier entry without a trigger, holds it back.
    twice->autoActionTriggers = later->autoActionTriggers;
    auto unnamed = Instance("unnamed-1", "");
    unnamed->autoActionTriggers = acting->autoActionTriggers;
    auto named = Instance("acting-1", "Acting");
    named->autoActionTriggers = acting->autoActionTriggers;
    History().messages = {twice, unnamed, named};
    // One announcement decides all three cases: a trigger is consumed only where the first
    // template of the message's id has one too.
    Announce();
    EXPECT_EQ(twice->autoActionTriggers.size(), 1u) << "its template is the first, without an action";
    EXPECT_EQ(unnamed->autoActionTriggers.size(), 1u) << "no template for a message that names none";
    EXPECT_TRUE(named->autoActionTriggers.empty());
    // The delay is 1 second, so any of the three that had been started would have acted by now.
    driver.Wait(1.2);
    ASSERT_EQ(removed.raises.size(), 1u);
    EXPECT_EQ(std::get<0>(removed.raises[0]), named);
}

// The countdown text of a timed offer and the period until the next one.
struct TimeLeftCase {
    std::int64_t seconds;
    const char* text;
    // Seconds until the text is worth computing again; 0 goes with an offer that is over.
    float interval;
};

class TimeLeftTest : public ::testing::TestWithParam<TimeLeftCase> {};

TEST_P(TimeLeftTest, TheTextAndItsPeriodFollowTheLargestUnitLeft) {
    const OfferTimeLeft left = TimeLeftText(GetParam().seconds);
    EXPECT_EQ(left.text, GetParam().text);
    EXPECT_FLOAT_EQ(left.updateInterval, GetParam().interval);
}

// At most two units are shown and the rest is dropped: 97259 seconds are 1 day, 3 hours and 59
// seconds, which reads "1d3h". The period shrinks with the largest unit, from 1800 for days to 30
// for hours and 1 below that. Zero and negative times both give an empty text and a period of 0.
INSTANTIATE_TEST_SUITE_P(Units, TimeLeftTest,
                         ::testing::Values(TimeLeftCase{86400 + 3 * 3600 + 59, "1d3h", 1800.0f},
                                           TimeLeftCase{2 * 3600 + 5, "2h0m", 30.0f},
                                           TimeLeftCase{59 * 60 + 5, "59m5s", 1.0f},
                                           TimeLeftCase{7, "7s", 1.0f},
                                           TimeLeftCase{0, "", 0.0f},
                                           TimeLeftCase{-30, "", 0.0f}));

TEST_F(NoticesScreenTest, TheDailyAchievementNoticeClosesWhileNoDailyHasReachedAThreshold) {
    auto daily = Template("Daily", MessageCategory::Notification, "MSG_HuntTitle", "MSG_HuntText", "");
    daily->SubCategory = MessageSubCategory::DailyAchievement;
    AddTemplate(daily);
    auto& dailies = Asset<PlayerDailiesVariable>("SO_PlayerDailies").Value()->Dailies();
    auto reached = std::make_shared<PlayerDaily>();
    // One entry in the rewards list is enough for the daily to count as having reached a
    // threshold; its contents do not matter here.
    reached->rewards.push_back(std::make_shared<AchievementThreshold>());
    dailies.push_back(reached);

    auto message = Add("daily-1", "Daily");
    Add("hunt-1", "HuntAvailable");
    ASSERT_EQ(Notices().size(), 2u);
    EXPECT_FALSE(Notices()[0]->IsClosing());

    reached->rewards.clear();
    Announce();
    // No frame has passed since the announcement, so the closing notice is still in the list and
    // can be asked for its state.
    EXPECT_TRUE(Notices()[0]->IsClosing());
    EXPECT_FALSE(Notices()[1]->IsClosing());
    // Its message stays in the history, undismissed.
    EXPECT_FALSE(message->Dismissed);
    EXPECT_EQ(History().messages.front(), message);
}

TEST_F(NoticesScreenTest, ANoticeShowsItsPicturesAndPlaysItsSoundUnlessEffectsAreOff) {
    auto settings = std::make_shared<VaultreachPlayerSettings>();
    // The asset shares this object with the test, so a flag changed on it later is seen by the
    // notices without setting the asset again.
    Asset<PlayerSettingsVariable>("SO_PlayerSettings").Value = settings;
    auto hunt = Template("HuntDone", MessageCategory::Notification, "MSG_HuntTitle", "MSG_HuntText", "MSG_Go");
    hunt->SubCategory = MessageSubCategory::Hunt;
    hunt->Trigger = MessageTrigger::Complete;
    hunt->ButtonColor = ButtonColor::Green;
    AddTemplate(hunt);

    Add("hunt-1", "HuntDone");
    driver.Frames(2);
    NoticeMiniWidget& notice = *Notices()[0];
    EXPECT_EQ(notice.MiniIcon->sprite().address, hunt->MiniIcon());
    EXPECT_EQ(notice.Icon->sprite().address, hunt->Icon());
    EXPECT_EQ(notice.ButtonImage->sprite().address, "Green Button 9 Patch 17x17");
    EXPECT_EQ(notice.MessageAudio->clip, notice.HuntCompleteClip);

    // Only the notice made after this point is checked: the sound is chosen when a notice is set
    // up.
    settings->SFXDisabled = true;
    Add("hunt-2", "HuntAvailable");
    EXPECT_TRUE(Notices()[1]->MessageAudio->clip.empty());
}

TEST_F(NoticesScreenTest, ExpandingCollapsingAndIdleBouncesDriveTheNoticesAnimator) {
    Add("hunt-1", "HuntAvailable");
    driver.Wait(0.6);
    NoticeMiniWidget& notice = *Notices()[0];
    notice.bounceInterval = 0.5f;
    // With no spread around the interval, the bounce falls due after 0.5 seconds and the wait of
    // 0.55 seconds reliably catches it.
    notice.bounceRange = 0.0f;
    notice.t = 0.0f;
    notice.chosenTime = 0.0f;
    driver.Wait(0.55);
    EXPECT_EQ(notice.NoticesAnimator->CurrentState(), "Bounce");
    // Lets the bounce pass, so that the states read below come from the toggles.
    driver.Wait(0.6);
    notice.OnToggleSelected();
    driver.Frames(1);
    EXPECT_EQ(notice.NoticesAnimator->CurrentState(), "Expand");
    // An open notice does not bounce.
    driver.Wait(1.0);
    // With the interval still at 0.5 seconds a closed notice would have bounced during this last
    // second. A chosenTime of 0 shows that no next bounce is planned while the notice is open.
    EXPECT_EQ(notice.chosenTime, 0.0f);
    EXPECT_NE(notice.NoticesAnimator->CurrentState(), "Bounce");
    notice.OnToggleSelected();
    driver.Frames(1);
    EXPECT_EQ(notice.NoticesAnimator->CurrentState(), "Collapse");
}

TEST_F(NoticesScreenTest, TheSubScreenNowInFrontRemovesTheMessageThatAskedForIt) {
    testing::EventRecorder<std::shared_ptr<InstancedMessage>> removals(
        Asset<GameEventOfInstancedMessage>("SE_RequestRemoveInstancedMessage"));
    auto gift = Add("gift-1", "Gift");
    Add("hunt-1", "HuntAvailable");
    engine::Node& node = canvas.AddChild("Screen");
    auto& screen = node.AddComponent<SubMatrixScreen>();
    auto& shown = Asset<GameEventOfSubMatrixScreen>("SE_SubMatrixScreenUpdated");
    // One component plays both screens: its name is changed before each raise, and the listener
    // reads the name from the screen it is handed. This event reports a screen already shown,
    // unlike the request by name used in the other visit tests.
    screen.SubscreenName = SubscreenName::PartyScreen;
    shown.Raise(&screen);
    EXPECT_TRUE(removals.raises.empty());
    screen.SubscreenName = SubscreenName::QuestsScreen;
    shown.Raise(&screen);
    ASSERT_EQ(removals.raises.size(), 1u);
    EXPECT_EQ(std::get<0>(removals.raises[0]), gift);
}

TEST_F(NoticesScreenTest, AnOfferThatTheStoreNoLongerHoldsIsRemoved) {
    testing::EventRecorder<std::shared_ptr<InstancedMessage>> removals(
        Asset<GameEventOfInstancedMessage>("SE_RequestRemoveInstancedMessage"));
    AddTemplate(OfferTemplate());
    auto message = Add("offer-1", "Offer");
    // The purchase records arrive later: the notice checks them then.
    EXPECT_TRUE(removals.raises.empty());
    // Neither a product nor a purchase called "WeekBundle" was registered, so once the data is
    // said to have arrived the offer counts as gone.
    Asset<GameEvent>("SE_FirebaseIAPDataUpdated").Raise();
    ASSERT_EQ(removals.raises.size(), 1u);
    EXPECT_EQ(std::get<0>(removals.raises[0]), message);
}

// Runs an offer from its first countdown text to its end. The server clock is moved by its offset
// instead of waiting out two hours, and the notice notices the change only at its next countdown
// step.
TEST_F(NoticesScreenTest, ATimedOfferCountsDownItsTimeLeftAndGoesWhenItEnds) {
    testing::EventRecorder<std::shared_ptr<InstancedMessage>> removals(
        Asset<GameEventOfInstancedMessage>("SE_RequestRemoveInstancedMessage"));
    AddTemplate(OfferTemplate());
    auto product = std::make_shared<IAPProduct>();
    product->IdKey = "WeekBundle";
    product->Duration = 2 * 3600;
    auto products = std::make_shared<std::vector<std::shared_ptr<IAPProduct>>>();
    products->push_back(product);
    Asset<IAPProductListVariable>("SO_QualifiedIAPs").SetValues(products);
    auto& clock = Asset<FirebasePlayerDataVariable>("SO_FirebasePlayerData");
    clock.Value();
    clock.ServerTimeOffsetSet = true;
    auto purchase = std::make_shared<IAPPurchase>();
    purchase->IdKey = "WeekBundle";
    // Starting 30 seconds ahead puts the end 7230 seconds away. The text therefore stays "2h0m"
    // while the test runs, where an exact 7200 could slip to "1h59m".
    purchase->FirstAvailable = clock.RealCurrentTime().AddSeconds(30);
    Asset<PlayerIAPDataVariable>("SO_PlayerIAPData").Value()->Purchases().push_back(purchase);

    Add("offer-1", "Offer");
    Asset<GameEvent>("SE_FirebaseIAPDataUpdated").Raise();
    EXPECT_TRUE(removals.raises.empty());
    NoticeMiniWidget& notice = *Notices()[0];
    ASSERT_TRUE(notice.prod && notice.itemPurchaseData);
    // Reads the countdown from the description's "t" parameter. "?" means that there is no such
    // parameter, which keeps that case apart from the empty text of an ended offer.
    const auto shownT = [&notice]() -> std::string {
        for (const auto& [key, value] : notice.DescLocalize->Parameters()) {
            if (key == "t") {
                return value;
            }
        }
        return "?";
    };
    EXPECT_EQ(shownT(), "2h0m");
    EXPECT_FLOAT_EQ(notice.updateInterval, 30.0f);
    // The server's clock moves past the end; the next countdown step sees it.
    clock.DeviceTimeServerTimeOffset = 2 * 3600 + 120;
    driver.Wait(20.0);
    EXPECT_TRUE(removals.raises.empty());
    driver.Wait(11.0);
    ASSERT_FALSE(removals.raises.empty());
    EXPECT_EQ(shownT(), "");
}

// The older records: their ids decide equality and the tutorial has no picture.
TEST(OlderNoticeRecordsTest, AnOldTemplateMatchesByIdAndGivesNoTutorialPicture) {
    VrcMessageOld a;
    a.IdKey = "Story";
    VrcMessageOld b;
    b.IdKey = "Story";
    VrcMessageOld blank;
    VrcMessageOld otherBlank;
    EXPECT_TRUE(a == b);
    // Blank ids never make two templates equal, though an object still equals itself.
    EXPECT_FALSE(blank == otherBlank);
    EXPECT_TRUE(blank == blank);
    a.SubCategory = MessageSubCategory::Tutorial;
    // The older record answers with a named empty picture for tutorials and daily goals, while the
    // current record has a real one for tutorials. For quests both give the same picture.
    EXPECT_EQ(a.MiniIcon(), "transparent");
    EXPECT_EQ(a.Icon(), "transparent");
    VrcMessage2 current;
    current.SubCategory = MessageSubCategory::Tutorial;
    EXPECT_EQ(current.MiniIcon(), "Story Notice Icon 22x22");
    a.SubCategory = MessageSubCategory::DailyAchievement;
    EXPECT_EQ(a.MiniIcon(), "transparent");
    a.SubCategory = MessageSubCategory::Quest;
    VrcMessage2 quest;
    quest.SubCategory = MessageSubCategory::Quest;
    EXPECT_EQ(a.MiniIcon(), quest.MiniIcon());
    a.Category = MessageCategory::Reward;
    a.Trigger = MessageTrigger::Complete;
    EXPECT_EQ(a.Categorized().Category, MessageCategory::Reward);
    EXPECT_EQ(a.Categorized().SubCategory, MessageSubCategory::Quest);
    EXPECT_TRUE(a.Categorized().MessageId.empty());
    EXPECT_TRUE(a.AutoActionTriggers().empty());

    QMNotification notice;
    EXPECT_EQ(notice.FirstReward(), nullptr);
    notice.Rewards().push_back(std::make_shared<RewardHistoryItem>());
    // Rewards() gives access to the rewards field itself and not to a copy, so what is pushed
    // through it is what FirstReward finds.
    EXPECT_EQ(notice.FirstReward(), notice.rewards.front());
    QMNotificationList list;
    EXPECT_TRUE(list.Items().empty());
}

// The notices button's states by the number of messages in the history.
TEST_F(NoticesScreenTest, TheButtonNotifiesOfMessagesBeyondItsCountAndGoesQuietWhenEmpty) {
    NotificationsScript& button = *parts.Button;
    EXPECT_EQ(button.State(), "UnNotify");
    EXPECT_EQ(button.AlertImage->sprite().address, button.InactiveSprite);
    auto first = Add("hunt-1", "HuntAvailable");
    auto second = Add("gift-1", "Gift");
    // Dismissed messages still count towards the button's state, which goes by the whole history,
    // although the number on the button leaves them out.
    first->Dismissed = second->Dismissed = true;
    Announce();
    EXPECT_EQ(button.State(), "Notify");
    EXPECT_EQ(button.AlertImage->sprite().address, button.ActiveSprite);
    // The state compares the history's size with this count: two messages against 2 are nothing
    // new, so "Notify" gives way to "Active".
    button.NumNotifications = 2;
    Announce();
    EXPECT_EQ(button.State(), "Active");
    EXPECT_EQ(button.AlertImage->sprite().address, button.ActiveSprite);
    ASSERT_TRUE(driver.Tap("NoticesButton"));
    // A tap changes the picture but not the state, so the two must be checked separately.
    EXPECT_EQ(button.State(), "Active");
    EXPECT_EQ(button.AlertImage->sprite().address, button.InactiveSprite);
    History().messages.clear();
    Announce();
    EXPECT_EQ(button.State(), "UnNotify");
}

// While messages wait the button's pulse toots: each toot raises a note that
// rises by one of its two animations and goes when it ends.
TEST_F(NoticesScreenTest, TheWaitingButtonTootsNotesThatRiseAndGo) {
    const auto notes = [this] {
        std::size_t count = 0;
        for (const auto& child : driver.FindNode("NoticesButton")->Children()) {
            // Adds 0 or 1 for each child. Notes waiting to be destroyed are left out, or a note
            // that has just ended would still be counted.
            count += child->GetComponent<MusicalNoteScript>() != nullptr && !child->IsDestroyPending();
        }
        return count;
    };
    testing::EventRecorder<> toots(Asset<GameEvent>("SE_SpawnMusicalNote"));
    driver.Wait(4.0);
    EXPECT_EQ(toots.raises.size(), 0u) << "an empty history toots";
    Add("hunt-1", "HuntAvailable");
    driver.Wait(1.0);
    ASSERT_EQ(toots.raises.size(), 1u);
    ASSERT_EQ(notes(), 1u);
    MusicalNoteScript* note = nullptr;
    for (const auto& child : driver.FindNode("NoticesButton")->Children()) {
        if (auto* found = child->GetComponent<MusicalNoteScript>()) {
            note = found;
        }
    }
    ASSERT_NE(note, nullptr);
    // Any is only a request for either animation; a note on show must have settled on one of them.
    EXPECT_NE(note->Chosen(), MusicalNoteType::Any);
    // By now 2.8 seconds have passed since the message came: the first note has ended and no later
    // one is on show.
    driver.Wait(1.8);
    EXPECT_EQ(notes(), 0u) << "a note outlives its animation";
}

// A row of the list shows its template's icon and button, follows its message,
// and closes once a reward message it shows has lost its last reward.
TEST_F(NoticesScreenTest, AListRowFollowsItsMessageAndShrinksAwayWhenItsRewardsAreGone) {
    auto gift = Add("gift-1", "Gift");
    gift->rewardList.push_back(std::make_shared<RewardHistoryItem>());
    testing::EventRecorder<IModalView*, SubscreenName, bool> opened(
        Asset<GameEventOfIModalViewSubscreenNameBool>("SE_AddModalViewScreenToStack"));
    ASSERT_TRUE(driver.Tap("NoticesButton"));
    ASSERT_EQ(opened.raises.size(), 1u);
    std::get<0>(opened.raises[0])->RenderContents(&canvas);
    driver.Frames(2);
    EXPECT_TRUE(driver.Read("Notification/Icon").active);
    EXPECT_TRUE(driver.Read("Notification/ButtonHolder").active);
    EXPECT_EQ(driver.Read("Notification/ButtonHolder/ActionButton/Caption").text, "Go");

    auto* row = driver.FindNode("Notification")->GetComponent<QMNotificationWidget>();
    ASSERT_EQ(row->Message(), gift);
    testing::EventRecorder<std::shared_ptr<InstancedMessage>> removals(
        Asset<GameEventOfInstancedMessage>("SE_RequestRemoveInstancedMessage"));
    gift->rewardList.clear();
    // The reward in the event has nothing to do with the gift. The row takes the event as a cue to
    // look at its own message's list, finds it empty and asks for the removal.
    Asset<GameEventOfIReward>("SE_IRewardCollected").Raise(std::make_shared<XPReward>());
    ASSERT_EQ(removals.raises.size(), 1u);
    EXPECT_EQ(std::get<0>(removals.raises[0]), gift);
    EXPECT_TRUE(row->Closing());
    // The row is marked as closing at once, but its node goes only after it has shrunk.
    driver.Wait(0.4);
    EXPECT_EQ(driver.FindNode("Notification"), nullptr) << "the emptied row is still there";
}

}  // namespace
}  // namespace vr::test
