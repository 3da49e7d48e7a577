/*
 * Draws the tower as a column of numbered floor rows with a sky and three mountain layers, and
 * plays the move to the floor held in the combat status. DisplayTowerStack rebuilds the rows and
 * starts the animation; TransitionTowerLevel plays a move on the rows already there, so it needs
 * an earlier display. Both start AnimateTowerToNewFloor, which runs one movement step, fades the
 * column out and then raises SE_TowerTransitionComplete. CurrentPartyFloor carries the floor left
 * behind from one run to the next, and starting_ holds the layer sizes and places that
 * ApplyTargets measures from.
 */
#include "combat/screens/TowerTransition.h"

#include "app/PageParts.h"
#include "common/Debug.h"
#include "data/catalogue/records/VersionConfig.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Tween.h"
#include "tower/records/TowerCatalogue.h"
#include "tower/records/TowerCombatStatus.h"

#include <algorithm>
#include <cmath>

namespace vr {

namespace pp = page_parts;

namespace {

// AnimateTowerLevel shrinks the bottom row from this height to 0, so one climb moves the column
// down by this much.
constexpr float kRowHeight = 36.0f;
constexpr float kFadeInSeconds = 0.5f;
constexpr float kFadeOutSeconds = 0.5f;
constexpr float kSequenceDelay = 0.5f;
// How far the sky has sunk at the top floor. The template's sky stands 1100 high on the bottom
// edge, so 460 of it is still above that edge then.
constexpr float kSkyDrop = 640.0f;
// The heights the three layers flatten to, and how far they sink, by layer.
constexpr float kLayerDepth[3] = {50.0f, 45.0f, 40.0f};

// Held as std::string because TowerSkySprite returns a reference into this array.
const std::string kSkies[4] = {"Tower Sky Blue", "Tower Sky Green", "Tower Sky Purple", "Tower Sky Red"};
// Indexed by the row's Level, as kFloorRooms is, so both arrays must keep the same colour order.
const char* const kLandingRooms[4] = {"Tower Landing Room Blue", "Tower Landing Room Green", "Tower Landing Room Purple",
                                      "Tower Landing Room Red"};
const char* const kFloorRooms[4] = {"Tower Floor Blue", "Tower Floor Green", "Tower Floor Purple",
                                    "Tower Floor Red"};

ui::Vec2 Blend(ui::Vec2 a, ui::Vec2 b, float t) {
    return {ui::Lerp(a.x, b.x, t), ui::Lerp(a.y, b.y, t)};
}

}  // namespace

// Rounds up, so a quarter's last floor still belongs to it. With 5 floors per landing and 10
// landings, floor 12 gives 0.96 and so quarter 1, while floor 13 gives 1.04 and so quarter 2.
// Floor 0 gives 0, and floors past the top give more than 4.
int TowerQuarter(int floor, int floorsPerLanding, int landings) {
    const float share = static_cast<float>(floor) / static_cast<float>(std::max(1, floorsPerLanding)) /
                        static_cast<float>(std::max(1, landings)) * 4.0f;
    return static_cast<int>(std::ceil(share));
}

const std::string& TowerSkySprite(int quarter) {
    switch (quarter) {
        case 2: return kSkies[1];
        case 3: return kSkies[2];
        case 4: return kSkies[3];
        // Quarter 0, which comes from floor 0, shares the first sky with quarter 1.
        default: return kSkies[0];
    }
}

// ---- one row ----

void TowerStackFloor::SetFloor(int floor, int floorsPerLanding, int landings) {
    const int perLanding = std::max(1, floorsPerLanding);
    Floor = std::max(0, floor);
    // Floor 0 is the ground below the first floor. It returns here because its quarter is 0, which
    // would make Level -1.
    if (Floor < 1) {
        Landing = 0;
        Level = TowerStackLevel::Blue;
        IsLanding = IsOneBeforeLanding = false;
        return;
    }
    // With 5 floors per landing, floor 5 has Landing 1 and is one before a landing, and floor 6
    // has Landing 1 and is the landing itself. Floor 1 is ruled out by name, since (1 - 1) % 5 is
    // also 0.
    Landing = Floor / perLanding;
    Level = static_cast<TowerStackLevel>(TowerQuarter(Floor, perLanding, landings) - 1);
    IsLanding = Floor != 1 && (Floor - 1) % perLanding == 0;
    IsOneBeforeLanding = Floor != 1 && Floor % perLanding == 0;
}

void TowerStackFloor::UpdateVisual() {
    if (Floor < 1) {
        if (LandingNumText) {
            LandingNumText->SetText("");
        }
        if (FloorNumText) {
            FloorNumText->SetText("");
        }
        if (LevelImage) {
            LevelImage->SetSprite("Tower Landing Marker");
        }
        // The ground row has no room. The path for numbered floors does not switch the image back
        // on, which is enough for AddRow, where a new row gets its floor once.
        if (RoomImage) {
            RoomImage->GetNode().SetActive(false);
        }
        return;
    }
    if (LandingNumText) {
        LandingNumText->SetText(std::to_string(Landing));
    }
    if (FloorNumText) {
        FloorNumText->SetText(std::to_string(Floor));
    }
    if (LevelImage) {
        LevelImage->SetSprite(IsLanding ? "Tower Landing Marker" : "Tower Floor Marker");
    }
    const int level = static_cast<int>(Level);
    // Level can pass 3 for rows drawn above the top floor; the range check keeps the array reads
    // in bounds and leaves the room's sprite as it was. The room follows IsOneBeforeLanding and
    // the marker IsLanding, so with 5 floors per landing they change on floors 5 and 6.
    if (RoomImage && level >= 0 && level < 4) {
        RoomImage->SetSprite(IsOneBeforeLanding ? kLandingRooms[level] : kFloorRooms[level]);
    }
}

float TowerStackFloor::RoomAlpha() const {
    return RoomImage ? RoomImage->color.a : 0.0f;
}

void TowerStackFloor::SetRoomAlpha(float alpha) {
    if (RoomImage) {
        RoomImage->color.a = alpha;
    }
}

// ---- the column ----

void TowerTransition::Bind(engine::AssetBinder& b) {
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SO_TowerCombatStatus", SO_TowerCombatStatus);
    b.Field("SO_TowerLandings", SO_TowerLandings);
    b.Field("SE_TowerTransitionComplete", SE_TowerTransitionComplete);
}

void TowerTransition::Start() {
    // DisplayTowerStack may have run first and already moved the layers; taking the values again
    // here would make the moved places the new start.
    if (!started_) {
        TakeStartingValues();
    }
}

void TowerTransition::OnDisable() {
    // Routines end with the component; the column is drawn again at the next display.
    pp::Show(ContainerRect, false);
}

int TowerTransition::FloorsPerLanding() const {
    // At least 1, as is Landings(), because both are used as divisors.
    return SO_VersionConfig && SO_VersionConfig->Value ? std::max(1, SO_VersionConfig->Value->TowerConfig.FloorsPerLanding)
                                                       : 1;
}

int TowerTransition::Landings() const {
    return SO_TowerLandings ? std::max(1, static_cast<int>(SO_TowerLandings->Values()->size())) : 1;
}

int TowerTransition::CurrentFloor() const {
    // Without a running encounter the column behaves as if the party were on floor 1.
    if (!SO_TowerCombatStatus || !SO_TowerCombatStatus->HasValue() || !SO_TowerCombatStatus->Value()->currentEncounter) {
        return 1;
    }
    return std::max(1, SO_TowerCombatStatus->Value()->currentEncounter->Floor);
}

void TowerTransition::TakeStartingValues() {
    started_ = true;
    const engine::Handle<ui::RectTransform>* layers[3] = {&BackgroundMountains, &MidGroundMountains,
                                                         &ForegroundMountains};
    for (int i = 0; i < 3; ++i) {
        if (ui::RectTransform* rt = layers[i]->Get()) {
            starting_[i] = {rt->sizeDelta(), rt->anchoredPosition()};
        }
    }
    if (SkyTransform) {
        startingSkyPosition = SkyTransform->anchoredPosition();
    }
}

TowerStackFloor* TowerTransition::AddRow(int floor) {
    if (!TowerStackVert || !TowerStackFloorPrefab) {
        return nullptr;
    }
    // The column lists its rows from the top floor down. Callers add rows in that order, or move
    // the new one afterwards as AnimateTowerLevel does.
    TowerStackFloor& row = TowerStackFloorPrefab(*TowerStackVert);
    row.SetFloor(floor, FloorsPerLanding(), Landings());
    row.GetNode().SetName("Floor " + std::to_string(row.Floor));
    row.UpdateVisual();
    // Rows start dim; the animation steps light the one the party reaches.
    row.SetRoomAlpha(kDimRoomAlpha);
    return &row;
}

TowerStackFloor* TowerTransition::RowOf(int floor) const {
    if (!TowerStackVert) {
        return nullptr;
    }
    for (const auto& child : TowerStackVert->Children()) {
        TowerStackFloor* row = child->GetComponent<TowerStackFloor>();
        // Rows being destroyed can still be children of the column. After a redraw an old row may
        // carry the same floor number as a new one, so it must be passed over.
        if (row && row->Floor == floor && !child->IsDestroyPending()) {
            return row;
        }
    }
    return nullptr;
}

void TowerTransition::ShowSkyOf(int floor) {
    const std::string& sky = TowerSkySprite(TowerQuarter(floor, FloorsPerLanding(), Landings()));
    // The sprite is set again just when the name changes, so CurrentSkySprite has to match what
    // SkyImage shows.
    if (sky != CurrentSkySprite) {
        CurrentSkySprite = sky;
        if (SkyImage) {
            SkyImage->SetSprite(sky);
        }
    }
}

// Moves the layers a share t of the way from where they stood when the step began to where the
// current floor wants them; t = 1 puts them on the target. `sizes` and `positions` switch the
// mountain layers' two movements, while the sky moves on every call.
void TowerTransition::ApplyTargets(float t, bool sizes, bool positions, const Layer (&from)[3], ui::Vec2 skyFrom) {
    const float floor = static_cast<float>(CurrentFloor());
    // The mountains are flattest from floor 50 and lowest from floor 75, whatever the tower's
    // height; the sky uses the real number of floors. At floor 25 a back layer that started 200
    // high aims for 125, halfway to 50, and sinks by a third of 50, about 16.7.
    const float heightProgress = std::min(floor / 50.0f, 1.0f);
    const float positionProgress = std::min(floor / 75.0f, 1.0f);
    const float skyProgress = std::min(floor / static_cast<float>(FloorsPerLanding() * Landings()), 1.0f);
    ui::RectTransform* layers[3] = {BackgroundMountains.Get(), MidGroundMountains.Get(), ForegroundMountains.Get()};
    for (int i = 0; i < 3; ++i) {
        if (!layers[i]) {
            continue;
        }
        const Layer& start = starting_[i];
        if (sizes) {
            const ui::Vec2 target =
                Blend(start.size, {start.size.x, kLayerDepth[i]}, heightProgress);
            layers[i]->SetSizeDelta(Blend(from[i].size, target, t));
        }
        if (positions) {
            const ui::Vec2 target =
                Blend(start.position, start.position - ui::Vec2{0.0f, kLayerDepth[i]}, positionProgress);
            layers[i]->SetAnchoredPosition(Blend(from[i].position, target, t));
        }
    }
    if (SkyTransform) {
        const ui::Vec2 target =
            Blend(startingSkyPosition, startingSkyPosition - ui::Vec2{0.0f, kSkyDrop}, skyProgress);
        SkyTransform->SetAnchoredPosition(Blend(skyFrom, target, t));
    }
}

void TowerTransition::DisplayTowerStack(float seconds) {
    // A second climb in the same run of the app starts from where the last one left the layers.
    TakeStartingValues();
    const int floor = CurrentFloor();
    // 0 means no floor has been reached yet. A climb first shown at floor 12 takes 11 here, so row
    // 11 dims while row 12 lights up.
    if (CurrentPartyFloor == 0) {
        CurrentPartyFloor = floor - 1;
    }
    if (Container) {
        Container->alpha = 0.0f;
    }
    if (TowerStackVert) {
        for (const auto& row : TowerStackVert->Children()) {
            // Hidden at once, since a row marked for destruction may stay in the column for a
            // while.
            row->SetActive(false);
            row->Destroy();
        }
    }
    // Lifts the column for the two short first moves. From floor 1 the 54 is used up by the 34 of
    // the first step and the 20 of the step to floor 2.
    if (StackRect && floor <= 2) {
        StackRect->SetAnchoredPosition({StackRect->anchoredPosition().x, StackRect->anchoredPosition().y + 54.0f});
    }
    pp::Show(ContainerRect, true);
    // Runs from six floors above the party to three below, never under floor 1: floor 12 gives
    // rows 18 to 9, floor 2 gives rows 8 to 1.
    for (int a = floor + 6; a >= std::max(floor - 4, 0) + 1; --a) {
        AddRow(a);
        ShowSkyOf(a);
    }
    // AnimateTowerStack looks for row 0 on the first floor and does not move the column without
    // it.
    if (floor == 1) {
        AddRow(0);
    }
    Layer now[3];
    for (int i = 0; i < 3; ++i) {
        now[i] = starting_[i];
    }
    // With t = 1 the layers jump straight to this floor's targets, so `now` has no effect on the
    // result. The mountains' sinking is applied here from floor 11 on.
    ApplyTargets(1.0f, true, floor > 10, now, startingSkyPosition);
    Debug::LogFormat("The tower's floor column shows floor {0}", floor);
    sequence_.Stop();
    sequence_ = StartRoutine(AnimateTowerToNewFloor(seconds, 0.0f));
}

void TowerTransition::TransitionTowerLevel(float duration) {
    // Ends a running sequence first, so that its fade-out and closing event do not cut into the
    // new one.
    sequence_.Stop();
    sequence_ = StartRoutine(AnimateTowerToNewFloor(duration, kSequenceDelay));
}

engine::Routine TowerTransition::AnimateTowerToNewFloor(float duration, float delayTransition) {
    if (delayTransition > 0.0f) {
        co_await engine::WaitForSeconds{delayTransition};
    }
    pp::Show(ContainerRect, true);
    if (Container) {
        Container->alpha = 0.0f;
    }
    // Read after the delay, so the status must hold the new floor by then.
    const int floor = CurrentFloor();
    engine::RoutineHandle step;
    // On floors 1 and 2 the whole column slides and keeps its rows; from floor 3 the bottom row
    // collapses and a new one comes in at the top.
    if (floor == 1) {
        step = StartRoutine(AnimateTowerStack(0, 34.0f, duration));
    } else if (floor == 2) {
        step = StartRoutine(AnimateTowerStack(1, 20.0f, duration));
    } else {
        step = StartRoutine(AnimateTowerLevel(duration));
    }
    // A step that finds no rows to move returns at once with the container still at alpha 0. The
    // fade-out then has nothing to fade, but the floor is still recorded and the event still
    // raised.
    while (step.IsRunning()) {
        co_await engine::NextFrame{};
    }
    // Set after the step, which needs the old value to find the row being left.
    CurrentPartyFloor = floor;
    co_await FadeOutContainer(kFadeOutSeconds);
    if (SE_TowerTransitionComplete) {
        SE_TowerTransitionComplete->Raise();
    }
}

// Slides the column down by vertHeight, lighting the new row and dimming the old one. `floor`
// names a row that must be present, otherwise nothing moves.
engine::Routine TowerTransition::AnimateTowerStack(int floor, float vertHeight, float duration) {
    TowerStackFloor* lit = RowOf(CurrentFloor());
    TowerStackFloor* previous = RowOf(CurrentPartyFloor);
    if (!RowOf(floor) || !StackRect) {
        co_return;
    }
    // Handles, because a redraw may destroy the rows between two frames. When the party's floor
    // has not changed, both lookups give one row, and dropping the second keeps it from being
    // dimmed as it is lit.
    const engine::Handle<TowerStackFloor> litRow(lit);
    const engine::Handle<TowerStackFloor> previousRow(previous == lit ? nullptr : previous);
    const float a0 = lit ? lit->RoomAlpha() : kDimRoomAlpha;
    const float y0 = StackRect->anchoredPosition().y;
    const float y1 = y0 - vertHeight;
    Layer from[3];
    ui::RectTransform* layers[3] = {BackgroundMountains.Get(), MidGroundMountains.Get(), ForegroundMountains.Get()};
    for (int i = 0; i < 3; ++i) {
        from[i] = layers[i] ? Layer{layers[i]->sizeDelta(), layers[i]->anchoredPosition()} : starting_[i];
    }
    const ui::Vec2 skyFrom = SkyTransform ? SkyTransform->anchoredPosition() : startingSkyPosition;
    float t = 0.0f;
    // A duration of 0 skips the loop, and the lines after it set the end state directly.
    while (StackRect && StackRect->anchoredPosition().y != y1 && duration > 0.0f && t / duration < 1.0f) {
        t += GetEngine().GetTime().deltaTime();
        const float u = std::min(t / duration, 1.0f);
        const float eased = ui::Evaluate(ui::Ease::EaseInOut, u);
        StackRect->SetAnchoredPosition({StackRect->anchoredPosition().x, ui::Lerp(y0, y1, eased)});
        if (litRow) {
            litRow->SetRoomAlpha(ui::Lerp(a0, 1.0f, eased));
        }
        if (previousRow) {
            previousRow->SetRoomAlpha(ui::Lerp(1.0f, a0, eased));
        }
        if (Container) {
            // The fade-in counts seconds, not the share of the move: in a 2 s move the column is
            // fully visible after a quarter of it.
            Container->alpha = std::min(t / kFadeInSeconds, 1.0f);
        }
        // The layers follow the plain share u while the rows and the column follow the eased one.
        ApplyTargets(u, true, false, from, skyFrom);
        co_await engine::NextFrame{};
    }
    // Sets the exact end values, whichever condition ended the loop.
    if (StackRect) {
        StackRect->SetAnchoredPosition({StackRect->anchoredPosition().x, y1});
    }
    if (litRow) {
        litRow->SetRoomAlpha(1.0f);
    }
    if (previousRow) {
        previousRow->SetRoomAlpha(a0);
    }
    if (Container) {
        Container->alpha = 1.0f;
    }
    ApplyTargets(1.0f, true, false, from, skyFrom);
}

// Climbs one floor by collapsing the bottom row, then adds the next floor on top and removes the
// collapsed row, so the number of rows stays the same.
engine::Routine TowerTransition::AnimateTowerLevel(float duration) {
    if (!TowerStackVert || TowerStackVert->ChildCount() == 0) {
        co_return;
    }
    TowerStackFloor* lit = RowOf(CurrentFloor());
    TowerStackFloor* previous = RowOf(CurrentPartyFloor);
    const engine::Handle<TowerStackFloor> litRow(lit);
    const engine::Handle<TowerStackFloor> previousRow(previous == lit ? nullptr : previous);
    const float a0 = lit ? lit->RoomAlpha() : kDimRoomAlpha;
    // The last child is the lowest floor, because rows are kept from the top floor down.
    engine::Node* lastNode = TowerStackVert->Children().back().get();
    auto* element = lastNode->GetComponent<ui::LayoutElement>();
    const engine::Handle<ui::LayoutElement> last(element);
    const float h0 = element ? element->preferredHeight : kRowHeight;
    Layer from[3];
    ui::RectTransform* layers[3] = {BackgroundMountains.Get(), MidGroundMountains.Get(), ForegroundMountains.Get()};
    for (int i = 0; i < 3; ++i) {
        from[i] = layers[i] ? Layer{layers[i]->sizeDelta(), layers[i]->anchoredPosition()} : starting_[i];
    }
    const ui::Vec2 skyFrom = SkyTransform ? SkyTransform->anchoredPosition() : startingSkyPosition;
    float t = 0.0f;
    while (last && last->preferredHeight != 0.0f && duration > 0.0f && t / duration < 1.0f) {
        t += GetEngine().GetTime().deltaTime();
        const float u = std::min(t / duration, 1.0f);
        const float eased = ui::Evaluate(ui::Ease::EaseInOut, u);
        // The bottom row collapses, so the rows above it slide down by one row.
        last->preferredHeight = ui::Lerp(h0, 0.0f, eased);
        if (litRow) {
            litRow->SetRoomAlpha(ui::Lerp(a0, 1.0f, eased));
        }
        if (previousRow) {
            previousRow->SetRoomAlpha(ui::Lerp(1.0f, a0, eased));
        }
        if (Container) {
            Container->alpha = std::min(t / kFadeInSeconds, 1.0f);
        }
        ApplyTargets(u, true, true, from, skyFrom);
        co_await engine::NextFrame{};
    }
    if (Container) {
        Container->alpha = 1.0f;
    }
    ApplyTargets(1.0f, true, true, from, skyFrom);
    if (last) {
        last->preferredHeight = 0.0f;
    }
    if (litRow) {
        litRow->SetRoomAlpha(1.0f);
    }
    if (previousRow) {
        previousRow->SetRoomAlpha(a0);
    }
    if (!TowerStackVert) {
        co_return;
    }
    // The first live row is the highest floor; -1 means none was found, and then no row is added.
    int top = -1;
    for (const auto& child : TowerStackVert->Children()) {
        if (TowerStackFloor* row = child->GetComponent<TowerStackFloor>(); row && !child->IsDestroyPending()) {
            top = row->Floor;
            break;
        }
    }
    if (top >= 0) {
        if (TowerStackFloor* added = AddRow(top + 1)) {
            // AddRow leaves the new row at the bottom, so it is moved to the top, where the search
            // above expects the highest floor next time.
            added->GetNode().SetSiblingIndex(0);
            ShowSkyOf(top + 1);
        }
    }
    // Removed after the new row is in, so the search for the top still finds a floor when this was
    // the last row left. Its height is already 0.
    if (last) {
        last->GetNode().SetActive(false);
        last->GetNode().Destroy();
    }
}

// Fades from full alpha, which the movement steps leave behind. An alpha already at 0 skips the
// loop, so a column that never appeared does not flash.
engine::Routine TowerTransition::FadeOutContainer(float duration) {
    float t = 0.0f;
    while (Container && Container->alpha != 0.0f && duration > 0.0f && t / duration < 1.0f) {
        t += GetEngine().GetTime().deltaTime();
        Container->alpha = ui::Lerp(1.0f, 0.0f, std::min(t / duration, 1.0f));
        co_await engine::NextFrame{};
    }
    if (Container) {
        Container->alpha = 0.0f;
    }
    // Hides the child node and not the component's own, so the routine lives on to raise the
    // closing event.
    pp::Show(ContainerRect, false);
    co_await engine::EndOfFrame{};
}

// ---- the template ----

TowerTransition& BuildTowerTransition(engine::Node& parent, engine::AssetBinder& binder) {
    engine::Node& root = parent.AddChild("TowerTransition");
    // Kept inactive until the fields are set and bound, so the component does not start half
    // wired.
    root.SetActive(false);
    root.AddComponent<ui::RectTransform>().Stretch();
    auto& view = root.AddComponent<TowerTransition>();

    engine::Node& container = root.AddChild("ContainerRect");
    container.AddComponent<ui::RectTransform>().Stretch();
    // Cuts off the parts of the sky, mountains and rows that move past the container's edges.
    container.AddComponent<ui::RectMask>();
    view.Container = &container.AddComponent<ui::CanvasGroup>();
    view.ContainerRect = &container;
    // A tap on the column does not reach the board below it.
    auto& back = container.AddComponent<ui::Image>();
    back.skin = ui::ImageSkin::Plain;
    back.color = {0.02f, 0.02f, 0.05f, 1.0f};

    engine::Node& sky = container.AddChild("Sky");
    auto& skyRect = sky.AddComponent<ui::RectTransform>();
    skyRect.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    skyRect.SetPivot({0.5f, 0.0f});
    skyRect.SetSizeDelta({560.0f, 1100.0f});
    view.SkyTransform = &skyRect;
    auto& skyImage = sky.AddComponent<ui::Image>();
    skyImage.skin = ui::ImageSkin::Plain;
    skyImage.raycastTarget = false;
    skyImage.SetSprite(kSkies[0]);
    view.SkyImage = &skyImage;
    // Must name the sprite just set, or ShowSkyOf would compare against the wrong one.
    view.CurrentSkySprite = kSkies[0];

    const auto layer = [&container](const char* name, const char* sprite, float height, float y) {
        engine::Node& node = container.AddChild(name);
        auto& rt = node.AddComponent<ui::RectTransform>();
        rt.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
        // The pivot on the bottom edge makes a shrinking layer lose height from its top while its
        // base stays in place.
        rt.SetPivot({0.5f, 0.0f});
        rt.SetSizeDelta({560.0f, height});
        rt.SetAnchoredPosition({0.0f, y});
        auto& image = node.AddComponent<ui::Image>();
        image.skin = ui::ImageSkin::Plain;
        image.raycastTarget = false;
        image.SetSprite(sprite);
        return &rt;
    };
    // Back, middle, front is also the order of kLayerDepth. The heights go from 200, 150 and 100
    // to 50, 45 and 40, so the back layer stays the tallest.
    view.BackgroundMountains = layer("BackgroundMountains", "Tower Mountains Back", 200.0f, 0.0f);
    view.MidGroundMountains = layer("MidGroundMountains", "Tower Mountains Mid", 150.0f, 0.0f);
    view.ForegroundMountains = layer("ForegroundMountains", "Tower Mountains Front", 100.0f, 0.0f);

    engine::Node& stack = container.AddChild("StackRect");
    auto& stackRect = stack.AddComponent<ui::RectTransform>();
    stackRect.SetAnchors({0.5f, 0.0f}, {0.5f, 1.0f});
    stackRect.SetPivot({0.5f, 0.0f});
    stackRect.SetSizeDelta({300.0f, 0.0f});
    view.StackRect = &stackRect;
    engine::Node& vert = stack.AddChild("TowerStackVert");
    vert.AddComponent<ui::RectTransform>().Stretch();
    auto& list = vert.AddComponent<ui::VerticalLayoutGroup>();
    // Rows rest on the bottom edge, so when the lowest one shrinks the rest come down instead of
    // staying put.
    list.childAlignment = ui::TextAlign::LowerCenter;
    // Rows keep their preferred height instead of being stretched to fill the column, and the
    // group must control that height for the collapse in AnimateTowerLevel to show.
    list.childForceExpandHeight = false;
    list.childControlHeight = true;
    view.TowerStackVert = &vert;
    view.TowerStackFloorPrefab = [](engine::Node& column) -> TowerStackFloor& {
        engine::Node& row = column.AddChild("Floor");
        row.AddComponent<ui::RectTransform>();
        auto& element = row.AddComponent<ui::LayoutElement>();
        element.preferredHeight = kRowHeight;
        auto& floor = row.AddComponent<TowerStackFloor>();
        engine::Node& room = row.AddChild("RoomImage");
        // The 40 on both sides leaves room for the marker, which ends at 36, and for the landing
        // number, which starts at 264 in a row 300 wide.
        room.AddComponent<ui::RectTransform>().Stretch({40.0f, 1.0f}, {-40.0f, -1.0f});
        auto& roomImage = room.AddComponent<ui::Image>();
        roomImage.skin = ui::ImageSkin::Plain;
        roomImage.raycastTarget = false;
        floor.RoomImage = &roomImage;
        engine::Node& marker = row.AddChild("LevelImage");
        pp::PlaceTopLeft(marker, 4.0f, 2.0f, 32.0f, 32.0f);
        auto& markerImage = marker.AddComponent<ui::Image>();
        markerImage.preserveAspect = true;
        markerImage.raycastTarget = false;
        floor.LevelImage = &markerImage;
        engine::Node& landing = row.AddChild("LandingNumText");
        pp::PlaceTopLeft(landing, 264.0f, 2.0f, 32.0f, 32.0f);
        floor.LandingNumText = &pp::AddText(landing, "Text", 14.0f, ui::TextAlign::MiddleCenter);
        engine::Node& number = row.AddChild("FloorNumText");
        pp::PlaceTopLeft(number, 110.0f, 2.0f, 80.0f, 32.0f);
        floor.FloorNumText = &pp::AddText(number, "Text", 18.0f, ui::TextAlign::MiddleCenter);
        return floor;
    };
    // The column stays hidden until a display or a transition shows it.
    container.SetActive(false);
    view.Bind(binder);
    root.SetActive(true);
    return view;
}

}  // namespace vr
