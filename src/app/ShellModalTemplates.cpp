/*
 * Makes the templates from which the shell's modals are built. Each Make function only packs a
 * scene, a name and a builder lambda; the nodes come into being when that lambda runs on a root
 * node. The builder first calls BuildModalFrame, then fills the container with the row helpers
 * below, stores in the modal the components it needs later, and ties button taps to its handlers
 * through OnTap. Positions are given in rows counted from the container's top, so the layout
 * scales with the container, while font sizes and label insets are fixed numbers.
 */
#include "app/ShellModalTemplates.h"

#include "app/modals/ModalBuild.h"
#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace vr {

namespace {

// Rows of the container, from the top (0) down; each row is 1/8 high.
ui::RectTransform& AddRow(engine::Node& parent, const std::string& name, float row, float left = 0.05f,
                          float right = 0.95f, float rows = 1.0f) {
    // The rectangle is added here, so callers must not add another one; they reach the node
    // through the returned rectangle and put their text, image or button on it.
    engine::Node& node = parent.AddChild(name);
    auto& rect = node.AddComponent<ui::RectTransform>();
    // Anchors count upwards while rows count downwards, hence the subtraction. Row 3.5 with a
    // height of one row gives a top of 1 - 3.5 / 8 = 0.5625 and a bottom of 0.4375. A one-row
    // element stays inside the container up to row 7.
    const float top = 1.0f - row / 8.0f;
    rect.SetAnchors({left, top - rows / 8.0f}, {right, top});
    // With no size added, the rectangle is exactly the area between its anchors.
    rect.SetSizeDelta({0.0f, 0.0f});
    return rect;
}

// The label takes the usual width from 0.05 to 0.95 and can be several rows high: a body at row 1
// with two rows runs from 0.875 down to 0.625. The returned reference lets a builder store the
// label in its modal; callers with fixed text ignore it.
ui::LocalizedText& AddLabel(engine::Node& parent, const std::string& name, const std::string& term, float row,
                            float size, float rows = 1.0f) {
    ui::RectTransform& rect = AddRow(parent, name, row, 0.05f, 0.95f, rows);
    auto& text = rect.GetNode().AddComponent<ui::Text>();
    text.SetFontSize(size);
    text.color = {0.95f, 0.95f, 0.95f, 1.0f};
    auto& label = rect.GetNode().AddComponent<ui::LocalizedText>();
    label.SetTerm(term);
    return label;
}

// Carries both parts of a new button back to the builder, since some modals keep the button, some
// its label and some both. It only refers to the components and owns neither, so it is used at
// once and not stored.
struct LabelledButton {
    ui::Button& button;
    ui::LocalizedText& label;
};

// Always one row high; only the left and right edges vary, so two buttons can share a row. The
// image and button sit on the row's node, and the text on a child node so that it can be inset
// from the edges.
LabelledButton AddButton(engine::Node& parent, const std::string& name, const std::string& term, float row,
                         float left, float right) {
    ui::RectTransform& rect = AddRow(parent, name, row, left, right);
    auto& image = rect.GetNode().AddComponent<ui::Image>();
    image.color = {0.30f, 0.45f, 0.75f, 1.0f};
    auto& button = rect.GetNode().AddComponent<ui::Button>();
    // A button that cannot be pressed shows the UI layer's unavailable look.
    button.targetGraphic = image;
    button.colorTint = true;
    engine::Node& labelNode = rect.GetNode().AddChild("Label");
    labelNode.AddComponent<ui::RectTransform>().Stretch({6.0f, 2.0f}, {-6.0f, -2.0f});
    auto& text = labelNode.AddComponent<ui::Text>();
    text.SetFontSize(22.0f);
    // The text starts at 22 and may shrink to 12, so a longer translation has some room before it
    // no longer fits the button.
    text.minFontSize = 12.0f;
    // The text covers most of the button, so it is left out of hit testing and the tap goes to the
    // button.
    text.raycastTarget = false;
    auto& label = labelNode.AddComponent<ui::LocalizedText>();
    label.SetTerm(term);
    return {button, label};
}

// The handler is a template argument, so the listener has to hold nothing but a handle to the
// modal. The handle is resolved at tap time, and if it yields null the tap does nothing. T may be
// a base class of the modal, as with the alert's Close.
template <class T, void (T::*Handler)()>
void OnTap(ui::Button& button, T& modal) {
    button.onClick.AddListener([target = engine::Handle<T>(&modal)] {
        if (T* live = target.Get()) {
            (live->*Handler)();
        }
    });
}

// The consent lines sit in one row beside the tick box; the longer translations
// shrink to stay inside it rather than run under the buttons below.
void ShrinkToFit(ui::Text& text, float size) {
    text.SetFontSize(size);
    text.minFontSize = 11.0f;
}

// A tick box: the button and, inside it, the tick shown while the flag is set.
std::pair<ui::Button*, ui::Image*> AddCheckBox(engine::Node& parent, float row) {
    // The box ends at 0.20 and the text beside it starts at 0.25 in the same row, which leaves a
    // narrow gap between them.
    ui::RectTransform& rect = AddRow(parent, "CheckBox", row, 0.05f, 0.20f);
    rect.GetNode().AddComponent<ui::Image>().color = {0.9f, 0.9f, 0.9f, 1.0f};
    auto& button = rect.GetNode().AddComponent<ui::Button>();
    engine::Node& tick = rect.GetNode().AddChild("Tick");
    tick.AddComponent<ui::RectTransform>().Stretch({6.0f, 6.0f}, {-6.0f, -6.0f});
    auto& image = tick.AddComponent<ui::Image>();
    image.color = {0.2f, 0.7f, 0.3f, 1.0f};
    // The tick lies on top of the box's button; were it a raycast target, it could take the tap
    // that should clear it.
    image.raycastTarget = false;
    return {&button, &image};
}

// Needs a modal whose Container is already set, since the pointer is followed without a check; the
// builders therefore call it after BuildModalFrame.
engine::Node& ContainerOf(const ModalView& modal) {
    return modal.Container->GetNode();
}

}  // namespace

