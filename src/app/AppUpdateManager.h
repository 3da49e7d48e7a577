#pragma once

// Answers the gateway's version gate with the update modal, stacked over
// whatever shows. A required update also hides the loading screen, since the
// start-up chain stops there; a recommended one lets loading go on beneath.

#include "app/AppUpdateModal.h"
#include "app/modals/ModalTemplate.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ResponseLists.h"
#include "framework/TypedEvents.h"
#include "platform/engine/Component.h"

namespace vr {

class AppUpdateManager : public engine::Component {
public:
    std::string TypeName() const override { return "AppUpdateManager"; }
    void Bind(engine::AssetBinder& binder) override;

    ModalTemplate<AppUpdateModal> AppUpdateModalTemplate;
    GameEventOfIModalViewBool* SE_AddModalViewStack = nullptr;
    GameEvent* SE_RequireAppUpdate = nullptr;
    GameEvent* SE_RecommendAppUpdate = nullptr;
    GameEventBool* SE_DisplayLoadingScreen = nullptr;

    CueEvent RequireAppUpdateEvent;
    CueEvent RecommendAppUpdateEvent;

    void OnAppUpdateRequired();
    void OnAppUpdateRecommended();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Show(bool required);

    LazyListener<GameEventListener> requireListener_;
    LazyListener<GameEventListener> recommendListener_;
};

}  // namespace vr
