/*
 * Draws an item onto whatever parts a tile or slot supplies, and answers the questions both share:
 * which item a slot holds, where a tile lies on screen and what a tap does. Each part is tested
 * before use, so callers may leave some out. A null item hides the icon and badges.
 */
#include "gear/screens/ItemParts.h"

#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "data/catalogue/records/VersionConfig.h"
#include "gear/records/GearConfigs.h"
#include "gear/records/GearLootTableItem.h"
#include "gear/screens/GearDisplayTables.h"
#include "platform/engine/Node.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <string>

namespace vr {

namespace {

// Takes a handle to a node or to a component; for a component it is the owning node that is
// switched.
template <class T>
void SetActive(const engine::Handle<T>& part, bool active) {
    if (!part) {
        return;
    }
    if constexpr (std::is_same_v<T, engine::Node>) {
        part->SetActive(active);
    } else {
        part->GetNode().SetActive(active);
    }
}

}  // namespace

void ShowItemParts(const std::shared_ptr<InstancedItem>& item, const ItemParts& parts,
                   const VersionConfigVariable* versionConfig) {
    const VersionConfig* config = versionConfig ? versionConfig->Value.get() : nullptr;
    if (ui::Image* icon = parts.icon.Get()) {
        std::string address = item ? item->IconName() : std::string();
        const std::int32_t bolts = config ? config->SpecialsConfig.EveBoltsPerGearUpgrade : 0;
        // The ultimate icon replaces the normal one when the item has reached level 1 and the
        // catalogue has ultimate data for it. If the resulting path is empty, the icon's node is
        // hidden and its old sprite stays unset.
        if (item && item->GetUltimateUpgradeLevel(bolts) >= 1 && item->BaseItem &&
            item->BaseItem->UltimateItemData) {
            address = item->BaseItem->UltimateItemData->IconPath;
        }
        icon->GetNode().SetActive(!address.empty());
        if (!address.empty()) {
            icon->SetSprite(address);
        }
    }
    // White shows the sprite untinted, which matters for slot frames that start out dark. With no
    // item the backing is left as it was, so resetting an emptied slot is up to the caller.
    if (ui::Image* backing = parts.backing.Get(); backing && item) {
        backing->SetSprite(RarityBackgroundFilename::GetRarityBackgroundFilename(item->Rarity));
        backing->color = {1.0f, 1.0f, 1.0f, 1.0f};
    }
    const bool showLevel = item && item->Level > 1;
    SetActive(parts.levelIndicator, showLevel);
    if (ui::Text* level = parts.level.Get()) {
        level->SetText(item ? std::to_string(item->Level) : std::string());
    }
    SetActive(parts.statsFull, item && config && item->StatsFull(config->GearLevelingConfig));
    SetActive(parts.forgeLock, item && item->ForgeLock);
}

ui::RectF GrownWorldRect(const engine::Component& tile, float grow) {
    const auto* rt = tile.GetNode().GetComponent<ui::RectTransform>();
    if (!rt) {
        return {};
    }
    // Half the growth goes to each side: x 100 and width 64 grown by 16 give x 92 and width 80. A
    // tile without a RectTransform yields a default rectangle.
    const ui::RectF r = rt->WorldRect();
    return {r.x - grow / 2.0f, r.y - grow / 2.0f, r.w + grow, r.h + grow};
}

std::shared_ptr<InstancedItem> ItemInLoadoutSlot(const PlayerCharacter& pc, LootSlot slot) {
    if (IsBonusLoadoutSlot(slot)) {
        // Bonus gear goes by position, not by the item's own Slot, and a list too short for the
        // index gives null. Regular gear is searched by Slot, and the first match wins.
        const std::size_t index = slot == LootSlot::Eleven ? 0 : 1;
        return index < pc.bonusGear.size() ? pc.bonusGear[index] : nullptr;
    }
    for (const auto& item : pc.gearLoadout) {
        if (item && item->Slot == slot) {
            return item;
        }
    }
    return nullptr;
}

void OnItemTileTapped(std::shared_ptr<InstancedItem> item, GameEvent* playTap,
                      const std::function<void(const std::shared_ptr<InstancedItem>&)>& openDetail) {
    if (!item) {
        return;
    }
    if (playTap) {
        playTap->Raise();
    }
    if (openDetail) {
        openDetail(item);
    }
}

}  // namespace vr
