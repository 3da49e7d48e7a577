/*
 * Builds the branch chooser's node tree in code and wires it to its view. The returned template
 * holds a function that makes the modal frame, then the title, one button per entry of kBranches,
 * the progress text and three action buttons, from top to bottom. A running top offset places the
 * rows. Each branch button gets its own script, which the view keeps in BranchButtons and later
 * links to a branch record.
 */
#include "questing/screens/QuestBranchModalTemplate.h"

#include "app/modals/ModalBuild.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "questing/screens/QuestBranchModalView.h"
#include "questing/screens/QuestWidgets.h"

#include <array>
#include <string>

namespace vr {

namespace {

// The branches the chooser offers, in button order.
struct BranchButton {
    // The id names the button's node and becomes the script's BranchIdKey, which the view compares
    // with the IdKey of the loaded branches. A changed id that matches no branch leaves its button
    // without one.
    const char* id;
    const char* term;
};
constexpr std::array<BranchButton, 4> kBranches{{{"StrCon", "QST/QST_Branch_StrCon"},
                                                 {"QB_Forest", "QST/QST_Branch_QB_Forest"},
                                                 {"QB_Crypt", "QST/QST_Branch_QB_Crypt"},
                                                 {"QB_Mountain", "QST/QST_Branch_QB_Mountain"}}};

using quest_widgets::Band;
using quest_widgets::LabelOn;
using quest_widgets::OnTap;

// Adds a named child in a band 48 high and returns its button, so the caller can attach the tap
// handler in the same statement.
ui::Button& Button(engine::Node& parent, const std::string& name, const std::string& term, float top,
                   float left, float right) {
    engine::Node& node = parent.AddChild(name);
    Band(node, top, 48, left, right);
    return quest_widgets::ButtonOn(node, term).button;
}

}  // namespace

ModalTemplate<QuestBranchModalView> MakeQuestBranchModalTemplate(engine::Scene& scene,
                                                                 const engine::AssetBinder& binder) {
    // The binder is captured by value because the function may run after this one has returned,
    // when the caller's binder could be gone.
    return {scene, "QuestBranchModalView", [binder](engine::Node& root) -> QuestBranchModalView& {
                auto& modal = BuildModalFrame<QuestBranchModalView>(root, binder);
                modal.Container->SetAnchors({0.05f, 0.2f}, {0.95f, 0.8f});
                engine::Node& box = modal.Container->GetNode();
                engine::Node& title = box.AddChild("Title");
                Band(title, 12, 40);
                LabelOn(title, "QST/QST_ChooseBranch", 26.0f);
                // Buttons 48 high at steps of 56 leave gaps of 8. The four start at 60, 116, 172
                // and 228, and top is 284 after the loop, so a further entry moves everything
                // below it down by 56.
                float top = 60.0f;
                for (const auto& [id, term] : kBranches) {
                    engine::Node& node = box.AddChild(std::string("Branch ") + id);
                    Band(node, top, 48);
                    auto& image = node.AddComponent<ui::Image>();
                    image.color = {0.22f, 0.28f, 0.42f, 1.0f};
                    auto& button = node.AddComponent<ui::Button>();
                    button.targetGraphic = image;
                    button.colorTint = true;
                    engine::Node& highlight = node.AddChild("SelectedBG");
                    highlight.AddComponent<ui::RectTransform>().Stretch();
                    auto& frame = highlight.AddComponent<ui::Image>();
                    frame.skin = ui::ImageSkin::Plain;
                    frame.color = {0.95f, 0.75f, 0.2f, 0.35f};
                    // The highlight stretches over the whole button, so it is kept out of raycasts
                    // and taps still reach the button beneath.
                    frame.raycastTarget = false;
                    // No branch starts out marked; the script turns the highlight on when its
                    // branch is the current or the selected one.
                    highlight.SetActive(false);
                    engine::Node& labelNode = node.AddChild("Label");
                    labelNode.AddComponent<ui::RectTransform>().Stretch({6.0f, 2.0f}, {-6.0f, -2.0f});
                    LabelOn(labelNode, term, 20.0f);
                    auto& script = node.AddComponent<QuestBranchScript>();
                    script.BranchIdKey = id;
                    // The script holds the highlight's image and switches that image's node, so
                    // the label, a separate child, stays visible either way.
                    script.SelectedBG = &frame;
                    engine::AssetBinder own = binder.ForComponent(script.TypeName());
                    script.Bind(own);
                    OnTap<QuestBranchScript, &QuestBranchScript::OnBranchSelected>(button, script);
                    // The view walks this list to hand out the branch records. A button left out
                    // of it would raise its selection with a null branch.
                    modal.BranchButtons.push_back(&script);
                    top += 56.0f;
                }
                engine::Node& latest = box.AddChild("LatestQuestText");
                // With four branches the text covers 290 to 322. Top then becomes 330 for the two
                // jump buttons, which end at 378, and the close button starts at 388.
                Band(latest, top + 6, 32);
                modal.LatestQuestParams = &LabelOn(latest, "QST/QST_LatestReached", 18.0f);
                top += 46.0f;
                OnTap<QuestBranchModalView, &QuestBranchModalView::OnFirstQuestButtonSelected>(
                    Button(box, "FirstQuestButton", "QST/QST_FirstQuest", top, 16, 250), modal);
                // It shares its top with the first-quest button and mirrors that button's side
                // values, 250 and 16 against 16 and 250.
                OnTap<QuestBranchModalView, &QuestBranchModalView::OnLatestQuestButtonSelected>(
                    Button(box, "LatestQuestButton", "QST/QST_LatestQuest", top, 250, 16), modal);
                OnTap<IModalView, &IModalView::Close>(
                    Button(box, "CloseButton", "Close", top + 58, 130, 130), modal);
                return modal;
            }};
}

}  // namespace vr
