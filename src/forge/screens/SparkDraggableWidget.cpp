/*
 * Drives the dragging of a currency tile as a small state machine: OnBeginDrag sets dragging_,
 * OnEndDrag clears it and starts the glide, and Update ends the glide once the tile is home.
 * During the drag the tile gathers the drop zones it hears of in zones_; on release it tests its
 * rectangle against them and raises SE_AddToGear at the first forge zone hit. Hit or miss, the
 * tile then returns to startPosition_. The spark and bolt classes differ here only in the assets
 * they bind.
 */
#include "forge/screens/SparkDraggableWidget.h"

#include "app/AppAudioShell.h"
#include "app/records/VaultreachPlayerSettings.h"
#include "common/AnalyticsManager.h"
#include "forge/records/SpecialsRules.h"
#include "gear/records/InstancedItem.h"
#include "gear/screens/IDropZone.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/render/AudioSource.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace vr {

namespace {

constexpr int kDragSortOrder = 1000;

}  // namespace

template <class Self>
bool ForgeCurrencyTile<Self>::DraggingDisabled() const {
    // The vr:: prefix is needed: the bare name would find this member, which takes no arguments,
    // and not the free function. A missing variable and an empty slot both reach the rule as null.
    return vr::DraggingDisabled(SO_CurrentlyForgingItem ? SO_CurrentlyForgingItem->Value.get() : nullptr);
}

template <class Self>
void ForgeCurrencyTile<Self>::OnGameEventDropZone(IDropZone* zone, bool doAdd) {
    if (!zone) {
        return;
    }
    if (doAdd) {
        // The handle tells later whether the zone's component still lives; the raw pointer beside
        // it may dangle by then, so check owner before following it. The removal below compares
        // the pointer without following it.
        zones_.push_back({engine::Handle<engine::Component>(&zone->ZoneComponent()), zone});
        return;
    }
    const auto it = std::find_if(zones_.begin(), zones_.end(), [zone](const Zone& z) { return z.zone == zone; });
    if (it != zones_.end()) {
        zones_.erase(it);
    }
}

template <class Self>
void ForgeCurrencyTile<Self>::OnBeginDrag(ui::PointerData&) {
    // A drag begun during the glide would record a point on the way as startPosition_, and the
    // tile would lose its home.
    if (DraggingDisabled() || dragging_ || gliding_) {
        return;
    }
    dragging_ = true;
    zones_.clear();
    if (SE_InventoryItemDragging) {
        SE_InventoryItemDragging->Raise(true);
    }
    // Listening starts before the selected event goes out, so a zone that announces itself in
    // answer to that event is already heard.
    dropZone_.template Listen<&ForgeCurrencyTile::OnGameEventDropZone>(this, DropZoneGameEvent);
    if (SwipeEnabledGameEvent) {
        SwipeEnabledGameEvent->Raise(false);
    }
    if (auto* rt = GetNode().template GetComponent<ui::RectTransform>()) {
        startPosition_ = rt->position();
    }
    if (SelectedGameEvent) {
        SelectedGameEvent->Raise(static_cast<Self*>(this));
    }
    if (auto* canvas = GetNode().template GetComponent<ui::Canvas>()) {
        initialSortOrder_ = canvas->sortingOrder;
        canvas->overrideSorting = true;
        canvas->sortingOrder = kDragSortOrder;
    }
    AnalyticsManager::LogEvent(AnalyticsEvent(), "Action", "BeginDrag");
}

template <class Self>
void ForgeCurrencyTile<Self>::OnDrag(ui::PointerData& data) {
    if (!dragging_) {
        return;
    }
    if (auto* rt = GetNode().template GetComponent<ui::RectTransform>()) {
        rt->SetPosition(rt->position() + data.delta);
    }
}

template <class Self>
void ForgeCurrencyTile<Self>::OnEndDrag(ui::PointerData&) {
    if (!dragging_) {
        return;
    }
    dragging_ = false;
    // Listening stops before the unselected event is raised, so a zone that withdraws in answer to
    // it cannot empty zones_ before the hit test below.
    dropZone_.template Stop<&ForgeCurrencyTile::OnGameEventDropZone>(this, DropZoneGameEvent);
    auto* rt = GetNode().template GetComponent<ui::RectTransform>();
    const ui::RectF own = rt ? rt->WorldRect() : ui::RectF{};
    if (SwipeEnabledGameEvent) {
        SwipeEnabledGameEvent->Raise(true);
    }
    if (UnselectedGameEvent) {
        UnselectedGameEvent->Raise(static_cast<Self*>(this));
    }
    if (auto* canvas = GetNode().template GetComponent<ui::Canvas>()) {
        canvas->sortingOrder = initialSortOrder_;
        canvas->overrideSorting = initialSortOrder_ != 0;
    }
    bool applied = false;
    for (const Zone& z : zones_) {
        // owner comes first because z.zone may be followed only while its component lives. The
        // loop ends at the first forge zone hit, so overlapping zones still give one request for
        // one unit.
        if (!z.owner || !DropZoneHit(own, z.zone->ZoneRect()) || z.zone->ZoneType() != DropZoneType::Forge) {
            continue;
        }
        if (SE_AddToGear) {
            SE_AddToGear->Raise(SO_CurrentlyForgingItem ? SO_CurrentlyForgingItem->Value : nullptr, 1);
        }
        if (rt) {
            rt->SetLocalScale({0.0f, 0.0f});
        }
        applied = true;
        break;
    }
    zones_.clear();
    AnalyticsManager::LogEvent(AnalyticsEvent(), std::vector<AnalyticsParameter>{
                                                     {"Action", "EndDrag"},
                                                     {"ItemReturned", applied ? "False" : "True"},
                                                 });
    if (applied) {
        // A hit reports the end of the drag here and again when the glide ends; a miss reports it
        // only at the end of the glide.
        if (SE_InventoryItemDragging) {
            SE_InventoryItemDragging->Raise(false);
        }
    } else {
        PlaySoundEffect(DropFailedAudio.Get(), SO_PlayerSettings);
    }
    ReplaceLootItem();
}

