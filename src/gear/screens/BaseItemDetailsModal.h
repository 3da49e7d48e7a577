#pragma once

// The catalogue entry of a gear item as such: its level stages, base stats,
// the stats it gains at Epic and Legendary, its special power, its ultimate
// look and its party bonus; plus the small display pieces the gear modals
// share: a level-stage chip and the line of one applied stat with its cap.
// A full stat's line shows in green.

#include "app/modals/ModalTemplate.h"
#include "app/modals/ModalView.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "framework/TypedEvents.h"
#include "gear/records/GearLootTableItem.h"
#include "gear/screens/GearDisplayTables.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

#include <memory>
#include <string>

namespace vr {

namespace ui {
class Image;
class LocalizedText;
class Text;
}  // namespace ui

struct InstancedItem;

// A gear name: the translation of the key's term, else the catalogue id in words.
std::string GearTitle(const std::string& displayNameKey, const std::string& idKey);
// A fraction as whole percent, halves to the even neighbour (0.125 gives 12).
int PartyBonusPercent(float amount);
// "Attack", "Defense" or "Game Speed"; empty for none.
std::string PartyBonusTerm(PartyBonusType type);

class ItemLevelContainer : public engine::Component {
public:
    std::shared_ptr<const GearLevelInfo> LevelInfo;
    engine::Handle<ui::Image> Icon;
    engine::Handle<ui::LocalizedText> LvlParams;
    std::string TypeName() const override { return "ItemLevelContainer"; }
    void UpdateVisual();
};

class GearStatInfo : public engine::Component {
public:
    static constexpr const char* kFullOpen = "#008000";
    static constexpr const char* kFullClose = "#FFFFFF";

    std::shared_ptr<const BaseStat> AppliedStat;
    std::shared_ptr<const InstancedItem> Item;
    engine::Handle<ui::Image> StatIcon;
    engine::Handle<ui::Text> InfoText;
    VersionConfigVariable* SO_VersionConfig = nullptr;
    StatDisplay Stats;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "GearStatInfo"; }
    void UdpateVisual();
};

class BaseItemDetailsModal : public ModalView {
public:
    BaseItemDetailsModal() : ModalView({false, true, CloseVariant::ActiveOnly}) {}

    std::shared_ptr<const GearLootTableItem> item;
    engine::Handle<ui::LocalizedText> HeaderLocalize;
    engine::Handle<engine::Node> IconHorz;
    engine::Handle<engine::Node> BaseStatHorz;
    engine::Handle<ui::Text> EpicStatInfo;
    engine::Handle<ui::Text> LegendaryStatInfo;
    engine::Handle<ui::Image> SpecialIcon;
    engine::Handle<ui::Text> SpecialText;
    engine::Handle<ui::Image> UltimateIcon;
    engine::Handle<ui::Text> UltimateName;
    engine::Handle<engine::Node> PartyBonusHeader;
    engine::Handle<ui::LocalizedText> PartyBonusParams;
    StatDisplay Stats;

    GameEventIModalView* SE_RemoveModalView = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "BaseItemDetailsModal"; }
    void RenderContents(engine::Node* parent) override;
    void UpdateVisual();
    void CloseButtonSelected();
};

ModalTemplate<BaseItemDetailsModal> MakeBaseItemDetailsModalTemplate(engine::Scene& scene,
                                                                     const engine::AssetBinder& binder,
                                                                     StatDisplay stats);

}  // namespace vr
