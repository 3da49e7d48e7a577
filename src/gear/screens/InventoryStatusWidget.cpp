#include "gear/screens/InventoryStatusWidget.h"

#include "characters/records/PlayerCharacter.h"
#include "common/AnalyticsManager.h"
#include "data/catalogue/records/VersionConfig.h"
#include "framework/SubscreenName.h"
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

void InventoryStatusWidget::Bind(engine::AssetBinder& b) {
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SE_InventoryUpdatedGameEvent", SE_InventoryUpdatedGameEvent);
    b.Field("SE_RequestSetSubscreenByName", SE_RequestSetSubscreenByName);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
    b.Field("SE_RequestPlayPageSwipe", SE_RequestPlayPageSwipe);
}

void InventoryStatusWidget::Awake() {
    const engine::Handle<InventoryStatusWidget> self(*this);
    listeners_.Add(&SE_InventoryUpdatedGameEvent, [self](const ListRef<std::shared_ptr<InstancedItem>>& items) {
        if (self)
            self->OnInventoryUpdated(items);
    });
}

void InventoryStatusWidget::OnEnable() {
    listeners_.Enable();
    OnInventoryUpdated(nullptr);
}

void InventoryStatusWidget::OnInventoryUpdated(const ListRef<std::shared_ptr<InstancedItem>>& items) {
    std::size_t count = 0;
    if (items) {
        count = items->size();
    } else {
        const PlayerCharacter* pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value.get() : nullptr;
        if (!pc) {
            return;
        }
        count = pc->inventory.size();
    }
    const std::int32_t max = SO_VersionConfig && SO_VersionConfig->Value
                                 ? SO_VersionConfig->Value->InventoryConfig.BaseInventoryMax
                                 : 0;
    fill_ = max > 0 ? static_cast<double>(count) / static_cast<double>(max) : 1.0;
    if (ui::Text* text = CountText.Get()) {
        text->SetText(std::to_string(count) + " / " + std::to_string(std::max(max, 0)));
    }
    if (ui::Image* image = GaugeImage.Get()) {
        const bool red = fill_ >= 1.0;
        const bool orange = !red && fill_ >= kOrangeFrom;
        image->color = red ? RedGaugeColor : orange ? OrangeGaugeColor : GreenGaugeColor;
        const std::string& sprite = red ? RedGaugeSprite : orange ? OrangeGaugeSprite : GreenGaugeSprite;
        if (!sprite.empty()) {
            image->SetSprite(sprite);
        }
    }
    const ui::RectTransform* backing = GaugeBacking.Get();
    ui::RectTransform* gauge = Gauge.Get();
    if (!backing || !gauge) {
        return;
    }
    fromWidth_ = gauge->sizeDelta().x;
    elapsed_ = 0.0f;
}

void InventoryStatusWidget::Update() {
    ui::RectTransform* gauge = Gauge.Get();
    const ui::RectTransform* backing = GaugeBacking.Get();
    if (!gauge || !backing) {
        return;
    }
    // The target follows the backing's laid-out width, which a publication
    // made before the first layout does not know yet.
    const float target = static_cast<float>(std::clamp(fill_, 0.0, 1.0)) * backing->rect().w;
    elapsed_ = std::min(kSlideSeconds, elapsed_ + GetEngine().GetTime().unscaledDeltaTime());
    const float width = ui::Lerp(fromWidth_, target, elapsed_ / kSlideSeconds);
    if (width != gauge->sizeDelta().x) {
        gauge->SetSizeDelta({width, gauge->sizeDelta().y});
    }
}

void InventoryStatusWidget::OnNavToInventoryButtonSelected() {
    if (SE_RequestPlayButtonTap) {
        SE_RequestPlayButtonTap->Raise();
    }
    if (SE_RequestPlayPageSwipe) {
        SE_RequestPlayPageSwipe->Raise();
    }
    if (SE_RequestSetSubscreenByName) {
        SE_RequestSetSubscreenByName->Raise(SubscreenName::LoadoutScreen);
    }
    AnalyticsManager::LogEvent("ButtonSelect", cloud::ParameterNames::ItemName, "NavToLoadoutButton");
}

}  // namespace vr
