/*
 * Keeps a column of messages as light slots and gives widgets only to those near the visible part
 * of the viewport, or to those that need one anyway. A history update drops and adds slots, stacks
 * them from the top, builds the widgets needed and starts a slide to the new places. LateUpdate
 * then follows the scrolling, taking widgets back for reuse, and keeps the area as tall as its
 * contents. Slots without a widget have their removal rules applied here, through remove requests.
 * Template lookups go through templates_, which must follow the catalogue before it is asked.
 */
#include "messages/screens/NoticesWidgetController.h"

#include "app/modals/IModalView.h"
#include "app/navigation/SubMatrixScreen.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Log.h"
#include "platform/ui/Tween.h"
#include "progress/records/PlayerDailies.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace vr {
namespace {

// Accepts null, because a slot's template may be missing from the catalogue; such a message does
// not count as a daily goal.
bool IsDailyGoalNotice(const VrcMessage2* item) {
    return item && item->SubCategory == MessageSubCategory::DailyAchievement;
}

}  // namespace

// A daily counts as reached once its list of rewards is not empty. Null entries are passed over,
// and without the variable the answer is false, which keeps daily goal notices hidden.
bool NoticesWidgetController::AnyDailyReached(const PlayerDailiesVariable* dailies) {
    if (!dailies) {
        return false;
    }
    const auto& list = dailies->Value()->Dailies();
    return std::any_of(list.begin(), list.end(), [](const auto& d) { return d && !d->rewards.empty(); });
}

// Only daily goal notices depend on `dailyReached`; others show as long as they have a template
// and are not dismissed.
bool NoticesWidgetController::ShowsNotice(const InstancedMessage& message, const VrcMessage2* item,
                                          bool dailyReached) {
    // A message kept without its template (it still holds rewards) stays hidden.
    if (message.Dismissed || !item) {
        return false;
    }
    return !IsDailyGoalNotice(item) || dailyReached;
}

float NoticesWidgetController::StackHeight() const {
    return StackHeight(Notices());
}

// The height is the lowest edge of either the last slot or a drawn notice. If the last slot starts
// at 100 and is 60 high, it ends at 160; a notice still drawn at y = -150 with height 40 raises
// the result to 190. No gap is added after the last slot, and with neither slots nor notices the
// result is 0.
float NoticesWidgetController::StackHeight(const std::vector<NoticeMiniWidget*>& notices) const {
    float bottom = 0.0f;
    if (!slots_.empty()) {
        const Slot& last = slots_.back();
        const NoticeMiniWidget* notice = last.notice.Get();
        bottom = last.top + (notice ? notice->Height() : NoticeMiniWidget::kCollapsedHeight);
    }
    // Notices sliding or closing stand where they are drawn, not where their slot ends.
    for (NoticeMiniWidget* notice : notices) {
        if (const ui::RectTransform* rect = notice->RectTransform()) {
            bottom = std::max(bottom, -rect->anchoredPosition().y + notice->Height());
        }
    }
    return bottom;
}

std::vector<std::shared_ptr<InstancedMessage>> NoticesWidgetController::SlotMessages() const {
    std::vector<std::shared_ptr<InstancedMessage>> messages;
    messages.reserve(slots_.size());
    for (const Slot& slot : slots_) {
        messages.push_back(slot.message);
    }
    return messages;
}

// The order matters: FollowScrolling may show or hide widgets, so the list of notices and the
// height are taken after it, and the scroll step needs the new height for its limit. The tolerance
// of 0.01 avoids setting an unchanged size every frame.
void NoticesWidgetController::LateUpdate() {
    auto* rect = GetNode().GetComponent<ui::RectTransform>();
    if (!rect) {
        return;
    }
    FollowScrolling();
    const std::vector<NoticeMiniWidget*>& notices = Notices();
    const float height = StackHeight(notices);
    if (std::abs(rect->sizeDelta().y - height) > 0.01f) {
        rect->SetSizeDelta({rect->sizeDelta().x, height});
    }
    ScrollToOpenedNotice(*rect, height, notices);
}

