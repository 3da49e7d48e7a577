#pragma once

// The local network's picture of a playing video in a window: a dark screen
// over everything with the placement, a countdown and a close button. Closing
// before the countdown ends forfeits the reward, as on a real network.

#include "platform/ads/LocalAdNetwork.h"
#include "platform/engine/Handle.h"

#include <string>

namespace vr::engine {
class Node;
class Scene;
}  // namespace vr::engine

namespace vr::ui {
class Text;
}

namespace vr::ads {

class AdOverlay final : public IAdPresenter {
public:
    // Builds the switched-off overlay "AdOverlay" as a root of the scene.
    AdOverlay(engine::Scene& scene, LocalAdNetwork& network);

    void ShowAd(const std::string& placement) override;
    void UpdateAd(double secondsLeft, bool ended) override;
    void HideAd() override;

private:
    engine::Handle<engine::Node> root_;
    engine::Handle<ui::Text> title_;
    engine::Handle<ui::Text> countdown_;
    engine::Handle<engine::Node> close_;
    engine::Handle<ui::Text> closeLabel_;
};

}  // namespace vr::ads
