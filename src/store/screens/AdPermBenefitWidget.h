#pragma once

// One benefit row of the ad ladder panel: an earned benefit (its name), the
// next benefit to come (its name and the watches still needed) or a later
// one (a lock).

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "store/records/AdLadderStatus.h"
#include "store/records/AdPermBenefit.h"

#include <memory>
#include <string>

namespace vr {

namespace ui {
class LocalizedText;
}

class AdPermBenefitWidget : public engine::Component {
public:
    std::string TypeName() const override { return "AdPermBenefitWidget"; }

    engine::Handle<engine::Node> LockedContainer;
    engine::Handle<engine::Node> UnlockedContainer;
    engine::Handle<engine::Node> LockImage;
    engine::Handle<ui::LocalizedText> BenefitLocalize;
    engine::Handle<engine::Node> NextBenefitText;
    engine::Handle<ui::LocalizedText> NextBenefitLocalize;
    engine::Handle<engine::Node> RemainingWatchesButton;
    engine::Handle<ui::LocalizedText> RemainingWatchesParams;
    engine::Handle<engine::Node> RewardsButton;
    // A later benefit's name beside its lock, dimmed.
    engine::Handle<ui::LocalizedText> LockedNameLocalize;

    std::shared_ptr<AdPermBenefit> item;
    bool ShowInfo = false;
    // The watches the player has made, for the remaining count.
    std::int32_t TotalAdsWatched = 0;

    std::shared_ptr<AdPermBenefit> Item() const;
    const std::shared_ptr<InstancedAdPermBenefit>& InstancedItem() const { return instancedItem; }
    void SetInstancedItem(std::shared_ptr<InstancedAdPermBenefit> earned) { instancedItem = std::move(earned); }

    void UpdateVisual();
    void OnRewardsButtonSelected() {}

private:
    std::shared_ptr<InstancedAdPermBenefit> instancedItem;
};

}  // namespace vr
