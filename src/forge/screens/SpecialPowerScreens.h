#pragma once

// The widgets that show special powers: one power of a character (icon,
// name, level) whose tap lists every catalogue power, the list modal with
// its rows, and the short-lived board marker of a power that just fired.
// Each draws only what its record holds; a blank icon name loads nothing.

#include "app/modals/ModalTemplate.h"
#include "app/modals/ModalView.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vr {

namespace ui {
class Image;
class LocalizedText;
class Text;
}  // namespace ui

struct InstancedSpecialPower;
struct SpecialPower;
class SpecialPowersModal;

// The level as the power widget writes it: short form, at most 4 plain characters.
std::string SpecialLevelText(std::int64_t level);

class InstancedSpecialWidget : public engine::Component {
public:
    std::string TypeName() const override { return "InstancedSpecialWidget"; }
    void Bind(engine::AssetBinder& binder) override;

    std::shared_ptr<InstancedSpecialPower> Item;
    engine::Handle<ui::LocalizedText> SpecialNameLocalize;
    engine::Handle<ui::Image> Icon;
    engine::Handle<ui::Text> LevelText;
    GameEventOfInstancedSpecialPower* SE_InstancedSpecialPowerUpdated = nullptr;
    std::function<SpecialPowersModal*()> SpecialPowersModalPrefab;
    GameEventOfIModalViewBool* AddModalViewGameEvent = nullptr;
    GameEventOfIModalViewSubscreenNameBool* SE_AddModalViewScreenStack = nullptr;
    bool IsScreenModal = false;
    GameEvent* SE_RequestPlayButtonTap = nullptr;

    void UpdateVisual();
    void OnInstancedSpecialPowerUpdate(const std::shared_ptr<InstancedSpecialPower>& power);
    void OnSpecialsButtonSelected();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    ListenerTable listeners_;
};

class SpecialsDetailsScript : public engine::Component {
public:
    std::string TypeName() const override { return "SpecialsDetailsScript"; }

    std::shared_ptr<SpecialPower> Item;
    engine::Handle<ui::Text> SpecialsDesc;
    engine::Handle<ui::Image> Icon;

    void UpdateVisual();
};

class SpecialPowersModal : public ModalView {
public:
    SpecialPowersModal() : ModalView({false, true, CloseVariant::Always}) {}

    std::string TypeName() const override { return "SpecialPowersModal"; }
    void Bind(engine::AssetBinder& binder) override;

    GameEvent* SE_RemoveTopModalInStack = nullptr;
    SpecialPowersListVariable* SO_SpecialPowers = nullptr;
    engine::Handle<engine::Node> Vert;
    std::function<SpecialsDetailsScript&(engine::Node& vert)> SpecialDetailsPrefab;

    void UpdateVisual();
    void XButtonSelected();
};

class SpecialsMapWidget : public engine::Component {
public:
    static constexpr float kShownSeconds = 0.75f;

    std::string TypeName() const override { return "SpecialsMapWidget"; }

    std::shared_ptr<InstancedSpecialPower> Item;
    engine::Handle<ui::Image> Icon;
    engine::Handle<ui::LocalizedText> SpecialNameLocalize;

    void UpdateVisual();
};

// A row of the active character's powers; it follows the powers as they
// are rebuilt (character change, level-up, gear) by the objects it shows.
class SpecialPowersRow : public engine::Component {
public:
    static constexpr float kCheckSeconds = 0.5f;

    std::string TypeName() const override { return "SpecialPowersRow"; }

    std::function<std::vector<std::shared_ptr<InstancedSpecialPower>>()> ActivePowers;
    std::function<InstancedSpecialWidget&(engine::Node& row)> SpecialWidgetPrefab;

    void Refresh();

protected:
    void OnEnable() override;
    void Update() override;

private:
    std::vector<std::shared_ptr<InstancedSpecialPower>> shown_;
    float sinceCheck_ = 0.0f;
};

ModalTemplate<SpecialPowersModal> MakeSpecialPowersModalTemplate(engine::Scene& scene,
                                                                 const engine::AssetBinder& binder);

// One power widget under `parent`, bound and enabled; the caller sets Item and calls UpdateVisual.
InstancedSpecialWidget& BuildInstancedSpecialWidget(engine::Node& parent, const engine::AssetBinder& binder,
                                                    std::function<SpecialPowersModal*()> listModal);

// The row of the active character's powers at the given place of `page`.
SpecialPowersRow& BuildSpecialPowersRow(engine::Node& page, const engine::AssetBinder& binder,
                                        std::function<std::vector<std::shared_ptr<InstancedSpecialPower>>()> powers,
                                        std::function<SpecialPowersModal*()> listModal);

// The widgets' stacking requests under the app shell's names; before anything is bound.
void AddSpecialPowerScreenAliases(engine::AssetAliases& aliases);

struct NavigationBuildOptions;
// Puts the row of the active character's powers on the home screen, above the latest drops.
void AddSpecialPowersToHomeScreen(NavigationBuildOptions& navigation, const engine::AssetBinder& binder,
                                  std::function<std::vector<std::shared_ptr<InstancedSpecialPower>>()> powers);

// A board marker under `column` for a power that fired; it goes by itself.
SpecialsMapWidget& BuildSpecialsMapWidget(engine::Node& column, std::shared_ptr<InstancedSpecialPower> power);

}  // namespace vr
