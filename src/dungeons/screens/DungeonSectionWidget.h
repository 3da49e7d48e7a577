#pragma once

// The parts of the dungeon list: a row that selects its dungeon, the header
// over a group of rows (a chain, a set, or the general list with its own
// counts) and the filter buttons that choose which groups the list shows.

#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vr {

namespace ui {
class Image;
class LocalizedText;
}

struct DungeonGrouping;
struct PartyDungeonInfo;

enum class DungeonListFilter : int { General = 0, Chain = 1, Special = 2 };

// The filter's name as analytics reports it.
const char* DungeonListFilterName(DungeonListFilter filter);

// One row: a tap selects its dungeon, or opens its rewards while some wait.
// It shows its highlight while the selected dungeon is its own, the waiting
// rewards' picture in place of the dungeon's icon while rewards wait, and a
// line for each of the dungeon's traits.
class DungeonInfoWidget : public engine::Component {
public:
    std::string TypeName() const override { return "DungeonInfoWidget"; }

    std::shared_ptr<PartyDungeonInfo> item;
    engine::Handle<engine::Node> ActiveHighlightImage;
    engine::Handle<ui::Image> DungeonIcon;
    std::string PendingRewardsSprite;
    engine::Handle<ui::LocalizedText> Dungeonality1Text;
    engine::Handle<ui::LocalizedText> Dungeonality2Text;
    GameEventOfPartyDungeonInfo* SE_SelectDungeon = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    // Opens the rewards modal for the row's record.
    std::function<void(const std::shared_ptr<PartyDungeonInfo>&)> OpenRewards;

    const std::shared_ptr<PartyDungeonInfo>& Item() const { return item; }
    void SetItem(std::shared_ptr<PartyDungeonInfo> value) { item = std::move(value); }

    // The icon and the trait lines from the record and its summary row.
    void UpdateVisual();
    void OnButtonSelected();
    void OnDungeonSelected(const std::shared_ptr<PartyDungeonInfo>& value);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    ListenerTable listeners_;
};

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
    // A term (or a catalogue key); shown translated, again at each change of language.
    void SetName(const std::string& name);
    void SetCompleted(std::int32_t completed);
    void SetTotal(std::int32_t total);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::string name_;
    std::uint64_t languageListener_ = 0;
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
