/*
 * Puts the dropdown's open list on its own sorting layer and adds options whose pictures load
 * later. Each pictured option gets an id kept in step with its place in options, and the sprite
 * callback uses that id to find the option again.
 */
#include "app/QM_TMP_Dropdown.h"

#include "platform/engine/Node.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>

namespace vr {

engine::Node& QM_TMP_Dropdown::CreateDropdownList(engine::Node& parent) {
    engine::Node& list = ui::Dropdown::CreateDropdownList(parent);
    if (auto* canvas = list.GetComponent<ui::Canvas>()) {
        canvas->sortingLayerName = "OverModal";
    }
    return list;
}

void QM_TMP_DropdownWithImage::AddQMOption(const std::string& text, const std::string& imageName) {
    options.push_back({text, {}});
    // Options may be removed by others between the request and its answer;
    // an id per option finds the right one, or none.
    optionIds_.resize(options.size() - 1, 0);
    // Options added by other means are padded with id 0, which no request uses because ids start
    // at 1. With two such options, the third gets the first real id at index 2.
    const std::uint64_t id = nextOptionId_++;
    optionIds_.push_back(id);
    ui::UiSystem* system = ui::UiSystem::Of(GetEngine());
    if (!system) {
        return;
    }
    system->Sprites().Request(
        imageName, [self = engine::Handle<QM_TMP_DropdownWithImage>(this), id](const ui::Sprite* sprite) {
            if (!self || !sprite) {
                return;
            }
            const auto it = std::find(self->optionIds_.begin(), self->optionIds_.end(), id);
            const auto index = static_cast<std::size_t>(it - self->optionIds_.begin());
            if (it != self->optionIds_.end() && index < self->options.size()) {
                self->options[index].image = sprite->address;
            }
        });
}

}  // namespace vr
