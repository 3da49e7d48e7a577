#include "combat/screens/TowerFightView.h"

#include "combat/screens/FightPotionButtons.h"

#include "app/PageParts.h"
#include "characters/records/PlayerCharacter.h"
#include "combat/TowerCombatPolicy.h"
#include "combat/records/InstancedNpcCharacter.h"
#include "combat/records/NpcCategory.h"
#include "combat/records/Tileset.h"
#include "combat/screens/CombatGaugeTemplates.h"
#include "combat/screens/EnemyHealthBar.h"
#include "combat/screens/EnemyWidget.h"
#include "combat/screens/PartyMemberHPGauge.h"
#include "common/AnalyticsManager.h"
#include "common/Debug.h"
#include "data/catalogue/records/VersionConfig.h"
#include "dungeons/records/DungeonPartyMember.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progression/records/StatRules.h"
#include "tower/records/TowerCatalogue.h"
#include "tower/records/TowerCombatStatus.h"

#include <algorithm>
#include <cmath>

namespace vr {

namespace pp = page_parts;

namespace {

std::int64_t HpOf(const std::vector<BaseStat>& stats) {
    for (const BaseStat& s : stats) {
        if (s.Stat == Stat::HP) {
            return s.combatValue;
        }
    }
    return 0;
}

constexpr ui::Color kQuarterColours[] = {
    {0.16f, 0.28f, 0.52f, 0.96f}, {0.14f, 0.42f, 0.26f, 0.96f}, {0.36f, 0.2f, 0.5f, 0.96f}, {0.52f, 0.16f, 0.16f, 0.96f}};
constexpr ui::Color kRowColour{0.08f, 0.08f, 0.12f, 0.85f};
constexpr ui::Color kLitRowColour{0.85f, 0.68f, 0.22f, 1.0f};

}  // namespace

// ---- the floor column ----

int TowerTransition::Quarter(int floor, int floorsPerLanding, int landings) {
    const int total = std::max(1, floorsPerLanding) * std::max(1, landings);
    const int quarter = static_cast<int>(std::ceil(static_cast<float>(floor) / static_cast<float>(total) * 4.0f)) - 1;
    return std::clamp(quarter, 0, 3);
}

void TowerTransition::Show(int floor, float seconds) {
    floor_ = floor;
    left_ = seconds;
    if (SkyImage) {
        SkyImage->color = kQuarterColours[Quarter(floor, FloorsPerLanding, Landings)];
    }
    if (engine::Node* column = TowerStackVert.Get()) {
        for (const auto& row : column->Children()) {
            row->Destroy();
        }
        const int perLanding = std::max(1, FloorsPerLanding);
        int slot = 0;
        for (int a = floor + kRowsAbove; a >= floor - kRowsBelow; --a, ++slot) {
            if (a < 1) {
                continue;
            }
            engine::Node& row = column->AddChild("Floor " + std::to_string(a));
            pp::PlaceFromTop(row, 8.0f + static_cast<float>(slot) * 46.0f, 300.0f, 40.0f);
            pp::AddPanel(row, a == floor ? kLitRowColour : kRowColour);
            // The first floor of a landing above the ground is where the landing is reached.
            const bool landing = a != 1 && (a - 1) % perLanding == 0;
            auto& label = pp::AddTermText(row, "Label", landing ? "TWR/TWR_LandingRow" : "TWR/TWR_FloorRow", 18.0f);
            label.SetParameter("x", std::to_string(a));
            label.SetParameter("lvl", std::to_string((a - 1) / perLanding));
        }
    }
    pp::Show(ContainerRect, true);
    Debug::LogFormat("The tower's floor column shows floor {0}", floor);
}

void TowerTransition::Hide() {
    left_ = 0.0f;
    pp::Show(ContainerRect, false);
}

bool TowerTransition::Shown() const {
    return ContainerRect && ContainerRect->activeSelf();
}

void TowerTransition::Update() {
    if (left_ <= 0.0f) {
        return;
    }
    left_ -= GetEngine().GetTime().deltaTime();
    if (left_ <= 0.0f) {
        Hide();
    }
}

// ---- the view ----

TowerFightView::~TowerFightView() = default;

void TowerFightView::Bind(engine::AssetBinder& b) {
    b.Field("SO_TowerCombatStatus", SO_TowerCombatStatus);
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SO_TowerLandings", SO_TowerLandings);
    b.Field("SO_CurrentEnemy", SO_CurrentEnemy);
    b.Field("SE_EnemyUpdated", SE_EnemyUpdated);
    b.Field("SE_RequestTowerHealParty", SE_RequestTowerHealParty);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
}

int TowerFightView::FloorInLanding(int floor, int floorsPerLanding) {
    if (floorsPerLanding <= 0) {
        return floor;
    }
    const int within = floor % floorsPerLanding;
    return within == 0 ? floorsPerLanding : within;
}

std::string TowerFightView::TileAddress(const TowerEncounter& encounter, const TowerLandingListVariable* landings,
                                        int encountersPerFloor, engine::Random& random) {
    if (!landings) {
        return {};
    }
    const auto& list = *landings->Values();
    if (encounter.Landing < 0 || encounter.Landing >= static_cast<int>(list.size()) ||
        !list[static_cast<std::size_t>(encounter.Landing)] ||
        !list[static_cast<std::size_t>(encounter.Landing)]->Tileset) {
        return {};
    }
    const Tileset& tiles = *list[static_cast<std::size_t>(encounter.Landing)]->Tileset;
    const bool last = encountersPerFloor > 0 && encounter.EncounterNumber % encountersPerFloor == 0;
    if (last || tiles.Tiles.empty()) {
        return tiles.FinalTile.AssetName;
    }
    return tiles.Tiles[static_cast<std::size_t>(random.Range(0, static_cast<int>(tiles.Tiles.size())))].AssetName;
}

int TowerFightView::FloorsPerLanding() const {
    return SO_VersionConfig && SO_VersionConfig->Value ? SO_VersionConfig->Value->TowerConfig.FloorsPerLanding : 1;
}

const BaseNpcCharacter* TowerFightView::ChosenCharacter(const InstancedNpcCharacter& enemy) const {
    if (enemy.ChosenNpc) {
        return enemy.ChosenNpc.get();
    }
    TowerCombatPolicy* policy = Policy ? Policy() : nullptr;
    if (!policy || enemy.ChosenNpcId.empty()) {
        return nullptr;
    }
    for (const auto& category : policy->Context().categories) {
        for (const auto& npc : category ? category->Npcs : std::vector<std::shared_ptr<NpcCharacter>>{}) {
            if (npc && npc->IdKey == enemy.ChosenNpcId) {
                return npc.get();
            }
        }
    }
    return nullptr;
}

void TowerFightView::Refresh() {
    const std::shared_ptr<TowerCombatStatus> status =
        SO_TowerCombatStatus && SO_TowerCombatStatus->HasValue() ? SO_TowerCombatStatus->Value() : nullptr;
    if (!status || !status->currentEncounter || status->partyMembers.empty()) {
        return;
    }
    const TowerEncounter& encounter = *status->currentEncounter;
    const bool newClimb = shownStatus_.lock() != status;
    if (newClimb || encounter.EncounterNumber != shownEncounter_) {
        ShowEncounter(*status, encounter, newClimb);
    }
    if (encounter.CurrentOpponent != shownEnemy_) {
        ShowEnemy(encounter.CurrentOpponent);
    } else if (shownEnemy_ && HpOf(shownEnemy_->baseStats) != shownEnemyHp_) {
        shownEnemyHp_ = HpOf(shownEnemy_->baseStats);
        if (EnemyBar) {
            EnemyBar->OnPlayerAttackLanded();
        }
    }
    SyncParty(status->partyMembers);
    ShowTileContents();
    FightPotionButtons{HealQuantityText, RageQuantityText}.ShowStocks(PotionStacks, &TowerFightView::StockText);
}

std::string TowerFightView::StockText(std::int64_t stacks) {
    return stacks >= 1 ? std::to_string(stacks) : std::string();
}

void TowerFightView::ShowEncounter(const TowerCombatStatus& status, const TowerEncounter& encounter, bool newClimb) {
    (void)status;
    shownStatus_ = SO_TowerCombatStatus->Value();
    shownEncounter_ = encounter.EncounterNumber;
    const int perLanding = FloorsPerLanding();
    if (ui::LocalizedText* line = TowerLandingParams.Get()) {
        line->SetParameter("Landing", std::to_string(encounter.Landing + 1));
        line->SetParameter("FloorNum", std::to_string(FloorInLanding(encounter.Floor, perLanding)));
        line->SetParameter("FloorsPerLanding", std::to_string(perLanding));
    }
    const int perFloor =
        SO_VersionConfig && SO_VersionConfig->Value ? SO_VersionConfig->Value->TowerConfig.EncountersPerFloor : 1;
    const std::string tile = TileAddress(encounter, SO_TowerLandings, perFloor, tileRandom_);
    if (ui::Image* image = TileImage.Get(); image && !tile.empty()) {
        image->SetSprite(tile);
    }
    chestSpent_ = false;
    fountainSpent_ = false;
    if (Transition) {
        Transition->FloorsPerLanding = perLanding;
        Transition->Landings = SO_TowerLandings ? static_cast<int>(SO_TowerLandings->Values()->size()) : 1;
        if (newClimb || encounter.Floor != shownFloor_) {
            Transition->Show(encounter.Floor);
        }
    }
    shownFloor_ = encounter.Floor;
    if (newClimb) {
        sources_.clear();
        cards_.clear();
    }
}

void TowerFightView::ShowEnemy(const std::shared_ptr<InstancedNpcCharacter>& enemy) {
    shownEnemy_ = enemy;
    shownEnemyHp_ = enemy ? HpOf(enemy->baseStats) : 0;
    if (SO_CurrentEnemy) {
        SO_CurrentEnemy->Value = enemy;
    }
    RaiseIf(SE_EnemyUpdated);
    if (EnemyBar) {
        EnemyBar->UpdateVisual();
    }
    if (EnemyWidget* old = enemyWidget_.Get()) {
        old->GetNode().Destroy();
    }
    enemyWidget_ = {};
    if (enemy && EnemyLocation && EnemyWidgetPrefab) {
        EnemyWidget& widget = EnemyWidgetPrefab(*EnemyLocation, enemy);
        enemyWidget_ = engine::Handle<EnemyWidget>(&widget);
    }
}

void TowerFightView::SyncParty(const std::vector<std::shared_ptr<TowerPartyMember>>& members) {
    sources_.resize(kCards);
    cards_.resize(kCards);
    for (std::size_t i = 0; i < PartyMemberGauges.size() && i < static_cast<std::size_t>(kCards); ++i) {
        PartyMemberHPGauge* gauge = PartyMemberGauges[i].Get();
        if (!gauge) {
            continue;
        }
        const std::shared_ptr<TowerPartyMember> source = i < members.size() ? members[i] : nullptr;
        if (source != sources_[i]) {
            sources_[i] = source;
            cards_[i] = nullptr;
            if (source) {
                auto card = std::make_shared<DungeonPartyMember>();
                card->Character = source->Character;
                card->IdKey = source->IdKey;
                if (source->Character) {
                    card->DisplayName = source->Character->DisplayName;
                    card->AvatarFilename = source->Character->AvatarFilename();
                }
                card->isActive = source->isActive;
                card->isLeader = source->isLeader;
                card->stats = source->stats;
                cards_[i] = card;
            }
            gauge->DungeonMemberInfo = cards_[i];
            gauge->DungeonMemberSet = source != nullptr;
            gauge->IsActivePlayerCharacter = source && source->isActive;
            gauge->UpdateVisual();
            continue;
        }
        if (!source) {
            continue;
        }
        DungeonPartyMember& card = *cards_[i];
        const std::int64_t before = HpOf(card.stats);
        const bool wasAlive = HpAboveZero(card.stats);
        const bool wasLeader = card.isLeader;
        card.stats = source->stats;
        card.isLeader = source->isLeader;
        const std::int64_t after = HpOf(card.stats);
        if (wasLeader != card.isLeader || wasAlive != HpAboveZero(card.stats)) {
            gauge->UpdateVisual();
        } else if (after < before) {
            gauge->ApplyDamageToHPGauge();
        } else if (after > before) {
            gauge->ApplyRegenToHPGauge();
        }
    }
}

void TowerFightView::ShowTileContents() {
    TowerCombatPolicy* policy = Policy ? Policy() : nullptr;
    const TowerTile* tile = policy ? &policy->LastTile() : nullptr;
    pp::Show(ChestButton, tile && tile->chestDrop && !chestSpent_);
    pp::Show(FountainButton, tile && tile->healingFountain && !fountainSpent_);
}

bool TowerFightView::PartyFallen() const {
    bool any = false;
    for (const auto& card : cards_) {
        if (card) {
            any = true;
            if (HpAboveZero(card->stats)) {
                return false;
            }
        }
    }
    return any;
}

void TowerFightView::OnChestButtonSelected() {
    // One chest per tile: it opens once and pays once.
    if (chestSpent_) {
        return;
    }
    RaiseIf(SE_RequestPlayButtonTap);
    chestSpent_ = true;
    pp::Show(ChestButton, false);
    if (OpenChest) {
        OpenChest();
    }
}

void TowerFightView::OnFountainButtonSelected() {
    if (fountainSpent_) {
        return;
    }
    RaiseIf(SE_RequestPlayButtonTap);
    fountainSpent_ = true;
    pp::Show(FountainButton, false);
    AnalyticsManager::LogEvent("TowerHealFountain");
    RaiseIf(SE_RequestTowerHealParty);
}

void TowerFightView::OnDisable() {
    // Shown again, the climb is drawn afresh.
    shownStatus_.reset();
    shownEncounter_ = -1;
    shownEnemy_.reset();
    if (Transition) {
        Transition->Hide();
    }
}

// ---- the template ----

TowerFightView& BuildTowerFightView(engine::Node& parent, engine::AssetBinder& gameBinder) {
    engine::AssetBinder binder = gameBinder.ForComponent("TowerFight");
    engine::Node& root = parent.AddChild("TowerFightView");
    root.SetActive(false);
    root.AddComponent<ui::RectTransform>().Stretch();
    auto& view = root.AddComponent<TowerFightView>();
    const engine::Handle<TowerFightView> self(&view);

    engine::Node& line = root.AddChild("LandingLine");
    pp::PlaceTopLeft(line, 12.0f, 4.0f, 246.0f, 40.0f);
    view.TowerLandingParams = &pp::AddTermText(line, "TowerLandingText", "TWR/TWR_LandingFloor", 18.0f,
                                               ui::TextAlign::MiddleLeft);
    view.TowerLandingParams->GetNode().GetComponent<ui::Text>()->minFontSize = 12.0f;
    for (const char* p : {"Landing", "FloorNum", "FloorsPerLanding"}) {
        view.TowerLandingParams->SetParameter(p, "1");
    }
    using Hook = std::function<void()> TowerFightView::*;
    const auto topButton = [&root, self](const char* name, const char* term, float left, Hook hook) {
        engine::Node& node = root.AddChild(name);
        pp::PlaceTopLeft(node, left, 4.0f, 88.0f, 40.0f);
        pp::MakeButton(node, term, 14.0f, [self, hook] {
            if (self && (*self.Get()).*hook) {
                ((*self.Get()).*hook)();
            }
        });
    };
    topButton("TributeButton", "TWR/TWR_TributeButton", 262.0f, &TowerFightView::OnTributeButtonSelected);
    topButton("StatsButton", "TWR/TWR_StatsButton", 354.0f, &TowerFightView::OnStatsButtonSelected);
    topButton("SettingsButton", "TWR/TWR_Settings", 446.0f, &TowerFightView::OnSettingsButtonSelected);

    engine::Node& barPlace = root.AddChild("EnemyBarPlace");
    pp::PlaceFromTop(barPlace, 48.0f, 520.0f, 112.0f);
    view.EnemyBar = &BuildEnemyHealthBar(barPlace, binder);
    view.EnemyBar->ChosenCharacter = [self](const InstancedNpcCharacter& enemy) -> const BaseNpcCharacter* {
        return self ? self->ChosenCharacter(enemy) : nullptr;
    };

    engine::Node& board = root.AddChild("Board");
    pp::PlaceFromTop(board, 166.0f, 516.0f, 260.0f);
    pp::AddPanel(board, {0.05f, 0.05f, 0.08f, 1.0f});
    engine::Node& tile = board.AddChild("TileImage");
    tile.AddComponent<ui::RectTransform>().Stretch();
    auto& tileImage = tile.AddComponent<ui::Image>();
    tileImage.raycastTarget = false;
    tileImage.preserveAspect = true;
    tileImage.SetSprite("Tile Tower 1");
    view.TileImage = &tileImage;
    engine::Node& enemyPlace = board.AddChild("EnemyLocation");
    pp::PlaceTopLeft(enemyPlace, 330.0f, 40.0f, 180.0f, 180.0f);
    view.EnemyLocation = &enemyPlace;
    view.EnemyWidgetPrefab = [binder, self](engine::Node& location,
                                            std::shared_ptr<InstancedNpcCharacter> enemy) mutable -> EnemyWidget& {
        const BaseNpcCharacter* chosen = self && enemy ? self->ChosenCharacter(*enemy) : nullptr;
        EnemyWidget& widget =
            BuildEnemyWidget(location, binder, std::move(enemy), chosen ? chosen->IconName : std::string());
        widget.ChosenCharacter = [self](const InstancedNpcCharacter& e) -> const BaseNpcCharacter* {
            return self ? self->ChosenCharacter(e) : nullptr;
        };
        return widget;
    };
    const auto tileButton = [&board](const char* name, float left, const char* sprite, std::function<void()> tap) {
        engine::Node& node = board.AddChild(name);
        pp::PlaceTopLeft(node, left, 170.0f, 72.0f, 72.0f);
        auto& picture = node.AddComponent<ui::Image>();
        picture.preserveAspect = true;
        picture.SetSprite(sprite);
        node.AddComponent<ui::Button>().onClick.AddListener(std::move(tap));
        node.SetActive(false);
        return engine::Handle<engine::Node>(&node);
    };
    view.ChestButton = tileButton("ChestButton", 150.0f, "Purple Chest 40x40", [self] {
        if (self) {
            self->OnChestButtonSelected();
        }
    });
    view.FountainButton = tileButton("FountainButton", 40.0f, "Healing Fountain", [self] {
        if (self) {
            self->OnFountainButtonSelected();
        }
    });

    engine::Node& transitionNode = board.AddChild("TowerTransition");
    transitionNode.AddComponent<ui::RectTransform>().Stretch();
    auto& transition = transitionNode.AddComponent<TowerTransition>();
    engine::Node& container = transitionNode.AddChild("ContainerRect");
    container.AddComponent<ui::RectTransform>().Stretch();
    transition.SkyImage = &pp::AddPanel(container, kQuarterColours[0]);
    transition.ContainerRect = &container;
    engine::Node& column = container.AddChild("TowerStackVert");
    column.AddComponent<ui::RectTransform>().Stretch();
    transition.TowerStackVert = &column;
    container.SetActive(false);
    view.Transition = &transition;

    const FightPotionButtons potions = BuildFightPotionButtons(
        root, [](engine::Node& button, PotionTypes kind) {
            pp::PlaceFromTop(button, 624.0f, 170.0f, 52.0f, kind == PotionTypes::CombatHeal ? -170.0f : 170.0f);
        },
        [self](PotionTypes kind) {
            if (self && self->OnPotionButtonSelected) {
                RaiseIf(self->SE_RequestPlayButtonTap);
                self->OnPotionButtonSelected(kind);
            }
        });
    view.HealQuantityText = potions.HealQuantity;
    view.RageQuantityText = potions.RageQuantity;

    engine::Node& cards = root.AddChild("PartyGauges");
    pp::PlaceFromTop(cards, 436.0f, 540.0f, 176.0f);
    for (int i = 0; i < TowerFightView::kCards; ++i) {
        PartyMemberHPGauge& card =
            BuildPartyMemberHPGauge(cards, binder, ("PartyMemberHPGauge " + std::to_string(i)).c_str());
        if (auto* rt = card.GetNode().GetComponent<ui::RectTransform>()) {
            rt->SetAnchoredPosition({2.0f + static_cast<float>(i) * 107.5f, 0});
        }
        view.PartyMemberGauges.emplace_back(&card);
    }

    view.Bind(binder);
    root.SetActive(true);
    return view;
}

}  // namespace vr
