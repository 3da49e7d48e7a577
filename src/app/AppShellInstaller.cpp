/*
 * Assembles the shell's node tree in code and wires its components to each other by pointer and to
 * shared assets through a binder narrowed to each component's type name. InstallAppShell runs the
 * builders in order: the main screen, a modal layer for each sub-screen found in it, then the
 * loading screen, the app's modals and the frame counter. One order of steps recurs: a node is
 * switched off, gets its components, has their fields set and bound, and is then switched on,
 * because a component enables as soon as its object is active. Button callbacks hold handles, so a
 * click whose target is gone does nothing.
 */
#include "app/AppShellInstaller.h"

#include "app/AppUpdateManager.h"
#include "app/FirebaseSignInSession.h"
#include "app/GameInit.h"
#include "app/GameLoading.h"
#include "app/PageParts.h"
#include "app/SettingsButton.h"
#include "app/ShellModalTemplates.h"
#include "app/StartupLoadChain.h"
#include "app/TutorialManager.h"
#include "app/modals/ModalManager.h"
#include "app/modals/ScreenModalController.h"
#include "app/navigation/FPS.h"
#include "app/navigation/FPSDisplay.h"
#include "app/navigation/SubMatrixScreen.h"
#include "app/navigation/VaultreachContentScaler.h"
#include "common/Debug.h"
#include "data/gateway/FirebaseAuth.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace vr {

