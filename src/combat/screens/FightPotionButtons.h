#pragma once

// The heal and rage buttons of every fight (dungeon, event dungeon, tower):
// a themed button with its potion's caption and, at its right end, the stock.
// Each fight places them where its screen wants them; a press names the
// button's potion.

#include "buffs/records/Potion.h"
#include "platform/engine/Handle.h"

#include <cstdint>
#include <functional>
#include <string>

namespace vr::engine {
class Node;
}

namespace vr::ui {
class Text;
}

namespace vr {

struct FightPotionButtons {
    engine::Handle<ui::Text> HealQuantity;
    engine::Handle<ui::Text> RageQuantity;

    // Writes each stock as `text` shows it, touching a label only when it changes.
    void ShowStocks(const std::function<std::int64_t(PotionTypes)>& stacks,
                    const std::function<std::string(std::int64_t)>& text) const;
};

// A stock as a decimal number, "0" when empty.
std::string DecimalStock(std::int64_t stacks);

// "HealButton" and "RageButton" under `parent`; `place` gives each its
// rectangle (it adds the node's RectTransform), `press` hears which potion
// was asked for.
FightPotionButtons BuildFightPotionButtons(engine::Node& parent,
                                           const std::function<void(engine::Node& button, PotionTypes kind)>& place,
                                           std::function<void(PotionTypes kind)> press);

}  // namespace vr
