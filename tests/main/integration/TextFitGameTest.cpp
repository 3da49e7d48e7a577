// Every sub-screen of the game as the executable composes it, laid out in
// each offered language: no shown text is wider than its box.

#include "support/GameScreens.h"

#include "app/navigation/SubscreenName.h"
#include "framework/GameEventAliases.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/localisation/Localization.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace vr::test {
namespace {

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

INSTANTIATE_TEST_SUITE_P(EveryLanguage, TextFitGameTest,
                         ::testing::ValuesIn(localisation::Localization::SupportedLanguages()));

}  // namespace
}  // namespace vr::test
