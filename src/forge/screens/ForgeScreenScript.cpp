/*
 * Runs the forge screen as a set of event handlers: it redraws when the item in the forge changes,
 * plays the step-up and level-up effects, and turns button taps into requests for others to carry
 * out. Awake registers the handlers, and OnEnable and OnDisable switch them on and off.
 * OnForgingItemUpdated is the central redraw, reached from the item event, from a slotted-item
 * update and from coming back to the screen. The fill buttons change no item here; results come
 * back as events. Animations are coroutines that hold handles and test them again after waiting,
 * because a widget may be gone by then.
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

namespace {

// Points into the config's own value, so it is valid as long as that value stays and must not be
// freed. Null means there is no config, and the callers then use zero or skip the Specials part.
const SpecialsConfig* SpecialsOf(const VersionConfigVariable* config) {
    return config && config->Value ? &config->Value->SpecialsConfig : nullptr;
}

std::shared_ptr<SpecialPower> CatalogueSpecial(const InstancedItem& item) {
    return item.BaseItem ? item.BaseItem->SpecialPower : nullptr;
}

std::string SpecialName(engine::Engine& engine, const SpecialPower& power) {
    return pp::Translate(engine, LocalizedStringExtensions::ToI2LocalizationTerm(power.DisplayNameKey));
}

}  // namespace

// The strings are lookup names that aliases can send elsewhere:
// SE_FillSparksInCurrentlyForgingItem, for one, is bound to SE_FillSparksInGear. Rename one here
// and its alias has to follow.
void ForgeScreenScript::Bind(engine::AssetBinder& b) {
    SubMatrixScreen::Bind(b);
    b.Field("SO_DropConfig", SO_DropConfig);
    b.Field("SO_CurrentlyForgingItem", SO_CurrentlyForgingItem);
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_GridShowing", SO_GridShowing);
    b.Field("SE_AddModalViewScreenToStack", SE_AddModalViewScreenToStack);
    b.Field("SE_CurrentScreenUpdated", SE_CurrentScreenUpdated);
    b.Field("SE_ForgedItemUpdated", SE_ForgedItemUpdated);
    b.Field("ForgingItemUpdatedGameEvent", ForgingItemUpdatedGameEvent);
    b.Field("SO_ForgeConfig", SO_ForgeConfig);
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SE_GearPowerUpdated", SE_GearPowerUpdated);
    b.Field("SE_UltimateModUpdated", SE_UltimateModUpdated);
    b.Field("StatUpdatedGameEvent", StatUpdatedGameEvent);
    b.Field("ForgingItemResetGameEvent", ForgingItemResetGameEvent);
    b.Field("SE_FillCurrentlyForgingItem", SE_FillCurrentlyForgingItem);
    b.Field("SE_FillForgingItemSuccess", SE_FillForgingItemSuccess);
    b.Field("SE_FillSparksInCurrentlyForgingItem", SE_FillSparksInCurrentlyForgingItem);
    b.Field("SE_FillBoltsInCurrentlyForgingItem", SE_FillBoltsInCurrentlyForgingItem);
    b.Field("SE_SlottedItemUpdated", SE_SlottedItemUpdated);
    b.Field("SE_SparksBalanceUpdated", SE_SparksBalanceUpdated);
    b.Field("SE_BoltsBalanceUpdated", SE_BoltsBalanceUpdated);
    b.Field("SE_RequestPlayForgeStepUp", SE_RequestPlayForgeStepUp);
}

// Registers the address of each event field with a callback; OnEnable is what starts the
// listening. The callbacks hold a handle rather than this, so an event that arrives after the
// screen is gone is dropped.
void ForgeScreenScript::Awake() {
    const engine::Handle<ForgeScreenScript> self(*this);
    listeners_.Add(&ForgingItemUpdatedGameEvent, [self](const std::shared_ptr<InstancedItem>& item) {
        if (self)
            self->OnForgingItemUpdated(item);
    });
    listeners_.Add(&ForgingItemResetGameEvent, [self] {
        if (self)
            self->OnForgingItemReset();
    });
    listeners_.Add(&SE_ForgedItemUpdated, [self](const std::shared_ptr<InstancedItem>& item) {
        if (self)
            self->OnForgedItemUpdated(item);
    });
    listeners_.Add(&SE_FillForgingItemSuccess, [self](bool success) {
        if (self)
            self->OnFillForgingItemSuccess(success);
    });
    listeners_.Add(&SE_SlottedItemUpdated, [self](const std::shared_ptr<InstancedItem>& item) {
        if (self)
            self->OnSlottedItemUpdated(item);
    });
    listeners_.Add(&SE_GearPowerUpdated, [self](const std::shared_ptr<InstancedSpecialPower>& power) {
        if (self)
            self->OnUpdateGearSpecial(power);
    });
    listeners_.Add(&SE_UltimateModUpdated, [self](const std::shared_ptr<InstancedItem>& item) {
        if (self)
            self->OnUpdateGearUltimateMod(item);
    });
    listeners_.Add(&SE_SparksBalanceUpdated, [self] {
        if (self)
            self->OnSparksBalanceUpdated();
    });
    listeners_.Add(&SE_BoltsBalanceUpdated, [self] {
        if (self)
            self->OnBoltsBalanceUpdated();
    });
    listeners_.Add(&SE_CurrentScreenUpdated, [self](SubMatrixScreen* screen) {
        if (self)
            self->OnCurrentScreenUpdated(screen);
    });
}

// Listening starts before the base class is enabled and stops after it is disabled, so events
// raised from either base call still reach this screen.
void ForgeScreenScript::OnEnable() {
    listeners_.Enable();
    SubMatrixScreen::OnEnable();
}

void ForgeScreenScript::OnDisable() {
    SubMatrixScreen::OnDisable();
    listeners_.Disable();
    // Reset by hand because an animation cut off by the disable may not reach its own last steps.
    upgradeTextRunning_ = false;
    Show(UpgradeTextRect, false);
}

// The panels stay hidden until an item is drawn. The text's height is read once, before an
// animation has moved it, and later runs start from this value; reading it in the middle of a run
// would make the text creep upwards.
void ForgeScreenScript::Start() {
    Show(ForgingButtonsRect, false);
    Show(SpecialsButtonsRect, false);
    if (UpgradeTextRect) {
        upgradeTextStartY_ = UpgradeTextRect->anchoredPosition().y;
    }
    Show(UpgradeTextRect, false);
    Show(ForgedItemWidget, false);
}

void ForgeScreenScript::PlayTap() const {
    if (SE_RequestPlayButtonTap) {
        SE_RequestPlayButtonTap->Raise();
    }
}

bool ForgeScreenScript::SpecialsShowing() const {
    return SO_GridShowing && SO_GridShowing->Value == GridShowing::Specials;
}

void ForgeScreenScript::ShowModal(IModalView* modal) {
    if (modal && SE_AddModalViewScreenToStack) {
        SE_AddModalViewScreenToStack->Raise(modal, SubscreenName::ForgeScreen, false);
    }
}

void ForgeScreenScript::OnCurrentScreenUpdated(SubMatrixScreen* screen) {
    if (!screen || screen->SubscreenName != SubscreenName::ForgeScreen) {
        return;
    }
    // The page stays live while hidden; shown again it draws the forge as it is.
    OnForgingItemUpdated(SO_CurrentlyForgingItem ? SO_CurrentlyForgingItem->Value : nullptr);
    // The rest handles the first-visit modal. With no party or no factory the step is left
    // unrecorded, so a later visit can still show it.
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    if (!party || party->tutorialStatus.VisitedForgeScreen() || !FirstVisitTutorialModal) {
        return;
    }
    if (FirstVisitModal* modal = FirstVisitTutorialModal()) {
        modal->UpdateVisual("TUT/TUT_ForgeFirstVisitTitle", "TUT/TUT_ForgeFirstVisitDesc");
        if (SE_AddModalViewScreenToStack) {
            SE_AddModalViewScreenToStack->Raise(modal, SubscreenName::ForgeScreen, true);
        }
    }
    party->tutorialStatus.CompletedSteps().push_back(PartyTutorialSteps::VisitedForgeScreen);
}

void ForgeScreenScript::OnForgingItemReset() {
    Show(ForgingButtonsRect, false);
    Show(SpecialsButtonsRect, false);
}

// Redraws the forge for item; null just hides both button panels. Without the version config the
// Specials part stops after switching panels, while the ordinary part draws a missing required
// count as 0, such as 3 / 0.
void ForgeScreenScript::OnForgingItemUpdated(const std::shared_ptr<InstancedItem>& item) {
    if (!item) {
        OnForgingItemReset();
        return;
    }
    // Clears the forged tile first. A ShowStepUp still waiting then finds its item gone from the
    // tile and stops.
    OnForgedItemUpdated(nullptr);
    CurrentlyForgingItem = item;
    if (ForgingItemWidgetPart) {
        ForgingItemWidgetPart->UpdateUI();
    }
    const bool specials = SpecialsShowing();
    Show(ForgingButtonsRect, !specials);
    Show(SpecialsButtonsRect, specials);
    if (!specials) {
        const std::int32_t required =
            SO_ForgeConfig && SO_ForgeConfig->Value ? SO_ForgeConfig->Value->UpgradeRequiredCount : 0;
        if (RarityProgressText) {
            RarityProgressText->SetText(fmt::format("{} / {}", item->rarityUpgradeProgress, required));
        }
        return;
    }
    const auto* config = SpecialsOf(SO_VersionConfig);
    if (!config) {
        return;
    }
    ShowCounter(item->SparksApplied, config->EveSparksPerLevel, SparksProgressText, SparksProgressBG,
                SparksProgressGauge);
    if (SpecialNameLevelParams) {
        const auto special = CatalogueSpecial(*item);
        std::int64_t level = 1;
        const auto pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
        // The powers as last built: a redraw never rebuilds (and announces) them.
        if (special && pc && pc->specialPowers) {
            // A special that is set guarantees item->BaseItem, because CatalogueSpecial reads it
            // from there. The level shown is one above the stored one, so a CurrentPowerLevel of 2
            // reads as 3, and it stays 1 when no built power is found.
            if (const auto power = pc->specialPowers->Find(item->BaseItem->SpecialPowerId)) {
                level = power->CurrentPowerLevel + 1;
            }
        }
        SpecialNameLevelParams->SetParameter("specname", special ? SpecialName(GetEngine(), *special) : "");
        SpecialNameLevelParams->SetParameter("lvlnum", std::to_string(level));
    }
    const std::int32_t perUpgrade = config->EveBoltsPerGearUpgrade;
    ShowCounter(item->BoltsApplied, perUpgrade, BoltsProgressText, BoltsProgressBG, BoltsProgressGauge);
    if (UltimateNameLevelParams) {
        // Whole upgrades paid so far: with 10 bolts per upgrade, 25 applied give 2, shown as mod3,
        // while the gauge shows the remaining 5/10. With none paid the parameter is empty.
        const std::int32_t ultimate = perUpgrade > 0 ? item->BoltsApplied / perUpgrade : 0;
        UltimateNameLevelParams->SetParameter("lvlnum",
                                              ultimate != 0 ? fmt::format("mod{}", ultimate + 1) : std::string());
    }
    // The fill buttons otherwise change only on a balance event, so they are brought up to date
    // along with the panel.
    OnSparksBalanceUpdated();
    OnBoltsBalanceUpdated();
}

// Shows progress within the current step, not the total: 12 applied at 5 per step reads 2/5, and
// on a 260 wide background the bar goes to 104. A step just completed reads 0/5 with an empty bar.
// A perStep of zero or less also gives 0 and an empty bar, which avoids a division by zero.
void ForgeScreenScript::ShowCounter(std::int32_t applied, std::int32_t perStep, const engine::Handle<ui::Text>& text,
                                    const engine::Handle<ui::RectTransform>& background,
                                    const engine::Handle<ui::RectTransform>& gauge) {
    const std::int32_t done = perStep > 0 ? applied % perStep : 0;
    if (text) {
        text->SetText(fmt::format("{}/{}", done, perStep));
    }
    if (background) {
        const float fraction = perStep > 0 ? static_cast<float>(done) / static_cast<float>(perStep) : 0.0f;
        AnimateGauge(gauge, fraction * background->rect().w);
    }
}

void ForgeScreenScript::AnimateGauge(const engine::Handle<ui::RectTransform>& gauge, float targetWidth) {
    if (gauge) {
        StartRoutine(GaugeRoutine(gauge, targetWidth));
    }
}

// The handle is taken by value because the coroutine goes on after its caller has returned, when a
// reference to the argument might no longer hold. The tween starts from the bar's present width,
// and unscaled time keeps it moving while game time is slowed or stopped.
engine::Routine ForgeScreenScript::GaugeRoutine(engine::Handle<ui::RectTransform> gauge, float targetWidth) {
    const float from = gauge ? gauge->sizeDelta().x : targetWidth;
    float t = 0.0f;
    while (gauge && gauge->sizeDelta().x != targetWidth && t / kGaugeTween < 1.0f) {
        gauge->SetSizeDelta({ui::Lerp(from, targetWidth, t / kGaugeTween), gauge->sizeDelta().y});
        co_await engine::NextFrame{};
        t += GetTime().unscaledDeltaTime();
    }
    if (gauge) {
        gauge->SetSizeDelta({targetWidth, gauge->sizeDelta().y});
    }
}

// An item fills and shows the tile and starts the effect; null empties and hides it, which
// OnForgingItemUpdated uses as a reset.
void ForgeScreenScript::OnForgedItemUpdated(const std::shared_ptr<InstancedItem>& item) {
    if (!ForgedItemWidget) {
        return;
    }
    ForgedItemWidget->GetNode().SetActive(item != nullptr);
    ForgedItemWidget->SetItem(item);
    if (item) {
        if (SE_RequestPlayForgeStepUp) {
            SE_RequestPlayForgeStepUp->Raise();
        }
        StartRoutine(ShowStepUp(item));
    }
}

// The item is held by value, so it stays alive across the waits. After each wait the tile must
// still hold this same object; if a newer item or null has replaced it, the routine gives up and
// leaves the tile alone. The tile is redrawn after the first wait, and its timed hiding is
// requested after the second.
engine::Routine ForgeScreenScript::ShowStepUp(std::shared_ptr<InstancedItem> item) {
    co_await engine::EndOfFrame{};
    engine::Handle<ForgeResultWidget> widget = ForgedItemWidget;
    if (!widget || widget->Item() != item) {
        co_return;
    }
    widget->DelayedUpdateVisual();
    co_await engine::EndOfFrame{};
    if (widget && widget->Item() == item) {
        widget->DelayedHide(kStepUpShown);
    }
}

void ForgeScreenScript::OnFillForgingItemSuccess(bool) {
    if (FillForgeSuccessModalPrefab) {
        ShowModal(FillForgeSuccessModalPrefab());
    }
}

// Compares the items by value, so an updated copy of the item in the forge counts as the same one;
// the redraw then makes that copy CurrentlyForgingItem.
void ForgeScreenScript::OnSlottedItemUpdated(const std::shared_ptr<InstancedItem>& item) {
    if (item && CurrentlyForgingItem && *item == *CurrentlyForgingItem) {
        OnForgingItemUpdated(item);
    }
}

// The event can concern other gear, so a power is announced just when its key matches the special
// of the item in the forge.
void ForgeScreenScript::OnUpdateGearSpecial(const std::shared_ptr<InstancedSpecialPower>& power) {
    const auto forging = SO_CurrentlyForgingItem ? SO_CurrentlyForgingItem->Value : nullptr;
    const auto special = forging ? CatalogueSpecial(*forging) : nullptr;
    if (!power || !special || special->IdKey != power->SpecialIdKey) {
        return;
    }
    if (UpgradeTextLocalize) {
        UpgradeTextLocalize->SetTerm("SpecialLevel");
        UpgradeTextLocalize->SetParameter("specialname", SpecialName(GetEngine(), *special));
        UpgradeTextLocalize->SetParameter("lvlnum", std::to_string(power->CurrentPowerLevel));
    }
    TriggerUpgradeText();
    AnalyticsManager::LogEvent("ForgeUpgradeSpecial",
                               std::vector<AnalyticsParameter>{
                                   {std::string(cloud::ParameterNames::ItemId), special->IdKey},
                                   {"Level", power->CurrentPowerLevel},
                               });
}

// Announces an ultimate upgrade of the item in the forge. The modifier shown is the rarity's value
// plus the bonus per level: 1.5 with a bonus of 0.25 at level 2 reads 2.0. Missing configs count
// as 0.
void ForgeScreenScript::OnUpdateGearUltimateMod(const std::shared_ptr<InstancedItem>& item) {
    if (!item || !CurrentlyForgingItem || !(*item == *CurrentlyForgingItem)) {
        return;
    }
    const auto* config = SpecialsOf(SO_VersionConfig);
    const std::int32_t perUpgrade = config ? config->EveBoltsPerGearUpgrade : 0;
    const std::int32_t ultimate = item->GetUltimateUpgradeLevel(perUpgrade);
    float modifier = 0.0f;
    if (SO_DropConfig && SO_DropConfig->Value) {
        modifier = RarityModifierOf(SO_DropConfig->Value->GearRarity.RarityStatModifiers(), item->Rarity, 0.0f);
    }
    const float bonus = config ? config->BonusModPerGearUpgrade : 0.0f;
    if (UpgradeTextLocalize) {
        UpgradeTextLocalize->SetTerm("UltimateTierStatMods");
        UpgradeTextLocalize->SetParameter("tiernum", std::to_string(ultimate));
        UpgradeTextLocalize->SetParameter(
            "rmod", fmt::format("{:.1f}", modifier + bonus * static_cast<float>(ultimate)));
    }
    const auto pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    if (pc && StatUpdatedGameEvent) {
        // Held in one local so that begin and end belong to the same list. Stat updates go out
        // just for worn gear; an entry equal to item by value counts as worn, and empty entries
        // are skipped.
        const auto loadout = pc->CombinedGearLoadout();
        const bool worn = std::any_of(loadout.begin(), loadout.end(),
                                      [&item](const auto& held) { return held && *held == *item; });
        if (worn) {
            for (const BaseStat& stat : item->AppliedStats()) {
                StatUpdatedGameEvent->Raise(stat.Stat);
            }
        }
    }
    AnalyticsManager::LogEvent("ForgeUpgradeUltimate", std::vector<AnalyticsParameter>{
                                                           {std::string(cloud::ParameterNames::ItemId), item->IdKey},
                                                           {"Level", ultimate},
                                                       });
    TriggerUpgradeText();
}

// Both handles are tested here because the routine uses the rect at once without a test of its
// own.
void ForgeScreenScript::TriggerUpgradeText() {
    if (UpgradeTextRect && UpgradeText) {
        StartRoutine(UpgradeTextRoutine());
    }
}

// Lasts about 2.5 seconds: 0.75 rising by 25 units, 1.5 holding, 0.25 fading out. The fade-in
// takes the first 0.25 of the rise, so at 0.125 seconds the text is half visible.
engine::Routine ForgeScreenScript::UpgradeTextRoutine() {
    engine::Handle<ui::RectTransform> rect = UpgradeTextRect;
    engine::Handle<ui::Text> text = UpgradeText;
    upgradeTextRunning_ = true;
    const float startY = upgradeTextStartY_;
    const float targetY = startY + 25.0f;
    // The captured locals live in the coroutine's frame, so the references hold across the waits.
    const auto place = [&](float y, float alpha) {
        if (rect) {
            rect->SetAnchoredPosition({rect->anchoredPosition().x, y});
        }
        if (text) {
            text->color.a = alpha;
        }
    };
    rect->GetNode().SetActive(true);
    place(startY, 0.0f);
    float t = 0.0f;
    while (rect && t < 0.75f && rect->anchoredPosition().y < targetY) {
        co_await engine::NextFrame{};
        t += GetTime().unscaledDeltaTime();
        // The cap handles a long frame: at t = 0.9 the ratio would be 1.2, past the end of the
        // curve.
        place(ui::Lerp(startY, targetY, ui::Evaluate(ui::Ease::EaseInOut, std::min(1.0f, t / 0.75f))),
              std::min(1.0f, t / 0.25f));
    }
    place(targetY, 1.0f);
    co_await engine::WaitForSeconds{1.5};
    t = 0.0f;
    while (t < 0.25f) {
        co_await engine::NextFrame{};
        t += GetTime().unscaledDeltaTime();
        place(targetY, std::max(0.0f, 1.0f - t / 0.25f));
    }
    // Back at the start height and invisible before it is hidden, so the next run does not flash
    // at the old place.
    place(startY, 0.0f);
    if (rect) {
        rect->GetNode().SetActive(false);
    }
    upgradeTextRunning_ = false;
}

// Without a party the button is off, just as with a balance of zero.
void ForgeScreenScript::OnSparksBalanceUpdated() {
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    if (FillSparksButton) {
        FillSparksButton->SetInteractable(party && party->EverleriumBalance() > 0);
    }
}

void ForgeScreenScript::OnBoltsBalanceUpdated() {
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    if (FillBoltsButton) {
        FillBoltsButton->SetInteractable(party && party->EveBoltsBalance() > 0);
    }
}

// The request carries no item, unlike those for sparks and bolts. The outcome is heard through
// SE_FillForgingItemSuccess.
void ForgeScreenScript::OnFillButtonSelected() {
    PlayTap();
    if (SE_FillCurrentlyForgingItem) {
        SE_FillCurrentlyForgingItem->Raise();
    }
}

// Both recall buttons end here. The panels are not hidden directly: this screen listens to the
// same reset event and hides them there.
void ForgeScreenScript::OnRecallButtonSelected() {
    PlayTap();
    if (ForgingItemResetGameEvent) {
        ForgingItemResetGameEvent->Raise();
    }
    AnalyticsManager::LogEvent("ButtonSelect", cloud::ParameterNames::ItemName, "ForgeRecall");
}

// The item is read at the moment of the tap. With none in the forge the tap is still played, but
// no request goes out.
void ForgeScreenScript::OnFillSparksSelected() {
    PlayTap();
    const auto forging = SO_CurrentlyForgingItem ? SO_CurrentlyForgingItem->Value : nullptr;
    if (forging && SE_FillSparksInCurrentlyForgingItem) {
        SE_FillSparksInCurrentlyForgingItem->Raise(forging);
    }
}

void ForgeScreenScript::OnFillBoltsSelected() {
    PlayTap();
    const auto forging = SO_CurrentlyForgingItem ? SO_CurrentlyForgingItem->Value : nullptr;
    if (forging && SE_FillBoltsInCurrentlyForgingItem) {
        SE_FillBoltsInCurrentlyForgingItem->Raise(forging);
    }
}

void ForgeScreenScript::OnEverleriumButtonSelected() {
    PlayTap();
    if (!EverleriumDetailsPrefab) {
        return;
    }
    if (EverleriumDetailsModal* modal = EverleriumDetailsPrefab()) {
        modal->UpdateVisual();
        ShowModal(modal);
    }
}

}  // namespace vr
