// Deep links of messages: navigation first, then only the modals the game
// listed; tutorial and store notices open theirs after a delay and never
// over another modal; reward messages open the rewards modal with their own
// title, text, parameters and rewards.

#include "MessageFixture.h"

#include "app/modals/IModalView.h"
#include "framework/SubscreenName.h"
#include "loot/screens/RewardScreens.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "support/EventRecorder.h"

namespace vr::test {
namespace {

// A modal that only names itself.
class StubModal : public IModalView {
public:
    explicit StubModal(std::string id = "Stub") : id_(std::move(id)) {}
    std::string TypeName() const override { return "StubModal"; }
    engine::Handle<IModalView> PreviousModal() const override { return {}; }
    void SetPreviousModal(IModalView*) override {}
    ui::RectTransform* Transform() const override { return nullptr; }
    int Priority() const override { return 0; }
    void SetPriority(int) override {}
    std::string ModalId() const override { return id_; }
    bool AbortIfModalPresent() const override { return false; }
    bool UseFullScreenBG() const override { return false; }
    bool UseBrickBG() const override { return false; }
    bool AllowFullScreenDismiss() const override { return false; }
    void RenderContents(engine::Node*) override {}
    void CloseModal() override { GetNode().Destroy(); }
    engine::Object* GetInstantiatableObject() override { return this; }

private:
    std::string id_;
};

// The recorders are built before the constructor body, so they already listen when Load() runs,
// and the modal list is filled before the load too. The tests read screens for navigation and
// pushed for modals asked to open.
class DeepLinkTest : public MessageFixture {
protected:
    DeepLinkTest()
        : pushed(Asset<GameEventOfIModalViewBool>("SE_AddGlobalModalToStack")),
          screens(Asset<GameEventOfSubscreenName>("SE_RequestSetSubscreenByName")) {
        AddRewardScreenAliases(aliases);
        // The first two entries carry the same string twice. Odd pairs its name with the stub's
        // TypeName instead, which gives a test a listed modal that a message does not open. The
        // factories capture this and are valid only while the fixture lives.
        Asset<GlobalModalList>("PossibleGlobalModals").Modals = {
            {"FTUETutorialTrain", "FTUETutorialTrain", [this] { return Stub("FTUETutorialTrain"); }},
            {"IAPPurchaseModal", "IAPPurchaseModal", [this] { return Stub("IAPPurchaseModal"); }},
            {"Odd", "StubModal", [this] { return Stub("Odd"); }},
        };
        Load();
    }

    IModalView* Stub(const std::string& id) {
        return &engine.GetScene().CreateRoot(id).AddComponent<StubModal>(id);
    }
    // Puts a message straight into the history, past the manager's posting, with the links a deep
    // link needs: Item points at a fresh template and both ids repeat its key. The counter gives
    // T0, T1 and so on, so a second message in one test does not share the first one's template.
    std::shared_ptr<InstancedMessage> Message(MessageCategory c, MessageSubCategory s, const std::string& modal,
                                              SubscreenName screen = SubscreenName::NotSet) {
        auto item = Template("T" + std::to_string(next++), c, s, MessageTrigger::Available);
        item->TitleKey = "MSG/MSG_GiftTitle";
        item->MessageKey = "MSG/MSG_GiftText";
        item->DeepLink.ModalName = modal;
        item->DeepLink.SubscreenEnum = screen;
        auto message = std::make_shared<InstancedMessage>();
        message->IdKey = item->IdKey;
        message->VrcMessageId = item->IdKey;
        message->Item = item;
        Messages().push_back(message);
        return message;
    }
    // Turns seconds into frames of 0.05 s; the added 0.5 rounds to the nearest count, as a plain
    // cast could lose a frame to float error. Run(0.9f) is 18 frames, Run(0.2f) is 4.
    void Run(float seconds) { engine.RunFrames(static_cast<int>(seconds / 0.05f + 0.5f), 0.05f); }
    // Writes the current-modal variable directly and raises no push, so pushed stays empty until
    // the manager itself opens something.
    void CoverWithModal() { Asset<IModalViewVariable>("SO_CurrentModalView").Value = Stub("Open"); }