// Gives the stretch of the column, measured downwards from its top, in which slots should have
// widgets. Scrolled down by 200 in a viewport 300 high, it runs from 200 - kBuiltMargin to 500 +
// kBuiltMargin. The margin lets a widget exist before its slot scrolls into view.
std::pair<float, float> NoticesWidgetController::BuiltBand() const {
    const auto* area = GetNode().GetComponent<ui::RectTransform>();
    const ui::RectTransform* view = area ? area->ParentRect() : nullptr;
    // The area hangs from the top of its viewport: its y is how far it is scrolled down.
    const float offset = area ? area->anchoredPosition().y : 0.0f;
    const float viewHeight = view ? view->height() : 0.0f;
    return {offset - kBuiltMargin, offset + viewHeight + kBuiltMargin};
}

// Caches the template in the slot, so the slot is changed although the method is const. The slot's
// message must not be null. The result is null when the catalogue lacks the id, and such a slot is
// looked up again on each call. The pointer is kept alive by the slot's own item.
const VrcMessage2* NoticesWidgetController::TemplateFor(Slot& slot) const {
    // Of one generation the index gives the same answer for the same id; an
    // id the template still bears is the one the message names.
    if (slot.itemGeneration != templates_.Generation() || !slot.item ||
        slot.item->IdKey != slot.message->VrcMessageId) {
        slot.item = templates_.Find(slot.message->VrcMessageId);
        slot.itemGeneration = templates_.Generation();
    }
    return slot.item.get();
}

// Besides updating the index, this sums up in kinds_ whether any usable template is a daily goal
// or watches an offer. When a flag is false, the passes over the slots can skip that question
// without looking up each template. Only the entry that Find returns for an id counts, since a
// later duplicate is not used by any slot.
void NoticesWidgetController::FollowCatalogue() {
    templates_.Follow(SO_VrcMessages);
    kinds_ = {};
    if (!SO_VrcMessages || !SO_VrcMessages->Values()) {
        return;
    }
    for (const auto& item : *SO_VrcMessages->Values()) {
        const bool dailyGoal = IsDailyGoalNotice(item.get());
        const bool watchesOffer = NoticeMiniWidget::WatchesOffer(item.get());
        if ((dailyGoal || watchesOffer) && templates_.Find(item->IdKey) == item) {
            kinds_.dailyGoal = kinds_.dailyGoal || dailyGoal;
            kinds_.watchesOffer = kinds_.watchesOffer || watchesOffer;
        }
    }
}

// An open or closing notice would lose its state if it were taken back, and a notice that watches
// an offer must exist to do so, however far it is scrolled away. The flag is tested first to spare
// the template lookup.
bool NoticesWidgetController::KeepsWidget(Slot& slot) const {
    const NoticeMiniWidget* notice = slot.notice.Get();
    if (notice && (notice->OpenState == CurrentOpenState::Open || notice->IsClosing())) {
        return true;
    }
    return kinds_.watchesOffer && NoticeMiniWidget::WatchesOffer(TemplateFor(slot));
}

// Reuses a hidden widget if one is left, dropping handles whose widget is gone or about to be
// destroyed. Callers must have checked NoticePrefab, and they set the position afterwards, as a
// reused widget may still stand where its former slot was.
NoticeMiniWidget& NoticesWidgetController::WidgetFor(const std::shared_ptr<InstancedMessage>& message) {
    while (!spare_.empty()) {
        engine::Handle<NoticeMiniWidget> spare = spare_.back();
        spare_.pop_back();
        if (NoticeMiniWidget* notice = spare.Get(); notice && !notice->GetNode().IsDestroyPending()) {
            notice->GetNode().SetActive(true);
            notice->Reuse(message);
            return *notice;
        }
    }
    NoticeMiniWidget& notice = NoticePrefab(GetNode());
    notice.SetMessage(message);
    notice.UpdateVisual();
    return notice;
}

