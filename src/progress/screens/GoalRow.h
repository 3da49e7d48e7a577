#pragma once

// One goal of the Achievements page: a lifetime achievement or a daily,
// with its title, a star per threshold, a gauge with its status and the
// button that collects the next reward. A row fills itself once wholly and
// afterwards follows its own record's updates.

#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progress/screens/AchievementThresholdReward.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vr {

struct Achievement;
struct AchievementThreshold;
struct DailyAchievement;

// The title of a goal whose every reward is collected.
inline constexpr ui::Color kGoalCompletedTitle{251.0f / 255.0f, 242.0f / 255.0f, 54.0f / 255.0f, 1.0f};

class GoalRow : public engine::Component {
public:
    static constexpr float kGaugeWidth = 300.0f;
    static constexpr float kGaugeSeconds = 0.25f;

    std::string TypeName() const override { return Daily ? "DailyAchievementWidget" : "AchievementWidget"; }
    void Bind(engine::AssetBinder& b) override;

    bool Daily = false;
    std::shared_ptr<Achievement> achievement;
    std::shared_ptr<DailyAchievement> daily;
    PlayerAchievementsVariable* SO_PlayerAchievements = nullptr;
    PlayerDailiesVariable* SO_PlayerDailies = nullptr;
    GameEventOfPlayerAchievement* SE_PlayerAchievementUpdated = nullptr;
    GameEventOfPlayerDailyAchievement* SE_PlayerDailyAchievementUpdated = nullptr;
    GameEvent* SE_PlayerDailiesChanged = nullptr;

    engine::Handle<ui::LocalizedText> TitleLocalize;
    engine::Handle<ui::Text> TitleText;
    engine::Handle<engine::Node> StarsHorz;
    engine::Handle<ui::RectTransform> Gauge;
    engine::Handle<ui::LocalizedText> StatusLocalize;
    engine::Handle<AchievementThresholdReward> Reward;

    GoalRow();
    void UpdateVisual();

protected:
    void OnEnable() override { listeners_.Enable(); }
    void OnDisable() override { listeners_.Disable(); }
    void Update() override;

private:
    void UpdateStars(const std::vector<std::shared_ptr<AchievementThreshold>>& own,
                     const std::vector<std::shared_ptr<AchievementThreshold>>* reached, std::int64_t quantity,
                     bool found);
    void ShowReward(const std::shared_ptr<AchievementThreshold>& shown, bool available, bool completed);
    void StartGauge(double fraction);

    ListenerTable listeners_;
    std::vector<engine::Handle<ui::Image>> stars_;
    bool initialized_ = false;
    float gaugeFrom_ = 0.0f;
    float gaugeTo_ = 0.0f;
    float gaugeTime_ = kGaugeSeconds;
};

// A row in `vert`, its parts placed and bound, before its goal is given.
GoalRow& BuildGoalRow(engine::Node& vert, bool daily, const engine::AssetBinder& binder);

}  // namespace vr
