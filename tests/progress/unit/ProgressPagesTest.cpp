// The Achievements and History pages draw what is held when they are shown,
// not only when a load announces itself: a page made after the goals and the
// counters were loaded lists them at once.

#include "app/navigation/NavigationInstaller.h"
#include "app/navigation/SubMatrixScreen.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "framework/Variables.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "progress/records/Achievement.h"
#include "progress/records/PlayerAchievements.h"
#include "progress/records/PlayerDailies.h"
#include "progress/records/PlayerHistory.h"
#include "progress/screens/ProgressScreens.h"

#include <gtest/gtest.h>

namespace vr::test {
namespace {

// Holds one daily and one metric, and marks the player data as loaded before any page is made. No
// load event is raised afterwards, so a page has to draw from what the assets already hold.
class ProgressPagesTest : public ::testing::Test {
protected:
    ProgressPagesTest() : ui(engine), binder(engine.Assets(), aliases) {
        auto daily = std::make_shared<DailyAchievement>();
        daily->IdKey = "DA_Kills";
        daily->DisplayNameKey = "DA_Kills";
        // The threshold is added empty and filled in place; fields not set here keep their
        // defaults.
        daily->Thresholds.push_back({});
        daily->Thresholds.back().IdKey = "DA_Kills_T1";
        daily->Thresholds.back().MinAmount = 10;
        Asset<DailyAchievementListVariable>("SO_DailyAchievements").Values()->push_back(daily);
        auto metric = std::make_shared<HistoryMetric>();
        metric->IdKey = "HM_Kills";
        metric->DisplayNameKey = "HM_Kills";
        metric->Display = true;
        Asset<HistoryMetricListVariable>("SO_HistoryMetrics").Values()->push_back(metric);
        // Loaded before any page exists, as on a restart.
        Asset<PlayerAchievementsVariable>("SO_PlayerAchievements").Initialized = true;
        Asset<PlayerDailiesVariable>("SO_PlayerDailies").Initialized = true;
        Asset<PlayerHistoryVariable>("SO_PlayerHistory").Initialized = true;
        engine.LoadScene();
        canvas = &engine.GetScene().CreateRoot("Canvas");
        canvas->AddComponent<ui::RectTransform>();
        canvas->AddComponent<ui::Canvas>();
        // The page stretches to its parent, so the screen needs a real size before the layout
        // runs.
        ui.SetScreenSize(540, 960);
    }
    // Clears the pages while the binder, the UI system and the makers still exist; all of them are
    // destroyed before the engine.
    ~ProgressPagesTest() override { engine.GetScene().Clear(); }

    template <class T>
    T& Asset(const std::string& name) {
        return engine.Assets().GetOrCreate<T>(name);
    }
    // The maker for this name must be registered first, which is why each test calls its Add
    // function before this.
    engine::Node& MakePage(SubscreenName name) {
        engine::Node& page = canvas->AddChild("Page");
        page.AddComponent<ui::RectTransform>().Stretch();
        navigation.Makers[name](page);
        // Two short frames, 0.1 s in all, let the page start and build its rows before the test
        // looks for them.
        engine.RunFrames(2, 0.05f);
        return page;
    }

    // The engine is declared first because the UI system and the binder are constructed from it.
    engine::Engine engine;
    ui::UiSystem ui;
    engine::AssetAliases aliases;
    engine::AssetBinder binder;
    engine::Node* canvas = nullptr;
    NavigationBuildOptions navigation;
};

// The row is found by a node name that ends in the daily's id, so this checks that the row belongs
// to the catalogue entry and not just that some row exists.
TEST_F(ProgressPagesTest, AnAchievementsPageMadeAfterTheLoadListsTheDailies) {
    AddAchievementsScreenMaker(navigation, binder);
    engine::Node& page = MakePage(SubscreenName::AchievementsScreen);
    EXPECT_NE(page.Find("AchievementList/Content/Row DA_Kills"), nullptr);
    EXPECT_NE(page.Find("AchievementList/Content/DailiesTimer"), nullptr);
}

// The counter has no recorded quantity here, so the row must come from the catalogue metric alone.
TEST_F(ProgressPagesTest, AHistoryPageMadeAfterTheLoadListsItsCounters) {
    AddHistoryScreenMaker(navigation, binder);
    engine::Node& page = MakePage(SubscreenName::HistoryScreen);
    ASSERT_NE(page.Find("HistoryList/Content/Stat HM_Kills"), nullptr);
}

}  // namespace
}  // namespace vr::test
