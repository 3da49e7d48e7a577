// The rewards modal in the game as the executable composes it: opened from
// the modals a message's link may open, with three rewards and room for only
// one of its two gears, it shows Collect off and draws within its panel.

#include "characters/records/PlayerCharacter.h"
#include "data/catalogue/records/VersionConfig.h"
#include "loot/records/TypedRewards.h"
#include "loot/screens/GenericRewardsModal.h"
#include "messages/GlobalModals.h"
#include "platform/engine/Engine.h"
#include "platform/ui/UiDriver.h"
#include "support/ComposedGame.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vr::test {
namespace {

namespace fs = std::filesystem;

// The two gears of the test share item key and level and differ in the unique id alone, so they
// count as two items that need a place each.
std::shared_ptr<RewardHistoryItem> GearRecord(const std::string& id) {
    auto reward = std::make_shared<GearReward>();
    reward->Item->IdKey = "GR_IronSword";
    reward->Item->UniqueId = id;
    reward->Item->Level = 2;
    auto record = std::make_shared<RewardHistoryItem>();
    record->RewardType = RewardType::Gear;
    record->SetRewardItem(reward);
    return record;
}

TEST(RewardsModalGameTest, ThreeRewardsWithRoomForOneOfTwoGearsShowCollectOffInTheComposedGame) {
    const fs::path folder = vr::testing::TestFolderPath("vr-rewards-modal-game");
    auto root = vr::testing::StartComposedGame(folder, 5);
    ASSERT_NE(root, nullptr);
    ui::UiDriver& driver = root->GetPresentation().Driver();

    engine::AssetRegistry& assets = root->GetEngine().Assets();
    // The test works on the running game's own character and configuration, found by asset name,
    // so the modal counts against the same inventory that is filled below.
    const auto pc = assets.Find<ValueVariable<std::shared_ptr<PlayerCharacter>>>("SO_ActivePlayerCharacter")->Value;
    const auto config = assets.Find<VersionConfigVariable>("SO_VersionConfig")->Value;
    ASSERT_TRUE(pc && config);
    const std::int32_t max = config->InventoryConfig.BaseInventoryMax;
    ASSERT_GT(max, 1);
    // Fills up to one below the limit: with a limit of 10 the loop stops at 9 items, which leaves
    // one place for two gears. The size is cast because it is unsigned and the limit is signed.
    while (static_cast<std::int32_t>(pc->inventory.size()) < max - 1) {
        auto filler = std::make_shared<InstancedItem>();
        filler->UniqueId = "filler" + std::to_string(pc->inventory.size());
        pc->inventory.push_back(filler);
    }

    const GlobalModal* entry = assets.Find<GlobalModalList>("PossibleGlobalModals")->Find("GenericRewardsModal");
    ASSERT_NE(entry, nullptr);
    // The list's entry makes the modal through a general type; the cast is needed to reach the
    // header and reward fields.
    auto* modal = dynamic_cast<GenericRewardsModal*>(entry->Make());
    ASSERT_NE(modal, nullptr);
    auto gold = std::make_shared<GoldReward>();
    gold->Amount = 250;
    auto goldRecord = std::make_shared<RewardHistoryItem>();
    goldRecord->SetRewardItem(gold);
    modal->HeaderTerm = "MSG/MSG_KeyTitle";
    // The rewards are set and the visuals updated before the modal is pushed onto the stack, and
    // the frames come last, so that the buttons are read from a drawn modal.
    modal->RewardHistoryItems = {GearRecord("g1"), goldRecord, GearRecord("g2")};
    modal->UpdateVisual();
    assets.Find<GameEventOfIModalViewBool>("SE_AddModalViewStack")->Raise(modal, true);
    driver.Frames(10);

    const auto collect = driver.Read("GenericRewardsModal (Clone)/Container/CollectButton");
    EXPECT_TRUE(collect.active);
    EXPECT_FALSE(collect.interactable);
    EXPECT_TRUE(driver.Read("GenericRewardsModal (Clone)/Container/SellButton").active);
    EXPECT_EQ(driver.Read("GenericRewardsModal (Clone)/Container/CollectButton/Label").text, "Collect");
    const fs::path shot = folder / "rewards-modal.png";
    EXPECT_TRUE(root->GetPresentation().Screenshot(shot));
    EXPECT_TRUE(fs::exists(shot));
    // The game is shut down before its folder is removed, so that nothing in it is still in use.
    // After a failure the folder stays, with the screenshot in it to look at.
    root.reset();
    if (!::testing::Test::HasFailure()) {
        fs::remove_all(folder);
    }
}

}  // namespace
}  // namespace vr::test
