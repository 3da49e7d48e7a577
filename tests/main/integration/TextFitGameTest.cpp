// Every sub-screen and every modal template of the game as the executable
// composes it, laid out in each offered language: no shown text is wider
// than its box, nor wraps below it.

#include "support/GameScreens.h"

#include "app/AppUpdateModal.h"
#include "app/modals/IModalView.h"
#include "app/modals/ModalManager.h"
#include "app/modals/ModalTemplate.h"
#include "app/navigation/SubscreenName.h"
#include "framework/GameEventAliases.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/localisation/Localization.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace vr::test {
namespace {

bool Overlap(const ui::RectF& a, const ui::RectF& b) {
    const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > 1.0f && h > 1.0f;
}

bool Inside(const ui::RectF& inner, const ui::RectF& outer) {
    return inner.x >= outer.x - 1.0f && inner.y >= outer.y - 1.0f && inner.x + inner.w <= outer.x + outer.w + 1.0f &&
           inner.y + inner.h <= outer.y + outer.h + 1.0f;
}

// Where a text of that size is drawn in its box (layout space, y up).
ui::RectF DrawnIn(const ui::RectF& box, ui::SizeF size, ui::TextAlign align) {
    const int column = static_cast<int>(align) % 3;  // left, centre, right
    const int row = static_cast<int>(align) / 3;     // upper, middle, lower
    const float w = std::min(size.w, box.w);
    const float h = std::min(size.h, box.h);
    const float x = column == 0 ? box.x : column == 1 ? box.x + (box.w - w) / 2 : box.x + box.w - w;
    const float y = row == 0 ? box.y + box.h - h : row == 1 ? box.y + (box.h - h) / 2 : box.y;
    return {x, y, w, h};
}

class TextFitGameTest : public vr::testing::GameScreenTest, public ::testing::WithParamInterface<std::string> {
protected:
    TextFitGameTest() : GameScreenTest("vr-text-fit") {}

    void TearDown() override {
        localisation::Localization::Global().SetCurrentLanguage("English");
        GameScreenTest::TearDown();
    }

    // The shown texts of the scene that run past the right or left edge of their box.
    void CheckFit(const std::string& where, std::set<std::string>& seen) {
        ui::UiSystem* ui = ui::UiSystem::Of(root->GetEngine());
        ASSERT_NE(ui, nullptr);
        for (const auto& top : root->GetEngine().GetScene().Roots()) {
            if (!top->activeInHierarchy() || top->IsDestroyPending())
                continue;
            for (ui::Text* text : top->GetComponentsInChildren<ui::Text>()) {
                const auto* rect = text->GetNode().GetComponent<ui::RectTransform>();
                if (!rect || text->text().empty() || !text->isActiveAndEnabled())
                    continue;
                const ui::RectF box = rect->rect();
                if (box.w <= 0.0f)
                    continue;
                const ui::SizeF needed = ui->Measurer().Measure(text->text(), text->FittedFontSize(), text->bold(),
                                                                text->richText, text->wrap ? box.w : 0.0f);
                if (needed.w > box.w + 1.0f) {
                    const std::string problem = text->GetNode().Path() + ": \"" + text->text() + "\" needs " +
                                                std::to_string(static_cast<int>(needed.w)) + " of " +
                                                std::to_string(static_cast<int>(box.w));
                    if (seen.insert(problem).second)
                        ADD_FAILURE() << where << ": " << problem;
                }
                // A wrapped text whose lines run below its box is cut off there ("3 to buy" over the panel's
                // edge, a data key half hidden): a fraction of a line is the font's own leading.
                if (text->wrap && needed.h > box.h + 0.6f * text->FittedFontSize()) {
                    const std::string problem = text->GetNode().Path() + ": \"" + text->text() + "\" is " +
                                                std::to_string(static_cast<int>(needed.h)) + " tall in " +
                                                std::to_string(static_cast<int>(box.h));
                    if (seen.insert(problem).second)
                        ADD_FAILURE() << where << ": " << problem;
                }
                // An icon beside the text must not cover it; a picture behind the whole text is its backdrop.
                const engine::Node* parent = text->GetNode().Parent();
                if (!parent)
                    continue;
                const ui::RectF drawn = DrawnIn(rect->WorldRect(), needed, text->alignment);
                for (const auto& sibling : parent->Children()) {
                    if (sibling.get() == &text->GetNode() || !sibling->activeInHierarchy())
                        continue;
                    const auto* icon = sibling->GetComponent<ui::Image>();
                    const auto* iconRect = sibling->GetComponent<ui::RectTransform>();
                    if (!icon || !iconRect || !icon->isActiveAndEnabled() || icon->activeSprite().address.empty() ||
                        icon->color.a <= 0.0f)
                        continue;
                    const ui::RectF picture = iconRect->WorldRect();
                    if (Overlap(drawn, picture) && !Inside(drawn, picture)) {
                        const std::string problem = text->GetNode().Path() + ": \"" + text->text() +
                                                    "\" is covered by " + sibling->Name();
                        if (seen.insert(problem).second)
                            ADD_FAILURE() << where << ": " << problem;
                    }
                }
            }
        }
    }
};

// One language per test, so that the languages are laid out side by side.
TEST_P(TextFitGameTest, EveryScreenFitsItsTexts) {
    const std::string& language = GetParam();
    auto& terms = localisation::Localization::Global();
    auto& setScreen = Asset<GameEventOfSubscreenName>("SE_RequestSetSubscreenByName");
    std::set<std::string> seen;
    ASSERT_TRUE(terms.SetCurrentLanguage(language)) << language;
    driver->Frames(3);
    for (int value = 1; !SubscreenNameText(static_cast<SubscreenName>(value)).empty(); ++value) {
        const auto name = static_cast<SubscreenName>(value);
        setScreen.Raise(name);
        driver->Frames(20);
        CheckFit(language + " " + std::string(SubscreenNameText(name)), seen);
    }
}

TEST_P(TextFitGameTest, EveryModalFitsItsTexts) {
    const std::string& language = GetParam();
    auto& terms = localisation::Localization::Global();
    std::set<std::string> seen;
    ASSERT_TRUE(terms.SetCurrentLanguage(language)) << language;
    driver->Frames(3);
    ModalManager& modals = *root->Shell().Modals;
    auto* templates = root->GetEngine().Assets().Find<ModalTemplateList>("ModalTemplates");
    ASSERT_NE(templates, nullptr);
    for (const auto& [name, make] : templates->Makers) {
        IModalView* modal = make();
        ASSERT_NE(modal, nullptr) << name;
        // What the modal's requester does before showing it.
        if (auto* update = dynamic_cast<AppUpdateModal*>(modal)) {
            update->UpdateVisual();
        }
        modals.SE_AddModalViewStack->Raise(modal, true);
        driver->Frames(30);
        CheckFit(language + " " + name, seen);
        modals.SE_RemoveModalStack->Raise();
        driver->Frames(30);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, TextFitGameTest,
                         ::testing::ValuesIn(localisation::Localization::SupportedLanguages()));

}  // namespace
}  // namespace vr::test
