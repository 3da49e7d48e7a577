/*
 * Keeps a chosen index in step with its caption and builds the list of options anew each time it
 * opens. Changes to the index pass through Set, which clamps it, redraws the caption and, if
 * asked, notifies listeners. Show makes the list before the blocker, because the blocker's sorting
 * layer and order come from the list's canvas; list_ alone decides whether the dropdown counts as
 * expanded. Clicks on items and on the blocker come back through a handle to the dropdown and end
 * in Hide, which destroys both nodes.
 */
#include "platform/ui/Dropdown.h"

#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>

namespace vr::ui {

void Dropdown::SetValue(int v) {
    Set(v, true);
}
void Dropdown::SetValueWithoutNotify(int v) {
    Set(v, false);
}

void Dropdown::Set(int v, bool notify) {
    // Out-of-range values are clamped, not refused: with 3 options, 7 becomes 2 and -1 becomes 0.
    // With no options last is -1, and the max keeps the upper bound at 0, since std::clamp needs
    // low <= high.
    const int last = static_cast<int>(options.size()) - 1;
    v = std::clamp(v, 0, std::max(last, 0));
    // The options may have been edited while the index stayed the same, so the caption is redrawn
    // here too, but listeners are not called.
    if (v == value_) {
        RefreshShownValue();
        return;
    }
    value_ = v;
    RefreshShownValue();
    if (notify) {
        onValueChanged.Invoke(value_);
    }
}

void Dropdown::RefreshShownValue() {
    // The options can shrink after the value was set; the caption is then blank instead of reading
    // past the end.
    const bool has = value_ >= 0 && value_ < static_cast<int>(options.size());
    if (Text* t = captionText.Get()) {
        t->SetText(has ? options[static_cast<std::size_t>(value_)].text : std::string());
    }
    if (Image* img = captionImage.Get()) {
        const std::string image = has ? options[static_cast<std::size_t>(value_)].image : std::string();
        img->SetSprite(image);
        // An Image without a sprite still draws a rectangle, so the node is switched off for an
        // option that has no image.
        img->GetNode().SetActive(!image.empty());
    }
}

void Dropdown::OnPointerClick(PointerData&) {
    if (isActiveAndEnabled() && IsInteractable()) {
        IsExpanded() ? Hide() : Show();
    }
}

void Dropdown::Show() {
    if (IsExpanded() || options.empty()) {
        return;
    }
    Canvas* own = GetNode().GetComponentInParent<Canvas>();
    Canvas* root = own ? own->rootCanvas() : nullptr;
    if (!root) {
        return;
    }
    engine::Node& list = CreateDropdownList(root->GetNode());
    list_ = &list;
    // Read back from the finished list, as an override of CreateDropdownList may pick another
    // layer or order. The list made here sorts at 30000, which puts the blocker at 29999.
    const Canvas* listCanvas = list.GetComponent<Canvas>();
    const std::string layer = listCanvas ? listCanvas->sortingLayerName : std::string("Default");
    const int order = listCanvas ? listCanvas->sortingOrder : 0;
    blocker_ = &CreateBlocker(root->GetNode(), layer, order - 1);
    if (auto* rt = list.GetComponent<RectTransform>()) {
        LayoutRebuilder::ForceRebuildLayoutImmediate(*rt);
    }
}

// Does nothing when no list is open, so OnDisable can call it at any time.
void Dropdown::Hide() {
    for (auto* h : {&list_, &blocker_}) {
        if (engine::Node* n = h->Get()) {
            n->SetActive(false);  // out of the raycast at once
            n->Destroy();
        }
        *h = nullptr;
    }
}

engine::Node& Dropdown::CreateDropdownList(engine::Node& parent) {
    engine::Node& list = parent.AddChild("Dropdown List");
    auto& rt = list.AddComponent<RectTransform>();
    auto& canvas = list.AddComponent<Canvas>();
    canvas.overrideSorting = true;
    canvas.sortingOrder = 30000;
    list.AddComponent<Image>().color = {0.15f, 0.15f, 0.18f, 1.0f};

    const auto* own = GetNode().GetComponent<RectTransform>();
    const RectF r = own ? own->WorldRect() : RectF{};
    // PlaceList works in screen pixels but size deltas are in the parent's units, so heights are
    // multiplied by scale going in and divided by it coming out: five items of 40 at scale 2 take
    // 400 pixels and give a size delta of 200.
    const float scale = rt.ParentRect() ? rt.ParentRect()->lossyScale().y : 1.0f;
    const UiSystem* ui = UiSystem::Of(GetEngine());
    const float screenTop =
        ui ? ui->ScreenSize().y : r.y + r.h + itemHeight * scale * static_cast<float>(options.size());
    const ListPlacement place =
        PlaceList(r.y, r.y + r.h, screenTop, itemHeight * scale * static_cast<float>(options.size()));
    rt.SetAnchors({0, 0}, {0, 0});
    rt.SetPivot({0, place.below ? 1.0f : 0.0f});
    rt.SetSizeDelta({r.w / scale, place.height / scale});
    // Below the dropdown when the list fits there, else above it; a list
    // that fits neither way takes the roomier side and scrolls.
    rt.SetPosition({r.x, place.below ? r.y : r.y + r.h});

    // Items go straight into the list, or into a taller content node that scrolls behind the
    // list's mask.
    engine::Node* column = &list;
    if (place.scrolls) {
        list.AddComponent<RectMask>();
        auto& scroll = list.AddComponent<ScrollRect>();
        scroll.inertia = false;
        engine::Node& content = list.AddChild("Content");
        auto& contentRect = content.AddComponent<RectTransform>();
        contentRect.SetAnchors({0, 1}, {1, 1});
        contentRect.SetPivot({0.5f, 1});
        contentRect.SetSizeDelta({0, itemHeight * static_cast<float>(options.size())});
        scroll.content = &contentRect;
        column = &content;
    }
    auto& layout = column->AddComponent<VerticalLayoutGroup>();
    layout.childForceExpandHeight = false;

    // The list hangs under the root canvas, not under the dropdown, so the listeners hold a handle
    // and do nothing once the dropdown is gone.
    engine::Handle<Dropdown> self(this);
    for (std::size_t i = 0; i < options.size(); ++i) {
        engine::Node& item = column->AddChild("Item " + std::to_string(i));
        item.AddComponent<RectTransform>();
        item.AddComponent<LayoutElement>().preferredHeight = itemHeight;
        // Zero alpha also keeps Image::Draw from giving the item the theme's button skin.
        item.AddComponent<Image>().color = {1, 1, 1, 0.0f};
        auto& button = item.AddComponent<Button>();
        const int index = static_cast<int>(i);
        button.onClick.AddListener([self, index] {
            if (Dropdown* d = self.Get()) {
                d->SetValue(index);
                d->Hide();
            }
        });
        if (!options[i].image.empty()) {
            engine::Node& icon = item.AddChild("Item Image");
            auto& irt = icon.AddComponent<RectTransform>();
            irt.SetAnchors({0, 0}, {0, 1});
            irt.SetPivot({0, 0.5f});
            irt.SetSizeDelta({itemHeight, 0});
            auto& img = icon.AddComponent<Image>();
            img.SetSprite(options[i].image);
            img.raycastTarget = false;
        }
        engine::Node& label = item.AddChild("Item Label");
        // The text starts 8 units in, or past a square of itemHeight when there is an image: 48
        // for a height of 40.
        label.AddComponent<RectTransform>().Stretch({options[i].image.empty() ? 8.0f : itemHeight + 8.0f, 0},
                                                    {-8, 0});
        auto& text = label.AddComponent<Text>();
        text.SetText(options[i].text);
        text.SetFontSize(itemFontSize);
        text.alignment = TextAlign::MiddleLeft;
    }
    return list;
}

Dropdown::ListPlacement Dropdown::PlaceList(float dropdownBottom, float dropdownTop, float screenTop,
                                            float listHeight) {
    // Screen y starts at 0 at the bottom, so the dropdown's lower edge is itself the room below.
    // With edges at 300 and 340 on a 720 high screen there are 300 pixels below and 380 above: a
    // list of 200 goes below, one of 350 above, and one of 400 goes above, cut to 380 and
    // scrolling.
    const float roomBelow = std::max(0.0f, dropdownBottom);
    const float roomAbove = std::max(0.0f, screenTop - dropdownTop);
    if (listHeight <= roomBelow) {
        return {true, listHeight, false};
    }
    if (listHeight <= roomAbove) {
        return {false, listHeight, false};
    }
    const bool below = roomBelow >= roomAbove;
    return {below, below ? roomBelow : roomAbove, true};
}

engine::Node& Dropdown::CreateBlocker(engine::Node& parent, const std::string& sortingLayer,
                                      int sortingOrder) {
    engine::Node& blocker = parent.AddChild("Blocker");
    blocker.AddComponent<RectTransform>().Stretch();
    auto& canvas = blocker.AddComponent<Canvas>();
    canvas.overrideSorting = true;
    canvas.sortingLayerName = sortingLayer;
    canvas.sortingOrder = sortingOrder;
    blocker.AddComponent<Image>().color = {0, 0, 0, 0};
    engine::Handle<Dropdown> self(this);
    blocker.AddComponent<Button>().onClick.AddListener([self] {
        if (Dropdown* d = self.Get()) {
            d->Hide();
        }
    });
    return blocker;
}

}  // namespace vr::ui
