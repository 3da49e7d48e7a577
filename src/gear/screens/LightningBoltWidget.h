#pragma once

// The stat lightning bolt of the enchant screen: on a stat bolt request it
// points the renderer from the enchanted slot to the stat's box, in the
// stat's colour with a white glow, and fires one bolt. A request raised from
// inside a bolt's start is dropped, so one enchant never fires two bolts; the
// settings stay between bolts, so a later plain bolt reuses them.

#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "gear/screens/GearDisplayTables.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/ui/LightningBoltRenderer.h"
#include "progression/records/BaseStat.h"

#include <functional>
#include <map>

namespace vr {

class SubMatrixScreen;

// A stat with a start and an end point in layout space (the zero point: none).
using GameEventOfStatPoints = GameEventOfTAndRAndS<Stat, ui::Vec2, ui::Vec2>;

// One bolt's settings, the renderer's plus the stat it stands for.
class LightningBolt : public ui::LightningArcSettings {
public:
    vr::Stat Stat = vr::Stat::NotSet;
    int sortingLayer = 0;
    int orderInLayer = 0;
};

class LightningBoltWidget : public engine::Component {
public:
    LightningBolt Bolt;
    engine::Handle<ui::LightningBoltRenderer> Renderer;
    // The stat boxes by stat; a box's world position is where its bolt ends.
    std::map<Stat, engine::Handle<engine::Node>> StatBoxes;
    StatDisplay Stats;
    // Plays the thunder clip; called only while the enchant screen is shown.
    std::function<void()> ThunderAudio;

    GameEventOfSubMatrixScreen* SE_CurrentScreenUpdated = nullptr;
    GameEventOfStatPoints* SE_ShowStatLightningBolt = nullptr;
    GameEventOfLightningBolt* SE_ShowLightningBolt = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "LightningBoltWidget"; }

    void ShowStatBolt(Stat stat, ui::Vec2 start, ui::Vec2 end);
    void FireOnce();
    bool isPlaying() const { return playing_; }

protected:
    void Awake() override;
    void OnEnable() override { listeners_.Enable(); }
    void OnDisable() override { listeners_.Disable(); }

private:
    ListenerTable listeners_;
    engine::Handle<SubMatrixScreen> currentViewingScreen_;
    bool playing_ = false;
};

}  // namespace vr
