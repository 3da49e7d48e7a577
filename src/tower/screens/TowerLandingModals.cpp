/*
 * Runs two of the tower's modals: one lets the player pick a landing to climb, the other shows a
 * landing's rewards and closes itself after a countdown. The chooser gives each row its number
 * before drawing it; a tapped row raises the start event, which the chooser also hears and answers
 * by asking to leave the stack. In the rewards modal a redraw restarts the countdown, timeout and
 * Collect meet in one removal request, and closing raises the collected event at most once.
 */
#include "tower/screens/TowerModals.h"
#include "tower/screens/TowerModalParts.h"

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
#include "loot/RewardRoom.h"
#include "loot/records/RedeemRewardResponse.h"
#include "loot/records/RewardHistoryItem.h"
#include "loot/records/TypedRewards.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/Tween.h"
#include "tower/records/PartyTowerStats.h"
#include "tower/records/TowerCatalogue.h"
#include "tower/records/TowerCombatStatus.h"
#include "tower/records/TowerTreasureReward.h"

#include <algorithm>
#include <cmath>


namespace vr {

namespace pp = page_parts;
using namespace tower_modal_parts;

// ---- landing rows ----

void LandingSelect::Bind(engine::AssetBinder& b) {
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_TowerLandings", SO_TowerLandings);
    b.Field("SE_RequestStartTowerLanding", SE_RequestStartTowerLanding);
}

// The clamp keeps the result between 0 and 3, so it stays a valid index into the four room sprites
// of UpdateVisual whatever TowerQuarter returns.
TowerStackLevel LandingSelect::Level(int landingNumber, int landings) {
    // A landing's band is the quarter of its number among the landings, as a floor's among the floors.
    return static_cast<TowerStackLevel>(std::clamp(TowerQuarter(landingNumber, 1, landings) - 1, 0, 3));
}

// With a highest landing of 3, rows 1 to 3 are open and row 4 is locked. With no party the highest
// counts as 0, so even landing 1 is locked.
void LandingSelect::UpdateVisual() {
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    const int highest = party ? party->towerStats.HighestLandingAchieved : 0;
    const bool locked = highest < LandingNumber;
    pp::Show(LockImage, locked);
    if (EnterTowerButton) {
        EnterTowerButton->SetInteractable(!locked);
    }
    if (LandingText) {
        // A locked landing's label is not shown.
        LandingText->GetNode().SetActive(!locked);
        if (!locked) {
            LandingText->SetParameter("lvl", std::to_string(LandingNumber));
        }
    }
    const int landings = SO_TowerLandings ? static_cast<int>(SO_TowerLandings->Values()->size()) : 1;
    static constexpr const char* kRooms[] = {"Tower Room Blue", "Tower Room Green", "Tower Room Purple",
                                             "Tower Room Red"};
    if (RoomImage) {
        RoomImage->SetSprite(kRooms[static_cast<int>(Level(LandingNumber, landings))]);
    }
}

void LandingSelect::OnButtonSelected() {
    // Rows count from 1 but the event carries an index from 0, so landing 1 raises 0.
    RaiseIf(SE_RequestStartTowerLanding, LandingNumber - 1);
}

void TowerLandingChooserModal::Bind(engine::AssetBinder& b) {
    TowerModal::Bind(b);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_TowerLandings", SO_TowerLandings);
    b.Field("SE_RequestStartTowerLanding", SE_RequestStartTowerLanding);
}

void TowerLandingChooserModal::Listen(ListenerTable& listeners) {
    // The rows raise this same event, so picking a landing is also what takes the chooser away;
    // the index is not needed here.
    listeners.Add(&SE_RequestStartTowerLanding, [this](int) { AskStackRemoval(); });
}

void TowerLandingChooserModal::UpdateVisual() {
    if (engine::Node* vert = LandingsVert.Get()) {
        ClearChildren(*vert);
    }
    if (!LandingsVert || !LandingSelectButton || !SO_TowerLandings) {
        return;
    }
    if (TowerTopWidget) {
        TowerTopWidget(*LandingsVert);
    }
    // The highest landing first, under the tower's top.
    const int landings = static_cast<int>(SO_TowerLandings->Values()->size());
    for (int n = landings; n >= 1; --n) {
        LandingSelect& row = LandingSelectButton(*LandingsVert);
        row.LandingNumber = n;
        row.GetNode().SetName("LandingSelect " + std::to_string(n));
        row.UpdateVisual();
    }
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    const int highest = party ? party->towerStats.HighestLandingAchieved : 0;
    // Laid out first, then scrolled to the highest open landing.
    StartRoutine([](engine::Handle<TowerLandingChooserModal> self, float position) -> engine::Routine {
        // Handle and position come in as parameters, not captures, so the coroutine keeps its own
        // copies once the temporary lambda is gone. The handle is tested after the wait because
        // the modal may be destroyed during that frame.
        co_await engine::NextFrame{};
        if (self && self->TowerScrollRect) {
            self->TowerScrollRect->SetVerticalNormalizedPosition(position);
        }
    }(engine::Handle<TowerLandingChooserModal>(this), ScrollPosition(highest, landings)));
}

// Landing 1, the last row, gives 0, and the value rises with the landing: highest 5 of 10 gives
// 400 / 1224, about 0.33.
float TowerLandingChooserModal::ScrollPosition(int highestLanding, int landings) {
    return static_cast<float>(highestLanding - 1) * 100.0f / (static_cast<float>(landings) * 100.0f + 224.0f);
}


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
        // The tiles are laid out around 0: three drops give a width of 312, so they start at -152,
        // -48 and 56.
        float left = -width / 2.0f + 4.0f;
        for (const auto& drop : LandingRewards) {
            if (!drop || !drop->Reward) {
                continue;
            }
            RewardHistoryItemWidget& tile = RewardTilePrefab(*RewardHorz);
            if (auto* rt = tile.GetNode().GetComponent<ui::RectTransform>()) {
                // With the anchor at the top middle and the pivot at the tile's top left, left
                // measures from the row's middle to the tile's left edge.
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
    // Tested before the time is added, so the frame that reaches the limit still shows 0 and the
    // removal is asked for in a later one.
    if (elapsed_ >= static_cast<float>(kClosingSeconds)) {
        counting_ = false;
        AskRemoval();
        return;
    }
    // Game time: a paused game holds the countdown, a faster one shortens it.
    elapsed_ += GetEngine().GetTime().deltaTime();
    // Rounded up, so a second stays on show until it is used up: with 5 seconds to count, 0.3 gone
    // shows 5 and 4.2 gone shows 1.
    const int left = std::max(0, static_cast<int>(std::ceil(static_cast<float>(kClosingSeconds) - elapsed_)));
    if (left != shown_) {
        shown_ = left;
        if (ClosingTimerParams) {
            ClosingTimerParams->SetParameter("x", std::to_string(shown_));
        }
    }
}

// The flag lets just the first caller ask. With no removal event bound, the modal closes itself
// instead of waiting for a stack.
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
        // Set before the event is raised, so a listener that closes this modal again does not
        // raise it twice.
        collected_ = true;
        RaiseIf(SE_TowerLandingRewardsCollected);
    }
    ModalView::CloseModal();
}

}  // namespace vr