// One builder serves two configurations, and withContinue alone tells them apart. Everything but
// the continue button is the same in both, so a change to the shared part shows in the start-up
// modal and in the settings one.
ModalTemplate<CCPAOptOutModal> MakeCCPAOptOutModalTemplate(engine::Scene& scene,
                                                           const engine::AssetBinder& binder,
                                                           const ExternalLinks* links, bool withContinue) {
    // The binder is captured by copy and the links as a bare pointer, because the builder runs
    // after this function has returned and must not refer to its parameters.
    return {scene, "CCPAOptOutModal", [binder, links, withContinue](engine::Node& root) -> CCPAOptOutModal& {
                auto& modal = BuildModalFrame<CCPAOptOutModal>(root, binder);
                modal.Links = links;
                engine::Node& box = ContainerOf(modal);
                AddLabel(box, "Header", "CCPAOptOutHeader", 0.0f, 30.0f);
                AddLabel(box, "Body", "CCPAOptOutBody", 1.0f, 20.0f, 2.0f);
                // The modal receives both parts: the button that is tapped and the tick image
                // inside it. The tap only calls the handler; nothing here switches the tick.
                auto [checkButton, tick] = AddCheckBox(box, 3.5f);
                modal.CheckBoxButton = checkButton;
                modal.CheckBoxImage = tick;
                OnTap<CCPAOptOutModal, &CCPAOptOutModal::OnCheckboxSelected>(*checkButton, modal);
                // A ticked box means the player opts out, and says so.
                ui::RectTransform& boxLabel = AddRow(box, "CheckBoxLabel", 3.5f, 0.25f, 0.95f);
                ShrinkToFit(boxLabel.GetNode().AddComponent<ui::Text>(), 20.0f);
                boxLabel.GetNode().AddComponent<ui::LocalizedText>().SetTerm("CCPAOptOutLink");
                ui::RectTransform& optBackIn = AddRow(box, "OptBackIn", 2.5f);
                ShrinkToFit(optBackIn.GetNode().AddComponent<ui::Text>(), 18.0f);
                optBackIn.GetNode().AddComponent<ui::LocalizedText>().SetTerm("CCPAOptBackIn");
                // The modal gets the line's node and not its text, so the line can be handled as a
                // whole.
                modal.OptBackInRect = &optBackIn.GetNode();
                // Two buttons share row 5, from 0.05 to 0.48 and from 0.52 to 0.95, leaving a gap
                // of 0.04 around the middle.
                OnTap<CCPAOptOutModal, &CCPAOptOutModal::OnTermsSelected>(
                    AddButton(box, "TermsButton", "TermsOfService", 5.0f, 0.05f, 0.48f).button, modal);
                OnTap<CCPAOptOutModal, &CCPAOptOutModal::OnPrivacyPolicySelected>(
                    AddButton(box, "PrivacyButton", "PrivacyPolicy", 5.0f, 0.52f, 0.95f).button, modal);
                // Without the continue button this builder assigns nothing to ContinueButton, so
                // code that uses the field must allow for its absence. The close button keeps its
                // place on the left either way.
                if (withContinue) {
                    LabelledButton next = AddButton(box, "ContinueButton", "Continue", 6.5f, 0.55f, 0.95f);
                    modal.ContinueButton = &next.button;
                    OnTap<CCPAOptOutModal, &CCPAOptOutModal::OnContinueButtonSelected>(next.button, modal);
                }
                OnTap<CCPAOptOutModal, &CCPAOptOutModal::OnXButtonSelected>(
                    AddButton(box, "XButton", "Close", 6.5f, 0.05f, 0.45f).button, modal);
                return modal;
            }};
}

