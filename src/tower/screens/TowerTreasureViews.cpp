/*
 * Shows the tower's treasures as a grid of tiles among the party's statistics and as a popup with
 * the details of one. The statistics modal walks the treasure catalogue, pairs each entry with the
 * party's own record by KeyId and hands both to a tile. A tapped tile passes them to a new popup,
 * has it draw itself and raises it onto the tower page's stack. The popup can also be fed from a
 * reward, and then asks for the stack to be removed once that reward is collected.
 */
#include "tower/screens/TowerModals.h"
#include "tower/screens/TowerModalParts.h"

#include "app/PageParts.h"
#include "app/modals/ModalBuild.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "common/AnalyticsManager.h"
#include "common/BigInteger.h"
#include "hunts/screens/CollectibleViews.h"
#include "loot/DropRestrictionHelpers.h"
#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/IDataSource.h"
#include "dungeons/records/Dungeon.h"
#include "platform/engine/Task.h"
#include "loot/RewardRoom.h"
#include "loot/records/RedeemRewardResponse.h"
#include "loot/records/RewardHistoryItem.h"
#include "loot/records/TypedRewards.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/Tween.h"
#include "tower/records/PartyTowerStats.h"
#include "tower/records/TowerCatalogue.h"
#include "tower/records/TowerCombatStatus.h"
#include "tower/records/TowerTreasureReward.h"

#include <algorithm>
#include <cmath>


