/*
 * Lookups and small rules over catalogue products: the look of a bundle item, the id a product has
 * in a given store, and whether it can be bought now. The looks come from a fixed table indexed by
 * item type, while the buying rules read the store product and the in-flight flag attached at run
 * time.
 */
#include "store/records/IAPProduct.h"

#include "platform/purchasing/PurchasingService.h"

#include <algorithm>
#include <array>
#include <regex>
#include <utility>

namespace vr {

namespace {

struct ItemLook {
    const char* icon;
    int miniIcon;
};

// Indexed by the number of IAPItemType, so the rows must keep the enum's order: EventKey is 18 and
// reads the row "Event Key", 15. A new type needs its row at the same position.
constexpr std::array<ItemLook, 23> kLooks{{
    {"Gem Green", 0},
    {"Everlerium Spark", 3},
    {"Ultra Icon 40x40", 8},
    {"Stamina Icon", 10},
    {"Stamina Icon", 10},
    {"Mana Icon", 9},
    {"Mana Icon", 9},
    {"Speed Icon 40x40", 7},
    {"", 0},
    {"D20 Icon", 11},
    {"", 0},
    {"Enchant Icon 40x40", 5},
    {"Purple Chest 40x40", 0},
    {"", 0},
    {"Purple Chest 24x24", 6},
    {"Gem Green", 13},
    {"Gold Icon 40x40", 2},
    {"XP Icon 40x40", 1},
    {"Event Key", 15},
    {"Event Chest 40x40", 14},
    {"Event Key x2 40x40", 17},
    {"Event Chest x2 40x40", 16},
    {"Damage Icon 40x40", 20},
}};

// A type outside 0 to 22 gives null, which the callers turn into an empty icon name and index 0.
const ItemLook* LookOf(IAPItemType type) {
    const int index = static_cast<int>(type);
    return index >= 0 && index < static_cast<int>(kLooks.size()) ? &kLooks[static_cast<std::size_t>(index)]
                                                                 : nullptr;
}

}  // namespace

std::string IAPItem::IconName() const {
    const ItemLook* look = LookOf(ItemType);
    return look ? look->icon : "";
}

int IAPItem::MiniIconFontIndex() const {
    const ItemLook* look = LookOf(ItemType);
    return look ? look->miniIcon : 0;
}

// The first entry for the store wins if it is listed twice.
std::string IAPProduct::StoreIdOf(IAPStoreType store) const {
    for (const ProductStoreId& id : storeProductIds) {
        if (id.StoreType == store) {
            return id.StoreId;
        }
    }
    return {};
}

// An empty option id matches nothing, even items that have none themselves.
bool IAPProduct::HasItemWithOptionId(const std::string& optionId) const {
    return std::any_of(items.begin(), items.end(),
                       [&](const IAPItem& item) { return !item.OptionId.empty() && item.OptionId == optionId; });
}

// Each parenthesised part goes, but the spaces around it stay; a "(" that is never closed is left
// in the title.
std::string StripParenthesised(const std::string& title) {
    static const std::regex pattern(R"(\(([^\)]*)\))", std::regex::icase);
    return std::regex_replace(title, pattern, "");
}

bool StoreSells(const IAPProduct& product) {
    return product.CueProduct && product.CueProduct->availableToPurchase;
}

bool CanAskToBuy(const IAPProduct& product) {
    return StoreSells(product) && !product.PurchaseInFlight;
}

}  // namespace vr
