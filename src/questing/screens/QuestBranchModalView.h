#pragma once

// The branch chooser the quest screen's quest-line button opens: one button
// per quest branch with the current (or picked) one highlighted, the
// furthest position reached in the current branch, and two jumps within the
// current branch (back to its first quest, on to the latest one reached).
// A picked branch is handed to the character tracker when the chooser
// closes; closing without a pick changes nothing.

#include "app/modals/ModalView.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

#include <memory>
#include <string>
#include <vector>

namespace vr::ui {
class Image;
class LocalizedText;
}  // namespace vr::ui

namespace vr {

struct QuestBranch;

// One branch button.
class QuestBranchScript : public engine::Component {
public:
    std::string TypeName() const override { return "QuestBranchScript"; }
    std::string BranchIdKey;
    std::shared_ptr<QuestBranch> Branch;
    engine::Handle<ui::Image> SelectedBG;
    QuestBranchProgressVariable* CurrentQuestBranch = nullptr;
    GameEventQuestBranch* SE_QuestBranchButtonSelected = nullptr;

    void Bind(engine::AssetBinder& b) override;
    void OnBranchSelected();
    void OnQuestBranchUpdated(const std::shared_ptr<QuestBranch>& branch);
    bool Highlighted() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { listeners_.Disable(); }

private:
    ListenerTable listeners_;
};

class QuestBranchModalView : public ModalView {
public:
    QuestBranchModalView() : ModalView({false, false, CloseVariant::Always}) {}
    std::string TypeName() const override { return "QuestBranchModalView"; }

    GameEvent* RemoveCurrentModalGameEvent = nullptr;
    QuestBranchProgressVariable* CurrentQuestBranchProgress = nullptr;
    GameEvent* SE_QuestBranchUpdated = nullptr;
    GameEvent* SE_CurrentQuestBranchProgressUpdated = nullptr;
    engine::Handle<ui::LocalizedText> LatestQuestParams;
    std::vector<engine::Handle<QuestBranchScript>> BranchButtons;
    QuestBranchListVariable* SO_QuestBranches = nullptr;
    GameEventQuestBranch* SE_QuestBranchSelectedGameEvent = nullptr;
    std::shared_ptr<QuestBranch> CurrentSelectedQuestBranch;
    GameEventQuestBranch* SE_ChooseQuestBranchGameEvent = nullptr;

    void Bind(engine::AssetBinder& b) override;
    void RenderContents(engine::Node* parent) override;
    void CloseModal() override;

    void OnQuestBranchSelected(const std::shared_ptr<QuestBranch>& branch);
    void OnFirstQuestButtonSelected();
    void OnLatestQuestButtonSelected();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void AfterJump(const char* item);

    ListenerTable listeners_;
    bool closed_ = false;
};

}  // namespace vr