void NoticesWidgetController::FollowScrolling() {
    if (!NoticePrefab || slots_.empty()) {
        return;
    }
    const auto [bandTop, bandBottom] = BuiltBand();
    // With the band unmoved there is nothing to do, so a column at rest costs little per frame.
    // Clearing bandBuilt_ forces a fresh pass even without scrolling.
    if (bandBuilt_ && bandTop == builtBand_.first && bandBottom == builtBand_.second) {
        return;
    }
    builtBand_ = {bandTop, bandBottom};
    bandBuilt_ = true;
    FollowCatalogue();
    // A widget that slides to its place keeps it until the slide ends.
    const bool sliding = placeMiniWidgets_.IsRunning();
    for (Slot& slot : slots_) {
        NoticeMiniWidget* notice = slot.notice.Get();
        const float height = notice ? notice->Height() : NoticeMiniWidget::kCollapsedHeight;
        // A slot is near when it overlaps the band, edges included. For a band from 100 to 500, a
        // slot at 60 with height 56 ends at 116 and counts; one at 520 does not.
        const bool near = slot.top <= bandBottom && slot.top + height >= bandTop;
        if (near && !notice) {
            NoticeMiniWidget& made = WidgetFor(slot.message);
            if (ui::RectTransform* rect = made.RectTransform()) {
                rect->SetAnchoredPosition({0.0f, -slot.top});
            }
            slot.notice = engine::Handle<NoticeMiniWidget>(&made);
        } else if (!near && notice && !KeepsWidget(slot)) {
            // The running slide still holds this widget and its target. Handed to another slot
            // now, it would be pulled to the former slot's place.
            if (sliding) {
                bandBuilt_ = false;  // looked at again next frame
                continue;
            }
            // Hidden rather than destroyed, so WidgetFor can take it again. Notices() skips
            // inactive children, so a spare adds nothing to the column's height.
            notice->GetNode().SetActive(false);
            spare_.push_back(slot.notice);
            slot.notice = {};
        }
    }
}

// The messages are collected first and the requests raised afterwards, because a request may lead
// back to OnMessageHistoryUpdated, which changes slots_ and would upset a loop over it. The rule
// is only asked about slots with a message that is not dismissed and without a widget.
template <class Rule>
void NoticesWidgetController::RemoveUnbuilt(Rule rule) {
    std::vector<std::shared_ptr<InstancedMessage>> going;
    templates_.Follow(SO_VrcMessages);
    for (Slot& slot : slots_) {
        if (!slot.notice && slot.message && !slot.message->Dismissed && rule(slot)) {
            going.push_back(slot.message);
        }
    }
    for (const auto& message : going) {
        if (SE_RequestRemoveInstancedMessage) {
            SE_RequestRemoveInstancedMessage->Raise(message);
        }
    }
}

void NoticesWidgetController::RemoveUnbuiltVisited(SubscreenName name) {
    // A slot's template is the first of its id in the catalogue: while none of
    // those names the screen, no slot goes, and a long column needs no look.
    templates_.Follow(SO_VrcMessages);
    const auto& catalogue = SO_VrcMessages ? SO_VrcMessages->Values() : nullptr;
    if (!catalogue || std::none_of(catalogue->begin(), catalogue->end(), [this, name](const auto& item) {
            return item && NoticeMiniWidget::RemovedByVisit(item.get(), name) && templates_.Find(item->IdKey) == item;
        })) {
        return;
    }
    RemoveUnbuilt([this, name](Slot& slot) { return NoticeMiniWidget::RemovedByVisit(TemplateFor(slot), name); });
}