// This modal leads on to the opt-out modal, so it carries that modal's template with it.
ModalTemplate<GDPRModal> MakeGDPRModalTemplate(engine::Scene& scene, const engine::AssetBinder& binder,
                                               const ExternalLinks* links) {
    // Made with the continue button, as this is the start-up path. The lambda below holds the
    // template by value, and each modal it builds is assigned that template before its buttons are
    // wired.
    ModalTemplate<CCPAOptOutModal> optOut = MakeCCPAOptOutModalTemplate(scene, binder, links, true);
    return {scene, "GDPRModal", [binder, links, optOut](engine::Node& root) -> GDPRModal& {
                auto& modal = BuildModalFrame<GDPRModal>(root, binder);
                modal.Links = links;
                modal.OptOutModal = optOut;
                engine::Node& box = ContainerOf(modal);
                AddLabel(box, "Header", "GDPRHeader", 0.0f, 30.0f);
                AddLabel(box, "Body", "GDPRBody", 1.0f, 20.0f, 2.0f);
                auto [checkButton, tick] = AddCheckBox(box, 3.5f);
                modal.CheckBoxButton = checkButton;
                modal.CheckBoxImage = tick;
                OnTap<GDPRModal, &GDPRModal::OnCheckboxSelected>(*checkButton, modal);
                ui::RectTransform& agree = AddRow(box, "CheckBoxLabel", 3.5f, 0.25f, 0.95f);
                ShrinkToFit(agree.GetNode().AddComponent<ui::Text>(), 20.0f);
                agree.GetNode().AddComponent<ui::LocalizedText>().SetTerm("GDPRAgree");
                OnTap<GDPRModal, &GDPRModal::OnTermsSelected>(
                    AddButton(box, "TermsButton", "TermsOfService", 5.0f, 0.05f, 0.48f).button, modal);
                OnTap<GDPRModal, &GDPRModal::OnPrivacyPolicySelected>(
                    AddButton(box, "PrivacyButton", "PrivacyPolicy", 5.0f, 0.52f, 0.95f).button, modal);
                // Uses the same term as the tick box line in the opt-out modal, so a change to
                // that translation shows in both places.
                OnTap<GDPRModal, &GDPRModal::OnOptOutSelected>(
                    AddButton(box, "OptOutButton", "CCPAOptOutLink", 6.5f, 0.05f, 0.45f).button, modal);
                LabelledButton next =
                    AddButton(box, "ContinueButton", "GDPRAgreeButtonPre", 6.5f, 0.55f, 0.95f);
                // Both the button and its label are handed over, so the modal can change whether
                // it may be pressed as well as what it says.
                modal.ContinueButton = &next.button;
                modal.ContinueButtonLocalize = &next.label;
                OnTap<GDPRModal, &GDPRModal::OnContinueButtonSelected>(next.button, modal);
                return modal;
            }};
}

