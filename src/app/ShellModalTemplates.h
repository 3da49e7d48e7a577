#pragma once

// The templates of the shell's modals: each builds the modal's frame, its
// labels and buttons (named so a script can find and tap them), binds the
// modal's asset fields through the given binder and wires the buttons to the
// modal's handlers. The binder's aliases and the links must outlive the
// templates.

#include "app/AppUpdateModal.h"
#include "app/CCPAOptOutModal.h"
#include "app/DebugUploadData.h"
#include "app/ExternalLinks.h"
#include "app/GDPRModal.h"
#include "app/modals/AlertModalView.h"
#include "app/modals/FirstTimeModals.h"
#include "app/modals/ConfirmationModal.h"
#include "app/modals/InfoModal.h"
#include "app/modals/ModalTemplate.h"
#include "platform/engine/Asset.h"

namespace vr {

// withContinue: the start-up configuration; without, the settings one.
ModalTemplate<CCPAOptOutModal> MakeCCPAOptOutModalTemplate(engine::Scene& scene,
                                                           const engine::AssetBinder& binder,
                                                           const ExternalLinks* links, bool withContinue);
ModalTemplate<GDPRModal> MakeGDPRModalTemplate(engine::Scene& scene, const engine::AssetBinder& binder,
                                               const ExternalLinks* links);
ModalTemplate<AppUpdateModal> MakeAppUpdateModalTemplate(engine::Scene& scene,
                                                         const engine::AssetBinder& binder,
                                                         const ExternalLinks* links);
ModalTemplate<DebugUploadData> MakeDebugUploadDataTemplate(engine::Scene& scene,
                                                           const engine::AssetBinder& binder);
ModalTemplate<ConfirmationModal> MakeConfirmationModalTemplate(engine::Scene& scene,
                                                               const engine::AssetBinder& binder);
ModalTemplate<AlertModalView> MakeAlertModalTemplate(engine::Scene& scene, const engine::AssetBinder& binder);
// The welcome of a new account; its button leads to the character screen.
ModalTemplate<FTUEModalView> MakeFTUEModalViewTemplate(engine::Scene& scene, const engine::AssetBinder& binder);
ModalTemplate<FTUETutorialInfo> MakeFTUETutorialInfoTemplate(engine::Scene& scene,
                                                             const engine::AssetBinder& binder);
// The tutorial's closing note, opened by its notice's link.
ModalTemplate<FTUETutorialTrain> MakeFTUETutorialTrainTemplate(engine::Scene& scene,
                                                               const engine::AssetBinder& binder);
ModalTemplate<InfoModal> MakeInfoModalTemplate(engine::Scene& scene, const engine::AssetBinder& binder,
                                               const ExternalLinks* links);

}  // namespace vr
