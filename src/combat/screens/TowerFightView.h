#pragma once

// The tower climb on screen: the landing and floor line with the settings
// button, the enemy's bar, the board's tile with the enemy and the tile's
// chest and healing fountain, the floor column shown while the party climbs
// a floor, and the party's cards. It draws the climb held by
// SO_TowerCombatStatus as it stands each frame and changes nothing in it:
// the chest and the fountain only raise their requests, each once per tile.
// The enemy's bar, the enemy picture and the party's cards are the dungeon
// fight's widgets; the cards show each climber through a card record of
// their own, filled from the climb every frame.
//
// Every part binds through the "TowerFight" scope; AddDungeonFightAliases
// keeps the enemy and the fight's reports private to it.

#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/Variables.h"
#include "data/catalogue/records/CatalogueHolders.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "data/gateway/VaultreachFileManager.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Random.h"
#include "buffs/records/Potion.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vr::ui {
class Image;
class LocalizedText;
class RectTransform;
class Text;
}  // namespace vr::ui

namespace vr {

class EnemyHealthBar;
class EnemyWidget;
class PartyMemberHPGauge;
class TowerCombatPolicy;
struct BaseNpcCharacter;
struct DungeonPartyMember;
struct InstancedNpcCharacter;
struct TowerCombatStatus;
struct TowerEncounter;
struct TowerPartyMember;

// The floor column of the climb: a few floors around the party's, the
// party's lit, landings marked, over the colour of the tower's quarter. It
// shows for a while when a climb is shown and each time the floor goes up.
class TowerTransition : public engine::Component {
public:
    std::string TypeName() const override { return "TowerTransition"; }

    static constexpr int kRowsAbove = 2;
    static constexpr int kRowsBelow = 2;
    static constexpr float kShowSeconds = 2.0f;

    engine::Handle<engine::Node> ContainerRect;
    engine::Handle<ui::Image> SkyImage;
    engine::Handle<engine::Node> TowerStackVert;
    int FloorsPerLanding = 1;
    int Landings = 1;

    // The quarter of the tower a floor lies in, 0 (lowest) to 3; above the top 3.
    static int Quarter(int floor, int floorsPerLanding, int landings);
    // Builds the column for `floor` and shows it for `seconds` of game time.
    void Show(int floor, float seconds = kShowSeconds);
    void Hide();
    bool Shown() const;
    int ShownFloor() const { return floor_; }

protected:
    void Update() override;

private:
    int floor_ = 0;
    float left_ = 0.0f;
};

class TowerFightView : public engine::Component {
public:
    ~TowerFightView() override;
    std::string TypeName() const override { return "TowerFightView"; }
    void Bind(engine::AssetBinder& binder) override;

    static constexpr int kCards = 5;

    // The climb's fight while one runs, none otherwise.
    std::function<TowerCombatPolicy*()> Policy;
    // Opens the chest of the tile the party stands on.
    std::function<void()> OpenChest;
    // The settings button: opens the climb's settings; the tribute and statistics buttons the page's modals.
    std::function<void()> OnSettingsButtonSelected;
    std::function<void()> OnTributeButtonSelected;
    std::function<void()> OnStatsButtonSelected;
    // The heal and rage potion buttons, and the stock each shows.
    std::function<void(PotionTypes)> OnPotionButtonSelected;
    std::function<std::int64_t(PotionTypes)> PotionStacks;
    // Makes the enemy's picture on its place.
    std::function<EnemyWidget&(engine::Node& location, std::shared_ptr<InstancedNpcCharacter> enemy)>
        EnemyWidgetPrefab;

    TowerCombatStatusVariable* SO_TowerCombatStatus = nullptr;
    VersionConfigVariable* SO_VersionConfig = nullptr;
    TowerLandingListVariable* SO_TowerLandings = nullptr;
    InstancedNPCVariable* SO_CurrentEnemy = nullptr;
    GameEvent* SE_EnemyUpdated = nullptr;
    GameEvent* SE_RequestTowerHealParty = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;

    engine::Handle<ui::LocalizedText> TowerLandingParams;
    engine::Handle<EnemyHealthBar> EnemyBar;
    engine::Handle<ui::Image> TileImage;
    engine::Handle<engine::Node> EnemyLocation;
    engine::Handle<engine::Node> ChestButton;
    engine::Handle<engine::Node> FountainButton;
    engine::Handle<TowerTransition> Transition;
    engine::Handle<ui::Text> HealQuantityText;
    engine::Handle<ui::Text> RageQuantityText;
    std::vector<engine::Handle<PartyMemberHPGauge>> PartyMemberGauges;

    // The floor within its landing, 1 to floorsPerLanding.
    static int FloorInLanding(int floor, int floorsPerLanding);
    // The tile's picture of an encounter: the final tile on the last one of a floor.
    static std::string TileAddress(const TowerEncounter& encounter, const TowerLandingListVariable* landings,
                                   int encountersPerFloor, engine::Random& random);

    // A potion's stock on its button: empty below one.
    static std::string StockText(std::int64_t stacks);
    // Whether every climber shown has fallen.
    bool PartyFallen() const;
    void OnChestButtonSelected();
    void OnFountainButtonSelected();
    // Draws the climb as it stands now; the frame's work.
    void Refresh();
    const BaseNpcCharacter* ChosenCharacter(const InstancedNpcCharacter& enemy) const;

protected:
    void OnDisable() override;
    void Update() override { Refresh(); }

private:
    void ShowEncounter(const TowerCombatStatus& status, const TowerEncounter& encounter, bool newClimb);
    void ShowEnemy(const std::shared_ptr<InstancedNpcCharacter>& enemy);
    void SyncParty(const std::vector<std::shared_ptr<TowerPartyMember>>& members);
    void ShowTileContents();
    int FloorsPerLanding() const;

    std::weak_ptr<TowerCombatStatus> shownStatus_;
    int shownEncounter_ = -1;
    int shownFloor_ = 0;
    std::shared_ptr<InstancedNpcCharacter> shownEnemy_;
    std::int64_t shownEnemyHp_ = 0;
    engine::Handle<EnemyWidget> enemyWidget_;
    bool chestSpent_ = false;
    bool fountainSpent_ = false;
    std::vector<std::shared_ptr<TowerPartyMember>> sources_;
    std::vector<std::shared_ptr<DungeonPartyMember>> cards_;
    engine::Random tileRandom_{7};
};

// The view's code template, filling its parent: the landing line and the
// settings button, the enemy's bar, the board (540 × 260) and the five cards.
TowerFightView& BuildTowerFightView(engine::Node& parent, engine::AssetBinder& binder);

}  // namespace vr
