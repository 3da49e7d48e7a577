#pragma once

// Which catalogue products are offered to this player: the rules of the
// qualification pass as pure functions, so they are tested without the
// scene. The store manager runs them on every change of the purchase records.

#include "store/records/IAPProduct.h"
#include "store/records/IAPPurchase.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vr {

struct CharacterParty;

struct QualificationContext {
    // Server-corrected now in Unix seconds; none while the server time is unknown.
    std::optional<std::int64_t> nowSeconds;
    std::string buildVersion;
    const PlayerIAPData* records = nullptr;
    const CharacterParty* party = nullptr;
    // -1 while the server time or the player's record is missing.
    std::int64_t secondsSinceFirstLaunch = -1;
    // Whether an item's record exists (a race, a hero class, a potion);
    // none accepts every item.
    std::function<bool(const IAPItem&)> itemExists;
    bool hasCurrentEvent = false;
};

// The date and version rules: not deprecated, the minimum version not above
// the build's, the deprecation moment not passed, the available moment
// reached. A version text that does not parse is not available.
bool IsAvailable(const IAPProduct& product, std::optional<std::int64_t> nowSeconds, const std::string& currentVersion);

// One qualification pass over the catalogue, adding to and dropping from
// `qualified` in place (products already there that fail a gate stay).
// Besides the catalogue's own rules: a product whose version text does not
// parse, or whose item names a record that does not exist, is dropped and
// logged; an ended timed offer is dropped on every pass; an event bundle
// needs a current event.
void ProcessIAPGates(const std::vector<std::shared_ptr<IAPProduct>>& catalogue,
                     std::vector<std::shared_ptr<IAPProduct>>& qualified, const QualificationContext& context);

// The remaining seconds of a timed offer; none when the player's record or
// its first availability is missing or the server time is unknown.
std::optional<std::int64_t> RemainingSeconds(const IAPProduct& product, const IAPPurchase* record,
                                             std::optional<std::int64_t> nowSeconds);

}  // namespace vr
