/*
 * Runs a tile's whole drag: zones answer the selection raised at the start and are gathered in
 * drag_, and the drop turns the first usable hit into one request. The drop only asks; the removal
 * or refusal event settles it later, or while the request is still being raised, with
 * awaitingOutcome_ marking the tile that is waiting. The tile is itself a zone too, offered when
 * another tile of its stat is picked up. Update does nothing but carry the slide back.
 */
#include "gear/screens/EnchantItemWidget.h"

#include "common/AnalyticsManager.h"
#include "common/EnumNames.h"
#include "framework/SubscreenName.h"
#include "gear/records/InstancedEnchantItem.h"
#include "gear/screens/InstancedEnchantDetailModalView.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Tween.h"
#include "progression/records/BaseStat.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace vr {

namespace {

// Begin and end of a drag are logged under this one name and told apart by their "Action"
// parameter.
constexpr const char* kAnalyticsEvent = "EnchantDragDrop";

}  // namespace

// Must run before the tile is enabled, because the listener table then looks for the events these
// fields point to. EnchantSelectedGameEvent and EnchantItemSelectedGameEvent are separate fields
// here but are aliased to one asset, so a tile also hears its own selection.
void EnchantItemWidget::Bind(engine::AssetBinder& b) {
    b.Field("SE_EnchantItemDragging", SE_EnchantItemDragging);
    b.Field("SwipeEnabledGameEvent", SwipeEnabledGameEvent);
    b.Field("EnchantItemSelectedGameEvent", EnchantItemSelectedGameEvent);
    b.Field("EnchantItemUnselectedGameEvent", EnchantItemUnselectedGameEvent);
    b.Field("EnchantSelectedGameEvent", EnchantSelectedGameEvent);
    b.Field("AddEnchantToSlottedItemGameEvent", AddEnchantToSlottedItemGameEvent);
    b.Field("SE_SellEnchantItemForGold", SE_SellEnchantItemForGold);
    b.Field("SE_CombineTwoEnchants", SE_CombineTwoEnchants);
    b.Field("OtherDropZoneEvent", OtherDropZoneEvent);
    b.Field("DropZoneGameEvent", DropZoneGameEvent);
    b.Field("SE_InstancedEnchantRemoved", SE_InstancedEnchantRemoved);
    b.Field("SE_EnchantItemActionFailed", SE_EnchantItemActionFailed);
    b.Field("SE_AddModalViewScreenToStack", SE_AddModalViewScreenToStack);
    b.Field("SE_RequestPlayDrag", SE_RequestPlayDrag);
    b.Field("SE_RequestPlayDropFailed", SE_RequestPlayDropFailed);
}

EnchantItemWidget::EnchantItemWidget() {
    drag_.ease = ui::Ease::EaseInOut;
}

void EnchantItemWidget::Awake() {
    // The callbacks hold a weak handle rather than this, so an event raised after the tile is
    // destroyed finds nothing to call.
    const engine::Handle<EnchantItemWidget> self(*this);
    listeners_.Add(&DropZoneGameEvent, [self](IDropZone* zone, bool add) {
        if (self)
            self->OnDropZone(zone, add);
    });
    listeners_.Add(&EnchantSelectedGameEvent, [self](EnchantItemWidget* other) {
        if (self)
            self->OnOtherSelected(other);
    });
    listeners_.Add(&SE_InstancedEnchantRemoved, [self](const Enchant& e) {
        if (self)
            self->OnRemoved(e);
    });
    listeners_.Add(&SE_EnchantItemActionFailed, [self](const Enchant& e) {
        if (self)
            self->OnRefused(e);
    });
}

void EnchantItemWidget::OnEnable() {
    listeners_.Enable();
}

void EnchantItemWidget::OnDisable() {
    listeners_.Disable();
    // A disabled tile no longer hears the removal or refusal, so it must not still count as
    // waiting when it is enabled again.
    awaitingOutcome_ = false;
    dragging_ = false;
}

void EnchantItemWidget::SetEnchant(Enchant enchant) {
    item_ = std::move(enchant);
    UpdateVisual();
}