namespace {

// Adds the RectTransform itself, so callers fetch it with GetComponent when they need to adjust
// it, as CoverScreenHeight does.
engine::Node& AddStretched(engine::Node& parent, const std::string& name) {
    engine::Node& node = parent.AddChild(name);
    node.AddComponent<ui::RectTransform>().Stretch();
    return node;
}

// Orders within the modal sorting layer: the pages' modals, the loading
// screen over them, the app's modals over both.
constexpr int kPageModalsOrder = 0;
constexpr int kLoadingOrder = 1;
constexpr int kAppModalsOrder = 2;

// Draws the layer as its own batch of the modal sorting layer: over the
// main screen, its footer and sub-menus, in the given order among the others.
void DrawAsModalLayer(engine::Node& layer, int order) {
    auto& canvas = layer.AddComponent<ui::Canvas>();
    canvas.overrideSorting = true;
    canvas.sortingLayerName = "Modal";
    canvas.sortingOrder = order;
}

// Page modals draw over their page and in the page's column from the top of
// the screen to its bottom, so the header and the footer are covered too.
constexpr float kBeyondPage = 2000.0f;

// Needs a node that already has a RectTransform, such as one from AddStretched. The offsets move
// the bottom edge 2000 units down and the top edge 2000 up, so a page 700 units high gets a cover
// 4700 high, while its width stays the page's own.
void CoverScreenHeight(engine::Node& node) {
    node.GetComponent<ui::RectTransform>()->Stretch({0.0f, -kBeyondPage}, {0.0f, kBeyondPage});
}

// Stands in when the options carry no BuildMainScreen. It holds no SubMatrixScreen, so the shell's
// ScreenModals map stays empty with it.
void BuildPlaceholderMainScreen(engine::Node& parent) {
    parent.AddComponent<ui::Image>().color = {0.10f, 0.09f, 0.16f, 1.0f};
    engine::Node& title = parent.AddChild("Title");
    auto& rect = title.AddComponent<ui::RectTransform>();
    // Both anchors sit at half height, so the height comes from the size delta alone (90 units),
    // while the width follows the parent.
    rect.SetAnchors({0.0f, 0.5f}, {1.0f, 0.5f});
    rect.SetSizeDelta({0.0f, 90.0f});
    auto& text = title.AddComponent<ui::Text>();
    text.SetFontSize(56.0f);
    text.SetBold(true);
    text.color = {0.96f, 0.80f, 0.35f, 1.0f};
    text.SetText("Vaultreach");
}

// The layer must be inactive when this is called, because the opener is bound only after it has
// been added. BuildLoadingScreen calls it while its own node is still off.
void AddSettingsButton(engine::Node& layer, const engine::AssetBinder& binder,
                       ModalTemplate<SettingsModal> settingsModal) {
    engine::Node& node = layer.AddChild("SettingsButton");
    auto& rect = node.AddComponent<ui::RectTransform>();
    // Anchors and pivot share the top right corner, so the position is an inset from it: on a
    // layer 540 wide the button spans x from 398 to 528, with its top edge 12 below the layer's.
    rect.SetAnchors({1.0f, 1.0f}, {1.0f, 1.0f});
    rect.SetPivot({1.0f, 1.0f});
    rect.SetSizeDelta({130.0f, 48.0f});
    rect.SetAnchoredPosition({-12.0f, -12.0f});
    node.AddComponent<ui::Image>().color = {0.18f, 0.2f, 0.26f, 1.0f};
    auto& button = node.AddComponent<ui::Button>();
    engine::Node& label = AddStretched(node, "Label");
    auto& text = label.AddComponent<ui::Text>();
    text.SetFontSize(18.0f);
    // The label covers the whole button; with this off, taps go to the button's own image beneath
    // it.
    text.raycastTarget = false;
    label.AddComponent<ui::LocalizedText>().SetTerm("NAV/NAV_SettingsScreen");
    auto& opener = node.AddComponent<SettingsButton>();
    opener.settingsModalViewPrefab = std::move(settingsModal);
    engine::AssetBinder forOpener = binder.ForComponent(opener.TypeName());
    opener.Bind(forOpener);
    button.onClick.AddListener([target = engine::Handle<SettingsButton>(&opener)] {
        if (SettingsButton* live = target.Get()) {
            live->OnSettingsButtonClicked();
        }
    });
}

GameLoading& BuildLoadingScreen(engine::Node& canvas, const engine::AssetBinder& binder,
                                ModalTemplate<DebugUploadData> uploadModal,
                                ModalTemplate<SettingsModal> settingsModal) {
    // The component stays on an always-active node; the faded layer below it
    // is what shows and hides.
    engine::Node& node = AddStretched(canvas, "Loading");
    node.SetActive(false);
    DrawAsModalLayer(node, kLoadingOrder);
    engine::Node& layer = AddStretched(node, "Screen");
    auto& screen = layer.AddComponent<ui::Image>();
    screen.color = {0.07f, 0.06f, 0.12f, 1.0f};

    auto& barBox = layer.AddChild("BarBox").AddComponent<ui::RectTransform>();
    // The box spans 15% to 85% of the width, which is 378 units on a canvas 540 wide, and is 24
    // units high.
    barBox.SetAnchors({0.15f, 0.3f}, {0.85f, 0.3f});
    barBox.SetSizeDelta({0.0f, 24.0f});
    barBox.GetNode().AddComponent<ui::Image>().color = {0.2f, 0.2f, 0.25f, 1.0f};
    auto& bar = barBox.GetNode().AddChild("Bar").AddComponent<ui::RectTransform>();
    // Anchored to the box's left edge with the pivot on its own left side, so a change of width
    // extends the bar to the right only. It starts one unit wide, practically empty.
    bar.SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
    bar.SetPivot({0.0f, 0.5f});
    bar.SetSizeDelta({1.0f, 0.0f});
    bar.GetNode().AddComponent<ui::Image>().color = {0.96f, 0.80f, 0.35f, 1.0f};

    engine::Node& tip = layer.AddChild("Tip");
    auto& tipRect = tip.AddComponent<ui::RectTransform>();
    // With a zero size delta the anchors alone set the strip. On a canvas 960 high the tip runs
    // from 192 to about 259 and the retry button below from 96 to about 154, so the two never
    // overlap.
    tipRect.SetAnchors({0.1f, 0.2f}, {0.9f, 0.27f});
    tipRect.SetSizeDelta({0.0f, 0.0f});
    tip.AddComponent<ui::Text>().SetFontSize(20.0f);
    auto& tipText = tip.AddComponent<ui::LocalizedText>();

    auto& retry = layer.AddChild("Retry").AddComponent<ui::RectTransform>();
    retry.SetAnchors({0.3f, 0.1f}, {0.7f, 0.16f});
    retry.SetSizeDelta({0.0f, 0.0f});
    auto& retryGroup = retry.GetNode().AddComponent<ui::CanvasGroup>();
    retry.GetNode().AddComponent<ui::Image>().color = {0.30f, 0.45f, 0.75f, 1.0f};
    auto& retryButton = retry.GetNode().AddComponent<ui::Button>();
    engine::Node& retryLabel = AddStretched(retry.GetNode(), "Label");
    retryLabel.AddComponent<ui::Text>().SetFontSize(22.0f);
    retryLabel.AddComponent<ui::LocalizedText>().SetTerm("LDR/LDR_Retry");
    // An empty template tests false, and the loading screen then has no settings button. The test
    // has to come before the move, which may leave the template empty.
    if (settingsModal) {
        AddSettingsButton(layer, binder, std::move(settingsModal));
    }

    auto& loading = node.AddComponent<GameLoading>();
    loading.LoadingScreenContainer = &screen;
    loading.LoadingBarContainer = &barBox;
    loading.LoadingBar = &bar;
    loading.LoadingTextLocalize = &tipText;
    loading.RetryContainer = &retry;
    loading.RetryCanvasGroup = &retryGroup;
    loading.DebugUploadDataModal = std::move(uploadModal);
    engine::AssetBinder forLoading = binder.ForComponent(loading.TypeName());
    loading.Bind(forLoading);
    retryButton.onClick.AddListener([target = engine::Handle<GameLoading>(&loading)] {
        if (GameLoading* live = target.Get()) {
            live->OnRetryButtonSelected();
        }
    });
    // The canvas is active, so this is the moment GameLoading enables; its parts, its assets and
    // the retry callback have to be in place by now.
    node.SetActive(true);
    return loading;
}

// Black at 60% opacity lets 40% of what lies beneath show through.
const ui::Color kDimColour{0.0f, 0.0f, 0.0f, 0.6f};

// Backdrops start hidden; the modal managers show them per modal.
ui::Image& AddBackdrop(engine::Node& layer, const std::string& name, ui::Color colour) {
    engine::Node& node = AddStretched(layer, name);
    auto& image = node.AddComponent<ui::Image>();
    image.color = colour;
    node.SetActive(false);
    return image;
}

// Invisible, but it catches the taps around the modal.
ui::Button& AddDismissArea(engine::Node& layer, const std::string& name) {
    engine::Node& node = AddStretched(layer, name);
    // The image gives the button an area to hit, and its zero alpha keeps that area unseen.
    node.AddComponent<ui::Image>().color = {0.0f, 0.0f, 0.0f, 0.0f};
    auto& button = node.AddComponent<ui::Button>();
    node.SetActive(false);
    return button;
}

// A template because the app-wide manager and the per-screen controller are used here only through
// a method of the same name, OnFullScreenDismissSelected.
template <class Modals>
void PressToDismiss(ui::Button& button, Modals& modals) {
    button.onClick.AddListener([target = engine::Handle<Modals>(&modals)] {
        if (Modals* live = target.Get()) {
            live->OnFullScreenDismissSelected();
        }
    });
}

ModalManager& BuildModalLayer(engine::Node& canvas, const engine::AssetBinder& binder) {
    engine::Node& node = AddStretched(canvas, "Modals");
    node.SetActive(false);
    DrawAsModalLayer(node, kAppModalsOrder);
    // Siblings added later lie on top, so the order here runs from back to front. The container
    // comes last, which keeps a modal above the dismiss area and lets its own buttons take their
    // taps.
    ui::Image& dim = AddBackdrop(node, "Background", kDimColour);
    ui::Image& brickImage = AddBackdrop(node, "Brick", {0.16f, 0.12f, 0.10f, 1.0f});
    ui::Button& dismissButton = AddDismissArea(node, "DismissButton");
    engine::Node& container = AddStretched(node, "Container");

    auto& manager = node.AddComponent<ModalManager>();
    manager.ModalContainer = &container;
    manager.ModalBackground = &dim;
    manager.BrickBackground = &brickImage;
    manager.FullScreenDismissButton = &dismissButton;
    engine::AssetBinder forManager = binder.ForComponent(manager.TypeName());
    manager.Bind(forManager);
    PressToDismiss(dismissButton, manager);
    node.SetActive(true);
    return manager;
}

// Sits over the sub-screen's page, above its content. The mode flag is the
// screen's own: a queued add on another screen or on the app-wide manager
// must not turn this screen's stack into a queue.
ScreenModalController& BuildScreenModalLayer(SubMatrixScreen& screen, const engine::AssetBinder& binder) {
    // The layer is a child of the sub-screen's own node, so it moves and hides together with that
    // page.
    engine::Node& node = AddStretched(screen.GetNode(), "ScreenModals");
    node.SetActive(false);
    DrawAsModalLayer(node, kPageModalsOrder);
    ui::Image& dim = AddBackdrop(node, "ScreenModalBackground", kDimColour);
    CoverScreenHeight(dim.GetNode());
    // Whatever the modal asks for, nothing under it takes a tap while it shows.
    ui::Image& blocker = AddBackdrop(node, "ScreenModalBlocker", {0.0f, 0.0f, 0.0f, 0.0f});
    CoverScreenHeight(blocker.GetNode());
    // Added after the blocker so that it lies above it and can still receive the dismissing tap;
    // the container, added last, lies above both.
    ui::Button& dismissButton = AddDismissArea(node, "ScreenModalDismiss");
    CoverScreenHeight(dismissButton.GetNode());
    engine::Node& container = AddStretched(node, "ScreenModalContainer");

    auto& controller = node.AddComponent<ScreenModalController>();
    controller.ParentSubscreen = &screen;
    controller.ModalContainer = &container;
    controller.ModalBackground = &dim;
    controller.ModalBlocker = &blocker;
    controller.FullScreenDismissButton = &dismissButton;
    engine::AssetBinder forController = binder.ForComponent(controller.TypeName());
    controller.Bind(forController);
    // Set after Bind, so it replaces anything the aliases put in this field. The screen's name
    // text is appended to the prefix, which gives differently named screens separate flags; two
    // screens with the same name would share one.
    controller.SO_AllowModalStacking = &binder.Registry().GetOrCreate<BoolVariable>(
        "SO_AllowModalStacking" + std::string(SubscreenNameText(screen.SubscreenName)));
    PressToDismiss(dismissButton, controller);
    // The main screen above is still switched off, so this sets only the node's own state. The
    // controller enables once its page becomes active.
    node.SetActive(true);
    return controller;
}

// Over everything, in the strip between the header's back arrow and the
// page below it, where it hides no control or text; its label stays hidden
// until the developer panel turns it on, and it never takes a tap.
void BuildFrameCounter(engine::Node& canvas, const engine::AssetBinder& binder) {
    engine::Node& node = canvas.AddChild("FrameCounter");
    node.SetActive(false);
    page_parts::PlaceTopLeft(node, 8.0f, 80.0f, 70.0f, 14.0f);
    engine::Node& label = AddStretched(node, "Label");
    auto& text = label.AddComponent<ui::Text>();
    text.SetFontSize(12.0f);
    text.alignment = ui::TextAlign::MiddleLeft;
    text.wrap = false;
    text.raycastTarget = false;
    text.color = {0.6f, 1.0f, 0.6f, 1.0f};
    // The two components meet only in this variable: FPS supplies the figure and FPSDisplay shows
    // it. UseConstant is off on both, so each works through the shared variable.
    auto& measured = binder.Registry().GetOrCreate<FloatVariable>("SO_CurrentFPS");
    auto& counter = node.AddComponent<FPS>();
    counter.CurrentFPS.UseConstant = false;
    counter.CurrentFPS.Variable = &measured;
    auto& display = node.AddComponent<FPSDisplay>();
    display.CurrentFPS.UseConstant = false;
    display.CurrentFPS.Variable = &measured;
    display.FPSField = &text;
    engine::AssetBinder forDisplay = binder.ForComponent(display.TypeName());
    display.Bind(forDisplay);
    // Only the label is hidden. The node itself goes live, so both components run even while no
    // figure shows.
    label.SetActive(false);
    node.SetActive(true);
}

// The node must be inactive, or the component would enable before Bind has run. The returned
// reference lets the caller set what the aliases don't supply, such as templates and callbacks,
// before switching the node on.
template <class T>
T& AddBound(engine::Node& node, const engine::AssetBinder& binder) {
    T& component = node.AddComponent<T>();
    engine::AssetBinder forComponent = binder.ForComponent(component.TypeName());
    component.Bind(forComponent);
    return component;
}

}  // namespace

