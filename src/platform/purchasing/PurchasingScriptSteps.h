#pragma once

namespace vr::ui {
class UiDriver;
}

namespace vr::purchasing {

class LocalPurchasingService;

// The script steps of the local store:
//   {"purchaseOutcome": "success" | "cancel" | "declined" | "pending" |
//     "existingPending" | "duplicate" | "unavailable" | "signatureInvalid" |
//     "badSignature" | "unknown" | "serviceUnavailable"} — the next purchase;
//   {"holdPurchaseConfirmations": true|false} — confirmations noted, not applied;
//   {"expectPurchasingCall": "text"} — a call of the ledger starts with the text;
//   {"expectNoPurchasingCall": "text"} — none does.
void AddPurchasingSteps(ui::UiDriver& driver, LocalPurchasingService& service);

}  // namespace vr::purchasing
