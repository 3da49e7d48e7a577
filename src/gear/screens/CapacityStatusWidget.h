#pragma once

// What the inventory and enchant capacity gauges share: the bar shows the
// share of a capacity that a count fills, green below 0.85, orange from
// 0.85 and red when full. The bar slides to a new width over a quarter of a
// second in unscaled time and never grows past its backing, even when the
// count passes the capacity; a capacity of 0 or less reads as full, since
// nothing more fits. The button of a gauge leads to the page of its list.

#include "data/catalogue/records/GameDataHolders.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/SubscreenName.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/ui/DrawList.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vr {

namespace engine {
class Node;
}

namespace ui {
class Image;
class RectTransform;
class Text;
}  // namespace ui

struct PlayerCharacter;
struct VersionConfig;

class CapacityStatusWidget : public engine::Component {
public:
    static constexpr float kSlideSeconds = 0.25f;
    static constexpr double kOrangeFrom = 0.85;

    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    VersionConfigVariable* SO_VersionConfig = nullptr;
    engine::Handle<ui::RectTransform> GaugeBacking;
    engine::Handle<ui::RectTransform> Gauge;
    engine::Handle<ui::Image> GaugeImage;
    engine::Handle<ui::Text> CountText;
    // Sprite addresses; empty, the gauge keeps a plain bar in the colour.
    std::string GreenGaugeSprite;
    std::string OrangeGaugeSprite;
    std::string RedGaugeSprite;
    ui::Color GreenGaugeColor{0.20f, 0.70f, 0.30f, 1.0f};
    ui::Color OrangeGaugeColor{0.95f, 0.55f, 0.10f, 1.0f};
    ui::Color RedGaugeColor{0.85f, 0.15f, 0.15f, 1.0f};

    GameEventOfSubscreenName* SE_RequestSetSubscreenByName = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    GameEvent* SE_RequestPlayPageSwipe = nullptr;

    double Fill() const { return fill_; }

protected:
    // The fields every gauge binds under the same names.
    void BindShared(engine::AssetBinder& binder);
    // The count a publication brought; without one, the active character's
    // own, and nothing without an active character.
    void Refresh(std::optional<std::size_t> published);
    // The button: the tap and page sounds, the page, then "ButtonSelect".
    void NavigateTo(SubscreenName page, std::string_view buttonName) const;
    virtual std::size_t HeldBy(const PlayerCharacter& pc) const = 0;
    virtual std::int32_t CapacityIn(const VersionConfig& config) const = 0;

    void OnEnable() override;
    void OnDisable() override { listeners_.Disable(); }
    void Update() override;

    // The publication the gauge follows, added by each gauge in Awake.
    ListenerTable listeners_;

private:
    double fill_ = 0.0;
    float fromWidth_ = 0.0f;
    float elapsed_ = kSlideSeconds;
};

// The gauge's look inside `row`: the backing with the bar left of the
// "count / capacity" text, wired into `widget`.
void BuildCapacityGauge(engine::Node& row, CapacityStatusWidget& widget);

}  // namespace vr