void NoticesWidgetController::ScrollToOpenedNotice(ui::RectTransform& area, float height,
                                                   const std::vector<NoticeMiniWidget*>& notices) {
    NoticeMiniWidget* open = nullptr;
    // If several notices are open, the last one in child order is taken. One that is closing no
    // longer counts, so scrolledTo_ is cleared and opening the same notice again scrolls once
    // more.
    for (NoticeMiniWidget* notice : notices) {
        if (notice->OpenState == CurrentOpenState::Open && !notice->IsClosing()) {
            open = notice;
        }
    }
    // Once per opening, so the player's own scrolling is left alone while it stays open.
    if (open == scrolledTo_.Get()) {
        return;
    }
    scrolledTo_ = engine::Handle<NoticeMiniWidget>(open);
    const ui::RectTransform* view = area.ParentRect();
    const ui::RectTransform* shown = open ? open->RectTransform() : nullptr;
    if (!view || !shown) {
        return;
    }
    // The area hangs from the top of its viewport: its y is how far it is scrolled down.
    const float viewHeight = view->height();
    const float top = -shown->anchoredPosition().y;
    const float bottom = top + open->Height();
    float offset = area.anchoredPosition().y;
    // Scrolls as little as needed. In a viewport of 300 at offset 0, a notice from 250 to 450
    // moves the offset to 150. One from 250 to 650 is taller than the view: the first test gives
    // 350, the second brings it back to 250, so the title stays in sight rather than the end.
    if (bottom > offset + viewHeight) {
        offset = bottom - viewHeight;
    }
    if (top < offset) {
        offset = top;
    }
    // The upper limit is raised to 0 for a column shorter than the viewport, since std::clamp
    // needs a lower bound no greater than the upper one.
    offset = std::clamp(offset, 0.0f, std::max(0.0f, height - viewHeight));
    if (std::abs(offset - area.anchoredPosition().y) > 0.01f) {
        area.SetAnchoredPosition({area.anchoredPosition().x, offset});
    }
}

void NoticesWidgetController::Bind(engine::AssetBinder& b) {
    b.Field("SO_MessageHistory", SO_MessageHistory);
    b.Field("SE_MessageHistoryUpdated", SE_MessageHistoryUpdated);
    b.Field("SO_VrcMessages", SO_VrcMessages);
    b.Field("SO_PlayerDailies", SO_PlayerDailies);
    b.Field("SE_RequestRemoveInstancedMessage", SE_RequestRemoveInstancedMessage);
    b.Field("SE_RequestSetSubscreenByName", SE_RequestSetSubscreenByName);
    b.Field("PossibleGlobalModals", PossibleGlobalModals);
    b.Field("SO_CurrentModalView", SO_CurrentModalView);
    b.Field("SE_AddGlobalModalToStack", SE_AddGlobalModalToStack);
    b.Field("SE_SubMatrixScreenUpdated", SE_SubMatrixScreenUpdated);
    b.Field("SE_InstancedMessageUpdated", SE_InstancedMessageUpdated);
    // The listeners are registered once, so a second Bind renews the fields without doubling the
    // handlers. They receive the addresses of the event fields, not their values at this moment.
    if (listeners_.Empty()) {
        listeners_.Add(&SE_MessageHistoryUpdated, [this] { OnMessageHistoryUpdated(); });
        // A notice on show applies these itself; the area applies them to the slots without one.
        listeners_.Add(&SE_SubMatrixScreenUpdated, [this](SubMatrixScreen* screen) {
            if (screen) {
                RemoveUnbuiltVisited(screen->SubscreenName);
            }
        });
        listeners_.Add(&SE_RequestSetSubscreenByName, [this](SubscreenName name) { RemoveUnbuiltVisited(name); });
        listeners_.Add(&SE_InstancedMessageUpdated, [this](const std::shared_ptr<InstancedMessage>& changed) {
            // Only the slot holding this very message object qualifies. Capturing `changed` by
            // reference is enough, because RemoveUnbuilt uses the rule before it returns.
            RemoveUnbuilt([this, &changed](Slot& slot) {
                return slot.message == changed && NoticeMiniWidget::RewardsGone(*slot.message, TemplateFor(slot));
            });
        });
    }
}

void NoticesWidgetController::OnEnable() {
    listeners_.Enable();
    // The history may have loaded before this screen was first shown.
    OnMessageHistoryUpdated();
}
// Updates raised while disabled are not followed; the refresh in OnEnable catches up with them.
void NoticesWidgetController::OnDisable() {
    listeners_.Disable();
}

