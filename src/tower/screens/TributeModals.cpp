/*
 * Pays the active character's gold as tribute and hands out what it earned. The tribute modal
 * raises a request, and when the reward event answers it redraws its gauge, fills a rewards modal
 * with the one entry and raises that for the tower page. The rewards modal sends its list to be
 * redeemed and closes on the answer, or earlier if its entries are all collected or removed by
 * other means. Those paths share one flag, so the modal asks to be closed only once.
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

namespace {

// Each table's TributeIndex serves as a gold threshold, in the order of the list, which
// GaugeFraction expects to be ascending. With no tables the result is empty and the gauge shows
// full.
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

// ---- tribute ----

void TowerRewardsModal::Bind(engine::AssetBinder& b) {
    ModalView::Bind(b);
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SE_RemoveTopModalInStack", SE_RemoveTopModalInStack);
    b.Field("SE_RedeemPendingRewards", SE_RedeemPendingRewards);
    b.Field("SE_RedeemPendingRewardsResponse", SE_RedeemPendingRewardsResponse);
    b.Field("SE_IRewardCollected", SE_IRewardCollected);
    b.Field("SE_InstancedItemRemoved", SE_InstancedItemRemoved);
    b.Field("SE_InstancedEnchantRemoved", SE_InstancedEnchantRemoved);
    b.Field("SE_InventoryUpdatedGameEvent", SE_InventoryUpdatedGameEvent);
    b.Field("SE_EnchantsUpdatedGameEvent", SE_EnchantsUpdatedGameEvent);
}

// The handlers are added on the first enable only, and later ones just switch them on again. The
// answer's handler is added here but stays off until Collect is pressed.
void TowerRewardsModal::OnEnable() {
    ModalView::OnEnable();
    if (listeners_.Empty()) {
        listeners_.Add(&SE_InstancedItemRemoved,
                       [this](const std::shared_ptr<InstancedItem>& item) { OnInstancedItemRemoved(item); });
        listeners_.Add(&SE_InstancedEnchantRemoved, [this](const std::shared_ptr<InstancedEnchantItem>& enchant) {
            OnInstancedEnchantRemoved(enchant);
        });
        listeners_.Add(&SE_IRewardCollected, [this](const std::shared_ptr<IReward>& reward) { OnIRewardCollected(reward); });
        listeners_.Add(&SE_InventoryUpdatedGameEvent, [this](const auto&) { UpdateCollectButton(); });
        listeners_.Add(&SE_EnchantsUpdatedGameEvent, [this](const auto&) { UpdateCollectButton(); });
        answer_.Add(&SE_RedeemPendingRewardsResponse, [this](RedeemRewardResponse) { OnRedeemPendingRewardResponse(); });
    }
    listeners_.Enable();
}

// Clearing both flags along with the listener lets a reopened modal start afresh, and makes an
// end-of-frame cleanup still waiting from before do nothing.
void TowerRewardsModal::OnDisable() {
    listeners_.Disable();
    answer_.Disable();
    answerOn_ = false;
    awaitingAnswer_ = false;
    ModalView::OnDisable();
}

// Rebuilds the row of tiles 104 apart, so the third sits at x = 208. Fill RewardHistoryItems
// before calling this, because an empty list asks for the modal to be closed.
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
    UpdateCollectButton();
    if (RewardHistoryItems.empty() && !closeAsked_) {
        closeAsked_ = true;
        RaiseIf(SE_RemoveTopModalInStack);
    }
}

// Only gear and enchants are weighed against the character's free room. The inventory and enchant
// events call this again, so the button can come on once room has been made.
void TowerRewardsModal::UpdateCollectButton() {
    ui::Button* collect = CollectButton.Get();
    if (!collect) {
        return;
    }
    const bool roomNeeded = CountOfType(RewardHistoryItems, RewardType::Gear) > 0 ||
                            CountOfType(RewardHistoryItems, RewardType::Enchant) > 0;
    if (roomNeeded) {
        // Works out the room afresh from the current character and version settings on each call,
        // so nothing has to be kept in step with the inventory.
        collect->SetInteractable(RewardsFit(
            RewardHistoryItems, RewardRoom::Of(SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value.get() : nullptr,
                                               SO_VersionConfig ? SO_VersionConfig->Value.get() : nullptr)));
    }
    if (ui::Image* face = CollectButtonImage.Get()) {
        face->SetSprite(collect->interactable() ? CollectButtonBlue : CollectButtonDisabled);
    }
}

void TowerRewardsModal::OnCollectButtonSelected() {
    PlayTap();
    pp::Show(CollectButton, false);
    // The listener and the flag are both set before the request is raised, because an answer that
    // came back within that raise would otherwise be missed.
    if (!answerOn_) {
        answerOn_ = true;
        answer_.Enable();
    }
    awaitingAnswer_ = true;
    // Sends a copy of the list, since removal events may shrink this modal's own list while the
    // request is being handled. The entries themselves are shared with it.
    RaiseIf(SE_RedeemPendingRewards,
            std::make_shared<std::vector<std::shared_ptr<RewardHistoryItem>>>(RewardHistoryItems));
}

void TowerRewardsModal::OnRedeemPendingRewardResponse() {
    // Only the answer to this modal's own collect.
    if (!awaitingAnswer_) {
        return;
    }
    // Cleared first, so a second answer is ignored and the cleanup below can tell whether another
    // collect has started since.
    awaitingAnswer_ = false;
    // The listener goes at the end of the frame: unregistering inside the answer's raise is refused.
    StartRoutine([](TowerRewardsModal& self) -> engine::Routine {
        co_await engine::EndOfFrame{};
        // Checked again after the wait: a new collect in the same frame still needs the listener,
        // and a disable has already switched it off.
        if (!self.awaitingAnswer_ && self.answerOn_) {
            self.answerOn_ = false;
            self.answer_.Disable();
        }
    }(*this));
    if (!closeAsked_) {
        // Set before the raise, so a removal event arriving during it can't ask for a second
        // close.
        closeAsked_ = true;
        RaiseIf(SE_RemoveTopModalInStack);
    }
}

// The shared path for entries that leave the list from outside. With no match nothing is redrawn;
// otherwise the rest is drawn again, or the modal closes if none is left. Null entries are never
// passed to the test and stay in the list.
void TowerRewardsModal::RemoveWhere(const std::function<bool(const RewardHistoryItem&)>& gone) {
    const auto removed = std::erase_if(RewardHistoryItems, [&](const auto& item) { return item && gone(*item); });
    if (removed == 0) {
        return;
    }
    if (!RewardHistoryItems.empty()) {
        UpdateVisual();
    } else if (!closeAsked_) {
        closeAsked_ = true;
        RaiseIf(SE_RemoveTopModalInStack);
    }
}

// Looks for the very same item object, not an equal one, so a second piece of identical gear keeps
// its entry.
void TowerRewardsModal::OnInstancedItemRemoved(const std::shared_ptr<InstancedItem>& item) {
    RemoveWhere([&](const RewardHistoryItem& entry) {
        const auto gear = std::dynamic_pointer_cast<GearReward>(entry.RewardItem());
        return entry.RewardType == RewardType::Gear && gear && item && gear->Item == item;
    });
}

void TowerRewardsModal::OnInstancedEnchantRemoved(const std::shared_ptr<InstancedEnchantItem>& enchant) {
    RemoveWhere([&](const RewardHistoryItem& entry) {
        const auto reward = std::dynamic_pointer_cast<EnchantReward>(entry.RewardItem());
        return entry.RewardType == RewardType::Enchant && reward && enchant && reward->Item == enchant;
    });
}

void TowerRewardsModal::OnIRewardCollected(const std::shared_ptr<IReward>& reward) {
    // The null check matters: without it a null reward would match each entry that has no reward
    // item and remove it.
    RemoveWhere([&](const RewardHistoryItem& entry) { return reward && entry.RewardItem() == reward; });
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
    // A mode change goes through the gold handler because that is where the button's state is
    // decided, from both the balance and the mode.
    listeners.Add(&SE_CurrentCombatModeUpdated, [this] { OnGoldBalanceUpdated(); });
    listeners.Add(&SE_TributeReward,
                  [this](const std::shared_ptr<RewardHistoryItem>& reward) { OnTributeCompleted(reward); });
}

// Gives the progress between the thresholds on either side of the gold. With 100, 500 and 1000,
// gold of 300 gives (300 - 100) / (500 - 100) = 0.5. The list must be ascending, as the last
// threshold reached and the first one above are taken as neighbours.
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
    // Either the last threshold has been reached or there are none at all; both show a full gauge.
    if (!next) {
        return 1.0f;
    }
    // Below the first threshold progress counts from zero, so 50 of 100 gives 0.5. The test on
    // next avoids a division by zero, which could only come up with negative gold.
    if (!previous) {
        return *next > 0 ? static_cast<float>(tributeGold) / static_cast<float>(*next) : 1.0f;
    }
    return static_cast<float>(tributeGold - *previous) / static_cast<float>(*next - *previous);
}

void TributeModal::UpdateVisual() {
    OnGoldBalanceUpdated();
    OnUpdateTributeGold();
}

// Without an active character the balance counts as 0, which also disables the button. A missing
// combat mode variable disables it too.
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
        // The running animation is stopped first, or two routines would set the width in turn. The
        // new one carries on from the width reached so far.
        gauge_.Stop();
        gauge_ = StartRoutine(AnimateGauge(std::clamp(fraction, 0.0f, 1.0f) * GuageWidth, kGaugeSeconds));
    }
}

// Moves from the current width to the target over game time. The handle is tested again after each
// frame, since the gauge may be destroyed during the wait. A time of 0 skips the loop, and with it
// the division, and sets the final width directly.
engine::Routine TributeModal::AnimateGauge(float toWidth, float seconds) {
    const float from = Guage ? Guage->sizeDelta().x : toWidth;
    float t = 0.0f;
    while (Guage && t < seconds) {
        t += GetEngine().GetTime().deltaTime();
        // The last frame usually overshoots: over 1 second, 0.9 + 0.2 gives 1.1, which is held at
        // 1 so the gauge doesn't run past its target.
        Guage->SetSizeDelta({ui::Lerp(from, toWidth, std::min(t / seconds, 1.0f)), Guage->sizeDelta().y});
        co_await engine::NextFrame{};
    }
    if (Guage) {
        Guage->SetSizeDelta({toWidth, Guage->sizeDelta().y});
    }
}

void TributeModal::OnTributeButtonSelected() {
    PlayTap();
    // Pays the whole balance: the button waits for the next gold.
    if (TributeButton) {
        // Done before the raise, so that a gold update arriving during the request has the last
        // word on the button.
        TributeButton->SetInteractable(false);
    }
    RaiseIf(SE_RequestTribute);
}

void TributeModal::OnTributeCompleted(const std::shared_ptr<RewardHistoryItem>& reward) {
    // Comes before the null check, so the gauge and balance are refreshed even when the tribute
    // earned no reward.
    UpdateVisual();
    if (!reward) {
        return;
    }
    TowerRewardsModal* shown = TowerRewardsModalPrefab.Instantiate();
    if (!shown) {
        return;
    }
    // The list must be filled before the draw, because drawing it empty would ask for a modal to
    // be closed before this one is even shown.
    shown->RewardHistoryItems = {reward};
    shown->UpdateVisual();
    if (SE_AddModalViewSwipeScreen) {
        SE_AddModalViewSwipeScreen->Raise(shown, SubscreenName::TowerScreen, true);
    }
}

// ---- a lost climb ----

}  // namespace vr
