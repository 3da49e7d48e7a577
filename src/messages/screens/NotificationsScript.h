#pragma once

// The notices button beside the home screen's notices area, and the
// notifications modal it opens: every message of the history, older and
// dismissed ones included, as rows.

#include "app/modals/ModalTemplate.h"
#include "app/modals/ModalView.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "messages/screens/NoticeMiniWidget.h"
#include "platform/engine/Component.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <functional>
#include <string>

namespace vr {

namespace ui {
class Animator;
}

// One row of the notifications modal.
class QMNotificationWidget : public engine::Component {
public:
    VrcMessageListVariable* SO_VrcMessages = nullptr;
    MessageLabels Labels;

    std::string TypeName() const override { return "QMNotificationWidget"; }
    void Bind(engine::AssetBinder& binder) override { binder.Field("SO_VrcMessages", SO_VrcMessages); }

    const std::shared_ptr<InstancedMessage>& Message() const { return item_; }
    void SetMessage(std::shared_ptr<InstancedMessage> message) { item_ = std::move(message); }
    void UpdateVisual();
    // The row's button leads nowhere: notices act from the home screen.
    void OnActionButtonSelected() {}

private:
    std::shared_ptr<InstancedMessage> item_;
};

class QMNotificationsModal : public ModalView {
public:
    QMNotificationsModal() : ModalView(Traits{false, true, CloseVariant::ActiveOnly}) {}

    MessageHistoryVariable* SO_MessageHistory = nullptr;
    GameEvent* SE_MessageHistoryUpdated = nullptr;
    GameEvent* SE_RequestUpdateNotifications = nullptr;
    GameEventIModalView* RemoveCurrentModalGameEvent = nullptr;
    engine::Handle<engine::Node> NotificationsVert;
    engine::Handle<engine::Node> EmptyNote;  // shown while the history is empty
    engine::Handle<ui::Button> RefreshButton;
    std::function<QMNotificationWidget&(engine::Node& list)> NotificationPrefab;

    std::string TypeName() const override { return "QMNotificationsModal"; }
    void Bind(engine::AssetBinder& binder) override;
    void RenderContents(engine::Node* parent) override;
    void CloseModal() override;

    void OnMessageHistoryUpdated();
    void OnRefreshButtonSelected();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ListRows();
    ListenerTable listeners_;
};

// The notices button: "UnNotify" with the inactive picture while the
// history is empty, "Notify" with the active picture while it holds more
// messages than NumNotifications, "Active" otherwise; a tap opens the list
// and shows the inactive picture until the next change.
class NotificationsScript : public engine::Component {
public:
    ModalTemplate<QMNotificationsModal> AlertModal;
    MessageHistoryVariable* SO_MessageHistory = nullptr;
    GameEventOfIModalViewSubscreenNameBool* AddModalViewGameEvent = nullptr;
    GameEvent* SE_MessageHistoryUpdated = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    engine::Handle<ui::Animator> NoticesAnimator;
    engine::Handle<ui::Image> AlertImage;
    std::string InactiveSprite;
    std::string ActiveSprite;
    engine::Handle<ui::Text> CountText;
    int NumNotifications = 0;

    std::string TypeName() const override { return "NotificationsScript"; }
    void Bind(engine::AssetBinder& binder) override;

    void OnMessageHistoryUpdated();
    void OnAlertButtonSelected();
    // Whether the picture shows that there are messages.
    bool Active() const { return active_; }
    // The last trigger given to the button's animator.
    const std::string& State() const { return state_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    void ShowActive(bool active);
    void Trigger(const char* name);
    bool active_ = false;
    std::string state_;
    ListenerTable listeners_;
};

}  // namespace vr
