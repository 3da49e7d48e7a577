#pragma once

// One row of the language list. Its tap asks for its language when the
// localisation package has it. While enabled it hears that the settings
// record changed, applies the stored language (only when the package has
// that language) and shows its tick on the row of the current language.

#include "framework/GameEvent.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

#include <string>

namespace vr {

namespace ui {
class Image;
class LocalizedText;
}  // namespace ui

class LanguageSelect : public engine::Component {
public:
    std::string LanguageName;
    engine::Handle<ui::Image> LanguageIcon;
    engine::Handle<ui::LocalizedText> LanguageText;
    engine::Handle<ui::Image> CheckMark;
    PlayerSettingsVariable* SO_PlayerSettings = nullptr;
    GameEvent* SE_PlayerSettingsUpdated = nullptr;
    CueEvent PlayerSettingsUpdated;
    GameEventString* SE_LanguageSelected = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "LanguageSelect"; }

    void OnSelected();
    void OnPlayerSettingsUpdated();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowTick();

    LazyListener<GameEventListener> playerSettingsListener;
};

}  // namespace vr
