/*
 * Shows a chest count and animates large rises. Settle is the common end point: it stops any
 * count-up, reads the pool again and records the amount shown. An update event either settles at
 * once or starts a count-up, which Update then advances frame by frame from that recorded amount.
 */
#include "buffs/screens/RoyalChestInfo.h"

#include "chests/records/PartyChests.h"
#include "common/VaultreachNumberFormatter.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Time.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vr {

void RoyalChestInfo::Bind(engine::AssetBinder& b) {
    b.Field("SO_PartyChests", SO_PartyChests);
    b.Field("SE_PartyPurchasedChestsUpdated", SE_PartyPurchasedChestsUpdated);
    b.Field("SE_PartyAndCharacterLoaded", SE_PartyAndCharacterLoaded);
}

void RoyalChestInfo::OnEnable() {
    // Listeners are added only while the table is empty, so enabling again does not register the
    // handlers twice.
    if (listeners_.Empty()) {
        listeners_.Add(&SE_PartyPurchasedChestsUpdated, [this] { OnPartyChestsUpdated(); });
        listeners_.Add(&SE_PartyAndCharacterLoaded, [this] { Settle(); });
    }
    listeners_.Enable();
    Settle();
}

void RoyalChestInfo::OnDisable() {
    listeners_.Disable();
    Settle();
}

std::int32_t RoyalChestInfo::Count() const {
    if (!SO_PartyChests) {
        return 0;
    }
    const std::size_t size = SO_PartyChests->Value()->RoyalChests().size();
    // The clamp keeps a size beyond the 32-bit range from turning negative in the cast.
    return static_cast<std::int32_t>(std::min<std::size_t>(size, std::numeric_limits<std::int32_t>::max()));
}

void RoyalChestInfo::Show(std::int32_t amount) {
    if (ui::Text* text = AmountText.Get()) {
        text->SetText(VaultreachNumberFormatter::Instance().cachedIntFormatter().Format(amount, 7, true));
    }
}

void RoyalChestInfo::Settle() {
    animating = false;
    currentDisplayedAmount = Count();
    Show(currentDisplayedAmount);
}

void RoyalChestInfo::OnPartyChestsUpdated() {
    // Widened to 64 bits so the subtraction cannot overflow. From 5, a count of 15 is shown at
    // once, while 16 starts a count-up.
    const std::int64_t diff = static_cast<std::int64_t>(Count()) - currentDisplayedAmount;
    if (diff <= kShownAtOnce) {
        Settle();
        return;
    }
    // A newer large rise restarts the count-up from the amount last settled.
    animating = true;
    t_ = 0.0f;
    diff_ = static_cast<std::int32_t>(diff);
    Show(currentDisplayedAmount);
}

void RoyalChestInfo::Update() {
    if (!animating) {
        return;
    }
    // The full amount has already been shown in the previous frame, so settling now only records
    // the current count.
    if (t_ >= 1.0f) {
        Settle();
        return;
    }
    t_ = std::min(1.0f, t_ + GetTime().unscaledDeltaTime() / kCountSeconds);
    // currentDisplayedAmount stays at the starting amount during the count-up, and adding to it
    // each frame would compound the steps. From 5 to 25, t_ = 0.5 shows 15.
    Show(currentDisplayedAmount + static_cast<std::int32_t>(std::floor(t_ * static_cast<float>(diff_))));
}

}  // namespace vr
