/*
 * Draws an event collectible in two places, a cell in a collection and the popup with its details,
 * and wires the popup to the modal stack. A cell passes its definition to the popup with SetItem,
 * while a reward tile passes a pending reward with SetReward; from then on the popup reads either
 * source through Shown(). Ownership is not kept by the cell: each draw looks the key id up again
 * in SO_InstancedEventCollectibles. Setters only store, so UpdateVisual or RenderContents has to
 * follow them.
 */
#include "events/screens/EventCollectibleViews.h"

#include "app/PageParts.h"
#include "app/modals/ModalBuild.h"
#include "common/AnalyticsManager.h"
#include "events/screens/EventScreenParts.h"
#include "hunts/screens/CollectibleViews.h"
#include "hunts/screens/HuntOverlay.h"
#include "loot/DropRestrictionHelpers.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"

#include <string>

namespace vr {

namespace es = event_screens;
namespace pp = page_parts;

void EventCollectiblePopupScript::Bind(engine::AssetBinder& b) {
    RewardCollectModal::Bind(b);
    b.Field("SO_InstancedEventCollectibles", SO_InstancedEventCollectibles);
    b.Field("SO_DungeonEvents", SO_DungeonEvents);
}

// Refreshed before the base class renders, so a popup that was only given SetItem, as the cell
// does, still shows its data.
void EventCollectiblePopupScript::RenderContents(engine::Node* parent) {
    UpdateVisual();
    ModalView::RenderContents(parent);
}

// Falls back to the definition inside the owned record and keeps it, so a later SetCollectible
// does not change an item that is already set.
std::shared_ptr<EventCollectible> EventCollectiblePopupScript::Item() {
    if (!item && collectible) {
        item = collectible->Collectible;
    }
    return item;
}

// A pending reward wins over an item set earlier. The result is null when no source is set, and
// callers must check for that.
std::shared_ptr<EventCollectible> EventCollectiblePopupScript::Shown() {
    return reward ? reward->Item : Item();
}

void EventCollectiblePopupScript::UpdateVisual() {
    const auto shown = Shown();
    if (!shown) {
        return;
    }
    if (ui::LocalizedText* title = TitleLocalize.Get()) {
        title->SetTerm(es::Term(shown->displayNameKey));
    }
    if (engine::Node* collect = CollectRect.Get()) {
        collect->SetActive(reward && !reward->IsRedeemed());
    }
    // Looked up after Shown(), because Item() may still need the record given by SetCollectible,
    // and this line replaces that record with the lookup's result.
    collectible = FindOwnedEventCollectible(SO_InstancedEventCollectibles, shown->keyId);
    if (engine::Node* found = FoundNumRect.Get()) {
        found->SetActive(collectible && !reward);
    }
    // The count belongs to the player's own record, so it is left out while the popup presents a
    // reward.
    if (collectible && !reward) {
        if (ui::LocalizedText* found = FoundNumParams.Get()) {
            found->SetParameter("Num", std::to_string(collectible->QuantityFound));
        }
    }
    OnCollectibleRestrictionNameLoaded("EVT/EVT_Events");
    if (engine::Node* vert = RewardsVert.Get()) {
        // UpdateVisual runs more than once on the same popup, for instance from the reward tile's
        // maker and again from RenderContents. Without clearing first, the threshold lines would
        // be added twice.
        ClearHuntRows(RewardsVert);
        const bool any = !shown->rewards.empty();
        if (engine::Node* rect = RewardsRect.Get()) {
            rect->SetActive(any);
        }
        if (engine::Node* caption = RewardInfoRect.Get()) {
            caption->SetActive(any);
        }
        AddThresholdLines(*vert, shown->rewards);
    }
    if (ui::Image* icon = Icon.Get()) {
        icon->color = CollectibleIconTint(collectible && collectible->QuantityFound == 0);
        icon->LoadSprite(shown->iconName);
    }
}

// The first event in list order that holds the set gives the name. An event matches by its
// ColSetId or by the IdKey of its attached set, so either one is enough.
std::string EventCollectiblePopupScript::EventNameTerm(const EventCollectible& definition) const {
    if (!SO_DungeonEvents) {
        return {};
    }
    for (const auto& event : *SO_DungeonEvents->Values()) {
        const bool holds = event && (event->ColSetId == definition.SetId ||
                                     (event->CollectibleSet && event->CollectibleSet->IdKey == definition.SetId));
        // A blank SetId must not match: an event whose ColSetId is blank too would compare equal
        // and lend its name to a collectible without a set.
        if (holds && !es::IsBlank(definition.SetId)) {
            return es::Term(event->DisplayNameKey);
        }
    }
    return {};
}

// The key is only stored on the definition, which other holders of the same pointer see as well.
// The text itself is built from the chest's place name and the event's name.
void EventCollectiblePopupScript::OnCollectibleRestrictionNameLoaded(const std::string& key) {
    const auto shown = Shown();
    if (!shown) {
        return;
    }
    shown->RestrictionDisplayNameKey = key;
    ui::LocalizedText* where = FoundInParams.Get();
    if (!where) {
        return;
    }
    // The second line names the event the collectible belongs to.
    const std::string eventName = EventNameTerm(*shown);
    const std::string place = DropRestrictionHelpers::LocalizedString(DropRestriction::GachaChest);
    // An event name that is missing or resolves to nothing leaves the place alone, with no empty
    // second line. With place "Chest" and name "Frost Fair" the parameter becomes two lines,
    // "Chest" and then "Frost Fair".
    const std::string name = eventName.empty() ? std::string() : es::ShownText(GetEngine(), eventName);
    where->SetParameter("Loc", name.empty() ? place : place + "\n" + name);
}

// The same object matches at once; a separate copy matches by its unique id. Blank ids are
// refused, since two unrelated rewards without an id would otherwise count as one. Null and other
// reward types fail the cast and give false.
bool EventCollectiblePopupScript::IsOwnReward(const std::shared_ptr<IReward>& collected) const {
    const auto other = std::dynamic_pointer_cast<EventCollectibleReward>(collected);
    if (!other || !reward) {
        return false;
    }
    if (other == reward) {
        return true;
    }
    const std::string id = other->UniqueId();
    return !es::IsBlank(id) && id == reward->UniqueId();
}

void EventCollectiblePopupScript::CollectWithoutReward() {
    Close();
}

// Takes off whatever modal is on top of the stack, without naming this popup, so it relies on the
// popup being the top one.
void EventCollectiblePopupScript::CloseButtonSelected() {
    PlayTap();
    if (SE_RemoveTopModalInStack) {
        SE_RemoveTopModalInStack->Raise();
    }
}

ModalTemplate<EventCollectiblePopupScript> MakeEventCollectiblePopupTemplate(engine::Scene& scene,
                                                                             const engine::AssetBinder& binder) {
    // The binder is captured by value because the template builds its popups later, when the
    // caller's reference may be gone.
    return {scene, "EventCollectiblePopup", [binder](engine::Node& root) -> EventCollectiblePopupScript& {
                auto& modal = BuildModalFrame<EventCollectiblePopupScript>(root, binder);
                modal.Container->SetAnchors({0.08f, 0.2f}, {0.92f, 0.8f});
                // Two lines where it is found: the kind of place and the event's name.
                const CollectiblePopupLayout parts = BuildCollectiblePopupFor(modal, 48.0f);
                parts.FoundNum->SetParameter("Num", "0");
                parts.FoundIn->SetParameter("Loc", "");
                return modal;
            }};
}

RewardDetailModals MakeEventCollectibleDetailModals(engine::Scene& scene, const engine::AssetBinder& binder) {
    RewardDetailModals modals;
    modals[RewardType::EventCollectible] = [popup = MakeEventCollectiblePopupTemplate(scene, binder)](
                                               const std::shared_ptr<IReward>& reward) -> IModalView* {
        const auto found = std::dynamic_pointer_cast<EventCollectibleReward>(reward);
        // The cast is checked first, so a reward of another type gives null without a popup being
        // built for it.
        EventCollectiblePopupScript* modal = found ? popup.Instantiate() : nullptr;
        if (modal) {
            modal->SetReward(found);
            modal->UpdateVisual();
        }
        return modal;
    };
    return modals;
}

// The address of the event field is registered, not its value: the field is still null in the
// constructor and Bind fills it later.
EventCollectibleWidget::EventCollectibleWidget() {
    listeners_.Add(&SE_InstancedEventCollectibleUpdated,
                   [this](const std::shared_ptr<InstancedEventCollectible>& owned) {
                       OnInstancedEventCollectibleUpdated(owned);
                   });
}

void EventCollectibleWidget::Bind(engine::AssetBinder& b) {
    b.Field("SO_InstancedEventCollectibles", SO_InstancedEventCollectibles);
    b.Field("SE_InstancedEventCollectibleUpdated", SE_InstancedEventCollectibleUpdated);
    b.Field("SE_AddModalToStack", SE_AddModalToStack);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
}

void EventCollectibleWidget::UpdateVisual() {
    ui::Image* icon = Icon.Get();
    if (!baseItem || !icon) {
        return;
    }
    // Any owned record gives the full colour here; its QuantityFound is not looked at.
    icon->color = CollectibleIconTint(!FindOwnedEventCollectible(SO_InstancedEventCollectibles, baseItem->keyId));
    icon->LoadSprite(baseItem->iconName);
    icon->GetNode().SetActive(true);
}

// Updates for other collectibles are dropped by key id. The record's own definition replaces the
// cell's when it has one, and the tint then comes from a new lookup, not from the record passed
// in.
void EventCollectibleWidget::OnInstancedEventCollectibleUpdated(const std::shared_ptr<InstancedEventCollectible>& owned) {
    if (!baseItem || !owned || owned->KeyId != baseItem->keyId) {
        return;
    }
    if (owned->Collectible) {
        baseItem = owned->Collectible;
    }
    UpdateVisual();
}

void EventCollectibleWidget::OnDetailsButtonSelected() {
    RaiseIf(SE_RequestPlayButtonTap);
    EventCollectiblePopupScript* popup = BaseItemModalPrefab ? BaseItemModalPrefab() : nullptr;
    if (!popup) {
        return;
    }
    // Set before the popup goes on the stack, since its RenderContents draws from this item.
    popup->SetItem(baseItem);
    RaiseIf(SE_AddModalToStack, static_cast<IModalView*>(popup), true);
}

}  // namespace vr
