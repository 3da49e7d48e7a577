// A requirement line of the party-move details modal and its template.

#include "progression/screens/MoveScreenParts.h"

namespace vr {

using namespace move_screen_parts;

// ---- requirement row

void PartyMoveRequirement::Bind(engine::AssetBinder& b) {
    b.Field("SE_MoveLeveled", SE_MoveLeveled);
}

void PartyMoveRequirement::Awake() {
    listeners_.Add(&SE_MoveLeveled, [this](const std::shared_ptr<InstancedMove>& m) {
        // Matching is by id, so the event may carry another member's copy of the move. The redraw
        // reads the instancedMove already held; choosing between copies is left to the details
        // modal.
        if (m && abilityMove && m->MoveId == abilityMove->KeyId) {
            UpdateVisual();
        }
    });
}

std::int64_t PartyMoveRequirement::highestLevel() const {
    return instancedMove ? instancedMove->HighestLevel : 0;
}

bool PartyMoveRequirement::Met() const {
    // With 5 required, level 5 meets it and level 4 does not. Without an owned move only a
    // requirement of 0 or less is met.
    return instancedMove ? instancedMove->HighestLevel >= levelRequired : levelRequired < 1;
}

void PartyMoveRequirement::UpdateVisual() {
    // With no definition the icon and move name stay as they were, while the level and tick below
    // are still updated.
    if (abilityMove) {
        LoadIcon(Icon, abilityMove->IconName);
        Param(MoveRequirementParams, "move", Translated(abilityMove->DisplayNameKey));
    }
    Param(MoveRequirementParams, "lvl", std::to_string(levelRequired));
    SetActive(CheckboxImage, Met());
}

namespace move_screen_parts {

PartyMoveRequirement& RequirementRow(engine::Node& list, const engine::AssetBinder& binder) {
    // Rows are 36 high at a pitch of 40, counted before this one is added, so the third starts at
    // 80.
    const float top = 40.0f * static_cast<float>(list.ChildCount());
    engine::Node& row = Across(list, "Requirement " + std::to_string(list.ChildCount()), top, 36.0f, 0.0f);
    Panel(row);
    // The row is inactive while it is bound and filled, so that Awake and OnEnable do not run on a
    // half-built component.
    row.SetActive(false);
    auto& requirement = AddBound<PartyMoveRequirement>(row, binder);
    requirement.Icon = IconNode(row, "Icon", 6.0f, 3.0f, 30.0f);
    // The parameter names must match those UpdateVisual passes to Param, or the text would keep
    // its placeholders.
    requirement.MoveRequirementParams = WithParameters(Text(row, "Text", "PRG/PRG_PartyMoveRequirement", 44.0f, 0.0f, 300.0f, 36.0f, 18.0f), {"move", "lvl"});
    engine::Node& check = Place(row, "CheckboxImage", 360.0f, 6.0f, 24.0f, 24.0f);
    auto& checkImage = check.AddComponent<ui::Image>();
    checkImage.color = {0.4f, 0.9f, 0.45f, 1.0f};
    checkImage.raycastTarget = false;
    requirement.CheckboxImage = engine::Handle<engine::Node>(check);
    // Activated only once the event and handles are set, which lets the listener start on a
    // complete row.
    row.SetActive(true);
    return requirement;
}

}  // namespace move_screen_parts

}  // namespace vr
