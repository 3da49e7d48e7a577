#pragma once

// The forge page: around the forge slot and the item grid it shows the
// forging item's progress to the next rarity, the fill and recall buttons,
// the item that has just stepped up, the spark and bolt progress of
// Inconceivable gear with its fill buttons, a rising text when sparks or
// bolts reach a new level and a short notice after a fill. It changes no
// game state: it raises the forge's and the gear manager's requests and
// redraws from the events that come back. Shown again, it redraws from the
// forging item as it is then.

#include "app/modals/ModalTemplate.h"
#include "app/modals/ModalView.h"
#include "app/navigation/SubMatrixScreen.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

#include <functional>
#include <memory>
#include <string>

namespace vr {

namespace ui {
class Button;
class Image;
class LocalizedText;
class RectTransform;
class Text;
}  // namespace ui
struct NavigationBuildOptions;
class EverleriumDetailsModal;
class FirstVisitModal;
class ForgingItemWidget;
struct InstancedItem;
struct PlayerCharacter;

// An item tile: icon, rarity backing, level and the stats-full mark.
class ForgeResultWidget : public engine::Component {
public:
    VersionConfigVariable* SO_VersionConfig = nullptr;
    engine::Handle<ui::Text> LevelText;
    engine::Handle<engine::Node> LevelIndicatorPrefab;
    engine::Handle<ui::Image> ItemImage;
    engine::Handle<ui::Image> RarityImage;
    engine::Handle<engine::Node> StatsFullImage;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "ForgeResultWidget"; }
    const std::shared_ptr<InstancedItem>& Item() const { return item_; }
    void SetItem(std::shared_ptr<InstancedItem> item) { item_ = std::move(item); }
    void UpdateVisual();
    void DelayedUpdateVisual();
    void DelayedHide(float seconds);

private:
    std::shared_ptr<InstancedItem> item_;
};

// The notice after a fill: fades in, stays 3 s, fades out.
class FillForgeSuccessModal : public ModalView {
public:
    static constexpr float kFadeIn = 0.5f;
    static constexpr float kShown = 3.0f;
    static constexpr float kFadeOut = 0.25f;

    FillForgeSuccessModal()
        : ModalView({.useBrickBG = false, .allowFullScreenDismiss = true, .close = CloseVariant::Always}) {}
    engine::Handle<ui::Image> ModalContainer;
    GameEventIModalView* RemoveCurrentModalGameEvent = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "FillForgeSuccessModal"; }
    void RenderContents(engine::Node* parent) override;
    void CloseModal() override;
    void DelayRemoval(float seconds);

private:
    engine::Routine FadeIn();
    engine::Routine FadeOut();
    bool closingStarted_ = false;
};

class ForgeScreenScript : public SubMatrixScreen {
public:
    static constexpr float kGaugeTween = 0.25f;
    static constexpr float kStepUpShown = 5.0f;

    DropConfigVariable* SO_DropConfig = nullptr;
    InstancedItemVariable* SO_CurrentlyForgingItem = nullptr;
    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    ForgeGridShowingVariable* SO_GridShowing = nullptr;
    engine::Handle<ForgeResultWidget> ForgedItemWidget;
    engine::Handle<ui::Text> RarityProgressText;
    engine::Handle<engine::Node> ForgingButtonsRect;
    engine::Handle<engine::Node> SpecialsButtonsRect;
    engine::Handle<ForgingItemWidget> ForgingItemWidgetPart;
    engine::Handle<ui::Button> FillSparksButton;
    engine::Handle<ui::Button> FillBoltsButton;
    GameEventOfIModalViewSubscreenNameBool* SE_AddModalViewScreenToStack = nullptr;
    GameEventOfSubMatrixScreen* SE_CurrentScreenUpdated = nullptr;
    GameEventInstancedItem* SE_ForgedItemUpdated = nullptr;
    GameEventInstancedItem* ForgingItemUpdatedGameEvent = nullptr;
    ForgeConfigVariable* SO_ForgeConfig = nullptr;
    VersionConfigVariable* SO_VersionConfig = nullptr;
    engine::Handle<ui::LocalizedText> SpecialNameLevelParams;
    engine::Handle<ui::Text> SparksProgressText;
    engine::Handle<ui::RectTransform> SparksProgressBG;
    engine::Handle<ui::RectTransform> SparksProgressGauge;
    engine::Handle<ui::LocalizedText> UltimateNameLevelParams;
    engine::Handle<ui::Text> BoltsProgressText;
    engine::Handle<ui::RectTransform> BoltsProgressBG;
    engine::Handle<ui::RectTransform> BoltsProgressGauge;
    engine::Handle<ui::Text> UpgradeText;
    engine::Handle<ui::LocalizedText> UpgradeTextLocalize;
    engine::Handle<ui::RectTransform> UpgradeTextRect;
    GameEventOfInstancedSpecialPower* SE_GearPowerUpdated = nullptr;
    GameEventInstancedItem* SE_UltimateModUpdated = nullptr;
    GameEventOfStat* StatUpdatedGameEvent = nullptr;
    GameEvent* ForgingItemResetGameEvent = nullptr;
    GameEvent* SE_FillCurrentlyForgingItem = nullptr;
    GameEventBool* SE_FillForgingItemSuccess = nullptr;
    GameEventInstancedItem* SE_FillSparksInCurrentlyForgingItem = nullptr;
    GameEventInstancedItem* SE_FillBoltsInCurrentlyForgingItem = nullptr;
    GameEventInstancedItem* SE_SlottedItemUpdated = nullptr;
    GameEvent* SE_SparksBalanceUpdated = nullptr;
    GameEvent* SE_BoltsBalanceUpdated = nullptr;
    GameEvent* SE_RequestPlayForgeStepUp = nullptr;