ModalTemplate<AppUpdateModal> MakeAppUpdateModalTemplate(engine::Scene& scene,
                                                         const engine::AssetBinder& binder,
                                                         const ExternalLinks* links) {
    return {scene, "AppUpdateModal", [binder, links](engine::Node& root) -> AppUpdateModal& {
                auto& modal = BuildModalFrame<AppUpdateModal>(root, binder);
                modal.Links = links;
                engine::Node& box = ContainerOf(modal);
                AddLabel(box, "Header", "AppUpdateHeader", 0.0f, 30.0f);
                // The body is the label stored as VersionParams, so replacing or splitting this
                // text means moving that pointer too. It starts at row 1.5 and is three rows high,
                // ending at row 4.5, well above the buttons at row 6.
                modal.VersionParams = &AddLabel(box, "Body", "AppUpdateBody", 1.5f, 20.0f, 3.0f);
                OnTap<AppUpdateModal, &AppUpdateModal::OnGoButtonSelected>(
                    AddButton(box, "GoButton", "AppUpdateGo", 6.0f, 0.55f, 0.95f).button, modal);
                // The cancel button is kept in the modal, while the go button is only wired to its
                // handler.
                LabelledButton cancel = AddButton(box, "CancelButton", "Cancel", 6.0f, 0.05f, 0.45f);
                modal.CancelButton = &cancel.button;
                OnTap<AppUpdateModal, &AppUpdateModal::OnCancelButtonSelected>(cancel.button, modal);
                return modal;
            }};
}

// Takes no links, unlike the consent and update modals, since none of its buttons is wired to one.
ModalTemplate<DebugUploadData> MakeDebugUploadDataTemplate(engine::Scene& scene,
                                                           const engine::AssetBinder& binder) {
    return {scene, "DebugUploadData", [binder](engine::Node& root) -> DebugUploadData& {
                auto& modal = BuildModalFrame<DebugUploadData>(root, binder);
                engine::Node& box = ContainerOf(modal);
                modal.HeaderLocalize = &AddLabel(box, "Header", "DebugUploadHeader", 0.0f, 30.0f);
                modal.BodyLocalize = &AddLabel(box, "Body", "DebugUploadDesc", 1.5f, 20.0f, 3.0f);
                // The progress line begins at row 4.5, just where the body ends (1.5 + 3), so
                // showing it does not cover the body or the buttons at row 6.
                ui::RectTransform& progress = AddRow(box, "Progress", 4.5f);
                progress.GetNode().AddComponent<ui::Text>().SetFontSize(20.0f);
                progress.GetNode().AddComponent<ui::LocalizedText>().SetTerm("DebugUploading");
                // Starts hidden. The modal gets the node as ProgressArea, and the line stays
                // unseen until that node is made active.
                progress.GetNode().SetActive(false);
                modal.ProgressArea = &progress.GetNode();
                LabelledButton upload = AddButton(box, "UploadButton", "DebugUpload", 6.0f, 0.55f, 0.95f);
                modal.UploadButton = &upload.button;
                OnTap<DebugUploadData, &DebugUploadData::OnUploadButtonSelected>(upload.button, modal);
                OnTap<DebugUploadData, &DebugUploadData::OnCloseButtonSelected>(
                    AddButton(box, "CloseButton", "Close", 6.0f, 0.05f, 0.45f).button, modal);
                return modal;
            }};
}

