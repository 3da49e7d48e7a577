/*
 * Lays out the moves page, adds progression widgets to the character page and fills empty header
 * slots. The two maker functions build nothing themselves: they store closures that run later with
 * a page, so each closure owns copies of the binder and options. PlaceInHeaderSlots, by contrast,
 * builds at once. Pages and slots are switched off while widgets are added and then returned to
 * the state they had, so an inactive page stays inactive. Both pages share BuildBalancesRow.
 */
#include "progression/screens/ProgressionScreens.h"

#include "app/InfoButtonCorner.h"
#include "app/navigation/SubMatrixScreen.h"
#include "platform/engine/Node.h"
#include "platform/ui/RectTransform.h"
#include "progression/screens/BalanceWidgets.h"
#include "progression/screens/MoveScreenWidgets.h"
#include "progression/screens/ResourceAmountSelector.h"
#include "progression/screens/ScreenParts.h"
#include "progression/screens/StatWidgets.h"

#include <memory>

namespace vr {

namespace {

using namespace progression_parts;

constexpr int kMoveRows = 5;
constexpr float kRowHeight = 88.0f;
constexpr float kRowGap = 8.0f;

// A slot for a widget: a plain rectangle at (x, top), w by h.
engine::Node& Slot(engine::Node& page, const std::string& name, float x, float top, float w, float h) {
    return Place(page, name, x, top, w, h);
}

}  // namespace

// Each entry pairs a component's field, written as type name and field name, with the asset to use
// for it. Fields with different names can so meet on one event: XPBalanceScript and LevelUpModal
// both end up on XPBalanceUpdatedEvent.
void AddProgressionScreenAliases(engine::AssetAliases& aliases) {
    aliases.Add("GoldBalanceScript.ActiveCharGoldUpdatedGameEvent", "SE_GoldBalanceUpdated");
    aliases.Add("XPBalanceScript.ActiveCharXPUpdatedGameEvent", "XPBalanceUpdatedEvent");
    aliases.Add("LevelUpModal.SE_XPBalanceUpdated", "XPBalanceUpdatedEvent");
    aliases.Add("LevelUpModal.SE_RequestCurrencyConversion", "SE_RequestCurrencyConvert");
    aliases.Add("LevelUpModal.SE_CurrencyConversionResponse", "SE_CurrencyConvertResponse");
    aliases.Add("StatBox.StatUpdatedGameEvent", "StatUpdateEvent");
    aliases.Add("StatInfo.SE_StatUpdated", "StatUpdateEvent");
    // The rows' allocation announces the resource change the boxes and the tracker hear.
    aliases.Add("InstancedMoveWidget.SE_ResourceUpdated", "ResourceUpdatedGameEvent");
    aliases.Add("InstancedMoveWidget.SE_NumericalResourceAllocAmountTypeUpdated",
                "SE_ChangeNumericalResourceAllocAmount");
    // The rows read the allocation choice the tracker fills and the selector cycles.
    aliases.Add("InstancedMoveWidget.CurrentResourceAmount", "SelectedResourceAmount");
    aliases.Add("PartyMoveInfo.SE_AddModalView", "AddModalViewGameEvent");
    aliases.Add("PartyMoveDetailsModal.RemoveCurrentModalGameEvent", "SE_RemoveModalView");
}

void BuildBalancesRow(engine::Node& parent, const engine::AssetBinder& binder, const ProgressionScreenOptions& options) {
    engine::Node& row = parent.AddChild("Balances");
    row.AddComponent<ui::RectTransform>().Stretch();
    constexpr float third = 1.0f / 3.0f;
    const auto cell = [&row](const std::string& name, int i) -> engine::Node& {
        engine::Node& node = row.AddChild(name);
        auto& rect = node.AddComponent<ui::RectTransform>();
        // Cell i spans one third of the row, so cell 1 runs from 1/3 to 2/3. The negative size
        // delta below takes 6 units off that width: in a row 520 wide, each cell is about 167
        // wide.
        rect.SetAnchors({third * static_cast<float>(i), 0.0f}, {third * static_cast<float>(i + 1), 1.0f});
        rect.SetSizeDelta({-6.0f, 0.0f});
        return node;
    };
    BuildGoldBalance(cell("GoldCell", 0), binder);
    BuildXPBalance(cell("XPCell", 1), binder);
    BuildPPBalanceButton(cell("PPCell", 2), binder, options.Prestige.BoostPurchase);
}

void AddMovesScreenMaker(NavigationBuildOptions& navigation, const engine::AssetBinder& binder,
                         ProgressionScreenOptions options) {
    // Replaces whatever maker was registered for the moves page before.
    navigation.Makers[SubscreenName::MovesScreen] = [binder, options](engine::Node& page) -> SubMatrixScreen& {
        const bool wasActive = page.activeSelf();
        page.SetActive(false);
        auto& screen = page.AddComponent<SubMatrixScreen>();
        const SubscreenName name = SubscreenName::MovesScreen;
        // One template serves both resource boxes. A box writes its own resource type into the
        // instance when it is tapped.
        auto resourceModal = std::make_shared<ModalTemplate<ResourceInfoModal>>(
            MakeResourceInfoModalTemplate(page.GetScene(), binder, options.InsufficientFunds));
        const auto infoModal = [resourceModal] { return resourceModal->Instantiate(); };
        // Two boxes side by side, stopping short of the page's information button.
        constexpr float kBoxWidth = (540.0f - 10.0f - 10.0f - info_button::kClearance) / 2;
        BuildMiniResourceBox(Slot(page, "ManaSlot", 10.0f, 10.0f, kBoxWidth, 56.0f), binder, ResourceType::Mana, name,
                             infoModal);
        // The second box starts after the left margin, the first box and the gap: 10 + kBoxWidth +
        // 10.
        BuildMiniResourceBox(Slot(page, "StaminaSlot", 20.0f + kBoxWidth, 10.0f, kBoxWidth, 56.0f), binder,
                             ResourceType::Stamina, name, infoModal);
        BuildPartyMovesButton(Slot(page, "PartyMovesSlot", 10.0f, 74.0f, 400.0f, 44.0f), binder, name);
        BuildResourceAmountSelector(Slot(page, "AllocationAmountSlot", 420.0f, 74.0f, 110.0f, 44.0f), binder);
        auto detail = std::make_shared<ModalTemplate<InstancedMoveDetailModal>>(
            MakeMoveDetailModalTemplate(page.GetScene(), binder));
        // Each row takes 88 + 8 = 96 units, so five rows need 480 and end at 606, just above the
        // balances at 612. Changing the row count or height means moving the slots below.
        engine::Node& rows = Slot(page, "MoveRows", 0.0f, 126.0f, 540.0f, kMoveRows * (kRowHeight + kRowGap));
        for (int i = 0; i < kMoveRows; ++i) {
            InstancedMoveRow& row = BuildMoveRow(rows, binder, i, static_cast<float>(i) * (kRowHeight + kRowGap),
                                                 kRowHeight, [detail] { return detail->Instantiate(); });
            row.OpenInsufficientFunds = options.InsufficientFunds;
        }
        BuildBalancesRow(Slot(page, "BalancesSlot", 10.0f, 612.0f, 520.0f, 46.0f), binder, options);
        BuildLevelUpButton(Slot(page, "LevelUpSlot", 120.0f, 668.0f, 300.0f, 50.0f), binder, options.Prestige, name);
        // Binding comes before the page is switched back on, so the screen's fields are filled
        // when it is enabled.
        engine::AssetBinder forScreen = binder.ForComponent(screen.TypeName());
        screen.Bind(forScreen);
        page.SetActive(wasActive);
        return screen;
    };
}

void AddProgressionToCharacterScreen(NavigationBuildOptions& navigation, const engine::AssetBinder& binder,
                                     ProgressionScreenOptions options) {
    // Takes the maker as it stands now, before the next statement replaces it. If it is empty, the
    // closure falls back to adding a plain SubMatrixScreen.
    SubScreenMaker previous = navigation.Makers[SubscreenName::CharacterScreen];
    navigation.Makers[SubscreenName::CharacterScreen] = [binder, options,
                                                         previous](engine::Node& page) -> SubMatrixScreen& {
        SubMatrixScreen& screen = previous ? previous(page) : page.AddComponent<SubMatrixScreen>();
        // Read after the earlier maker has run, so the state that maker left is the one restored
        // at the end.
        const bool wasActive = page.activeSelf();
        page.SetActive(false);
        const SubscreenName name = SubscreenName::CharacterScreen;
        BuildBalancesRow(Slot(page, "BalancesSlot", 10.0f, 592.0f, 520.0f, 46.0f), binder, options);
        BuildStatsBar(Slot(page, "StatsBarSlot", 10.0f, 644.0f, 520.0f, 66.0f), binder, name);
        BuildLevelUpButton(Slot(page, "LevelUpSlot", 140.0f, 716.0f, 260.0f, 40.0f), binder, options.Prestige, name);
        page.SetActive(wasActive);
        return screen;
    };
}

int PlaceInHeaderSlots(engine::Node& root, const engine::AssetBinder& binder, const ProgressionScreenOptions& options) {
    int filled = 0;
    const auto fill = [&root, &filled](const char* name, const auto& build) {
        engine::Node* slot = root.FindDeep(name);
        // An absent slot or one that already has children is passed over and not counted, so a
        // repeated call does not stack a second widget in a filled slot. The result therefore lies
        // between 0 and 4.
        if (!slot || slot->ChildCount() > 0) {
            return;
        }
        const bool wasActive = slot->activeSelf();
        slot->SetActive(false);
        build(*slot);
        slot->SetActive(wasActive);
        ++filled;
    };
    fill("GoldBalanceSlot", [&binder](engine::Node& slot) { BuildGoldBalance(slot, binder); });
    fill("XPBalanceSlot", [&binder](engine::Node& slot) { BuildXPBalance(slot, binder); });
    fill("PPBalanceSlot",
         [&binder, &options](engine::Node& slot) { BuildPPBalanceButton(slot, binder, options.Prestige.BoostPurchase); });
    fill("LevelUpButtonSlot", [&binder, &options](engine::Node& slot) {
        // The header is not one of the subscreens, so it passes NotSet where the two pages pass
        // their own name.
        BuildLevelUpButton(slot, binder, options.Prestige, SubscreenName::NotSet);
    });
    return filled;
}

}  // namespace vr