void EnchantItemWidget::UpdateVisual() {
    if (ui::Text* amount = EnchantText.Get()) {
        amount->SetText(item_ ? std::to_string(item_->Amount) : std::string());
    }
    if (ui::Text* stat = StatText.Get()) {
        stat->SetText(item_ ? std::string(EnumToName(StatNames, item_->Stat)) : std::string());
    }
}

ui::RectF EnchantItemWidget::ZoneRect() const {
    const auto* rt = GetNode().GetComponent<ui::RectTransform>();
    return rt ? rt->WorldRect() : ui::RectF{};
}

// Every listening tile hears the zones' announcements; only the one being dragged gathers them.
void EnchantItemWidget::OnDropZone(IDropZone* zone, bool add) {
    if (!dragging_ || !zone) {
        return;
    }
    drag_.OnDropZone(zone, add);
}

// The dragged tile's selection reaches the others here, and those with the same stat offer
// themselves as combine targets. They send no withdrawal later: the dragged tile forgets its zones
// when its next drag begins.
void EnchantItemWidget::OnOtherSelected(EnchantItemWidget* other) {
    if (other && other != this && other->Item() && item_ && other->Item()->Stat == item_->Stat &&
        OtherDropZoneEvent) {
        OtherDropZoneEvent->Raise(this, true);
    }
}

void EnchantItemWidget::OnTap() {
    // Unscaled: a paused or sped-up game must not change what a double tap is.
    const double now = GetEngine().GetTime().unscaledTime();
    if (!item_ || dragging_ || now - lastTap_ < kTapDebounceSeconds || !ItemDetailViewModalPrefab) {
        return;
    }
    // Taken before the modal is made, so a failed attempt counts as well. Taps at 10.0, 10.3 and
    // 10.6 open at the first and third: the second is 0.3 after the first and leaves lastTap_ at
    // 10.0, so the third is 0.6 away.
    lastTap_ = now;
    InstancedEnchantDetailModalView* modal = ItemDetailViewModalPrefab();
    if (!modal) {
        return;
    }
    modal->item = item_;
    modal->OpenedOnEnchantScreen = true;
    if (SE_AddModalViewScreenToStack) {
        SE_AddModalViewScreenToStack->Raise(modal, SubscreenName::EnchantsScreen, true);
    }
}

void EnchantItemWidget::OnBeginDrag(ui::PointerData& data) {
    auto* rt = GetNode().GetComponent<ui::RectTransform>();
    if (!rt || !item_) {
        return;
    }
    awaitingOutcome_ = false;
    // Begin and the flag must precede the selection raise below: zones answer inside that raise,
    // and OnDropZone drops answers while dragging_ is false.
    drag_.Begin(*rt, data.position);
    dragging_ = true;
    if (SE_EnchantItemDragging)
        SE_EnchantItemDragging->Raise(true);
    if (SE_RequestPlayDrag)
        SE_RequestPlayDrag->Raise();
    if (SwipeEnabledGameEvent)
        SwipeEnabledGameEvent->Raise(false);
    // The tile's own canvas lifts it over its neighbours for the drag; the order it had is kept
    // for OnEndDrag to put back.
    if (auto* canvas = GetNode().GetComponent<ui::Canvas>()) {
        savedSorting_ = canvas->sortingOrder;
        canvas->overrideSorting = true;
        canvas->sortingOrder = 1000;
    }
    if (EnchantItemSelectedGameEvent)
        EnchantItemSelectedGameEvent->Raise(this);
    AnalyticsManager::LogEvent(kAnalyticsEvent, "Action", "BeginDrag");
}

void EnchantItemWidget::OnDrag(ui::PointerData& data) {
    if (!dragging_) {
        return;
    }
    if (auto* rt = GetNode().GetComponent<ui::RectTransform>()) {
        drag_.Move(*rt, data.position);
    }
}

