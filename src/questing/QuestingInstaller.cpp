/*
 * Fits questing into the objects passed in: name pairs go into the alias table, a screen maker
 * into the navigation options and a modal maker into the tracker. Both makers are stored lambdas
 * that run later, so they keep what they need by value. The screen is built when its maker is
 * called, while the modal's template is prepared once at installation and instantiated for each
 * call.
 */
#include "questing/QuestingInstaller.h"

#include "app/ExternalLinks.h"
#include "app/navigation/NavigationInstaller.h"
#include "characters/PlayerCharacterTracker.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Asset.h"
#include "questing/screens/QuestScreenScript.h"
#include "questing/screens/QuestScreenTemplate.h"
#include "questing/screens/WYWAModalTemplates.h"
#include "questing/screens/WYWAModalView.h"

namespace vr {

void AddQuestingAliases(engine::AssetAliases& aliases) {
    aliases.Add("CurrentQuestBranchProgress", "SO_CurrentQuestBranchProgress");
    aliases.Add("SO_CurrentQuestLine", "SO_CurrentQuestLineData");
    aliases.Add("SE_EarnRemowmRequest", "SE_EarnRenownRequest");
    aliases.Add("SE_CurrentCombatModeUpdated", "SE_CombatModeUpdated");
    aliases.Add("SE_CurrentQuestBranchProgressUpdated", "SE_QuestBranchProgressUpdated");
    aliases.Add("SE_TimerFinished", "Se_TimerFinished");
    aliases.Add("SE_DungeonTileAnimationsComplete", "SE_TileAnimComplete");
    aliases.Add("SE_QuestBranchButtonSelected", "SE_QuestBranchSelectedGameEvent");
    // Pairs with the progress asset, as the first entry does, while SO_CurrentBranch below pairs
    // with the branch itself.
    aliases.Add("QuestBranchScript.CurrentQuestBranch", "SO_CurrentQuestBranchProgress");
    aliases.Add("CurrentQuestingInfo.SO_CurrentBranch", "SO_CurrentQuestBranch");
    aliases.Add("CurrentQuestingInfo.SO_CurrentBranchProgress", "SO_CurrentQuestBranchProgress");
    // The offered potions carry the activation records, so their stacks are the active stacks.
    aliases.Add("CurrentQuestingInfo.SO_ActivePotions", "SO_Potions");
    aliases.Add("CurrentQuestingInfo.SE_InstancedPotionListUpdated", "SE_InstancedPotionsUpdated");
}

void AddQuestScreenMaker(NavigationBuildOptions& navigation, const engine::AssetBinder& binder,
                         CombatFooterOptions footer) {
    // The footer is const inside this lambda, so one build cannot use it up and the maker can run
    // again.
    navigation.Makers[SubscreenName::QuestsScreen] = [binder, footer = std::move(footer)](
                                                         engine::Node& page) -> SubMatrixScreen& {
        return BuildQuestScreen(page, binder, footer);
    };
}

void InstallWhileYouWereAwayModal(engine::Engine& engine, const engine::AssetBinder& binder,
                                  PlayerCharacterTracker& tracker, const std::filesystem::path& assetsFolder,
                                  const ExternalLinks* links) {
    // Read once here, so a later change of the settings does not reach the modal.
    const std::string chat = ExternalLinks::Configured(assetsFolder).ChatUrl;
    tracker.WYWAModalPrefab = [modal = MakeWYWAModalTemplate(engine.GetScene(), binder, links, chat)](
                                  std::shared_ptr<WYWAProduct> product, std::int32_t seconds) -> IModalView* {
        WYWAModalView* made = modal.Instantiate();
        if (made) {
            // Set after Instantiate returns, so code that runs during it does not see these values
            // yet.
            made->Product = std::move(product);
            made->SecondsAway = seconds;
        }
        return made;
    };
}

}  // namespace vr
