/*
 * Draws an item's icon, level, rarity colour and full-stats mark on a tile. UpdateVisual does all
 * the drawing from item_ and the bound version config, and can be called again whenever either
 * changes. The two delayed methods are routines around it: one redraws at the end of the frame,
 * the other hides the whole node after a wait.
 */
#include "forge/screens/ForgeScreenScript.h"

#include "app/PageParts.h"
#include "app/modals/FirstTimeModals.h"
#include "app/modals/ModalBuild.h"
#include "app/navigation/NavigationInstaller.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "common/AnalyticsManager.h"
#include "common/EnumNames.h"
#include "common/LocalizedStringExtensions.h"
#include "data/catalogue/records/VersionConfig.h"
#include "forge/records/PlayerCharacterSpecialPowers.h"
#include "forge/records/SpecialPower.h"
#include "forge/screens/EverleriumDetailsModal.h"
#include "forge/screens/ForgeItemsManagement.h"
#include "forge/screens/SparkDraggableWidget.h"
#include "gear/records/GearLootTableItem.h"
#include "gear/records/InstancedItem.h"
#include "gear/screens/LoadoutScreen.h"
#include "loot/records/DropConfig.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/render/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UiSystem.h"

#include <fmt/format.h>

#include <algorithm>

namespace vr {

namespace pp = page_parts;
using page_parts::BindAs;
using page_parts::Show;

void ForgeResultWidget::Bind(engine::AssetBinder& b) {
    b.Field("SO_VersionConfig", SO_VersionConfig);
}

void ForgeResultWidget::UpdateVisual() {
    const auto& item = item_;
    if (!item) {
        Show(StatsFullImage, false);
        Show(ItemImage, false);
        Show(LevelIndicatorPrefab, false);
        Show(RarityImage, false);
        if (LevelText) {
            LevelText->SetText("");
        }
        return;
    }
    const std::string icon = item->IconName();
    if (icon.empty()) {
        Show(ItemImage, false);
        return;
    }
    // Stays null without a loaded config, in which case the tile keeps the ordinary icon.
    const auto* specials = (SO_VersionConfig && SO_VersionConfig->Value ? &SO_VersionConfig->Value->SpecialsConfig : nullptr);
    // The ultimate icon needs both an upgrade level of at least 1, worked out from the bolts each
    // upgrade costs, and a base item that names such an icon. If either is lacking, the ordinary
    // icon is used.
    const bool ultimate = specials && item->GetUltimateUpgradeLevel(specials->EveBoltsPerGearUpgrade) >= 1 &&
                          item->BaseItem && item->BaseItem->UltimateItemData &&
                          !item->BaseItem->UltimateItemData->IconPath.empty();
    if (ItemImage) {
        ItemImage->SetSprite(ultimate ? item->BaseItem->UltimateItemData->IconPath : icon);
        ItemImage->GetNode().SetActive(true);
    }
    // Whether stats are full depends on the leveling config, so without one the mark stays hidden.
    const bool full = SO_VersionConfig && SO_VersionConfig->Value &&
                      item->StatsFull(SO_VersionConfig->Value->GearLevelingConfig);
    Show(StatsFullImage, full);
    Show(LevelIndicatorPrefab, item->Level > 1);
    if (LevelText) {
        LevelText->SetText(std::to_string(item->Level));
    }
    if (RarityImage) {
        // Without a UI system there is no theme to ask, and the image keeps its present colour.
        if (const auto* system = ui::UiSystem::Of(GetEngine())) {
            RarityImage->color = system->GetTheme().RarityColor(EnumToName(RarityNames, item->Rarity));
        }
        RarityImage->GetNode().SetActive(true);
    }
}

void ForgeResultWidget::DelayedUpdateVisual() {
    StartRoutine([](ForgeResultWidget& self) -> engine::Routine {
        // item_ is read after this wait, so an item set later in the same frame is the one drawn.
        co_await engine::EndOfFrame{};
        self.UpdateVisual();
    }(*this));
}

void ForgeResultWidget::DelayedHide(float seconds) {
    StartRoutine([](ForgeResultWidget& self, float wait) -> engine::Routine {
        co_await engine::WaitForSeconds{wait};
        // Only deactivates the node, so the tile can be used again; UpdateVisual does not
        // reactivate it, and the caller has to, as ForgingItemWidget::UpdateUI does.
        self.GetNode().SetActive(false);
    }(*this, seconds));
}

}  // namespace vr