// The list is cached and rebuilt when the tree generation has moved, so it is right only as long
// as adding, removing, hiding or destroying a child changes that number. Closing notices are
// included. The returned reference is to the cache itself, which a later call may refill.
const std::vector<NoticeMiniWidget*>& NoticesWidgetController::Notices() const {
    if (noticesGeneration_ == engine::Node::TreeGeneration()) {
        return notices_;
    }
    notices_.clear();
    for (const auto& child : GetNode().Children()) {
        if (child->activeSelf() && !child->IsDestroyPending()) {
            if (auto* notice = child->GetComponent<NoticeMiniWidget>()) {
                notices_.push_back(notice);
            }
        }
    }
    noticesGeneration_ = engine::Node::TreeGeneration();
    return notices_;
}

// Brings the slots in line with the history in steps that build on each other: prune, append,
// stack, build widgets, slide. Slots that stay keep their order and newcomers go to the end.
// Without a history variable nothing changes.
void NoticesWidgetController::OnMessageHistoryUpdated() {
    engine::Log::Info("Message History Updated");
    if (!SO_MessageHistory) {
        return;
    }
    const MessageHistory& history = *SO_MessageHistory->Value();
    FollowCatalogue();
    // The sets hold plain pointers, which the history keeps valid during this call. Comparing
    // objects instead of ids lets two messages with the same template each have a slot.
    live_.Reset(history.messages.size());
    for (const auto& message : history.messages) {
        live_.Insert(message.get());
    }
    const bool dailyReached = AnyDailyReached(SO_PlayerDailies);

    // A removed message gives up its slot at once; a dismissed one keeps it while its notice slides out.
    slotted_.Reset(history.messages.size());
    std::size_t kept = 0;
    // Compacts the slots in place, with `kept` as the next position to write. If the second of
    // three slots goes, the first stays put, the third moves to index 1 and the erase below cuts
    // off the rest.
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        Slot& slot = slots_[i];
        NoticeMiniWidget* notice = slot.notice.Get();
        if (notice && notice->GetNode().IsDestroyPending()) {
            notice = nullptr;
        }
        const InstancedMessage* message = slot.message.get();
        const bool inHistory = live_.Contains(message);
        // The daily-achievement notice goes while no daily has a reached threshold.
        const bool goes =
            !inHistory || message->Dismissed ||
            (!dailyReached && kinds_.dailyGoal && IsDailyGoalNotice(TemplateFor(slot)));
        // Close is asked for once; on later updates the notice is already closing and is left to
        // finish.
        if (goes && notice && !notice->IsClosing()) {
            engine::Log::Info("Adding notice to collapse list " + (message ? message->IdKey : std::string()));
            notice->Close();
        }
        // A slot whose message is going survives only while it has a widget to close; a later
        // update drops it once that is gone. The handle is written back so that a widget about to
        // be destroyed is cleared from a slot that stays, which can then get a new one. When the
        // message has left the history, the slot goes even if its notice is still closing.
        if (inHistory && (!goes || notice)) {
            slot.notice = engine::Handle<NoticeMiniWidget>(notice);
            slotted_.Insert(message);
            if (kept != i) {
                slots_[kept] = std::move(slot);
            }
            ++kept;
        }
    }
    slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(kept), slots_.end());
    // Slots from this index on are new in this update; only they enter from the side, play a sound
    // and are logged.
    const std::size_t old = slots_.size();
    for (const auto& message : history.messages) {
        if (!message || message->Dismissed || slotted_.Contains(message.get())) {
            continue;
        }
        const auto& item = templates_.Find(message->VrcMessageId);
        if (ShowsNotice(*message, item.get(), dailyReached)) {
            // Marked as it is added, so a message listed twice in the history gets one slot.
            slotted_.Insert(message.get());
            slots_.push_back(Slot{message, {}, 0.0f, item, templates_.Generation()});
        }
    }

    float top = 0.0f;
    for (Slot& slot : slots_) {
        // Each slot starts where the one before ends plus kGap: two folded notices stand at 0 and
        // kCollapsedHeight + kGap. A closing notice that still has its slot takes up room as well,
        // so those below move up on a later update.
        slot.top = top;
        const NoticeMiniWidget* notice = slot.notice.Get();
        top += (notice ? notice->Height() : NoticeMiniWidget::kCollapsedHeight) + kGap;
    }

    Targets targets;
    std::size_t unbuiltArrivals = 0;
    const auto [bandTop, bandBottom] = BuiltBand();
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        Slot& slot = slots_[i];
        NoticeMiniWidget* notice = slot.notice.Get();
        const bool near = slot.top <= bandBottom && slot.top + NoticeMiniWidget::kCollapsedHeight >= bandTop;
        if (notice) {
            // A closing notice gets no target, as the slide would work against its own movement.
            if (!notice->IsClosing()) {
                targets.emplace_back(slot.notice, ui::Vec2{0.0f, -slot.top});
            }
            continue;
        }
        const bool arrived = i >= old;
        // Arrivals outside the band stay without a widget until they are scrolled near.
        // FollowScrolling then puts them straight in place, with neither the entry slide nor the
        // sound.
        if (!NoticePrefab || (!near && !KeepsWidget(slot))) {
            // A long history's first fill would log a line for each of thousands of notices.
            unbuiltArrivals += arrived ? 1 : 0;
            continue;
        }
        if (arrived) {
            engine::Log::Info("message " + slot.message->IdKey);
        }
        NoticeMiniWidget& made = WidgetFor(slot.message);
        slot.notice = engine::Handle<NoticeMiniWidget>(&made);
        if (ui::RectTransform* rect = made.RectTransform()) {
            // A new notice starts at kEntryX and slides to x = 0; an older slot that only now gets
            // its widget appears where it belongs.
            rect->SetAnchoredPosition({arrived ? kEntryX : 0.0f, -slot.top});
        }
        if (arrived) {
            made.PlayCreationSound();
        }
        targets.emplace_back(slot.notice, ui::Vec2{0.0f, -slot.top});
    }
    if (unbuiltArrivals > 0) {
        engine::Log::Info(std::to_string(unbuiltArrivals) + " more messages arrived beyond the notices in view");
    }
    // The widgets of slots now far away are taken back once the slide is over.
    bandBuilt_ = false;

    StartOnCreateActions(history);
    // The old slide is stopped before the new one reads the current positions, so two slides do
    // not move the same widgets.
    StopRoutine(placeMiniWidgets_);
    placeMiniWidgets_ = StartRoutine(PlaceMiniWidgets(std::move(targets)));
}

