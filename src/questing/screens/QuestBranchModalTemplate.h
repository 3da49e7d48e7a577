#pragma once

// The branch chooser as a code template: one button per quest branch of the
// game ("Branch <id>", its highlight "SelectedBG"), the furthest-position
// text "LatestQuestText", "FirstQuestButton", "LatestQuestButton" and
// "CloseButton".

#include "app/modals/ModalTemplate.h"

namespace vr::engine {
class AssetBinder;
class Scene;
}  // namespace vr::engine

namespace vr {

class QuestBranchModalView;

ModalTemplate<QuestBranchModalView> MakeQuestBranchModalTemplate(engine::Scene& scene,
                                                                 const engine::AssetBinder& binder);

}  // namespace vr
