#include "messages/screens/NoticesWidgetController.h"

#include "app/modals/IModalView.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Log.h"
#include "platform/ui/Tween.h"
#include "progress/records/PlayerDailies.h"

#include <algorithm>
#include <cmath>

namespace vr {
namespace {

bool InHistory(const MessageHistory& history, const std::shared_ptr<InstancedMessage>& message) {
    const auto& list = history.messages;
    return message && std::find(list.begin(), list.end(), message) != list.end();
}

bool AnyDailyReached(const PlayerDailiesVariable* dailies) {
    if (!dailies) {
        return false;
    }
    const auto& list = dailies->Value()->Dailies();
    return std::any_of(list.begin(), list.end(), [](const auto& d) { return d && !d->rewards.empty(); });
}

bool IsDailyGoalNotice(const InstancedMessage* message, const VrcMessageListVariable* templates) {
    const auto item = TemplateOf(message, templates);
    return item && item->SubCategory == MessageSubCategory::DailyAchievement;
}

}  // namespace

bool NoticesWidgetController::ShowsNotice(const InstancedMessage& message, const VrcMessageListVariable* templates,
                                          const PlayerDailiesVariable* dailies) {
    // A message kept without its template (it still holds rewards) stays hidden.
    if (message.Dismissed || !TemplateOf(&message, templates)) {
        return false;
    }
    return !IsDailyGoalNotice(&message, templates) || AnyDailyReached(dailies);
}

float NoticesWidgetController::StackHeight() const {
    float bottom = 0.0f;
    for (NoticeMiniWidget* notice : Notices()) {
        if (const ui::RectTransform* rect = notice->RectTransform()) {
            bottom = std::max(bottom, -rect->anchoredPosition().y + notice->Height());
        }
    }
    return bottom;
}

void NoticesWidgetController::LateUpdate() {
    auto* rect = GetNode().GetComponent<ui::RectTransform>();
    if (!rect) {
        return;
    }
    const float height = StackHeight();
    if (std::abs(rect->sizeDelta().y - height) > 0.01f) {
        rect->SetSizeDelta({rect->sizeDelta().x, height});
    }
    ScrollToOpenedNotice(*rect, height);
}

void NoticesWidgetController::ScrollToOpenedNotice(ui::RectTransform& area, float height) {
    NoticeMiniWidget* open = nullptr;
    for (NoticeMiniWidget* notice : Notices()) {
        if (notice->OpenState == CurrentOpenState::Open && !notice->IsClosing()) {
            open = notice;
        }
    }
    // Once per opening, so the player's own scrolling is left alone while it stays open.
    if (open == scrolledTo_.Get()) {
        return;
    }
    scrolledTo_ = engine::Handle<NoticeMiniWidget>(open);
    const ui::RectTransform* view = area.ParentRect();
    const ui::RectTransform* shown = open ? open->RectTransform() : nullptr;
    if (!view || !shown) {
        return;
    }
    // The area hangs from the top of its viewport: its y is how far it is scrolled down.
    const float viewHeight = view->height();
    const float top = -shown->anchoredPosition().y;
    const float bottom = top + open->Height();
    float offset = area.anchoredPosition().y;
    if (bottom > offset + viewHeight) {
        offset = bottom - viewHeight;
    }
    if (top < offset) {
        offset = top;
    }
    offset = std::clamp(offset, 0.0f, std::max(0.0f, height - viewHeight));
    if (std::abs(offset - area.anchoredPosition().y) > 0.01f) {
        area.SetAnchoredPosition({area.anchoredPosition().x, offset});
    }
}

void NoticesWidgetController::Bind(engine::AssetBinder& b) {
    b.Field("SO_MessageHistory", SO_MessageHistory);
    b.Field("SE_MessageHistoryUpdated", SE_MessageHistoryUpdated);
    b.Field("SO_VrcMessages", SO_VrcMessages);
    b.Field("SO_PlayerDailies", SO_PlayerDailies);
    b.Field("SE_RequestRemoveInstancedMessage", SE_RequestRemoveInstancedMessage);
    b.Field("SE_RequestSetSubscreenByName", SE_RequestSetSubscreenByName);
    b.Field("PossibleGlobalModals", PossibleGlobalModals);
    b.Field("SO_CurrentModalView", SO_CurrentModalView);
    b.Field("SE_AddGlobalModalToStack", SE_AddGlobalModalToStack);
    if (listeners_.Empty()) {
        listeners_.Add(&SE_MessageHistoryUpdated, [this] { OnMessageHistoryUpdated(); });
    }
}

void NoticesWidgetController::OnEnable() {
    listeners_.Enable();
    // The history may have loaded before this screen was first shown.
    OnMessageHistoryUpdated();
}
void NoticesWidgetController::OnDisable() {
    listeners_.Disable();
}

std::vector<NoticeMiniWidget*> NoticesWidgetController::Notices() const {
    std::vector<NoticeMiniWidget*> notices;
    for (const auto& child : GetNode().Children()) {
        if (child->activeSelf() && !child->IsDestroyPending()) {
            if (auto* notice = child->GetComponent<NoticeMiniWidget>()) {
                notices.push_back(notice);
            }
        }
    }
    return notices;
}

void NoticesWidgetController::OnMessageHistoryUpdated() {
    engine::Log::Info("Message History Updated");
    if (!SO_MessageHistory) {
        return;
    }
    const MessageHistory& history = *SO_MessageHistory->Value();

    std::vector<NoticeMiniWidget*> closing;
    std::vector<NoticeMiniWidget*> kept;
    std::vector<std::shared_ptr<InstancedMessage>> shown;
    for (NoticeMiniWidget* notice : Notices()) {
        const auto& message = notice->Message();
        const bool live = InHistory(history, message);
        if (!live || message->Dismissed) {
            if (!notice->IsClosing()) {
                engine::Log::Info("Adding notice to collapse list " +
                                  (message ? message->IdKey : std::string()));
            }
            closing.push_back(notice);
        }
        // A dismissed message's notice keeps its slot until it is gone.
        if (live) {
            kept.push_back(notice);
            shown.push_back(message);
        }
    }
    // The daily-achievement notice goes while no daily has a reached threshold.
    const std::vector<NoticeMiniWidget*> notices = Notices();
    const auto daily = std::find_if(notices.begin(), notices.end(), [this](NoticeMiniWidget* notice) {
        return IsDailyGoalNotice(notice->Message().get(), SO_VrcMessages);
    });
    if (daily != notices.end() && std::find(closing.begin(), closing.end(), *daily) == closing.end() &&
        !AnyDailyReached(SO_PlayerDailies)) {
        closing.push_back(*daily);
    }
    for (NoticeMiniWidget* notice : closing) {
        notice->Close();
    }

    Targets targets;
    float y = 0.0f;
    for (NoticeMiniWidget* notice : kept) {
        if (!notice->IsClosing()) {
            targets.emplace_back(engine::Handle<NoticeMiniWidget>(notice), ui::Vec2{0.0f, y});
        }
        y -= notice->Height() + kGap;
    }
    if (NoticePrefab) {
        for (const auto& message : history.messages) {
            if (!message || !ShowsNotice(*message, SO_VrcMessages, SO_PlayerDailies) ||
                std::find(shown.begin(), shown.end(), message) != shown.end()) {
                continue;
            }
            engine::Log::Info("message " + message->IdKey);
            NoticeMiniWidget& notice = NoticePrefab(GetNode());
            notice.SetMessage(message);
            notice.UpdateVisual();
            notice.PlayCreationSound();
            if (ui::RectTransform* rect = notice.RectTransform()) {
                rect->SetAnchoredPosition({kEntryX, y});
            }
            targets.emplace_back(engine::Handle<NoticeMiniWidget>(&notice), ui::Vec2{0.0f, y});
            y -= notice.Height() + kGap;
        }
    }

    StartOnCreateActions(history);
    StopRoutine(placeMiniWidgets_);
    placeMiniWidgets_ = StartRoutine(PlaceMiniWidgets(std::move(targets)));
}

void NoticesWidgetController::StartOnCreateActions(const MessageHistory& history) {
    for (const auto& message : history.messages) {
        const auto item = TemplateOf(message.get(), SO_VrcMessages);
        if (!item || item->autoActionTriggers.empty()) {
            continue;
        }
        engine::Log::Info("FOUND NONER " + message->VrcMessageId);
        auto& own = message->autoActionTriggers;
        if (own.empty()) {
            continue;
        }
        engine::Log::Info("Looking for Trigger");
        const auto trigger = std::find_if(own.begin(), own.end(), [](const AutoActionTrigger& t) {
            return t.TriggerType == AutoActionTriggerType::OnCreate;
        });
        if (trigger == own.end()) {
            continue;
        }
        engine::Log::Info("FOUND TRIGGER for " + message->VrcMessageId);
        const float seconds = static_cast<float>(trigger->TriggerQuantity);
        own.erase(trigger);
        StartRoutine(DelayAction(message, seconds));
    }
}

engine::Routine NoticesWidgetController::DelayAction(std::shared_ptr<InstancedMessage> message, float seconds) {
    engine::Log::Info("waiting to pop up message: " + message->VrcMessageId);
    co_await engine::WaitForSecondsRealtime{seconds};
    engine::Log::Info("After wait: " + message->VrcMessageId);
    ExecuteDeepLink(*message);
    if (SE_RequestRemoveInstancedMessage) {
        SE_RequestRemoveInstancedMessage->Raise(message);
    }
}

void NoticesWidgetController::ExecuteDeepLink(const InstancedMessage& message) {
    const auto link = message.DeepLink();
    if (!link) {
        return;
    }
    if (link->SubscreenEnum != vr::SubscreenName{} && SE_RequestSetSubscreenByName) {
        SE_RequestSetSubscreenByName->Raise(link->SubscreenEnum);
    }
    if (link->ModalName.empty() || !PossibleGlobalModals) {
        return;
    }
    const GlobalModal* found = PossibleGlobalModals->Find(link->ModalName);
    if (!found) {
        return;
    }
    engine::Log::Info("Found the modal to launch.");
    const auto item = TemplateOf(&message, SO_VrcMessages);
    if (!item || item->Category != MessageCategory::Notification ||
        item->SubCategory != MessageSubCategory::Tutorial) {
        return;
    }
    if (SO_CurrentModalView && SO_CurrentModalView->Value) {
        StartRoutine(AfterModalsClear(kTutorialModalDelay, SO_CurrentModalView,
                                      [this, modal = *found] { AutoPopup(modal); }));
    } else {
        AutoPopup(*found);
    }
}

void NoticesWidgetController::AutoPopup(const GlobalModal& found) {
    // Only the tutorial's modals open from a notice by itself.
    if (found.TypeName.rfind("FTUE", 0) != 0 || !found.Make) {
        return;
    }
    if (IModalView* modal = found.Make(); modal && SE_AddGlobalModalToStack) {
        SE_AddGlobalModalToStack->Raise(modal, true);
    }
}

engine::Routine NoticesWidgetController::PlaceMiniWidgets(Targets targets) {
    // Each notice slides from where it stands now, so a rebuild during a
    // slide carries on from there.
    struct Slide {
        Targets targets;
        std::vector<ui::Vec2> starts;
    };
    auto slide = std::make_shared<Slide>();
    for (const auto& [notice, target] : targets) {
        ui::RectTransform* rect = notice ? notice->RectTransform() : nullptr;
        slide->starts.push_back(rect ? rect->anchoredPosition() : target);
    }
    slide->targets = std::move(targets);
    return ui::Tween(GetTime(), 0.0f, 1.0f, kSlideSeconds, ui::Ease::Linear, [slide](float u) {
        for (std::size_t i = 0; i < slide->targets.size(); ++i) {
            const auto& [notice, target] = slide->targets[i];
            if (ui::RectTransform* rect = notice ? notice->RectTransform() : nullptr) {
                const ui::Vec2 from = slide->starts[i];
                rect->SetAnchoredPosition({ui::Lerp(from.x, target.x, u), ui::Lerp(from.y, target.y, u)});
            }
        }
    }, true);
}

}  // namespace vr
