/*
 * Drives the daily roll page: it counts the ready rolls, asks for a roll, shows what it won and
 * lists past prizes, with a small badge and a renown figure beside them. DailyRollWidget picks the
 * earliest slot, sends it out when its button is pressed and fills a RollRewardModal with the drop
 * that comes back. The modal sends its rewards to be collected or sold, removes them only as the
 * answers arrive, and closes when none is left. DailyRollWidget and DailyRollInfo count slots
 * through the same function, so they agree on what is ready.
 */
#include "app/AppAudioShell.h"
#include "characters/records/CharacterParty.h"
#include "common/IntFormatter.h"
#include "data/catalogue/records/VersionConfig.h"
#include "data/gateway/FirebasePlayerData.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "loot/records/RedeemRewardResponse.h"
#include "loot/records/RewardHistory.h"
#include "loot/records/TypedRewards.h"
#include "messages/records/MessageKeys.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/render/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progress/DailyRollRules.h"
#include "progress/records/InstancedDailyRewardDrop.h"
#include "progress/screens/DailyRollScreens.h"
#include "progress/screens/DiceDisplay.h"

#include <algorithm>
#include <limits>

namespace vr {

namespace {

// The minimum date stands for a clock that has not been set. Measured from it, the slots would
// seem to lie far in the future.
bool ServerTimeKnown(const FirebasePlayerDataVariable* player) {
    return player && !player->RealCurrentTime().IsMinValue();
}

// Whole seconds left, rounded toward zero by the integer division: 1,500 ms gives 1, while 999 ms
// and -999 ms both give 0. A slot further past its date gives a negative number.
std::chrono::seconds Until(const DailyRollCountdownItem& slot, const DateTimeOffset& now) {
    return std::chrono::seconds((slot.AvailableDate.ToUnixTimeMilliseconds() - now.ToUnixTimeMilliseconds()) / 1000);
}

}  // namespace

// Counts the slots whose date has come, one due exactly now included. The test is on milliseconds
// and not on the whole seconds of Until, so a slot 400 ms away is not counted yet. Null slots are
// skipped, and an unknown server time gives 0, so no roll is offered before the clock is set.
int UsableRollSlots(const FirebasePlayerDataVariable* player, const DailyRollCountdownItemListVariable* slots) {
    if (!ServerTimeKnown(player) || !slots) {
        return 0;
    }
    // Read once, so that each slot is judged against the same moment.
    const DateTimeOffset now = player->RealCurrentTime();
    int count = 0;
    for (const auto& slot : *slots->Value()) {
        if (slot && slot->AvailableDate.ToUnixTimeMilliseconds() - now.ToUnixTimeMilliseconds() <= 0) {
            ++count;
        }
    }
    return count;
}

// ---- RollRewardModal

void RollRewardModal::Bind(engine::AssetBinder& b) {
    ModalView::Bind(b);
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SE_CollectRewardHistoryItems", SE_CollectRewardHistoryItems);
    b.Field("SE_SellRewardsForGold", SE_SellRewardsForGold);
    b.Field("SE_RewardsSoldForGold", SE_RewardsSoldForGold);
    b.Field("SE_RewardHistoryItemsCollected", SE_RewardHistoryItemsCollected);
    b.Field("RemoveCurrentModalGameEvent", RemoveCurrentModalGameEvent);
}

void RollRewardModal::OnEnable() {
    ModalView::OnEnable();
    // The listeners are added on the first enable only. Adding them on each one would make a
    // single event run its handler several times.
    if (listeners_.Empty()) {
        listeners_.Add(&SE_RewardsSoldForGold,
                       [this](const ListRef<std::shared_ptr<RewardHistoryItem>>& items) { OnAnswered(items); });
        listeners_.Add(&SE_RewardHistoryItemsCollected,
                       [this](const ListRef<std::shared_ptr<RewardHistoryItem>>& items) { OnCollected(items); });
    }
    listeners_.Enable();
}

void RollRewardModal::OnDisable() {
    listeners_.Disable();
    ModalView::OnDisable();
}

void RollRewardModal::CloseModal() {
    // The flag goes up before the event is raised, so a handler that leads back here cannot raise
    // it a second time. The base class close still runs on each call.
    if (!closing_) {
        closing_ = true;
        if (RemoveCurrentModalGameEvent) {
            RemoveCurrentModalGameEvent->Raise();
        }
    }
    ModalView::CloseModal();
}

void RollRewardModal::OnModalRemoved() {
    // With the flag set first, a CloseModal reached after this skips the remove event and does not
    // ask for a removal that has already happened.
    closing_ = true;
    Close();
}

bool RollRewardModal::anyEnchantsOrGear() const {
    return !enchantsAndGear().empty();
}

// Builds a new list on each call, in the drop's order and sharing the item pointers, so it follows
// Rewards as items leave. The sell button's visibility, the price and the sell request all go
// through this one filter, which keeps them in step.
std::vector<std::shared_ptr<RewardHistoryItem>> RollRewardModal::enchantsAndGear() const {
    std::vector<std::shared_ptr<RewardHistoryItem>> out;
    if (!RewardDrop) {
        return out;
    }
    for (const auto& item : RewardDrop->Rewards) {
        if (item && (item->RewardType == RewardType::Enchant || item->RewardType == RewardType::Gear)) {
            out.push_back(item);
        }
    }
    return out;
}

// Adds up the gold for what the sell button would send. The price follows the real type of
// RewardItem(), so a reward whose item is absent or of another kind adds nothing. The sum is
// 64-bit, so several large prices fit before UpdateVisual narrows it.
std::int64_t RollRewardModal::SellPrice() const {
    const auto* config = SO_VersionConfig && SO_VersionConfig->Value ? SO_VersionConfig->Value.get() : nullptr;
    std::int64_t gold = 0;
    for (const auto& item : enchantsAndGear()) {
        if (const auto enchant = std::dynamic_pointer_cast<EnchantReward>(item->RewardItem()); enchant && enchant->Item) {
            // Without a version config the enchant factor is 0 and the gear modifiers are an empty
            // list, so a price can still be worked out.
            gold += enchant->Item->GetGoldSellingPrice(config ? config->SellForGoldConfig.EnchantPriceFactor : 0.0f);
        } else if (const auto gear = std::dynamic_pointer_cast<GearReward>(item->RewardItem()); gear && gear->Item) {
            gold += gear->Item->GetGoldSellingPrice(config ? config->SellForGoldConfig.priceModifiers
                                                           : std::vector<RarityFloatModifier>{});
        }
    }
    return gold;
}

void RollRewardModal::UpdateVisual() {
    // RewardDrop has to be set before this is called. A drop with no rewards closes the modal,
    // which is also how it ends once the last reward has been collected or sold.
    if (!RewardDrop || RewardDrop->Rewards.empty()) {
        Close();
        return;
    }
    if (PrizeHorz) {
        // The tiles are rebuilt from nothing, because rewards may have left the drop since the
        // last draw.
        for (const auto& child : PrizeHorz->Children()) {
            if (child) {
                child->Destroy();
            }
        }
        for (const auto& item : RewardDrop->Rewards) {
            if (item && ItemWidget) {
                RewardHistoryItemWidget& tile = ItemWidget(*PrizeHorz);
                tile.Item = item;
                tile.UpdateVisual();
            }
        }
    }
    if (DiceRollText) {
        DiceRollText->SetText(std::to_string(RewardDrop->NumberRolled));
    }
    // Rolls count from 1 and die sides from 0, so a roll of 20 is side 19. A die already resting
    // on the right side is left alone: selling part of the drop then redraws the tiles without a
    // new tumble.
    if (Die && Die->ShownSide() != RewardDrop->NumberRolled - 1) {
        Die->Throw(RewardDrop->NumberRolled - 1);
    }
    if (DetailsLocalize) {
        DetailsLocalize->SetTerm(RollResultTerm(RewardDrop->NumberRolled));
    }
    const bool sell = anyEnchantsOrGear();
    if (SellForGoldContainer) {
        SellForGoldContainer->SetActive(sell);
    }
    if (sell && SellParams) {
        // The total is held between 0 and 2,147,483,647 before it becomes a 32-bit number. A sum
        // of 3,000,000,000 shows as the upper limit instead of wrapping to a negative price.
        const auto price = static_cast<std::int32_t>(
            std::clamp<std::int64_t>(SellPrice(), 0, std::numeric_limits<std::int32_t>::max()));
        SellParams->SetParameter("gld", IntFormatter::FormatNumberString(price, 5, false));
    }
}

void RollRewardModal::OnCollectButtonSelected() {
    PlayTap();
    // Clears the notice of an earlier refusal before asking again. OnCollected puts it back if
    // something still stays behind.
    if (engine::Node* banner = RedeemFailedView.Get()) {
        banner->SetActive(false);
    }
    if (RewardDrop && SE_CollectRewardHistoryItems) {
        // The event gets its own copy of the list. OnAnswered erases from Rewards while it
        // searches the answered items, so the two must not be the same vector.
        SE_CollectRewardHistoryItems->Raise(
            std::make_shared<std::vector<std::shared_ptr<RewardHistoryItem>>>(RewardDrop->Rewards));
    }
}

void RollRewardModal::OnSellButtonSelected() {
    PlayTap();
    // Nothing is removed here. The items stay in the drop until SE_RewardsSoldForGold names them,
    // so a sale that gets no answer leaves the modal as it was.
    if (anyEnchantsOrGear() && SE_SellRewardsForGold) {
        SE_SellRewardsForGold->Raise(std::make_shared<std::vector<std::shared_ptr<RewardHistoryItem>>>(enchantsAndGear()));
    }
}

// Takes the answered items out of the drop, for a sale and a collection alike. Items are matched
// by pointer, so the answer must carry the same objects that were sent and not equal copies. With
// three rewards held and two answered, one stays and the modal is redrawn.
void RollRewardModal::OnAnswered(const ListRef<std::shared_ptr<RewardHistoryItem>>& items) {
    if (!RewardDrop || !items) {
        return;
    }
    const auto before = RewardDrop->Rewards.size();
    std::erase_if(RewardDrop->Rewards, [&items](const auto& held) {
        return std::find(items->begin(), items->end(), held) != items->end();
    });
    // An answer about some other drop removes nothing and so causes no redraw.
    if (RewardDrop->Rewards.size() != before) {
        UpdateVisual();
    }
}

void RollRewardModal::OnCollected(const ListRef<std::shared_ptr<RewardHistoryItem>>& items) {
    // This has to come first, so that only refused items are left to look at. If it empties the
    // drop, UpdateVisual has already closed the modal and no notice is needed.
    OnAnswered(items);
    if (!RewardDrop || RewardDrop->Rewards.empty()) {
        return;
    }
    // What the collection left is gear or enchants without room: the player is told which.
    const bool enchants = std::any_of(RewardDrop->Rewards.begin(), RewardDrop->Rewards.end(), [](const auto& item) {
        return item && item->RewardType == RewardType::Enchant;
    });
    // A single enchant among the items left is enough to choose the enchant message, even when
    // gear was left too.
    if (ui::LocalizedText* text = RedeemFailedText.Get()) {
        text->SetTerm(RefusedCollectionTerm(enchants ? RedeemRewardResponse::EnchantsFull
                                                     : RedeemRewardResponse::InventoryFull));
    }
    if (engine::Node* banner = RedeemFailedView.Get()) {
        banner->SetActive(true);
    }
}

// ---- DailyRollWidget

void DailyRollWidget::Bind(engine::AssetBinder& b) {
    b.Field("SO_FirebasePlayerData", SO_FirebasePlayerData);
    b.Field("SO_DailyRollCountdownItemList", SO_DailyRollCountdownItemList);
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SO_CurrentDailyRollTier", SO_CurrentDailyRollTier);
    b.Field("SO_PlayerSettings", SO_PlayerSettings);
    b.Field("SE_DailyRollTableUpdated", SE_DailyRollTableUpdated);
    b.Field("SE_DailyRollTierUpdated", SE_DailyRollTierUpdated);
    b.Field("SE_DailyRollTotalRollsUpdate", SE_DailyRollTotalRollsUpdate);
    b.Field("SE_DailyRollTimerListUpdated", SE_DailyRollTimerListUpdated);
    b.Field("SE_DailyRollRewardDropped", SE_DailyRollRewardDropped);
    b.Field("SE_RequestRedeemDailyRoll", SE_RequestRedeemDailyRoll);
    b.Field("AddModalViewGameEvent", AddModalViewGameEvent);
    b.Field("SE_RequestUpdateRollMessage", SE_RequestUpdateRollMessage);
    b.Field("SE_RequestRemoveMessageByCatSubCat", SE_RequestRemoveMessageByCatSubCat);
}

void DailyRollWidget::OnEnable() {
    // Table and tier updates redraw with the roll count already held, since neither changes the
    // slots. The total rolls event rewrites just its own text.
    if (listeners_.Empty()) {
        listeners_.Add(&SE_DailyRollTableUpdated, [this] { UpdateVisual(); });
        listeners_.Add(&SE_DailyRollTierUpdated, [this] { UpdateVisual(); });
        listeners_.Add(&SE_DailyRollTotalRollsUpdate, [this] {
            if (TotalRollsText && SO_FirebasePlayerData && SO_FirebasePlayerData->HasValue()) {
                TotalRollsText->SetText(std::to_string(SO_FirebasePlayerData->Value()->TotalRolls));
            }
        });
        listeners_.Add(&SE_DailyRollTimerListUpdated, [this](const ListRef<std::shared_ptr<DailyRollCountdownItem>>&) {
            // The held count has to go first: UpdateVisual reads it through NumRollsAvailable,
            // which would otherwise return the old one.
            Invalidate();
            UpdateVisual();
        });
        listeners_.Add(&SE_DailyRollRewardDropped,
                       [this](const std::shared_ptr<InstancedDailyRewardDrop>& drop) { OnDailyRollRewardDropped(drop); });
    }
    listeners_.Enable();
    // Slots may have come due while the widget was off, so the count is taken afresh.
    Invalidate();
    UpdateVisual();
}

void DailyRollWidget::OnDisable() {
    listeners_.Disable();
}

// Counts the slots once and keeps the answer until Invalidate, so that redraws and the check in
// each frame's Update need not walk the list.
int DailyRollWidget::NumRollsAvailable() {
    if (numRollsSet_) {
        return numRollsAvailable_;
    }
    numRollsAvailable_ = UsableRollSlots(SO_FirebasePlayerData, SO_DailyRollCountdownItemList);
    numRollsSet_ = true;
    return numRollsAvailable_;
}

// Time until NextRoll, zero or less once it is due. The largest span means there is no slot to
// wait for or no clock to measure by; being above zero, it also keeps Update from taking that case
// for a slot that has come due.
std::chrono::seconds DailyRollWidget::TimeLeft() const {
    if (ServerTimeKnown(SO_FirebasePlayerData) && NextRoll) {
        return Until(*NextRoll, SO_FirebasePlayerData->RealCurrentTime());
    }
    return std::chrono::seconds::max();
}

void DailyRollWidget::ShowTimeLeft(std::chrono::seconds left) {
    if (!RollsAvailable) {
        return;
    }
    RollsAvailable->SetTerm("Next in:");
    // No slot pending at all: the largest span, shown as dashes rather than a number.
    RollsAvailable->SetParameter("nextTime", left == std::chrono::seconds::max() ? "--:--:--" : CountdownText(left));
}

void DailyRollWidget::UpdateVisual() {
    // Nothing is drawn until there is an active character.
    if (!SO_ActivePlayerCharacter || !SO_ActivePlayerCharacter->Value) {
        return;
    }
    if (TierParams) {
        TierParams->SetParameter("X", std::to_string(SO_CurrentDailyRollTier ? SO_CurrentDailyRollTier->Value : 0));
    }
    if (ServerTimeKnown(SO_FirebasePlayerData) && SO_DailyRollCountdownItemList) {
        const DateTimeOffset now = SO_FirebasePlayerData->RealCurrentTime();
        // Finds the slot with the earliest date; on a tie the first in the list stays. If it is
        // due, it is the one the button sends. If even this one is still to come, it becomes
        // NextRoll and OldestItem is cleared. With slots for 10:00 and 14:00, at 12:00 OldestItem
        // is the 10:00 slot; at 9:00 that slot is NextRoll and there is nothing to send.
        std::shared_ptr<DailyRollCountdownItem> oldest;
        for (const auto& slot : *SO_DailyRollCountdownItemList->Value()) {
            if (slot && (!oldest || slot->AvailableDate < oldest->AvailableDate)) {
                oldest = slot;
            }
        }
        OldestItem = oldest;
        if (oldest && Until(*oldest, now).count() > 0) {
            NextRoll = oldest;
            OldestItem = nullptr;
        }
    }
    const int count = NumRollsAvailable();
    if (RollButton) {
        RollButton->SetInteractable(count > 0);
    }
    if (count < 1) {
        ShowTimeLeft(TimeLeft());
        // The notice goes with the last roll, so the next roll that is ready puts it up again.
        curReady = 0;
        if (SE_RequestRemoveMessageByCatSubCat) {
            SE_RequestRemoveMessageByCatSubCat->Raise(message_keys::DailyRollReady.Category,
                                                      message_keys::DailyRollReady.SubCategory);
        }
    } else {
        // curReady holds the count last announced, so redraws at the same count do not raise the
        // message again. Going from 0 to 2 raises it with 2, another redraw at 2 raises nothing,
        // and a drop to 1 raises it with 1.
        if (count != curReady && SE_RequestUpdateRollMessage) {
            SE_RequestUpdateRollMessage->Raise(count);
        }
        curReady = count;
        if (RollsAvailable) {
            RollsAvailable->SetTerm("Rolls Available");
            RollsAvailable->SetParameter("Num", std::to_string(count));
        }
    }
    if (RollButtonTerm) {
        RollButtonTerm->SetTerm("Roll");
    }
    const auto record = SO_FirebasePlayerData && SO_FirebasePlayerData->HasValue() ? SO_FirebasePlayerData->Value()
                                                                                    : nullptr;
    if (TotalRollsText) {
        TotalRollsText->SetText(std::to_string(record ? record->TotalRolls : 0));
    }
    if (ChainParams) {
        ChainParams->SetParameter("X", std::to_string(record ? record->CurrentRollStreak : 0));
    }
}

void DailyRollWidget::Update() {
    // The countdown runs only while the held count is 0. With a roll ready there is nothing to
    // time.
    if (!numRollsSet_ || numRollsAvailable_ != 0) {
        return;
    }
    accumTime += GetEngine().GetTime().deltaTime();
    // Limits the work to about once a second. The part above one second can be dropped, because
    // the time shown comes from the server clock and not from this sum.
    if (accumTime <= 1.0f) {
        return;
    }
    accumTime = 0.0f;
    const auto left = TimeLeft();
    // The awaited slot is due. Dropping the held count makes UpdateVisual count again, and once
    // that finds a roll, this method goes quiet.
    if (left.count() <= 0) {
        Invalidate();
        UpdateVisual();
    } else {
        ShowTimeLeft(left);
    }
}

void DailyRollWidget::OnRollButtonSelected() {
    if (RollSound) {
        PlaySoundEffect(RollSound.Get(), SO_PlayerSettings);
    }
    // Turned off before the request goes out, so a second tap cannot send the same slot while the
    // answer is on its way. The next UpdateVisual that counts at least one roll turns it on again.
    if (RollButton) {
        RollButton->SetInteractable(false);
    }
    if (OldestItem && SE_RequestRedeemDailyRoll) {
        SE_RequestRedeemDailyRoll->Raise(OldestItem);
    }
}

void DailyRollWidget::OnDailyRollRewardDropped(const std::shared_ptr<InstancedDailyRewardDrop>& drop) {
    // This die shows the result at once; the tumble is left to the modal's own die.
    if (Die && drop) {
        Die->ShowSide(drop->NumberRolled - 1);
    }
    if (RollRewardModal* modal = RewardModalPrefab ? RewardModalPrefab() : nullptr) {
        // The drop must be in place before UpdateVisual, which closes a modal that has no rewards.
        // The modal is drawn before it is handed on to be shown.
        modal->RewardDrop = drop;
        modal->UpdateVisual();
        if (AddModalViewGameEvent) {
            AddModalViewGameEvent->Raise(modal);
        }
    }
    // A roll changes what is ready, so the count is taken again. This also decides whether the
    // button that the tap turned off comes back.
    Invalidate();
    UpdateVisual();
}

// ---- LastXDailyRollDropsWidget

void LastXDailyRollDropsWidget::Bind(engine::AssetBinder& b) {
    b.Field("SO_DailyRollRewardHistory", SO_DailyRollRewardHistory);
    b.Field("SE_DailyRollRewardHistoryUpdated", SE_DailyRollRewardHistoryUpdated);
}

void LastXDailyRollDropsWidget::OnEnable() {
    if (listeners_.Empty()) {
        listeners_.Add(&SE_DailyRollRewardHistoryUpdated, [this] { OnRewardsHistoryUpdated(); });
    }
    listeners_.Enable();
    // The prizes as they are now: a page built before the history loaded, or shown after a restart.
    OnRewardsHistoryUpdated();
}

void LastXDailyRollDropsWidget::OnDisable() {
    listeners_.Disable();
}

// Brings the row in line with the history without rebuilding it: tiles whose item has gone are
// destroyed, the others are kept and missing ones are made. Items are compared by pointer, so a
// history that comes back with new objects gets new tiles.
void LastXDailyRollDropsWidget::OnRewardsHistoryUpdated() {
    if (!Row || !SO_DailyRollRewardHistory) {
        return;
    }
    const auto& items = SO_DailyRollRewardHistory->Value()->historyItems;
    std::vector<RewardHistoryItemWidget*> tiles;
    for (const auto& child : Row->Children()) {
        // Children that carry no RewardHistoryItemWidget are left as they are.
        if (auto* tile = child ? child->GetComponent<RewardHistoryItemWidget>() : nullptr; tile) {
            if (items.empty() || std::find(items.begin(), items.end(), tile->Item) == items.end()) {
                child->Destroy();
            } else {
                tiles.push_back(tile);
            }
        }
    }
    for (const auto& item : items) {
        // New tiles join the list as they are made, so an item that occurs twice in the history
        // still gets one tile. A null item gets none, since the sort below reads the date through
        // Item.
        const bool shown = std::any_of(tiles.begin(), tiles.end(), [&item](const auto* t) { return t->Item == item; });
        if (!shown && item && RewardHistoryPrefab) {
            RewardHistoryItemWidget& tile = RewardHistoryPrefab(*Row);
            tile.Item = item;
            tile.UpdateVisual();
            tiles.push_back(&tile);
        }
    }
    // Newest first. The sort is stable, so items with the same date keep the order they had, and
    // the sibling indexes then carry the result over to the row.
    std::stable_sort(tiles.begin(), tiles.end(),
                     [](const auto* a, const auto* b) { return a->Item->CreatedDate > b->Item->CreatedDate; });
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        tiles[i]->GetNode().SetSiblingIndex(i);
        tiles[i]->UpdateHighlight();
    }
}

