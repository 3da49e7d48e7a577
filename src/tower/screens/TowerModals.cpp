#include "tower/screens/TowerModals.h"

#include "app/PageParts.h"
#include "app/modals/ModalBuild.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "common/AnalyticsManager.h"
#include "common/BigInteger.h"
#include "hunts/screens/CollectibleViews.h"
#include "loot/DropRestrictionHelpers.h"
#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/IDataSource.h"
#include "dungeons/records/Dungeon.h"
#include "platform/engine/Task.h"
#include "loot/records/RewardHistoryItem.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tower/records/PartyTowerStats.h"
#include "tower/records/TowerCatalogue.h"
#include "tower/records/TowerCombatStatus.h"

#include <algorithm>
#include <cmath>

namespace vr {

namespace pp = page_parts;

namespace {

void DestroyChildren(engine::Node* parent) {
    if (!parent) {
        return;
    }
    for (const auto& child : parent->Children()) {
        child->Destroy();
    }
}

std::vector<std::int64_t> Thresholds(const TributeTableListVariable* tables) {
    std::vector<std::int64_t> thresholds;
    if (tables) {
        for (const auto& t : *tables->Values()) {
            if (t) {
                thresholds.push_back(t->TributeIndex);
            }
        }
    }
    return thresholds;
}

}  // namespace

// ---- the tower's modals ----

void TowerModal::Bind(engine::AssetBinder& b) {
    ModalView::Bind(b);
    b.Field("SE_RemoveModalView", SE_RemoveModalView);
}

void TowerModal::OnEnable() {
    ModalView::OnEnable();
    if (listeners_.Empty()) {
        Listen(listeners_);
    }
    listeners_.Enable();
}

void TowerModal::OnDisable() {
    listeners_.Disable();
    ModalView::OnDisable();
}

bool TowerModal::AskStackRemoval() {
    if (!SE_RemoveModalView) {
        return false;
    }
    SE_RemoveModalView->Raise(this);
    return true;
}

void TowerModal::XButtonSelected() {
    PlayTap();
    AskStackRemoval();
}

// ---- landing rows ----

void LandingSelect::Bind(engine::AssetBinder& b) {
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_TowerLandings", SO_TowerLandings);
    b.Field("SE_RequestStartTowerLanding", SE_RequestStartTowerLanding);
}

TowerStackLevel LandingSelect::Level(int landingNumber, int landings) {
    const int band = static_cast<int>(std::ceil(static_cast<float>(landingNumber) /
                                                static_cast<float>(std::max(1, landings)) * 4.0f)) -
                     1;
    return static_cast<TowerStackLevel>(std::clamp(band, 0, 3));
}

void LandingSelect::UpdateVisual() {
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    const int highest = party ? party->towerStats.HighestLandingAchieved : 0;
    const bool locked = highest < LandingNumber;
    pp::Show(LockImage, locked);
    if (EnterTowerButton) {
        EnterTowerButton->SetInteractable(!locked);
    }
    if (LandingText) {
        LandingText->SetParameter("lvl", std::to_string(LandingNumber));
    }
    const int landings = SO_TowerLandings ? static_cast<int>(SO_TowerLandings->Values()->size()) : 1;
    static constexpr const char* kRooms[] = {"Tower Room Blue", "Tower Room Green", "Tower Room Purple",
                                             "Tower Room Red"};
    if (RoomImage) {
        RoomImage->SetSprite(kRooms[static_cast<int>(Level(LandingNumber, landings))]);
    }
}

void LandingSelect::OnButtonSelected() {
    RaiseIf(SE_RequestStartTowerLanding, LandingNumber - 1);
}

void TowerLandingChooserModal::Bind(engine::AssetBinder& b) {
    TowerModal::Bind(b);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_TowerLandings", SO_TowerLandings);
    b.Field("SE_RequestStartTowerLanding", SE_RequestStartTowerLanding);
}

void TowerLandingChooserModal::Listen(ListenerTable& listeners) {
    listeners.Add(&SE_RequestStartTowerLanding, [this](int) { AskStackRemoval(); });
}

void TowerLandingChooserModal::UpdateVisual() {
    DestroyChildren(LandingsVert.Get());
    if (!LandingsVert || !LandingSelectButton || !SO_TowerLandings) {
        return;
    }
    // The highest landing first.
    for (int n = static_cast<int>(SO_TowerLandings->Values()->size()); n >= 1; --n) {
        LandingSelect& row = LandingSelectButton(*LandingsVert);
        row.LandingNumber = n;
        row.GetNode().SetName("LandingSelect " + std::to_string(n));
        row.UpdateVisual();
    }
}

// ---- tribute ----

void TowerRewardsModal::Bind(engine::AssetBinder& b) {
    ModalView::Bind(b);
    b.Field("SE_RemoveTopModalInStack", SE_RemoveTopModalInStack);
}

void TowerRewardsModal::UpdateVisual() {
    DestroyChildren(RewardHorz.Get());
    if (RewardHorz && RewardTilePrefab) {
        float left = 0.0f;
        for (const auto& item : RewardHistoryItems) {
            RewardHistoryItemWidget& tile = RewardTilePrefab(*RewardHorz);
            if (auto* rt = tile.GetNode().GetComponent<ui::RectTransform>()) {
                rt->SetAnchoredPosition({left, 0.0f});
            }
            left += 104.0f;
            tile.Item = item;
            tile.ScreenModal = "TowerScreen";
            tile.UpdateVisual();
        }
    }
    if (RewardHistoryItems.empty()) {
        RaiseIf(SE_RemoveTopModalInStack);
    }
}

void TowerRewardsModal::OnCollectButtonSelected() {
    PlayTap();
    // The tribute's draw applied what fits; what does not waits in the reward history.
    RaiseIf(SE_RemoveTopModalInStack);
}

void TributeModal::Bind(engine::AssetBinder& b) {
    TowerModal::Bind(b);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SO_TributeTables", SO_TributeTables);
    b.Field("SO_CurrentCombatMode", SO_CurrentCombatMode);
    b.Field("SE_RequestTribute", SE_RequestTribute);
    b.Field("SE_GoldBalanceUpdated", SE_GoldBalanceUpdated);
    b.Field("SE_CurrentCombatModeUpdated", SE_CurrentCombatModeUpdated);
    b.Field("SE_TributeReward", SE_TributeReward);
    b.Field("SE_AddModalViewSwipeScreen", SE_AddModalViewSwipeScreen);
}

void TributeModal::Listen(ListenerTable& listeners) {
    listeners.Add(&SE_GoldBalanceUpdated, [this] { OnGoldBalanceUpdated(); });
    listeners.Add(&SE_CurrentCombatModeUpdated, [this] { OnGoldBalanceUpdated(); });
    listeners.Add(&SE_TributeReward,
                  [this](const std::shared_ptr<RewardHistoryItem>& reward) { OnTributeCompleted(reward); });
}

float TributeModal::GaugeFraction(std::int64_t tributeGold, const std::vector<std::int64_t>& thresholds) {
    std::optional<std::int64_t> previous;
    std::optional<std::int64_t> next;
    for (const std::int64_t t : thresholds) {
        if (t <= tributeGold) {
            previous = t;
        } else if (!next) {
            next = t;
        }
    }
    if (!next) {
        return 1.0f;
    }
    if (!previous) {
        return *next > 0 ? static_cast<float>(tributeGold) / static_cast<float>(*next) : 1.0f;
    }
    return static_cast<float>(tributeGold - *previous) / static_cast<float>(*next - *previous);
}

void TributeModal::UpdateVisual() {
    OnGoldBalanceUpdated();
    OnUpdateTributeGold();
}

void TributeModal::OnGoldBalanceUpdated() {
    const auto active = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    const BigInteger balance = active ? active->GoldBalance() : BigInteger(0);
    if (GoldParams) {
        GoldParams->SetParameter("amount", QMBigInteger(balance).DisplayString(7, false));
    }
    const bool combat = SO_CurrentCombatMode && SO_CurrentCombatMode->Value() != CombatMode::NonCombat;
    if (TributeButton) {
        TributeButton->SetInteractable(balance.Sign() > 0 && combat);
    }
}

void TributeModal::OnUpdateTributeGold() {
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    if (!party) {
        return;
    }
    if (TributeGoldText) {
        TributeGoldText->SetText(party->tributeGold.DisplayString(10, true));
    }
    const float fraction = GaugeFraction(party->tributeGold.Value().ToInt64(), Thresholds(SO_TributeTables));
    if (Guage) {
        Guage->SetSizeDelta({std::clamp(fraction, 0.0f, 1.0f) * GuageWidth, Guage->sizeDelta().y});
    }
}

void TributeModal::OnTributeButtonSelected() {
    PlayTap();
    // Pays the whole balance: the button waits for the next gold.
    if (TributeButton) {
        TributeButton->SetInteractable(false);
    }
    RaiseIf(SE_RequestTribute);
}

void TributeModal::OnTributeCompleted(const std::shared_ptr<RewardHistoryItem>& reward) {
    UpdateVisual();
    if (!reward) {
        return;
    }
    TowerRewardsModal* shown = TowerRewardsModalPrefab.Instantiate();
    if (!shown) {
        return;
    }
    shown->RewardHistoryItems = {reward};
    shown->UpdateVisual();
    if (SE_AddModalViewSwipeScreen) {
        SE_AddModalViewSwipeScreen->Raise(shown, SubscreenName::TowerScreen, true);
    }
}

// ---- a lost climb ----

// ---- landing rewards ----

void TowerLandingRewardsModal::Bind(engine::AssetBinder& b) {
    TowerModal::Bind(b);
    b.Field("SO_TowerCombatStatus", SO_TowerCombatStatus);
    b.Field("SE_TowerLandingRewardsCollected", SE_TowerLandingRewardsCollected);
}

void TowerLandingRewardsModal::UpdateVisual() {
    DestroyChildren(RewardHorz.Get());
    const auto status =
        SO_TowerCombatStatus && SO_TowerCombatStatus->HasValue() ? SO_TowerCombatStatus->Value() : nullptr;
    if (TitleParams && status && status->currentEncounter) {
        TitleParams->SetParameter("x", std::to_string(status->currentEncounter->Landing));
    }
    if (RewardHorz && RewardTilePrefab) {
        const float width = 104.0f * static_cast<float>(LandingRewards.size());
        float left = -width / 2.0f + 4.0f;
        for (const auto& drop : LandingRewards) {
            if (!drop || !drop->Reward) {
                continue;
            }
            RewardHistoryItemWidget& tile = RewardTilePrefab(*RewardHorz);
            if (auto* rt = tile.GetNode().GetComponent<ui::RectTransform>()) {
                rt->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
                rt->SetPivot({0.0f, 1.0f});
                rt->SetAnchoredPosition({left, 0.0f});
            }
            left += 104.0f;
            tile.Item = drop->Reward;
            tile.ScreenModal = "TowerScreen";
            tile.UpdateVisual();
        }
    }
    elapsed_ = 0.0f;
    shown_ = kClosingSeconds;
    counting_ = true;
    if (ClosingTimerParams) {
        ClosingTimerParams->SetParameter("x", std::to_string(shown_));
    }
}

void TowerLandingRewardsModal::Update() {
    if (!counting_) {
        return;
    }
    if (elapsed_ >= static_cast<float>(kClosingSeconds)) {
        counting_ = false;
        AskRemoval();
        return;
    }
    // Game time: a paused game holds the countdown, a faster one shortens it.
    elapsed_ += GetEngine().GetTime().deltaTime();
    const int left = std::max(0, static_cast<int>(std::ceil(static_cast<float>(kClosingSeconds) - elapsed_)));
    if (left != shown_) {
        shown_ = left;
        if (ClosingTimerParams) {
            ClosingTimerParams->SetParameter("x", std::to_string(shown_));
        }
    }
}

void TowerLandingRewardsModal::AskRemoval() {
    if (removalAsked_) {
        return;
    }
    removalAsked_ = true;
    if (!AskStackRemoval()) {
        Close();
    }
}

void TowerLandingRewardsModal::OnCollectButtonSelected() {
    PlayTap();
    pp::Show(CollectButton, false);
    counting_ = false;
    AskRemoval();
}

void TowerLandingRewardsModal::CloseModal() {
    counting_ = false;
    // However it closes (countdown, collect, a tap beside it), the climb hears it once.
    if (!collected_) {
        collected_ = true;
        RaiseIf(SE_TowerLandingRewardsCollected);
    }
    ModalView::CloseModal();
}

// ---- treasures and statistics ----

void TowerTreasurePopupScript::Bind(engine::AssetBinder& b) {
    TowerModal::Bind(b);
    b.Field("CurrentDataSource", CurrentDataSource);
}

void TowerTreasurePopupScript::OnTreasureRestrictionNameLoaded(const std::shared_ptr<TowerTreasure>& treasure,
                                                               const std::string& key) {
    if (!treasure) {
        return;
    }
    treasure->RestrictionDisplayNameKey = key;
    // Only the record that asked takes the answer; a popup that moved on keeps its own.
    if (Item == treasure && FoundInParams) {
        FoundInParams->SetParameter("Loc", DungeonDropPlace(treasure->Restriction, pp::Translate(GetEngine(), key)));
    }
}

void TowerTreasurePopupScript::UpdateVisual() {
    if (!Item && Treasure) {
        Item = Treasure->Item;
    }
    const bool found = Treasure && Treasure->QuantityFound > 0;
    if (TitleLocalize) {
        TitleLocalize->SetTerm(Item && found && !Item->DisplayNameKey.empty() ? Item->DisplayNameKey : "UnknownTitle");
    }
    pp::Show(FoundNumRect, found);
    if (FoundNumParams) {
        FoundNumParams->SetParameter("Num", std::to_string(Treasure ? Treasure->QuantityFound : 0));
    }
    if (!Item) {
        return;
    }
    if (FoundInParams) {
        FoundInParams->SetParameter("Loc", DropRestrictionHelpers::LocalizedString(Item->Restriction));
    }
    if (Item->Restriction == DropRestriction::SpecificDungeon) {
        if (!Item->RestrictionDisplayNameKey.empty()) {
            OnTreasureRestrictionNameLoaded(Item, Item->RestrictionDisplayNameKey);
        } else if (IDataSource* gateway = CurrentDataSource ? CurrentDataSource->GameDataGateway() : nullptr;
                   gateway && !Item->RestrictionIdKey.empty()) {
            [](engine::Handle<TowerTreasurePopupScript> self, IDataSource* source,
               std::shared_ptr<TowerTreasure> asked) -> engine::FireAndForget {
                const std::shared_ptr<Dungeon> dungeon = co_await source->GetDungeonById(asked->RestrictionIdKey);
                const std::string key = dungeon ? dungeon->DisplayNameKey : std::string();
                if (TowerTreasurePopupScript* live = self.Get()) {
                    live->OnTreasureRestrictionNameLoaded(asked, key);
                } else {
                    asked->RestrictionDisplayNameKey = key;
                }
            }(engine::Handle<TowerTreasurePopupScript>(this), gateway, Item);
        }
    }
    if (Icon) {
        Icon->SetSprite(Item->IconName);
        Icon->color = CollectibleIconTint(Treasure && Treasure->QuantityFound == 0);
    }
    AnalyticsManager::LogEvent("ModalView", std::vector<AnalyticsParameter>{
                                                {std::string(cloud::ParameterNames::ItemName), std::string("MODAL_TowerTreasure")},
                                                {std::string(cloud::ParameterNames::ItemId), Item->KeyId}});
}

void TreasureWidgetScript::Bind(engine::AssetBinder& b) {
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
    b.Field("AddModalViewToStack", AddModalViewToStack);
}

bool TreasureWidgetScript::Found() const {
    return OwnedTreasure && OwnedTreasure->QuantityFound > 0;
}

void TreasureWidgetScript::UpdateVisual() {
    const std::shared_ptr<TowerTreasure> shown = Found() && OwnedTreasure->Item ? OwnedTreasure->Item : Item;
    if (Icon && shown) {
        Icon->SetSprite(shown->IconName);
        Icon->color = CollectibleIconTint(!Found());
    }
}

void TreasureWidgetScript::TreasureDetailsButtonSelected() {
    RaiseIf(SE_RequestPlayButtonTap);
    TowerTreasurePopupScript* popup = TowerPopupModal.Instantiate();
    if (!popup) {
        return;
    }
    popup->Treasure = OwnedTreasure;
    if (!OwnedTreasure) {
        popup->Item = Item;
    }
    popup->UpdateVisual();
    if (AddModalViewToStack) {
        AddModalViewToStack->Raise(popup, SubscreenName::TowerScreen, true);
    }
}

void TowerStatsModal::Bind(engine::AssetBinder& b) {
    TowerModal::Bind(b);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_TowerTreasure", SO_TowerTreasure);
    b.Field("SE_NewTowerTreasureFound", SE_NewTowerTreasureFound);
    b.Field("SE_InstanceTowerTreasureUpdated", SE_InstanceTowerTreasureUpdated);
}

void TowerStatsModal::Listen(ListenerTable& listeners) {
    listeners.Add(&SE_NewTowerTreasureFound, [this] { UpdateVisual(); });
    listeners.Add(&SE_InstanceTowerTreasureUpdated,
                  [this](const std::shared_ptr<InstancedTowerTreasure>&) { UpdateVisual(); });
}

void TowerStatsModal::RenderContents(engine::Node* parent) {
    AnalyticsManager::LogEvent("ModalView", cloud::ParameterNames::ItemName, "MODAL_TowerStats");
    ModalView::RenderContents(parent);
}

void TowerStatsModal::UpdateVisual() {
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    if (!party) {
        return;
    }
    PartyTowerStats& stats = party->towerStats;
    const auto set = [](const engine::Handle<ui::LocalizedText>& text, const char* name, const std::string& value) {
        if (text) {
            text->SetParameter(name, value);
        }
    };
    set(AttemptsParams, "amt", QMBigInteger(BigInteger(stats.Attempts)).DisplayString(9, false));
    set(KillsParams, "amt", stats.kills.DisplayString(9, true));
    set(LandingParams, "amt", std::to_string(stats.HighestLandingAchieved));
    set(TreasuresParams, "amt", std::to_string(stats.acquiredTreasures.size()));
    set(TreasuresParams, "max", std::to_string(SO_TowerTreasure ? SO_TowerTreasure->Values()->size() : 0));
    set(SacrificesParams, "amt", std::to_string(stats.Sacrifices));
    DestroyChildren(TreasureGrid.Get());
    if (!TreasureGrid || !TreasureWidgetPrefab || !SO_TowerTreasure) {
        return;
    }
    int index = 0;
    for (const auto& treasure : *SO_TowerTreasure->Values()) {
        if (!treasure) {
            continue;
        }
        TreasureWidgetScript& tile = TreasureWidgetPrefab(*TreasureGrid);
        tile.GetNode().SetName("Treasure " + treasure->KeyId);
        if (auto* rt = tile.GetNode().GetComponent<ui::RectTransform>()) {
            rt->SetAnchoredPosition({12.0f + static_cast<float>(index % 4) * 104.0f,
                                     -static_cast<float>(index / 4) * 104.0f});
        }
        ++index;
        const auto owned = std::find_if(stats.acquiredTreasures.begin(), stats.acquiredTreasures.end(),
                                        [&](const auto& o) { return o && o->KeyId == treasure->KeyId; });
        if (owned != stats.acquiredTreasures.end()) {
            (*owned)->Item = treasure;
            tile.OwnedTreasure = *owned;
        }
        tile.Item = treasure;
        tile.UpdateVisual();
    }
}

// ---- the templates ----

namespace {

template <class M>
M& Frame(engine::Node& root, const engine::AssetBinder& binder, ui::Vec2 min, ui::Vec2 max, const char* title) {
    auto& modal = BuildModalFrame<M>(root, binder);
    modal.Container->SetAnchors(min, max);
    engine::Node& box = modal.Container->GetNode();
    engine::Node& header = box.AddChild("Title");
    pp::PlaceTopLeft(header, 16.0f, 12.0f, 380.0f, 44.0f);
    pp::AddTermText(header, "Label", title, 26.0f, ui::TextAlign::MiddleLeft);
    const engine::Handle<M> self(&modal);
    AddCornerCloseButton(box, [self] {
        if (self) {
            self->XButtonSelected();
        }
    });
    return modal;
}

template <class M, class F>
ui::Button& Button(engine::Node& box, M& modal, const char* name, const char* term, float left, float top, float w,
                   F&& tap) {
    engine::Node& node = box.AddChild(name);
    pp::PlaceTopLeft(node, left, top, w, 52.0f);
    const engine::Handle<M> self(&modal);
    return pp::MakeButton(node, term, 18.0f, [self, tap = std::forward<F>(tap)] {
        if (self) {
            tap(*self);
        }
    });
}

ui::LocalizedText& Line(engine::Node& box, const char* name, const char* term, float top, float size = 18.0f) {
    engine::Node& node = box.AddChild(name);
    pp::PlaceTopLeft(node, 16.0f, top, 400.0f, 30.0f);
    return pp::AddTermText(node, "Text", term, size, ui::TextAlign::MiddleLeft);
}

}  // namespace

TowerModalTemplates MakeTowerModalTemplates(engine::Scene& scene, const engine::AssetBinder& binder) {
    TowerModalTemplates made;
    RewardTileOptions tiles;
    tiles.ScreenModal = "TowerScreen";
    const RewardTileMaker tile = RewardTileMakerFor(binder, tiles);

    made.Chooser = {scene, "TowerLandingChooserModal", [binder](engine::Node& root) -> TowerLandingChooserModal& {
                        auto& modal = Frame<TowerLandingChooserModal>(root, binder, {0.06f, 0.14f}, {0.94f, 0.86f},
                                                                      "TWR/TWR_ChooseLanding");
                        engine::Node& vert = modal.Container->GetNode().AddChild("LandingsVert");
                        pp::PlaceTopLeft(vert, 16.0f, 72.0f, 440.0f, 540.0f);
                        modal.LandingsVert = &vert;
                        modal.LandingSelectButton = [binder](engine::Node& parent) -> LandingSelect& {
                            const float top = 8.0f + static_cast<float>(parent.ChildCount()) * 76.0f;
                            engine::Node& row = parent.AddChild("LandingSelect");
                            pp::PlaceTopLeft(row, 0.0f, top, 440.0f, 68.0f);
                            pp::AddPanel(row);
                            auto& select = row.AddComponent<LandingSelect>();
                            engine::Node& room = row.AddChild("RoomImage");
                            pp::PlaceTopLeft(room, 8.0f, 6.0f, 56.0f, 56.0f);
                            select.RoomImage = &room.AddComponent<ui::Image>();
                            select.RoomImage->preserveAspect = true;
                            engine::Node& label = row.AddChild("LandingText");
                            pp::PlaceTopLeft(label, 76.0f, 6.0f, 200.0f, 56.0f);
                            select.LandingText =
                                &pp::AddTermText(label, "Text", "TWR/TWR_LandingNum", 20.0f, ui::TextAlign::MiddleLeft);
                            engine::Node& lock = row.AddChild("LockImage");
                            pp::PlaceTopLeft(lock, 300.0f, 14.0f, 40.0f, 40.0f);
                            lock.AddComponent<ui::Image>().SetSprite("Locked Icon");
                            lock.GetComponent<ui::Image>()->preserveAspect = true;
                            select.LockImage = &lock;
                            engine::Node& enter = row.AddChild("EnterTowerButton");
                            pp::PlaceTopLeft(enter, 348.0f, 10.0f, 84.0f, 48.0f);
                            const engine::Handle<LandingSelect> self(&select);
                            select.EnterTowerButton = &pp::MakeButton(enter, "TWR/TWR_Climb", 16.0f, [self] {
                                if (self) {
                                    self->OnButtonSelected();
                                }
                            });
                            pp::BindAs(select, binder);
                            return select;
                        };
                        return modal;
                    }};

    const ModalTemplate<TowerRewardsModal> rewards(
        scene, "TowerRewardsModal", [binder, tile](engine::Node& root) -> TowerRewardsModal& {
            auto& modal = BuildModalFrame<TowerRewardsModal>(root, binder);
            modal.Container->SetAnchors({0.08f, 0.3f}, {0.92f, 0.7f});
            engine::Node& box = modal.Container->GetNode();
            engine::Node& header = box.AddChild("Title");
            pp::PlaceTopLeft(header, 16.0f, 12.0f, 420.0f, 44.0f);
            pp::AddTermText(header, "Label", "TWR/TWR_TributeRewardTitle", 26.0f, ui::TextAlign::MiddleLeft);
            engine::Node& horz = box.AddChild("RewardHorz");
            pp::PlaceTopLeft(horz, 176.0f, 70.0f, 110.0f, 110.0f);
            modal.RewardHorz = &horz;
            modal.RewardTilePrefab = tile;
            Button(box, modal, "CollectButton", "TWR/TWR_Collect", 126.0f, 200.0f, 200.0f,
                   [](TowerRewardsModal& m) { m.OnCollectButtonSelected(); });
            return modal;
        });

    made.Tribute = {scene, "TributeModal", [binder, rewards](engine::Node& root) -> TributeModal& {
                        auto& modal =
                            Frame<TributeModal>(root, binder, {0.06f, 0.28f}, {0.94f, 0.72f}, "TWR/TWR_TributeTitle");
                        modal.TowerRewardsModalPrefab = rewards;
                        engine::Node& box = modal.Container->GetNode();
                        Line(box, "TributeDesc", "TWR/TWR_TributeDesc", 64.0f, 16.0f)
                            .GetNode()
                            .GetComponent<ui::Text>()
                            ->wrap = true;
                        modal.GoldParams = &Line(box, "GoldText", "TWR/TWR_TributeGold", 130.0f);
                        modal.GoldParams->SetParameter("amount", "0");
                        Line(box, "TributeGoldLabel", "TWR/TWR_TributePaid", 166.0f);
                        engine::Node& paid = box.AddChild("TributeGoldText");
                        pp::PlaceTopLeft(paid, 300.0f, 166.0f, 140.0f, 30.0f);
                        modal.TributeGoldText = &pp::AddText(paid, "Text", 18.0f, ui::TextAlign::MiddleRight);
                        engine::Node& track = box.AddChild("GuageBG");
                        pp::PlaceTopLeft(track, 16.0f, 206.0f, 420.0f, 22.0f);
                        pp::AddPanel(track, {0.08f, 0.08f, 0.12f, 1.0f});
                        engine::Node& bar = track.AddChild("Guage");
                        modal.Guage = &pp::PlaceTopLeft(bar, 0.0f, 0.0f, 0.0f, 22.0f);
                        pp::AddPanel(bar, {0.85f, 0.68f, 0.22f, 1.0f});
                        modal.GuageWidth = 420.0f;
                        modal.TributeButton = &Button(box, modal, "TributeButton", "TWR/TWR_PayTribute", 116.0f, 268.0f,
                                                      240.0f, [](TributeModal& m) { m.OnTributeButtonSelected(); });
                        return modal;
                    }};

    made.LandingRewards = {
        scene, "TowerLandingRewardsModal", [binder, tile](engine::Node& root) -> TowerLandingRewardsModal& {
            auto& modal = BuildModalFrame<TowerLandingRewardsModal>(root, binder);
            modal.Container->SetAnchors({0.04f, 0.3f}, {0.96f, 0.7f});
            engine::Node& box = modal.Container->GetNode();
            engine::Node& header = box.AddChild("Title");
            pp::PlaceTopLeft(header, 16.0f, 12.0f, 460.0f, 44.0f);
            modal.TitleParams = &pp::AddTermText(header, "Label", "TWR/TWR_LandingRewardsTitle", 26.0f);
            modal.TitleParams->SetParameter("x", "1");
            engine::Node& horz = box.AddChild("RewardHorz");
            pp::PlaceTopLeft(horz, 0.0f, 70.0f, 496.0f, 110.0f);
            modal.RewardHorz = &horz;
            modal.RewardTilePrefab = tile;
            engine::Node& timer = box.AddChild("ClosingTimer");
            pp::PlaceTopLeft(timer, 16.0f, 196.0f, 464.0f, 30.0f);
            modal.ClosingTimerParams = &pp::AddTermText(timer, "Text", "TWR/TWR_ClosingIn", 18.0f);
            modal.ClosingTimerParams->SetParameter("x", "5");
            ui::Button& collect = Button(box, modal, "CollectButton", "TWR/TWR_Collect", 148.0f, 248.0f, 200.0f,
                                         [](TowerLandingRewardsModal& m) { m.OnCollectButtonSelected(); });
            modal.CollectButton = &collect.GetNode();
            return modal;
        }};

    const ModalTemplate<TowerTreasurePopupScript> popup(
        scene, "TowerTreasurePopupScript", [binder](engine::Node& root) -> TowerTreasurePopupScript& {
            auto& modal = BuildModalFrame<TowerTreasurePopupScript>(root, binder);
            modal.Container->SetAnchors({0.1f, 0.3f}, {0.9f, 0.7f});
            engine::Node& box = modal.Container->GetNode();
            engine::Node& title = box.AddChild("Title");
            pp::PlaceTopLeft(title, 16.0f, 12.0f, 340.0f, 44.0f);
            modal.TitleLocalize = &pp::AddTermText(title, "Label", "UnknownTitle", 24.0f, ui::TextAlign::MiddleLeft);
            const engine::Handle<TowerTreasurePopupScript> self(&modal);
            AddCornerCloseButton(box, [self] {
                if (self) {
                    self->XButtonSelected();
                }
            });
            engine::Node& icon = box.AddChild("Icon");
            pp::PlaceTopLeft(icon, 156.0f, 66.0f, 120.0f, 120.0f);
            modal.Icon = &icon.AddComponent<ui::Image>();
            modal.Icon->preserveAspect = true;
            modal.FoundInParams = &Line(box, "FoundIn", "TWR/TWR_TreasureFoundIn", 200.0f);
            modal.FoundInParams->SetParameter("Loc", "");
            modal.FoundNumParams = &Line(box, "FoundNum", "TWR/TWR_TreasureFoundNum", 236.0f);
            modal.FoundNumParams->SetParameter("Num", "0");
            modal.FoundNumRect = modal.FoundNumParams->GetNode().Parent();
            return modal;
        });

    made.Stats = {scene, "TowerStatsModal", [binder, popup](engine::Node& root) -> TowerStatsModal& {
                      auto& modal =
                          Frame<TowerStatsModal>(root, binder, {0.04f, 0.16f}, {0.96f, 0.84f}, "TWR/TWR_StatsTitle");
                      engine::Node& box = modal.Container->GetNode();
                      const auto stat = [&box](const char* name, const char* term, float top) {
                          ui::LocalizedText& line = Line(box, name, term, top);
                          line.SetParameter("amt", "0");
                          return &line;
                      };
                      modal.AttemptsParams = stat("Attempts", "TWR/TWR_StatAttempts", 66.0f);
                      modal.KillsParams = stat("Kills", "TWR/TWR_StatKills", 100.0f);
                      modal.LandingParams = stat("Landing", "TWR/TWR_StatLanding", 134.0f);
                      modal.TreasuresParams = stat("Treasures", "TWR/TWR_StatTreasures", 168.0f);
                      modal.TreasuresParams->SetParameter("max", "0");
                      modal.SacrificesParams = stat("Sacrifices", "TWR/TWR_StatSacrifices", 202.0f);
                      engine::Node& grid = box.AddChild("TreasureGrid");
                      pp::PlaceTopLeft(grid, 24.0f, 250.0f, 440.0f, 360.0f);
                      modal.TreasureGrid = &grid;
                      modal.TreasureWidgetPrefab = [binder, popup](engine::Node& parent) -> TreasureWidgetScript& {
                          engine::Node& node = parent.AddChild("Treasure");
                          pp::PlaceTopLeft(node, 0.0f, 0.0f, 96.0f, 96.0f);
                          pp::AddPanel(node);
                          auto& widget = node.AddComponent<TreasureWidgetScript>();
                          widget.TowerPopupModal = popup;
                          engine::Node& icon = node.AddChild("Icon");
                          icon.AddComponent<ui::RectTransform>().Stretch({8.0f, 8.0f}, {-8.0f, -8.0f});
                          widget.Icon = &icon.AddComponent<ui::Image>();
                          widget.Icon->preserveAspect = true;
                          widget.Icon->raycastTarget = false;
                          const engine::Handle<TreasureWidgetScript> self(&widget);
                          node.AddComponent<ui::Button>().onClick.AddListener([self] {
                              if (self) {
                                  self->TreasureDetailsButtonSelected();
                              }
                          });
                          pp::BindAs(widget, binder);
                          return widget;
                      };
                      return modal;
                  }};

    made.Failed = {scene, "TowerFailedModal", [binder](engine::Node& root) -> TowerFailedModal& {
                       auto& modal = Frame<TowerFailedModal>(root, binder, {0.08f, 0.34f}, {0.92f, 0.66f},
                                                             "TWR/TWR_FailedTitle");
                       engine::Node& box = modal.Container->GetNode();
                       Line(box, "FailedDesc", "TWR/TWR_FailedDesc", 70.0f, 18.0f)
                           .GetNode()
                           .GetComponent<ui::Text>()
                           ->wrap = true;
                       Button(box, modal, "OkButton", "Ok", 126.0f, 170.0f, 200.0f,
                              [](TowerFailedModal& m) { m.XButtonSelected(); });
                       return modal;
                   }};

    RunSettingsKind settings;
    settings.SettingsType = "TowerSettingsModal";
    settings.FleeType = "FleeTowerModal";
    settings.SettingsTitle = "TWR/TWR_SettingsTitle";
    settings.SettingsInfo = "TWR/TWR_SettingsInfo";
    settings.FleeTitle = "TWR/TWR_FleeTitle";
    settings.FleeInfo = "TWR/TWR_FleeInfo";
    made.Settings = MakeDungeonSettingsModalTemplate(scene, binder, settings);
    return made;
}

void AddTowerScreenAliases(engine::AssetAliases& aliases) {
    // The climb's settings stack their flight on the app's modals, and the flight ends the climb.
    aliases.Add("TowerSettingsModal.SE_AddModalViewBool", "SE_AddModalViewStack");
    aliases.Add("TowerScreenScript.SE_AddModalViewSubScreen", "SE_AddModalViewScreenToStack");
    aliases.Add("FleeTowerModal.SE_FleeDungeon", "SE_TowerFled");
    // The landing rewards' closing lets the climb go on.
    aliases.Add("TowerLandingRewardsModal.SE_TowerLandingRewardsCollected", "SE_TowerRewardsCollected");
    // The tower's modals go on the Tower page's own stack.
    aliases.Add("TributeModal.SE_AddModalViewSwipeScreen", "SE_AddModalViewScreenToStack");
    aliases.Add("TreasureWidgetScript.AddModalViewToStack", "SE_AddModalViewScreenToStack");
    aliases.Add("TowerStatsModal.SO_TowerTreasure", "SO_TowerTreasures");
    // The footer card counts the activations among the potions offered to the active character.
    aliases.Add("CurrentTowerInfo.SO_ActivePotions", "SO_Potions");
    aliases.Add("CurrentTowerInfo.SE_InstancedPotionListUpdated", "SE_InstancedPotionsUpdated");
    aliases.Add("TowerStatsModal.SE_InstanceTowerTreasureUpdated", "SE_InstancedTowerTreasureUpdated");
}

}  // namespace vr
