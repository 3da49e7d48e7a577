/*
 * Decides which catalogue products are on offer. ProcessIAPGates walks the catalogue and edits the
 * caller's list in place: hard conditions such as version, dates and missing goods drop a product
 * first, then its purchase record is attached, then limits and expiry are tested, and gates come
 * last. IsAvailable answers the version and date part alone for a single product, and
 * RemainingSeconds gives the time left of a timed offer.
 */
#include "store/StoreQualification.h"

#include "characters/records/CharacterParty.h"
#include "data/gateway/DottedVersion.h"
#include "platform/engine/Log.h"

#include <fmt/format.h>

#include <algorithm>

namespace vr {

namespace {

// The pointer belongs to the records and is good only while they hold the purchase. Null entries
// are skipped and the first match wins.
const IAPPurchase* RecordOf(const PlayerIAPData* records, const std::string& id) {
    if (!records) {
        return nullptr;
    }
    for (const auto& p : records->Purchases()) {
        if (p && p->IdKey == id) {
            return p.get();
        }
    }
    return nullptr;
}

// Whether `version` is above `build`; none when either does not parse.
std::optional<bool> VersionAbove(const std::string& version, const std::string& build) {
    const auto wanted = DottedVersion::Parse(version);
    const auto have = DottedVersion::Parse(build);
    if (!wanted || !have) {
        return std::nullopt;
    }
    return *have < *wanted;
}

bool GatePasses(const IAPGate& gate, const QualificationContext& c) {
    switch (gate.GateType) {
        case IAPGateType::PreviousPurchase:
            // A gate without an id asks only whether there is a purchase record at all.
            if (gate.GatingStringId.empty()) {
                return c.records && !c.records->Purchases().empty();
            }
            return RecordOf(c.records, gate.GatingStringId) != nullptr;
        case IAPGateType::SecondsRetention:
            engine::Log::Info(fmt::format("SEconds since first launch {} and Gating amount: {}",
                                          c.secondsSinceFirstLaunch, gate.GatingIntId));
            // Strictly above: with a gate of 3600, second 3600 still fails and 3601 passes. The
            // renown gate compares the same way.
            return c.secondsSinceFirstLaunch > gate.GatingIntId;
        case IAPGateType::Renown:
            return c.party && c.party->Renown > gate.GatingIntId;
        case IAPGateType::None:
        case IAPGateType::CharacterLevel:
        case IAPGateType::TowerOpened:
            return true;
    }
    return true;
}

}  // namespace

bool IsAvailable(const IAPProduct& product, std::optional<std::int64_t> nowSeconds, const std::string& currentVersion) {
    if (product.Deprecated) {
        return false;
    }
    // A version that cannot be compared counts as too new, so the product is held back.
    if (!product.MinAppVersion.empty() && VersionAbove(product.MinAppVersion, currentVersion).value_or(true)) {
        return false;
    }
    // An unknown time becomes the lowest value: no end date counts as passed, and no start date
    // counts as reached. A product with a start date thus stays hidden until the clock is known.
    const std::int64_t now = nowSeconds.value_or(std::numeric_limits<std::int64_t>::min());
    if (product.DeprecationDateSeconds > 0 && product.DeprecationDateSeconds < now) {
        return false;
    }
    if (product.AvailableDateSeconds > 0) {
        return product.AvailableDateSeconds <= now;
    }
    return true;
}

// None while the offer has not started or the time is unknown. First seen at 1000 with a duration
// of 3600, at 2000 it gives 1000 + 3600 - 2000 = 2600; after the end the result is negative.
std::optional<std::int64_t> RemainingSeconds(const IAPProduct& product, const IAPPurchase* record,
                                             std::optional<std::int64_t> nowSeconds) {
    if (!record || record->FirstAvailable.IsMinValue() || !nowSeconds) {
        return std::nullopt;
    }
    return record->FirstAvailable.ToUnixTimeSeconds() + product.Duration - *nowSeconds;
}

void ProcessIAPGates(const std::vector<std::shared_ptr<IAPProduct>>& catalogue,
                     std::vector<std::shared_ptr<IAPProduct>>& qualified, const QualificationContext& c) {
    // Does nothing when the product is not in the list, so every failed condition can call it.
    const auto drop = [&](const std::shared_ptr<IAPProduct>& product) {
        qualified.erase(std::remove(qualified.begin(), qualified.end(), product), qualified.end());
    };
    // Compares ids, so a product that qualifies again on a later pass, or twice in one, is listed
    // once and keeps its place.
    const auto add = [&](const std::shared_ptr<IAPProduct>& product) {
        const bool there = std::any_of(qualified.begin(), qualified.end(),
                                       [&](const auto& q) { return q && q->IdKey == product->IdKey; });
        if (!there) {
            qualified.push_back(product);
        }
    };
    // Same stand for an unknown time as in IsAvailable: start dates hold products back, end dates
    // do not.
    const std::int64_t now = c.nowSeconds.value_or(std::numeric_limits<std::int64_t>::min());
    for (const auto& product : catalogue) {
        if (!product) {
            continue;
        }
        if (product->Deprecated) {
            drop(product);
            continue;
        }
        if (!product->MinAppVersion.empty()) {
            const auto above = VersionAbove(product->MinAppVersion, c.buildVersion);
            if (!above) {
                engine::Log::Error(fmt::format("Store: the product {} names a version that cannot be compared "
                                               "(\"{}\" against the build's \"{}\"); it is not offered",
                                               product->IdKey, product->MinAppVersion, c.buildVersion));
                drop(product);
                continue;
            }
            if (*above) {
                drop(product);
                continue;
            }
        }
        if (product->DeprecationDateSeconds > 0 && product->DeprecationDateSeconds < now) {
            drop(product);
            continue;
        }
        if (product->AvailableDateSeconds > 0 && product->AvailableDateSeconds > now) {
            drop(product);
            continue;
        }
        // Without an itemExists function nothing counts as missing. One missing item holds back
        // the whole bundle, since a buyer would pay for goods that cannot be given.
        const auto missing = std::find_if(product->Items().begin(), product->Items().end(), [&](const IAPItem& item) {
            return c.itemExists && !c.itemExists(item);
        });
        if (missing != product->Items().end()) {
            engine::Log::Error(fmt::format("Store: the product {} names \"{}\"/\"{}\", which the game data lacks; "
                                           "it is not offered",
                                           product->IdKey, missing->ItemId, missing->OptionId));
            drop(product);
            continue;
        }
        if (product->IAPType == IAPType::EventBundle && !c.hasCurrentEvent) {
            drop(product);
            continue;
        }
        const IAPPurchase* record = RecordOf(c.records, product->IdKey);
        if (record) {
            // RecordOf gives a plain pointer, but the product shares ownership of its record, so
            // the owning pointer is searched for here.
            for (const auto& held : c.records->Purchases()) {
                if (held.get() == record) {
                    product->IAPPurchaseData = held;
                }
            }
        } else {
            // Clears the record of an earlier pass, which may no longer be in the player's data.
            product->IAPPurchaseData = nullptr;
        }
        // Added before its gates are looked at, so a failing gate does not keep it out. The drops
        // below can still remove it, which is why they have to come after this.
        if (product->IAPType == IAPType::NonConsumable) {
            add(product);
        }
        if (c.party && c.party->HasAutoEnchant() && product->IdKey == "EnchantedBundle") {
            drop(product);
            continue;
        }
        // A limit of 0 means no limit. With a limit of 1, the first recorded purchase takes the
        // product off the list.
        if (record && product->MaxPurchases > 0 && record->Quantity() >= product->MaxPurchases) {
            drop(product);
            continue;
        }
        // Applied on every pass, so an ended offer never comes back.
        if (product->Duration > 0 && record && !record->FirstAvailable.IsMinValue() && c.nowSeconds &&
            *c.nowSeconds > record->FirstAvailable.ToUnixTimeSeconds() + product->Duration) {
            drop(product);
            continue;
        }
        // No gates means nothing more to pass.
        if (product->Gates().empty()) {
            add(product);
            continue;
        }
        const bool all = std::all_of(product->Gates().begin(), product->Gates().end(),
                                     [&](const IAPGate& gate) { return GatePasses(gate, c); });
        // A failing gate only withholds the add: a product listed on an earlier pass stays listed.
        if (all) {
            add(product);
        }
    }
}



}  // namespace vr
