/*
 * Turns lightning events into drawn bolts. A stat request rewrites the stored Bolt settings and
 * fires, a plain request fires with what is stored, and the screen event just records the current
 * page, which decides whether thunder is heard.
 */
#include "gear/screens/LightningBoltWidget.h"

#include "app/navigation/SubMatrixScreen.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/ui/RectTransform.h"

namespace vr {

void LightningBoltWidget::Bind(engine::AssetBinder& b) {
    b.Field("SE_CurrentScreenUpdated", SE_CurrentScreenUpdated);
    b.Field("SE_ShowStatLightningBolt", SE_ShowStatLightningBolt);
    b.Field("SE_ShowLightningBolt", SE_ShowLightningBolt);
}

void LightningBoltWidget::Awake() {
    const engine::Handle<LightningBoltWidget> self(*this);
    listeners_.Add(&SE_CurrentScreenUpdated, [self](SubMatrixScreen* screen) {
        if (self)
            self->currentViewingScreen_ = engine::Handle<SubMatrixScreen>(screen);
    });
    listeners_.Add(&SE_ShowStatLightningBolt, [self](Stat stat, ui::Vec2 start, ui::Vec2 end) {
        if (self)
            self->ShowStatBolt(stat, start, end);
    });
    // The bolt passed with the event is ignored; the widget's own settings are used.
    listeners_.Add(&SE_ShowLightningBolt, [self](LightningBolt*) {
        if (self)
            self->FireOnce();
    });
}

void LightningBoltWidget::ShowStatBolt(Stat stat, ui::Vec2 start, ui::Vec2 end) {
    const auto box = StatBoxes.find(stat);
    // A stat that is unset or has no live box keeps the previous colours and end point, yet the
    // bolt still fires.
    if (stat != Stat::NotSet && box != StatBoxes.end() && box->second) {
        if (const auto* rt = box->second->GetComponent<ui::RectTransform>()) {
            Bolt.endPoint = rt->position();
        }
        Bolt.Stat = stat;
        Bolt.lineColor = Stats.ColourOf(stat);
        Bolt.glowColor = {1.0f, 1.0f, 1.0f, 1.0f};
    }
    if (!(start == ui::Vec2{})) {
        Bolt.startPoint = start;
    }
    // This comes after the box lookup so that an explicit end point wins over the box's position.
    // A zero vector counts as not given, so a bolt cannot be aimed at exactly (0, 0) this way.
    if (!(end == ui::Vec2{})) {
        Bolt.endPoint = end;
    }
    FireOnce();
}

void LightningBoltWidget::FireOnce() {
    if (playing_) {
        return;
    }
    playing_ = true;
    const SubMatrixScreen* screen = currentViewingScreen_.Get();
    if (ThunderAudio && screen && screen->SubscreenName == SubscreenName::EnchantsScreen) {
        ThunderAudio();
    }
    if (ui::LightningBoltRenderer* renderer = Renderer.Get()) {
        // The settings are copied before Generate, which draws from them, and isPlaying is on just
        // for the length of that call.
        renderer->settings = Bolt;
        renderer->isPlaying = true;
        renderer->Generate();
        renderer->isPlaying = false;
    }
    playing_ = false;
}

}  // namespace vr
