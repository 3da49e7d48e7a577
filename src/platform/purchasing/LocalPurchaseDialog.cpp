/*
 * Builds the dialog that a purchasing service calls through its Ask hook. The returned function
 * creates a fresh root node per question, lays out a dimmed backdrop and a sheet with title, price
 * and two buttons, and hands the answer callback to both buttons through shared state. The first
 * click takes the dialog down and then reports true for Buy or false for Cancel. The function
 * keeps a reference to the engine, so the engine must outlive it.
 */
#include "platform/purchasing/LocalPurchaseDialog.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <memory>

namespace vr::purchasing {

namespace {

ui::Text& Label(engine::Node& parent, const std::string& name, const std::string& text, float size) {
    engine::Node& node = parent.AddChild(name);
    node.AddComponent<ui::RectTransform>().Stretch();
    auto& label = node.AddComponent<ui::Text>();
    label.SetFontSize(size);
    label.alignment = ui::TextAlign::MiddleCenter;
    label.color = {0.1f, 0.1f, 0.1f, 1.0f};
    // Without this the text, which is stretched over its button, could take the click meant for
    // the button.
    label.raycastTarget = false;
    label.SetText(text);
    return label;
}

// The anchors are fractions of the parent and the zero size delta adds nothing to them, so the box
// scales with its parent. The sheet's {0, 0} to {1, 0.3} is the full width and 30% of the height.
engine::Node& Box(engine::Node& parent, const std::string& name, ui::Vec2 min, ui::Vec2 max) {
    engine::Node& node = parent.AddChild(name);
    auto& rect = node.AddComponent<ui::RectTransform>();
    rect.SetAnchors(min, max);
    rect.SetSizeDelta({0.0f, 0.0f});
    return node;
}

}  // namespace

LocalPurchasingService::Ask MakeWindowDialog(engine::Engine& engine) {
    return [&engine](const Product& product, std::function<void(bool)> answer) {
        engine::Node& root = engine.GetScene().CreateRoot("StoreDialog");
        root.AddComponent<ui::RectTransform>();
        auto& canvas = root.AddComponent<ui::Canvas>();
        canvas.overrideSorting = true;
        canvas.sortingLayerName = "OverModal";
        canvas.sortingOrder = 100;
        root.AddComponent<ui::CanvasScaler>();
        engine::Node& shade = Box(root, "Shade", {0.0f, 0.0f}, {1.0f, 1.0f});
        shade.AddComponent<ui::Image>().color = {0.0f, 0.0f, 0.0f, 0.55f};
        engine::Node& sheet = Box(root, "Sheet", {0.0f, 0.0f}, {1.0f, 0.3f});
        sheet.AddComponent<ui::Image>().color = {0.96f, 0.96f, 0.96f, 1.0f};
        Label(Box(sheet, "TitleRect", {0.05f, 0.7f}, {0.95f, 0.95f}), "Title", product.metadata.localizedTitle, 24.0f);
        Label(Box(sheet, "PriceRect", {0.05f, 0.5f}, {0.95f, 0.7f}), "Price", product.metadata.localizedPriceString,
              22.0f);
        // Both listeners hold copies of choose, so the answer sits behind one shared pointer;
        // clearing it through one button clears it for the other.
        const auto shared = std::make_shared<std::function<void(bool)>>(std::move(answer));
        // A handle, since the scene may have dropped the dialog by the time a click is handled;
        // Get is checked before the node is used.
        const engine::Handle<engine::Node> self(&root);
        const auto choose = [shared, self](bool buy) {
            if (!*shared) {
                return;
            }
            // The answer is emptied before anything else runs, so a second click returns early
            // above. The local copy outlives the dialog, which is gone before reply can open
            // another one.
            auto reply = std::move(*shared);
            *shared = nullptr;
            if (engine::Node* node = self.Get()) {
                node->Destroy();
            }
            reply(buy);
        };
        engine::Node& cancel = Box(sheet, "CancelButton", {0.06f, 0.12f}, {0.46f, 0.4f});
        cancel.AddComponent<ui::Image>().color = {0.8f, 0.8f, 0.8f, 1.0f};
        cancel.AddComponent<ui::Button>().onClick.AddListener([choose] { choose(false); });
        Label(cancel, "Label", "Cancel", 20.0f);
        engine::Node& buy = Box(sheet, "BuyButton", {0.54f, 0.12f}, {0.94f, 0.4f});
        buy.AddComponent<ui::Image>().color = {0.2f, 0.6f, 0.3f, 1.0f};
        buy.AddComponent<ui::Button>().onClick.AddListener([choose] { choose(true); });
        Label(buy, "Label", "Buy", 20.0f).color = {1.0f, 1.0f, 1.0f, 1.0f};
    };
}

}  // namespace vr::purchasing
