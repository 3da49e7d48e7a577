#include "support/GameScreens.h"

#include "app/TutorialInfoButtonScript.h"
#include "app/navigation/SubscreenName.h"
#include "framework/GameEventAliases.h"
#include "platform/engine/Node.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vr::test {
namespace {

// Every frame of the composed game lays out only what changed; what a script
// reads of any rectangle is what a layout of every canvas gives.
class LayoutGameTest : public vr::testing::GameScreenTest {
protected:
    LayoutGameTest() : GameScreenTest("vr-layout-game") {}

    struct Place {
        std::string path;
        ui::RectF world;
        ui::Vec2 size;
        bool operator==(const Place&) const = default;
    };

    void Collect(const engine::Node& node, const std::string& path, std::vector<Place>& out) const {
        if (!node.activeInHierarchy()) {
            return;
        }
        const std::string here = path + "/" + node.Name();
        if (const auto* rt = node.GetComponent<ui::RectTransform>()) {
            out.push_back({here, rt->WorldRect(), rt->sizeDelta()});
        }
        for (const auto& child : node.Children()) {
            Collect(*child, here, out);
        }
    }

    std::vector<Place> Places() const {
        std::vector<Place> out;
        for (const auto& r : root->GetEngine().GetScene().Roots()) {
            Collect(*r, "", out);
        }
        return out;
    }

    // Frames, each checked against a full layout; the count of mismatches.
    int CheckedFrames(int frames) {
        int mismatches = 0;
        for (int i = 0; i < frames; ++i) {
            driver->Frames(1);
            const std::vector<Place> framed = Places();
            root->GetPresentation().Ui().UpdateLayout(true);
            const std::vector<Place> full = Places();
            if (framed != full) {
                ++mismatches;
                for (std::size_t k = 0; k < framed.size() && k < full.size() && mismatches <= 3; ++k) {
                    if (!(framed[k] == full[k])) {
                        ADD_FAILURE() << framed[k].path << " at " << framed[k].world.x << ","
                                      << framed[k].world.y << " " << framed[k].world.w << "x"
                                      << framed[k].world.h << ", full layout " << full[k].world.x << ","
                                      << full[k].world.y << " " << full[k].world.w << "x" << full[k].world.h;
                        break;
                    }
                }
            }
        }
        return mismatches;
    }
};

TEST_F(LayoutGameTest, QuestingAndPageChangesLayOutAsAFullLayoutWould) {
    EXPECT_EQ(CheckedFrames(900), 0);  // the first fights and their numbers
    ASSERT_TRUE(driver->Tap("Foot Combat"));
    EXPECT_EQ(CheckedFrames(120), 0);
    ASSERT_TRUE(driver->Tap("Foot Character"));
    EXPECT_EQ(CheckedFrames(120), 0);
}

// A page's information button sits over the page's top corner: no button of the page shown lies under it, where
// a player's tap would open the explanation instead. Every page that has the button, in the state a new player
// first meets it.
TEST_F(LayoutGameTest, NoButtonOfAnyPageLiesUnderItsInformationButton) {
    auto& navigate = Asset<GameEventOfSubscreenName>("SE_RequestSetSubscreenByName");
    std::vector<std::string> covered;
    int pages = 0;
    int buttons = 0;
    for (int value = 1; !SubscreenNameText(static_cast<SubscreenName>(value)).empty(); ++value) {
        const auto name = static_cast<SubscreenName>(value);
        if (InfoCategoryOf(name) == InfoCategory::NotSet) {
            continue;
        }
        ++pages;
        const std::string page(SubscreenNameText(name));
        navigate.Raise(name);
        driver->Wait(2.0f);  // the slide ends
        const engine::Node* info = driver->FindNode(page + "/InfoButton");
        ASSERT_TRUE(info && info->activeInHierarchy()) << page;
        const ui::RectF corner = driver->Read(*info).rect;
        const std::function<void(const engine::Node&)> visit = [&](const engine::Node& node) {
            // A modal of the page's own stack covers the button as it covers the rest of the page.
            if (&node == info || !node.activeInHierarchy() || node.Name() == "ScreenModals") {
                return;
            }
            if (node.GetComponent<ui::Selectable>()) {
                ++buttons;
                if (!Apart(driver->Read(node).rect, corner)) {
                    covered.push_back(node.Path());
                }
            }
            for (const auto& child : node.Children()) {
                visit(*child);
            }
        };
        visit(*info->Parent());
    }
    EXPECT_GE(pages, 20) << "the pages with an information button";
    EXPECT_GT(buttons, 40) << "the pages' buttons";
    EXPECT_EQ(covered, std::vector<std::string>{});
}

}  // namespace
}  // namespace vr::test
