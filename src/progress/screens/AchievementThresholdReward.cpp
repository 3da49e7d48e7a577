/*
 * Draws a goal's reward button from reward, Completed and Available, and turns a press into a
 * collect request. Nothing here watches those fields, so UpdateVisual must be called after they
 * change. Completed wins over reward in the icon, the button image and the text. The two free
 * functions depend only on the reward record passed in.
 */
#include "progress/screens/AchievementThresholdReward.h"

#include "platform/engine/Node.h"
#include "platform/ui/RectTransform.h"
#include "progress/records/Achievement.h"
#include "progress/records/PlayerAchievements.h"

#include <fmt/format.h>

#include <cmath>

namespace vr {

// An empty result means there is no picture, and UpdateVisual then hides the icon. BoostType
// matters only for a party boost.
std::string RewardIconAddress(const AchievementReward& reward) {
    switch (reward.RewardType) {
        case AchievementRewardType::Element:
            return "Gem Green";
        case AchievementRewardType::Everlerium:
            return "Everlerium Spark 16x16";
        case AchievementRewardType::DragonRuby:
            return "DragonRuby Icon";
        case AchievementRewardType::PartyBoost:
            switch (reward.BoostType) {
                case BoostType::Attack:
                    return "AFIconYellow";
                case BoostType::Defense:
                    return "Defend Icon";
                case BoostType::PrestigePoints:
                    return "Ruby Icon";
                case BoostType::XPDrops:
                    return "XP Icon";
                case BoostType::GoldDrops:
                    return "Money Icon";
                case BoostType::GameSpeed:
                    return "Speed Icon 16x16";
                default:
                    return "";
            }
        case AchievementRewardType::NotSet:
            return "";
    }
    // Reached only by a value outside the enum. The outer switch has no default, so compilers that
    // warn about unhandled cases can point out a newly added reward type.
    return "";
}

std::string RewardQuantityText(const AchievementReward& reward) {
    const double amount = reward.Amount;
    switch (reward.RewardType) {
        case AchievementRewardType::PartyBoost:
            // The small addition makes up for float rounding before the floor: 0.29f times 100 is
            // about 28.9999992, which would show as 28, and with 1e-6 added it shows as 29.
            return fmt::format("+{}%", static_cast<long long>(std::floor(amount * 100.0 + 1e-6)));
        case AchievementRewardType::NotSet:
            return "";
        default:
            return fmt::format("{}", static_cast<long long>(std::floor(amount)));
    }
}

void AchievementThresholdReward::Bind(engine::AssetBinder& b) {
    b.Field("SE_RequestCollectAchievementThreshold", SE_RequestCollectAchievementThreshold);
    b.Field("SE_RequestCollectDailyAchievementThreshold", SE_RequestCollectDailyAchievementThreshold);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
}

void AchievementThresholdReward::UpdateVisual() {
    if (RewardIcon) {
        // With neither Completed nor a reward the icon keeps its last state; the button's node is
        // switched off further down instead.
        if (Completed) {
            RewardIcon->SetSprite("Sub Menu Achievements Icon");
            RewardIcon->GetNode().SetActive(true);
        } else if (reward) {
            const std::string address = RewardIconAddress(reward->Reward);
            RewardIcon->SetSprite(address);
            RewardIcon->GetNode().SetActive(!address.empty());
        }
        // The completed mark is drawn at 22 by 22, a reward's icon at its own size.
        if (auto* rect = RewardIcon->GetNode().GetComponent<ui::RectTransform>()) {
            const float side = Completed ? kCompletedIconSide : kIconSide;
            // Keeps the smaller mark centred in the icon's square: (28 - 22) * 0.5 is 3, so it
            // sits at 11 and -17 instead of 8 and -14. The vertical value is negative because y
            // grows upwards.
            const float inset = (kIconSide - side) * 0.5f;
            rect->SetSizeDelta({side, side});
            rect->SetAnchoredPosition({kIconLeft + inset, -(kIconTop + inset)});
        }
    }
    if (ButtonImage) {
        ButtonImage->SetSprite(Completed ? CompletedSprite : std::string());
        ButtonImage->color = Completed ? ui::Color{1.0f, 1.0f, 1.0f, 1.0f} : ButtonColour;
    }
    if (QuantityText) {
        QuantityText->SetText(Completed ? "MAX" : reward ? RewardQuantityText(reward->Reward) : "");
    }
    if (CollectButton) {
        // Pressing and showing are separate: a threshold that cannot be collected yet is still
        // shown, with its button disabled.
        CollectButton->SetInteractable(Available);
        CollectButton->GetNode().SetActive(Completed || reward != nullptr);
    }
}

void AchievementThresholdReward::OnCollect() {
    // Checked again at the press, because the button's look dates from the last UpdateVisual and
    // the fields may have changed since.
    if (!reward || reward->Collected || !Available) {
        return;
    }
    if (SE_RequestPlayButtonTap) {
        SE_RequestPlayButtonTap->Raise();
    }
    // Exactly one of the two events is chosen by Daily, and if that one is not bound no collection
    // is requested. Collected is not set here, so marking the threshold is left to the listener.
    if (auto* request =
            Daily ? SE_RequestCollectDailyAchievementThreshold : SE_RequestCollectAchievementThreshold) {
        request->Raise(reward);
    }
}

}  // namespace vr
