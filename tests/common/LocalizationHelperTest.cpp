/*
 * Tests the component that supplies the active character's name, race, class and level to
 * placeholders such as {[CurrentRace]} in translated texts. While enabled, the helper is listed
 * with the package as a parameter provider; GetTranslation then asks it for each value, and it
 * reads the character through a callback. The fixture counts re-renders with a listener.
 */
#include "common/LocalizationHelper.h"

#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vr {
namespace {

class LocalizationHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(package.LoadTable("English",
                                      R"({"RACE/RACE_Elf":"Elf","CLS/CLS_Cleric":"Cleric",
                                          "UI/UI_Summary":"{[ActiveCharacterName]} the {[CurrentRace]} {[CurrentClass]}, level {[CurrentLevel]}",
                                          "UI/UI_Other":"[{[Unrelated]}]"})",
                                      "test"));
        // Registered after the table is loaded, so loading cannot add to the count.
        renderListener = package.AddLocalizeListener([this] { ++renders; });
    }

    LocalizationHelper& AddHelper() {
        root.SetActive(false);  // wired before its first OnEnable, as the scene does
        auto& helper = root.AddComponent<LocalizationHelper>();
        helper.Package = &package;
        // The callback reads the fixture's member each time it is called, so a test can change
        // active after the helper is set up.
        helper.SO_ActivePlayerCharacter = [this] { return active; };
        root.SetActive(true);
        return helper;
    }

    // Declared before the engine and so destroyed after it, because the helper living in the
    // engine's scene keeps a pointer to this package.
    localisation::Localization package;
    int renders = 0;
    std::uint64_t renderListener = 0;
    std::optional<ActiveCharacterTexts> active;
    engine::Engine engine;
    engine::Node& root = engine.GetScene().CreateRoot("Localization");
};

TEST_F(LocalizationHelperTest, TextsShowTheActiveCharacterAtEachLookup) {
    AddHelper();
    active = ActiveCharacterTexts{12345, "RACE_Elf", "CLS_Cleric", "Mira"};
    // The character holds "RACE_Elf" while the table key is "RACE/RACE_Elf", so the helper adds
    // the category. The level is written without group separators.
    EXPECT_EQ(package.GetTranslation("UI/UI_Summary"), "Mira the Elf Cleric, level 12345");
    active->DisplayName = "Tam";
    active->CurrentLevel = 2;
    // The new values appear without any re-render, since they are fetched at the lookup.
    EXPECT_EQ(package.GetTranslation("UI/UI_Summary"), "Tam the Elf Cleric, level 2");
}

TEST_F(LocalizationHelperTest, NoActiveCharacterGivesEmptyValuesAndOtherNamesAreNotOurs) {
    auto& helper = AddHelper();
    for (const char* name : {"CurrentLevel", "CurrentRace", "CurrentClass", "ActiveCharacterName"}) {
        EXPECT_EQ(helper.GetParameterValue(name), std::optional<std::string>("")) << name;
    }
    // An empty string means a known name without a value and blanks the placeholder. nullopt means
    // the name is not the helper's, and the placeholder stays in the text.
    EXPECT_EQ(helper.GetParameterValue("Unrelated"), std::nullopt);
    EXPECT_EQ(package.GetTranslation("UI/UI_Other"), "[{[Unrelated]}]");
}

TEST_F(LocalizationHelperTest, NamesAreTranslatedWithoutApplyingTheirOwnParameters) {
    ASSERT_TRUE(package.LoadTable("English", R"({"RACE/RACE_Odd":"Odd {[CurrentLevel]}"})", "test"));
    auto& helper = AddHelper();
    active = ActiveCharacterTexts{3, "RACE_Odd", "", "X"};
    // The level is 3, yet the placeholder inside the race name comes back unfilled: the helper
    // fetches the bare term, so one parameter does not expand another.
    EXPECT_EQ(helper.GetParameterValue("CurrentRace"), std::optional<std::string>("Odd {[CurrentLevel]}"));
    EXPECT_EQ(helper.GetParameterValue("CurrentClass"), std::optional<std::string>(""));
}

TEST_F(LocalizationHelperTest, EnablingJoinsTheListOnceAndReRendersOnlyWhenItJoins) {
    auto& helper = AddHelper();
    EXPECT_EQ(package.ParameterProviders().size(), 1u);
    // The single re-render comes from the activation in AddHelper, when the helper joined the
    // list.
    EXPECT_EQ(renders, 1);

    helper.SetEnabled(false);
    EXPECT_FALSE(package.HasParameterProvider(helper));
    EXPECT_EQ(renders, 1) << "leaving the list does not re-render";

    // Already listed (added by someone else): enabling changes nothing.
    package.AddParameterProvider(helper);
    helper.SetEnabled(true);
    EXPECT_EQ(package.ParameterProviders().size(), 1u);
    EXPECT_EQ(renders, 1);
}

}  // namespace
}  // namespace vr
