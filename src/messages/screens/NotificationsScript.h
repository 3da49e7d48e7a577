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
#include "messages/MessageTemplateIndex.h"
#include "messages/screens/NoticeMiniWidget.h"
#include "platform/engine/Component.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <functional>
#include <string>

namespace vr {

// One row of the notifications modal: its message's icon, title, text and,
// when the template names one, its button. It follows its message: redrawn
// when the message changes, and closed (shrinking away) once a reward message
// has lost its last reward.
class QMNotificationWidget : public engine::Component {
public:
    static constexpr float kCloseSeconds = 0.25f;

    VrcMessageListVariable* SO_VrcMessages = nullptr;
    GameEventOfInstancedMessage* SE_InstancedMessageUpdated = nullptr;
    GameEventInstancedItem* SE_InstancedItemRemoved = nullptr;
    GameEventOfIReward* SE_IRewardCollected = nullptr;
    GameEventOfInstancedMessage* SE_RequestRemoveInstancedMessage = nullptr;
    GameEvent* SE_RequestSaveMessages = nullptr;
    MessageLabels Labels;
    engine::Handle<ui::Image> Icon;
    engine::Handle<ui::Image> ButtonImage;

    std::string TypeName() const override { return "QMNotificationWidget"; }
    void Bind(engine::AssetBinder& binder) override;

    const std::shared_ptr<InstancedMessage>& Message() const { return item_; }
    void SetMessage(std::shared_ptr<InstancedMessage> message) { item_ = std::move(message); }
    void UpdateVisual();
    // The row's button leads nowhere: notices act from the home screen.
    void OnActionButtonSelected() {}
    // Shrinks the row to nothing over kCloseSeconds, then destroys it.
    void AnimateClose();
    bool Closing() const { return closing_; }

protected:
    void OnEnable() override { listeners_.Enable(); }
    void OnDisable() override { listeners_.Disable(); }

private:
    // The message engine takes collected and removed rewards out of the lists first; the row shows
    // what is left, and asks for the removal of a reward message left with none.
    void Follow();

    std::shared_ptr<InstancedMessage> item_;
    ListenerTable listeners_;
    bool closing_ = false;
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
// and shows the inactive picture until the next change. Its count is the
// number of notices the home area holds, every one of which can be reached.
class MusicalNoteScript;

class NotificationsScript : public engine::Component {
public:
    ModalTemplate<QMNotificationsModal> AlertModal;
    MessageHistoryVariable* SO_MessageHistory = nullptr;
    // What the count reads: the notices the home area holds.
    VrcMessageListVariable* SO_VrcMessages = nullptr;
    PlayerDailiesVariable* SO_PlayerDailies = nullptr;
    GameEventOfIModalViewSubscreenNameBool* AddModalViewGameEvent = nullptr;
    GameEvent* SE_MessageHistoryUpdated = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    engine::Handle<ui::Animator> NoticesAnimator;
    engine::Handle<ui::Image> AlertImage;
    std::string InactiveSprite;
    std::string ActiveSprite;
    engine::Handle<ui::Text> CountText;
    int NumNotifications = 0;
    GameEvent* SE_SpawnMusicalNote = nullptr;
    // Makes one rising note as a child of the button.
    std::function<MusicalNoteScript&(engine::Node& button)> MusicalNotePrefab;

    std::string TypeName() const override { return "NotificationsScript"; }
    void Bind(engine::AssetBinder& binder) override;

    void OnMessageHistoryUpdated();
    void OnAlertButtonSelected();
    void OnSpwanMusicalNote();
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
    // The count looks up every message of the history at each change of it.
    MessageTemplateIndex templates_;
    ListenerTable listeners_;
};

// On the button's animated picture: its idle animation toots now and then,
// and each toot asks the button for a note.
class NotificationsButtonScript : public engine::Component {
public:
    GameEvent* SE_SpawnMusicalNote = nullptr;

    std::string TypeName() const override { return "NotificationsButtonScript"; }
    void Bind(engine::AssetBinder& binder) override;
    void OnTootYourHorn();

protected:
    void Awake() override;
};

enum class MusicalNoteType : int { Any = 0, Single = 1, Double = 2 };

// One note rising from the notices button, by one of two animations; it is
// gone once its animation ends.
class MusicalNoteScript : public engine::Component {
public:
    engine::Handle<ui::Animator> MusicalNoteAnimator;
    ui::AnimatorOverride SingleController;
    ui::AnimatorOverride DoubleController;

    std::string TypeName() const override { return "MusicalNoteScript"; }
    void UpdateVisual(MusicalNoteType noteType);
    void OnAnimComplete();
    // The animation it plays.
    MusicalNoteType Chosen() const { return chosen_; }

protected:
    void Start() override { UpdateVisual(MusicalNoteType::Any); }

private:
    MusicalNoteType chosen_ = MusicalNoteType::Any;
};

}  // namespace vr
