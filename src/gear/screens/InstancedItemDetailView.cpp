/*
 * Shows one gear item, either owned or offered by a reward, and turns its buttons into events. The
 * template function builds the rows and stores handles to them; UpdateVisual then rewrites them
 * from the item, the active character and the configs, so it can run again for a changed item.
 * Sales and collection do not close the view themselves: it asks for its removal when the matching
 * removed or collected event arrives. A reward's item takes precedence over a directly assigned
 * one throughout.
 */
#include "gear/screens/InstancedItemDetailView.h"

#include "app/modals/ModalBuild.h"
#include "characters/records/PlayerCharacter.h"
#include "common/AnalyticsManager.h"
#include "common/IntFormatter.h"
#include "common/LocalizedStringExtensions.h"
#include "data/catalogue/records/VersionConfig.h"
#include "forge/records/ForgeConfig.h"
#include "forge/records/SpecialPower.h"
#include "gear/records/GearLootTableItem.h"
#include "gear/records/InstancedItem.h"
#include "gear/screens/BaseItemDetailsModal.h"
#include "gear/screens/ModalRows.h"
#include "loot/records/DropConfig.h"
#include "loot/records/TypedRewards.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/localisation/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace vr {

using modalrows::ButtonRow;
using modalrows::Label;
using modalrows::Row;
using modalrows::TermLabel;

namespace {

constexpr std::int32_t kPriceDigits = 5;

// Rounds to one decimal and keeps a trailing zero, so 2 gives "2.0". The buffer size passed to
// snprintf bounds the output.
std::string OneDecimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// An unset or expired handle is skipped, so callers can switch optional rows without testing them
// first.
void Show(const engine::Handle<engine::Node>& node, bool on) {
    if (engine::Node* n = node.Get()) {
        n->SetActive(on);
    }
}

}  // namespace

void InstancedItemDetailView::Bind(engine::AssetBinder& b) {
    ModalView::Bind(b);
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SO_DropConfig", SO_DropConfig);
    b.Field("SO_ForgeConfig", SO_ForgeConfig);
    b.Field("SellItemGameEvent", SellItemGameEvent);
    b.Field("SE_SellItemForRenown", SE_SellItemForRenown);
    b.Field("SE_CollectIReward", SE_CollectIReward);
    b.Field("SE_IRewardCollected", SE_IRewardCollected);
    b.Field("SE_InstancedItemUpdated", SE_InstancedItemUpdated);
    b.Field("SE_InstancedItemRemoved", SE_InstancedItemRemoved);
    b.Field("SE_AddModalToStack", SE_AddModalToStack);
    b.Field("SE_RequestSetSubscreenByName", SE_RequestSetSubscreenByName);
    b.Field("SE_RemoveTopModalInStack", SE_RemoveTopModalInStack);
}

void InstancedItemDetailView::Awake() {
    const engine::Handle<InstancedItemDetailView> self(*this);
    listeners_.Add(&SE_InstancedItemRemoved, [self](const std::shared_ptr<InstancedItem>& removed) {
        const auto shown = self ? self->Shown() : nullptr;
        // Items are compared by value here, so a different object that compares equal to the shown
        // item also closes the view.
        if (shown && removed && *removed == *shown)
            self->AskRemoval();
    });
    listeners_.Add(&SE_IRewardCollected, [self](const std::shared_ptr<IReward>& reward) {
        // A reward is matched by identity. The cast takes the typed reward to its IReward base, so
        // both sides are addresses of the same kind of object.
        if (self && self->Reward && reward.get() == static_cast<IReward*>(self->Reward.get()))
            self->AskRemoval();
    });
}

void InstancedItemDetailView::OnEnable() {
    // The base is enabled before the listeners, and OnDisable undoes this in reverse, so no
    // listener runs while the base is disabled.
    ModalView::OnEnable();
    listeners_.Enable();
}

void InstancedItemDetailView::OnDisable() {
    listeners_.Disable();
    ModalView::OnDisable();
}

void InstancedItemDetailView::AskRemoval() {
    // Both listeners in Awake can fire for one item. Only the first call raises the event, since
    // it names no modal and a second one could remove whatever lies below.
    if (removalAsked_) {
        return;
    }
    removalAsked_ = true;
    if (SE_RemoveTopModalInStack) {
        SE_RemoveTopModalInStack->Raise();
    }
}