namespace vr {

namespace pp = page_parts;
using namespace tower_modal_parts;

// ---- treasures and statistics ----

void TowerTreasurePopupScript::Bind(engine::AssetBinder& b) {
    TowerModal::Bind(b);
    b.Field("CurrentDataSource", CurrentDataSource);
    b.Field("SE_IRewardCollected", SE_IRewardCollected);
    b.Field("SE_RemoveModalStack", SE_RemoveModalStack);
}

void TowerTreasurePopupScript::Listen(ListenerTable& listeners) {
    listeners.Add(&SE_IRewardCollected, [this](const std::shared_ptr<IReward>& reward) { OnIRewardCollected(reward); });
}

// Compares unique ids, so collecting some other treasure leaves the popup up. Other kinds of
// reward fail the cast, and a popup opened from a tile has no Reward and ignores the event.
void TowerTreasurePopupScript::OnIRewardCollected(const std::shared_ptr<IReward>& reward) {
    const auto treasure = std::dynamic_pointer_cast<TowerTreasureReward>(reward);
    if (treasure && Reward && treasure->uniqueId == Reward->uniqueId) {
        RaiseIf(SE_RemoveModalStack, SubscreenName::TowerScreen);
    }
}

void TowerTreasurePopupScript::RenderContents(engine::Node* parent) {
    UpdateVisual();
    TowerModal::RenderContents(parent);
}

void TowerTreasurePopupScript::OnTreasureRestrictionNameLoaded(const std::shared_ptr<TowerTreasure>& treasure,
                                                               const std::string& key) {
    if (!treasure) {
        return;
    }
    // Kept on the shared treasure record, so the next popup for it finds the key and needs no
    // load. An empty key, from a dungeon that wasn't found, means the next draw asks again.
    treasure->RestrictionDisplayNameKey = key;
    // Only the record that asked takes the answer; a popup that moved on keeps its own.
    if (Item == treasure && FoundInParams) {
        FoundInParams->SetParameter("Loc", DungeonDropPlace(treasure->Restriction, pp::Translate(GetEngine(), key)));
    }
}

void TowerTreasurePopupScript::UpdateVisual() {
    // The first source found wins and is kept: an Item set by the caller, then the reward's, then
    // the owned record's. Fill these fields before the first draw, as later changes to Reward or
    // Treasure won't replace Item.
    if (!Item) {
        Item = Reward ? Reward->Item : Treasure ? Treasure->Item : nullptr;
    }
    const bool found = Treasure && Treasure->QuantityFound > 0;
    // The name is given away only for a reward or a treasure found at least once. A tile without
    // an owned record passes just Item, so its popup reads "UnknownTitle" and counts 0.
    if (TitleLocalize) {
        TitleLocalize->SetTerm(Item && (Reward || found) && !Item->DisplayNameKey.empty() ? Item->DisplayNameKey
                                                                                         : "UnknownTitle");
    }
    pp::Show(FoundNumRect, found);
    if (FoundNumParams) {
        FoundNumParams->SetParameter("Num", std::to_string(Treasure ? Treasure->QuantityFound : 0));
    }
    if (!Item) {
        return;
    }
    // Set for each restriction first, so a treasure tied to one dungeon has a text to show while
    // that dungeon's name is still loading.
    if (FoundInParams) {
        FoundInParams->SetParameter("Loc", DropRestrictionHelpers::LocalizedString(Item->Restriction));
    }
    if (Item->Restriction == DropRestriction::SpecificDungeon) {
        if (!Item->RestrictionDisplayNameKey.empty()) {
            OnTreasureRestrictionNameLoaded(Item, Item->RestrictionDisplayNameKey);
        } else if (IDataSource* gateway = CurrentDataSource ? CurrentDataSource->GameDataGateway() : nullptr;
                   gateway && !Item->RestrictionIdKey.empty()) {
            // The lambda captures nothing and takes its values as parameters, because those are
            // copied into the coroutine, while captures would die with the temporary lambda at the
            // first suspension. The handle tells whether the popup outlived the load, and the
            // shared pointer keeps the treasure alive. The gateway is a bare pointer and has to
            // outlive the load.
            [](engine::Handle<TowerTreasurePopupScript> self, IDataSource* source,
               std::shared_ptr<TowerTreasure> asked) -> engine::FireAndForget {
                const std::shared_ptr<Dungeon> dungeon = co_await source->GetDungeonById(asked->RestrictionIdKey);
                const std::string key = dungeon ? dungeon->DisplayNameKey : std::string();
                if (TowerTreasurePopupScript* live = self.Get()) {
                    live->OnTreasureRestrictionNameLoaded(asked, key);
                } else {
                    // The popup is gone, but the key is still stored for the next one.
                    asked->RestrictionDisplayNameKey = key;
                }
            }(engine::Handle<TowerTreasurePopupScript>(this), gateway, Item);
        }
    }
    if (Icon) {
        Icon->SetSprite(Item->IconName);
        Icon->color = CollectibleIconTint(Treasure && Treasure->QuantityFound == 0);
    }
    AnalyticsManager::LogEvent("ModalView", std::vector<AnalyticsParameter>{
                                                {std::string(cloud::ParameterNames::ItemName), std::string("MODAL_TowerTreasure")},
                                                {std::string(cloud::ParameterNames::ItemId), Item->KeyId}});
}

void TreasureWidgetScript::Bind(engine::AssetBinder& b) {
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
    b.Field("AddModalViewToStack", AddModalViewToStack);
}

// A record with a quantity of 0 counts as not found, the same as no record.
bool TreasureWidgetScript::Found() const {
    return OwnedTreasure && OwnedTreasure->QuantityFound > 0;
}

void TreasureWidgetScript::UpdateVisual() {
    const std::shared_ptr<TowerTreasure> shown = Found() && OwnedTreasure->Item ? OwnedTreasure->Item : Item;
    if (Icon && shown) {
        Icon->SetSprite(shown->IconName);
        Icon->color = CollectibleIconTint(!Found());
    }
}

void TreasureWidgetScript::TreasureDetailsButtonSelected() {
    RaiseIf(SE_RequestPlayButtonTap);
    TowerTreasurePopupScript* popup = TowerPopupModal.Instantiate();
    if (!popup) {
        return;
    }
    popup->Treasure = OwnedTreasure;
    // With an owned record the popup takes its item from there, which relies on the statistics
    // modal having linked the record to its catalogue entry.
    if (!OwnedTreasure) {
        popup->Item = Item;
    }
    popup->UpdateVisual();
    if (AddModalViewToStack) {
        AddModalViewToStack->Raise(popup, SubscreenName::TowerScreen, true);
    }
}

void TowerStatsModal::Bind(engine::AssetBinder& b) {
    TowerModal::Bind(b);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_TowerTreasure", SO_TowerTreasure);
    b.Field("SE_NewTowerTreasureFound", SE_NewTowerTreasureFound);
    b.Field("SE_InstanceTowerTreasureUpdated", SE_InstanceTowerTreasureUpdated);
}

void TowerStatsModal::Listen(ListenerTable& listeners) {
    listeners.Add(&SE_NewTowerTreasureFound, [this] { UpdateVisual(); });
    listeners.Add(&SE_InstanceTowerTreasureUpdated,
                  [this](const std::shared_ptr<InstancedTowerTreasure>&) { UpdateVisual(); });
}

void TowerStatsModal::RenderContents(engine::Node* parent) {
    AnalyticsManager::LogEvent("ModalView", cloud::ParameterNames::ItemName, "MODAL_TowerStats");
    ModalView::RenderContents(parent);
}

// Runs again on both treasure events and rebuilds the whole grid each time. Without a party the
// labels and tiles stay as they were.
void TowerStatsModal::UpdateVisual() {
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    if (!party) {
        return;
    }
    PartyTowerStats& stats = party->towerStats;
    const auto set = [](const engine::Handle<ui::LocalizedText>& text, const char* name, const std::string& value) {
        if (text) {
            text->SetParameter(name, value);
        }
    };
    set(AttemptsParams, "amt", QMBigInteger(BigInteger(stats.Attempts)).DisplayString(9, false));
    set(KillsParams, "amt", stats.kills.DisplayString(9, true));
    set(LandingParams, "amt", std::to_string(stats.HighestLandingAchieved));
    set(TreasuresParams, "amt", std::to_string(stats.acquiredTreasures.size()));
    set(TreasuresParams, "max", std::to_string(SO_TowerTreasure ? SO_TowerTreasure->Values()->size() : 0));
    set(SacrificesParams, "amt", std::to_string(stats.Sacrifices));
    // The old tiles have to go first, or each refresh would add a second set on top of them.
    DestroyChildren(TreasureGrid.Get());
    if (!TreasureGrid || !TreasureWidgetPrefab || !SO_TowerTreasure) {
        return;
    }
    int index = 0;
    for (const auto& treasure : *SO_TowerTreasure->Values()) {
        if (!treasure) {
            continue;
        }
        TreasureWidgetScript& tile = TreasureWidgetPrefab(*TreasureGrid);
        tile.GetNode().SetName("Treasure " + treasure->KeyId);
        if (auto* rt = tile.GetNode().GetComponent<ui::RectTransform>()) {
            // Four tiles to a row, 104 apart, with rows going down and so a negative y. Index 5 is
            // column 1 of row 1, at (116, -104).
            rt->SetAnchoredPosition({12.0f + static_cast<float>(index % 4) * 104.0f,
                                     -static_cast<float>(index / 4) * 104.0f});
        }
        // Counted only for entries that get a tile, so a null catalogue entry leaves no gap in the
        // grid.
        ++index;
        // Matched by KeyId, since the party's record and the catalogue entry are separate objects.
        // Null records are passed over.
        const auto owned = std::find_if(stats.acquiredTreasures.begin(), stats.acquiredTreasures.end(),
                                        [&](const auto& o) { return o && o->KeyId == treasure->KeyId; });
        if (owned != stats.acquiredTreasures.end()) {
            (*owned)->Item = treasure;
            tile.OwnedTreasure = *owned;
        }
        // Set for unfound treasures too, as the tile draws its icon from Item when it has no found
        // record.
        tile.Item = treasure;
        tile.UpdateVisual();
    }
}

}  // namespace vr