// ---- DailyRollInfo

void DailyRollInfo::Bind(engine::AssetBinder& b) {
    b.Field("SO_FirebasePlayerData", SO_FirebasePlayerData);
    b.Field("SO_DailyRollCountdownItemList", SO_DailyRollCountdownItemList);
    b.Field("SE_DailyRollTimerListUpdated", SE_DailyRollTimerListUpdated);
    b.Field("SE_ServerTimeOffsetUpdated", SE_ServerTimeOffsetUpdated);
}

void DailyRollInfo::OnEnable() {
    if (listeners_.Empty()) {
        listeners_.Add(&SE_DailyRollTimerListUpdated,
                       [this](const ListRef<std::shared_ptr<DailyRollCountdownItem>>&) { OnDailyRollTimersUpdated(); });
        // The count depends on the server time and is 0 until that is known, so a new time offset
        // calls for a recount just as a new slot list does.
        listeners_.Add(&SE_ServerTimeOffsetUpdated, [this] { OnDailyRollTimersUpdated(); });
    }
    listeners_.Enable();
    OnDailyRollTimersUpdated();
}

void DailyRollInfo::OnDisable() {
    listeners_.Disable();
}

void DailyRollInfo::OnDailyRollTimersUpdated() {
    const int count = UsableRollSlots(SO_FirebasePlayerData, SO_DailyRollCountdownItemList);
    if (NumText) {
        NumText->SetText(std::to_string(count));
        NumText->GetNode().SetActive(count > 0);
    }
    if (Badge) {
        Badge->SetActive(count > 0);
    }
    if (Icon) {
        Icon->SetSprite(count > 0 ? ActiveSprite : InactiveSprite);
    }
    rollsAvailable_ = count > 0;
    // With the wait at zero, the first Update after a roll becomes ready starts a jiggle at once.
    // Otherwise the last random wait would still have to run out.
    if (!rollsAvailable_) {
        nextRoll_ = 0.0f;
    }
}