std::shared_ptr<InstancedItem> InstancedItemDetailView::Shown() const {
    // A reward that carries no item falls back to the assigned one. The result can still be null,
    // so callers must test it.
    return Reward && Reward->Item ? Reward->Item : Item;
}

void InstancedItemDetailView::RenderContents(engine::Node* parent) {
    // Runs before the base renders, so the rows already carry the item's values when they appear.
    UpdateVisual();
    AnalyticsManager::LogEvent("ModalView", cloud::ParameterNames::ItemName, "MODAL_GearInfo");
    ModalView::RenderContents(parent);
}

void InstancedItemDetailView::UpdateVisual() {
    const std::shared_ptr<InstancedItem> item = Shown();
    // With nothing to show, the panel is reduced through ShowOnlyClose. Everything after this
    // return can use the item without testing it.
    if (!item) {
        if (ui::RectTransform* panel = Container.Get()) {
            modalrows::ShowOnlyClose(panel->GetNode());
        }
        return;
    }
    auto& terms = localisation::Localization::Global();
    const VersionConfig* config = SO_VersionConfig ? SO_VersionConfig->Value.get() : nullptr;
    const PlayerCharacter* pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value.get() : nullptr;
    const GearLootTableItem* entry = item->BaseItem.get();
    // A missing config turns both thresholds into 0, which is why the progress lines further down
    // test them before dividing.
    const std::int32_t boltsPerUpgrade = config ? config->SpecialsConfig.EveBoltsPerGearUpgrade : 0;
    const std::int32_t sparksPerLevel = config ? config->SpecialsConfig.EveSparksPerLevel : 0;
    // Clamped so that a negative level counts as 0. Below, 0 selects the ordinary wording and 1 or
    // more the ultimate one.
    const std::int32_t ultimate = std::max(0, item->GetUltimateUpgradeLevel(boltsPerUpgrade));

    Show(ForgeLockCheck, item->ForgeLock);
    const std::int32_t max = config ? config->InventoryConfig.BaseInventoryMax : 0;
    // Full means at or above the limit: with a maximum of 50, 49 items leave room and 50 do not.
    // Without a config the limit is 0, so any character's inventory counts as full. The widening
    // keeps the comparison signed.
    const bool full = pc && static_cast<std::int64_t>(pc->inventory.size()) >= max;
    // These three rows lie on the same spot, so at most one may show. An unredeemed reward shows
    // the warning when the inventory is full and the collect button otherwise; no reward shows the
    // forge lock; a redeemed reward shows none of them.
    const bool pending = Reward && !Reward->IsRedeemed();
    Show(WarningTextRect, pending && full);
    Show(CollectRect, pending && !full);
    Show(ForgeLockRect, !Reward);

    if (ui::LocalizedText* price = GoldPriceParams.Get()) {
        // One branch is a temporary, so the whole expression is one, and binding it to the
        // reference keeps it alive to the end of this block. Without a config the modifier list is
        // empty.
        const auto& mods = config ? config->SellForGoldConfig.priceModifiers : std::vector<RarityFloatModifier>{};
        price->SetParameter("gld", IntFormatter::FormatNumberString(item->GetGoldSellingPrice(mods), kPriceDigits, false));
    }
    // A bonus of type None counts as no bonus, so the header is hidden and its parameters are left
    // alone.
    const bool bonus = entry && entry->PartyBonus && entry->PartyBonus->BonusType != PartyBonusType::None;
    Show(PartyBonusHeader, bonus);
    if (ui::LocalizedText* params = PartyBonusParams.Get(); params && bonus) {
        params->SetParameter("x", std::to_string(PartyBonusPercent(entry->PartyBonus->BonusAmount)));
        params->SetParameter("name", terms.GetTranslation(PartyBonusTerm(entry->PartyBonus->BonusType)));
    }
    if (ui::LocalizedText* title = ItemTitleTextLocalize.Get()) {
        // The ultimate name needs both a level of at least 1 and ultimate data in the catalogue
        // entry. An item lacking that data keeps its ordinary title.
        const bool ultimateLook = ultimate >= 1 && entry && entry->UltimateItemData;
        title->SetParameter("name", ultimateLook ? GearTitle(entry->UltimateItemData->DisplayNameKey, item->IdKey + "Ultimate")
                                                 : GearTitle(item->DisplayNameKey(), item->IdKey));
    }
    if (ui::LocalizedText* tierLevel = TierLevelParams.Get()) {
        tierLevel->SetParameter("tiernum", std::to_string(item->Tier));
        tierLevel->SetParameter("lvlnum", std::to_string(item->Level));
    }
    Show(SellForRenownRect, item->Rarity == Rarity::Inconceivable);
    if (ui::LocalizedText* rarity = RarityTextLocalize.Get()) {
        // A Common item has no rarity line. The other branch switches the line back on at its end,
        // because an earlier update may have hidden it.
        if (item->Rarity == Rarity::Common) {
            rarity->GetNode().SetActive(false);
        } else {
            const DropConfig* drops = SO_DropConfig ? SO_DropConfig->Value.get() : nullptr;
            // Stays 0 when the drop config is missing or has no row for this rarity; otherwise the
            // first matching row counts.
            double m = 0.0;
            if (drops) {
                for (const RarityFloatModifier& row : drops->GearRarity.RarityStatModifiers()) {
                    if (row.Rarity == item->Rarity) {
                        m = row.Modifier;
                        break;
                    }
                }
            }
            // An item with at least one ultimate level earns from a different row of the renown
            // table. The amount is written for other rarities too, but their renown row has been
            // hidden above.
            const RenownEarningType renownType =
                ultimate >= 1 ? RenownEarningType::SellUltimateItem : RenownEarningType::SellInconceivableItem;
            if (config) {
                for (const RenownEarningAmount& row : config->RenownConfig.RenownEarningTable) {
                    if (row.EarningType == renownType) {
                        if (ui::LocalizedText* renown = SellForRenownParams.Get())
                            renown->SetParameter("renown", std::to_string(row.Amount));
                        break;
                    }
                }
            }
            if (ultimate == 0) {
                rarity->SetTerm("GEAR/GEAR_RarityLine");
                rarity->SetParameter("rarity", RarityLocalized::GetRarityLocalizedName(item->Rarity));
                rarity->SetParameter("rmod", OneDecimal(m));
            } else {
                const double bonusMod = config ? config->SpecialsConfig.BonusModPerGearUpgrade : 0.0;
                rarity->SetTerm("UltimateTierStatMods");
                // The ultimate bonus adds to the rarity's modifier once per level: a modifier of
                // 2.0 with 0.5 per upgrade at level 3 shows "3.5".
                rarity->SetParameter("rmod", OneDecimal(m + bonusMod * ultimate));
                rarity->SetParameter("tiernum", std::to_string(ultimate));
            }
            rarity->GetNode().SetActive(true);
        }
    }
    if (engine::Node* vert = Vert.Get()) {
        // Stat rows are built anew on every update, so the old ones are removed first; otherwise a
        // second update would list the stats twice.
        for (const auto& row : vert->Children()) {
            row->Destroy();
        }
        int rows = 0;
        // Walking the name table gives the rows a fixed order, whatever the order of the item's
        // own stats. A stat the item lacks gets no row, and one applied twice shows its first
        // entry.
        for (const auto& [name, stat] : StatNames) {
            const auto applied = std::find_if(item->AppliedStats().begin(), item->AppliedStats().end(),
                                              [stat = stat](const BaseStat& s) { return s.Stat == stat; });
            if (applied == item->AppliedStats().end()) {
                continue;
            }
            ++rows;
            engine::Node& row = vert->AddChild("Stat " + std::string(name));
            row.AddComponent<ui::RectTransform>();
            row.AddComponent<ui::LayoutElement>().preferredHeight = 24.0f;
            ui::Text& text = Label(row, 18.0f);
            // The text must not catch pointer input meant for what lies around it.
            text.raycastTarget = false;
            auto& info = row.AddComponent<GearStatInfo>();
            info.SO_VersionConfig = SO_VersionConfig;
            info.Stats = Stats;
            // The row gets its own copy of the stat, so it does not point into the item's list,
            // which may change while the row exists.
            info.AppliedStat = std::make_shared<const BaseStat>(*applied);
            info.Item = item;
            info.InfoText = engine::Handle<ui::Text>(text);
            // Called last, once the config, stat, item and text it draws from are in place.
            info.UdpateVisual();
        }
        if (auto* element = vert->GetComponent<ui::LayoutElement>()) {
            // The column shrinks to the rows it holds: three stats give 72. The layout is
            // invalidated so that the rows below move to the new height.
            element->preferredHeight = 24.0f * static_cast<float>(rows);
            ui::RectTransform::InvalidateLayoutOf(*element);
        }
    }
    const bool inconceivable = item->Rarity == Rarity::Inconceivable;
    // Empty when the item has no catalogue entry or the entry has no special power. That emptiness
    // later hides the last two lines for items below Inconceivable.
    const std::string powerName = entry && entry->SpecialPower
                                      ? terms.GetTranslation(LocalizedStringExtensions::ToI2LocalizationTerm(
                                            entry->SpecialPower->DisplayNameKey))
                                      : std::string();
    ui::LocalizedText* special = SpecialLocalize.Get();
    ui::LocalizedText* specialInfo = SpecialInfoLocalize.Get();
    ui::LocalizedText* ultimateTier = UltimateTierLocalize.Get();
    ui::LocalizedText* ultimateInfo = UltimateInfoLocalize.Get();
    // The four lines form one block whose meaning changes with the rarity, so they are written
    // together or not at all.
    if (!special || !specialInfo || !ultimateTier || !ultimateInfo) {
        return;
    }
    // An Inconceivable item uses the lines for its special power and ultimate tier, while lower
    // rarities use them for forge progress and the power they could gain. Both branches set the
    // terms again, since the view may have shown the other kind before.
    if (inconceivable) {
        // Remains 0 if the character has no entry for this power, so the line then shows level 0
        // and the next level as 1.
        std::int64_t level = 0;
        if (pc && pc->specialPowers && entry) {
            for (const auto& power : pc->specialPowers->Powers()) {
                if (power && power->SpecialIdKey == entry->SpecialPowerId) {
                    level = power->CurrentPowerLevel;
                    break;
                }
            }
        }
        special->SetTerm("SpecialLevel");
        special->SetParameter("specialname", powerName);
        special->SetParameter("lvlnum", std::to_string(level));
        specialInfo->SetTerm("SpecialProgress");
        // Shows progress inside the current level, not the total: with 10 sparks per level, 23
        // applied give 3 of 10. The test avoids a division by zero when the config is missing.
        specialInfo->SetParameter("x", std::to_string(sparksPerLevel > 0 ? item->SparksApplied % sparksPerLevel : 0));
        specialInfo->SetParameter("y", std::to_string(sparksPerLevel));
        specialInfo->SetParameter("specialname", powerName);
        specialInfo->SetParameter("nxtlvl", std::to_string(level + 1));
        ultimateTier->SetTerm("UltimateTier");
        ultimateTier->SetParameter("ulttier", std::to_string(ultimate));
        ultimateInfo->SetTerm("UltimateTierInfo");
        // Counted like the sparks: with 5 bolts per upgrade, 12 applied give 2 of 5.
        ultimateInfo->SetParameter("x", std::to_string(boltsPerUpgrade > 0 ? item->BoltsApplied % boltsPerUpgrade : 0));
        ultimateInfo->SetParameter("y", std::to_string(boltsPerUpgrade));
        ultimateInfo->SetParameter("tiernum", std::to_string(ultimate + 1));
    } else {
        const ForgeConfig* forge = SO_ForgeConfig ? SO_ForgeConfig->Value.get() : nullptr;
        special->SetTerm("Forge");
        specialInfo->SetTerm("RarityProgress");
        specialInfo->SetParameter("x", std::to_string(item->RarityUpgradeProgress()));
        specialInfo->SetParameter("y", std::to_string(forge ? forge->UpgradeRequiredCount : 0));
        // Relies on the rarities being numbered consecutively in rising order. The highest one is
        // handled in the other branch, and a value without a row would give an empty name.
        specialInfo->SetParameter("nxtRarity", RarityLocalized::GetRarityLocalizedName(
                                                   static_cast<Rarity>(static_cast<int>(item->Rarity) + 1)));
        ultimateTier->SetTerm("Special");
        ultimateInfo->SetTerm("GearSpecialInfo");
        ultimateInfo->SetParameter("Rarity", RarityLocalized::GetRarityLocalizedName(Rarity::Inconceivable));
        ultimateInfo->SetParameter("SpecialName", powerName);
    }
    // Without a special power there is nothing to promise about one.
    ultimateTier->GetNode().SetActive(inconceivable || !powerName.empty());
    ultimateInfo->GetNode().SetActive(inconceivable || !powerName.empty());

    // Without a source for the current screen this is NotSet, which lets the inventory button
    // show.
    const SubscreenName current = CurrentSubscreen ? CurrentSubscreen() : SubscreenName::NotSet;
    // Reads back the state set near the top of this method, so it must stay after that decision.
    // While the item can be collected, the way to the inventory is not offered.
    const bool collectShown = CollectRect && CollectRect->activeSelf();
    Show(ViewInInventoryRect, !collectShown && current != SubscreenName::LoadoutScreen);
    if (ui::LocalizedText* view = ViewInInventoryLocalize.Get()) {
        // Searches by pointer, unlike the removal listener, so an equal but separate item counts
        // as not held.
        const bool holds = pc && std::find(pc->inventory.begin(), pc->inventory.end(), item) != pc->inventory.end();
        view->SetTerm(holds ? "BtnViewInInventory" : "BtnManageInventory");
    }
}

