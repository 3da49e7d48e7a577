/*
 * Checks the banner that announces a win or a loss: it takes the picture of its outcome from an
 * answer event, fades in, holds, asks for its own removal and fades out until it is gone. The
 * tests answer the sprite request by hand and advance time through the driver.
 */
#include "combat/screens/VictoryDefeatModal.h"

#include "combat/screens/CombatWidgetFixture.h"
#include "framework/TypedEvents.h"
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

namespace vr::test {
namespace {

// The banner centred on the canvas, subscribed to the sprite answers as its
// opener would, with the modal system's remove request recorded.
class VictoryDefeatModalTest : public CombatWidgetFixture {
protected:
    // Each call points the handle at the newest banner, so Alpha and the handle checks no longer
    // see an earlier one.
    VictoryDefeatModal& Open(bool didWin) {
        auto& banner = BuildVictoryDefeatModal(canvas, binder, didWin);
        banner.ListenForSprite();
        handle = &banner;
        return banner;
    }
    // The banner chooses by asset, while address only labels the picture it would then show.
    void Answer(const std::string& asset, const std::string& address) {
        Asset<GameEventRequestLoadSprite>("SE_RequestLoadSpriteResponse")
            .Raise("Combat", asset, std::make_shared<ui::Sprite>(ui::Sprite{address, 440, 180}));
    }
    // A vanished banner gives -1, which no real opacity can equal.
    float Alpha() const { return handle ? handle->ModalImage->color.a : -1.0f; }

    CombatWidgetFixture& self() { return *this; }
    engine::Handle<VictoryDefeatModal> handle;
    std::vector<IModalView*> removed;
    GameEventIModalView& remove = Asset<GameEventIModalView>("SE_RemoveCurrentModal");
};

TEST_F(VictoryDefeatModalTest, TakesOnlyThePictureOfItsOutcome) {
    struct Case {
        bool didWin;
        const char* wrong;
        const char* right;
    } cases[] = {{true, "txt_defeat", "txt_victory"}, {false, "txt_victory", "txt_defeat"}};
    for (const Case& c : cases) {
        auto& banner = Open(c.didWin);
        Answer(c.wrong, "Gear SkullCharm");
        driver.Frames(1);
        EXPECT_TRUE(banner.ListeningForSprite()) << c.wrong << " is ignored";
        EXPECT_TRUE(banner.ModalImage->sprite().Empty());
        Answer(c.right, "Gold Icon 40x40");
        EXPECT_EQ(banner.ModalImage->sprite().address, "Gold Icon 40x40");
        driver.Frames(1);
        // The picture is set within the answer, but the end of listening is checked a frame later.
        EXPECT_FALSE(banner.ListeningForSprite());
        // Destroyed before the next case opens, so just one banner hears each answer.
        banner.GetNode().Destroy();
        driver.Frames(1);
    }
}

TEST_F(VictoryDefeatModalTest, FadesInHoldsHandsItselfOffAndFadesOut) {
    int removes = 0;
    IModalView* named = nullptr;
    CueEventOfIModalView responses;
    responses.AddListener([&](IModalView* modal) {
        ++removes;
        named = modal;
    });
    GameEventIModalViewListener listener;
    listener.GameEvent = &remove;
    listener.Event = &responses;
    remove.RegisterListener(listener);

    auto& banner = Open(true);
    Answer("txt_victory", "Gold Icon 40x40");
    // Starting opaque makes the reset to 0 visible, since a fade from the current value would stay
    // at 1.
    banner.ModalImage->color.a = 1.0f;
    banner.AnimateIn(0.5f);
    driver.Frames(1);
    EXPECT_LT(Alpha(), 0.05f) << "an opaque picture still fades from 0";
    driver.Wait(0.5f);
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    Shot("victory-banner");
    EXPECT_EQ(removes, 0);
    driver.Wait(0.3f);
    EXPECT_EQ(removes, 1);
    EXPECT_EQ(named, &banner);
    driver.Wait(0.4f);
    EXPECT_FALSE(handle) << "gone after its fade-out";
    remove.UnregisterListener(listener);
}

TEST_F(VictoryDefeatModalTest, AFrozenGameHoldsTheBanner) {
    auto& banner = Open(false);
    banner.DelayRemoval(0.2f);
    auto& other = Open(false);
    other.AnimateIn(0.2f);
    engine.GetTime().setTimeScale(0.0f);
    driver.Wait(2.0f);
    // The handle belongs to the second banner, so the first is checked through its reference while
    // it still exists.
    EXPECT_TRUE(handle);
    EXPECT_FALSE(banner.IsClosing());
    EXPECT_FALSE(other.IsClosing());
    engine.GetTime().setTimeScale(1.0f);
    driver.Wait(1.5f);
    EXPECT_FALSE(handle);
}

}  // namespace
}  // namespace vr::test
