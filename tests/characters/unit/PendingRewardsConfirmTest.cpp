/*
 * Checks the yes-or-no question that a PendingRewardsConfirm puts to the player through a
 * confirmation modal. A listener on the modal stack event stores the modal raised by Ask(), the
 * test presses one of its buttons, and two frames later the returned task holds the answer.
 */
#include "app/ShellModalTemplates.h"
#include "app/unit/ShellFixture.h"
#include "characters/PendingRewardsConfirm.h"

#include <gtest/gtest.h>

namespace vr::test {
namespace {

class PendingRewardsConfirmTest : public ShellFixture {
protected:
    PendingRewardsConfirmTest() : binder(engine.Assets(), aliases) {
        engine::Node& node = engine.GetScene().CreateRoot("Asker");
        // Inactive while it is bound and given its modal template, so the component first goes
        // active with both in place.
        node.SetActive(false);
        asker = &node.AddComponent<PendingRewardsConfirm>();
        asker->Bind(binder);
        asker->ConfirmModal = MakeConfirmationModalTemplate(engine.GetScene(), binder);
        node.SetActive(true);
        shown.AddListener(
            [this](IModalView* modal, bool) { last = dynamic_cast<ConfirmationModal*>(modal); });
        listener.GameEvent = asker->SE_AddModalViewStack;
        listener.Event = &shown;
        asker->SE_AddModalViewStack->RegisterListener(listener);
    }
    ~PendingRewardsConfirmTest() override { asker->SE_AddModalViewStack->UnregisterListener(listener); }

    engine::AssetAliases aliases;
    engine::AssetBinder binder;
    PendingRewardsConfirm* asker = nullptr;
    ConfirmationModal* last = nullptr;
    ResponseList<IModalView*, bool> shown;
    BasicGameEventListener<IModalView*, bool> listener;
};

TEST_F(PendingRewardsConfirmTest, TheAnswerIsTheModalsConfirmOrCancel) {
    for (const bool confirm : {true, false}) {
        // Cleared each round so that the modal of the previous round can't satisfy the check
        // below.
        last = nullptr;
        engine::Task<bool> answer = asker->Ask();
        ASSERT_NE(last, nullptr);
        EXPECT_FALSE(answer.IsCompleted());
        if (confirm) {
            last->OnConfirmButtonSelected();
        } else {
            last->OnCloseButtonSelected();
        }
        engine.RunFrames(2, 0.1f);
        ASSERT_TRUE(answer.IsCompleted());
        EXPECT_EQ(answer.Result(), confirm);
    }
}

TEST_F(PendingRewardsConfirmTest, AnAskerSwitchedOffWhileWaitingAnswersNo) {
    engine::Task<bool> answer = asker->Ask();
    // No frame runs in between: switching the node off must itself complete the waiting task with
    // false.
    asker->GetNode().SetActive(false);
    ASSERT_TRUE(answer.IsCompleted());
    EXPECT_FALSE(answer.Result());
}

}  // namespace
}  // namespace vr::test