void InstancedItemDetailView::LogSale(bool renown) const {
    // The item is used without a test, so callers must have checked that one is shown, as both
    // sale handlers do.
    const auto item = Shown();
    std::vector<AnalyticsParameter> params{{std::string(cloud::ParameterNames::ItemId), item->IdKey},
                                           {"Location", "GearModal"},
                                           {"Tier", std::to_string(item->Tier)},
                                           {"Level", std::to_string(item->Level)}};
    if (renown) {
        params.push_back({"Action", "SellForRenown"});
    }
    AnalyticsManager::LogEvent("Gear_Sold", params);
}

void InstancedItemDetailView::OnSellForButtonSelected() {
    PlayTap();
    // Both ways to sell are hidden before either event goes out, so one item cannot be sold for
    // gold and again for renown.
    Show(SellButton, false);
    Show(SellForRenownButton, false);
    // The sale is logged only if it was actually raised. The view stays open until the removed
    // event for this item reaches the listener.
    if (const auto item = Shown(); item && SellItemGameEvent) {
        SellItemGameEvent->Raise(item);
        LogSale(false);
    }
}

void InstancedItemDetailView::OnSellForRenown() {
    PlayTap();
    Show(SellButton, false);
    Show(SellForRenownButton, false);
    // Follows the gold sale, with its own event and an extra action parameter in the log to tell
    // the two apart.
    if (const auto item = Shown(); item && SE_SellItemForRenown) {
        SE_SellItemForRenown->Raise(item);
        LogSale(true);
    }
}