// Meant for one call per scene: the AppCanvas and AppShell roots are created each time, and only
// GameInit is looked up first. The options are taken by value and moved out piece by piece, so
// read a field before the line that moves it.
AppShell InstallAppShell(engine::Engine& engine, const engine::AssetAliases& aliases,
                         AppShellOptions options) {
    engine::Scene& scene = engine.GetScene();
    engine::AssetBinder binder(engine.Assets(), aliases);
    // The links move into a registry asset because the modal templates keep a pointer to them, and
    // the options themselves are gone when this function returns.
    auto& linksAsset = engine.Assets().GetOrCreate<ExternalLinksAsset>("ExternalLinks");
    linksAsset.Links = std::move(options.Links);
    const ExternalLinks* links = &linksAsset.Links;

    AppShell shell;
    engine::Node& canvas = scene.CreateRoot("AppCanvas");
    canvas.AddComponent<ui::RectTransform>();
    canvas.AddComponent<ui::Canvas>();
    auto& scaler = canvas.AddComponent<VaultreachContentScaler>();
    scaler.referenceResolution = {540.0f, 960.0f};
    shell.Canvas = &canvas;

    engine::Node& mainScreen = AddStretched(canvas, "MainScreen");
    // Built switched off: its components first enable when it is shown, not
    // once now and again then.
    mainScreen.SetActive(false);
    if (options.BuildMainScreen) {
        // The builder borrows a binder that lives only for this call, so it must not keep the
        // reference.
        options.BuildMainScreen(mainScreen, binder);
    } else {
        BuildPlaceholderMainScreen(mainScreen);
    }
    // The true argument includes inactive nodes; the main screen is off here, so the search would
    // otherwise find nothing. The map is keyed by sub-screen name, so a second screen of the same
    // name would replace the first one's entry.
    for (SubMatrixScreen* screen : mainScreen.GetComponentsInChildren<SubMatrixScreen>(true)) {
        shell.ScreenModals[screen->SubscreenName] = &BuildScreenModalLayer(*screen, binder);
    }
    shell.MainScreen = &mainScreen;

    shell.Loading = &BuildLoadingScreen(canvas, binder, MakeDebugUploadDataTemplate(scene, binder),
                                        std::move(options.SettingsModalTemplate));
    shell.Modals = &BuildModalLayer(canvas, binder);
    BuildFrameCounter(canvas, binder);

    engine::Node* gameInit = scene.FindRoot("GameInit");
    if (!gameInit) {
        gameInit = &scene.CreateRoot("GameInit");
    }
    // Components enable on being added to an active object; they must be
    // bound first.
    const bool gameInitActive = gameInit->activeSelf();
    gameInit->SetActive(false);
    auto& session = gameInit->AddComponent<FirebaseSignInSession>();
    // Calls pass from GameInit to the session and from there to this sign-in component. If it is
    // absent, the error is logged and the shell is still built, with SignIn left null.
    session.SignIn = gameInit->GetComponent<FirebaseAuth>();
    if (!session.SignIn) {
        Debug::LogError("No cloud sign-in on \"GameInit\": install the gateway before the app shell");
    }
    GameInit& lifecycle = AddBound<GameInit>(*gameInit, binder);
    // Despite its name, this field takes the session wrapper and not the FirebaseAuth component.
    lifecycle.FirebaseAuth = &session;
    shell.Lifecycle = &lifecycle;
    // Puts back the state that was found, so an object the caller left off stays off. If it was
    // on, components already there have been disabled and enabled once more.
    gameInit->SetActive(gameInitActive);

    engine::Node& managers = scene.CreateRoot("AppShell");
    managers.SetActive(false);
    AppUpdateManager& updates = AddBound<AppUpdateManager>(managers, binder);
    updates.AppUpdateModalTemplate = MakeAppUpdateModalTemplate(scene, binder, links);
    shell.Updates = &updates;

    // The flag is shared because the function gets copied: the start-up step holds its own copy as
    // ShowFirstScreen. A bool captured by value would give each copy a separate flag; this way a
    // call through either one makes later calls through both return at once.
    auto started = std::make_shared<bool>(false);
    shell.ShowMainScreen = [screen = engine::Handle<engine::Node>(&mainScreen),
                            start = std::move(options.StartMainScreen), started] {
        // The flag is set before the screen and the start callback run, so a call made from inside
        // them also returns here.
        if (*started) {
            return;
        }
        *started = true;
        // Switched on before the start callback, so the screen's components are already enabled
        // when navigation starts.
        if (engine::Node* live = screen.Get()) {
            live->SetActive(true);
        }
        if (start) {
            start();
        }
    };
    // When the character tracker drives start-up, shell.Startup stays null and the two load
    // callbacks in the options go unused.
    if (!options.StartupByCharacterTracker) {
        StartupLoadChain& startup = AddBound<StartupLoadChain>(managers, binder);
        startup.GDPRModalTemplate = MakeGDPRModalTemplate(scene, binder, links);
        startup.LoadCoreData = std::move(options.LoadCoreData);
        startup.RetryUnfinishedCoreData = std::move(options.RetryUnfinishedCoreData);
        startup.ShowFirstScreen = shell.ShowMainScreen;
        shell.Startup = &startup;
    }

    TutorialManager& tutorials = AddBound<TutorialManager>(managers, binder);
    tutorials.TutorialInfoModalPrefab = MakeFTUETutorialInfoTemplate(scene, binder);
    shell.Tutorials = &tutorials;
    // The managers enable here together, after their templates and callbacks are set.
    managers.SetActive(true);
    return shell;
}

}  // namespace vr
