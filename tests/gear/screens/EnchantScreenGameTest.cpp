// The enchant screen in the game as the executable composes it: tiles
// dragged at screen coordinates onto the loadout slots, a refused drop, and
// the detail modal a tap opens.

#include "main/GameRoot.h"
#include "main/Presentation.h"

#include "characters/records/PlayerCharacter.h"
#include "data/gateway/FirebaseAuth.h"
#include "gear/records/InstancedEnchantItem.h"
#include "gear/records/InstancedItem.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/ui/UiDriver.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace vr::test {
namespace {

namespace fs = std::filesystem;

ui::Vec2 Centre(const ui::RectF& r) {
    return {r.x + r.w / 2.0f, r.y + r.h / 2.0f};
}

class EnchantScreenGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = vr::testing::TestFolderPath("vr-enchant-screen");
        fs::remove_all(folder);
        Options options;
        options.headless = true;
        options.dataDir = (folder / "data").string();
        options.assetsDir = VR_ASSETS_DIR;
        options.seed = 5;
        FirebaseAuth::ClearFirebaseDataInitialized();
        root = std::make_unique<GameRoot>(options);
        driver = &root->GetPresentation().Driver();
        ASSERT_TRUE(WaitFor([&] { return driver->FindNode("GDPRModal (Clone)") != nullptr; }));
        driver->Frames(5);
        ASSERT_TRUE(driver->Tap("GDPRModal (Clone)/Container/CheckBox"));
        ASSERT_TRUE(driver->Tap("GDPRModal (Clone)/Container/ContinueButton"));
        ASSERT_TRUE(WaitFor([&] { return !driver->Read("Loading/Screen").active; }));
        ASSERT_TRUE(driver->Tap("Foot Gear"));
        driver->Wait(0.6f);
        ASSERT_TRUE(driver->Tap("SubMenu Gear/EnchantsScreen"));
        driver->Wait(1.0f);
        ASSERT_TRUE(driver->Tap("Foot Gear"));  // folds the sub-menu away
        driver->Wait(0.5f);
        pc = root->GetEngine()
                 .Assets()
                 .Find<ValueVariable<std::shared_ptr<PlayerCharacter>>>("SO_ActivePlayerCharacter")
                 ->Value;
        ASSERT_NE(pc, nullptr);
    }
    void TearDown() override {
        root.reset();
        if (!HasFailure())
            fs::remove_all(folder);
    }

    bool WaitFor(const std::function<bool()>& done) {
        for (int i = 0; i < 3000 && !done(); ++i)
            driver->Frames(1);
        return done();
    }

    // The grid cell whose tile holds an enchant of `stat`; -1 when none.
    int CellOf(Stat stat) const {
        for (int i = 0; i < 40; ++i) {
            const auto state = driver->Read("EnchantGrid/Cell " + std::to_string(i) + "/Enchant/Stat");
            if (state.found && state.text == EnumToName(StatNames, stat))
                return i;
        }
        return -1;
    }
    std::string Tile(int cell) const { return "EnchantGrid/Cell " + std::to_string(cell) + "/Enchant"; }

    std::shared_ptr<InstancedEnchantItem> EnchantOf(Stat stat) const {
        for (const auto& e : pc->enchants) {
            if (e->Stat == stat)
                return e;
        }
        return nullptr;
    }

    fs::path folder;
    std::unique_ptr<GameRoot> root;
    ui::UiDriver* driver = nullptr;
    std::shared_ptr<PlayerCharacter> pc;
};

TEST_F(EnchantScreenGameTest, AnEnchantDraggedOntoASlotRaisesTheItemsStatAndLeavesTheGrid) {
    const auto loadout = pc->CombinedGearLoadout();
    ASSERT_FALSE(loadout.empty());
    const auto item = loadout[0];
    ASSERT_NE(item, nullptr);
    const BaseStat* str = nullptr;
    for (const BaseStat& s : item->AppliedStats()) {
        if (s.Stat == Stat::Str)
            str = &s;
    }
    ASSERT_NE(str, nullptr) << "the first class item carries Str";
    const auto before = str->current;
    const auto enchant = EnchantOf(Stat::Str);
    ASSERT_NE(enchant, nullptr);
    const int cell = CellOf(Stat::Str);
    ASSERT_GE(cell, 0) << driver->DumpTree();

    driver->Drag(Centre(driver->Read(Tile(cell)).rect), Centre(driver->Read("Slots/Slot 0").rect), 8);
    driver->Wait(0.5f);

    EXPECT_EQ(str->current, before + enchant->Amount);
    EXPECT_EQ(EnchantOf(Stat::Str), nullptr);
    EXPECT_EQ(CellOf(Stat::Str), -1);
    EXPECT_NE(driver->Read("Slots/Slot 0/Label").text.find("Str " + std::to_string(before + enchant->Amount)),
              std::string::npos);
}

TEST_F(EnchantScreenGameTest, AnEnchantRefusedByAnEmptySlotSlidesBackAndStays) {
    ASSERT_LT(pc->CombinedGearLoadout().size(), 6u) << "slot 5 must be empty for this test";
    const int cell = CellOf(Stat::HP);
    ASSERT_GE(cell, 0);
    const ui::RectF start = driver->Read(Tile(cell)).rect;

    driver->Drag(Centre(start), Centre(driver->Read("Slots/Slot 5").rect), 8);
    driver->Frames(2);
    const ui::RectF moving = driver->Read(Tile(cell)).rect;
    EXPECT_NE(moving.y, start.y) << "the slide takes a quarter of a second";
    driver->Wait(0.5f);

    const ui::RectF back = driver->Read(Tile(cell)).rect;
    EXPECT_NEAR(back.x, start.x, 0.5f);
    EXPECT_NEAR(back.y, start.y, 0.5f);
    EXPECT_NE(EnchantOf(Stat::HP), nullptr);
    EXPECT_EQ(CellOf(Stat::HP), cell);
}

TEST_F(EnchantScreenGameTest, TheDetailModalShowsTheEnchantAndItsPriceAndClosesWhenItIsSold) {
    const int cell = CellOf(Stat::HP);
    ASSERT_GE(cell, 0);
    const auto enchant = EnchantOf(Stat::HP);
    ASSERT_TRUE(driver->Tap(Tile(cell)));
    ASSERT_TRUE(driver->Tap(Tile(cell)));  // a second tap at once opens nothing more
    driver->Wait(0.3f);
    const std::string modal = "InstancedEnchantDetailModalView (Clone)";
    ASSERT_TRUE(driver->Read(modal).active) << driver->DumpTree();
    EXPECT_EQ(driver->Read(modal + "/Container/Header").text, "Hit Points (HP) enchant");
    EXPECT_EQ(driver->Read(modal + "/Container/Amount").text, "+" + std::to_string(enchant->Amount));
    EXPECT_NE(driver->Read(modal + "/Container/Details").text.find("Hit points"), std::string::npos);
    EXPECT_EQ(driver->Read(modal + "/Container/SellButtonContainer/Label").text, "Sell for 20 gold");
    EXPECT_FALSE(driver->Read(modal + "/Container/ViewInInventory").active);

    ASSERT_TRUE(driver->Tap(modal + "/Container/SellButtonContainer"));
    driver->Wait(0.5f);
    EXPECT_EQ(driver->FindNode(modal), nullptr);
    EXPECT_EQ(EnchantOf(Stat::HP), nullptr);
    EXPECT_EQ(pc->GoldBalance().ToString(), "20");
}

}  // namespace
}  // namespace vr::test
