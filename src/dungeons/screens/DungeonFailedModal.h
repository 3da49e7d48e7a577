#pragma once

// Tells the player that the party fell: in which room of how many. It has a
// close button, and the dungeon page closes it when a new run begins.

#include "app/modals/ModalTemplate.h"
#include "app/modals/ModalView.h"
#include "framework/TypedEvents.h"

#include <memory>
#include <string>

namespace vr {

namespace ui {
class LocalizedText;
}

struct PartyDungeonInfo;

class DungeonFailedModal : public ModalView {
public:
    DungeonFailedModal() : ModalView({}) {}
    std::string TypeName() const override { return "DungeonFailedModal"; }
    void Bind(engine::AssetBinder& binder) override;

    std::shared_ptr<PartyDungeonInfo> DungeonInfo;
    engine::Handle<ui::LocalizedText> Desc;
    GameEventIModalView* RemoveCurrentModalGameEvent = nullptr;

    void UpdateVisual();
    void Close() override;
};

ModalTemplate<DungeonFailedModal> MakeDungeonFailedModalTemplate(engine::Scene& scene,
                                                                 const engine::AssetBinder& binder);

}  // namespace vr
