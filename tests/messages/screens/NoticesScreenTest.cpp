#include "messages/screens/NoticesInstaller.h"

#include "app/modals/IModalView.h"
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

class TableTerms final : public ui::ITermSource {
public:
    std::string Translate(const std::string& term) override {
        const auto found = table.find(term);
        return found == table.end() ? term : found->second;
    }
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
    NoticesScreenTest() : ui(engine), canvas(engine.GetScene().CreateRoot("Canvas")) {
        canvas.AddComponent<ui::RectTransform>();
        canvas.AddComponent<ui::Canvas>();
        ui.SetTermSource(&terms);
        ui.SetScreenSize(540, 960);
        auto templates = std::make_shared<std::vector<std::shared_ptr<VrcMessage2>>>();
        templates->push_back(Template("HuntAvailable", MessageCategory::Notification, "MSG_HuntTitle",
                                      "MSG_HuntText", "MSG_Go"));
        auto gift = Template("Gift", MessageCategory::Reward, "MSG_GiftTitle", "MSG_GiftText", "MSG_Go");
        gift->RemoveCriteria.push_back({RemoveType::VisitSubscreen, "quEstsScreen"});
        templates->push_back(gift);
        Asset<VrcMessageListVariable>("SO_VrcMessages").SetValues(templates);
        engine.LoadScene();
        engine::Node& page = canvas.AddChild("Page");
        page.AddComponent<ui::RectTransform>().Stretch();
        parts = BuildNoticesArea(page, binder);
        driver.Frames(2);
    }
    ~NoticesScreenTest() override {
        engine.GetScene().Clear();
        ui.SetTermSource(nullptr);
    }

    template <class T>
    T& Asset(const std::string& name) {
        return engine.Assets().GetOrCreate<T>(name);
    }
    MessageHistory& History() { return *Asset<MessageHistoryVariable>("SO_MessageHistory").Value(); }
    void Announce() { Asset<GameEvent>("SE_MessageHistoryUpdated").Raise(); }
    std::shared_ptr<InstancedMessage> Add(const std::string& id, const std::string& templateId) {
        auto message = Instance(id, templateId);
        History().messages.push_back(message);
        Announce();
        return message;
    }
    std::vector<NoticeMiniWidget*> Notices() const { return parts.Area->Notices(); }

    engine::Engine engine;
    ui::UiSystem ui;
    engine::Node& canvas;
    TableTerms terms;
    engine::AssetAliases aliases;
    engine::AssetBinder binder{engine.Assets(), aliases};
    ui::UiDriver driver{engine, ui};
    NoticesParts parts;
};

TEST_F(NoticesScreenTest, AnAddedMessageSlidesInFromTheSideAndShowsItsTexts) {
    auto message = Add("hunt-1", "HuntAvailable");
    message->messageStringReplacements.push_back({"n", "<b>3</b>"});
    ASSERT_EQ(Notices().size(), 1u);
    NoticeMiniWidget& notice = *Notices()[0];
    notice.UpdateVisual();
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

TEST_F(NoticesScreenTest, NoticesStackDownwardsInHistoryOrder) {
    Add("hunt-1", "HuntAvailable");
    Add("gift-1", "Gift");
    Add("hunt-2", "HuntAvailable");
    driver.Wait(0.6);
    const auto notices = Notices();
    ASSERT_EQ(notices.size(), 3u);
    const float step = NoticeMiniWidget::kCollapsedHeight + NoticesWidgetController::kGap;
    for (std::size_t i = 0; i < notices.size(); ++i) {
        EXPECT_EQ(notices[i]->Message(), History().messages[i]);
        EXPECT_FLOAT_EQ(notices[i]->RectTransform()->anchoredPosition().y, -step * static_cast<float>(i));
    }
}

TEST_F(NoticesScreenTest, TappingExpandsOneNoticeAtATime) {
    Add("hunt-1", "HuntAvailable");
    Add("gift-1", "Gift");
    driver.Wait(0.6);
    NoticeMiniWidget* first = Notices()[0];
    NoticeMiniWidget* second = Notices()[1];
    ASSERT_TRUE(driver.Tap("Notice/Title"));
    driver.Frames(2);
    EXPECT_EQ(first->OpenState, CurrentOpenState::Open);
    EXPECT_TRUE(first->Body->activeInHierarchy());
    EXPECT_TRUE(first->ButtonHolder->activeInHierarchy());
    // Drawn over its neighbours while open.
    EXPECT_EQ(Notices().back(), first);
    // The expanded notice is drawn last; tapping the other one swaps them.
    second->OnToggleSelected();
    EXPECT_EQ(first->OpenState, CurrentOpenState::Closed);
    EXPECT_EQ(second->OpenState, CurrentOpenState::Open);
}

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
    EXPECT_FALSE(notice.ActionButton->interactable());
    auto& answer = Asset<GameEventBool>("SE_RewardRedeemResponse");
    answer.Raise(false);
    EXPECT_TRUE(links.raises.empty());
    answer.Raise(true);
    ASSERT_EQ(links.raises.size(), 1u);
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
    ASSERT_EQ(removals.raises.size(), 1u);
    EXPECT_EQ(std::get<0>(removals.raises[0]), gift);
}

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
    EXPECT_FLOAT_EQ(Notices()[1]->RectTransform()->anchoredPosition().y, -2 * step);
    Announce();
    driver.Wait(0.6);
    EXPECT_FLOAT_EQ(Notices()[1]->RectTransform()->anchoredPosition().y, -step);

    // Removed from the history: its slot goes at once.
    auto& list = History().messages;
    list.erase(list.begin());
    Announce();
    driver.Wait(0.6);
    ASSERT_EQ(Notices().size(), 1u);
    EXPECT_EQ(Notices()[0]->Message(), last);
    EXPECT_FLOAT_EQ(Notices()[0]->RectTransform()->anchoredPosition().y, 0.0f);
    // The area never prunes the list itself.
    EXPECT_EQ(list.size(), 2u);
}

