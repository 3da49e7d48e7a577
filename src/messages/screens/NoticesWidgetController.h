#pragma once

// The home screen's notices area: one slot per live message of the
// history, stacked from the top, rebuilt on every history change. Notices
// of gone or dismissed messages slide out; new ones slide in from the side.
// Nothing caps their number: the area is the content of a scrolled viewport
// and grows to hold every slot, an opened one included. Only the slots in
// and near the viewport have a notice widget (an open one, a closing one
// and one that watches an offer's clock keep theirs); widgets scrolled away
// are switched off and shown again for the slots scrolled to. A slot without
// a widget still goes when the sub-screen it waits for is shown, or when its
// rewards are given out.
// The list itself belongs to the message engine: the area never changes it.

#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "messages/GlobalModals.h"
#include "messages/MessageTemplateIndex.h"
#include "messages/records/MessageHistory.h"
#include "messages/screens/MessageAddressSet.h"
#include "messages/screens/NoticeMiniWidget.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Vec2.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace vr {

class NoticesWidgetController : public engine::Component {
public:
    static constexpr float kSlideSeconds = 0.5f;
    static constexpr float kEntryX = 40.0f;
    static constexpr float kGap = 2.0f;

    static constexpr float kTutorialModalDelay = 5.0f;
    // How far beyond the viewport, above and below, slots have their widget.
    static constexpr float kBuiltMargin = 720.0f;

    MessageHistoryVariable* SO_MessageHistory = nullptr;
    GameEvent* SE_MessageHistoryUpdated = nullptr;
    VrcMessageListVariable* SO_VrcMessages = nullptr;
    // The daily-achievement notice shows only while a daily has reached a threshold.
    PlayerDailiesVariable* SO_PlayerDailies = nullptr;
    GameEventOfInstancedMessage* SE_RequestRemoveInstancedMessage = nullptr;
    GameEventOfSubscreenName* SE_RequestSetSubscreenByName = nullptr;
    GlobalModalList* PossibleGlobalModals = nullptr;
    IModalViewVariable* SO_CurrentModalView = nullptr;
    GameEventOfIModalViewBool* SE_AddGlobalModalToStack = nullptr;
    GameEventOfSubMatrixScreen* SE_SubMatrixScreenUpdated = nullptr;
    GameEventOfInstancedMessage* SE_InstancedMessageUpdated = nullptr;
    // The template of one notice, made as a child of the area.
    std::function<NoticeMiniWidget&(engine::Node& area)> NoticePrefab;

    std::string TypeName() const override { return "NoticesWidgetController"; }
    void Bind(engine::AssetBinder& binder) override;

    void OnMessageHistoryUpdated();
    // The notices under the area, in hierarchy order, closing ones included.
    const std::vector<NoticeMiniWidget*>& Notices() const;
    // Whether a message of the history has its notice in the area: not dismissed, with its template
    // `item`, and for the daily-goal notice only while a daily has reached a threshold (`dailyReached`).
    static bool ShowsNotice(const InstancedMessage& message, const VrcMessage2* item, bool dailyReached);
    static bool AnyDailyReached(const PlayerDailiesVariable* dailies);
    // The height the notices take, from the top of the area to the bottom of the lowest.
    float StackHeight() const;
    // The messages that have a slot, top to bottom, with or without a widget.
    std::vector<std::shared_ptr<InstancedMessage>> SlotMessages() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    // Keeps the area as tall as its notices while they slide, open and close.
    void LateUpdate() override;
    // Brings a notice just opened wholly into the viewport, its action button included.
    void ScrollToOpenedNotice(ui::RectTransform& area, float height,
                              const std::vector<NoticeMiniWidget*>& notices);

private:
    using Targets = std::vector<std::pair<engine::Handle<NoticeMiniWidget>, ui::Vec2>>;
    struct Slot {
        std::shared_ptr<InstancedMessage> message;
        engine::Handle<NoticeMiniWidget> notice;  // none while the slot is far from the viewport
        float top = 0.0f;                         // distance from the area's top
        // The message's template as of the index generation it was found at.
        std::shared_ptr<const VrcMessage2> item;
        std::uint64_t itemGeneration = 0;
    };
    float StackHeight(const std::vector<NoticeMiniWidget*>& notices) const;
    // The area's top and bottom edges of the band whose slots have widgets.
    std::pair<float, float> BuiltBand() const;
    // The slot's template, found again only when the catalogue or the message's id changed;
    // templates_ follows the catalogue first.
    const VrcMessage2* TemplateFor(Slot& slot) const;
    // Follows the catalogue and notes the kinds its templates (each the first of its id) are of.
    void FollowCatalogue();
    bool KeepsWidget(Slot& slot) const;
    NoticeMiniWidget& WidgetFor(const std::shared_ptr<InstancedMessage>& message);
    // Gives widgets to the slots that came near the viewport and takes them from those that left.
    void FollowScrolling();
    // The messages of slots without a widget that `rule` takes down, each asked for once.
    template <class Rule>
    void RemoveUnbuilt(Rule rule);
    // Those whose template's visit criterion names the sub-screen `name`.
    void RemoveUnbuiltVisited(SubscreenName name);
    engine::Routine PlaceMiniWidgets(Targets targets);
    // The on-create triggers of the history's messages, each fired once per instance.
    void StartOnCreateActions(const MessageHistory& history);
    engine::Routine DelayAction(std::shared_ptr<InstancedMessage> message, float seconds);
    void ExecuteDeepLink(const InstancedMessage& message);
    void AutoPopup(const GlobalModal& found);

    std::vector<Slot> slots_;
    // A long history's bookkeeping at each update: the catalogue by id, and
    // the messages in the history and those with a slot, refilled in place.
    MessageTemplateIndex templates_;
    // Whether a template a slot can have is of the kind: while none is, no slot's template is looked at for it.
    struct CatalogueKinds {
        bool dailyGoal = false;
        bool watchesOffer = false;
    } kinds_;
    MessageAddressSet live_;
    MessageAddressSet slotted_;
    std::vector<engine::Handle<NoticeMiniWidget>> spare_;  // switched off, for slots scrolled to
    std::pair<float, float> builtBand_{};                  // the band FollowScrolling last built
    bool bandBuilt_ = false;                               // whether the slots follow builtBand_
    engine::RoutineHandle placeMiniWidgets_;
    engine::Handle<NoticeMiniWidget> scrolledTo_;
    // Notices() as of the tree generation it was found at: it is read every
    // frame, and the tree seldom changes between two.
    mutable std::vector<NoticeMiniWidget*> notices_;
    mutable std::uint64_t noticesGeneration_ = 0;
    ListenerTable listeners_;
};

}  // namespace vr
