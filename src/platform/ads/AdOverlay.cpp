/*
 * Draws the playing video as a scene tree built once and then switched on and off. The network
 * calls ShowAd when a video starts, UpdateAd as the countdown moves and HideAd when it finishes,
 * while the close button calls back into the network's Close. The constructor does not register
 * the overlay, so it must be handed to SetPresenter before it shows anything.
 */
#include "platform/ads/AdOverlay.h"

#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <cmath>

namespace vr::ads {

namespace {

ui::Text& AddLabel(engine::Node& parent, const std::string& name, float top, float height, float size) {
    engine::Node& node = parent.AddChild(name);
    auto& rect = node.AddComponent<ui::RectTransform>();
    rect.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    rect.SetPivot({0.5f, 1.0f});
    // The anchors span the parent's width, so -40 leaves a margin of 20 on each side of the
    // centred label.
    rect.SetSizeDelta({-40.0f, height});
    rect.SetAnchoredPosition({0.0f, -top});
    auto& text = node.AddComponent<ui::Text>();
    text.SetFontSize(size);
    text.color = {0.95f, 0.95f, 0.95f, 1.0f};
    text.raycastTarget = false;
    return text;
}

}  // namespace

AdOverlay::AdOverlay(engine::Scene& scene, LocalAdNetwork& network) {
    engine::Node& root = scene.CreateRoot("AdOverlay");
    root.AddComponent<ui::RectTransform>();
    auto& canvas = root.AddComponent<ui::Canvas>();
    canvas.sortingLayerName = "OverModal";
    canvas.sortingOrder = 1000;
    auto& scaler = root.AddComponent<ui::CanvasScaler>();
    scaler.referenceResolution = {540.0f, 960.0f};
    engine::Node& screen = root.AddChild("Screen");
    screen.AddComponent<ui::RectTransform>().Stretch();
    screen.AddComponent<ui::Image>().color = {0.03f, 0.03f, 0.05f, 0.96f};
    title_ = engine::Handle<ui::Text>(AddLabel(screen, "Title", 300.0f, 60.0f, 26.0f));
    countdown_ = engine::Handle<ui::Text>(AddLabel(screen, "Countdown", 380.0f, 120.0f, 72.0f));
    engine::Node& close = screen.AddChild("CloseAd");
    auto& rect = close.AddComponent<ui::RectTransform>();
    rect.SetAnchors({1.0f, 1.0f}, {1.0f, 1.0f});
    rect.SetPivot({1.0f, 1.0f});
    rect.SetSizeDelta({150.0f, 56.0f});
    rect.SetAnchoredPosition({-16.0f, -16.0f});
    close.AddComponent<ui::Image>().color = {0.35f, 0.35f, 0.40f, 1.0f};
    // The button holds a reference to the network, which must outlive it. It works during the
    // countdown too; Finish decides whether the video has earned its reward.
    close.AddComponent<ui::Button>().onClick.AddListener([&network] { network.Close(); });
    closeLabel_ = engine::Handle<ui::Text>(AddLabel(close, "Label", 0.0f, 56.0f, 20.0f));
    // Replaces the top-anchored placement from AddLabel, so the label fills the button.
    closeLabel_->GetNode().GetComponent<ui::RectTransform>()->Stretch();
    close_ = engine::Handle<engine::Node>(&close);
    root_ = engine::Handle<engine::Node>(&root);
    root.SetActive(false);
}

void AdOverlay::ShowAd(const std::string& placement) {
    if (title_) {
        title_->SetText("Rewarded video - " + placement);
    }
    if (root_) {
        root_->SetActive(true);
    }
}

// Rounds the seconds up, so 4.2 left reads "5" and 0.3 reads "1". The smaller font after the end
// makes room for words in place of a number.
void AdOverlay::UpdateAd(double secondsLeft, bool ended) {
    if (countdown_) {
        countdown_->SetFontSize(ended ? 36.0f : 72.0f);
        countdown_->SetText(ended ? "Reward earned" : std::to_string(static_cast<int>(std::ceil(secondsLeft))));
    }
    if (closeLabel_) {
        closeLabel_->SetText(ended ? "Close" : "Skip");
    }
}

void AdOverlay::HideAd() {
    if (root_) {
        root_->SetActive(false);
    }
}

}  // namespace vr::ads