void InstancedItemDetailView::OnCollectButtonSelected() {
    PlayTap();
    // Collecting and selling are both disabled before the request is raised, so an item on its way
    // to the inventory cannot be collected twice or sold meanwhile.
    if (ui::Button* collect = CollectButton.Get()) {
        collect->SetInteractable(false);
    }
    if (engine::Node* sell = SellButton.Get()) {
        if (auto* button = sell->GetComponent<ui::Button>())
            button->SetInteractable(false);
    }
    // With a reward the view waits for the collected event to close it. Without one, or without an
    // event to raise, there is nothing to wait for and it closes at once.
    if (Reward && SE_CollectIReward) {
        SE_CollectIReward->Raise(Reward);
    } else {
        CloseButtonSelected();
    }
}

void InstancedItemDetailView::OnForgeLockButtonSelected() {
    PlayTap();
    const auto item = Shown();
    if (!item) {
        return;
    }
    // The flag is flipped on the shared item itself, so other holders of the same object see it
    // immediately. The event then tells listeners about the change.
    item->ForgeLock = !item->ForgeLock;
    Show(ForgeLockCheck, item->ForgeLock);
    if (SE_InstancedItemUpdated) {
        SE_InstancedItemUpdated->Raise(item);
    }
}

void InstancedItemDetailView::OnBaseItemButtonSelected() {
    PlayTap();
    const auto item = Shown();
    // The catalogue modal needs an entry to show and a function to create it; lacking either, the
    // tap has no effect beyond its sound.
    if (!item || !item->BaseItem || !BaseItemModalPrefab) {
        return;
    }
    if (BaseItemDetailsModal* modal = BaseItemModalPrefab()) {
        // The entry is assigned before the modal goes on the stack, so it is there when the modal
        // is rendered.
        modal->item = item->BaseItem;
        if (SE_AddModalToStack) {
            SE_AddModalToStack->Raise(modal, true);
        }
    }
}

