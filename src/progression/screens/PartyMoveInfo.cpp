// A row of the party-moves list and its template.

#include "progression/screens/MoveScreenParts.h"

namespace vr {

using namespace move_screen_parts;

// ---- party-move row

void PartyMoveInfo::Bind(engine::AssetBinder& b) {
    b.Field("SE_AddModalView", SE_AddModalView);
    b.Field("SE_AddModalViewScreenToStack", SE_AddModalViewScreenToStack);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
    b.Field("SO_CharacterParty", SO_CharacterParty);
}

void PartyMoveInfo::UpdateVisual() {
    if (!Item) {
        return;
    }
    // A blank icon name leaves the current sprite in place instead of asking for a sprite with no
    // name.
    if (ui::Image* icon = MoveIcon.Get(); icon && !IsBlankText(Item->IconName)) {
        icon->LoadSprite(Item->IconName, true);
    }
    // Cleared first because the call below is skipped without a party, and an old count would
    // otherwise leave boxes ticked.
    qualifiedMoveCount = 0;
    if (SO_CharacterParty && SO_CharacterParty->Value) {
        Item->AcquireIfAvailable(*SO_CharacterParty->Value, qualifiedMoveCount);
    }
    if (engine::Node* boxes = CheckboxHorz.Get()) {
        ClearChildren(boxes);
        // Boxes stand 30 apart from an inset of 4, so the third starts at 64. They are rebuilt on
        // each redraw, which is why the old ones are cleared first.
        for (std::size_t i = 0; i < Item->RequiredMoveIds.size(); ++i) {
            engine::Node& box = Place(*boxes, "Checkbox " + std::to_string(i), 4.0f + 30.0f * static_cast<float>(i), 2.0f,
                                      24.0f, 24.0f);
            auto& back = box.AddComponent<ui::Image>();
            back.color = {0.08f, 0.08f, 0.1f, 1.0f};
            // Neither image catches taps, so touching a checkbox still reaches the button on the
            // row.
            back.raycastTarget = false;
            engine::Node& tick = box.AddChild("Checked");
            // An inset of 4 on each side leaves a 16 by 16 tick inside the 24 by 24 box.
            tick.AddComponent<ui::RectTransform>().Stretch({4.0f, 4.0f}, {-4.0f, -4.0f});
            auto& tickImage = tick.AddComponent<ui::Image>();
            tickImage.color = {0.4f, 0.9f, 0.45f, 1.0f};
            tickImage.raycastTarget = false;
            auto& checkbox = box.AddComponent<CheckboxControl>();
            checkbox.CheckedIcon = tickImage;
            // Boxes are ticked from the left by count, not by move: with three required moves and
            // a count of 2, boxes 0 and 1 are ticked whichever two qualify.
            checkbox.SetChecked(static_cast<int>(i) < qualifiedMoveCount);
            checkbox.UpdateVisual();
        }
    }
    SetTerm(MoveNameLocalize, TermOf(Item->DisplayNameKey));
}

void PartyMoveInfo::OnItemButtonSelected() {
    // Comes before the modal lookup, so the player gets a response even if no modal can be opened.
    Tap(SE_RequestPlayButtonTap);
    PartyMoveDetailsModal* modal = DetailsModal ? DetailsModal() : nullptr;
    if (!modal) {
        return;
    }
    // Has to precede ShowModal, because the details modal draws from Item when it renders and
    // draws nothing new if it is null.
    modal->Item = Item;
    ShowModal(modal, Screen, SE_AddModalViewScreenToStack, SE_AddModalView);
}

namespace move_screen_parts {

// Appends one row to the list. The party move must not be null, since its IdKey is read to name
// the node.
void PartyMoveInfoRow(engine::Node& list, const std::shared_ptr<PartyMove>& partyMove, const engine::AssetBinder& binder,
                      const std::shared_ptr<ModalTemplate<PartyMoveDetailsModal>>& details, SubscreenName screen) {
    // Taken before the row is added, so the first row sits at 0 and the third at 132; the 60-high
    // rows leave gaps of 6.
    const float top = 66.0f * static_cast<float>(list.ChildCount());
    engine::Node& row = Across(list, "PartyMove " + partyMove->IdKey, top, 60.0f, 0.0f);
    Panel(row);
    // Binding here supplies the party variable that UpdateVisual needs for the ticks at the end of
    // this function.
    auto& info = AddBound<PartyMoveInfo>(row, binder);
    info.Item = partyMove;
    info.Screen = screen;
    info.MoveIcon = IconNode(row, "Icon", 8.0f, 8.0f, 44.0f);
    info.MoveNameLocalize = Text(row, "Name", "", 60.0f, 2.0f, 320.0f, 28.0f, 19.0f);
    engine::Node& boxes = Place(row, "CheckboxHorz", 60.0f, 30.0f, 300.0f, 28.0f);
    info.CheckboxHorz = engine::Handle<engine::Node>(boxes);
    // The captured shared pointer keeps the details template alive for as long as the row can be
    // tapped.
    info.DetailsModal = [details] { return details->Instantiate(); };
    // A handle is captured so that a late click on a destroyed row is ignored.
    row.AddComponent<ui::Button>().onClick.AddListener([i = engine::Handle<PartyMoveInfo>(info)] {
        if (i) {
            i->OnItemButtonSelected();
        }
    });
    // Runs after the item and handles are in place; called earlier, it would have no labels or
    // boxes to fill.
    info.UpdateVisual();
}

}  // namespace move_screen_parts

}  // namespace vr
