/*
 * Turns item and product records, and a count of seconds, into the texts and picture addresses
 * that store screens show. Translation comes in as a function, and a product without its
 * CueProduct yields empty store texts. The picture functions only build or choose an address;
 * ShowCatalogueSprite is where one is checked before an image gets it. Two pieces of state outlast
 * a call: the cache of sprite lookups, and the elapsed time that CountdownSecondPassed keeps in
 * its caller's variable.
 */
#include "store/screens/StoreParts.h"

#include "chests/records/AutoChestPicture.h"
#include "platform/engine/App.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/purchasing/PurchasingService.h"
#include "platform/ui/Image.h"
#include "store/StoreQualification.h"

#include <fmt/format.h>

#include <map>

namespace vr {

namespace {

// The away-time extension's picture on its upgrade card.
constexpr const char* kAwayExtensionPicture = "Upgrade WywaExtension";

}  // namespace

// An empty optional and an empty string mean different things here: the first leaves the chip's
// default text alone, the second is a real, blank text. A GameSpeed item with Quantity 25 gives
// "+25% " followed by the translated term.
std::optional<std::string> ChipText(const IAPItem& item, const std::function<std::string(const std::string&)>& tr) {
    const std::string q = std::to_string(item.Quantity);
    switch (item.ItemType) {
        case IAPItemType::Element:
        case IAPItemType::Everlerium:
        case IAPItemType::Potion:
        case IAPItemType::AutoChests:
        case IAPItemType::Chest:
        case IAPItemType::EventKey:
        case IAPItemType::EventChest: return q;
        case IAPItemType::StaminaCap:
        case IAPItemType::ManaCap: return fmt::format("+{}{}", q, tr("Cap"));
        case IAPItemType::GameSpeed: return fmt::format("+{}% {}", q, tr("Game Speed"));
        case IAPItemType::AutoEnchant: return tr("Auto Enchant");
        case IAPItemType::Hero:
            // The race's and class's own name terms, so the chip is translated.
            return fmt::format("{} {}", tr("RCE/RCE_" + item.OptionId), tr("CLS/CLS_" + item.ItemId));
        case IAPItemType::DoubleGold:
        case IAPItemType::DoubleXP: return fmt::format("{}x {}", q, tr("xInDrops"));
        case IAPItemType::DamageBoost: return fmt::format("{}x {}", q, tr("Damage"));
        case IAPItemType::EventKeyBoost:
        case IAPItemType::EventChestBoost: return std::string();
        // A card names how much of each good it holds: these speak through their amount beside their icon.
        case IAPItemType::StaminaSpeedMod:
        case IAPItemType::ManaSpeedMod: return fmt::format("+{}% {}", q, tr("ChipSpeed"));
        case IAPItemType::BankRoll: return q;
        case IAPItemType::WYWABuff: return fmt::format("+{}{}", q, tr("ChipAwayHours"));
        default: return std::nullopt;
    }
}

// The parenthesised parts are cut from the localized title only; price and description pass
// through unchanged.
std::string StoreTitle(const IAPProduct& product) {
    return product.CueProduct ? StripParenthesised(product.CueProduct->metadata.localizedTitle) : "";
}

std::string StorePrice(const IAPProduct& product) {
    return product.CueProduct ? product.CueProduct->metadata.localizedPriceString : "";
}

std::string StoreDescription(const IAPProduct& product) {
    return product.CueProduct ? product.CueProduct->metadata.localizedDescription : "";
}

// The character rule admits no dot, slash or backslash, so an address can carry neither a folder
// nor an extension; the extension is added below.
bool IsCatalogueSprite(const std::string& address) {
    if (address.empty() || address.size() > 96) {
        return false;
    }
    for (const char c : address) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
                        c == '_' || c == '-';
        if (!ok) {
            return false;
        }
    }
    // Without a running App there is no assets folder to look in, so the spelling alone decides,
    // and that answer is not cached.
    if (!engine::App::HasCurrent()) {
        return true;
    }
    // Both hits and misses are remembered until the process ends, which spares the disk on each
    // redraw. A sprite file added after its first lookup therefore stays unknown until a restart.
    static std::map<std::string, bool> known;
    const auto found = known.find(address);
    if (found != known.end()) {
        return found->second;
    }
    const auto folder = engine::App::Current().AssetsFolder() / "sprites";
    const bool exists = engine::Files::FileExists(folder / (address + ".svg")) ||
                        engine::Files::FileExists(folder / (address + ".png"));
    known[address] = exists;
    return exists;
}

