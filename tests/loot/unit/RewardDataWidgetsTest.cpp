/*
 * Checks how reward tiles turn an amount into text and a chest into an icon. The widgets are
 * filled by hand through their fields and then asked for their result, with a scene only where a
 * text component is needed.
 */
#include "loot/screens/RewardDataWidgets.h"

#include "events/records/EventHolders.h"
#include "events/records/PlayerEvent.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

namespace vr::test {
namespace {

// 1000 is the last plain amount and 1001 the first short one. The short form is only required to
// differ and not be empty, so its exact wording stays free.
TEST(RewardDataWidgetsTest, AmountsUpTo1000ArePlainDigitsAndLargerOnesShort) {
    EXPECT_EQ(ShortRewardAmountText(1000), "1000");
    EXPECT_EQ(ShortRewardAmountText(7), "7");
    const std::string shortForm = ShortRewardAmountText(1001);
    EXPECT_NE(shortForm, "1001");
    EXPECT_FALSE(shortForm.empty());
    EXPECT_NE(ShortRewardAmountText(2500000), "2500000");
}

// Both widgets write to the same text, so the second check also shows that the element's update
// replaced the gold's.
TEST(RewardDataWidgetsTest, GoldShortensAndElementKeepsItsDigits) {
    engine::Engine engine;
    engine::Node& node = engine.GetScene().CreateRoot("Tile");
    auto& text = node.AddComponent<ui::Text>();
    auto& gold = node.AddComponent<GoldRewardData>();
    gold.AmountText = text;
    gold.reward = std::make_shared<GoldReward>();
    gold.reward->Amount = 1001;
    gold.UpdateVisual();
    EXPECT_EQ(text.text(), ShortRewardAmountText(1001));
    auto& element = node.AddComponent<ElementRewardData>();
    element.AmountText = text;
    element.reward = std::make_shared<ElementReward>();
    element.reward->Amount = 123456;
    element.UpdateVisual();
    EXPECT_EQ(text.text(), "123456");
    engine.GetScene().Clear();
}

// The Gacha icon is first asked for with no event set, which counts as no boost. A boost of
// exactly 1.0 changes nothing; 1.01 is enough to double.
TEST(RewardDataWidgetsTest, AGachaChestShowsDoubledOnlyAboveABoostOfOne) {
    ChestRewardData chest;
    PlayerEventStatusVariable status;
    chest.SO_PlayerEventStatus = &status;
    chest.reward = std::make_shared<TreasureChestReward>();
    chest.reward->Category = ChestCategory::Character;
    EXPECT_EQ(chest.IconAddress(), chest.RedChest);
    chest.reward->Category = ChestCategory::Party;
    EXPECT_EQ(chest.IconAddress(), chest.PurpleChest);
    chest.reward->Category = ChestCategory::Gacha;
    EXPECT_EQ(chest.IconAddress(), chest.GreenChest);
    status.PlayerEvent = std::make_shared<PlayerEvent>();
    status.PlayerEvent->EventChestBoost = 1.0f;
    EXPECT_EQ(chest.IconAddress(), chest.GreenChest);
    status.PlayerEvent->EventChestBoost = 1.01f;
    EXPECT_EQ(chest.IconAddress(), chest.TwoXGreenChest);
}

}  // namespace
}  // namespace vr::test