// A general question whose wording belongs to whoever opens it: the header, the body and both
// button labels are stored in the modal. The two buttons themselves are not, only their taps are
// wired.
ModalTemplate<ConfirmationModal> MakeConfirmationModalTemplate(engine::Scene& scene,
                                                               const engine::AssetBinder& binder) {
    return {scene, "ConfirmationModal", [binder](engine::Node& root) -> ConfirmationModal& {
                auto& modal = BuildModalFrame<ConfirmationModal>(root, binder);
                engine::Node& box = ContainerOf(modal);
                modal.HeaderLocalize = &AddLabel(box, "Header", "", 0.0f, 30.0f);
                modal.BodyLocalize = &AddLabel(box, "Body", "", 1.5f, 20.0f, 3.0f);
                LabelledButton cancel = AddButton(box, "CancelButton", "Cancel", 6.0f, 0.05f, 0.45f);
                modal.CancelLocalize = &cancel.label;
                OnTap<ConfirmationModal, &ConfirmationModal::OnCloseButtonSelected>(cancel.button, modal);
                LabelledButton confirm = AddButton(box, "ConfirmButton", "Ok", 6.0f, 0.55f, 0.95f);
                modal.ConfirmLocalize = &confirm.label;
                OnTap<ConfirmationModal, &ConfirmationModal::OnConfirmButtonSelected>(confirm.button, modal);
                return modal;
            }};
}

ModalTemplate<AlertModalView> MakeAlertModalTemplate(engine::Scene& scene,
                                                     const engine::AssetBinder& binder) {
    return {scene, "AlertModalView", [binder](engine::Node& root) -> AlertModalView& {
                auto& modal = BuildModalFrame<AlertModalView>(root, binder);
                engine::Node& box = ContainerOf(modal);
                modal.HeaderLocalize = &AddLabel(box, "Header", "AlertHeader", 0.0f, 30.0f);
                modal.BodyLocalize = &AddLabel(box, "Body", "", 1.5f, 20.0f, 3.0f);
                // A single button is centred by giving it equal margins: 0.30 on the left and 1 -
                // 0.70 = 0.30 on the right.
                LabelledButton ok = AddButton(box, "Button", "Ok", 6.0f, 0.30f, 0.70f);
                modal.ButtonLocalize = &ok.label;
                // The alert needs no handler of its own. Naming IModalView as the type makes the
                // listener hold a handle to the base and call its Close.
                OnTap<IModalView, &IModalView::Close>(ok.button, modal);
                return modal;
            }};
}

// All the text is fixed here, so no label is stored in the modal; its one button is the only part
// wired to it.
ModalTemplate<FTUEModalView> MakeFTUEModalViewTemplate(engine::Scene& scene, const engine::AssetBinder& binder) {
    return {scene, "FTUEModalView", [binder](engine::Node& root) -> FTUEModalView& {
                auto& modal = BuildModalFrame<FTUEModalView>(root, binder);
                engine::Node& box = ContainerOf(modal);
                AddLabel(box, "Header", "TUT/TUT_HdrWelcome", 0.0f, 30.0f);
                // Four rows high, from row 1 to row 5, which leaves one and a half rows free above
                // the button at 6.5.
                AddLabel(box, "Body", "TUT/TUT_DescWelcome", 1.0f, 20.0f, 4.0f);
                LabelledButton next = AddButton(box, "NextButton", "TUT/TUT_NextBtnWelcome", 6.5f, 0.25f, 0.75f);
                OnTap<FTUEModalView, &FTUEModalView::OnNextButtonSelected>(next.button, modal);
                return modal;
            }};
}

