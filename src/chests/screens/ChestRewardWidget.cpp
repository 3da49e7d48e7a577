/*
 * Runs a combat-board chest from construction to shown reward. The builder wires the node while it
 * is inactive, then binds, places and activates it. A tap and the end of the tile animations both
 * lead into the same opening method, which raises a drop request on the event of the current
 * combat mode. The answer comes back through a separate event, and two private flags decide
 * whether this chest listens for it and whether it takes it as its own. The spent flag drives both
 * the picture and the button, so a change to it needs a visual update after it.
 */
#include "chests/screens/ChestRewardWidget.h"

#include "app/records/VaultreachPlayerSettings.h"
#include "characters/records/CharacterParty.h"
#include "combat/screens/BattleAnimations.h"
#include "combat/screens/DungeonTileWidget.h"
#include "common/AnalyticsManager.h"
#include "dungeons/records/Dungeon.h"
#include "dungeons/records/InstancedDungeon.h"
#include "events/records/DungeonEvent.h"
#include "events/records/InstancedEventDungeon.h"
#include "loot/records/DropRequest.h"
#include "loot/records/RewardDrop.h"
#include "progress/records/MetricCategory.h"
#include "questing/records/QuestBranchProgress.h"
#include "tower/records/TowerCombatStatus.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/render/AudioSource.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace vr {

namespace {

const char* ModeName(CombatMode mode) {
    switch (mode) {
        case CombatMode::NonCombat: return "NonCombat";
        case CombatMode::Questing: return "Questing";
        case CombatMode::Vaultreach: return "Vaultreach";
        case CombatMode::Tower: return "Tower";
        case CombatMode::EventVaultreach: return "EventVaultreach";
    }
    // Reached only by a value outside the enumerators, which is then logged like NonCombat.
    return "NonCombat";
}

}  // namespace

void ChestRewardWidget::Bind(engine::AssetBinder& b) {
    b.Field("CurrentQuestBranchProgress", CurrentQuestBranchProgress);
    b.Field("SO_CurrentDungeon", SO_CurrentDungeon);
    b.Field("SO_CurrentEventDungeon", SO_CurrentEventDungeon);
    b.Field("SO_TowerCombatStatus", SO_TowerCombatStatus);
    b.Field("SO_CurrentCombatMode", SO_CurrentCombatMode);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_PlayerSettings", SO_PlayerSettings);
    b.Field("SO_DropRequestGameEvent", SO_DropRequestGameEvent);
    b.Field("SE_DungeonDropRequest", SE_DungeonDropRequest);
    b.Field("SE_TowerDropRequest", SE_TowerDropRequest);
    b.Field("SE_EventDungeonDropRequest", SE_EventDungeonDropRequest);
    b.Field("SE_ChestDropRewarded", SE_ChestDropRewarded);
    b.Field("SE_RequestIncrementMetricCategory", SE_RequestIncrementMetricCategory);
    b.Field("SE_DungeonTileAnimationsComplete", SE_DungeonTileAnimationsComplete);
    b.Field("SE_TowerTileAnimationsComplete", SE_TowerTileAnimationsComplete);
    // The tables are filled only while empty, so a second Bind does not register the callbacks
    // twice. The answer listener has its own table because it is switched on later than the tile
    // listeners, at the first opening.
    if (tileListeners_.Empty()) {
        tileListeners_.Add(&SE_DungeonTileAnimationsComplete, [this] { OnTileAnimsComplete(); });
        tileListeners_.Add(&SE_TowerTileAnimationsComplete, [this] { OnTileAnimsComplete(); });
        resultListener_.Add(&SE_ChestDropRewarded,
                            [this](const std::shared_ptr<RewardDrop>& drop) { OnChestDropRewarded(drop); });
    }
}

void ChestRewardWidget::OnEnable() {
    tileListeners_.Enable();
    // A chest that has been opened once resumes hearing answers when it is enabled again; one
    // never opened stays deaf to them.
    if (hearingResult_) {
        resultListener_.Enable();
    }
}

void ChestRewardWidget::OnDisable() {
    tileListeners_.Disable();
    resultListener_.Disable();
}

// Clearing the awaiting flag makes a re-placed chest ignore an answer still due to its previous
// opening. The listening flag is left as it is, since an enabled listener does nothing while no
// answer is awaited.
void ChestRewardWidget::Place(const ChestDropTable& chest) {
    DropTable = chest.DropTable;
    ChestAnimControllerName = chest.ChestAnimControllerId;
    dropSpent = false;
    awaitingResult_ = false;
    UpdateVisual();
}