template <class Self>
void ForgeCurrencyTile<Self>::ReplaceLootItem() {
    auto* rt = GetNode().template GetComponent<ui::RectTransform>();
    from_ = rt ? rt->position() : startPosition_;
    t_ = 0.0f;
    gliding_ = true;
}

template <class Self>
void ForgeCurrencyTile<Self>::Update() {
    if (!gliding_) {
        return;
    }
    // At speed 4 the glide takes 0.25 s: frames of 0.1 s give t_ 0.4, 0.8 and then 1.0, where min
    // cuts off 1.2. Unscaled time keeps it moving while the game's time scale is 0.
    t_ = std::min(1.0f, t_ + kGlideSpeed * GetEngine().GetTime().unscaledDeltaTime());
    auto* rt = GetNode().template GetComponent<ui::RectTransform>();
    if (rt) {
        const float u = ui::Evaluate(ease, t_);
        rt->SetPosition({ui::Lerp(from_.x, startPosition_.x, u), ui::Lerp(from_.y, startPosition_.y, u)});
    }
    if (t_ >= 1.0f) {
        gliding_ = false;
        if (rt) {
            rt->SetLocalScale({1.0f, 1.0f});
        }
        if (SE_InventoryItemDragging) {
            SE_InventoryItemDragging->Raise(false);
        }
    }
}

template <class Self>
void ForgeCurrencyTile<Self>::OnDisable() {
    if (dragging_) {
        dropZone_.template Stop<&ForgeCurrencyTile::OnGameEventDropZone>(this, DropZoneGameEvent);
        dragging_ = false;
    }
    zones_.clear();
    // A tile switched off half-way home is put back at once, full size.
    if (gliding_) {
        // Update cannot finish the glide while the tile is off, so its last step is done here,
        // closing false event included.
        gliding_ = false;
        if (auto* rt = GetNode().template GetComponent<ui::RectTransform>()) {
            rt->SetPosition(startPosition_);
            rt->SetLocalScale({1.0f, 1.0f});
        }
        if (SE_InventoryItemDragging) {
            SE_InventoryItemDragging->Raise(false);
        }
    }
}

// The member bodies are in this source and the header declares both instantiations extern, so
// other sources link to these two. A third tile class needs a line here and one there.
template class ForgeCurrencyTile<SparkDraggableWidget>;
template class ForgeCurrencyTile<BoltDraggableWidget>;

void SparkDraggableWidget::Bind(engine::AssetBinder& b) {
    b.Field("SO_CurrentlyForgingItem", SO_CurrentlyForgingItem);
    b.Field("DropZoneGameEvent", DropZoneGameEvent);
    b.Field("SpecialsGearSelectedGameEvent", SelectedGameEvent);
    b.Field("SpecialsUnselectedGameEvent", UnselectedGameEvent);
    b.Field("SE_AddSparkToGear", SE_AddToGear);
    b.Field("SE_InventoryItemDragging", SE_InventoryItemDragging);
    b.Field("SwipeEnabledGameEvent", SwipeEnabledGameEvent);
    b.Field("SO_PlayerSettings", SO_PlayerSettings);
}

void BoltDraggableWidget::Bind(engine::AssetBinder& b) {
    b.Field("SO_CurrentlyForgingItem", SO_CurrentlyForgingItem);
    b.Field("DropZoneGameEvent", DropZoneGameEvent);
    b.Field("BoltSelectedGameEvent", SelectedGameEvent);
    b.Field("BoltUnselectedGameEvent", UnselectedGameEvent);
    b.Field("SE_AddBoltToGear", SE_AddToGear);
    b.Field("SE_InventoryItemDragging", SE_InventoryItemDragging);
    b.Field("SwipeEnabledGameEvent", SwipeEnabledGameEvent);
    b.Field("SO_PlayerSettings", SO_PlayerSettings);
}

}  // namespace vr