// The terms given here are the first wording. The header, description, task and next-button labels
// are all stored in the modal, so one built modal can show other steps by changing their terms.
ModalTemplate<FTUETutorialInfo> MakeFTUETutorialInfoTemplate(engine::Scene& scene,
                                                             const engine::AssetBinder& binder) {
    return {scene, "FTUETutorialInfo", [binder](engine::Node& root) -> FTUETutorialInfo& {
                auto& modal = BuildModalFrame<FTUETutorialInfo>(root, binder);
                engine::Node& box = ContainerOf(modal);
                modal.HeaderLocalize = &AddLabel(box, "Header", "TUT/TUT_HdrLearnedMove", 0.0f, 30.0f);
                modal.DescLocalize = &AddLabel(box, "Body", "TUT/TUT_DescLearnedMove", 1.0f, 20.0f, 2.0f);
                modal.TaskLocalize = &AddLabel(box, "Task", "TUT/TUT_TaskEquipGear", 3.5f, 22.0f);
                // The callout spans rows 3 to 5 and so surrounds the task line, which spans 3.5 to
                // 4.5. It is a bare rectangle with no graphic, and it starts inactive.
                ui::RectTransform& callout = AddRow(box, "InfoCallout", 3.0f, 0.05f, 0.95f, 2.0f);
                callout.GetNode().SetActive(false);
                modal.InfoCalloutRect = &callout;
                LabelledButton next =
                    AddButton(box, "NextButton", "TUT/TUT_NextBtnEquipGear", 6.5f, 0.50f, 0.95f);
                modal.ButtonLocalize = &next.label;
                OnTap<FTUETutorialInfo, &FTUETutorialInfo::OnNextButtonSelected>(next.button, modal);
                LabelledButton skip = AddButton(box, "SkipButton", "TUT/TUT_Skip", 6.5f, 0.05f, 0.45f);
                // For skip the button itself is kept, whereas for next only the label is: the
                // modal can reach the one as a button and the other as text.
                modal.SkipButton = &skip.button;
                OnTap<FTUETutorialInfo, &FTUETutorialInfo::OnSkipButtonSelected>(skip.button, modal);
                return modal;
            }};
}

// Nothing in this modal is stored for later: its texts are fixed, and its only link to the modal
// is the close handler.
ModalTemplate<FTUETutorialTrain> MakeFTUETutorialTrainTemplate(engine::Scene& scene,
                                                               const engine::AssetBinder& binder) {
    return {scene, "FTUETutorialTrain", [binder](engine::Node& root) -> FTUETutorialTrain& {
                auto& modal = BuildModalFrame<FTUETutorialTrain>(root, binder);
                engine::Node& box = ContainerOf(modal);
                AddLabel(box, "Header", "TUT/TUT_HdrTutorialComplete", 0.0f, 30.0f);
                AddLabel(box, "Body", "TUT/TUT_DescTutorialComplete", 1.0f, 20.0f, 2.0f);
                LabelledButton close = AddButton(box, "CloseButton", "Ok", 6.5f, 0.30f, 0.70f);
                OnTap<FTUETutorialTrain, &FTUETutorialTrain::OnCloseButtonSelected>(close.button, modal);
                return modal;
            }};
}

// The header, body and close labels are stored so their text can be replaced; the wiki and chat
// buttons keep the terms set here.
ModalTemplate<InfoModal> MakeInfoModalTemplate(engine::Scene& scene, const engine::AssetBinder& binder,
                                               const ExternalLinks* links) {
    return {scene, "InfoModal", [binder, links](engine::Node& root) -> InfoModal& {
                auto& modal = BuildModalFrame<InfoModal>(root, binder);
                modal.Links = links;
                engine::Node& box = ContainerOf(modal);
                modal.HeaderLocalize = &AddLabel(box, "Header", "InfoHeader", 0.0f, 30.0f);
                modal.BodyLocalize = &AddLabel(box, "Body", "InfoBody", 1.0f, 20.0f, 4.0f);
                OnTap<InfoModal, &InfoModal::OnWikiButtonSelected>(
                    AddButton(box, "WikiButton", "InfoWiki", 5.5f, 0.05f, 0.48f).button, modal);
                OnTap<InfoModal, &InfoModal::OnChatButtonSelected>(
                    AddButton(box, "ChatButton", "InfoChat", 5.5f, 0.52f, 0.95f).button, modal);
                // The buttons above end at row 6.5, so starting at 6.7 leaves a small gap. The
                // bottom edge is at 1 - 7.7 / 8 = 0.0375, still inside the container.
                LabelledButton close = AddButton(box, "CloseButton", "Ok", 6.7f, 0.30f, 0.70f);
                modal.ButtonLocalize = &close.label;
                OnTap<InfoModal, &InfoModal::OnCloseButtonSelected>(close.button, modal);
                return modal;
            }};
}

}  // namespace vr
