/*
 * Raising an event calls its listeners in the order they registered, and these tests fix what
 * happens when a response changes the list, raises again or throws. A table of cases drives one
 * parameterized test: each case arranges a fresh scene, raises 1 under an expected outcome, then
 * raises 2 with the responses switched off to show which listeners remain. The separate tests
 * follow an argument from the event through a listener into its response list, covering shared
 * lists, missing lists, object lifetime and argument order.
 */
#include "framework/FrameworkErrors.h"
#include "framework/TypedEvents.h"
#include "gear/records/InstancedItem.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace vr {
namespace {

using Trace = std::vector<std::string>;

// A listener that records its calls and can act from inside the raise.
class Recorder : public IGameEventIntListener {
public:
    Recorder(std::string name, Trace& trace) : name_(std::move(name)), trace_(trace) {}

    // The call is recorded before the action runs, so a call whose action throws still shows in
    // the trace. Recorder "a" receiving 9 adds "a9".
    void OnEventRaised(int value) override {
        trace_.push_back(name_ + std::to_string(value));
        if (action && armed) {
            action(value);
        }
    }

    std::function<void(int)> action;
    bool armed = true;

private:
    std::string name_;
    Trace& trace_;
};

enum class Outcome { Returns, InvalidOperation, ResponseError };

struct Scene {
    // Declared ahead of the recorders, which keep a reference to it. All three write to this one
    // trace, so it shows the order of calls across listeners.
    Trace trace;
    GameEventInt event;
    Recorder a{"a", trace};
    Recorder b{"b", trace};
    Recorder c{"c", trace};
    std::vector<std::function<void()>> endOfFrame;
};

// The trace and the outcome are checked separately, because a raise that fails has still called
// some listeners, and those calls must match too.
struct Case {
    const char* name;
    std::function<void(Scene&)> arrange;
    Trace trace;  // calls of one raise with value 1
    Outcome outcome;
    Trace nextRaise;  // calls of a quiet raise with value 2 afterwards
};

void RegisterAB(Scene& s) {
    s.event.RegisterListener(s.a);
    s.event.RegisterListener(s.b);
}

const Case kCases[] = {
    {"NoListenersDoesNothing", [](Scene&) {}, {}, Outcome::Returns, {}},
    {"SameListenerTwiceIsCalledOnce",
     [](Scene& s) {
         s.event.RegisterListener(s.a);
         // The second registration is ignored, so the listener is called once and keeps its place.
         s.event.RegisterListener(s.a);
     },
     {"a1"},
     Outcome::Returns,
     {"a2"}},
    {"UnregisteringNeverRegisteredChangesNothing",
     [](Scene& s) {
         RegisterAB(s);
         s.event.UnregisterListener(s.c);
     },
     {"a1", "b1"},
     Outcome::Returns,
     {"a2", "b2"}},
    {"ReRegisteredListenerMovesToTheEnd",
     [](Scene& s) {
         RegisterAB(s);
         // Unregistering gives up the old place and registering appends, so the order a, b becomes
         // b, a.
         s.event.UnregisterListener(s.a);
         s.event.RegisterListener(s.a);
     },
     {"b1", "a1"},
     Outcome::Returns,
     {"b2", "a2"}},
    {"NestedRaiseWalksWholeListThenOuterGoesOn",
     [](Scene& s) {
         RegisterAB(s);
         s.a.action = [&s](int v) {
             // The guard ends the recursion: the nested raise calls this action again with 9,
             // which does nothing more. The inner raise finishes with a9 and b9 before the outer
             // one reaches b1.
             if (v == 1) {
                 s.event.Raise(9);
             }
         };
     },
     {"a1", "a9", "b9", "b1"},
     Outcome::Returns,
     {"a2", "b2"}},
    {"RaiseFailsAfterResponseThatRegisters",
     [](Scene& s) {
         RegisterAB(s);
         // The change is noticed once a's response returns, so b is not called in this raise. The
         // registration itself stands, which is why c answers the next one.
         s.a.action = [&s](int) { s.event.RegisterListener(s.c); };
     },
     {"a1"},
     Outcome::InvalidOperation,
     {"a2", "b2", "c2"}},
    {"RaiseFailsEvenWhenLastListenerRegisters",
     [](Scene& s) {
         RegisterAB(s);
         // No listener is left to call after b, but the changed list still makes the raise fail. A
         // raise that only checked before moving to another listener would miss this.
         s.b.action = [&s](int) { s.event.RegisterListener(s.c); };
     },
     {"a1", "b1"},
     Outcome::InvalidOperation,
     {"a2", "b2", "c2"}},
    {"RaiseFailsAfterResponseThatUnregistersItself",
     [](Scene& s) {
         RegisterAB(s);
         // Removing itself counts as a change like any other: b is skipped this time and is the
         // only one left for the next raise.
         s.a.action = [&s](int) { s.event.UnregisterListener(s.a); };
     },
     {"a1"},
     Outcome::InvalidOperation,
     {"b2"}},
    {"RaiseFailsAfterLastResponseThatUnregistersAnother",
     [](Scene& s) {
         RegisterAB(s);
         s.b.action = [&s](int) { s.event.UnregisterListener(s.a); };
     },
     {"a1", "b1"},
     Outcome::InvalidOperation,
     {"b2"}},
    {"RegisteringPresentListenerDuringRaiseGoesOn",
     [](Scene& s) {
         RegisterAB(s);
         // Since b is already in the list, registering it changes nothing and the raise continues.
         // What matters is a real change to the list, not the call.
         s.a.action = [&s](int) { s.event.RegisterListener(s.b); };
     },
     {"a1", "b1"},
     Outcome::Returns,
     {"a2", "b2"}},
    {"UnregisteringAbsentListenerDuringRaiseGoesOn",
     [](Scene& s) {
         RegisterAB(s);
         s.a.action = [&s](int) { s.event.UnregisterListener(s.c); };
     },
     {"a1", "b1"},
     Outcome::Returns,
     {"a2", "b2"}},
    {"UnregisteringAtEndOfFrameLeavesRaiseIntact",
     [](Scene& s) {
         RegisterAB(s);
         // The response only queues the removal, so the list stays whole during the raise. The
         // test runs the queue before the second raise, where a is then absent.
         s.a.action = [&s](int) { s.endOfFrame.push_back([&s] { s.event.UnregisterListener(s.a); }); };
     },
     {"a1", "b1"},
     Outcome::Returns,
     {"b2"}},
    {"ThrowingResponseStopsRaiseAndLeavesList",
     [](Scene& s) {
         RegisterAB(s);
         // The exception leaves through Raise, so b is not called, but both listeners stay
         // registered.
         s.a.action = [](int) { throw std::runtime_error("response failed"); };
     },
     {"a1"},
     Outcome::ResponseError,
     {"a2", "b2"}},
    {"ChangeInNestedRaiseFailsBothRaises",
     [](Scene& s) {
         RegisterAB(s);
         s.a.action = [&s](int v) {
             if (v == 1) {
                 s.event.Raise(9);
             }
         };
         s.b.action = [&s](int v) {
             if (v == 9) {
                 // The inner raise of 9 fails after b9, and its exception passes through a's
                 // action and out of the outer raise. That is why b1 is missing from the trace.
                 s.event.RegisterListener(s.c);
             }
         };
     },
     {"a1", "a9", "b9"},
     Outcome::InvalidOperation,
     {"a2", "b2", "c2"}},
};

class RaiseEdgeCases : public ::testing::TestWithParam<Case> {};

TEST_P(RaiseEdgeCases, CallsListenersAndFailsAsSpecified) {
    const Case& c = GetParam();
    Scene s;
    c.arrange(s);

    switch (c.outcome) {
        case Outcome::Returns:
            EXPECT_NO_THROW(s.event.Raise(1));
            break;
        case Outcome::InvalidOperation:
            EXPECT_THROW(s.event.Raise(1), InvalidOperationError);
            break;
        case Outcome::ResponseError:
            EXPECT_THROW(s.event.Raise(1), std::runtime_error);
            break;
    }
    EXPECT_EQ(s.trace, c.trace);

    // This stands in for the end of the frame: no raise is in progress, so queued work may change
    // the list.
    for (auto& work : s.endOfFrame) {
        work();
    }
    s.trace.clear();
    // With the actions off, the second raise only reports who is registered and in what order.
    // Left on, the throwing case would throw again here.
    s.a.armed = s.b.armed = s.c.armed = false;
    s.event.Raise(2);
    EXPECT_EQ(s.trace, c.nextRaise);
}

// GoogleTest needs parameter names that are unique and purely alphanumeric, so a new case must be
// named that way. The name ends up as the last part of the full test name.
INSTANTIATE_TEST_SUITE_P(GameEvent, RaiseEdgeCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

TEST(GameEventTest, OneUnregisterRemovesListenerRegisteredTwice) {
    Trace trace;
    GameEventInt event;
    Recorder a{"a", trace};
    event.RegisterListener(a);
    event.RegisterListener(a);
    // Registrations are not counted, so a single removal undoes both calls above.
    event.UnregisterListener(a);
    event.Raise(1);
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(event.ListenerCount(), 0u);
}

TEST(GameEventTest, TwoListenersSharingOneResponseListInvokeItTwice) {
    GameEventInt event;
    CueEventOfInt responses;
    std::vector<int> seen;
    // One handler reached through two listeners runs twice for a single raise, giving 5 and 5.
    // Only listeners are kept unique, not the response lists behind them.
    responses.AddListener([&seen](int v) { seen.push_back(v); });
    GameEventIntListener first(&event, responses);
    GameEventIntListener second(&event, responses);
    event.RegisterListener(first);
    event.RegisterListener(second);
    event.Raise(5);
    EXPECT_EQ(seen, (std::vector<int>{5, 5}));
}

TEST(GameEventTest, ListenerKeepsItsFieldsAndDispatchesThroughResponseList) {
    GameEvent event;
    CueEvent responses;
    int calls = 0;
    responses.AddListener([&calls] { ++calls; });
    GameEventListener listener(&event, responses);
    // The listener points at the event and the list it was given, so handlers added to that list
    // later are reached as well.
    EXPECT_EQ(listener.GameEvent, &event);
    EXPECT_EQ(listener.Event, &responses);
    event.RegisterListener(listener);
    event.Raise();
    event.Raise();
    EXPECT_EQ(calls, 2);
}

TEST(GameEventTest, ListenerWithoutResponseListIsMissingObjectError) {
    GameEventBool event;
    GameEventBoolListener listener;
    // Registering a listener with no response list is accepted; the error comes only when a raise
    // reaches it.
    event.RegisterListener(listener);
    EXPECT_THROW(event.Raise(true), MissingObjectError);
}

TEST(GameEventTest, ObjectArgumentIsTheSameObjectForEveryListener) {
    GameEventInstancedItem event;
    CueEventOfInstancedItem first;
    CueEventOfInstancedItem second;
    std::vector<const InstancedItem*> seen;
    first.AddListener([&seen](const std::shared_ptr<InstancedItem>& item) { seen.push_back(item.get()); });
    second.AddListener([&seen](const std::shared_ptr<InstancedItem>& item) { seen.push_back(item.get()); });
    GameEventInstancedItemListener l1(&event, first);
    GameEventInstancedItemListener l2(&event, second);
    event.RegisterListener(l1);
    event.RegisterListener(l2);

    auto item = std::make_shared<InstancedItem>();
    event.Raise(item);
    EXPECT_EQ(seen, (std::vector<const InstancedItem*>{item.get(), item.get()}));

    seen.clear();
    // Null is passed on as an ordinary value, so both handlers still run and must be ready for it.
    event.Raise(nullptr);
    EXPECT_EQ(seen, (std::vector<const InstancedItem*>{nullptr, nullptr}));
}

TEST(GameEventTest, RaisedObjectStaysAliveWhenListenerDropsItsSource) {
    GameEventInstancedItem event;
    CueEventOfInstancedItem responses;
    auto source = std::make_shared<InstancedItem>();
    std::weak_ptr<InstancedItem> watched = source;
    bool aliveInSecond = false;
    // The first handler drops the caller's pointer in the middle of the raise. The raise has to
    // hold its own share, or the second handler would see an empty or expired item. Once Raise
    // returns that share is gone too, so the object is destroyed.
    responses.AddListener([&source](const std::shared_ptr<InstancedItem>&) { source.reset(); });
    responses.AddListener(
        [&](const std::shared_ptr<InstancedItem>& item) { aliveInSecond = item && !watched.expired(); });
    GameEventInstancedItemListener listener(&event, responses);
    event.RegisterListener(listener);
    event.Raise(source);
    EXPECT_TRUE(aliveInSecond);
    EXPECT_TRUE(watched.expired());
}

TEST(GameEventTest, ThreeArgumentEventPassesArgumentsInOrder) {
    GameEventRequestLoadSprite event;
    CueEventOfRequestLoadSprite responses;
    std::string joined;
    responses.AddListener([&joined](const std::string& bundle, const std::string& asset,
                                    const std::shared_ptr<ui::Sprite>& sprite) {
        // The null sprite gives the "-" ending, so "ui", "icon" and null become "ui/icon-".
        // Swapped strings would give "icon/ui-".
        joined = bundle + "/" + asset + (sprite ? "+" : "-");
    });
    GameEventRequestLoadSpriteListener listener(&event, responses);
    event.RegisterListener(listener);
    event.Raise("ui", "icon", nullptr);
    EXPECT_EQ(joined, "ui/icon-");
}

// Five listener classes are made only without arguments.
static_assert(!std::is_constructible_v<GameEventDropZoneListener, GameEventDropZone*, CueEventOfDropZone&>);
static_assert(!std::is_constructible_v<GameEventEnchantItemWidgetListener, GameEventEnchantItemWidget*,
                                       CueEventOfEnchantItemWidget&>);
static_assert(!std::is_constructible_v<GameEventInventoryItemWidgetListener, GameEventInventoryItemWidget*,
                                       CueEventOfInventoryItemWidget&>);
static_assert(!std::is_constructible_v<GameEventSlottedItemEnchantListener, GameEventSlottedItemEnchant*,
                                       CueEventOfSlottedItemEnchant&>);
static_assert(!std::is_constructible_v<GameEventSpendResourceListener, GameEventSpendResource*,
                                       CueEventOfResourceTypeAndInt&>);
// The opposite case shows that the check can succeed, so the negative ones above are not true
// merely because of how they are written.
static_assert(std::is_constructible_v<GameEventIntListener, GameEventInt*, CueEventOfInt&>);
static_assert(std::is_base_of_v<IGameEventSpendResourceListener, GameEventSpendResourceListener>);

// Such a listener starts empty, so both pointers are assigned by hand before the raise. The
// handler ignores the resource type and adds the value, taking the total from 0 to 4.
TEST(GameEventTest, FieldSetListenerWorksOnceItsFieldsAreSet) {
    GameEventSpendResource event;
    CueEventOfResourceTypeAndInt responses;
    int spent = 0;
    responses.AddListener([&spent](ResourceType, int value) { spent += value; });
    GameEventSpendResourceListener listener;
    listener.GameEvent = &event;
    listener.Event = &responses;
    event.RegisterListener(listener);
    event.Raise(static_cast<ResourceType>(1), 4);
    EXPECT_EQ(spent, 4);
}

}  // namespace
}  // namespace vr