void ShowCatalogueSprite(ui::Image* image, const std::string& address) {
    // A missing image or an empty address is a normal case and stays silent; only a non-empty
    // address that fails the check is logged. In both cases the image keeps what it had.
    if (!image || address.empty()) {
        return;
    }
    if (!IsCatalogueSprite(address)) {
        engine::Log::Warning("Store: \"" + address + "\" names no sprite of the catalogue; nothing is shown");
        return;
    }
    image->SetSprite(address);
}

bool CountdownSecondPassed(float& elapsed, const engine::Engine& engine) {
    // A countdown of real time: it runs on while the game is paused.
    elapsed += engine.GetTime().unscaledDeltaTime();
    if (elapsed < 1.0f) {
        return false;
    }
    // The excess is dropped, not carried over: 0.9 plus a frame of 0.3 returns true and restarts
    // at 0, not 0.2. This suits a redraw tick, but counting the calls would not measure time.
    elapsed = 0.0f;
    return true;
}

// Splits the seconds by division and remainder: 93784 gives 1 day, 2 hours, 3 minutes and 4
// seconds. Negative input counts as zero, which leaves all four parts empty.
RemainingParts RemainingTimeParts(std::int64_t seconds, const std::function<std::string(const std::string&)>& tr) {
    const std::int64_t left = std::max<std::int64_t>(0, seconds);
    const auto part = [&](std::int64_t value, const char* term, const char* placeholder) -> std::string {
        // A zero part is left out even between others, so 86405 seconds fills only days and
        // seconds.
        if (value < 1) {
            return {};
        }
        std::string text = tr(term);
        const std::string number = fmt::format("{:02d}", value);
        const auto at = text.find(placeholder);
        // Only the first placeholder is replaced; a translation that lacks it is returned as it
        // stands, without the number.
        if (at != std::string::npos) {
            text.replace(at, std::string(placeholder).size(), number);
        }
        return text;
    };
    return {part(left / 86400, "abbrdays", "{[d]}"), part(left / 3600 % 24, "abbrhours", "{[h]}"),
            part(left / 60 % 60, "abbrminutes", "{[m]}"), part(left % 60, "abbrseconds", "{[s]}")};
}

std::string HeroPortrait(const IAPItem& item) {
    return fmt::format("{} {} Male", item.OptionId, item.ItemId);
}

// Types without a case here fall back to the item's own icon name.
std::string ChipIcon(const IAPItem& item) {
    switch (item.ItemType) {
        // A hero is shown by its own face, not by the element icon its type's look names.
        case IAPItemType::Hero: return HeroPortrait(item);
        // Goods whose type has no store look: the chip shows the picture the good has where the player
        // uses it, so its amount never stands alone.
        case IAPItemType::AutoChests: return kAutoChestPicture;
        case IAPItemType::WYWABuff: return kAwayExtensionPicture;
        default: return item.IconName();
    }
}

std::string HeroGamepiece(const IAPItem& item) {
    return fmt::format("Class Bundle {} Male {}", item.OptionId, item.ItemId);
}

// The result points at the product's item instead of copying it, so it must not be kept longer
// than that item list.
const IAPItem* FirstHeroItem(const IAPProduct& product) {
    for (const IAPItem& item : product.Items()) {
        if (item.ItemType == IAPItemType::Hero) {
            return &item;
        }
    }
    return nullptr;
}

std::vector<const IAPItem*> ShownItems(const IAPProduct& product, bool withHeroes) {
    std::vector<const IAPItem*> out;
    bool potion = false;
    for (const IAPItem& item : product.Items()) {
        // The first potion stands for all of them. With heroes off, the list Potion, Hero, Potion,
        // Element comes out as Potion, Element, in the original order.
        if (item.ItemType == IAPItemType::Potion) {
            if (potion) {
                continue;
            }
            potion = true;
        }
        if (!withHeroes && item.ItemType == IAPItemType::Hero) {
            continue;
        }
        out.push_back(&item);
    }
    return out;
}

}  // namespace vr
