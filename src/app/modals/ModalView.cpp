/*
 * Gives modals their shared behaviour: binding events, sitting under a parent and closing once.
 * While enabled, the modal listens to SE_IModalViewRemoved; a notification that names it goes
 * through OnModalViewRemoved to OnModalRemoved. CloseModal decides by the close variant and the
 * active state whether anything happens, and StartClosingRoutine marks the modal as closing before
 * its node is destroyed, so repeated calls end at the IsClosing check.
 */
#include "app/modals/ModalView.h"

#include "common/AnalyticsManager.h"
#include "common/AnalyticsParameter.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/ui/RectTransform.h"

namespace vr {

void ModalView::Bind(engine::AssetBinder& binder) {
    binder.Field("SE_IModalViewRemoved", SE_IModalViewRemoved);
    binder.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
}

ui::RectTransform* ModalView::Transform() const {
    if (ui::RectTransform* container = Container.Get()) {
        return container;
    }
    return GetNode().GetComponent<ui::RectTransform>();
}

void ModalView::RenderContents(engine::Node* parent) {
    GetNode().SetParent(parent);
}

void ModalView::CloseModal() {
    if (IsClosing()) {
        return;
    }
    const bool active = isActiveAndEnabled();
    switch (traits_.close) {
        case CloseVariant::ActiveOnly:
            if (active) {
                StartClosingRoutine();
            }
            break;
        case CloseVariant::DestroyInactive:
            if (active) {
                StartClosingRoutine();
            } else {
                // Marked before Destroy, so a further close request returns at the top.
                MarkClosing();
                GetNode().Destroy();
            }
            break;
        case CloseVariant::Always:
            StartClosingRoutine();
            break;
    }
}

void ModalView::StartClosingRoutine() {
    // Checked here as well, since a derived modal can call this without passing through
    // CloseModal.
    if (IsClosing()) {
        return;
    }
    MarkClosing();
    if (!isActiveAndEnabled()) {
        // A routine cannot run on an inactive modal; the end-of-frame
        // destruction is the same outcome.
        GetNode().Destroy();
        return;
    }
    // The modal comes in as a parameter because the coroutine frame keeps its parameters; a
    // capture would sit in the temporary lambda, which is gone before the co_await resumes.
    StartRoutine([](ModalView& self) -> engine::Routine {
        co_await engine::EndOfFrame{};
        self.GetNode().Destroy();
    }(*this));
}

void ModalView::PlayTap() const {
    if (SE_RequestPlayButtonTap) {
        SE_RequestPlayButtonTap->Raise();
    }
}

void ModalView::LogClosedByButton(const std::string& modalName) {
    AnalyticsManager::LogEvent(
        "ModalView", std::vector<AnalyticsParameter>{
                         AnalyticsParameter(std::string(cloud::ParameterNames::ItemName), modalName),
                         AnalyticsParameter("Action", "Closed")});
}

void ModalView::OnEnable() {
    if (!SE_IModalViewRemoved) {
        return;
    }
    ModalViewRemovedEvent.AddListener<&ModalView::OnModalViewRemoved>(this);
    SE_IModalViewRemoved->RegisterListener(removedListener_.Get(SE_IModalViewRemoved, ModalViewRemovedEvent));
}

// Takes the two steps of OnEnable back in reverse order.
void ModalView::OnDisable() {
    if (!SE_IModalViewRemoved) {
        return;
    }
    SE_IModalViewRemoved->UnregisterListener(
        removedListener_.Get(SE_IModalViewRemoved, ModalViewRemovedEvent));
    ModalViewRemovedEvent.RemoveListener<&ModalView::OnModalViewRemoved>(this);
}

void ModalView::OnModalViewRemoved(IModalView* modal) {
    if (modal == this) {
        OnModalRemoved();
    }
}

}  // namespace vr
