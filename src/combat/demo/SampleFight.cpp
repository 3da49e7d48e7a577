/*
 * Shows a small scripted dungeon fight in a modal, opened by a developer event. InstallSampleFight
 * puts an opener into the scene; when its event is raised, the opener makes a modal from the
 * stored template and hands it to the modal stack. The modal's Start then builds the dungeon,
 * attaches logging hooks and begins the view with the modal's own generator. Closing works the
 * other way round: the view is stopped first, then the stack is asked to drop its top modal.
 */
#include "combat/demo/SampleFight.h"

#include "combat/demo/SampleDungeon.h"
#include "combat/CombatEngine.h"
#include "combat/screens/DungeonFightView.h"
#include "common/Debug.h"
#include "dungeons/records/DungeonRunState.h"
#include "app/modals/ModalBuild.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace vr {

void SampleFightModal::Bind(engine::AssetBinder& binder) {
    ModalView::Bind(binder);
    binder.Field("SE_RemoveTopModalInStack", SE_RemoveTopModalInStack);
}

void SampleFightModal::Start() {
    // The template's builder sets View; a modal made without it has nothing to run, so it starts
    // no fight.
    if (!View) {
        return;
    }
    // One log line per strike, as the headless sample prints it.
    View->OnStrike = [view = View](const StrikeRecord& strike) {
        // The policy is looked up at each strike, not captured, because the handle may be empty or
        // no run may be set. Room 0 in the log means that; otherwise the index counts from 0, so
        // index 2 is logged as room 3.
        DungeonCombatPolicy* policy = view ? view->Policy() : nullptr;
        const int room = policy && policy->HasRun() ? policy->Context().run->CurrentRoomIndex + 1 : 0;
        Debug::Log("SampleFight strike: " + SampleStrikeLine(strike, room));
    };
    DungeonCombatContext context = MakeSampleDungeon(kRooms);
    context.hooks.currentDungeonCompleted = [] { Debug::Log("SampleFight strike: complete"); };
    context.hooks.dungeonFailed = [view = View] {
        DungeonCombatPolicy* policy = view ? view->Policy() : nullptr;
        const int room = policy && policy->HasRun() ? policy->Context().run->CurrentRoomIndex + 1 : 0;
        Debug::Log("SampleFight strike: failed in room " + std::to_string(room));
    };
    // The context is moved away here, so its hooks have to be set above this line. random_ starts
    // from kSeed in each new modal, so each opened fight begins from the same random state.
    View->Begin(std::move(context), random_);
}

void SampleFightModal::OnCloseButtonSelected() {
    PlayTap();
    if (View) {
        View->Stop();
    }
    // Without a bound event the button still stops the fight, but the modal is not asked to leave
    // the stack.
    if (SE_RemoveTopModalInStack) {
        SE_RemoveTopModalInStack->Raise();
    }
}

