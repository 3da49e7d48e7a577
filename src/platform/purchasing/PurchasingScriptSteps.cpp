/*
 * Registers script steps that set up the local store's next answers and check which calls it
 * received. Each step checks its JSON argument first, then acts on the service or searches its
 * ledger, and returns an empty string on success or a message saying what went wrong. The steps
 * hold the service by reference, so it must outlive the driver's use of them.
 */
#include "platform/purchasing/PurchasingScriptSteps.h"

#include "platform/purchasing/LocalPurchasingService.h"
#include "platform/ui/UiDriver.h"

#include <algorithm>

namespace vr::purchasing {

namespace {

// Matches at position 0 only: "ab" finds a line "abc" but not "cab". An empty text matches
// whichever line comes first, so it only asks whether the ledger has entries.
bool Called(const LocalPurchasingService& service, const std::string& text) {
    const auto& ledger = service.Ledger();
    return std::any_of(ledger.begin(), ledger.end(), [&](const std::string& line) { return line.rfind(text, 0) == 0; });
}

std::string LedgerText(const LocalPurchasingService& service) {
    std::string all;
    for (const std::string& line : service.Ledger()) {
        all += (all.empty() ? "" : "; ") + line;
    }
    return all;
}

}  // namespace

void AddPurchasingSteps(ui::UiDriver& driver, LocalPurchasingService& service) {
    driver.AddStep("purchaseOutcome", [&service](const nlohmann::json& arg) -> std::string {
        // The type is tested first because get<std::string>() throws on any other JSON type; a
        // wrong type and an unknown name then share one error message.
        const auto outcome = arg.is_string() ? OutcomeNamed(arg.get<std::string>()) : std::nullopt;
        if (!outcome) {
            return "the store knows no outcome " + arg.dump();
        }
        service.QueueOutcome(*outcome);
        return {};
    });
    driver.AddStep("holdPurchaseConfirmations", [&service](const nlohmann::json& arg) -> std::string {
        if (!arg.is_boolean()) {
            return "holdPurchaseConfirmations takes true or false";
        }
        service.HoldConfirmations(arg.get<bool>());
        return {};
    });
    driver.AddStep("expectPurchasingCall", [&service](const nlohmann::json& arg) -> std::string {
        if (!arg.is_string()) {
            return "expectPurchasingCall takes a text";
        }
        return Called(service, arg.get<std::string>())
                   ? std::string()
                   : "the store was never called with \"" + arg.get<std::string>() + "\" (calls: " +
                         LedgerText(service) + ")";
    });
    driver.AddStep("expectNoPurchasingCall", [&service](const nlohmann::json& arg) -> std::string {
        if (!arg.is_string()) {
            return "expectNoPurchasingCall takes a text";
        }
        return Called(service, arg.get<std::string>())
                   ? "the store was called with \"" + arg.get<std::string>() + "\" (calls: " + LedgerText(service) + ")"
                   : std::string();
    });
}

}  // namespace vr::purchasing
