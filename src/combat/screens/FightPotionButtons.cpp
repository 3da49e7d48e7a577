/*
 * Builds the heal and rage buttons of a fight and refreshes the stock labels on them. The builder
 * hands back handles to the two labels, and whoever shows the fight keeps them and calls
 * ShowStocks when a stock may have changed. Amount, wording, placement and press all come in as
 * functions, so no fight state is held here.
 */
#include "combat/screens/FightPotionButtons.h"

#include "app/PageParts.h"
#include "platform/engine/Node.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <utility>

namespace vr {

void FightPotionButtons::ShowStocks(const std::function<std::int64_t(PotionTypes)>& stacks,
                                    const std::function<std::string(std::int64_t)>& text) const {
    const std::pair<PotionTypes, ui::Text*> shown[] = {{PotionTypes::CombatHeal, HealQuantity.Get()},
                                                       {PotionTypes::CombatDAM, RageQuantity.Get()}};
    for (const auto& [kind, label] : shown) {
        // A label that is gone or was never built is skipped, so one missing button does not stop
        // the other from updating.
        if (!label) {
            continue;
        }
        // Without a stock source the amount counts as 0, and the text function decides how 0
        // looks.
        const std::string value = text(stacks ? stacks(kind) : 0);
        if (label->text() != value) {
            label->SetText(value);
        }
    }
}

std::string DecimalStock(std::int64_t stacks) {
    return std::to_string(stacks);
}

FightPotionButtons BuildFightPotionButtons(engine::Node& parent,
                                           const std::function<void(engine::Node& button, PotionTypes kind)>& place,
                                           std::function<void(PotionTypes kind)> press) {
    const auto button = [&](const char* name, const char* term, PotionTypes kind) -> ui::Text& {
        engine::Node& node = parent.AddChild(name);
        place(node, kind);
        page_parts::MakeButton(node, term, 18.0f, [press, kind] {
            if (press) {
                press(kind);
            }
        });
        // The caption gives up 34 units on the right so that it does not run under the stock
        // number.
        if (engine::Node* caption = node.Find("Label")) {
            caption->GetComponent<ui::RectTransform>()->Stretch({4.0f, 0.0f}, {-34.0f, 0.0f});
        }
        ui::Text& stock = page_parts::AddText(node, "Quantity", 18.0f, ui::TextAlign::MiddleRight);
        stock.GetNode().GetComponent<ui::RectTransform>()->Stretch({0.0f, 0.0f}, {-8.0f, 0.0f});
        return stock;
    };
    FightPotionButtons buttons;
    buttons.HealQuantity = &button("HealButton", "DGN/DGN_HealPotion", PotionTypes::CombatHeal);
    buttons.RageQuantity = &button("RageButton", "DGN/DGN_RagePotion", PotionTypes::CombatDAM);
    return buttons;
}

}  // namespace vr
