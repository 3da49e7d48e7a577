/*
 * Connects one notice widget to the game's events. Bind registers the handlers and OnEnable starts
 * them; each then redraws from the message and its template, folds or unfolds the notice, or
 * raises a request for others to carry out. The template is looked up through Item() at each use,
 * not stored. For timed offers the shared state is prod and itemPurchaseData: UpdateVisual clears
 * them, OnFirebaseIAPDataUpdated fills them, and Update runs the countdown while both are set.
 */
#include "messages/screens/NoticeMiniWidget.h"

#include "app/navigation/SubMatrixScreen.h"
#include "app/navigation/SubscreenName.h"
#include "app/records/VaultreachPlayerSettings.h"
#include "common/AnalyticsManager.h"
#include "common/LocalizedStringExtensions.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "messages/MessageTemplateIndex.h"
#include "messages/records/VrcMessage2.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/localisation/Localization.h"
#include "platform/render/AudioSource.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UiSystem.h"
#include "store/records/StoreHolders.h"

#include <algorithm>
#include <cctype>

namespace vr {
namespace {

// An empty string counts as blank, since all_of holds on an empty range. The character is taken as
// unsigned because std::isspace is undefined for negative values.
bool Blank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    // Sizes are compared first because this form of std::equal reads as many characters from b as
    // a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The sub-screen a visit criterion names, spelled in any case.
bool NamesSubscreen(const std::string& removeId, SubscreenName name) {
    const std::string_view text = SubscreenNameText(name);
    // Without the empty test, a name that has no text would match a criterion whose RemoveId is
    // empty.
    return !text.empty() && SameIgnoringCase(removeId, text);
}

// The result points into the template's own list, so the caller must keep the template alive while
// using it. Later criteria of the same type are ignored.
const RemoveCriteria* FirstCriterion(const VrcMessage2* item, RemoveType type) {
    if (!item) {
        return nullptr;
    }
    const auto found = std::find_if(item->RemoveCriteria.begin(), item->RemoveCriteria.end(),
                                    [type](const RemoveCriteria& c) { return c.RemoveType == type; });
    return found != item->RemoveCriteria.end() ? &*found : nullptr;
}

}  // namespace

OfferTimeLeft TimeLeftText(std::int64_t remainingSeconds) {
    const std::int64_t left = std::max<std::int64_t>(0, remainingSeconds);
    // 93784 seconds split into 1 day, 2 hours, 3 minutes and 4 seconds; only the two largest units
    // are written, giving "1d2h". 3725 seconds give "1h2m", and 59 give "59s".
    const std::int64_t days = left / 86400;
    const std::int64_t hours = left / 3600 % 24;
    const std::int64_t minutes = left / 60 % 60;
    const std::int64_t seconds = left % 60;
    const auto n = [](std::int64_t v) { return std::to_string(v); };
    if (days >= 1) {
        // The text changes only once an hour at this size, so a rewrite every 1800 seconds is
        // enough.
        return {n(days) + "d" + n(hours) + "h", 1800.0f};
    }
    if (hours >= 1) {
        return {n(hours) + "h" + n(minutes) + "m", 30.0f};
    }
    if (minutes >= 1) {
        return {n(minutes) + "m" + n(seconds) + "s", 1.0f};
    }
    if (seconds >= 1) {
        return {n(seconds) + "s", 1.0f};
    }
    return {};
}

std::shared_ptr<const VrcMessage2> TemplateOf(const InstancedMessage* message,
                                              const VrcMessageListVariable* templates) {
    return message ? FindTemplate(templates, message->VrcMessageId) : nullptr;
}

bool ShowMessage(const InstancedMessage& message, const VrcMessage2* item, const MessageLabels& labels) {
    // Returns before touching a label, so without a template the labels keep what they showed.
    if (!item) {
        return false;
    }
    if (labels.Title) {
        labels.Title->SetTerm(LocalizedStringExtensions::ToI2LocalizationTerm(item->TitleKey));
    }
    if (labels.Desc) {
        // Parameters left from a message shown earlier would otherwise remain. The countdown's "t"
        // is one of them, so it has to be written after this call.
        labels.Desc->ClearParameters();
        for (const auto& rep : message.messageStringReplacements) {
            // A value may be a term (a dungeon's key name, say): it shows translated.
            const auto translated = localisation::Localization::Global().TryGetTranslation(rep.Value);
            // A missing or empty translation falls back to the raw value, so text that is not a
            // term appears as it stands.
            labels.Desc->SetParameter(rep.Key, translated && !translated->empty() ? *translated : rep.Value);
        }
        labels.Desc->SetTerm(LocalizedStringExtensions::ToI2LocalizationTerm(item->MessageKey));
    }
    // A key of spaces alone also means no button; the caption then keeps its former term.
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
    b.Field("SE_SubMatrixScreenUpdated", SE_SubMatrixScreenUpdated);
    b.Field("SE_FirebaseIAPDataUpdated", SE_FirebaseIAPDataUpdated);
    b.Field("SO_PlayerSettings", SO_PlayerSettings);
    b.Field("SO_FirebasePlayerData", SO_FirebasePlayerData);
    b.Field("SO_PlayerIAPData", SO_PlayerIAPData);
    b.Field("SO_QualifiedIAPs", SO_QualifiedIAPs);
    // The emptiness tests keep a second Bind from registering the same handlers twice. Purchases
    // have their own table because they are switched on separately, through hearPurchases_.
    if (purchaseListeners_.Empty()) {
        purchaseListeners_.Add(&SE_FirebaseIAPDataUpdated, [this] { OnFirebaseIAPDataUpdated(); });
    }
    if (listeners_.Empty()) {
        listeners_.Add(&SE_SubMatrixScreenUpdated, [this](SubMatrixScreen* screen) { OnSubMatrixScreenUpdated(screen); });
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
    // UpdateVisual may have set the flag while the widget was disabled; the listening then starts
    // here.
    if (hearPurchases_) {
        purchaseListeners_.Enable();
    }
}
void NoticeMiniWidget::OnDisable() {
    listeners_.Disable();
    if (hearPurchases_) {
        purchaseListeners_.Disable();
    }
}

void NoticeMiniWidget::Trigger(const char* name) {
    if (ui::Animator* animator = NoticesAnimator.Get()) {
        animator->SetTrigger(name);
    }
}

void LoadSpriteInto(engine::Engine& engine, ui::Image* image, const std::string& address) {
    ui::UiSystem* system = ui::UiSystem::Of(engine);
    if (!image || Blank(address) || !system) {
        return;
    }
    // The sprite may arrive after the image is gone, so the callback holds a handle it can test
    // instead of the raw pointer.
    system->Sprites().Request(address, [shown = engine::Handle<ui::Image>(image)](const ui::Sprite* sprite) {
        if (shown && sprite) {
            shown->SetSprite(*sprite);
            shown->color = {1.0f, 1.0f, 1.0f, 1.0f};
        }
    });
}

void NoticeMiniWidget::LoadInto(ui::Image* image, const std::string& address) {
    LoadSpriteInto(GetEngine(), image, address);
}

void NoticeMiniWidget::Update() {
    const float dt = GetTime().unscaledDeltaTime();
    if (OpenState == CurrentOpenState::Closed && !closing_) {
        // Zero stands for "no wait chosen yet". With the default 8 ± 2 the draw lies between 6 and
        // 10 seconds, and a new one is made after each bounce.
        if (chosenTime == 0.0f) {
            chosenTime = engine::Random::Game().RangeFloat(bounceInterval - bounceRange, bounceInterval + bounceRange);
        }
        t += dt;
        if (t >= chosenTime) {
            Trigger("Bounce");
            t = 0.0f;
            chosenTime = 0.0f;
        }
    } else {
        // Unfolding or closing drops the wait, so a notice folded again starts a full new one.
        t = 0.0f;
        chosenTime = 0.0f;
    }
    if (prod && itemPurchaseData) {
        const float scale = GetTime().timeScale();
        // Real seconds: the offer ends on the clock, whatever the game speed.
        expT += scale > 0.0f ? dt / scale : GetTime().unscaledDeltaTime();
        // The excess can be dropped without drift, because UpdateTimeRemaining works out the time
        // left from the clock and not from expT.
        if (expT >= updateInterval) {
            expT = 0.0f;
            UpdateTimeRemaining();
        }
    }
}

void NoticeMiniWidget::PlayCreationSound() {
    const auto& settings = SO_PlayerSettings ? SO_PlayerSettings->Value : nullptr;
    if (settings && settings->SFXDisabled) {
        return;
    }
    // Only a Hunt message with the Complete or Available trigger changes the clip. If that hunt
    // clip is empty nothing plays; there is no return to DefaultClip.
    std::string clip = DefaultClip;
    if (const auto item = Item(); item && item->SubCategory == MessageSubCategory::Hunt) {
        if (item->Trigger == MessageTrigger::Complete) {
            clip = HuntCompleteClip;
        } else if (item->Trigger == MessageTrigger::Available) {
            clip = HuntAvailableClip;
        }
    }
    render::AudioSource* audio = MessageAudio.Get();
    if (!audio || clip.empty()) {
        return;
    }
    audio->clip = clip;
    // Without settings the sound plays at full volume.
    audio->SetVolume(settings ? settings->RuntimeSFXVolume() : 1.0f);
    audio->Play();
}

void NoticeMiniWidget::OnFirebaseIAPDataUpdated() {
    const auto item = Item();
    const RemoveCriteria* offer = FirstCriterion(item.get(), RemoveType::PurchaseIAP);
    if (!offer) {
        return;
    }
    const std::string& id = offer->RemoveId;
    // Both are cleared before the search, so a record that is no longer found ends up null and not
    // left over from the last lookup.
    itemPurchaseData = nullptr;
    prod = nullptr;
    if (SO_PlayerIAPData) {
        for (const auto& purchase : SO_PlayerIAPData->Value()->Purchases()) {
            if (purchase && purchase->IdKey == id) {
                itemPurchaseData = purchase;
                break;
            }
        }
    }
    if (SO_QualifiedIAPs && SO_QualifiedIAPs->Values()) {
        for (const auto& product : *SO_QualifiedIAPs->Values()) {
            // A product without a positive duration has no end to count down to and is passed
            // over.
            if (product && product->IdKey == id && product->Duration > 0) {
                prod = product;
                break;
            }
        }
    }
    // A missing product and a missing purchase record each lead to a removal request; if both are
    // missing, both events are logged and one request is raised. Past these two blocks both
    // pointers are set.
    if (!prod) {
        AnalyticsManager::LogEvent("IAPNotFound", cloud::ParameterNames::ItemId, id);
        if (itemPurchaseData) {
            RequestRemoval();
            UpdateTimeRemaining();
            return;
        }
    }
    if (!itemPurchaseData) {
        AnalyticsManager::LogEvent("PlayerIAPDataNotFound", cloud::ParameterNames::ItemId, id);
        RequestRemoval();
        UpdateTimeRemaining();
        return;
    }
    const DateTimeOffset now =
        SO_FirebasePlayerData ? SO_FirebasePlayerData->RealCurrentTime() : DateTimeOffset::UtcNow();
    // The end moment itself counts as over: an offer first available at 12:00:00 with a duration
    // of 3600 is removed from 13:00:00 on.
    if (now >= itemPurchaseData->FirstAvailable.AddSeconds(prod->Duration)) {
        RequestRemoval();
    }
    UpdateTimeRemaining();
}

void NoticeMiniWidget::UpdateTimeRemaining() {
    if (!prod || !itemPurchaseData) {
        return;
    }
    const DateTimeOffset now =
        SO_FirebasePlayerData ? SO_FirebasePlayerData->RealCurrentTime() : DateTimeOffset::UtcNow();
    const std::int64_t remaining =
        itemPurchaseData->FirstAvailable.AddSeconds(prod->Duration).ToUnixTimeSeconds() - now.ToUnixTimeSeconds();
    // The pointers stay set, so an ended offer raises this again at every period until the widget
    // goes or is redrawn. The receiver must accept repeated requests.
    if (remaining <= 0) {
        RequestRemoval();
    }
    const OfferTimeLeft left = TimeLeftText(remaining);
    // Taking over the 0 of an ended offer would make Update call this method every frame.
    if (left.updateInterval > 0.0f) {
        updateInterval = left.updateInterval;
    }
    if (ui::LocalizedText* desc = DescLocalize.Get()) {
        desc->SetParameter("t", left.text);
    }
}

bool NoticeMiniWidget::RemovedByVisit(const VrcMessage2* item, SubscreenName name) {
    const RemoveCriteria* visit = FirstCriterion(item, RemoveType::VisitSubscreen);
    return visit && NamesSubscreen(visit->RemoveId, name);
}

bool NoticeMiniWidget::RewardsGone(const InstancedMessage& message, const VrcMessage2* item) {
    // An empty reward list is not enough by itself, since messages of other categories may carry
    // none; without a template the answer is false.
    return item && item->Category == MessageCategory::Reward && message.rewardList.empty();
}

bool NoticeMiniWidget::WatchesOffer(const VrcMessage2* item) {
    return FirstCriterion(item, RemoveType::PurchaseIAP) != nullptr;
}

// Visits arrive by two routes, the screen reported here and the name requested in
// OnNavigateToScreenByName; both apply the same test.
void NoticeMiniWidget::OnSubMatrixScreenUpdated(SubMatrixScreen* screen) {
    if (screen && RemovedByVisit(Item().get(), screen->SubscreenName)) {
        RequestRemoval();
    }
}

float NoticeMiniWidget::Height() const {
    return OpenState == CurrentOpenState::Open ? kExpandedHeight : kCollapsedHeight;
}

void NoticeMiniWidget::UpdateVisual() {
    if (!message_) {
        return;
    }
    const auto item = Item();
    if (!item) {
        return;
    }
    LoadInto(MiniIcon.Get(), item->MiniIcon());
    LoadInto(Icon.Get(), item->Icon());
    ShowMessage(*message_, item.get(),
                {TitleLocalize.Get(), DescLocalize.Get(), ActionButtonLocalize.Get(), ButtonHolder.Get()});
    // Same test as ShowMessage uses to hide the button, so no picture is requested for a hidden
    // one.
    if (!Blank(item->ButtonTextKey)) {
        LoadInto(ButtonImage.Get(), item->ButtonImage());
    }
    // Clearing these stops the countdown in Update; otherwise a reused widget would go on counting
    // the previous message's offer.
    prod = nullptr;
    itemPurchaseData = nullptr;
    if (!FirstCriterion(item.get(), RemoveType::PurchaseIAP)) {
        return;
    }
    const PlayerIAPData* data = SO_PlayerIAPData ? SO_PlayerIAPData->Value().get() : nullptr;
    // Without a "StarterBundle" entry among the purchases the lookup waits for the purchase event.
    // Running it now would request removal if the offer's own record were not there yet.
    if (data && std::any_of(data->Purchases().begin(), data->Purchases().end(),
                            [](const auto& p) { return p && p->IdKey == "StarterBundle"; })) {
        OnFirebaseIAPDataUpdated();
        return;
    }
    // The flag is not cleared again, even by Reuse. For a message without a purchase criterion the
    // handler simply returns.
    if (!hearPurchases_) {
        hearPurchases_ = true;
        // A disabled widget only records the wish; OnEnable acts on it.
        if (isActiveAndEnabled()) {
            purchaseListeners_.Enable();
        }
    }
}

void NoticeMiniWidget::Reuse(std::shared_ptr<InstancedMessage> message) {
    message_ = std::move(message);
    // Must be set before the resize below, because Height() reads it: closed gives 56, open 172.
    OpenState = CurrentOpenState::Closed;
    t = 0.0f;
    chosenTime = 0.0f;
    expT = 0.0f;
    updateInterval = 1.0f;
    // A redemption answer still due for the previous message would otherwise run the new message's
    // deep link.
    awaitingRedemption_ = false;
    pendingDeepLink_ = false;
    // OnActionButtonSelected may have switched the button off for the previous message.
    if (ui::Button* button = ActionButton.Get()) {
        button->SetInteractable(true);
    }
    if (engine::Node* body = Body.Get()) {
        body->SetActive(false);
    }
    if (ui::RectTransform* rect = RectTransform()) {
        rect->SetSizeDelta({rect->sizeDelta().x, Height()});
    }
    UpdateVisual();
}

// Folding is done directly, but unfolding goes through the event so that other open notices hear
// it too. This widget then opens in its own handler, OnRequestToggleMiniMessage.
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
    // With A open, a request for B reaches both: A folds because it is open, and B unfolds because
    // the message is its own. A request for a message already open folds it.
    if (item == message_ || OpenState == CurrentOpenState::Open) {
        ToggleOpenState();
    }
}

void NoticeMiniWidget::ToggleOpenState() {
    engine::Log::Info(std::string("ToggleOpenState : ") +
                      (OpenState == CurrentOpenState::Open ? "Open" : "Closed"));
    if (OpenState == CurrentOpenState::Open) {
        Trigger("Collapse");
        OpenState = CurrentOpenState::Closed;
    } else {
        // Drawn over its neighbours while it is open.
        GetNode().SetAsLastSibling();
        Trigger("Expand");
        OpenState = CurrentOpenState::Open;
    }
    // Comes after OpenState has changed, since body visibility and height are both read from it.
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
        // The link is raised first, while the message has not yet been given up for removal.
        ExecuteDeepLink();
        RequestRemoval();
        return;
    }
    engine::Log::Info("Category is reward");
    const MessageDeepLink& link = item->DeepLink;
    // With neither modal named, the rewards are redeemed first and the link waits for
    // OnRewardRedeemed. One name is enough to take the other branch, which raises the link at once
    // and requests no redemption here.
    if (Blank(link.ModalName) && Blank(link.ScreenModalName)) {
        if (SE_RequestPlayButtonTap) {
            SE_RequestPlayButtonTap->Raise();
        }
        // Both flags are set before the request is raised: an answer arriving during that call
        // would be ignored if awaitingRedemption_ were still false.
        pendingDeepLink_ = true;
        awaitingRedemption_ = true;
        if (ui::Button* button = ActionButton.Get()) {
            // Keeps a second tap from requesting the same rewards again.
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
    // Compares the objects, not their ids: an update carrying another instance with the same id is
    // ignored.
    if (!item || item != message_) {
        return;
    }
    if (RewardsGone(*message_, Item().get())) {
        RequestRemoval();
    } else {
        UpdateVisual();
    }
}

void NoticeMiniWidget::OnNavigateToScreenByName(SubscreenName name) {
    if (RemovedByVisit(Item().get(), name)) {
        RequestRemoval();
    }
}

void NoticeMiniWidget::Close() {
    if (closing_) {
        return;
    }
    // From here on Update stops the bounces and toggle requests are ignored. Nothing sets it back,
    // so a closing widget cannot be kept.
    closing_ = true;
    ui::RectTransform* rect = RectTransform();
    // With no rectangle there is nothing to slide, so the node is destroyed straight away.
    if (!rect) {
        GetNode().Destroy();
        return;
    }
    const ui::Vec2 from = rect->anchoredPosition();
    // Starting at x = 20, the notice slides to 620 in a quarter of a second, with y unchanged.
    const float to = from.x + kCloseDistance;
    // The node goes at the end of the frame in which the slide ends.
    StartRoutine(ui::Tween(GetTime(), from.x, to, kCloseSeconds, ui::Ease::EaseInOut,
                           [moved = engine::Handle<ui::RectTransform>(rect), from, to](float x) {
                               // The node may be destroyed by something else during the slide.
                               if (!moved) {
                                   return;
                               }
                               moved->SetAnchoredPosition({x, from.y});
                               // The exact comparison relies on the tween passing `to` itself as
                               // its last value; a last value merely close to it would leave the
                               // node in place.
                               if (x == to) {
                                   moved->GetNode().Destroy();
                               }
                           }, true));
}

}  // namespace vr
