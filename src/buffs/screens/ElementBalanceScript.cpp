/*
 * Shows the party's element balance and lets a large gain count up over one second instead of
 * jumping. On enable and on a balance event the widget reads the current balance; a gain above
 * kJumpLimit starts a frame routine toward target_, and other changes are written at once through
 * Settle. currentDisplayedValue holds the last settled number and is the base for the next
 * difference, so a count has to end in Settle. A tap raises the button tap event and then asks for
 * the element upgrades screen.
 */
#include "buffs/screens/UpgradeScreens.h"

#include "app/PageParts.h"
#include "app/navigation/NavigationInstaller.h"
#include "buffs/records/BuffProducts.h"
#include "buffs/records/InstancedUpgrade.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "chests/records/PurchasedChest.h"
#include "common/AnalyticsManager.h"
#include "common/EnumNames.h"
#include "common/LocalizedStringExtensions.h"
#include "common/VaultreachNumberFormatter.h"
#include "data/gateway/FirebasePlayerData.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Log.h"
#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Tween.h"
#include "store/records/Products.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include "buffs/screens/UpgradeCardParts.h"

namespace vr {

namespace pp = page_parts;
using page_parts::BindAs;
using page_parts::Show;
using namespace upgrade_cards;

void ElementBalanceScript::Bind(engine::AssetBinder& b) {
    b.Field("SE_RequestSetSubscreenByName", SE_RequestSetSubscreenByName);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SE_ElementBalanceUpdated", SE_ElementBalanceUpdated);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
}

void ElementBalanceScript::Awake() {
    const engine::Handle<ElementBalanceScript> self(*this);
    listeners_.Add(&SE_ElementBalanceUpdated, [self] {
        if (self)
            self->OnElementBalanceUpdated();
    });
}

void ElementBalanceScript::OnEnable() {
    listeners_.Enable();
    // The balance may have changed while the page was closed, when nothing
    // told the widget; it opens on the balance as it stands.
    if (const auto balance = PartyBalance()) {
        Settle(*balance);
    }
}

std::optional<BigDecimal> ElementBalanceScript::PartyBalance() const {
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    // No party means no balance rather than a zero one, and both callers then leave the text as it
    // stands.
    if (!party) {
        return std::nullopt;
    }
    return BigDecimal(party->ElementBalance().Value(), 0);
}

void ElementBalanceScript::OnDisable() {
    listeners_.Disable();
    // Hiding the widget in the middle of a count writes the final number, so the text is not left
    // between two values.
    if (animating) {
        Settle(target_);
    }
}

void ElementBalanceScript::Settle(const BigDecimal& value) {
    // Running routines stop first, or a count still in progress would overwrite the settled text
    // on its next frame.
    StopAllRoutines();
    animating = false;
    if (ElementBalanceText) {
        ElementBalanceText->SetText(
            VaultreachNumberFormatter::Instance().cachedBigIntegerFormatter().Format(static_cast<BigInteger>(value), 7,
                                                                                    true));
    }
    currentDisplayedValue = value;
}

void ElementBalanceScript::OnElementBalanceUpdated() {
    const auto current = PartyBalance();
    if (!current) {
        return;
    }
    const BigDecimal& balance = *current;
    // A count cut short by a newer balance still lands on the value it counted to.
    if (animating) {
        Settle(target_);
    }
    // Taken after the interrupted count has settled: if 100 was counting to 500 when 650 arrives,
    // the difference is 150, not 550.
    const BigDecimal diff = balance - currentDisplayedValue;
    // A drop gives a negative difference, so spending shows at once; only a gain strictly above
    // the limit is counted.
    if (!(diff > BigDecimal(kJumpLimit))) {
        Settle(balance);
        return;
    }
    animating = true;
    target_ = balance;
    // The lambda captures nothing: start and step are parameters kept in the coroutine frame, so
    // they outlive this call. From 100 with a step of 400, an elapsed value of 0.5 shows 300.
    StartRoutine([](ElementBalanceScript& self, BigDecimal start, BigDecimal step) -> engine::Routine {
        float elapsed = 0.0f;
        while (elapsed < 1.0f) {
            const BigDecimal value = start + step * BigDecimal(static_cast<double>(elapsed));
            if (self.ElementBalanceText) {
                self.ElementBalanceText->SetText(VaultreachNumberFormatter::Instance().cachedBigIntegerFormatter().Format(
                    static_cast<BigInteger>(value), 7, true));
            }
            co_await engine::NextFrame{};
            elapsed = std::min(1.0f, elapsed + self.GetTime().unscaledDeltaTime());
        }
        self.Settle(self.target_);
    }(*this, currentDisplayedValue, diff));
}

void ElementBalanceScript::OnButtonSelected() {
    if (SE_RequestPlayButtonTap) {
        SE_RequestPlayButtonTap->Raise();
    }
    if (SE_RequestSetSubscreenByName) {
        SE_RequestSetSubscreenByName->Raise(SubscreenName::ElementUpgradesScreen);
    }
}

}  // namespace vr
