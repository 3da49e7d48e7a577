/*
 * Builds a fixed node tree in the given scene: a root with a canvas and scaler, a stretched
 * background, and two labels made by AddLabel. It keeps no state, and each call adds another Boot
 * root.
 */
#include "BootScreen.h"

#include "platform/engine/App.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace vr {

namespace {

ui::Text& AddLabel(engine::Node& parent, const char* name, float y, float height, float size) {
    engine::Node& node = parent.AddChild(name);
    auto& rt = node.AddComponent<ui::RectTransform>();
    // Both anchors sit at half height and together span the parent's width. So y is an offset from
    // the middle, and a size delta of 0 in x leaves the label exactly as wide as its parent.
    rt.SetAnchors({0.0f, 0.5f}, {1.0f, 0.5f});
    rt.SetAnchoredPosition({0.0f, y});
    rt.SetSizeDelta({0.0f, height});
    auto& text = node.AddComponent<ui::Text>();
    text.SetFontSize(size);
    return text;
}

}  // namespace

void BuildBootScreen(engine::Scene& scene) {
    engine::Node& root = scene.CreateRoot("Boot");
    root.AddComponent<ui::RectTransform>();
    root.AddComponent<ui::Canvas>();
    root.AddComponent<ui::CanvasScaler>();

    engine::Node& background = root.AddChild("Background");
    background.AddComponent<ui::RectTransform>().Stretch();
    background.AddComponent<ui::Image>().color = {0.09f, 0.07f, 0.16f, 1.0f};

    ui::Text& title = AddLabel(root, "Title", 60.0f, 90.0f, 64.0f);
    title.SetText("Vaultreach");
    title.SetBold(true);
    title.color = {0.96f, 0.80f, 0.35f, 1.0f};

    ui::Text& version = AddLabel(root, "Version", -30.0f, 40.0f, 24.0f);
    version.SetText("Version " + engine::App::VersionText());
    version.color = {0.85f, 0.85f, 0.90f, 1.0f};
}

}  // namespace vr