    int next = 0;
    vr::testing::EventRecorder<IModalView*, bool> pushed;
    vr::testing::EventRecorder<SubscreenName> screens;
};

TEST_F(DeepLinkTest, ATutorialNoticeNavigatesFirstThenOpensItsModalOneSecondLaterWhenNoneIsOpen) {
    manager->OnRequestExecuteDeepLink(
        Message(MessageCategory::Notification, MessageSubCategory::Tutorial, "FTUETutorialTrain",
                SubscreenName::QuestsScreen));
    // No frame has run yet, so the navigation must have been raised inside the call. The modal
    // comes later: 18 frames end short of its one-second delay, and 4 more bring the total to 1.1
    // s.
    ASSERT_EQ(screens.raises.size(), 1u);
    EXPECT_EQ(std::get<0>(screens.raises[0]), SubscreenName::QuestsScreen);
    Run(0.9f);
    EXPECT_TRUE(pushed.raises.empty());
    Run(0.2f);
    ASSERT_EQ(pushed.raises.size(), 1u);
    EXPECT_EQ(std::get<0>(pushed.raises[0])->ModalId(), "FTUETutorialTrain");
}

TEST_F(DeepLinkTest, ANoticeTappedUnderAnOpenModalWaitsFiveSecondsAndThenForThatModalToClose) {
    CoverWithModal();
    manager->OnRequestExecuteDeepLink(
        Message(MessageCategory::Notification, MessageSubCategory::Tutorial, "FTUETutorialTrain"));
    // Six seconds outlast the five-second wait, so only the open modal still holds the notice
    // back.
    Run(6.0f);
    EXPECT_TRUE(pushed.raises.empty());
    Asset<IModalViewVariable>("SO_CurrentModalView").Value = {};
    // Two frames are enough once the variable is empty: with the wait already over, the closing
    // must be noticed promptly and not start another five seconds.
    Run(0.1f);
    EXPECT_EQ(pushed.raises.size(), 1u);
}

TEST_F(DeepLinkTest, APurchasePopupOfAProductNotOnOfferIsTriedFourTimesThenDropped) {
    manager->OnRequestExecuteDeepLink(
        Message(MessageCategory::Notification, MessageSubCategory::Store, "IAPPurchaseModal"));
    // The first try comes after about 1 s and three more follow 5 s apart, at about 6, 11 and 16
    // s, so 16.6 s covers all four. The further 20 s show that no fifth one comes.
    Run(1.1f + 3 * 5.0f + 0.5f);
    EXPECT_EQ(manager->PopupAttempts(), 4);
    Run(20.0f);
    EXPECT_EQ(manager->PopupAttempts(), 4);
    // The list does hold a factory for this modal, yet its stub is not pushed: a store popup does
    // not fall back on it when the product is not on offer.
    EXPECT_TRUE(pushed.raises.empty());

    int offered = 0;
    manager->Neighbours.PurchaseModalFor = [this, &offered](const std::string& product) -> IModalView* {
        ++offered;
        return product == "StarterBundle" ? Stub("IAPPurchaseModal") : nullptr;
    };
    auto message = Message(MessageCategory::Notification, MessageSubCategory::Store, "IAPPurchaseModal");
    // The product has to be on the template before the link runs, because PurchaseModalFor is
    // handed this id and returns null for another.
    message->Item->DeepLink.ItemId = "StarterBundle";
    manager->OnRequestExecuteDeepLink(message);
    Run(1.1f);
    EXPECT_EQ(offered, 1);
    EXPECT_EQ(pushed.raises.size(), 1u);
    // A successful open sets the count back from the 4 left by the dropped popup to 0.
    EXPECT_EQ(manager->PopupAttempts(), 0);
}

TEST_F(DeepLinkTest, OnlyListedModalsOpenAndAnUnlistedNameOnlyNavigates) {
    vr::testing::EventRecorder<> tap(Asset<GameEvent>("SE_RequestPlayButtonTap"));
    manager->OnRequestExecuteDeepLink(Message(MessageCategory::Notification, MessageSubCategory::Tutorial,
                                              "https://example.invalid/x", SubscreenName::PartyScreen));
    Run(7.0f);
    EXPECT_EQ(screens.raises.size(), 1u);
    EXPECT_TRUE(pushed.raises.empty());
    EXPECT_TRUE(tap.raises.empty());
    // A listed modal of a kind this road does not open stays shut.
    manager->OnRequestExecuteDeepLink(Message(MessageCategory::Reward, MessageSubCategory::Quest, "Odd"));
    Run(7.0f);
    EXPECT_TRUE(pushed.raises.empty());
}

// The base constructor has already loaded when this entry is added, so these tests also depend on
// the manager reading the modal list when a link runs and not keeping a copy from the load.
class RewardLinkTest : public DeepLinkTest {
protected:
    RewardLinkTest() : rewards(engine.GetScene(), binder) {
        Asset<GlobalModalList>("PossibleGlobalModals").Modals.push_back(
            {"GenericRewardsModal", "GenericRewardsModal",
             [this]() -> IModalView* { return rewards.RewardsModal().Instantiate(); }});
    }
    RewardScreens rewards;
};

TEST_F(RewardLinkTest, AQuestRewardMessageOpensTheRewardsModalWithItsTitleTextParametersAndRewards) {
    auto message = Message(MessageCategory::Reward, MessageSubCategory::Quest, "GenericRewardsModal");
    message->rewardList = {KeyRecord("Cellar"), KeyRecord("Spire")};
    message->messageStringReplacements = {{"n", "2"}};
    manager->OnRequestExecuteDeepLink(message);

    // No frames run before this check: unlike the tutorial and store notices, a reward message
    // opens its modal within the call.
    ASSERT_EQ(pushed.raises.size(), 1u);
    auto* modal = dynamic_cast<GenericRewardsModal*>(std::get<0>(pushed.raises[0]));
    ASSERT_NE(modal, nullptr);
    EXPECT_TRUE(std::get<1>(pushed.raises[0]));
    EXPECT_EQ(modal->HeaderTerm, "MSG/MSG_GiftTitle");
    EXPECT_EQ(modal->DescriptionTerm, "MSG/MSG_GiftText");
    ASSERT_EQ(modal->LocParams.size(), 1u);
    EXPECT_EQ(modal->LocParams[0].Value, "2");
    EXPECT_EQ(modal->RewardHistoryItems, message->rewardList);
    EXPECT_EQ(modal->Tiles().size(), 2u);
}

TEST_F(RewardLinkTest, ARewardMessageWithoutRewardsIsClosedAndSavedInsteadOfShowingAnEmptyModal) {
    vr::testing::EventRecorder<std::shared_ptr<InstancedMessage>> removed(
        Asset<GameEventOfInstancedMessage>("SE_RequestRemoveInstancedMessage"));
    vr::testing::EventRecorder<> saved(Asset<GameEvent>("SE_RequestSaveMessages"));
    auto message = Message(MessageCategory::Reward, MessageSubCategory::Collectible, "GenericRewardsModal");
    // rewardList was left empty, so the manager asks for the message to be removed and the history
    // saved. Both requests go out as events, and the removal must carry this same instance.
    manager->OnRequestExecuteDeepLink(message);
    EXPECT_TRUE(pushed.raises.empty());
    ASSERT_EQ(removed.raises.size(), 1u);
    EXPECT_EQ(std::get<0>(removed.raises[0]), message);
    EXPECT_EQ(saved.raises.size(), 1u);
}

}  // namespace
}  // namespace vr::test
