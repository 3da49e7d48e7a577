/*
 * Scrolls a list so that a chosen entry stands at the top, and keeps the arrows, the scroll bar's
 * thumb and the current top index in step. The arrow handlers and UpdateLocation pick an index and
 * start the same routine, which moves the list and then commits the index and raises the update
 * event. SetFilteredWidgets has to come first, as indexes refer to that list.
 */
#include "app/navigation/ScriptedScroller.h"

#include "common/Debug.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Tween.h"

#include <algorithm>
#include <cmath>

namespace vr {

void ScriptedScroller::Bind(engine::AssetBinder& binder) {
    binder.Field("SE_UpdateScrollerIndex", SE_UpdateScrollerIndex);
}

void ScriptedScroller::SetFilteredWidgets(std::vector<engine::Handle<ui::RectTransform>> widgets) {
    filteredWidgets_ = std::move(widgets);
}

void ScriptedScroller::ShowFrom(int topIndex) {
    const int n = static_cast<int>(filteredWidgets_.size());
    // An empty list gives the range 0 to 0, which clamp accepts. Only the index and the arrows
    // change here; the content stays where it is.
    CurrentTopDungeonWidgetIndex = std::clamp(topIndex, 0, std::max(0, n - 1));
    SetButtons(CurrentTopDungeonWidgetIndex);
}

void ScriptedScroller::OnScrollUpSelected() {
    if (CurrentTopDungeonWidgetIndex != 0) {
        StartRoutine(AnimateScrollerToIndex(std::max(CurrentTopDungeonWidgetIndex - itemsPerScroll, 0),
                                            ScrollSeconds));
    }
}

void ScriptedScroller::OnScrollDownSelected() {
    const int n = static_cast<int>(filteredWidgets_.size());
    if (CurrentTopDungeonWidgetIndex + itemsPerScroll < n) {
        StartRoutine(AnimateScrollerToIndex(
            std::min(CurrentTopDungeonWidgetIndex + itemsPerScroll, n - itemsPerScroll), ScrollSeconds));
    }
}

void ScriptedScroller::UpdateLocation(int index) {
    // A negative index means the last page: 10 entries at 3 per scroll give 7, and a list shorter
    // than a page gives 0. An index past the end is left as it is, and the routine then moves
    // nothing.
    if (index < 0) {
        index = std::max(0, static_cast<int>(filteredWidgets_.size()) - itemsPerScroll);
    }
    Debug::LogFormat("index = {0}", index);
    StartRoutine(AnimateScrollerToIndex(index, ScrollSeconds));
}

void ScriptedScroller::SetButtons(int topIndex) {
    const int n = static_cast<int>(filteredWidgets_.size());
    const bool up = topIndex > 0;
    // With 10 entries and 3 per scroll, down stays on up to index 6 and goes off at 7.
    const bool down = topIndex < n - itemsPerScroll;
    if (ui::Button* button = ScrollUpButton.Get()) {
        button->SetInteractable(up);
    }
    if (ui::Button* button = ScrollDownButton.Get()) {
        button->SetInteractable(down);
    }
    if (ui::Image* arrow = UpArrow.Get()) {
        arrow->color = up ? OnColor : OffColor;
    }
    if (ui::Image* arrow = DownArrow.Get()) {
        arrow->color = down ? OnColor : OffColor;
    }
}

engine::Routine ScriptedScroller::AnimateScrollerToIndex(int index, float duration) {
    // The entry's position and the heights are read after this wait, so changes made to the list
    // earlier in the frame are counted. Both arrows are then off until the move is over.
    co_await engine::EndOfFrame{};
    if (ui::Button* button = ScrollUpButton.Get()) {
        button->SetInteractable(false);
    }
    if (ui::Button* button = ScrollDownButton.Get()) {
        button->SetInteractable(false);
    }
    const bool inList = index >= 0 && index < static_cast<int>(filteredWidgets_.size());
    ui::RectTransform* entry = inList ? filteredWidgets_[static_cast<std::size_t>(index)].Get() : nullptr;
    if (!entry || !Content || !Viewport) {
        // Nothing moves, but the arrows must not stay dead: give them back
        // for the top index the list still stands on.
        SetButtons(CurrentTopDungeonWidgetIndex);
        co_return;
    }
    const float y = entry->localPosition().y;
    const float contentHeight = Content->height();
    const float range = contentHeight - Viewport->height();
    // An entry lies below the content's top at a negative y, so the content moves up by -y. With
    // content 1000 and viewport 400 high, an entry at -300 gives 300, and one at -700 is held at
    // 600, where the content ends.
    float target = -y;
    if (y > 0.0f) {
        target = 0.0f;
    } else if (-y > range) {
        target = range;
    }
    const float barHeight = ScrollBarBG ? ScrollBarBG->height() : 0.0f;
    // The thumb moves down its bar by the same share: a target of 300 in 1000 on a bar 200 high
    // gives -60. Empty content would divide by zero, so it gives 0.
    const float thumbTarget = contentHeight != 0.0f ? -(std::fabs(target / contentHeight) * barHeight) : 0.0f;

    const ui::Vec2 listStart = Content->localPosition();
    const ui::Vec2 thumbStart = ScrollBar ? ScrollBar->localPosition() : ui::Vec2{};
    if (listStart.y != target) {
        float elapsed = 0.0f;
        while (elapsed / duration < 1.0f) {
            elapsed += GetTime().deltaTime();
            const float e = ui::Evaluate(ui::Ease::SmoothStep, std::min(elapsed / duration, 1.0f));
            // Frames pass between rounds of the loop, so the content and the thumb are looked up
            // again before each use.
            if (!Content) {
                co_return;
            }
            Content->SetLocalPosition({Content->localPosition().x, listStart.y + (target - listStart.y) * e});
            if (ScrollBar) {
                ScrollBar->SetLocalPosition(
                    {ScrollBar->localPosition().x, thumbStart.y + (thumbTarget - thumbStart.y) * e});
            }
            co_await engine::NextFrame{};
        }
    }
    if (Content) {
        Content->SetLocalPosition({Content->localPosition().x, target});
    }
    if (ScrollBar) {
        ScrollBar->SetLocalPosition({ScrollBar->localPosition().x, thumbTarget});
    }
    // The index changes only once the list has arrived. This part also runs when the list was
    // already in place, which turns the arrows back on and still raises the event.
    CurrentTopDungeonWidgetIndex = index;
    SetButtons(index);
    if (SE_UpdateScrollerIndex) {
        SE_UpdateScrollerIndex->Raise(index);
    }
}

}  // namespace vr
