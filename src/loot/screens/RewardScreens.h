#pragma once

// The reward screens as the game puts them together: the detail modals a
// reward tile opens and the generic rewards modal, made once while the game
// is composed. Public interface for the composition root: AddRewardScreenAliases
// before anything is bound, MakeRewardScreens while composing; OpenRewards
// fills a fresh rewards modal and pushes it on the app-wide stack.

#include "app/modals/ModalTemplate.h"
#include "framework/GameEventAliases.h"
#include "loot/screens/GenericRewardsModal.h"
#include "messages/records/MessageCategorizer.h"

#include <memory>
#include <string>
#include <vector>

namespace vr {

void AddRewardScreenAliases(engine::AssetAliases& aliases);

struct NavigationBuildOptions;
class RewardScreens;
// Puts the strip of the latest drops at the foot of the home screen.
void AddLatestDropsToHomeScreen(NavigationBuildOptions& navigation, const engine::AssetBinder& binder,
                                std::shared_ptr<const RewardScreens> screens);

struct RewardsModalContent {
    std::string HeaderTerm;
    std::vector<VrcParamValue> LocParams;
    std::string DescriptionTerm;
    std::vector<std::shared_ptr<RewardHistoryItem>> Rewards;
};

class RewardScreens {
public:
    // `more` adds the detail modals of reward types whose modals live in other modules.
    RewardScreens(engine::Scene& scene, const engine::AssetBinder& binder, const RewardDetailModals& more = {});

    const std::shared_ptr<const RewardDetailModals>& DetailModals() const { return detailModals_; }
    const ModalTemplate<GenericRewardsModal>& RewardsModal() const { return rewardsModal_; }

    // A filled and drawn copy of the rewards modal, not yet pushed.
    GenericRewardsModal* MakeRewardsModal(const RewardsModalContent& content) const;
    // The same, pushed on the app-wide stack; none when it could not be made.
    GenericRewardsModal* OpenRewards(const RewardsModalContent& content) const;

private:
    std::shared_ptr<const RewardDetailModals> detailModals_;
    ModalTemplate<GenericRewardsModal> rewardsModal_;
    GameEventOfIModalViewBool* push_ = nullptr;
};

}  // namespace vr