    // The modal templates.
    std::function<FirstVisitModal*()> FirstVisitTutorialModal;
    std::function<EverleriumDetailsModal*()> EverleriumDetailsPrefab;
    std::function<FillForgeSuccessModal*()> FillForgeSuccessModalPrefab;

    std::shared_ptr<InstancedItem> CurrentlyForgingItem;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "ForgeScreenScript"; }

    void OnForgingItemUpdated(const std::shared_ptr<InstancedItem>& item);
    void OnForgingItemReset();
    void OnForgedItemUpdated(const std::shared_ptr<InstancedItem>& item);
    void OnFillForgingItemSuccess(bool success);
    void OnSlottedItemUpdated(const std::shared_ptr<InstancedItem>& item);
    void OnUpdateGearSpecial(const std::shared_ptr<InstancedSpecialPower>& power);
    void OnUpdateGearUltimateMod(const std::shared_ptr<InstancedItem>& item);
    void OnSparksBalanceUpdated();
    void OnBoltsBalanceUpdated();
    void OnCurrentScreenUpdated(SubMatrixScreen* screen);

    void OnFillButtonSelected();
    void OnRecallButtonSelected();
    void OnFillSparksSelected();
    void OnFillBoltsSelected();
    void OnEverleriumButtonSelected();

    bool UpgradeTextRunning() const { return upgradeTextRunning_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    void PlayTap() const;
    bool SpecialsShowing() const;
    void ShowModal(IModalView* modal);
    // "done/per step" of a counter, and its gauge's share of the background.
    void ShowCounter(std::int32_t applied, std::int32_t perStep, const engine::Handle<ui::Text>& text,
                     const engine::Handle<ui::RectTransform>& background,
                     const engine::Handle<ui::RectTransform>& gauge);
    void AnimateGauge(const engine::Handle<ui::RectTransform>& gauge, float targetWidth);
    engine::Routine GaugeRoutine(engine::Handle<ui::RectTransform> gauge, float targetWidth);
    engine::Routine UpgradeTextRoutine();
    engine::Routine ShowStepUp(std::shared_ptr<InstancedItem> item);
    void TriggerUpgradeText();

    ListenerTable listeners_;
    float upgradeTextStartY_ = 0.0f;
    bool upgradeTextRunning_ = false;
};

struct ForgeScreenOptions {
    std::function<void(const std::shared_ptr<InstancedItem>&)> OpenItemDetail;
};

// Fills the forge page with the screen, the slot, the tabs, the grid and
// the Specials tab's spark and bolt tiles, and binds them. The Specials
// tab's gear goes under its "SpecialsGear" node.
ForgeScreenScript& InstallForgeScreen(engine::Node& page, const engine::AssetBinder& binder,
                                      ForgeScreenOptions options = {});
void AddForgeScreenMaker(NavigationBuildOptions& navigation, const engine::AssetBinder& binder,
                         ForgeScreenOptions options = {});
void AddForgeScreenAliases(engine::AssetAliases& aliases);

}  // namespace vr
