#pragma once

// Tells the player that the party fell: in which room of how many. It has a
// close button, and the dungeon page closes it when a new run begins. The
// frame, texts and close are RunFailedModal's, shared by every kind of run.

#include "app/modals/ModalTemplate.h"
#include "app/modals/ModalView.h"
#include "framework/TypedEvents.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vr {

namespace ui {
class LocalizedText;
}

struct PartyDungeonInfo;

// A lost run's notice: "Failed" over the room the party fell in, of how many rooms, of which dungeon, and a
// close button; closing takes it off the current screen's stack.
class RunFailedModal : public ModalView {
public:
    RunFailedModal() : ModalView({}) {}
    void Bind(engine::AssetBinder& binder) override;
    void CloseModal() override;

    engine::Handle<ui::LocalizedText> Desc;
    GameEventIModalView* RemoveCurrentModalGameEvent = nullptr;

protected:
    // The room shown is at least 1, and the count of rooms at least that room.
    void ShowRoom(std::int32_t room, std::int32_t rooms, const std::string& dungeonName);
};

// Fills a modal frame built by BuildModalFrame with the notice's header, text and close button.
void BuildRunFailedModalBody(RunFailedModal& modal);

class DungeonFailedModal : public RunFailedModal {
public:
    std::string TypeName() const override { return "DungeonFailedModal"; }

    std::shared_ptr<PartyDungeonInfo> DungeonInfo;

    void UpdateVisual();
};

ModalTemplate<DungeonFailedModal> MakeDungeonFailedModalTemplate(engine::Scene& scene,
                                                                 const engine::AssetBinder& binder);

}  // namespace vr