ModalTemplate<SampleFightModal> MakeSampleFightModalTemplate(engine::Scene& scene, const engine::AssetBinder& binder) {
    // The builder keeps its own copy of the binder, since it runs at each Instantiate, after this
    // function has returned.
    return {scene, "SampleFightModal", [binder](engine::Node& root) -> SampleFightModal& {
                auto& modal = BuildModalFrame<SampleFightModal>(root, binder);
                engine::Node& panel = modal.Container->GetNode();
                modal.Container->SetAnchors({0, 0}, {1, 1});
                modal.Container->SetSizeDelta({0, 0});
                panel.GetComponent<ui::Image>()->color = {0.08f, 0.08f, 0.11f, 1.0f};

                engine::Node& bar = panel.AddChild("TitleBar");
                auto& barRect = bar.AddComponent<ui::RectTransform>();
                // Both anchors lie on the top edge and the pivot is at the bar's top, so its 56
                // units of height hang downwards.
                barRect.SetAnchors({0, 1}, {1, 1});
                barRect.SetPivot({0.5f, 1});
                barRect.SetSizeDelta({0, 56});
                auto& barImage = bar.AddComponent<ui::Image>();
                barImage.skin = ui::ImageSkin::Bar;
                barImage.color = {0.2f, 0.18f, 0.27f, 1.0f};
                engine::Node& title = bar.AddChild("Title");
                // Clear of the developer's frame counter in the corner.
                title.AddComponent<ui::RectTransform>().Stretch({90, 0}, {-130, 0});
                auto& titleText = title.AddComponent<ui::Text>();
                titleText.SetFontSize(24);
                titleText.SetBold(true);
                titleText.wrap = false;
                titleText.alignment = ui::TextAlign::MiddleLeft;
                title.AddComponent<ui::LocalizedText>().SetTerm("VRC/VRC_SampleFight");
                engine::Node& close = bar.AddChild("CloseButton");
                auto& closeRect = close.AddComponent<ui::RectTransform>();
                closeRect.SetAnchors({1, 0.5f}, {1, 0.5f});
                closeRect.SetPivot({1, 0.5f});
                closeRect.SetSizeDelta({110, 42});
                // The button ends 10 units from the bar's right edge and is 110 wide, so it
                // reaches 120 units in; the title stops at 130, which leaves a gap of 10.
                closeRect.SetAnchoredPosition({-10, 0});
                close.AddComponent<ui::Image>().color = {0.55f, 0.2f, 0.2f, 1.0f};
                close.AddComponent<ui::Button>().onClick.AddListener(
                    [m = engine::Handle<SampleFightModal>(&modal)] {
                        if (m) {
                            m->OnCloseButtonSelected();
                        }
                    });
                engine::Node& label = close.AddChild("Label");
                label.AddComponent<ui::RectTransform>().Stretch();
                auto& labelText = label.AddComponent<ui::Text>();
                labelText.SetFontSize(20);
                labelText.wrap = false;
                label.AddComponent<ui::LocalizedText>().SetTerm("Close");

                engine::Node& body = panel.AddChild("Fight");
                // The top inset of 60 clears the 56-unit title bar and leaves 4 units between
                // them.
                body.AddComponent<ui::RectTransform>().Stretch({0, 0}, {0, -60});
                // A captured copy is const inside this lambda, so the view builder gets a binder
                // of its own that it may change.
                engine::AssetBinder fight = binder;
                modal.View = &BuildDungeonFightView(body, fight, "SampleFight");
                return modal;
            }};
}

void SampleFightOpener::Bind(engine::AssetBinder& binder) {
    binder.Field("SE_RequestWatchSampleFight", SE_RequestWatchSampleFight);
    binder.Field("AddModalViewToStackGameEvent", AddModalViewToStackGameEvent);
}

void SampleFightOpener::Awake() {
    // The field's address is registered, not its value; OnEnable and OnDisable switch the
    // listening on and off.
    listeners_.Add(&SE_RequestWatchSampleFight, [this] { OnRequestWatchSampleFight(); });
}

void SampleFightOpener::OnRequestWatchSampleFight() {
    IModalView* modal = SampleFightModalMaker ? SampleFightModalMaker() : nullptr;
    if (modal && AddModalViewToStackGameEvent) {
        AddModalViewToStackGameEvent->Raise(modal, true);
    }
}

SampleFightOpener& InstallSampleFight(engine::Engine& engine, const engine::AssetBinder& binder) {
    // The node is kept inactive until the maker and the events are set, so the opener does not go
    // live with empty fields.
    engine::Node& node = engine.GetScene().CreateRoot("SampleFight");
    node.SetActive(false);
    auto& opener = node.AddComponent<SampleFightOpener>();
    // The closure owns the template, so it lasts as long as the opener's maker does.
    opener.SampleFightModalMaker = [made = MakeSampleFightModalTemplate(engine.GetScene(), binder)]() -> IModalView* {
        return made.Instantiate();
    };
    engine::AssetBinder forOpener = binder.ForComponent(opener.TypeName());
    opener.Bind(forOpener);
    node.SetActive(true);
    return opener;
}

}  // namespace vr
