#pragma once

#include "platform/engine/Handle.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/Selectable.h"

#include <string>
#include <vector>

namespace vr::ui {

class Image;
class Text;

struct DropdownOption {
    std::string text;
    std::string image;  // sprite address; empty for none
};

// A choice among options, shown by a caption. A tap opens the list on its
// own canvas under the root canvas (with a full-screen blocker behind it
// that closes it); tapping an item chooses it and closes the list. The list
// hangs below the dropdown when it fits on screen there, else it opens
// upwards; one that fits neither way takes the roomier side and scrolls.
// CreateDropdownList is virtual so a subclass can place the list elsewhere,
// for instance on the "OverModal" sorting layer; the blocker always sorts
// just below the list's canvas.
class Dropdown : public Selectable, public IPointerClickHandler {
public:
    std::vector<DropdownOption> options;
    engine::Handle<Text> captionText;
    engine::Handle<Image> captionImage;
    float itemHeight = 40.0f;
    float itemFontSize = 24.0f;
    ResponseList<int> onValueChanged;

    int value() const { return value_; }
    void SetValue(int v);
    void SetValueWithoutNotify(int v);
    // Redraws the caption from the current option.
    void RefreshShownValue();

    void Show();
    void Hide();
    bool IsExpanded() const { return static_cast<bool>(list_); }
    engine::Node* List() const { return list_.Get(); }
    engine::Node* Blocker() const { return blocker_.Get(); }

    void OnPointerClick(PointerData& data) override;

    // Where an open list goes, in screen pixels with y up.
    struct ListPlacement {
        bool below = true;
        float height = 0.0f;
        bool scrolls = false;
    };
    static ListPlacement PlaceList(float dropdownBottom, float dropdownTop, float screenTop, float listHeight);

protected:
    // Makes the open list (a node with its own sorting canvas) under parent.
    virtual engine::Node& CreateDropdownList(engine::Node& parent);
    virtual engine::Node& CreateBlocker(engine::Node& parent, const std::string& sortingLayer,
                                        int sortingOrder);
    void OnDisable() override { Hide(); }

private:
    void Set(int v, bool notify);

    int value_ = 0;
    engine::Handle<engine::Node> list_;
    engine::Handle<engine::Node> blocker_;
};

}  // namespace vr::ui
