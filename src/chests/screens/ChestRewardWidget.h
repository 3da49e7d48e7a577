#pragma once

// A chest standing on a tile of a combat board. Tapping it, or the party's
// auto-open time when the board's tile animations end, opens it once: the
// opening sound plays, one drop is requested with the source and tier of the
// current combat mode, the chests-opened count rises by one, and the first
// reward of the answer shows above the opened chest. Outside the four combat
// modes it spends itself without a drop.

#include "framework/CombatModeVariable.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "data/gateway/VaultreachFileManager.h"
#include "framework/Variables.h"
#include "loot/records/RewardHistoryItem.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

#include <memory>
#include <string>

namespace vr::ui {
class Animator;
class Button;
class Image;
}  // namespace vr::ui

namespace vr::render {
class AudioSource;
}

namespace vr {

struct ChestDropTable;
struct DropTable;
struct RewardDrop;

class ChestRewardWidget : public engine::Component {
public:
    inline static const std::string ClosedSpriteA = "Chest Red";
    inline static const std::string ClosedSpriteB = "Purple Chest 40x40";
    inline static const std::string OpenedSprite = "Open Chest 40x40";
    inline static const std::string OpenClip = "chest_open";

    std::string TypeName() const override { return "ChestRewardWidget"; }
    void Bind(engine::AssetBinder& binder) override;

    std::shared_ptr<const vr::DropTable> DropTable;
    std::string ChestAnimControllerName;
    bool DropSpent() const { return dropSpent; }
    bool dropSpent = false;

    engine::Handle<ui::Button> OpenButton;
    engine::Handle<ui::Image> ChestImage;
    engine::Handle<ui::Image> RewardImage;
    // Raises the reward out of the opened chest ("Open").
    engine::Handle<ui::Animator> RewardAnimator;
    engine::Handle<render::AudioSource> OpenChestAudio;

    QuestBranchProgressVariable* CurrentQuestBranchProgress = nullptr;
    InstancedDungeonVariable* SO_CurrentDungeon = nullptr;
    InstancedEventDungeonVariable* SO_CurrentEventDungeon = nullptr;
    TowerCombatStatusVariable* SO_TowerCombatStatus = nullptr;
    CombatModeVariable* SO_CurrentCombatMode = nullptr;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    PlayerSettingsVariable* SO_PlayerSettings = nullptr;
    GameEventDropRequest* SO_DropRequestGameEvent = nullptr;
    GameEventDropRequest* SE_DungeonDropRequest = nullptr;
    GameEventDropRequest* SE_TowerDropRequest = nullptr;
    GameEventDropRequest* SE_EventDungeonDropRequest = nullptr;
    GameEventRewardDrop* SE_ChestDropRewarded = nullptr;
    GameEventOfMetricCategoryAndInt* SE_RequestIncrementMetricCategory = nullptr;
    GameEvent* SE_DungeonTileAnimationsComplete = nullptr;
    GameEvent* SE_TowerTileAnimationsComplete = nullptr;

    // Sets the table and look the board gives the chest, closed and unspent.
    void Place(const ChestDropTable& chest);
    void UpdateVisual();
    void OnOpenButtonSelected();
    void OnChestDropRewarded(const std::shared_ptr<RewardDrop>& drop);
    void DisplayReward(RewardType type);
    void OnTileAnimsComplete();
    // The sprite the reward of a kind shows; empty for a kind without one.
    static std::string RewardSprite(RewardType type);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    ListenerTable tileListeners_;
    ListenerTable resultListener_;
    bool awaitingResult_ = false;
    bool hearingResult_ = false;
};

// Makes a chest under `node` (already placed on its tile): its picture, its
// hidden reward picture, its button and sound, bound through `binder`.
ChestRewardWidget& BuildChestRewardWidget(engine::Node& node, const engine::AssetBinder& binder,
                                          const ChestDropTable& chest);

}  // namespace vr
