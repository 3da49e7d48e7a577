#pragma once

// The leaderboards of the event the player looks at (the current one, else
// the previous one). The drop-down picks the overall board or one of the
// event's dungeons; the modal lists that board's reward tiers with the one
// the player's standing reaches (the one the claim pays) highlighted, and
// the player's runs that count for it. It shows the event's total runs of
// all players (following the cloud) and the gacha chests the party earned
// in it, and has buttons for the event bundles page and the players' chat,
// which opens only the packaged https address.

#include "app/ExternalLinks.h"
#include "app/modals/ModalTemplate.h"
#include "app/modals/ModalView.h"
#include "events/records/EventHolders.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace vr {

namespace ui {
class Image;
class LocalizedText;
class Text;
}  // namespace ui

class QM_TMP_Dropdown;

// One reward tier of a leaderboard: rank slot, name, chests and renown.
class EventRewardWidget : public engine::Component {
public:
    std::string TypeName() const override { return "EventRewardWidget"; }

    static constexpr const char* kNormalSprite = "Item Backing Deactivated 40x40";
    static constexpr const char* kHighlightSprite = "Item Backing Legendary 40x40";

    bool DoHighlight = false;
    engine::Handle<ui::LocalizedText> RankSlotParams;
    engine::Handle<ui::LocalizedText> NameLocalize;
    engine::Handle<ui::Text> ChestsText;
    engine::Handle<ui::Text> RenownText;
    engine::Handle<ui::Image> HightlightImage;

    const std::shared_ptr<EventReward>& Reward() const { return reward; }
    void SetReward(std::shared_ptr<EventReward> tier) { reward = std::move(tier); }
    void UpdateVisual();

private:
    std::shared_ptr<EventReward> reward;
};

class EventLeaderboardModal : public ModalView {
public:
    static constexpr const char* kOverall = "Overall";

    EventLeaderboardModal() : ModalView({.useBrickBG = false, .allowFullScreenDismiss = false}) {}
    std::string TypeName() const override { return "EventLeaderboardModal"; }
    void Bind(engine::AssetBinder& binder) override;
    void RenderContents(engine::Node* parent) override;

    GachaChestsVariable* SO_GachaChests = nullptr;
    PlayerEventStatusVariable* SO_PlayerEventStatus = nullptr;
    DungeonEventListVariable* SO_DungeonEvents = nullptr;
    LongVariable* SO_TotalEventRuns = nullptr;
    GameEvent* SE_TotalEventRunsUpdated = nullptr;
    GameEventOfSubscreenName* SE_RequestSetSubscreenByName = nullptr;
    GameEvent* SE_RemoveTopModalInStack = nullptr;
    ExternalLinksAsset* Links = nullptr;
    engine::Handle<QM_TMP_Dropdown> LeaderboardDropDown;
    engine::Handle<ui::Text> RankText;
    engine::Handle<ui::LocalizedText> TotalChestsEarnedParams;
    engine::Handle<engine::Node> RewardsVert;
    engine::Handle<ui::Text> TotalRunsText;
    std::function<EventRewardWidget&(engine::Node& parent)> EventRewardPrefab;

    const std::shared_ptr<DungeonEvent>& ThisEvent() const { return thisEvent; }
    std::map<std::string, std::shared_ptr<EventDungeon>>& dropDownValues() { return _dropDownValues; }

    void UpdateVisual();
    void OnTotalRunsUpdated();
    void LoadLeaderboardData(const std::string& leaderboardId);
    void UpdateRank(const std::string& idKey);
    void OnLeaderboardChanged(int index);
    void OnCloseButtonSelected();
    void OnBundlesButtonSelected();
    void OnChatButtonSelected();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    const PlayerLeaderboardStatus* Standing(const std::string& leaderboardId) const;

    ListenerTable listeners_;
    std::shared_ptr<DungeonEvent> thisEvent;
    std::map<std::string, std::shared_ptr<EventDungeon>> _dropDownValues;
};

ModalTemplate<EventLeaderboardModal> MakeEventLeaderboardModalTemplate(engine::Scene& scene,
                                                                       const engine::AssetBinder& binder);

}  // namespace vr
