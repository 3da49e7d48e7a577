#pragma once

// The Achievements page: the lifetime goals and the dailies (headed by their
// countdown), one section at a time as its filters or a notice's link ask.
// It is rebuilt on every load of the goals, on every accepted section and
// whenever it is shown once they are loaded.

#include "data/catalogue/records/GameDataHolders.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/SubscreenSubSection.h"
#include "framework/Variables.h"
#include "progress/screens/ListeningScreen.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vr {

class DailiesTimer;
class GoalRow;

class AchievementsScreen : public ListeningScreen {
public:
    std::string TypeName() const override { return "AchievementsScreen"; }
    void Bind(engine::AssetBinder& b) override;

    AchievementListVariable* SO_Achievements = nullptr;
    PlayerAchievementsVariable* SO_PlayerAchievements = nullptr;
    DailyAchievementListVariable* SO_DailyAchievements = nullptr;
    GameEvent* SE_PlayerAchievementsUpdated = nullptr;
    GameEventOfSubscreenSubsection* SE_RequestSetSubscreenSubsection = nullptr;
    engine::Handle<engine::Node> AchievesVert;
    std::function<GoalRow&(engine::Node&, bool)> RowPrefab;
    std::function<DailiesTimer&(engine::Node&)> TimerPrefab;
    std::vector<SubscreenSubSection> AvailableSections{SubscreenSubSection::Achievements,
                                                       SubscreenSubSection::Dailies};
    SubscreenSubSection CurrentSection = SubscreenSubSection::NotSet;
    // Each filter's highlight, shown while its section is the current one.
    std::vector<std::pair<SubscreenSubSection, engine::Handle<engine::Node>>> FilterHighlights;

    AchievementsScreen();
    void UpdateVisual();

protected:
    // Shown once the goals are loaded (a page built after the load, or shown again after a change it
    // could not hear while hidden): it draws what is held now.
    void OnEnable() override;
};

// The page's screen with its filters and list, built into `page`.
SubMatrixScreen& InstallAchievementsScreen(engine::Node& page, const engine::AssetBinder& binder);

}  // namespace vr