TEST_F(NoticesScreenTest, TheButtonCountsEveryMessageAndOpensTheListOfThem) {
    EXPECT_EQ(driver.Read("NoticesButton/Count").text, "0");
    EXPECT_FALSE(parts.Button->Active());
    Add("hunt-1", "HuntAvailable");
    auto gift = Add("gift-1", "Gift");
    gift->Dismissed = true;
    Announce();
    driver.Frames(1);
    EXPECT_EQ(driver.Read("NoticesButton/Count").text, "2");
    EXPECT_TRUE(parts.Button->Active());

    testing::EventRecorder<IModalView*, SubscreenName, bool> opened(
        Asset<GameEventOfIModalViewSubscreenNameBool>("SE_AddModalViewScreenToStack"));
    ASSERT_TRUE(driver.Tap("NoticesButton"));
    ASSERT_EQ(opened.raises.size(), 1u);
    EXPECT_EQ(std::get<1>(opened.raises[0]), SubscreenName::CharacterScreen);
    EXPECT_TRUE(std::get<2>(opened.raises[0]));
    EXPECT_FALSE(parts.Button->Active());
    IModalView* modal = std::get<0>(opened.raises[0]);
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
    Announce();
    EXPECT_TRUE(driver.Read("QMNotificationsModal (Clone)/Container/RefreshButton").interactable);
}

TEST_F(NoticesScreenTest, AMessageKeptWithoutItsTemplateShowsNoNotice) {
    auto orphan = Add("gone-1", "NoLongerInTheCatalogue");
    orphan->rewardList.push_back(std::make_shared<RewardHistoryItem>());
    Add("hunt-1", "HuntAvailable");
    ASSERT_EQ(Notices().size(), 1u);
    EXPECT_EQ(Notices()[0]->Message()->IdKey, "hunt-1");
}

TEST_F(NoticesScreenTest, AnOnCreateTriggerFiresOnceAfterItsRealSecondsAndOpensTheTutorialModal) {
    vr::testing::EventRecorder<std::shared_ptr<InstancedMessage>> removed(
        Asset<GameEventOfInstancedMessage>("SE_RequestRemoveInstancedMessage"));
    vr::testing::EventRecorder<SubscreenName> screens(Asset<GameEventOfSubscreenName>("SE_RequestSetSubscreenByName"));
    vr::testing::EventRecorder<IModalView*, bool> opened(
        Asset<GameEventOfIModalViewBool>("SE_AddGlobalModalToStack"));
    int made = 0;
    Asset<GlobalModalList>("PossibleGlobalModals").Modals = {
        {"FTUETutorialTrain", "FTUETutorialTrain", [&made]() -> IModalView* {
             ++made;
             return nullptr;
         }}};
    auto tutorial = Template("TutorialDone", MessageCategory::Notification, "MSG_GiftTitle", "MSG_GiftText", "");
    tutorial->SubCategory = MessageSubCategory::Tutorial;
    tutorial->autoActionTriggers.push_back({AutoActionTriggerType::OnCreate, 2});
    tutorial->DeepLink.SubscreenEnum = SubscreenName::QuestsScreen;
    tutorial->DeepLink.ModalName = "FTUETutorialTrain";
    Asset<VrcMessageListVariable>("SO_VrcMessages").Values()->push_back(tutorial);
    auto message = Instance("tut-1", "TutorialDone");
    message->Item = tutorial;
    message->autoActionTriggers = tutorial->autoActionTriggers;
    History().messages.push_back(message);
    Announce();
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

}  // namespace
}  // namespace vr::test
