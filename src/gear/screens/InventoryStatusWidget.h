#pragma once

// The inventory capacity gauge: the share of `BaseInventoryMax` the active
// character's unequipped gear fills, green below 0.85, orange from 0.85 and
// red when full. The bar slides to a new width over a quarter of a second and
// never grows past its backing, even when the inventory holds more than its
// capacity; a capacity of 0 or less reads as full. Its button leads to the
// loadout page.

#include "data/catalogue/records/GameDataHolders.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/ui/DrawList.h"

#include <memory>
#include <string>

namespace vr {

namespace ui {
class Image;
class RectTransform;
class Text;
}  // namespace ui

struct InstancedItem;
struct PlayerCharacter;

class InventoryStatusWidget : public engine::Component {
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

    GameEventListInstancedItem* SE_InventoryUpdatedGameEvent = nullptr;
    GameEventOfSubscreenName* SE_RequestSetSubscreenByName = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    GameEvent* SE_RequestPlayPageSwipe = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "InventoryStatusWidget"; }

    void OnInventoryUpdated(const ListRef<std::shared_ptr<InstancedItem>>& items);
    void OnNavToInventoryButtonSelected();
    double Fill() const { return fill_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { listeners_.Disable(); }
    void Update() override;

private:
    ListenerTable listeners_;
    double fill_ = 0.0;
    float fromWidth_ = 0.0f;
    float elapsed_ = kSlideSeconds;
};

}  // namespace vr
