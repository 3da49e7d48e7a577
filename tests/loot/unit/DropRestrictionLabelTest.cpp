/*
 * Loads the translation files and walks the drop restrictions in each supported language, checking
 * that a restriction has a term and that the term leads to a real label. A few fixed English texts
 * and an unknown value are checked at the end.
 */
#include "loot/DropRestrictionHelpers.h"
#include "platform/localisation/Localization.h"
#include "support/GlobalTerms.h"

#include <gtest/gtest.h>

namespace vr::test {
namespace {

TEST(DropRestrictionLabelTest, EveryRestrictionHasATranslatedLabelInEveryLanguage) {
    // The translation package is global, and the test changes its terms and language.
    const vr::testing::ScopedGlobalTerms restore;
    auto& package = localisation::Localization::Global();
    ASSERT_EQ(package.LoadFolder(std::string(VR_ASSETS_DIR) + "/i18n"), 5u);
    for (const std::string& language : localisation::Localization::SupportedLanguages()) {
        ASSERT_TRUE(package.SetCurrentLanguage(language));
        // Walks the numeric values from 0, so GachaChest has to stay the last one; a restriction
        // placed after it would not be visited.
        for (int value = 0; value <= static_cast<int>(DropRestriction::GachaChest); ++value) {
            const auto restriction = static_cast<DropRestriction>(value);
            const std::string term = DropRestrictionHelpers::TermOf(restriction);
            ASSERT_FALSE(term.empty()) << value;
            EXPECT_TRUE(package.TryGetTranslation(term).has_value()) << language << " " << term;
            // A label equal to its term would mean that the raw key is shown to the player.
            EXPECT_NE(DropRestrictionHelpers::LocalizedString(restriction), term);
        }
    }
    ASSERT_TRUE(package.SetCurrentLanguage("English"));
    EXPECT_EQ(DropRestrictionHelpers::LocalizedString(DropRestriction::GachaChest), "Events");
    EXPECT_EQ(DropRestrictionHelpers::LocalizedString(DropRestriction::TheTower), "Found in the tower");
    // A value outside the enum gives an empty label and no error.
    EXPECT_EQ(DropRestrictionHelpers::LocalizedString(static_cast<DropRestriction>(42)), "");
}

}  // namespace
}  // namespace vr::test
