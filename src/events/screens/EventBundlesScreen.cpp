#include "events/screens/EventBundlesScreen.h"

#include "app/PageParts.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/Text.h"

namespace vr {

namespace pp = page_parts;

SubMatrixScreen& InstallEventBundlesScreen(engine::Node& page, const engine::AssetBinder& binder) {
    const bool wasActive = page.activeSelf();
    page.SetActive(false);
    auto& screen = page.AddComponent<EventBundlesScreen>();
    engine::Node& card = page.AddChild("BundlesUnavailable");
    pp::PlaceBand(card, 16.0f, 150.0f);
    pp::AddPanel(card);
    engine::Node& icon = card.AddChild("Icon");
    pp::PlaceFromTop(icon, 12.0f, 56.0f, 56.0f);
    auto& image = icon.AddComponent<ui::Image>();
    image.SetSprite("Sub Menu EventBundles Icon");
    image.preserveAspect = true;
    engine::Node& text = card.AddChild("Text");
    pp::PlaceBand(text, 74.0f, 66.0f, 16.0f);
    auto& label = pp::AddTermText(text, "Label", "EVT/EVT_BundlesNotForSale", 17.0f);
    label.GetNode().GetComponent<ui::Text>()->wrap = true;
    pp::BindAs(screen, binder);
    page.SetActive(wasActive);
    return screen;
}

}  // namespace vr
