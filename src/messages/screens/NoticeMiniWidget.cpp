#include "messages/screens/NoticeMiniWidget.h"

#include "app/navigation/SubscreenName.h"
#include "common/LocalizedStringExtensions.h"
#include "messages/records/VrcMessage2.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Log.h"
#include "platform/localisation/Localization.h"
#include "platform/ui/Tween.h"

#include <algorithm>
#include <cctype>

namespace vr {
namespace {

bool Blank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The sub-screen a visit criterion names, spelled in any case.
bool NamesSubscreen(const std::string& removeId, SubscreenName name) {
    const std::string_view text = SubscreenNameText(name);
    return !text.empty() && SameIgnoringCase(removeId, text);
}

}  // namespace

std::shared_ptr<const VrcMessage2> TemplateOf(const InstancedMessage* message,
                                              const VrcMessageListVariable* templates) {
    if (!message || !templates || message->VrcMessageId.empty()) {
        return nullptr;
    }
    for (const auto& item : *templates->Values()) {
        if (item && item->IdKey == message->VrcMessageId) {
            return item;
        }
    }
    return nullptr;
}

bool ShowMessage(const InstancedMessage& message, const VrcMessage2* item, const MessageLabels& labels) {
    if (!item) {
        return false;
    }
    if (labels.Title) {
        labels.Title->SetTerm(LocalizedStringExtensions::ToI2LocalizationTerm(item->TitleKey));
    }
    if (labels.Desc) {
        labels.Desc->ClearParameters();
        for (const auto& rep : message.messageStringReplacements) {
            // A value may be a term (a dungeon's key name, say): it shows translated.
            const auto translated = localisation::Localization::Global().TryGetTranslation(rep.Value);
            labels.Desc->SetParameter(rep.Key, translated && !translated->empty() ? *translated : rep.Value);
        }
        labels.Desc->SetTerm(LocalizedStringExtensions::ToI2LocalizationTerm(item->MessageKey));
    }
    const bool hasButton = !Blank(item->ButtonTextKey);
    if (labels.ButtonHolder) {
        labels.ButtonHolder->SetActive(hasButton);
    }
    if (hasButton && labels.Caption) {
        labels.Caption->SetTerm(LocalizedStringExtensions::ToI2LocalizationTerm(item->ButtonTextKey));
    }
    return true;
}

void NoticeMiniWidget::Bind(engine::AssetBinder& b) {
    b.Field("SO_VrcMessages", SO_VrcMessages);
    b.Field("SE_RequestShowMiniMessage", SE_RequestShowMiniMessage);
    b.Field("SE_InstancedMessageUpdated", SE_InstancedMessageUpdated);
    b.Field("SE_RequestSetSubscreenByName", SE_RequestSetSubscreenByName);
    b.Field("SE_RequestRemoveInstancedMessage", SE_RequestRemoveInstancedMessage);
    b.Field("SE_RequestRedeemMessageRewards", SE_RequestRedeemMessageRewards);
    b.Field("SE_RequestExecuteDeepLink", SE_RequestExecuteDeepLink);
    b.Field("SE_RewardRedeemResponse", SE_RewardRedeemResponse);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
    if (listeners_.Empty()) {
        listeners_.Add(&SE_RequestShowMiniMessage,
                       [this](const std::shared_ptr<InstancedMessage>& m) { OnRequestToggleMiniMessage(m); });
        listeners_.Add(&SE_InstancedMessageUpdated,
                       [this](const std::shared_ptr<InstancedMessage>& m) { OnInstancedMessageUpdated(m); });
        listeners_.Add(&SE_RequestSetSubscreenByName,
                       [this](SubscreenName n) { OnNavigateToScreenByName(n); });
        listeners_.Add(&SE_RewardRedeemResponse, [this](bool success) { OnRewardRedeemed(success); });
    }
}

void NoticeMiniWidget::OnEnable() {
    listeners_.Enable();
}
void NoticeMiniWidget::OnDisable() {
    listeners_.Disable();
}

float NoticeMiniWidget::Height() const {
    return OpenState == CurrentOpenState::Open ? kExpandedHeight : kCollapsedHeight;
}

void NoticeMiniWidget::UpdateVisual() {
    if (!message_) {
        return;
    }
    const auto item = Item();
    ShowMessage(*message_, item.get(),
                {TitleLocalize.Get(), DescLocalize.Get(), ActionButtonLocalize.Get(), ButtonHolder.Get()});
}

void NoticeMiniWidget::OnToggleSelected() {
    if (OpenState == CurrentOpenState::Open) {
        ToggleOpenState();
    } else if (SE_RequestShowMiniMessage) {
        SE_RequestShowMiniMessage->Raise(message_);
    }
}

void NoticeMiniWidget::OnRequestToggleMiniMessage(const std::shared_ptr<InstancedMessage>& item) {
    if (closing_) {
        return;
    }
    if (item == message_ || OpenState == CurrentOpenState::Open) {
        ToggleOpenState();
    }
}

void NoticeMiniWidget::ToggleOpenState() {
    engine::Log::Info(std::string("ToggleOpenState : ") +
                      (OpenState == CurrentOpenState::Open ? "Open" : "Closed"));
    if (OpenState == CurrentOpenState::Open) {
        OpenState = CurrentOpenState::Closed;
    } else {
        // Drawn over its neighbours while it is open.
        GetNode().SetAsLastSibling();
        OpenState = CurrentOpenState::Open;
    }
    ShowOpenState();
}

void NoticeMiniWidget::ShowOpenState() {
    if (engine::Node* body = Body.Get()) {
        body->SetActive(OpenState == CurrentOpenState::Open);
    }
    if (ui::RectTransform* rect = RectTransform()) {
        rect->SetSizeDelta({rect->sizeDelta().x, Height()});
    }
}

void NoticeMiniWidget::ExecuteDeepLink() {
    engine::Log::Info("Executing Deep Link");
    if (SE_RequestExecuteDeepLink) {
        SE_RequestExecuteDeepLink->Raise(message_);
    }
}

void NoticeMiniWidget::RequestRemoval() {
    if (SE_RequestRemoveInstancedMessage) {
        SE_RequestRemoveInstancedMessage->Raise(message_);
    }
}

void NoticeMiniWidget::OnActionButtonSelected() {
    const auto item = Item();
    if (!message_ || !item) {
        return;
    }
    if (item->Category != MessageCategory::Reward) {
        engine::Log::Info("message category is not reward");
        ExecuteDeepLink();
        RequestRemoval();
        return;
    }
    engine::Log::Info("Category is reward");
    const MessageDeepLink& link = item->DeepLink;
    if (Blank(link.ModalName) && Blank(link.ScreenModalName)) {
        if (SE_RequestPlayButtonTap) {
            SE_RequestPlayButtonTap->Raise();
        }
        pendingDeepLink_ = true;
        awaitingRedemption_ = true;
        if (ui::Button* button = ActionButton.Get()) {
            button->SetInteractable(false);
        }
        if (SE_RequestRedeemMessageRewards) {
            SE_RequestRedeemMessageRewards->Raise(message_);
        }
    } else {
        engine::Log::Info("Executing deep link for modal");
        ExecuteDeepLink();
    }
    ToggleOpenState();
}

void NoticeMiniWidget::OnRewardRedeemed(bool success) {
    // A failed redemption keeps the button off: the rewards stay with the
    // message, and the engine answers again only for a new request.
    if (!awaitingRedemption_ || !success) {
        return;
    }
    awaitingRedemption_ = false;
    if (pendingDeepLink_) {
        pendingDeepLink_ = false;
        ExecuteDeepLink();
    }
}

void NoticeMiniWidget::OnInstancedMessageUpdated(const std::shared_ptr<InstancedMessage>& item) {
    if (!item || item != message_) {
        return;
    }
    const auto tmpl = Item();
    if (!tmpl || tmpl->Category != MessageCategory::Reward || !message_->rewardList.empty()) {
        UpdateVisual();
    } else {
        RequestRemoval();
    }
}

void NoticeMiniWidget::OnNavigateToScreenByName(SubscreenName name) {
    const auto item = Item();
    if (!item) {
        return;
    }
    const auto visit =
        std::find_if(item->RemoveCriteria.begin(), item->RemoveCriteria.end(),
                     [](const RemoveCriteria& c) { return c.RemoveType == RemoveType::VisitSubscreen; });
    if (visit != item->RemoveCriteria.end() && NamesSubscreen(visit->RemoveId, name)) {
        RequestRemoval();
    }
}

void NoticeMiniWidget::Close() {
    if (closing_) {
        return;
    }
    closing_ = true;
    ui::RectTransform* rect = RectTransform();
    if (!rect) {
        GetNode().Destroy();
        return;
    }
    const ui::Vec2 from = rect->anchoredPosition();
    const float to = from.x + kCloseDistance;
    // The node goes at the end of the frame in which the slide ends.
    StartRoutine(ui::Tween(GetTime(), from.x, to, kCloseSeconds, ui::Ease::EaseInOut,
                           [moved = engine::Handle<ui::RectTransform>(rect), from, to](float x) {
                               if (!moved) {
                                   return;
                               }
                               moved->SetAnchoredPosition({x, from.y});
                               if (x == to) {
                                   moved->GetNode().Destroy();
                               }
                           }));
}

}  // namespace vr