void ChestRewardWidget::UpdateVisual() {
    if (ui::Image* picture = ChestImage.Get()) {
        // Spent wins over the controller name: an unspent "ChestBAnimController" chest shows
        // ClosedSpriteB, any other name ClosedSpriteA, and both show OpenedSprite once spent.
        picture->SetSprite(dropSpent                                         ? OpenedSprite
                           : ChestAnimControllerName == "ChestBAnimController" ? ClosedSpriteB
                                                                              : ClosedSpriteA);
    }
    if (ui::Button* button = OpenButton.Get()) {
        button->SetInteractable(!dropSpent);
    }
}

void ChestRewardWidget::OnOpenButtonSelected() {
    // The disabled button stops taps only; the auto-open path calls this method directly, so this
    // check is what keeps a chest from opening twice.
    if (dropSpent) {
        return;
    }
    const auto settings = SO_PlayerSettings ? SO_PlayerSettings->Value : nullptr;
    // Without settings the sound plays at full volume; only settings that disable effects silence
    // it.
    if (render::AudioSource* audio = OpenChestAudio.Get(); audio && !(settings && settings->SFXDisabled)) {
        audio->volume = settings ? settings->RuntimeSFXVolume() : 1.0f;
        audio->PlayOneShot(OpenClip);
    }
    auto request = std::make_shared<DropRequest>();
    request->DropQuantity = 1;
    request->DropTable = std::const_pointer_cast<vr::DropTable>(DropTable);
    // Listening starts before the request is raised, so an answer delivered during the raise is
    // still heard. On an inactive widget only the flag is set, and OnEnable switches the listener
    // on later.
    if (!hearingResult_) {
        hearingResult_ = true;
        if (isActiveAndEnabled()) {
            resultListener_.Enable();
        }
    }
    awaitingResult_ = true;
    if (SE_RequestIncrementMetricCategory) {
        SE_RequestIncrementMetricCategory->Raise(MetricCategory::ChestsOpened, 1);
    }
    // A missing mode variable counts as NonCombat, which leaves the target null.
    const CombatMode mode = SO_CurrentCombatMode ? SO_CurrentCombatMode->Value() : CombatMode::NonCombat;
    GameEventDropRequest* target = nullptr;
    switch (mode) {
        // Each combat case picks a source, a tier and the event to raise. Missing run data does
        // not stop the request: the tier falls back to 0, and the dungeon cases send an empty key.
        case CombatMode::Questing: {
            const auto progress = CurrentQuestBranchProgress ? CurrentQuestBranchProgress->Value : nullptr;
            request->SourceInfo = RewardSource(DropSource::QuestChest, std::string{});
            request->Tier = progress ? progress->CurrentQuestLineTier : 0;
            target = SO_DropRequestGameEvent;
            break;
        }
        case CombatMode::Vaultreach: {
            const auto run = SO_CurrentDungeon ? SO_CurrentDungeon->Value : nullptr;
            request->SourceInfo = RewardSource(DropSource::DungeonChest, run ? run->DungeonIdKey : std::string{});
            request->Tier = run && run->Item ? run->Item->TierNumber : 0;
            target = SE_DungeonDropRequest;
            break;
        }
        // The tier comes from the current opponent, reached through status and encounter; a null
        // at any step gives tier 0.
        case CombatMode::Tower: {
            const auto encounter = SO_TowerCombatStatus && SO_TowerCombatStatus->HasValue()
                                       ? SO_TowerCombatStatus->Value()->currentEncounter
                                       : nullptr;
            const auto opponent = encounter ? encounter->CurrentOpponent : nullptr;
            request->SourceInfo = RewardSource(DropSource::TowerChest, std::string{});
            request->Tier = opponent ? opponent->TierNumber : 0;
            target = SE_TowerDropRequest;
            break;
        }
        case CombatMode::EventVaultreach: {
            const auto run = SO_CurrentEventDungeon ? SO_CurrentEventDungeon->Value : nullptr;
            request->SourceInfo =
                RewardSource(DropSource::EventDungeonChest, run ? run->EventDungeonIdKey : std::string{});
            request->Tier = run && run->Item ? run->Item->TierNumber : 0;
            target = SE_EventDungeonDropRequest;
            break;
        }
        case CombatMode::NonCombat:
            break;
    }
    // Marked spent before the raise, so a handler that leads back here during it finds the chest
    // already opened.
    dropSpent = true;
    UpdateVisual();
    if (target) {
        target->Raise(request);
    } else {
        // No request went out, so no answer is due; left set, the flag would make this chest show
        // the next drop rewarded to something else.
        awaitingResult_ = false;
    }
    AnalyticsManager::LogEvent("CombatChestOpened", "Location", ModeName(mode));
}

void ChestRewardWidget::OnChestDropRewarded(const std::shared_ptr<RewardDrop>& drop) {
    // Only the first answer after this chest's own opening is its drop.
    if (!awaitingResult_) {
        return;
    }
    // Cleared before the drop is examined, so a null or empty answer also uses up the wait, and a
    // later drop is not shown here.
    awaitingResult_ = false;
    if (drop && !drop->Rewards.empty() && drop->Rewards.front()) {
        DisplayReward(drop->Rewards.front()->RewardType);
    }
}

