/*
 * Composes the reward screens from their parts. The RewardScreens constructor gathers the detail
 * modal makers into one map and builds the rewards modal template around it; tiles and strips
 * share that same map. MakeRewardsModal then fills a new copy of the template for each request,
 * and OpenRewards also pushes it. AddLatestDropsToHomeScreen works earlier, on the navigation
 * options, and its strip is built when the page is made.
 */
#include "loot/screens/RewardScreens.h"

#include "app/navigation/NavigationInstaller.h"
#include "app/navigation/SubMatrixScreen.h"
#include "loot/screens/CurrencyRewardDetailsModal.h"
#include "loot/screens/LastXDropsWidget.h"
#include "platform/engine/Asset.h"

namespace vr {

void AddRewardScreenAliases(engine::AssetAliases& aliases) {
    // The room markers follow the gear and enchant managers' announcements.
    aliases.Add("SE_InventoryUpdatedGameEvent", "InventoryUpdatedGameEvent");
    aliases.Add("SE_EnchantsUpdatedGameEvent", "EnchantsUpdatedGameEvent");
    // A tile naming a sub-screen pushes on that screen's own stack.
    aliases.Add("SE_AddModalViewStackToScreen", "SE_AddModalViewScreenToStack");
    // The rewards modal's Collect is the tracker's pending-rewards redemption.
    aliases.Add("GenericRewardsModal.SE_RedeemRewards", "SE_RedeemPendingRewards");
}

void AddLatestDropsToHomeScreen(NavigationBuildOptions& navigation, const engine::AssetBinder& binder,
                                std::shared_ptr<const RewardScreens> screens) {
    // The character screen's maker must already be registered: operator[] would create an empty
    // one, and calling that when the page is made would throw.
    SubScreenMaker& maker = navigation.Makers[SubscreenName::CharacterScreen];
    // The capture copies the current maker before the assignment replaces it, so the new maker
    // calls the old one and not itself. The captured screens pointer keeps the modals alive as
    // long as the maker.
    maker = [inner = maker, binder, screens](engine::Node& page) -> SubMatrixScreen& {
        SubMatrixScreen& screen = inner(page);
        BuildLastXDrops(page, binder, screens->DetailModals());
        return screen;
    };
}

namespace {

std::shared_ptr<const RewardDetailModals> AllDetailModals(engine::Scene& scene, const engine::AssetBinder& binder,
                                                          const RewardDetailModals& more) {
    std::shared_ptr<RewardDetailModals> modals = MakeRewardDetailModals(scene, binder);
    // A maker in more replaces the standard one for the same type.
    for (const auto& [type, maker] : more) {
        (*modals)[type] = maker;
    }
    return modals;
}

}  // namespace

// Members are initialised in declaration order, so detailModals_ must stay declared before
// rewardsModal_, which is built from it.
RewardScreens::RewardScreens(engine::Scene& scene, const engine::AssetBinder& binder, const RewardDetailModals& more)
    : detailModals_(AllDetailModals(scene, binder, more)),
      rewardsModal_(MakeGenericRewardsModalTemplate(scene, binder, detailModals_)) {
    engine::AssetBinder forOpener = binder.ForComponent("RewardScreens");
    forOpener.Field("SE_AddGlobalModalToStack", push_);
}

GenericRewardsModal* RewardScreens::MakeRewardsModal(const RewardsModalContent& content) const {
    GenericRewardsModal* modal = rewardsModal_.Instantiate();
    if (!modal) {
        return nullptr;
    }
    modal->HeaderTerm = content.HeaderTerm;
    modal->LocParams = content.LocParams;
    modal->DescriptionTerm = content.DescriptionTerm;
    modal->RewardHistoryItems.insert(modal->RewardHistoryItems.end(), content.Rewards.begin(),
                                     content.Rewards.end());
    // Drawn last, once the terms and records are in place.
    modal->UpdateVisual();
    return modal;
}

// A returned modal has been made but is pushed only if push_ was bound.
GenericRewardsModal* RewardScreens::OpenRewards(const RewardsModalContent& content) const {
    GenericRewardsModal* modal = MakeRewardsModal(content);
    if (modal && push_) {
        push_->Raise(modal, true);
    }
    return modal;
}

}  // namespace vr