void InstancedItemDetailView::OnViewInventoryButtonSelected() {
    PlayTap();
    // The screen change is requested before this modal asks to be removed, and each step is
    // skipped if its event is unbound.
    if (SE_RequestSetSubscreenByName) {
        SE_RequestSetSubscreenByName->Raise(SubscreenName::LoadoutScreen);
    }
    if (SE_RemoveTopModalInStack) {
        SE_RemoveTopModalInStack->Raise();
    }
}

void InstancedItemDetailView::CloseButtonSelected() {
    PlayTap();
    if (SE_RemoveTopModalInStack) {
        SE_RemoveTopModalInStack->Raise();
    }
}

ModalTemplate<InstancedItemDetailView> MakeGearDetailModalTemplate(engine::Scene& scene,
                                                                   const engine::AssetBinder& binder,
                                                                   StatDisplay stats) {
    // The catalogue modal's template is made once and shared by all views from this template. The
    // captured pointer keeps it alive for as long as the builder or a view's callback can still
    // use it.
    auto catalogue = std::make_shared<ModalTemplate<BaseItemDetailsModal>>(
        MakeBaseItemDetailsModalTemplate(scene, binder, stats));
    return {scene, "InstancedItemDetailView",
            [binder, stats, catalogue](engine::Node& root) -> InstancedItemDetailView& {
                auto& modal = BuildModalFrame<InstancedItemDetailView>(root, binder);
                modal.Stats = stats;
                modal.BaseItemModalPrefab = [catalogue] { return catalogue->Instantiate(); };
                engine::Node& panel = *root.Find("Container");
                const engine::Handle<InstancedItemDetailView> self(modal);
                // Wraps a method as a button callback. The inner function copies the weak handle
                // and the method pointer, so it outlives this builder and does nothing once the
                // view is gone.
                const auto on = [self](void (InstancedItemDetailView::*method)()) {
                    return [self, method] {
                        if (self)
                            (self.Get()->*method)();
                    };
                };
                // A running offset from the panel's top. The title starts at 14, the tier line at
                // 54, the rarity line at 82 and the stat column at 110.
                float top = 14.0f;
                // Adds a text row of height 26 and moves the offset by 28, leaving a gap of 2. The
                // offset is captured by reference, so the order of the calls below is the order on
                // screen.
                const auto line = [&](const char* name, const char* term, float size = 18.0f) -> ui::LocalizedText& {
                    ui::LocalizedText& text = TermLabel(Row(panel, name, top, 26.0f), term, size);
                    top += 28.0f;
                    return text;
                };
                modal.ItemTitleTextLocalize = &TermLabel(Row(panel, "Title", top, 36.0f), "GEAR/GEAR_ItemTitle", 26.0f);
                top += 40.0f;
                modal.TierLevelParams = &line("TierLevel", "GEAR/GEAR_TierLevel");
                modal.RarityTextLocalize = &line("Rarity", "GEAR/GEAR_RarityLine");
                // Reserves room for eight stat rows of 24, the height UpdateVisual gives them. It
                // later reduces the column's preferred height to the rows actually present.
                engine::Node& vert = Row(panel, "Vert", top, 8.0f * 24.0f);
                auto& column = vert.AddComponent<ui::VerticalLayoutGroup>();
                // Keeps the stat rows at their own height instead of stretching a few of them over
                // the whole column.
                column.childForceExpandHeight = false;
                modal.Vert = engine::Handle<engine::Node>(vert);
                top += 8.0f * 24.0f + 4.0f;
                ui::LocalizedText& bonus = line("PartyBonus", "GEAR/GEAR_PartyBonus");
                modal.PartyBonusParams = &bonus;
                // The bonus line is both header and parameter text, so hiding the header hides the
                // whole line.
                modal.PartyBonusHeader = engine::Handle<engine::Node>(bonus.GetNode());
                modal.SpecialLocalize = &line("Special", "Forge");
                modal.SpecialInfoLocalize = &line("SpecialInfo", "RarityProgress", 16.0f);
                modal.UltimateTierLocalize = &line("UltimateTier", "Special");
                modal.UltimateInfoLocalize = &line("UltimateInfo", "GearSpecialInfo", 16.0f);
                top += 6.0f;
                constexpr float kButton = 40.0f;
                constexpr float kStep = 46.0f;
                engine::Node& sell = ButtonRow(panel, "SellButton", "GEAR/GEAR_SellForGold", top,
                                               on(&InstancedItemDetailView::OnSellForButtonSelected), kButton, 20.0f);
                modal.SellButton = engine::Handle<engine::Node>(sell);
                modal.GoldPriceParams = sell.Find("Label")->GetComponent<ui::LocalizedText>();
                top += kStep;
                engine::Node& renown = ButtonRow(panel, "SellForRenownRect", "GEAR/GEAR_SellForRenown", top,
                                                 on(&InstancedItemDetailView::OnSellForRenown), kButton, 20.0f);
                // Both handles refer to one node: UpdateVisual shows it by rarity, and the sale
                // handlers hide it. Another UpdateVisual after a sale would therefore show it
                // again for an Inconceivable item.
                modal.SellForRenownRect = engine::Handle<engine::Node>(renown);
                modal.SellForRenownButton = engine::Handle<engine::Node>(renown);
                modal.SellForRenownParams = renown.Find("Label")->GetComponent<ui::LocalizedText>();
                // The renown row, the collect row and the forge-lock row share one place: at most
                // one of the first two shows with the third hidden or the other way round.
                top += kStep;
                // Fixed once so that the lock, collect and warning rows are all built at the same
                // offset. The running offset moves on a single step after the three of them.
                const float shared = top;
                engine::Node& lock = ButtonRow(panel, "ForgeLockRect", "GEAR/GEAR_ForgeLock", shared,
                                               on(&InstancedItemDetailView::OnForgeLockButtonSelected), kButton, 20.0f);
                modal.ForgeLockRect = engine::Handle<engine::Node>(lock);
                engine::Node& check = lock.AddChild("ForgeLockCheck");
                auto& checkRect = check.AddComponent<ui::RectTransform>();
                checkRect.SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
                checkRect.SetSizeDelta({28.0f, 28.0f});
                checkRect.SetAnchoredPosition({24.0f, 0.0f});
                Label(check, 22.0f).SetText("✔");
                modal.ForgeLockCheck = engine::Handle<engine::Node>(check);
                engine::Node& collect = ButtonRow(panel, "CollectRect", "GEAR/GEAR_Collect", shared,
                                                  on(&InstancedItemDetailView::OnCollectButtonSelected), kButton, 20.0f);
                modal.CollectRect = engine::Handle<engine::Node>(collect);
                modal.CollectButton = collect.GetComponent<ui::Button>();
                ui::LocalizedText& warning = TermLabel(Row(panel, "WarningTextRect", shared, kButton),
                                                       "GEAR/GEAR_InventoryFull", 18.0f);
                modal.WarningTextRect = engine::Handle<engine::Node>(warning.GetNode());
                top += kStep;
                ButtonRow(panel, "BaseItemButton", "GEAR/GEAR_CatalogueEntry", top,
                          on(&InstancedItemDetailView::OnBaseItemButtonSelected), kButton, 20.0f);
                top += kStep;
                engine::Node& view = ButtonRow(panel, "ViewInInventory", "BtnViewInInventory", top,
                                               on(&InstancedItemDetailView::OnViewInventoryButtonSelected), kButton, 20.0f);
                modal.ViewInInventoryRect = engine::Handle<engine::Node>(view);
                modal.ViewInInventoryLocalize = view.Find("Label")->GetComponent<ui::LocalizedText>();
                top += kStep;
                ButtonRow(panel, "CloseButton", "Close", top, on(&InstancedItemDetailView::CloseButtonSelected),
                          kButton, 20.0f);
                // Hidden from the start, so that neither covers the forge-lock row before the
                // first update decides which of the three to show.
                collect.SetActive(false);
                warning.GetNode().SetActive(false);
                // Comes after the last row has been added, so the panel handed over is complete.
                modalrows::StackRows(panel, 0.9f);
                return modal;
            }};
}

}  // namespace vr
