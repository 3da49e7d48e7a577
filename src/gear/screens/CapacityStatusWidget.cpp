/*
 * Drives a gauge that compares a held count with a capacity, leaving both numbers to the derived
 * class. Refresh works out the fill, writes the text and colour at once and restarts the slide;
 * Update then moves the bar a little each frame. Enabling the widget refreshes it from the active
 * character, while a published count can be passed in directly. BuildCapacityGauge makes the nodes
 * and sets the handles, without which Refresh and Update skip the visual parts.
 */
#include "gear/screens/CapacityStatusWidget.h"

#include "characters/records/PlayerCharacter.h"
#include "common/AnalyticsManager.h"
#include "data/catalogue/records/VersionConfig.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Tween.h"

#include <algorithm>

namespace vr {

namespace {

constexpr ui::Color kBacking{0.16f, 0.16f, 0.19f, 1.0f};
constexpr ui::Color kLabel{0.93f, 0.91f, 0.86f, 1.0f};
// Used twice: as the width of the count label and, with 8 units of gap, as the space the backing
// leaves for it.
constexpr float kCountWidth = 88.0f;

}  // namespace

void CapacityStatusWidget::BindShared(engine::AssetBinder& b) {
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SE_RequestSetSubscreenByName", SE_RequestSetSubscreenByName);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
    b.Field("SE_RequestPlayPageSwipe", SE_RequestPlayPageSwipe);
}

void CapacityStatusWidget::OnEnable() {
    listeners_.Enable();
    // Counts published while the widget was disabled were not followed, so the current one is read
    // from the character after listening resumes.
    Refresh(std::nullopt);
}

void CapacityStatusWidget::Refresh(std::optional<std::size_t> published) {
    const PlayerCharacter* pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value.get() : nullptr;
    // A published count is enough on its own, even a count of 0; the character is needed only when
    // none was passed, which keeps the dereference below valid.
    if (!published && !pc) {
        return;
    }
    const std::size_t count = published ? *published : HeldBy(*pc);
    const VersionConfig* config = SO_VersionConfig ? SO_VersionConfig->Value.get() : nullptr;
    const std::int32_t capacity = config ? CapacityIn(*config) : 0;
    // The fill is kept unclamped, so 45 held of 30 gives 1.5; Update limits it for the bar's
    // width.
    fill_ = capacity > 0 ? static_cast<double>(count) / static_cast<double>(capacity) : 1.0;
    if (ui::Text* text = CountText.Get()) {
        text->SetText(std::to_string(count) + " / " + std::to_string(std::max(capacity, 0)));
    }
    if (ui::Image* image = GaugeImage.Get()) {
        // Red is tested first, so the bands cannot overlap: with a capacity of 40, a count of 33
        // is green, 34 is exactly 0.85 and orange, and 40 is red.
        const bool red = fill_ >= 1.0;
        const bool orange = !red && fill_ >= kOrangeFrom;
        image->color = red ? RedGaugeColor : orange ? OrangeGaugeColor : GreenGaugeColor;
        const std::string& sprite = red ? RedGaugeSprite : orange ? OrangeGaugeSprite : GreenGaugeSprite;
        if (!sprite.empty()) {
            image->SetSprite(sprite);
        }
    }
    const ui::RectTransform* backing = GaugeBacking.Get();
    const ui::RectTransform* gauge = Gauge.Get();
    if (!backing || !gauge) {
        return;
    }
    // The slide starts from the width shown now, so a refresh in mid-slide carries on from there
    // without a jump.
    fromWidth_ = gauge->sizeDelta().x;
    elapsed_ = 0.0f;
}

void CapacityStatusWidget::Update() {
    ui::RectTransform* gauge = Gauge.Get();
    const ui::RectTransform* backing = GaugeBacking.Get();
    if (!gauge || !backing) {
        return;
    }
    // The target follows the backing's laid-out width, which a publication
    // made before the first layout does not know yet.
    const float target = static_cast<float>(std::clamp(fill_, 0.0, 1.0)) * backing->rect().w;
    // Elapsed time stops at the slide's length. From then on the ratio is 1 and the bar sits on
    // its target, following later changes of the backing's width. From 40 towards 100, half the
    // time gives 70.
    elapsed_ = std::min(kSlideSeconds, elapsed_ + GetEngine().GetTime().unscaledDeltaTime());
    const float width = ui::Lerp(fromWidth_, target, elapsed_ / kSlideSeconds);
    // The size is written only when it changes, so a resting gauge leaves its rectangle alone.
    if (width != gauge->sizeDelta().x) {
        gauge->SetSizeDelta({width, gauge->sizeDelta().y});
    }
}

// An event that is not bound is skipped and the rest still run; the analytics entry is logged
// either way.
void CapacityStatusWidget::NavigateTo(SubscreenName page, std::string_view buttonName) const {
    if (SE_RequestPlayButtonTap) {
        SE_RequestPlayButtonTap->Raise();
    }
    if (SE_RequestPlayPageSwipe) {
        SE_RequestPlayPageSwipe->Raise();
    }
    if (SE_RequestSetSubscreenByName) {
        SE_RequestSetSubscreenByName->Raise(page);
    }
    AnalyticsManager::LogEvent("ButtonSelect", cloud::ParameterNames::ItemName, buttonName);
}

void BuildCapacityGauge(engine::Node& row, CapacityStatusWidget& widget) {
    engine::Node& backing = row.AddChild("GaugeBacking");
    auto& backingRect = backing.AddComponent<ui::RectTransform>();
    backingRect.Stretch({0.0f, 4.0f}, {-(kCountWidth + 8.0f), -4.0f});
    auto& backingImage = backing.AddComponent<ui::Image>();
    backingImage.skin = ui::ImageSkin::Plain;
    backingImage.color = kBacking;
    backingImage.raycastTarget = false;
    engine::Node& bar = backing.AddChild("Gauge");
    auto& barRect = bar.AddComponent<ui::RectTransform>();
    // Both horizontal anchors sit on the left edge, so the x of sizeDelta is the bar's actual
    // width, which Refresh reads and Update writes.
    barRect.SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
    barRect.SetPivot({0.0f, 0.5f});
    barRect.SetSizeDelta({0.0f, 0.0f});
    auto& barImage = bar.AddComponent<ui::Image>();
    barImage.skin = ui::ImageSkin::Plain;
    barImage.raycastTarget = false;
    widget.GaugeBacking = engine::Handle<ui::RectTransform>(&backingRect);
    widget.Gauge = engine::Handle<ui::RectTransform>(&barRect);
    widget.GaugeImage = engine::Handle<ui::Image>(&barImage);
    engine::Node& count = row.AddChild("Count");
    auto& countRect = count.AddComponent<ui::RectTransform>();
    countRect.SetAnchors({1.0f, 0.0f}, {1.0f, 1.0f});
    countRect.SetPivot({1.0f, 0.5f});
    countRect.SetSizeDelta({kCountWidth, 0.0f});
    auto& countText = count.AddComponent<ui::Text>();
    countText.SetFontSize(18.0f);
    countText.alignment = ui::TextAlign::MiddleRight;
    countText.color = kLabel;
    countText.raycastTarget = false;
    widget.CountText = engine::Handle<ui::Text>(&countText);
}

}  // namespace vr
