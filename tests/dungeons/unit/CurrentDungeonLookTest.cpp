// The footer panel drawn with the packaged theme, fonts and pictures: a
// long dungeon name keeps inside its box beside the room line.

#include "combat/records/Tileset.h"
#include "combat/screens/CombatWidgetFixture.h"
#include "dungeons/DungeonsInstaller.h"
#include "dungeons/records/Dungeon.h"
#include "dungeons/records/InstancedDungeon.h"
#include "dungeons/screens/CurrentDungeonInfo.h"
#include "framework/CombatModeVariable.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

namespace vr::test {
namespace {

// Draws the footer panel for a running dungeon on a canvas, takes a picture of it, and checks that
// an over-long title is held at the widest box and drawn smaller. The aliases, the text terms, the
// current run and the combat mode are set first, because the panel is built from them. Two frames
// then pass before the title's rectangle and fitted font size are read.
class CurrentDungeonLookTest : public CombatWidgetFixture {};

TEST_F(CurrentDungeonLookTest, ALongNameShrinksInsideItsWidestBox) {
    AddDungeonAliases(aliases);
    terms.table["DGN/DGN_FooterRoom"] = "Room {[RoomNum]}/{[TotalRooms]}";
    terms.table["DGN/DGN_Catacombs"] = "The Catacombs of the Forgotten Kings";
    auto dungeon = std::make_shared<Dungeon>();
    dungeon->IdKey = "DG_Catacombs";
    dungeon->DisplayNameKey = "DGN_Catacombs";
    dungeon->RoomCount = 5;
    dungeon->Tileset = std::make_shared<Tileset>();
    dungeon->Tileset->IconName = "Tileset Catacombs";
    auto run = std::make_shared<InstancedDungeon>();
    run->DungeonIdKey = dungeon->IdKey;
    run->Item = dungeon;
    run->CurrentRoomIndex = 1;
    Asset<ValueVariable<std::shared_ptr<InstancedDungeon>>>("SO_CurrentDungeon").Value = run;
    Asset<CombatModeVariable>("SO_CurrentCombatMode").SetValue(CombatMode::Vaultreach);

    engine::Node& footer = canvas.AddChild("Footer");
    auto& rect = footer.AddComponent<ui::RectTransform>();
    rect.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    rect.SetPivot({0.5f, 0.0f});
    // The anchors span the parent's full width, so -16 is taken off that width, while 96 is the
    // plain height because both vertical anchors are 0.
    rect.SetSizeDelta({-16.0f, 96.0f});
    rect.SetAnchoredPosition({0.0f, 120.0f});
    auto& info = *BuildCurrentDungeonInfo(footer, binder).GetComponent<CurrentDungeonInfo>();
    driver.Frames(2);
    Shot("current-dungeon-footer");

    EXPECT_FLOAT_EQ(info.DungeonTitleRect->sizeDelta().x, CurrentDungeonInfo::kTitleMaxWidth);
    EXPECT_EQ(info.Thumbnail->sprite().address, "Tileset Catacombs");
    const ui::Text& title = *info.DungeonTitleText;
    // The fitted size has to be strictly smaller: with a name that fits at full size, the two box
    // checks below would pass without any shrinking.
    EXPECT_LT(title.FittedFontSize(), title.fontSize()) << "the name is drawn smaller to fit";
    const ui::RectF box = title.GetNode().GetComponent<ui::RectTransform>()->rect();
    const ui::SizeF drawn = measurer->Measure(title.text(), title.FittedFontSize(), title.bold(), false, box.w);
    EXPECT_LE(drawn.w, box.w);
    EXPECT_LE(drawn.h, box.h);
}

}  // namespace
}  // namespace vr::test
