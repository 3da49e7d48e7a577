#pragma once

// One home-screen notice: shows a message's title and, when expanded, its
// text and action button. Every change to the history is a request to the
// message engine; the notice only redraws.

#include "data/catalogue/records/GameDataHolders.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "messages/records/InstancedMessage.h"
#include "platform/engine/Component.h"
#include "platform/ui/Button.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"

#include <memory>
#include <string>

namespace vr {

enum class CurrentOpenState : int { Closed = 0, Open = 1 };

// The message's template in the catalogue, by the id the instance remembers.
std::shared_ptr<const VrcMessage2> TemplateOf(const InstancedMessage* message,
                                              const VrcMessageListVariable* templates);

// Sets title, text (with the message's parameters), caption and the
// holder's visibility from the message's template; false without template.
struct MessageLabels {
    ui::LocalizedText* Title = nullptr;
    ui::LocalizedText* Desc = nullptr;
    ui::LocalizedText* Caption = nullptr;
    engine::Node* ButtonHolder = nullptr;
};
bool ShowMessage(const InstancedMessage& message, const VrcMessage2* item, const MessageLabels& labels);

class NoticeMiniWidget : public engine::Component {
public:
    static constexpr float kCollapsedHeight = 56.0f;
    static constexpr float kExpandedHeight = 190.0f;
    static constexpr float kCloseSeconds = 0.25f;
    static constexpr float kCloseDistance = 600.0f;

    VrcMessageListVariable* SO_VrcMessages = nullptr;
    GameEventOfInstancedMessage* SE_RequestShowMiniMessage = nullptr;
    GameEventOfInstancedMessage* SE_InstancedMessageUpdated = nullptr;
    GameEventOfSubscreenName* SE_RequestSetSubscreenByName = nullptr;
    GameEventOfInstancedMessage* SE_RequestRemoveInstancedMessage = nullptr;
    GameEventOfInstancedMessage* SE_RequestRedeemMessageRewards = nullptr;
    GameEventOfInstancedMessage* SE_RequestExecuteDeepLink = nullptr;
    GameEventBool* SE_RewardRedeemResponse = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;

    engine::Handle<ui::LocalizedText> TitleLocalize;
    engine::Handle<ui::LocalizedText> DescLocalize;
    engine::Handle<ui::LocalizedText> ActionButtonLocalize;
    engine::Handle<ui::Button> ActionButton;
    engine::Handle<engine::Node> ButtonHolder;
    engine::Handle<engine::Node> Body;  // shown while expanded

    CurrentOpenState OpenState = CurrentOpenState::Closed;

    std::string TypeName() const override { return "NoticeMiniWidget"; }
    void Bind(engine::AssetBinder& binder) override;

    const std::shared_ptr<InstancedMessage>& Message() const { return message_; }
    void SetMessage(std::shared_ptr<InstancedMessage> message) { message_ = std::move(message); }
    std::shared_ptr<const VrcMessage2> Item() const { return TemplateOf(message_.get(), SO_VrcMessages); }
    ui::RectTransform* RectTransform() const { return GetNode().GetComponent<ui::RectTransform>(); }
    float Height() const;

    void UpdateVisual();
    void OnToggleSelected();
    void ToggleOpenState();
    void OnActionButtonSelected();
    // Slides out to the right, then the notice's object goes at the end of
    // that frame.
    void Close();
    bool IsClosing() const { return closing_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowOpenState();
    void ExecuteDeepLink();
    void RequestRemoval();
    void OnRequestToggleMiniMessage(const std::shared_ptr<InstancedMessage>& item);
    void OnInstancedMessageUpdated(const std::shared_ptr<InstancedMessage>& item);
    void OnNavigateToScreenByName(SubscreenName name);
    void OnRewardRedeemed(bool success);

    std::shared_ptr<InstancedMessage> message_;
    bool awaitingRedemption_ = false;
    bool pendingDeepLink_ = false;
    bool closing_ = false;
    ListenerTable listeners_;
};

}  // namespace vr
