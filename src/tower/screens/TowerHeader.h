#pragma once

// Two small views of the tower page. The header tells how far the party is
// from opening the tower: its renown against the renown asked for, and its
// finished hunts against the hunts asked for (a counter whose requirement is
// none is hidden). The strip shows the rewards of
// the reward history that the tower paid (its chests, encounters and
// landings; never tribute), newest first. Both draw what stands when they
// are shown and follow every change after.

#include "data/catalogue/records/GameDataHolders.h"
#include "framework/GameEvent.h"
#include "framework/ListenerTable.h"
#include "framework/Variables.h"
#include "loot/screens/RewardTileLayout.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

#include <memory>
#include <string>

namespace vr::ui {
class Text;
}  // namespace vr::ui

namespace vr {

class TowerHeader : public engine::Component {
public:
    std::string TypeName() const override { return "TowerHeader"; }
    void Bind(engine::AssetBinder& binder) override;

    CharacterPartyVariable* SO_CharacterParty = nullptr;
    VersionConfigVariable* SO_VersionConfig = nullptr;
    engine::Handle<ui::Text> RenownText;
    engine::Handle<ui::Text> HuntsText;
    GameEvent* SE_RenownUpdated = nullptr;
    GameEvent* SE_CurrentHuntUpdated = nullptr;
    GameEvent* SE_PartyAndCharacterLoaded = nullptr;

    void OnRenownUpdated();
    void OnCurrentHuntUpdated();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    ListenerTable listeners_;
};

class CurrentTowerRewards : public engine::Component {
public:
    std::string TypeName() const override { return "CurrentTowerRewards"; }
    void Bind(engine::AssetBinder& binder) override;

    GameEvent* SE_RewardHistoryUpdated = nullptr;
    engine::Handle<engine::Node> RewardsContainer;
    RewardTileMaker RewardHistoryPrefab;
    RewardHistoryVariable* SO_RewardHistory = nullptr;

    void OnRewardsHistoryUpdated();

    // Whether the strip shows a record: the tower's chests, encounters and landings paid it.
    static bool IsTowerReward(const RewardHistoryItem& record);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    ListenerTable listeners_;
};

// The header filling `parent` (already placed): a renown and a hunts counter side by side.
TowerHeader& BuildTowerHeader(engine::Node& parent, const engine::AssetBinder& binder);

// The strip filling `parent` (already placed): a sideways scrolling row of tiles whose detail
// modals go to the app-wide stack.
CurrentTowerRewards& BuildCurrentTowerRewards(engine::Node& parent, const engine::AssetBinder& binder,
                                              std::shared_ptr<const RewardDetailModals> detailModals);

}  // namespace vr
