/*
 * Fills a page with one card for each of the active character's upgrades that is priced in the
 * list's currency. Rebuild does all the work: it discards the old cards, filters and sorts the
 * upgrades, and has the UpgradeWidget factory make the new ones. It runs when the upgrade list
 * changes and when this page becomes the current screen, as long as the page is enabled.
 * UpgradesContainer and UpgradeWidget must be set beforehand.
 */
#include "buffs/screens/UpgradeScreens.h"

#include "app/PageParts.h"
#include "app/navigation/NavigationInstaller.h"
#include "buffs/records/BuffProducts.h"
#include "buffs/records/InstancedUpgrade.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "chests/records/PurchasedChest.h"
#include "common/AnalyticsManager.h"
#include "common/EnumNames.h"
#include "common/LocalizedStringExtensions.h"
#include "common/VaultreachNumberFormatter.h"
#include "data/gateway/FirebasePlayerData.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Log.h"
#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Tween.h"
#include "store/records/Products.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include "buffs/screens/UpgradeCardParts.h"

namespace vr {

namespace pp = page_parts;
using page_parts::BindAs;
using page_parts::Show;
using namespace upgrade_cards;

void UpgradeList::Bind(engine::AssetBinder& b) {
    SubMatrixScreen::Bind(b);
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SE_InstancedUpgradeListUpdated", SE_InstancedUpgradeListUpdated);
    b.Field("SE_CurrentScreenUpdated", SE_CurrentScreenUpdated);
}

void UpgradeList::Awake() {
    const engine::Handle<UpgradeList> self(*this);
    listeners_.Add(&SE_InstancedUpgradeListUpdated, [self] {
        if (self)
            self->Rebuild();
    });
    listeners_.Add(&SE_CurrentScreenUpdated, [self](SubMatrixScreen* screen) {
        // The page stays live while hidden; shown again it shows the stacks as they are.
        if (self && screen == self.Get())
            self->Rebuild();
    });
}

void UpgradeList::OnEnable() {
    // Listening starts before the base class's OnEnable, so an event raised from there is already
    // heard; OnDisable undoes the two in reverse order.
    listeners_.Enable();
    SubMatrixScreen::OnEnable();
}

void UpgradeList::OnDisable() {
    SubMatrixScreen::OnDisable();
    listeners_.Disable();
}

// Without a container or factory the old cards stay as they are. Without an active character they
// are removed and the page is left empty.
void UpgradeList::Rebuild() {
    engine::Node* container = UpgradesContainer.Get();
    if (!container || !UpgradeWidget) {
        return;
    }
    for (const auto& child : container->Children()) {
        child->Destroy();
    }
    const auto pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    if (!pc) {
        return;
    }
    std::vector<std::shared_ptr<InstancedUpgrade>> upgrades;
    for (const auto& upgrade : pc->instancedUpgrades) {
        if (upgrade && upgrade->Item && upgrade->Item->Currency == ListCurrency()) {
            upgrades.push_back(upgrade);
        }
    }
    // A stable sort keeps upgrades with equal SortOrder in the character's own order: A(2), B(1),
    // C(1) becomes B, C, A.
    std::stable_sort(upgrades.begin(), upgrades.end(),
                     [](const auto& a, const auto& b) { return a->Item->SortOrder < b->Item->SortOrder; });
    for (const auto& upgrade : upgrades) {
        UpgradeCard& card = UpgradeWidget(*container);
        card.GetNode().SetName("UpgradeCard " + upgrade->Item->IdKey);
        // Item goes in before UpdateVisual, which returns without painting when there is none.
        card.Item = upgrade;
        card.UpdateVisual();
    }
}

}  // namespace vr
