/*
 * Keeps the notices button and the list it opens in step with the message history. A history
 * change makes the button count and pick its picture again, and makes an open modal throw its rows
 * away and build new ones. Between such changes a row follows its own message through the message
 * and reward events, and asks for the removal of a reward message that has run empty. Components
 * hear events only while enabled, so the button and the modal also read the history afresh when
 * they come up. The musical notes run apart from this: an animation event raises a game event, and
 * the button answers it by making a note.
 */
#include "messages/screens/NotificationsScript.h"

#include "common/AnalyticsManager.h"
#include "framework/SubscreenName.h"
#include "messages/records/MessageHistory.h"
#include "messages/screens/NoticesWidgetController.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Random.h"
#include "platform/ui/Animator.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Tween.h"

namespace vr {
void QMNotificationWidget::Bind(engine::AssetBinder& b) {
    b.Field("SO_VrcMessages", SO_VrcMessages);
    b.Field("SE_InstancedMessageUpdated", SE_InstancedMessageUpdated);
    b.Field("SE_InstancedItemRemoved", SE_InstancedItemRemoved);
    b.Field("SE_IRewardCollected", SE_IRewardCollected);
    b.Field("SE_RequestRemoveInstancedMessage", SE_RequestRemoveInstancedMessage);
    b.Field("SE_RequestSaveMessages", SE_RequestSaveMessages);
    // Handlers are added on the first bind only; a second bind would otherwise make each event run
    // them twice.
    if (listeners_.Empty()) {
        listeners_.Add(&SE_InstancedMessageUpdated, [this](const std::shared_ptr<InstancedMessage>& message) {
            if (message && message == item_) {
                Follow();
            }
        });
        // The handlers ignore which item or reward the event carries, so each listening row checks
        // its own message again.
        listeners_.Add(&SE_InstancedItemRemoved, [this](const std::shared_ptr<InstancedItem>&) { Follow(); });
        listeners_.Add(&SE_IRewardCollected, [this](const std::shared_ptr<IReward>&) { Follow(); });
        // A row made inside a shown list was enabled before it was bound: it starts listening now.
        if (isActiveAndEnabled()) {
            listeners_.Enable();
        }
    }
}

void QMNotificationWidget::UpdateVisual() {
    if (!item_) {
        return;
    }
    const auto tmpl = TemplateOf(item_.get(), SO_VrcMessages);
    // The template is dereferenced below, so a refusal here has to end the redraw.
    if (!ShowMessage(*item_, tmpl.get(), Labels)) {
        return;
    }
    if (ui::Image* icon = Icon.Get()) {
        icon->GetNode().SetActive(true);
        LoadSpriteInto(GetEngine(), icon, tmpl->Icon());
    }
    if (!tmpl->ButtonTextKey.empty()) {
        LoadSpriteInto(GetEngine(), ButtonImage.Get(), tmpl->ButtonImage());
    }
}

// Once the row is closing, later events are ignored, so they neither redraw it nor ask for the
// removal again while it shrinks.
void QMNotificationWidget::Follow() {
    if (!item_ || closing_) {
        return;
    }
    const auto tmpl = TemplateOf(item_.get(), SO_VrcMessages);
    // A reward message with two rewards is redrawn when the first goes and closes when the second
    // does. Messages of other categories stay with an empty reward list, and so does one whose
    // template is not found.
    if (tmpl && tmpl->Category == MessageCategory::Reward && item_->rewardList.empty()) {
        if (SE_RequestRemoveInstancedMessage) {
            SE_RequestRemoveInstancedMessage->Raise(item_);
        }
        // Asked for after the removal: the other way round, the save could be served with the
        // message still in the history.
        if (SE_RequestSaveMessages) {
            SE_RequestSaveMessages->Raise();
        }
        AnimateClose();
        return;
    }
    UpdateVisual();
}

void QMNotificationWidget::AnimateClose() {
    if (closing_) {
        return;
    }
    closing_ = true;
    ui::RectTransform* rect = GetNode().GetComponent<ui::RectTransform>();
    // With no rectangle to shrink, or with the row hidden, there is nothing to animate and the row
    // goes at once.
    if (!rect || !GetNode().activeInHierarchy()) {
        GetNode().Destroy();
        return;
    }
    // The height falls evenly from its present value: a row 80 high is at 40 after 0.125 of the
    // 0.25 seconds. The callback holds a handle because ListRows may destroy the row before the
    // tween ends.
    const float from = rect->sizeDelta().y;
    StartRoutine(ui::Tween(GetTime(), from, 0.0f, kCloseSeconds, ui::Ease::Linear,
                           [shrunk = engine::Handle<ui::RectTransform>(rect)](float height) {
                               if (!shrunk) {
                                   return;
                               }
                               shrunk->SetSizeDelta({shrunk->sizeDelta().x, height});
                               // The tween's end value is 0, so its last step is the one that
                               // destroys the row.
                               if (height <= 0.0f) {
                                   shrunk->GetNode().Destroy();
                               }
                           }));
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
    // Changes that came while the listeners were off were not heard, so the rows are built anew
    // before the base class renders.
    OnMessageHistoryUpdated();
    ModalView::RenderContents(parent);
}

void QMNotificationsModal::CloseModal() {
    // Tested before the base class closes the modal, so that a further call during the closing
    // does not raise the event again.
    if (!IsClosing() && RemoveCurrentModalGameEvent) {
        RemoveCurrentModalGameEvent->Raise(this);
    }
    ModalView::CloseModal();
}

void QMNotificationsModal::OnMessageHistoryUpdated() {
    // Gives back the button that OnRefreshButtonSelected switched off.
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
    // Every child of the list node goes, not only rows, so EmptyNote has to sit outside it.
    for (const auto& child : list->Children()) {
        child->Destroy();
    }
    std::size_t count = 0;
    for (const auto& message : SO_MessageHistory->Value()->messages) {
        if (!message) {
            continue;
        }
        QMNotificationWidget& row = NotificationPrefab(*list);
        // The message must be set first, as UpdateVisual does nothing without one.
        row.SetMessage(message);
        row.UpdateVisual();
        // Null entries are not counted, so a history holding nothing else still shows the empty
        // note.
        ++count;
    }
    if (engine::Node* empty = EmptyNote.Get()) {
        empty->SetActive(count == 0);
    }
}

void QMNotificationsModal::OnRefreshButtonSelected() {
    PlayTap();
    // Switched off before the request: if the history update arrives while the event is being
    // raised, its switching on must come last.
    if (ui::Button* refresh = RefreshButton.Get()) {
        refresh->SetInteractable(false);
    }
    if (SE_RequestUpdateNotifications) {
        SE_RequestUpdateNotifications->Raise();
    }
}

void NotificationsScript::Bind(engine::AssetBinder& b) {
    b.Field("SO_MessageHistory", SO_MessageHistory);
    b.Field("SO_VrcMessages", SO_VrcMessages);
    b.Field("SO_PlayerDailies", SO_PlayerDailies);
    // The character screen's modal stack takes it.
    b.Field("SE_AddModalViewScreenToStack", AddModalViewGameEvent);
    b.Field("SE_MessageHistoryUpdated", SE_MessageHistoryUpdated);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
    b.Field("SE_SpawnMusicalNote", SE_SpawnMusicalNote);
    if (listeners_.Empty()) {
        listeners_.Add(&SE_MessageHistoryUpdated, [this] { OnMessageHistoryUpdated(); });
        listeners_.Add(&SE_SpawnMusicalNote, [this] { OnSpwanMusicalNote(); });
    }
}

void NotificationsScript::OnSpwanMusicalNote() {
    if (MusicalNotePrefab) {
        MusicalNotePrefab(GetNode());
    }
}

void NotificationsScript::OnEnable() {
    // Listening starts before the first reading, which makes up for changes missed while disabled.
    listeners_.Enable();
    OnMessageHistoryUpdated();
}

void NotificationsScript::OnDisable() {
    listeners_.Disable();
}

void NotificationsScript::Start() {
    // Sets the picture only; the count, the animator and state_ stay as they are.
    ShowActive(false);
}

void NotificationsScript::ShowActive(bool active) {
    // Recorded even when there is no image or the sprite name is empty; in those cases the picture
    // on screen is left alone.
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
    // Two numbers are in play: n is the whole history and drives the picture, while the text
    // counts only messages that show a notice. With three messages, all dismissed, the text reads
    // 0 and the picture is still active.
    const std::size_t n = SO_MessageHistory ? SO_MessageHistory->Value()->messages.size() : 0;
    if (ui::Text* count = CountText.Get()) {
        std::size_t notices = 0;
        if (SO_MessageHistory) {
            // The index must follow the catalogue before the lookups below.
            templates_.Follow(SO_VrcMessages);
            const bool dailyReached = NoticesWidgetController::AnyDailyReached(SO_PlayerDailies);
            for (const auto& message : SO_MessageHistory->Value()->messages) {
                // Each message adds 1 or 0. The null test comes first because the rest
                // dereferences the message.
                notices += message && !message->Dismissed &&
                           NoticesWidgetController::ShowsNotice(
                               *message, templates_.Find(message->VrcMessageId).get(), dailyReached);
            }
        }
        count->SetText(std::to_string(notices));
    }
    // With NumNotifications at 3, a history of 2 or 3 gives "Active" and one of 4 gives "Notify".
    // A negative value is caught before the cast, since -1 as an unsigned size would be larger
    // than any n and "Notify" would never come.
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
    // Here "Active" goes with the inactive picture, unlike after a history change; this happens
    // even if no modal could be made.
    Trigger("Active");
    ShowActive(false);
    if (modal && AddModalViewGameEvent) {
        AddModalViewGameEvent->Raise(modal, SubscreenName::CharacterScreen, true);
    }
}

void NotificationsButtonScript::Bind(engine::AssetBinder& b) {
    b.Field("SE_SpawnMusicalNote", SE_SpawnMusicalNote);
}

void NotificationsButtonScript::Awake() {
    if (auto* animator = GetNode().GetComponent<ui::Animator>()) {
        // The name has to match the event set in the animation. The handle keeps a late event from
        // reaching a component that is gone.
        animator->AddEventListener("TootYourHorn", [self = engine::Handle<NotificationsButtonScript>(this)] {
            if (self) {
                self->OnTootYourHorn();
            }
        });
    }
}

void NotificationsButtonScript::OnTootYourHorn() {
    if (SE_SpawnMusicalNote) {
        SE_SpawnMusicalNote->Raise();
    }
}

void MusicalNoteScript::UpdateVisual(MusicalNoteType noteType) {
    if (noteType == MusicalNoteType::Any) {
        // A draw of 0.7 gives Double; 0.5 and below give Single.
        noteType = engine::Random::Game().RangeFloat(0.0f, 1.0f) > 0.5f ? MusicalNoteType::Double
                                                                         : MusicalNoteType::Single;
    }
    // A value outside the enumeration leaves the earlier choice and animation in place, so chosen_
    // never goes back to Any.
    if (noteType != MusicalNoteType::Single && noteType != MusicalNoteType::Double) {
        return;
    }
    chosen_ = noteType;
    if (ui::Animator* animator = MusicalNoteAnimator.Get()) {
        animator->SetOverride(noteType == MusicalNoteType::Double ? DoubleController : SingleController);
    }
}

void MusicalNoteScript::OnAnimComplete() {
    // Takes the whole node, not just this component, so a call before the animation's end would
    // cut the note short.
    GetNode().Destroy();
}

}  // namespace vr