void DailyRollInfo::Update() {
    auto* rect = GetNode().GetComponent<ui::RectTransform>();
    if (!Jiggles || !rect) {
        return;
    }
    const float dt = GetEngine().GetTime().deltaTime();
    // A running shake is carried on before the check for available rolls, so the icon gets back to
    // its resting place even if the last roll goes meanwhile. Each offset, up to 1 unit either
    // way, is taken from that place and not from the last position, so the icon cannot wander.
    if (jiggleLeft_ > 0.0f) {
        jiggleLeft_ -= dt;
        auto& random = engine::Random::Game();
        if (jiggleLeft_ <= 0.0f) {
            rect->SetAnchoredPosition({startX_, startY_});
        } else {
            rect->SetAnchoredPosition({startX_ + random.RangeFloat(-1.0f, 1.0f), startY_ + random.RangeFloat(-1.0f, 1.0f)});
        }
    }
    if (!rollsAvailable_) {
        return;
    }
    t_ += dt;
    if (t_ > nextRoll_) {
        // The resting place is read once, before the first shake moves anything. A later reading
        // could catch the icon out of place and make that its new home.
        if (!startSet_) {
            startX_ = rect->anchoredPosition().x;
            startY_ = rect->anchoredPosition().y;
            startSet_ = true;
        }
        jiggleLeft_ = 0.5f;
        t_ = 0.0f;
        // The next wait is random around jiggleInterval: an interval of 5 with a range of 1 would
        // give 4 to 6 seconds.
        nextRoll_ = engine::Random::Game().RangeFloat(jiggleInterval - jiggleRange, jiggleInterval + jiggleRange);
    }
}

