#pragma once

// The sound settings: switches and volumes for effects and music. Edits the
// four sound fields of the settings record in place and tells the audio
// manager through events; the record is saved at the next pause. While it
// is shown `SO_ViewingSoundSettings` is true, so music plays at the plain
// settings volume.

#include "app/modals/ModalView.h"
#include "framework/Variables.h"

namespace vr {

namespace ui {
class Button;
class Image;
class Slider;
}  // namespace ui

class AudioSettingsModal : public ModalView {
public:
    AudioSettingsModal() : ModalView({.useBrickBG = false, .allowFullScreenDismiss = false}) {}
    std::string TypeName() const override { return "AudioSettingsModal"; }
    void Bind(engine::AssetBinder& binder) override;

    PlayerSettingsVariable* SO_PlayerSettings = nullptr;
    BoolVariable* SO_ViewingSoundSettings = nullptr;
    engine::Handle<ui::Button> SFXCheckBoxButton;
    engine::Handle<ui::Button> MusicCheckBoxButton;
    engine::Handle<ui::Image> SFXCheckBoxImage;
    engine::Handle<ui::Image> MusicCheckBoxImage;
    engine::Handle<ui::Slider> SFXSlider;
    engine::Handle<ui::Slider> MusicSlider;
    GameEvent* SE_SFXToggled = nullptr;
    GameEvent* SE_MusicToggled = nullptr;
    GameEvent* SE_SFXVolumeUpdated = nullptr;
    GameEvent* SE_MusicVolumeUpdated = nullptr;
    GameEventIModalView* SE_RemoveModalView = nullptr;

    void UpdateVisual();
    void OnSFXCheckboxSelected();
    void OnMusicCheckboxSelected();
    void OnSFXSliderValueChanged(float value);
    void OnMusicSliderValueChanged(float value);
    void OnXButtonSelected();
    void RenderContents(engine::Node* parent) override;

protected:
    void OnDisable() override;

private:
    VaultreachPlayerSettings* Settings() const;
};

}  // namespace vr