// Runs on every history update and needs templates_ to be up to date, which FollowCatalogue sees
// to earlier in the same update. The collected ids are views into the catalogue's strings and are
// used only within this call.
void NoticesWidgetController::StartOnCreateActions(const MessageHistory& history) {
    // The templates with an automatic action, each the first of its id: a
    // catalogue holds few, and each message of a long history is then held
    // against those few ids instead of looked up.
    std::vector<std::string_view> acting;
    if (SO_VrcMessages && SO_VrcMessages->Values()) {
        for (const auto& item : *SO_VrcMessages->Values()) {
            if (item && !item->autoActionTriggers.empty() && templates_.Find(item->IdKey) == item) {
                acting.push_back(item->IdKey);
            }
        }
    }
    if (acting.empty()) {
        return;
    }
    for (const auto& message : history.messages) {
        if (!message || message->VrcMessageId.empty() ||
            std::find(acting.begin(), acting.end(), message->VrcMessageId) == acting.end()) {
            continue;
        }
        engine::Log::Info("FOUND NONER " + message->VrcMessageId);
        auto& own = message->autoActionTriggers;
        if (own.empty()) {
            continue;
        }
        engine::Log::Info("Looking for Trigger");
        const auto trigger = std::find_if(own.begin(), own.end(), [](const AutoActionTrigger& t) {
            return t.TriggerType == AutoActionTriggerType::OnCreate;
        });
        if (trigger == own.end()) {
            continue;
        }
        engine::Log::Info("FOUND TRIGGER for " + message->VrcMessageId);
        const float seconds = static_cast<float>(trigger->TriggerQuantity);
        // Removing the trigger is what makes the action run once, since the next update looks
        // through the same messages again. The seconds are read first because erasing invalidates
        // the iterator. Only the first OnCreate trigger is taken per update.
        own.erase(trigger);
        StartRoutine(DelayAction(message, seconds));
    }
}

