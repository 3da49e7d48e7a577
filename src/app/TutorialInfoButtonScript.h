#pragma once

// The information button a screen carries: opens the explanation of its
// screen, stacked over what is shown. The quests and dungeons screens have
// modals of their own; every other screen gets the information modal with
// the button's category.

#include "app/modals/InfoCategory.h"
#include "app/modals/InfoModal.h"
#include "app/modals/ModalTemplate.h"
#include "framework/GameEventAliases.h"
#include "framework/SubscreenName.h"
#include "platform/engine/Component.h"

#include <string>

namespace vr {

class IModalView;

class TutorialInfoButtonScript : public engine::Component {
public:
    vr::InfoCategory InfoCategory = vr::InfoCategory::NotSet;
    ModalTemplate<InfoModal> ModalPrefab;
    // Made by the questing and dungeon screens; any modal their templates build.
    ModalTemplate<IModalView> questBranchViewPrefab;
    ModalTemplate<IModalView> DungeonSettingsModalPrefab;
    GameEventOfIModalViewBool* SE_AddModalToStack = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "TutorialInfoButtonScript"; }

    void OnInfoButtonSelected();
};

// The explanation a sub-screen's information button opens; NotSet for a
// screen that has none.
vr::InfoCategory InfoCategoryOf(SubscreenName name);

// The information button of a page, in its top right corner, named
// "InfoButton". A page without an explanation gets none.
TutorialInfoButtonScript* AddInfoButton(engine::Node& page, vr::InfoCategory category,
                                        const engine::AssetBinder& binder, ModalTemplate<InfoModal> infoModal);

}  // namespace vr
