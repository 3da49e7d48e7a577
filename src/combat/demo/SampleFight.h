#pragma once

// The developer's sample fight: the sample dungeon with a fixed seed shown
// in the fight view on a modal of its own, over whatever runs behind it. It
// binds every fight asset under the "SampleFight" scope, so a quest or a
// dungeon fight behind it never sees its enemy, its landings or its events.

#include "app/modals/ModalTemplate.h"
#include "app/modals/ModalView.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Random.h"

#include <cstdint>
#include <functional>

namespace vr::engine {
class AssetBinder;
class Engine;
class Scene;
}  // namespace vr::engine

namespace vr {

class DungeonFightView;

class SampleFightModal : public ModalView {
public:
    static constexpr std::uint64_t kSeed = 7;
    static constexpr int kRooms = 3;

    SampleFightModal() : ModalView({.useBrickBG = false, .allowFullScreenDismiss = false}) {}
    std::string TypeName() const override { return "SampleFightModal"; }
    void Bind(engine::AssetBinder& binder) override;

    engine::Handle<DungeonFightView> View;
    GameEvent* SE_RemoveTopModalInStack = nullptr;

    void OnCloseButtonSelected();

protected:
    void Start() override;

private:
    engine::Random random_{kSeed};
};

// The sample fight's modal template: a title bar with a close button over
// the fight view.
ModalTemplate<SampleFightModal> MakeSampleFightModalTemplate(engine::Scene& scene, const engine::AssetBinder& binder);

// Opens the sample fight, stacked over the current modal, when the
// developer panel asks for it.
class SampleFightOpener : public engine::Component {
public:
    GameEvent* SE_RequestWatchSampleFight = nullptr;
    GameEventOfIModalViewBool* AddModalViewToStackGameEvent = nullptr;
    std::function<IModalView*()> SampleFightModalMaker;

    std::string TypeName() const override { return "SampleFightOpener"; }
    void Bind(engine::AssetBinder& binder) override;
    void OnRequestWatchSampleFight();

protected:
    void Awake() override;
    void OnEnable() override { listeners_.Enable(); }
    void OnDisable() override { listeners_.Disable(); }

private:
    ListenerTable listeners_;
};

// Puts the opener into the scene with the modal's template.
SampleFightOpener& InstallSampleFight(engine::Engine& engine, const engine::AssetBinder& binder);

}  // namespace vr