// The message is taken by value, so the coroutine shares ownership and the message stays alive
// through the wait even if the history drops it. The removal is requested whether or not the link
// led anywhere.
engine::Routine NoticesWidgetController::DelayAction(std::shared_ptr<InstancedMessage> message, float seconds) {
    engine::Log::Info("waiting to pop up message: " + message->VrcMessageId);
    co_await engine::WaitForSecondsRealtime{seconds};
    engine::Log::Info("After wait: " + message->VrcMessageId);
    ExecuteDeepLink(*message);
    if (SE_RequestRemoveInstancedMessage) {
        SE_RequestRemoveInstancedMessage->Raise(message);
    }
}

// A link's screen and its modal are handled independently: a link may change the screen and name
// no modal. The modal is considered only for a message whose template is a tutorial notification.
void NoticesWidgetController::ExecuteDeepLink(const InstancedMessage& message) {
    const auto link = message.DeepLink();
    if (!link) {
        return;
    }
    if (link->SubscreenEnum != vr::SubscreenName{} && SE_RequestSetSubscreenByName) {
        SE_RequestSetSubscreenByName->Raise(link->SubscreenEnum);
    }
    if (link->ModalName.empty() || !PossibleGlobalModals) {
        return;
    }
    const GlobalModal* found = PossibleGlobalModals->Find(link->ModalName);
    if (!found) {
        return;
    }
    engine::Log::Info("Found the modal to launch.");
    const auto item = TemplateOf(&message, SO_VrcMessages);
    if (!item || item->Category != MessageCategory::Notification ||
        item->SubCategory != MessageSubCategory::Tutorial) {
        return;
    }
    // While another modal is up, the popup waits for it to clear. The found entry is copied into
    // the callback, because the pointer into PossibleGlobalModals may not last that long.
    if (SO_CurrentModalView && SO_CurrentModalView->Value) {
        StartRoutine(AfterModalsClear(kTutorialModalDelay, SO_CurrentModalView,
                                      [this, modal = *found] { AutoPopup(modal); }));
    } else {
        AutoPopup(*found);
    }
}

void NoticesWidgetController::AutoPopup(const GlobalModal& found) {
    // Only the tutorial's modals open from a notice by itself.
    if (found.TypeName.rfind("FTUE", 0) != 0 || !found.Make) {
        return;
    }
    if (IModalView* modal = found.Make(); modal && SE_AddGlobalModalToStack) {
        SE_AddGlobalModalToStack->Raise(modal, true);
    }
}

// Not a coroutine itself: it runs at once and returns the tween's routine, so the starting
// positions are those at the moment of the call. The shared Slide is held by the tween's callback
// and lives as long as that does.
engine::Routine NoticesWidgetController::PlaceMiniWidgets(Targets targets) {
    // Each notice slides from where it stands now, so a rebuild during a
    // slide carries on from there.
    struct Slide {
        Targets targets;
        std::vector<ui::Vec2> starts;
    };
    auto slide = std::make_shared<Slide>();
    for (const auto& [notice, target] : targets) {
        ui::RectTransform* rect = notice ? notice->RectTransform() : nullptr;
        // A widget that is gone still gets an entry, so starts and targets keep matching indexes.
        slide->starts.push_back(rect ? rect->anchoredPosition() : target);
    }
    slide->targets = std::move(targets);
    return ui::Tween(GetTime(), 0.0f, 1.0f, kSlideSeconds, ui::Ease::Linear, [slide](float u) {
        for (std::size_t i = 0; i < slide->targets.size(); ++i) {
            const auto& [notice, target] = slide->targets[i];
            // Tested on each step, because a notice can be destroyed during the slide. Halfway, at
            // u = 0.5, a notice moving from y = -120 to -60 stands at -90.
            if (ui::RectTransform* rect = notice ? notice->RectTransform() : nullptr) {
                const ui::Vec2 from = slide->starts[i];
                rect->SetAnchoredPosition({ui::Lerp(from.x, target.x, u), ui::Lerp(from.y, target.y, u)});
            }
        }
    }, true);
}

}  // namespace vr
