#pragma once

// A vertical list moved by two arrow buttons instead of touch: each press
// moves four entries along smooth-step in game time, a scroll-bar thumb
// follows, and an arrow is dimmed when there is nothing more that way. The
// buttons are off from the end of a press's frame until its scroll ends; a
// scroll to an index without an entry gives them back as the top index
// allows.

#include "framework/TypedEvents.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/ui/DrawList.h"

#include <string>
#include <vector>

namespace vr {

namespace ui {
class Button;
class Image;
class RectTransform;
}  // namespace ui

class ScriptedScroller : public engine::Component {
public:
    static constexpr int itemsPerScroll = 4;
    static constexpr float ScrollSeconds = 0.25f;
    static constexpr ui::Color OnColor{1.0f, 1.0f, 1.0f, 0.5f};
    static constexpr ui::Color OffColor{1.0f, 1.0f, 1.0f, 0.05f};

    engine::Handle<ui::RectTransform> Viewport;
    engine::Handle<ui::RectTransform> Content;
    engine::Handle<ui::RectTransform> ScrollBar;
    engine::Handle<ui::RectTransform> ScrollBarBG;
    int CurrentTopDungeonWidgetIndex = 0;
    engine::Handle<ui::Button> ScrollUpButton;
    engine::Handle<ui::Button> ScrollDownButton;
    engine::Handle<ui::Image> UpArrow;
    engine::Handle<ui::Image> DownArrow;
    GameEventInt* SE_UpdateScrollerIndex = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "ScriptedScroller"; }

    void OnScrollUpSelected();
    void OnScrollDownSelected();
    void UpdateLocation(int index);
    engine::Routine AnimateScrollerToIndex(int index, float duration);

    // The entries in display order; the screen that owns the list gives
    // them before the first press.
    void SetFilteredWidgets(std::vector<engine::Handle<ui::RectTransform>> widgets);
    // The list was moved by its owner (a touch scroll, a new filter) so that
    // this entry is at the top: the index and the arrows follow it.
    void ShowFrom(int topIndex);
    const std::vector<engine::Handle<ui::RectTransform>>& FilteredWidgets() const { return filteredWidgets_; }

private:
    void SetButtons(int topIndex);

    std::vector<engine::Handle<ui::RectTransform>> filteredWidgets_;
};

}  // namespace vr
