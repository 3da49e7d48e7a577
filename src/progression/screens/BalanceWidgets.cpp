/*
 * Drives the on-screen balances of gold, XP and prestige points, and builds their node trees in
 * code. A builder makes an inactive node, adds and binds the widget, hands it its text and image
 * parts, then switches the node on. From then on a balance event calls the widget's refresh
 * method, which reads the current value afresh instead of taking it from the event. Gold and XP
 * refreshes may start an animation that Update carries on frame by frame, and disabling the widget
 * finishes it at once. The prestige point widgets have no animation and can also open a purchase
 * modal.
 */
#include "progression/screens/BalanceWidgets.h"

#include "app/modals/IModalView.h"
#include "characters/records/PlayerCharacter.h"
#include "common/BigIntegerNumericalFormatter.h"
#include "common/GoldBalance.h"
#include "common/LongFormatter.h"
#include "common/QMBigInteger.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "framework/SubscreenName.h"
#include "platform/engine/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progression/PrestigeMath.h"
#include "progression/screens/ScreenParts.h"

#include <algorithm>
#include <cmath>

namespace vr {

namespace {

using namespace progression_parts;

// Buttons call this before their real action; an unbound event is skipped, so the action still
// goes ahead.
void Tap(GameEvent* tap) {
    if (tap) {
        tap->Raise();
    }
}

// Both the maker and the event are checked before the maker runs, so no modal is made when there
// is no event to pass it on. A maker may also return null, and then nothing is raised.
void OpenBoostPurchase(const BoostPurchaseMaker& maker, const std::shared_ptr<PlayerCharacter>& pc,
                       GameEventOfIModalViewBool* add) {
    if (!maker || !add) {
        return;
    }
    if (IModalView* modal = maker(pc)) {
        add->Raise(modal, true);
    }
}

}  // namespace

// ---- gold

void GoldBalanceScript::Bind(engine::AssetBinder& b) {
    b.Field("SO_GoldEarned", SO_GoldEarned);
    b.Field("SO_GoldSpent", SO_GoldSpent);
    b.Field("ActiveCharGoldUpdatedGameEvent", ActiveCharGoldUpdatedGameEvent);
}

void GoldBalanceScript::Awake() {
    listeners_.Add(&ActiveCharGoldUpdatedGameEvent, [this] { OnGoldBalanceUpdated(); });
}

void GoldBalanceScript::OnEnable() {
    listeners_.Enable();
    // A balance loaded before this was shown is announced to no one.
    OnGoldBalanceUpdated();
}

// Finishing the count here leaves lastShown_ at the full target, so the refresh in the next
// OnEnable measures its difference from the right number.
void GoldBalanceScript::OnDisable() {
    listeners_.Disable();
    Settle();
}

BigInteger GoldBalanceScript::GoldBalance() const {
    // The vr:: qualifier is required, because inside the class the plain name finds this method
    // and hides the free function.
    return vr::GoldBalance(SO_GoldEarned, SO_GoldSpent);
}

void GoldBalanceScript::Show(const BigInteger& value) {
    if (ui::Text* text = GoldBalanceText.Get()) {
        text->SetText(BigIntegerNumericalFormatter::FormatNumberString(value, kDigits, true));
    }
}

// Ends a running count at its exact target and does nothing when none is running. During a count
// lastShown_ still holds the starting value, so it must be moved to target_ here or the next
// difference would include the same gain twice.
void GoldBalanceScript::Settle() {
    if (!counting_) {
        return;
    }
    counting_ = false;
    lastShown_ = target_;
    Show(lastShown_);
}

// Only a rise of more than kCountUpAbove is counted up; smaller rises and all falls are shown at
// once. Until an earned value exists the text is left as it is.
void GoldBalanceScript::OnGoldBalanceUpdated() {
    if (!SO_GoldEarned || !SO_GoldEarned->Value) {
        return;
    }
    // Must come before the difference is taken. If a count from 1000 to 6000 is running when the
    // balance becomes 6010, settling makes the new difference 10 rather than 5010.
    Settle();
    const BigInteger balance = GoldBalance();
    const BigInteger d = balance - lastShown_;
    if (d > BigInteger(kCountUpAbove)) {
        counting_ = true;
        target_ = balance;
        delta_ = d;
        t_ = 0.0f;
        return;
    }
    lastShown_ = balance;
    Show(balance);
}

void GoldBalanceScript::Update() {
    if (!counting_) {
        return;
    }
    // t_ is the finished share of the count, from 0 to 1. The last step goes through Settle, so
    // the final text is the exact balance and not an interpolated one.
    t_ = std::min(1.0f, t_ + GetTime().unscaledDeltaTime() / kTweenSeconds);
    if (t_ >= 1.0f) {
        Settle();
        return;
    }
    // The share is turned into whole millionths so that the sum stays in big integers, and the
    // multiplication comes before the division to keep small gains from vanishing. With lastShown_
    // 1000, delta_ 5000 and t_ 0.25, step is 250000 and the text shows 1000 + 1250 = 2250.
    constexpr std::int64_t kSteps = 1000000;
    const BigInteger step(static_cast<std::int64_t>(std::floor(static_cast<double>(t_) * kSteps)));
    Show(lastShown_ + delta_ * step / BigInteger(kSteps));
}

// ---- XP

void XPBalanceScript::Bind(engine::AssetBinder& b) {
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("ActiveCharXPUpdatedGameEvent", ActiveCharXPUpdatedGameEvent);
    b.Field("SE_RequestSetSubscreenByName", SE_RequestSetSubscreenByName);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
}

void XPBalanceScript::Awake() {
    listeners_.Add(&ActiveCharXPUpdatedGameEvent, [this] { OnXPBalanceUpdated(); });
}

void XPBalanceScript::OnEnable() {
    listeners_.Enable();
    OnXPBalanceUpdated();
}

// A bar caught in mid-tween jumps to its goal, so the tween that OnEnable starts next sets out
// from a settled width.
void XPBalanceScript::OnDisable() {
    listeners_.Disable();
    if (animating_) {
        animating_ = false;
        SetWidth(targetWidth);
    }
}

// Share of the level cost already covered, from 0 to 1. The two early returns also guarantee that
// both logarithms below are taken of positive numbers: a zero or negative cost is never above a
// positive balance, so it gives 1.
float XPBalanceScript::XpFraction(const BigInteger& balance, const BigInteger& cost) {
    if (balance.Sign() <= 0) {
        return 0.0f;
    }
    if (cost <= balance) {
        return 1.0f;
    }
    // Subtracting logarithms avoids converting either big integer to a double, which could
    // overflow. For a balance of 250 and a cost of 1000, 2.398 - 3 = -0.602, and 10 to that power
    // is about 0.25.
    const double ratio = std::pow(10.0, balance.Log10() - cost.Log10());
    return std::isfinite(ratio) ? std::clamp(static_cast<float>(ratio), 0.0f, 1.0f) : 0.0f;
}

// Without a fill image the bar counts as being at minWidth, so the tween still has a starting
// point.
float XPBalanceScript::Width() const {
    const ui::RectTransform* rect = XPFillImage.Get();
    return rect ? rect->sizeDelta().x : minWidth;
}

void XPBalanceScript::SetWidth(float width) {
    if (ui::RectTransform* rect = XPFillImage.Get()) {
        rect->SetSizeDelta({width, rect->sizeDelta().y});
    }
}

// The text changes at once, while the bar only gets a new goal here and is moved by Update. With
// no active character both keep their last state.
void XPBalanceScript::OnXPBalanceUpdated() {
    const PlayerCharacter* pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value.get() : nullptr;
    if (!pc) {
        return;
    }
    // A missing version config is replaced by a default one whose values are all 0, so the cost
    // calculation below always has a config to work on.
    const PrestigeConfig config =
        SO_VersionConfig && SO_VersionConfig->Value ? SO_VersionConfig->Value->PrestigeConfig : PrestigeConfig{};
    const BigInteger balance = pc->XPBalance();
    const BigInteger cost(GetCostToLevel(config, pc->CurrentLevel + 1));
    if (ui::Text* text = XPBalanceText.Get()) {
        text->SetText(BigIntegerNumericalFormatter::FormatNumberString(balance, 5, true) + "/" +
                      BigIntegerNumericalFormatter::FormatNumberString(cost, 5, true));
    }
    // Despite the name this is a fraction: 0.25 puts the goal a quarter of the way from minWidth
    // to maxWidth.
    XpPercentage = XpFraction(balance, cost);
    // A tween already running turns towards the new width from where it is.
    targetWidth = minWidth + (maxWidth - minWidth) * XpPercentage;
    from_ = Width();
    elapsed_ = 0.0f;
    animating_ = true;
}

void XPBalanceScript::Update() {
    if (!animating_) {
        return;
    }
    elapsed_ += GetTime().unscaledDeltaTime();
    const float width = from_ + (targetWidth - from_) * std::min(1.0f, elapsed_ / kTweenSeconds);
    // The second test ends the tween early when the bar is already at its goal, as after a refresh
    // that changed nothing. Otherwise the width moves linearly: from 20 to 100, half the time
    // gives 60.
    if (elapsed_ >= kTweenSeconds || width == targetWidth) {
        animating_ = false;
        SetWidth(targetWidth);
        return;
    }
    SetWidth(width);
}

void XPBalanceScript::OnButtonSelected() {
    Tap(SE_RequestPlayButtonTap);
    if (SE_RequestSetSubscreenByName) {
        SE_RequestSetSubscreenByName->Raise(SubscreenName::XPUpgradesScreen);
    }
}

// ---- prestige points

void PPBalanceButton::Bind(engine::AssetBinder& b) {
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SE_AddModalViewStack", SE_AddModalViewStack);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
    b.Field("SE_PrestigePointBalanceUpdated", SE_PrestigePointBalanceUpdated);
}

void PPBalanceButton::Awake() {
    listeners_.Add(&SE_PrestigePointBalanceUpdated, [this] { UpdateVisual(); });
}

// An event raised while the listeners were off did not reach this button, so the text is refreshed
// on every enable.
void PPBalanceButton::OnEnable() {
    listeners_.Enable();
    UpdateVisual();
}

void PPBalanceButton::UpdateVisual() {
    const PlayerCharacter* pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value.get() : nullptr;
    ui::Text* text = BalanceText.Get();
    if (pc && text) {
        text->SetText(LongFormatter::FormatNumberString(pc->PPBalance, 7, true));
    }
}

void PPBalanceButton::OnSpendButtonSelected() {
    // Keeps a shared pointer rather than the raw one used in UpdateVisual, since the maker takes
    // it and the character must outlive the events raised below.
    const auto pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    if (!pc) {
        return;
    }
    Tap(SE_RequestPlayButtonTap);
    OpenBoostPurchase(BoostPurchasePrefab, pc, SE_AddModalViewStack);
}

void PPBalanceWIdget::Bind(engine::AssetBinder& b) {
    b.Field("SE_AddModalViewStack", SE_AddModalViewStack);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
    b.Field("SE_PrestigePointBalanceUpdated", SE_PrestigePointBalanceUpdated);
}

void PPBalanceWIdget::Awake() {
    listeners_.Add(&SE_PrestigePointBalanceUpdated, [this] { UpdateVisual(); });
}

// Shows the character held in playerCharacter, not the active one that PPBalanceButton looks up.
// While it is null the text and the button keep their earlier state.
void PPBalanceWIdget::UpdateVisual() {
    if (!playerCharacter) {
        return;
    }
    if (ui::LocalizedText* params = BalanceParams.Get()) {
        params->SetParameter("x", std::to_string(playerCharacter->PPBalance));
    }
    if (ui::Button* spend = SpendButton.Get()) {
        // Spending is possible only with at least one point, so a zero or negative balance greys
        // out the button.
        spend->SetInteractable(playerCharacter->PPBalance > 0);
    }
}

void PPBalanceWIdget::OnSpendButtonSelected() {
    if (!playerCharacter) {
        return;
    }
    Tap(SE_RequestPlayButtonTap);
    OpenBoostPurchase(BoostPurchasePrefab, playerCharacter, SE_AddModalViewStack);
}

// ---- templates

namespace {

// The component has to exist before it can be bound, because its TypeName selects the part of the
// binder that belongs to it. Callers therefore keep the node inactive until this has returned.
template <class T>
T& AddBound(engine::Node& node, const engine::AssetBinder& binder) {
    T& widget = node.AddComponent<T>();
    engine::AssetBinder own = binder.ForComponent(widget.TypeName());
    widget.Bind(own);
    return widget;
}

// A balance box: a panel with an icon on the left and the value text.
ui::Text& BalanceBox(engine::Node& node, const std::string& icon) {
    Panel(node, {0.12f, 0.13f, 0.18f, 0.95f});
    engine::Node& iconNode = node.AddChild("Icon");
    auto& iconRect = iconNode.AddComponent<ui::RectTransform>();
    // Anchored and pivoted at the middle of the left edge, so the icon covers 6 to 34 units
    // across. The value text starts at 38, which leaves a gap of 4.
    iconRect.SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
    iconRect.SetPivot({0.0f, 0.5f});
    iconRect.SetSizeDelta({28.0f, 28.0f});
    iconRect.SetAnchoredPosition({6.0f, 0.0f});
    auto& image = iconNode.AddComponent<ui::Image>();
    image.preserveAspect = true;
    image.raycastTarget = false;
    image.SetSprite(icon);
    engine::Node& value = node.AddChild("Value");
    value.AddComponent<ui::RectTransform>().Stretch({38.0f, 0.0f}, {-6.0f, 0.0f});
    ui::Text& text = Label(value, 20.0f, ui::TextAlign::MiddleLeft);
    text.wrap = false;
    return text;
}

}  // namespace

GoldBalanceScript& BuildGoldBalance(engine::Node& parent, const engine::AssetBinder& binder) {
    engine::Node& node = parent.AddChild("GoldBalance");
    // Built switched off, so its listeners register with every field bound.
    node.SetActive(false);
    node.AddComponent<ui::RectTransform>().Stretch();
    ui::Text& text = BalanceBox(node, "Gold Icon 40x40");
    text.color = kGoldColour;
    text.SetText("0");
    auto& widget = AddBound<GoldBalanceScript>(node, binder);
    widget.GoldBalanceText = text;
    // Comes after GoldBalanceText is set, because the refresh on enabling writes to that text.
    node.SetActive(true);
    return widget;
}

XPBalanceScript& BuildXPBalance(engine::Node& parent, const engine::AssetBinder& binder) {
    engine::Node& node = parent.AddChild("XPBalance");
    // Built switched off, so its listeners register with every field bound.
    node.SetActive(false);
    node.AddComponent<ui::RectTransform>().Stretch();
    Panel(node, {0.12f, 0.13f, 0.18f, 0.95f});
    engine::Node& gauge = node.AddChild("Gauge");
    auto& gaugeRect = gauge.AddComponent<ui::RectTransform>();
    gaugeRect.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    gaugeRect.SetPivot({0.0f, 0.0f});
    gaugeRect.SetSizeDelta({XPBalanceScript::maxWidth, 8.0f});
    gaugeRect.SetAnchoredPosition({6.0f, 5.0f});
    auto& back = gauge.AddComponent<ui::Image>();
    back.color = {0.05f, 0.05f, 0.08f, 1.0f};
    back.raycastTarget = false;
    engine::Node& fill = gauge.AddChild("Fill");
    auto& fillRect = fill.AddComponent<ui::RectTransform>();
    // Both horizontal anchors sit on the left edge, so sizeDelta.x is the fill's real width, which
    // Width and SetWidth rely on. Vertically it stretches with the gauge, hence the height of 0
    // below.
    fillRect.SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
    fillRect.SetPivot({0.0f, 0.5f});
    fillRect.SetSizeDelta({XPBalanceScript::minWidth, 0.0f});
    auto& fillImage = fill.AddComponent<ui::Image>();
    fillImage.color = {0.35f, 0.75f, 1.0f, 1.0f};
    fillImage.raycastTarget = false;
    engine::Node& value = node.AddChild("Value");
    value.AddComponent<ui::RectTransform>().Stretch({6.0f, 12.0f}, {-6.0f, 0.0f});
    ui::Text& text = Label(value, 18.0f, ui::TextAlign::MiddleLeft);
    text.wrap = false;
    auto& widget = AddBound<XPBalanceScript>(node, binder);
    widget.XPBalanceText = text;
    widget.XPFillImage = fillRect;
    // The listener holds a handle and tests it at each press, so a press after the widget is gone
    // does nothing.
    node.AddComponent<ui::Button>().onClick.AddListener([w = engine::Handle<XPBalanceScript>(widget)] {
        if (w) {
            w->OnButtonSelected();
        }
    });
    node.SetActive(true);
    return widget;
}

PPBalanceButton& BuildPPBalanceButton(engine::Node& parent, const engine::AssetBinder& binder,
                                      BoostPurchaseMaker boostPurchase) {
    engine::Node& node = parent.AddChild("PPBalanceButton");
    // Built switched off, so its listeners register with every field bound.
    node.SetActive(false);
    node.AddComponent<ui::RectTransform>().Stretch();
    ui::Text& text = BalanceBox(node, "Level Notice Icon");
    text.SetText("0");
    auto& widget = AddBound<PPBalanceButton>(node, binder);
    widget.BalanceText = text;
    widget.BoostPurchasePrefab = std::move(boostPurchase);
    node.AddComponent<ui::Button>().onClick.AddListener([w = engine::Handle<PPBalanceButton>(widget)] {
        if (w) {
            w->OnSpendButtonSelected();
        }
    });
    node.SetActive(true);
    return widget;
}

PPBalanceWIdget& BuildPPBalanceWidget(engine::Node& parent, const engine::AssetBinder& binder,
                                      BoostPurchaseMaker boostPurchase) {
    engine::Node& node = parent.AddChild("PPBalanceWidget");
    // Built switched off, so its listeners register with every field bound.
    node.SetActive(false);
    node.AddComponent<ui::RectTransform>().Stretch();
    Panel(node);
    engine::Node& label = node.AddChild("Balance");
    // The right inset of 130 makes room for the spend button: 120 wide, 4 from the edge, and a gap
    // of 6.
    label.AddComponent<ui::RectTransform>().Stretch({10.0f, 0.0f}, {-130.0f, 0.0f});
    auto& params = TermLabel(label, "PRG/PRG_PPBalance", 20.0f, ui::TextAlign::MiddleLeft);
    // The parameter name must match the one UpdateVisual sets, or the 0 would stay on screen.
    params.SetParameter("x", "0");
    engine::Node& spend = node.AddChild("SpendButton");
    auto& spendRect = spend.AddComponent<ui::RectTransform>();
    spendRect.SetAnchors({1.0f, 0.0f}, {1.0f, 1.0f});
    spendRect.SetPivot({1.0f, 0.5f});
    // The vertical anchors span the panel, so -8 means 8 less than its height, 4 at the top and 4
    // at the bottom.
    spendRect.SetSizeDelta({120.0f, -8.0f});
    spendRect.SetAnchoredPosition({-4.0f, 0.0f});
    // Added before the button is made, because the press handler captures a handle to this widget.
    auto& widget = AddBound<PPBalanceWIdget>(node, binder);
    widget.BalanceParams = params;
    widget.BoostPurchasePrefab = std::move(boostPurchase);
    widget.SpendButton = MakeButton(spend, "PRG/PRG_Spend", 20.0f, [w = engine::Handle<PPBalanceWIdget>(widget)] {
        if (w) {
            w->OnSpendButtonSelected();
        }
    });
    node.SetActive(true);
    return widget;
}

}  // namespace vr
