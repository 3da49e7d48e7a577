#pragma once

// Dresses the button that leads to the hunt page: a status line (complete,
// in progress, a new hunt on offer, or none yet) and the button's picture,
// green while there is a hunt to follow or to choose, grey-purple otherwise.

#include "data/catalogue/records/GameDataHolders.h"
#include "framework/GameEvent.h"
#include "framework/ListenerTable.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

#include <cstdint>
#include <string>

namespace vr::ui {
class Image;
class LocalizedText;
}  // namespace vr::ui

namespace vr {

struct NavigationBuildOptions;

class HuntButtonController : public engine::Component {
public:
    std::string TypeName() const override { return "HuntButtonController"; }
    void Bind(engine::AssetBinder& binder) override;

    CharacterPartyVariable* SO_CharacterParty = nullptr;
    HuntListVariable* SO_HuntChoiceOptions = nullptr;
    engine::Handle<ui::Image> ButtonImage;
    engine::Handle<ui::LocalizedText> ButtonParams;
    GameEvent* SE_HuntOptionsUpdated = nullptr;
    GameEvent* SE_CurrentHuntUpdated = nullptr;
    GameEvent* SE_HuntCoreDataLoaded = nullptr;

    void UpdateVisual();
    // The status term and the sprite address of the party's hunt state.
    struct Look {
        std::string subTerm;
        std::string sprite;
    };
    Look CurrentLook() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void UpdateVisualAfterFrame();
    ListenerTable listeners_;
    // The status line is a translated parameter: it is rendered again in the new language.
    std::uint64_t languageListener_ = 0;
};

// Puts the controller on the character page's hunt button once the navigation is built.
void AddHuntButtonStatus(NavigationBuildOptions& navigation, const engine::AssetBinder& binder);

}  // namespace vr
