/*
 * Checks when a modal template runs its build function, using a maker that counts the builds. Made
 * before LoadScene, a template is built once at once, which requests the modal's asset fields, and
 * it is listed for opening by name. Made after LoadScene, it is built only by Instantiate and is
 * not listed. The order of Make and LoadScene is therefore what each test turns on.
 */
#include "app/modals/ModalBuild.h"
#include "app/modals/ModalTemplate.h"
#include "framework/Variables.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/ui/UiSystem.h"
#include "app/unit/ShellFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace vr::test {
namespace {

// A modal whose one asset field another part names with another type.
class CountingModal : public TestModal {
public:
    std::string TypeName() const override { return "CountingModal"; }
    void Bind(engine::AssetBinder& binder) override {
        TestModal::Bind(binder);
        binder.Field("SO_Count", SO_Count);
    }
    IntVariable* SO_Count = nullptr;
};

// Templates made while the game is put together, before the scene loads.
class ModalTemplateDeclarationTest : public ::testing::Test {
protected:
    ModalTemplate<CountingModal> Make() {
        return {engine.GetScene(), "CountingModal", [this](engine::Node& root) -> CountingModal& {
                    ++builds;
                    return BuildModalFrame<CountingModal>(root, binder);
                }};
    }

    // Declared first because ui and binder are constructed from it; being first, it is also
    // destroyed last.
    engine::Engine engine;
    ui::UiSystem ui{engine};
    engine::AssetAliases aliases;
    engine::AssetBinder binder{engine.Assets(), aliases};
    int builds = 0;
};

TEST_F(ModalTemplateDeclarationTest, ATypeConflictOfATemplateStopsTheCompositionNotTheFirstOpening) {
    // Takes the name as a BoolVariable, so the modal's IntVariable field clashes as soon as Make
    // binds it.
    engine.Assets().GetOrCreate<BoolVariable>("SO_Count");
    EXPECT_THROW(Make(), engine::AssetTypeConflict);
}

TEST_F(ModalTemplateDeclarationTest, ADeclaredTemplateLeavesNothingBehindAndIsListedForOpening) {
    const auto made = Make();
    EXPECT_EQ(builds, 1);
    EXPECT_NE(engine.Assets().Find<IntVariable>("SO_Count"), nullptr) << "its fields were requested";
    engine.LoadScene();
    engine.RunFrames(1, 1.0f / 60.0f);
    EXPECT_EQ(engine.GetScene().FindRoot("CountingModal (Declared)"), nullptr);

    auto* list = engine.Assets().Find<ModalTemplateList>("ModalTemplates");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Makers.count("CountingModal"), 1u);
    IModalView* opened = list->Makers.at("CountingModal")();
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(opened->GetNode().activeInHierarchy());
    // One build for the declaration and one for the opened modal, 1 + 1 = 2; the first is not
    // reused.
    EXPECT_EQ(builds, 2);
    engine.GetScene().Clear();
}

TEST_F(ModalTemplateDeclarationTest, ATemplateMadeAfterTheSceneLoadedIsBuiltOnlyWhenOpened) {
    engine.LoadScene();
    const auto made = Make();
    EXPECT_EQ(builds, 0);
    EXPECT_EQ(engine.Assets().Find<ModalTemplateList>("ModalTemplates"), nullptr);
    EXPECT_NE(made.Instantiate(), nullptr);
    EXPECT_EQ(builds, 1);
    engine.GetScene().Clear();
}

}  // namespace
}  // namespace vr::test