// Everlerium and EveBolt share one sprite. The empty result tells DisplayReward to leave the
// picture's sprite unchanged.
std::string ChestRewardWidget::RewardSprite(RewardType type) {
    switch (type) {
        case RewardType::Gold: return "Gold Icon 40x40";
        case RewardType::Xp: return "XP Icon 40x40";
        case RewardType::Gear: return "Reward Gear 40x40";
        case RewardType::Enchant: return "Enchant Icon 40x40";
        case RewardType::Element: return "Gem Green";
        case RewardType::Collectible: return "Collectable Notice Icon";
        case RewardType::Everlerium:
        case RewardType::EveBolt: return "Ruby Icon";
        case RewardType::TowerTreasure: return "Treasure StarMap";
        default: return {};
    }
}

void ChestRewardWidget::DisplayReward(RewardType type) {
    ui::Image* reward = RewardImage.Get();
    const std::string sprite = RewardSprite(type);
    if (!reward) {
        return;
    }
    if (!sprite.empty()) {
        reward->SetSprite(sprite);
    }
    // The picture sits on the inner body and the animator on its parent, and both start inactive,
    // so each node is activated before the trigger is set.
    reward->GetNode().SetActive(true);
    if (ui::Animator* animator = RewardAnimator.Get()) {
        animator->GetNode().SetActive(true);
        animator->SetTrigger("Open");
    }
}

// Both boards' completion events arrive here. With no party, or with exactly 0 seconds remaining,
// the chest waits for a tap.
void ChestRewardWidget::OnTileAnimsComplete() {
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    if (party && party->AutoChestSecondsRemaining > 0.0f) {
        OnOpenButtonSelected();
    }
}

ChestRewardWidget& BuildChestRewardWidget(engine::Node& node, const engine::AssetBinder& binder,
                                          const ChestDropTable& chest) {
    // The node stays inactive while its parts are added, so the widget is not enabled before its
    // handles and listeners are set; the earlier state is restored at the end.
    const bool wasActive = node.activeSelf();
    node.SetActive(false);
    if (!node.GetComponent<ui::RectTransform>()) {
        node.AddComponent<ui::RectTransform>();
    }
    // A picture already on the node is reused with its aspect setting untouched; only a newly
    // added one gets preserveAspect.
    auto* picture = node.GetComponent<ui::Image>();
    if (!picture) {
        picture = &node.AddComponent<ui::Image>();
        picture->preserveAspect = true;
    }
    // The board drew a picture only; an openable chest takes taps.
    picture->raycastTarget = true;
    auto& button = node.AddComponent<ui::Button>();
    auto& audio = node.AddComponent<render::AudioSource>();
    engine::Node& rewardNode = node.AddChild("Reward");
    auto& rewardRect = rewardNode.AddComponent<ui::RectTransform>();
    // Anchored to the middle of the chest's top edge and raised 18 units, so the 32 by 32 reward
    // appears over the chest.
    rewardRect.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    rewardRect.SetSizeDelta({32.0f, 32.0f});
    rewardRect.SetAnchoredPosition({0.0f, 18.0f});
    engine::Node& rewardBody = rewardNode.AddChild("Body");
    rewardBody.AddComponent<ui::RectTransform>().Stretch();
    auto& rewardPicture = rewardBody.AddComponent<ui::Image>();
    rewardPicture.preserveAspect = true;
    // The reward must not catch taps, as it overlaps the chest's own picture.
    rewardPicture.raycastTarget = false;
    auto& rewardAnimator = rewardNode.AddComponent<ui::Animator>();
    // The controller is given the child's name, so this string has to match the node added above
    // as "Body".
    rewardAnimator.SetController(RewardPopController("Body"));
    rewardBody.SetActive(false);
    rewardNode.SetActive(false);

    auto& widget = node.AddComponent<ChestRewardWidget>();
    widget.OpenButton = &button;
    widget.ChestImage = picture;
    widget.RewardImage = &rewardPicture;
    widget.RewardAnimator = &rewardAnimator;
    widget.OpenChestAudio = &audio;
    engine::AssetBinder own = binder.ForComponent(widget.TypeName());
    widget.Bind(own);
    // The click callback holds a handle and tests it before use, rather than keeping a bare
    // reference to the widget.
    const engine::Handle<ChestRewardWidget> handle(widget);
    button.onClick.AddListener([handle] {
        if (handle) {
            handle->OnOpenButtonSelected();
        }
    });
    // Follows the handle assignments because UpdateVisual, called from Place, sets the sprite and
    // button through them.
    widget.Place(chest);
    node.SetActive(wasActive);
    return widget;
}

}  // namespace vr
