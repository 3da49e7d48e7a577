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

#include <cstdint>
#include <memory>
#include <string>

namespace vr {

namespace ui {
class Animator;
class Image;
}  // namespace ui
namespace render {
class AudioSource;
}

class FirebasePlayerDataVariable;
class IAPProductListVariable;
class PlayerIAPDataVariable;
class SubMatrixScreen;
struct IAPProduct;
struct IAPPurchase;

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

// Loads the sprite at `address` onto `image` once it arrives (opaque); a blank address, or a picture
// that fails to load, leaves the image as it was.
void LoadSpriteInto(engine::Engine& engine, ui::Image* image, const std::string& address);

// The countdown text of a timed offer with that many seconds left, and the
// seconds until it must be written again (0: keep the period it had).
struct OfferTimeLeft {
    std::string text;
    float updateInterval = 0.0f;
};
OfferTimeLeft TimeLeftText(std::int64_t remainingSeconds);

class NoticeMiniWidget : public engine::Component {
public:
    static constexpr float kCollapsedHeight = 56.0f;
    static constexpr float kExpandedHeight = 172.0f;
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
    GameEventOfSubMatrixScreen* SE_SubMatrixScreenUpdated = nullptr;
    GameEvent* SE_FirebaseIAPDataUpdated = nullptr;
    PlayerSettingsVariable* SO_PlayerSettings = nullptr;
    FirebasePlayerDataVariable* SO_FirebasePlayerData = nullptr;
    PlayerIAPDataVariable* SO_PlayerIAPData = nullptr;
    IAPProductListVariable* SO_QualifiedIAPs = nullptr;

    engine::Handle<ui::LocalizedText> TitleLocalize;
    engine::Handle<ui::LocalizedText> DescLocalize;
    engine::Handle<ui::LocalizedText> ActionButtonLocalize;
    engine::Handle<ui::Button> ActionButton;
    engine::Handle<engine::Node> ButtonHolder;
    engine::Handle<engine::Node> Body;  // shown while expanded
    engine::Handle<ui::Image> MiniIcon;
    engine::Handle<ui::Image> Icon;
    engine::Handle<ui::Image> ButtonImage;
    // Triggers "Expand", "Collapse" and "Bounce".
    engine::Handle<ui::Animator> NoticesAnimator;
    engine::Handle<render::AudioSource> MessageAudio;
    std::string HuntCompleteClip;
    std::string HuntAvailableClip;
    std::string DefaultClip;

    // A collapsed notice bounces every bounceInterval ± bounceRange seconds.
    float t = 0.0f;
    float chosenTime = 0.0f;
    float bounceInterval = 8.0f;
    float bounceRange = 2.0f;
    // The timed offer's countdown clock and its period.
    float expT = 0.0f;
    float updateInterval = 1.0f;
    // The timed offer the message waits for, and the player's record of it.
    std::shared_ptr<IAPProduct> prod;
    std::shared_ptr<IAPPurchase> itemPurchaseData;

    CurrentOpenState OpenState = CurrentOpenState::Closed;

    std::string TypeName() const override { return "NoticeMiniWidget"; }
    void Bind(engine::AssetBinder& binder) override;

    const std::shared_ptr<InstancedMessage>& Message() const { return message_; }
    void SetMessage(std::shared_ptr<InstancedMessage> message) { message_ = std::move(message); }
    std::shared_ptr<const VrcMessage2> Item() const { return TemplateOf(message_.get(), SO_VrcMessages); }
    ui::RectTransform* RectTransform() const { return GetNode().GetComponent<ui::RectTransform>(); }
    float Height() const;

    void UpdateVisual();
    // The widget shows another message, as a notice just made for it would: folded, its clocks started again.
    void Reuse(std::shared_ptr<InstancedMessage> message);
    // Whether showing the sub-screen `name` takes the message down (its visit criterion names it).
    static bool RemovedByVisit(const VrcMessage2* item, SubscreenName name);
    // Whether a reward message has given out all it held, and so goes.
    static bool RewardsGone(const InstancedMessage& message, const VrcMessage2* item);
    // Whether the message lasts as long as a timed offer: its notice watches the offer's clock.
    static bool WatchesOffer(const VrcMessage2* item);
    // The creation sound of the message's kind, unless effects are off.
    void PlayCreationSound();
    // The timed offer's records, looked up again after the player's purchase records changed.
    void OnFirebaseIAPDataUpdated();
    void UpdateTimeRemaining();
    void OnSubMatrixScreenUpdated(SubMatrixScreen* screen);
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
    void Update() override;

private:
    void ShowOpenState();
    void Trigger(const char* name);
    void LoadInto(ui::Image* image, const std::string& address);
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
    bool hearPurchases_ = false;
    ListenerTable listeners_;
    // Heard only while a timed offer waits for the player's purchase records.
    ListenerTable purchaseListeners_;
};

}  // namespace vr