// ---- RenownInfo

void RenownInfo::Bind(engine::AssetBinder& b) {
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SE_RenownUpdated", SE_RenownUpdated);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
    b.Field("AddModalViewGameEvent", AddModalViewGameEvent);
}

void RenownInfo::OnStatsModalButtonSelected() {
    if (SE_RequestPlayButtonTap) {
        SE_RequestPlayButtonTap->Raise();
    }
    // ModalView is a field here that makes the window to open, not the base class RollRewardModal
    // uses. If it is unset or returns null, the tap event is all that happens.
    IModalView* modal = ModalView ? ModalView() : nullptr;
    if (modal && AddModalViewGameEvent) {
        AddModalViewGameEvent->Raise(modal);
    }
}

void RenownInfo::OnEnable() {
    if (listeners_.Empty()) {
        listeners_.Add(&SE_RenownUpdated, [this] { OnRenownUpdated(); });
    }
    listeners_.Enable();
    // Changes announced while the widget was off did not reach it, so the figure is read again on
    // each enable.
    OnRenownUpdated();
}

void RenownInfo::OnDisable() {
    listeners_.Disable();
}

void RenownInfo::OnRenownUpdated() {
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    // Without a party the text keeps what it last showed.
    if (AmountText && party) {
        AmountText->SetText(IntFormatter::FormatNumberString(party->Renown, MaxCharacters, true));
    }
}

}  // namespace vr
