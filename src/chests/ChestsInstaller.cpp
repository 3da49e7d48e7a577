/*
 * Builds the chest feature's nodes, modals and panel and hands their entry points to the caller.
 * InstallChests puts the long-lived components on one root node and publishes a factory for board
 * chests. The two Make functions create modal templates once and return callables that instantiate
 * them on demand, while BuildAutoChestPanel assembles a panel in code around an AutoChestWidget.
 * InstallChests and BuildAutoChestPanel keep their root inactive until the fields are bound,
 * because PurchasedChestsManager and AutoChestWidget fill their listener tables in Bind and switch
 * them on in OnEnable.
 */
#include "chests/ChestsInstaller.h"

#include "chests/AutoChestCountdown.h"
#include "chests/ChestRolls.h"
#include "chests/PurchasedChestsManager.h"
#include "chests/records/AutoChestPicture.h"
#include "chests/screens/AutoChestWidget.h"
#include "chests/screens/ChestLists.h"
#include "chests/screens/ChestModals.h"
#include "chests/screens/ChestRewardWidget.h"
#include "combat/screens/DungeonTileWidget.h"
#include "dungeons/screens/DungeonWidgets.h"
#include "framework/GameEventAliases.h"
#include "loot/records/TypedRewards.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "store/records/PurchaseCurrency.h"

