#pragma once

// The small widgets that show one stat of the active character (a box with a
// burst when the value rises, an amount label, an icon with the stat's
// abbreviation), the stats bar that opens the stats modal, and the modal,
// which lists the eight stats with their current values.

#include "app/modals/ModalTemplate.h"
#include "app/modals/ModalView.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/SubscreenName.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Component.h"
#include "progression/records/BaseStat.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace vr {

namespace ui {
class Image;
class ParticleBurst;
class Text;
}  // namespace ui

struct PlayerCharacter;
class StatsDetailModalView;

using ActiveCharacterField = ValueVariable<std::shared_ptr<PlayerCharacter>>;

// The active character's record of a stat; none without one.
const BaseStat* ActiveStatRecord(const ActiveCharacterField* active, Stat stat);

class StatBox : public engine::Component {
public:
    engine::Handle<ui::Text> StatAmountText;
    vr::Stat Stat = vr::Stat::NotSet;
    ActiveCharacterField* SO_ActivePlayerCharacter = nullptr;
    engine::Handle<ui::ParticleBurst> StatUpdatedExplosion;
    GameEventStatUpdate* StatUpdatedGameEvent = nullptr;
    std::int64_t currentAmount = 0;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "StatBox"; }

    void OnStatUpdated(vr::Stat stat);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { listeners_.Disable(); }

private:
    ListenerTable listeners_;
};

class StatInfo : public engine::Component {
public:
    vr::Stat Stat = vr::Stat::NotSet;
    ActiveCharacterField* SO_ActivePlayerCharacter = nullptr;
    int MaxCharacters = 6;
    engine::Handle<ui::Text> AmountText;
    GameEventStatUpdate* SE_StatUpdated = nullptr;
    std::function<StatsDetailModalView*()> ModalView;
    GameEventIModalView* AddModalViewGameEvent = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "StatInfo"; }

    void OnStatUpdated(vr::Stat stat);
    void OnStatsModalButtonSelected();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { listeners_.Disable(); }

private:
    ListenerTable listeners_;
};

class StatIconAbbr : public engine::Component {
public:
    engine::Handle<ui::Image> Icon;
    engine::Handle<ui::Text> Abbr;

    vr::Stat Item() const { return item; }
    void SetItem(vr::Stat stat) { item = stat; }

    std::string TypeName() const override { return "StatIconAbbr"; }
    void UpdateVisual();

private:
    vr::Stat item = vr::Stat::NotSet;
};

class StatsBarScript : public engine::Component {
public:
    std::function<StatsDetailModalView*()> ModalView;
    GameEventIModalView* AddModalViewGameEvent = nullptr;
    GameEventOfIModalViewSubscreenNameBool* SE_AddModalViewScreenToStack = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    // The screen whose stack the modal joins; none: the app-wide manager.
    SubscreenName Screen = SubscreenName::NotSet;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "StatsBarScript"; }

    void OnStatsModalButtonSelected();
};

class StatsDetailModalView : public ModalView {
public:
    StatsDetailModalView() : ModalView({false, true, CloseVariant::Always}) {}

    GameEventIModalView* SE_RemoveModalView = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "StatsDetailModalView"; }

    void RenderContents(engine::Node* parent) override;
    void OnXButtonSelected();
    void UpdateDetailsText() {}
};

ModalTemplate<StatsDetailModalView> MakeStatsDetailModalTemplate(engine::Scene& scene,
                                                                 const engine::AssetBinder& binder);

// The stats bar under the parent: "StatsBar" with one "StatBox <Abbr>" per
// stat, the whole bar opening the stats modal on the screen's stack.
StatsBarScript& BuildStatsBar(engine::Node& parent, const engine::AssetBinder& binder, SubscreenName screen);

}  // namespace vr
