/*
 * Draws one row of the benefit list from the fields its owner fills in. An earned instance takes
 * precedence over the plain item; without one, ShowInfo chooses between the next benefit with its
 * count and a locked name. Setting a field draws nothing by itself, so UpdateVisual has to follow
 * a change.
 */
#include "store/screens/AdPermBenefitWidget.h"

#include "app/PageParts.h"
#include "common/LocalizedStringExtensions.h"
#include "loot/records/IReward.h"
#include "platform/ui/LocalizedText.h"

namespace vr {

namespace pp = page_parts;

std::shared_ptr<AdPermBenefit> AdPermBenefitWidget::Item() const {
    return instancedItem ? instancedItem->Item : item;
}

void AdPermBenefitWidget::UpdateVisual() {
    const bool earned = instancedItem != nullptr;
    pp::Show(LockedContainer, !earned);
    pp::Show(UnlockedContainer, earned);
    pp::Show(LockImage, !ShowInfo);
    pp::Show(NextBenefitText, ShowInfo);
    pp::Show(RemainingWatchesButton, ShowInfo);
    const std::shared_ptr<AdPermBenefit> definition = Item();
    if (earned) {
        pp::Show(LockImage, false);
        if (BenefitLocalize) {
            // A benefit no longer in the catalogue still shows that it was earned.
            BenefitLocalize->SetTerm(definition ? LocalizedStringExtensions::ToI2LocalizationTerm(definition->DisplayNameKey)
                                                : std::string("AP/AP_Unknown"));
        }
        // An earned row ends here, leaving the texts of the hidden locked half as they were. Its
        // button needs a reward that exists and is not yet redeemed.
        const auto& reward = instancedItem->Reward.RewardItem();
        pp::Show(RewardsButton, reward && !reward->IsRedeemed());
        return;
    }
    if (LockedNameLocalize) {
        pp::Show(LockedNameLocalize, !ShowInfo && definition);
        if (definition) {
            LockedNameLocalize->SetTerm(LocalizedStringExtensions::ToI2LocalizationTerm(definition->DisplayNameKey));
        }
    }
    if (ShowInfo && definition) {
        if (RemainingWatchesParams) {
            // With MinAdWatches at 10 and 7 watches made, the row asks for 3 more.
            RemainingWatchesParams->SetParameter("x", std::to_string(definition->MinAdWatches - TotalAdsWatched));
        }
        if (NextBenefitLocalize) {
            NextBenefitLocalize->SetTerm(LocalizedStringExtensions::ToI2LocalizationTerm(definition->DisplayNameKey));
        }
    }
}

}  // namespace vr
