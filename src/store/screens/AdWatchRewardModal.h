#pragma once

// The small modal that shows what an ad paid: a permanent benefit of the ad
// ladder just earned, with its picture and name.

#include "app/modals/ModalTemplate.h"
#include "app/modals/ModalView.h"
#include "framework/TypedEvents.h"
#include "platform/engine/Handle.h"

#include <memory>
#include <string>

namespace vr {

namespace ui {
class Image;
class LocalizedText;
}  // namespace ui

struct IReward;
struct InstancedAdPermBenefit;

// The picture shown for a reward of that kind.
std::string AdRewardIcon(int rewardType);

class AdWatchRewardModal : public ModalView {
public:
    AdWatchRewardModal()
        : ModalView({.useBrickBG = false, .allowFullScreenDismiss = true, .close = CloseVariant::ActiveOnly}) {}
    std::string TypeName() const override { return "AdWatchRewardModal"; }

    engine::Handle<ui::LocalizedText> HeaderTextLocalize;
    engine::Handle<ui::Image> ItemImage;
    engine::Handle<ui::LocalizedText> DetailsText;
    GameEvent* SE_RemoveTopModalInStack = nullptr;
    GameEventIModalView* SE_RemoveModalView = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    const std::shared_ptr<IReward>& Reward() const { return reward; }
    // Fills the modal from an earned benefit.
    void Show(const InstancedAdPermBenefit& benefit);
    void CloseButtonSelected();

private:
    std::shared_ptr<IReward> reward;
};

ModalTemplate<AdWatchRewardModal> MakeAdWatchRewardModalTemplate(engine::Scene& scene,
                                                                 const engine::AssetBinder& binder);

}  // namespace vr
