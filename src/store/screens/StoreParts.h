#pragma once

// What the store's cards, rows and modals share: the item chip's text, the
// store texts of a product, sprite addresses checked against the sprite
// catalogue, and the countdown check of timed offers.

#include "store/records/IAPProduct.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vr {

namespace engine {
class Engine;
class Node;
}  // namespace engine
namespace ui {
class Image;
}

// The chip's "x" text of an item, terms translated by `translate`; none for
// the types whose chip keeps its default text.
std::optional<std::string> ChipText(const IAPItem& item, const std::function<std::string(const std::string&)>& translate);

// The product's store title without its parenthesised parts, its price and description.
std::string StoreTitle(const IAPProduct& product);
std::string StorePrice(const IAPProduct& product);
std::string StoreDescription(const IAPProduct& product);

// A picture address from game data is shown only when it names a sprite of
// the catalogue (a file in the assets' "sprites" folder named by the
// address); anything else (a path, a separator, an unknown name) is logged
// and shows nothing.
bool IsCatalogueSprite(const std::string& address);
void ShowCatalogueSprite(ui::Image* image, const std::string& address);

// The remaining-time parameters "d", "h", "m", "s" of a countdown.
struct RemainingParts {
    std::string d, h, m, s;
};
RemainingParts RemainingTimeParts(std::int64_t seconds, const std::function<std::string(const std::string&)>& translate);

// A timed offer's countdown redraws once a second of the frames' game time
// taken back to real time, and not at all while the game stands still: true
// when `elapsed` has passed a second (it then starts again).
bool CountdownSecondPassed(float& elapsed, const engine::Engine& engine);

// The sprite addresses of a hero item's portrait and game piece.
std::string HeroPortrait(const IAPItem& item);
std::string HeroGamepiece(const IAPItem& item);
// The picture of an item's chip on a store card.
std::string ChipIcon(const IAPItem& item);

// The first Hero item, none when the product has none.
const IAPItem* FirstHeroItem(const IAPProduct& product);

// The items shown: every item but the Potion items after the first.
std::vector<const IAPItem*> ShownItems(const IAPProduct& product, bool withHeroes = true);

}  // namespace vr
