#pragma once

// The parts of the dungeon list around its rows: the header over a group of
// rows (a chain, a set, or the general list with its own counts) and the
// filter buttons that choose which groups the list shows.

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vr {

namespace ui {
class LocalizedText;
}

struct DungeonGrouping;

enum class DungeonListFilter : int { General = 0, Chain = 1, Special = 2 };

// The filter's name as analytics reports it.
const char* DungeonListFilterName(DungeonListFilter filter);

// A header: the group's name, how many of its dungeons the party holds and
// how many it has. Every parameter is a term or a number, shown translated.
class DungeonSectionWidget : public engine::Component {
public:
    std::string TypeName() const override { return "DungeonSectionWidget"; }

    std::shared_ptr<DungeonGrouping> item;
    engine::Handle<ui::LocalizedText> InfoTextParams;

    const std::shared_ptr<DungeonGrouping>& Item() const { return item; }
    void SetItem(std::shared_ptr<DungeonGrouping> value) { item = std::move(value); }

    // From the bound group; without one the header keeps what it shows.
    void UpdateVisual();
    void SetName(const std::string& name);
    void SetCompleted(std::int32_t completed);
    void SetTotal(std::int32_t total);
};

// One of the list's filter buttons; its highlight shows while its filter is chosen.
class FilterDungeonListButton : public engine::Component {
public:
    std::string TypeName() const override { return "FilterDungeonListButton"; }

    engine::Handle<engine::Node> HighlightImage;
    DungeonListFilter FilterType = DungeonListFilter::General;

    void UpdateVisual(bool highlighted);
};

}  // namespace vr
