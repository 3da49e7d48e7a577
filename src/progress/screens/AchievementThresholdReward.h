#pragma once

// The button of a goal's row that collects its next reward: the reward's
// icon and amount while a threshold is shown, "MAX" on the completed mark
// once every threshold is collected. Pressable only while `Available`.

#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "platform/engine/Component.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <memory>
#include <string>

namespace vr {

struct AchievementReward;
struct AchievementThreshold;

// The picture and the amount text of a threshold's reward.
std::string RewardIconAddress(const AchievementReward& reward);
std::string RewardQuantityText(const AchievementReward& reward);

class AchievementThresholdReward : public engine::Component {
public:
    static constexpr float kIconLeft = 8.0f;
    static constexpr float kIconTop = 14.0f;
    static constexpr float kIconSide = 28.0f;
    static constexpr float kCompletedIconSide = 22.0f;

    // A daily's button asks for the daily's collection; it is otherwise the same.
    bool Daily = false;
    std::string TypeName() const override {
        return Daily ? "DailyAchievementThresholdReward" : "AchievementThresholdReward";
    }
    void Bind(engine::AssetBinder& b) override;

    GameEventOfAchievementThreshold* SE_RequestCollectAchievementThreshold = nullptr;
    GameEventOfAchievementThreshold* SE_RequestCollectDailyAchievementThreshold = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;

    engine::Handle<ui::Image> RewardIcon;
    engine::Handle<ui::Text> QuantityText;
    engine::Handle<ui::Button> CollectButton;
    // Its own colour while a threshold is shown, CompletedSprite once all are collected.
    engine::Handle<ui::Image> ButtonImage;
    std::string CompletedSprite = "Yellow Button 9 Patch 17x17";
    ui::Color ButtonColour;

    // The threshold shown; none with Completed for the completed mark, none
    // without it for a goal that has no threshold at all (no button).
    std::shared_ptr<AchievementThreshold> reward;
    bool Completed = false;
    bool Available = false;

    void UpdateVisual();
    void OnCollect();
};

}  // namespace vr