namespace vr {

using namespace dungeon_widgets;

// Each pair ties a field, written as component name, dot, field name, to the asset name it shares
// with another feature. Both sides are plain strings, so renaming a field or an event means
// changing its pair here too.
void AddChestsAliases(engine::AssetAliases& aliases) {
    // A board chest asks the tracker's dungeon and tower drop requests.
    aliases.Add("ChestRewardWidget.SE_DungeonDropRequest", "SE_RequestDungeonDrop");
    aliases.Add("ChestRewardWidget.SE_TowerDropRequest", "SE_RequestTowerDrop");
}

// The returned pointers do not own anything: the components belong to the "Chests" node and are
// valid only as long as it lives. The countdown is left out of the result, as it works through its
// bound fields alone.
ChestsInstalled InstallChests(engine::Engine& engine, const engine::AssetBinder& binder) {
    engine::Node& node = engine.GetScene().CreateRoot("Chests");
    node.SetActive(false);
    auto& pools = node.AddComponent<PurchasedChestsManager>();
    engine::AssetBinder forPools = binder.ForComponent(pools.TypeName());
    pools.Bind(forPools);
    auto& rolls = node.AddComponent<ChestRolls>();
    engine::AssetBinder forRolls = binder.ForComponent(rolls.TypeName());
    rolls.Bind(forRolls);
    auto& countdown = node.AddComponent<AutoChestCountdown>();
    engine::AssetBinder forCountdown = binder.ForComponent(countdown.TypeName());
    countdown.Bind(forCountdown);
    node.SetActive(true);

    auto& maker = engine.Assets().GetOrCreate<BoardChestMakerVariable>("SO_BoardChestMaker");
    // The binder is captured by value because the factory is called after this function has
    // returned, when the caller's reference may be gone.
    maker.Value = [binder](engine::Node& chest, const ChestDropTable& table) {
        BuildChestRewardWidget(chest, binder, table);
    };
    return {&rolls, &pools};
}

RewardDetailModals MakeChestDetailModals(engine::Scene& scene, const engine::AssetBinder& binder) {
    RewardDetailModals modals;
    // The template is made here and moved into the callable, so opening a detail only instantiates
    // it.
    modals[RewardType::TreasureChest] = [detail = MakeChestRewardModalTemplate(scene, binder)](
                                            const std::shared_ptr<IReward>& reward) -> IModalView* {
        const auto chest = std::dynamic_pointer_cast<TreasureChestReward>(reward);
        // A reward that is not a TreasureChestReward gives a null modal, and no instance is made
        // for it; callers must expect null.
        ChestRewardModal* modal = chest ? detail.Instantiate() : nullptr;
        if (modal) {
            modal->Reward = chest;
            modal->UpdateVisual();
        }
        return modal;
    };
    return modals;
}

ChestListOpeners MakeChestListOpeners(engine::Scene& scene, const engine::AssetBinder& binder,
                                      std::shared_ptr<const RewardDetailModals> detailModals,
                                      std::function<IModalView*()> gachaInfo) {
    GameEventIModalView* add = nullptr;
    GameEventOfIModalViewBool* stack = nullptr;
    // No component of this name is added here; the name only selects the bindings for the two
    // events. Both pointers start as null and are tested before use.
    engine::AssetBinder forOpeners = binder.ForComponent("ChestListOpener");
    forOpeners.Field("AddModalViewGameEvent", add);
    forOpeners.Field("SE_AddModalViewStack", stack);
    // This outer lambda captures by reference and so must not outlive the function. The openers it
    // returns hold copies of everything they need, including their own template, and can be kept
    // by the caller.
    const auto opener = [&](ChestCategory variant) {
        return [list = MakeChestListModalTemplate(scene, binder, variant, detailModals), add, stack, variant,
                gachaInfo] {
            ChestListModal* modal = list.Instantiate();
            if (!modal) {
                return;
            }
            // Set before UpdateVisual, so the info button is drawn knowing whether there is
            // anything to open.
            if (variant == ChestCategory::Gacha) {
                modal->InfoModalPrefab = gachaInfo;
            }
            modal->UpdateVisual();
            // The event chest list goes out through the stack event with its extra flag, the other
            // two through the plain add event. An opener raises one of them, never both.
            if (variant == ChestCategory::Gacha) {
                if (stack) {
                    stack->Raise(modal, true);
                }
            } else if (add) {
                add->Raise(modal);
            }
        };
    };
    // The order must follow the fields of ChestListOpeners, which are filled by position: the
    // Party list lands in Royal.
    return {opener(ChestCategory::Character), opener(ChestCategory::Party), opener(ChestCategory::Gacha)};
}

void BuildAutoChestPanel(engine::Node& parent, const engine::AssetBinder& binder,
                         std::function<void(const BigInteger&, PurchaseCurrency)> openConversion) {
    engine::Node& root = parent.AddChild("AutoChestWidget");
    root.SetActive(false);
    root.AddComponent<ui::RectTransform>().Stretch();
    engine::Node& panel = root.AddChild("AutoChestPanel");
    panel.AddComponent<ui::RectTransform>().Stretch();
    auto& back = panel.AddComponent<ui::Image>();
    back.color = kPanelColour;
    back.skin = ui::ImageSkin::Panel;
    auto& open = panel.AddComponent<ui::Button>();
    engine::Node& icon = panel.AddChild("Icon");
    icon.AddComponent<ui::RectTransform>();
    // The icon is 36 by 36 (6 to 42 across, -18 to 18 around the middle). Both labels start at 46,
    // which leaves 4 units beside it.
    Place(icon, {0.0f, 0.5f}, {0.0f, 0.5f}, {6.0f, -18.0f}, {42.0f, 18.0f});
    auto& picture = icon.AddComponent<ui::Image>();
    picture.SetSprite(kAutoChestPicture);
    picture.preserveAspect = true;
    // The icon lies over the panel, whose button should receive the tap, so it takes no raycasts
    // itself.
    picture.raycastTarget = false;
    ui::LocalizedText& balance = Label(panel, "Balance", 13.0f, ui::TextAlign::MiddleLeft);
    balance.SetTerm("AutoChestBalance");
    balance.SetParameter("pre", "");
    balance.SetParameter("amt", "0");
    // The balance takes the upper half of the panel and the timer the lower half.
    Place(balance.GetNode(), {0.0f, 0.5f}, {1.0f, 1.0f}, {46.0f, 0.0f}, {-4.0f, 0.0f});
    // One line in the narrow panel ("3 to buy" in every language): it shrinks rather than wraps onto the edge.
    auto* balanceText = balance.GetNode().GetComponent<ui::Text>();
    balanceText->wrap = false;
    balanceText->minFontSize = 9.0f;
    ui::LocalizedText& timer = Label(panel, "Timer", 13.0f, ui::TextAlign::MiddleLeft);
    timer.SetTerm("AutoChestTimer");
    // Blank until the widget's first UpdateVisual, which sets all three units each time.
    for (const char* unit : {"h", "m", "s"}) {
        timer.SetParameter(unit, "");
    }
    Place(timer.GetNode(), {0.0f, 0.0f}, {1.0f, 0.5f}, {46.0f, 0.0f}, {-4.0f, 0.0f});
    engine::Node& details = root.AddChild("Details");
    details.AddComponent<ui::RectTransform>();
    // A strip 48 units high (-52 to -4) hanging 4 units below the panel.
    Place(details, {0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, -52.0f}, {0.0f, -4.0f});
    ui::Button& spend = AddButton(details, "SpendButton", "AutoChestSpend", {0.0f, 0.0f}, {1.0f, 1.0f});
    // Both buttons fill the whole strip. That works because UpdateVisual shows the spend button
    // from one charge up and the buy button only below one.
    ui::Button& buy = AddButton(details, "BuyButton", "AutoChestBuy", {0.0f, 0.0f}, {1.0f, 1.0f});
    details.SetActive(false);

    auto& widget = root.AddComponent<AutoChestWidget>();
    // These references must be in place before the root is activated, since the widget draws
    // itself as soon as it is enabled.
    widget.ContainerRect = engine::Handle<engine::Node>(panel);
    widget.Details = engine::Handle<engine::Node>(details);
    widget.BuyButton = &buy;
    widget.SpendButton = &spend;
    widget.BalanceText = &balance;
    widget.TimerLocalize = &timer;
    widget.PurchaseConversionModal = std::move(openConversion);
    engine::AssetBinder own = binder.ForComponent(widget.TypeName());
    widget.Bind(own);
    // The click listeners hold a handle and test it on each click instead of keeping a bare
    // reference to the widget.
    const engine::Handle<AutoChestWidget> handle(widget);
    open.onClick.AddListener([handle] {
        if (handle) {
            handle->OnOpenButtonSelected();
        }
    });
    spend.onClick.AddListener([handle] {
        if (handle) {
            handle->OnSpendButtonSelected();
        }
    });
    buy.onClick.AddListener([handle] {
        if (handle) {
            handle->OnBuyButtonSelected();
        }
    });
    root.SetActive(true);
}

}  // namespace vr
