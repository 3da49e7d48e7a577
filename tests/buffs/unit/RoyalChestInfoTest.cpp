// The royal chest counter: small rises and falls at once, large rises counted
// up over a second from the amount last settled.

#include "buffs/screens/RoyalChestInfo.h"

#include "chests/records/PartyChests.h"
#include "chests/records/PurchasedChest.h"
#include "framework/BasicGameEvent.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vr::test {
namespace {

// Puts one counter and its text on a scene node without any screen around it. The tests change the
// pool through Hold, move time on through Frames, and read the text and the counter's own state.
class RoyalChestInfoTest : public ::testing::Test {
protected:
    RoyalChestInfoTest() : binder(engine.Assets(), aliases) {
        engine.LoadScene();
        engine::Node& node = engine.GetScene().CreateRoot("RoyalChestInfo");
        node.AddComponent<ui::RectTransform>();
        text = &node.AddComponent<ui::Text>();
        // The node stays off while the counter is added and wired, so it is first switched on with
        // its text and its binder already in place.
        node.SetActive(false);
        info = &node.AddComponent<RoyalChestInfo>();
        info->AmountText = engine::Handle<ui::Text>(text);
        info->Bind(binder);
        node.SetActive(true);
    }
    // The body runs before the members are destroyed, so the scene's nodes go while the binder and
    // the aliases still exist.
    ~RoyalChestInfoTest() override { engine.GetScene().Clear(); }

    // The pool holds `count` chests and says so.
    void Hold(int count) {
        auto& pool = engine.Assets().GetOrCreate<PartyChestsVariable>("SO_PartyChests").Value()->RoyalChests();
        pool.resize(static_cast<std::size_t>(count));
        for (auto& chest : pool) {
            // resize leaves new slots null, so these get a chest, while slots already filled keep
            // theirs.
            chest = chest ? chest : std::make_shared<PurchasedChest>();
        }
        engine.Assets().GetOrCreate<GameEvent>("SE_PartyPurchasedChestsUpdated").Raise();
    }
    void Frames(int frames, float dt = 0.1f) {
        for (int i = 0; i < frames; ++i) {
            engine.Frame(dt);
        }
    }

    engine::Engine engine;
    engine::AssetAliases aliases;
    // Declared after the engine and the aliases because it is constructed from both.
    engine::AssetBinder binder;
    ui::Text* text = nullptr;
    RoyalChestInfo* info = nullptr;
};

TEST_F(RoyalChestInfoTest, ARiseOfTenAndAFallAreShownAtOnce) {
    EXPECT_EQ(text->text(), "0");
    Hold(10);
    EXPECT_EQ(text->text(), "10");
    EXPECT_FALSE(info->Animating());
    Hold(3);
    EXPECT_EQ(text->text(), "3");
    EXPECT_EQ(info->CurrentDisplayedAmount(), 3);
}

TEST_F(RoyalChestInfoTest, ARiseOfElevenCountsUpOverASecond) {
    Hold(11);
    EXPECT_TRUE(info->Animating());
    // Eleven is the smallest rise that is counted up, and nothing moves before the first frame.
    EXPECT_EQ(text->text(), "0");
    Frames(5);
    // Five frames of 0.1 s make half a second: half of 11 is 5.5, shown without its fraction.
    EXPECT_EQ(text->text(), "5") << "half-way after half a second";
    // Eleven frames make 1.1 s, so rounding in the summed steps cannot leave the count just short
    // of its end.
    Frames(6);
    EXPECT_EQ(text->text(), "11");
    EXPECT_FALSE(info->Animating());
    EXPECT_EQ(info->CurrentDisplayedAmount(), 11);
}

TEST_F(RoyalChestInfoTest, ALargeRiseDuringACountUpStartsAgainFromTheSettledAmount) {
    Hold(20);
    Frames(5);
    ASSERT_TRUE(info->Animating());
    Hold(40);
    // Half-way to 20 the text is past 0, but 20 was never settled, so the new count begins at 0.
    EXPECT_EQ(text->text(), "0") << "again from the amount last settled";
    Frames(12);
    EXPECT_EQ(text->text(), "40");
    EXPECT_EQ(info->CurrentDisplayedAmount(), 40);
}

TEST_F(RoyalChestInfoTest, ShownAgainItShowsThePoolAsItIsNow) {
    info->GetNode().SetActive(false);
    // No event is raised here, so the 4 can only come from switching the node on again.
    engine.Assets().GetOrCreate<PartyChestsVariable>("SO_PartyChests").Value()->RoyalChests().resize(
        4, std::make_shared<PurchasedChest>());
    info->GetNode().SetActive(true);
    EXPECT_EQ(text->text(), "4");
}

}  // namespace
}  // namespace vr::test