void EnchantItemWidget::OnEndDrag(ui::PointerData&) {
    if (!dragging_) {
        return;
    }
    // Stops taking announcements first: the unselect makes the zones withdraw.
    dragging_ = false;
    if (SwipeEnabledGameEvent)
        SwipeEnabledGameEvent->Raise(true);
    if (EnchantItemUnselectedGameEvent)
        EnchantItemUnselectedGameEvent->Raise(this);
    if (auto* canvas = GetNode().GetComponent<ui::Canvas>()) {
        canvas->sortingOrder = savedSorting_;
        canvas->overrideSorting = false;
    }
    // The log below reports what happened at the drop, so a request that is refused afterwards is
    // still logged as not returned. In that case OnRefused starts the slide, not this method.
    const bool handedOver = HandOver();
    AnalyticsManager::LogEvent(kAnalyticsEvent, std::vector<AnalyticsParameter>{
                                                    {"Action", "EndDrag"},
                                                    {"ItemReturned", handedOver ? "False" : "True"},
                                                });
    if (!handedOver) {
        if (SE_RequestPlayDropFailed)
            SE_RequestPlayDropFailed->Raise();
        StartReturn();
    }
    // Comes last because the screen may answer by asking for a list it held back, and the rebuild
    // that follows destroys this tile.
    if (SE_EnchantItemDragging)
        SE_EnchantItemDragging->Raise(false);
}

// Tries the hits in the order they answered and stops at the first that can take the enchant. A
// continue inside the switch moves on to the next zone, so an unusable hit does not block one
// behind it.
bool EnchantItemWidget::HandOver() {
    // A raise below may destroy zones: the live hits are taken first.
    const std::vector<IDropZone*> hits = drag_.Hits(ZoneRect());
    for (IDropZone* zone : hits) {
        // A shared copy, so the enchant outlives the raise even if a handler changes or clears
        // item_.
        const Enchant dragged = item_;
        switch (zone->ZoneType()) {
            case DropZoneType::Slot:
                if (!AddEnchantToSlottedItemGameEvent || !zone->ZoneSlottedItem())
                    continue;
                // Set before the raise, since the answer may arrive inside it and OnRemoved and
                // OnRefused ignore a tile that is not waiting.
                awaitingOutcome_ = true;
                AddEnchantToSlottedItemGameEvent->Raise(zone->ZoneSlottedItem(), dragged);
                return true;
            case DropZoneType::Sell:
                if (!SE_SellEnchantItemForGold)
                    continue;
                awaitingOutcome_ = true;
                SE_SellEnchantItemForGold->Raise(dragged);
                return true;
            case DropZoneType::EnchantItem: {
                auto* target = dynamic_cast<EnchantItemWidget*>(zone);
                // An enchant cannot be combined with itself. The stats are not compared again, as
                // tiles announce themselves only for a matching stat.
                if (!target || !target->Item() || target->Item() == dragged || !SE_CombineTwoEnchants)
                    continue;
                awaitingOutcome_ = true;
                SE_CombineTwoEnchants->Raise(target->Item(), dragged);
                return true;
            }
            default:
                continue;
        }
    }
    return false;
}

// Matches by record identity, not by stat or amount. Clearing the flag before destroying the node
// makes a second answer to the same drop fall through.
void EnchantItemWidget::OnRemoved(const Enchant& enchant) {
    if (!awaitingOutcome_ || !enchant || enchant != item_) {
        return;
    }
    awaitingOutcome_ = false;
    GetNode().Destroy();
}

void EnchantItemWidget::OnRefused(const Enchant& enchant) {
    if (!awaitingOutcome_ || !enchant || enchant != item_) {
        return;
    }
    awaitingOutcome_ = false;
    // The slide starts from where the tile was dropped, since nothing has moved it while it
    // waited.
    StartReturn();
}

void EnchantItemWidget::StartReturn() {
    if (auto* rt = GetNode().GetComponent<ui::RectTransform>()) {
        drag_.StartReturn(*rt);
    }
}

void EnchantItemWidget::Update() {
    if (!drag_.Returning()) {
        return;
    }
    if (auto* rt = GetNode().GetComponent<ui::RectTransform>()) {
        drag_.StepReturn(*rt, GetEngine().GetTime().unscaledDeltaTime());
    }
}

}  // namespace vr
