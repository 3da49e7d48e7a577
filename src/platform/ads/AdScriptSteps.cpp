/*
 * Registers script steps that act on the local ad network or check its ledger. Each step returns
 * an empty string when it succeeds and a message when it fails. The lambdas keep a reference to
 * the network, so it must outlive the driver's use of them.
 */
#include "platform/ads/AdScriptSteps.h"

#include "platform/ui/UiDriver.h"

#include <nlohmann/json.hpp>

namespace vr::ads {

void AddAdScriptSteps(ui::UiDriver& driver, LocalAdNetwork& network) {
    driver.AddStep("adsAvailable", [&network](const nlohmann::json& arg) -> std::string {
        if (!arg.is_boolean()) {
            return "\"adsAvailable\" takes true or false";
        }
        network.SetAvailable(arg.get<bool>());
        return {};
    });
    // A plain string takes the default code and delay; the object form can override either. Any
    // other argument leaves the name empty, which AdOutcomeFromName rejects, so the step fails
    // without touching the network.
    driver.AddStep("adOutcome", [&network](const nlohmann::json& arg) -> std::string {
        std::string name;
        int code = static_cast<int>(ShowError::Scripted);
        int delayFrames = 30;
        if (arg.is_string()) {
            name = arg.get<std::string>();
        } else if (arg.is_object() && arg.contains("outcome") && arg["outcome"].is_string()) {
            name = arg["outcome"].get<std::string>();
            if (arg.contains("code") && arg["code"].is_number_integer()) {
                code = arg["code"].get<int>();
            }
            if (arg.contains("delayFrames") && arg["delayFrames"].is_number_integer()) {
                delayFrames = arg["delayFrames"].get<int>();
            }
        }
        const auto outcome = AdOutcomeFromName(name);
        if (!outcome) {
            return "no ad outcome \"" + name + "\"";
        }
        network.SetNextOutcome(*outcome, code, delayFrames);
        return {};
    });
    driver.AddStep("closeAd", [&network](const nlohmann::json&) -> std::string {
        // Close silently does nothing when no video plays, so the step tests first to make the
        // script fail instead.
        if (!network.Showing()) {
            return "no ad is playing";
        }
        network.Close();
        return {};
    });
    driver.AddStep("expectAdLedger", [&network](const nlohmann::json& arg) -> std::string {
        if (!arg.is_object() || !arg.contains("entry") || !arg["entry"].is_string()) {
            return "\"expectAdLedger\" takes {\"entry\": text, \"count\": n}";
        }
        const std::string entry = arg["entry"].get<std::string>();
        // Entries match as whole lines over the ledger's entire history. A callback's line appears
        // on delivery, not when it is queued. A count of 0 asserts that the entry is absent.
        const int seen = network.LedgerCount(entry);
        if (arg.contains("count") && arg["count"].is_number_integer()) {
            if (seen != arg["count"].get<int>()) {
                return "the ad ledger holds \"" + entry + "\" " + std::to_string(seen) + " times, not " +
                       std::to_string(arg["count"].get<int>());
            }
        } else if (seen == 0) {
            return "the ad ledger holds no \"" + entry + "\"";
        }
        return {};
    });
}

}  // namespace vr::ads
