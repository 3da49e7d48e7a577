/*
 * Builds the offline prompt, the sign-in options modal and the watchdog that uses the prompt. Each
 * template holds a scene, a name and a builder that works on a given root node: it makes the
 * common modal frame, then adds rows of text and buttons to the frame's container. The watchdog is
 * put together on an inactive node, so that it is bound and has its prompt before the node is
 * switched on.
 */
#include "app/connectivity/ConnectivityInstaller.h"

#include "app/modals/ModalBuild.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <string>

namespace vr {

namespace {

// One of the container's rows, numbered from the top; a row is 1/8 high.
ui::RectTransform& AddRow(engine::Node& parent, const std::string& name, float row, float rows = 1.0f) {
    auto& rect = parent.AddChild(name).AddComponent<ui::RectTransform>();
    // Rows count from the top but anchors from the bottom. Row 2 with a height of 3 rows gives a
    // top of 1 - 0.25 = 0.75 and a lower edge of 0.75 - 0.375 = 0.375. Fractional rows are
    // allowed.
    const float top = 1.0f - row / 8.0f;
    rect.SetAnchors({0.1f, top - rows / 8.0f}, {0.9f, top});
    // With no extra size the row is exactly its anchor box, and so grows and shrinks with the
    // container.
    rect.SetSizeDelta({0.0f, 0.0f});
    return rect;
}

ui::LocalizedText& AddTermText(engine::Node& node, const std::string& term, float size) {
    auto& text = node.AddComponent<ui::Text>();
    text.SetFontSize(size);
    text.color = {0.95f, 0.95f, 0.95f, 1.0f};
    // On a button this text lies over the image, and it must not take the tap in its place.
    text.raycastTarget = false;
    auto& label = node.AddComponent<ui::LocalizedText>();
    label.SetTerm(term);
    return label;
}

// A button whose taps reach the modal while it lives; returns its label.
template <class T, void (T::*Handler)()>
ui::LocalizedText& AddModalButton(T& modal, const std::string& name, const std::string& term, float row) {
    // Reads the modal's container, so the modal frame has to be built before a button is added.
    ui::RectTransform& rect = AddRow(modal.Container->GetNode(), name, row);
    rect.GetNode().AddComponent<ui::Image>().color = {0.30f, 0.45f, 0.75f, 1.0f};
    // The handler is a template argument, so the handle is all the listener has to capture.
    rect.GetNode().AddComponent<ui::Button>().onClick.AddListener([target = engine::Handle<T>(&modal)] {
        if (T* live = target.Get()) {
            (live->*Handler)();
        }
    });
    engine::Node& labelNode = rect.GetNode().AddChild("Label");
    labelNode.AddComponent<ui::RectTransform>().Stretch();
    return AddTermText(labelNode, term, 22.0f);
}

}  // namespace

void AddConnectivityAssetAliases(engine::AssetAliases& aliases) {
    aliases.Add("SO_CurrentTimescale", "SO_CurrentDebugTimescale");
}

ModalTemplate<ReachabilityModal> MakeReachabilityModalTemplate(engine::Scene& scene,
                                                               const engine::AssetBinder& binder) {
    // The binder is captured by value, because the builder can run after this function has
    // returned, when the reference may no longer hold.
    return {scene, "ReachabilityModal", [binder](engine::Node& root) -> ReachabilityModal& {
                auto& modal = BuildModalFrame<ReachabilityModal>(root, binder);
                engine::Node& box = modal.Container->GetNode();
                // The three label fields refer to components in the modal's own tree; a label that
                // is rebuilt needs its field set again.
                modal.HeaderLocalize =
                    &AddTermText(AddRow(box, "Header", 0.5f).GetNode(), "NET/NET_OfflineHeader", 30.0f);
                // Reaches from row 2 to row 5, which leaves one row free above the button at 6.
                modal.BodyLocalize =
                    &AddTermText(AddRow(box, "Body", 2.0f, 3.0f).GetNode(), "NET/NET_OfflineBody", 20.0f);
                modal.ButtonLocalize =
                    &AddModalButton<ReachabilityModal, &ReachabilityModal::OnRetryButtonSelected>(
                        modal, "RetryButton", "NET/NET_Retry", 6.0f);
                return modal;
            }};
}

ModalTemplate<SignInOptions> MakeSignInOptionsTemplate(engine::Scene& scene,
                                                       const engine::AssetBinder& binder) {
    return {scene, "SignInOptions", [binder](engine::Node& root) -> SignInOptions& {
                auto& modal = BuildModalFrame<SignInOptions>(root, binder);
                // A long translation of the title shrinks rather than wraps over the first button.
                AddTermText(AddRow(modal.Container->GetNode(), "Header", 0.5f).GetNode(), "ACC/ACC_SignInOptions",
                            30.0f)
                    .GetNode()
                    .GetComponent<ui::Text>()
                    ->minFontSize = 16.0f;
                // The title ends at row 1.5, this button takes 2 to 3 and the next 3.5 to 4.5, so
                // half a row lies between them; the back button stands apart at 6.
                AddModalButton<SignInOptions, &SignInOptions::OnGoogleSignInButtonSelected>(
                    modal, "GoogleSignInButton", "ACC/ACC_GoogleSignIn", 2.0f);
                AddModalButton<SignInOptions, &SignInOptions::OnSaveToCloudSelected>(
                    modal, "SaveToCloudButton", "ACC/ACC_SaveToCloud", 3.5f);
                AddModalButton<SignInOptions, &SignInOptions::OnBackButtonSelected>(modal, "BackButton",
                                                                                    "ACC/ACC_Back", 6.0f);
                return modal;
            }};
}

Reachability& InstallReachability(engine::Engine& engine, const engine::AssetBinder& binder) {
    engine::Node& node = engine.GetScene().CreateRoot("Reachability");
    // Has to come before AddComponent, so that the watchdog does not become active with its fields
    // still unset.
    node.SetActive(false);
    auto& watchdog = node.AddComponent<Reachability>();
    engine::AssetBinder forWatchdog = binder.ForComponent(watchdog.TypeName());
    watchdog.Bind(forWatchdog);
    // Gets the general binder rather than the watchdog's own, since the prompt is a different
    // component with its own fields.
    watchdog.ReachabilityModal = MakeReachabilityModalTemplate(engine.GetScene(), binder);
    node.SetActive(true);
    return watchdog;
}

}  // namespace vr
