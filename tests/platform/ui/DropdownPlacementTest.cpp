/*
 * Covers where an open dropdown list goes when room is short. The first test feeds edge positions
 * straight into the placement calculation; the second opens a real dropdown close to the bottom of
 * the canvas and picks from the list above it.
 */
#include "UiFixture.h"

#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiDriver.h"

#include <string>

namespace vr::ui::test {
namespace {

// Edges are measured upwards from the bottom of the screen at 0, so the room below is bottom and
// the room above is screenTop - top.
struct PlacementCase {
    float bottom, top, screenTop, height;
    bool below;
    float shownHeight;
    bool scrolls;
};

TEST(DropdownPlacement, BelowWhenItFitsElseAboveElseTheRoomierSideScrolling) {
    // In the third case 300 fits neither the 200 below nor the 400 - 240 = 160 above, so the list
    // goes below, is cut to 200 and scrolls. In the fourth there is 100 below and 600 - 140 = 460
    // above, so it goes above at 460.
    const PlacementCase cases[] = {
        {500, 540, 960, 200, true, 200, false},   // room below
        {100, 140, 960, 200, false, 200, false},  // near the bottom: upwards
        {200, 240, 400, 300, true, 200, true},    // fits neither: the roomier side below
        {100, 140, 600, 500, false, 460, true},   // fits neither: the roomier side above
        {-20, 20, 960, 100, false, 100, false},   // hanging off the bottom already
    };
    for (const PlacementCase& c : cases) {
        const Dropdown::ListPlacement p = Dropdown::PlaceList(c.bottom, c.top, c.screenTop, c.height);
        EXPECT_EQ(p.below, c.below) << c.bottom;
        EXPECT_FLOAT_EQ(p.height, c.shownHeight) << c.bottom;
        EXPECT_EQ(p.scrolls, c.scrolls) << c.bottom;
    }
}

class DropdownNearTheBottomTest : public UiFixture {
protected:
    DropdownNearTheBottomTest() : driver(engine, ui) {
        // The dropdown's lower edge is only 40 px above the bottom, too little room for a list of
        // five options.
        RectTransform& rt = AddRect(canvasNode, "Choice", {0, 0}, {0, 0}, {0, 0}, {20, 40}, {300, 40});
        rt.GetNode().AddComponent<Image>();
        dropdown = &rt.GetNode().AddComponent<Dropdown>();
        for (const char* name : {"Easy", "Normal", "Hard", "Brutal", "Nightmare"}) {
            dropdown->options.push_back({name, {}});
        }
        driver.Frames(1);
    }
    UiDriver driver;
    Dropdown* dropdown = nullptr;
};

TEST_F(DropdownNearTheBottomTest, TheListOpensUpwardsAndItsLastOptionCanBePicked) {
    ASSERT_TRUE(driver.Tap("Canvas/Choice"));
    ASSERT_TRUE(dropdown->IsExpanded());
    const NodeState list = driver.Read("Dropdown List");
    const NodeState choice = driver.Read("Canvas/Choice");
    // Window y grows downwards, so the list's lower edge is y + h and must not pass the dropdown's
    // top edge; half a pixel is allowed for rounding.
    EXPECT_LE(list.rect.y + list.rect.h, choice.rect.y + 0.5f) << "the list ends above the dropdown";
    EXPECT_GE(list.rect.y, 0.0f) << "and starts on screen";
    std::string error;
    // Item names count from zero, so "Item 3" is "Brutal" and the value becomes 3.
    ASSERT_TRUE(driver.Tap("Dropdown List/Item 3", &error)) << error;
    EXPECT_EQ(dropdown->value(), 3);
    EXPECT_FALSE(dropdown->IsExpanded());
}

}  // namespace
}  // namespace vr::ui::test
