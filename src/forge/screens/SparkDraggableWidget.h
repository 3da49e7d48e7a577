#pragma once

// The spark and bolt tiles of the forge's Specials tab. Dragged onto the
// forge slot, a tile asks the gear manager to put one spark (bolt) into the
// forging item; anywhere else it plays the failure sound and glides home.
// Tiles are never used up: after a drop they shrink to nothing, glide back
// and grow again. Neither can be dragged without an Inconceivable forging
// item. The drop targets a tile heard of are kept by weak handle for that
// one drag only.

#include "app/navigation/EventHook.h"
#include "framework/GameEventAliases.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/Tween.h"
#include "platform/ui/Vec2.h"

#include <string>
#include <vector>

namespace vr {

namespace render {
class AudioSource;
}
class IDropZone;

// What the two tiles share; `Self` is the tile class, the payload of its
// selected and unselected events.
template <class Self>
class ForgeCurrencyTile : public engine::Component,
                          public ui::IBeginDragHandler,
                          public ui::IDragHandler,
                          public ui::IEndDragHandler {
public:
    static constexpr float kGlideSpeed = 4.0f;  // 1 / seconds of the glide home

    InstancedItemVariable* SO_CurrentlyForgingItem = nullptr;
    GameEventDropZone* DropZoneGameEvent = nullptr;
    GameEventOfT<Self*>* SelectedGameEvent = nullptr;
    GameEventOfT<Self*>* UnselectedGameEvent = nullptr;
    GameEventOfInstancedItemAndInt* SE_AddToGear = nullptr;
    GameEventBool* SE_InventoryItemDragging = nullptr;
    GameEventBool* SwipeEnabledGameEvent = nullptr;
    PlayerSettingsVariable* SO_PlayerSettings = nullptr;
    engine::Handle<render::AudioSource> DropFailedAudio;
    ui::Ease ease = ui::Ease::Linear;

    bool DraggingDisabled() const;
    bool IsGliding() const { return gliding_; }
    std::size_t AvailableDropZoneCount() const { return zones_.size(); }

    void OnBeginDrag(ui::PointerData& data) override;
    void OnDrag(ui::PointerData& data) override;
    void OnEndDrag(ui::PointerData& data) override;
    void OnGameEventDropZone(IDropZone* zone, bool doAdd);

protected:
    // "EveSparkDragDrop" or "EveBoltDragDrop".
    virtual const char* AnalyticsEvent() const = 0;
    void OnDisable() override;
    void Update() override;

private:
    struct Zone {
        engine::Handle<engine::Component> owner;
        IDropZone* zone = nullptr;
    };
    void ReplaceLootItem();

    bool dragging_ = false;
    bool gliding_ = false;
    float t_ = 0.0f;
    int initialSortOrder_ = 0;
    ui::Vec2 startPosition_{};
    ui::Vec2 from_{};
    std::vector<Zone> zones_;
    EventHook<IDropZone*, bool> dropZone_;
};

class SparkDraggableWidget : public ForgeCurrencyTile<SparkDraggableWidget> {
public:
    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "SparkDraggableWidget"; }

protected:
    const char* AnalyticsEvent() const override { return "EveSparkDragDrop"; }
};

class BoltDraggableWidget : public ForgeCurrencyTile<BoltDraggableWidget> {
public:
    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "BoltDraggableWidget"; }

protected:
    const char* AnalyticsEvent() const override { return "EveBoltDragDrop"; }
};

extern template class ForgeCurrencyTile<SparkDraggableWidget>;
extern template class ForgeCurrencyTile<BoltDraggableWidget>;

}  // namespace vr
