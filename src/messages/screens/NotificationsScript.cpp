#include "messages/screens/NotificationsScript.h"

#include "common/AnalyticsManager.h"
#include "framework/SubscreenName.h"
#include "messages/records/MessageHistory.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Asset.h"
#include "platform/ui/Animator.h"

namespace vr {
void QMNotificationWidget::UpdateVisual() {
    if (item_) {
        const auto tmpl = TemplateOf(item_.get(), SO_VrcMessages);
        ShowMessage(*item_, tmpl.get(), Labels);
    }
}

void QMNotificationsModal::Bind(engine::AssetBinder& b) {
    ModalView::Bind(b);
    b.Field("SO_MessageHistory", SO_MessageHistory);
    b.Field("SE_MessageHistoryUpdated", SE_MessageHistoryUpdated);
    b.Field("SE_RequestUpdateNotifications", SE_RequestUpdateNotifications);
    // Stacked on a screen: that screen's controller takes it off.
    b.Field("SE_RemoveCurrentScreenModal", RemoveCurrentModalGameEvent);
    if (listeners_.Empty()) {
        listeners_.Add(&SE_MessageHistoryUpdated, [this] { OnMessageHistoryUpdated(); });
    }
}

void QMNotificationsModal::OnEnable() {
    ModalView::OnEnable();
    listeners_.Enable();
}

void QMNotificationsModal::OnDisable() {
    listeners_.Disable();
    ModalView::OnDisable();
}

void QMNotificationsModal::RenderContents(engine::Node* parent) {
    OnMessageHistoryUpdated();
    ModalView::RenderContents(parent);
}

void QMNotificationsModal::CloseModal() {
    if (!IsClosing() && RemoveCurrentModalGameEvent) {
        RemoveCurrentModalGameEvent->Raise(this);
    }
    ModalView::CloseModal();
}

void QMNotificationsModal::OnMessageHistoryUpdated() {
    if (ui::Button* refresh = RefreshButton.Get()) {
        refresh->SetInteractable(true);
    }
    ListRows();
}

void QMNotificationsModal::ListRows() {
    engine::Node* list = NotificationsVert.Get();
    if (!list || !SO_MessageHistory || !NotificationPrefab) {
        return;
    }
    for (const auto& child : list->Children()) {
        child->Destroy();
    }
    std::size_t count = 0;
    for (const auto& message : SO_MessageHistory->Value()->messages) {
        if (!message) {
            continue;
        }
        QMNotificationWidget& row = NotificationPrefab(*list);
        row.SetMessage(message);
        row.UpdateVisual();
        ++count;
    }
    if (engine::Node* empty = EmptyNote.Get()) {
        empty->SetActive(count == 0);
    }
}

void QMNotificationsModal::OnRefreshButtonSelected() {
    PlayTap();
    if (ui::Button* refresh = RefreshButton.Get()) {
        refresh->SetInteractable(false);
    }
    if (SE_RequestUpdateNotifications) {
        SE_RequestUpdateNotifications->Raise();
    }
}

void NotificationsScript::Bind(engine::AssetBinder& b) {
    b.Field("SO_MessageHistory", SO_MessageHistory);
    // The character screen's modal stack takes it.
    b.Field("SE_AddModalViewScreenToStack", AddModalViewGameEvent);
    b.Field("SE_MessageHistoryUpdated", SE_MessageHistoryUpdated);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
    if (listeners_.Empty()) {
        listeners_.Add(&SE_MessageHistoryUpdated, [this] { OnMessageHistoryUpdated(); });
    }
}

void NotificationsScript::OnEnable() {
    listeners_.Enable();
    OnMessageHistoryUpdated();
}

void NotificationsScript::OnDisable() {
    listeners_.Disable();
}

void NotificationsScript::Start() {
    ShowActive(false);
}

void NotificationsScript::ShowActive(bool active) {
    active_ = active;
    const std::string& sprite = active ? ActiveSprite : InactiveSprite;
    if (ui::Image* image = AlertImage.Get(); image && !sprite.empty()) {
        image->SetSprite(sprite);
    }
}

void NotificationsScript::Trigger(const char* name) {
    state_ = name;
    if (ui::Animator* animator = NoticesAnimator.Get()) {
        animator->SetTrigger(name);
    }
}

void NotificationsScript::OnMessageHistoryUpdated() {
    const std::size_t n = SO_MessageHistory ? SO_MessageHistory->Value()->messages.size() : 0;
    if (ui::Text* count = CountText.Get()) {
        count->SetText(std::to_string(n));
    }
    if (n == 0) {
        Trigger("UnNotify");
        ShowActive(false);
    } else if (NumNotifications < 0 || static_cast<std::size_t>(NumNotifications) < n) {
        Trigger("Notify");
        ShowActive(true);
    } else {
        Trigger("Active");
        ShowActive(true);
    }
}

void NotificationsScript::OnAlertButtonSelected() {
    if (SE_RequestPlayButtonTap) {
        SE_RequestPlayButtonTap->Raise();
    }
    AnalyticsManager::LogEvent("ButtonSelect", cloud::ParameterNames::ItemName, "HOME_Notices");
    QMNotificationsModal* modal = AlertModal.Instantiate();
    Trigger("Active");
    ShowActive(false);
    if (modal && AddModalViewGameEvent) {
        AddModalViewGameEvent->Raise(modal, SubscreenName::CharacterScreen, true);
    }
}

}  // namespace vr
