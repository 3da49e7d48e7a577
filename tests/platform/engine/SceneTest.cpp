/*
 * Builds small node trees, runs frames on them and checks which component callbacks run and in
 * what order. Recorder and Actor add tagged entries to a Trace owned by the fixture, which tests
 * compare as a whole, often after clearing what the setup left in it. Switching activity reports
 * at once, while Destroy takes effect at the end of the next frame. The later tests turn to the
 * scene's update lists, to changes made in the middle of a frame, and to hooks.
 */
#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vr::engine {
namespace {

using Trace = std::vector<std::string>;

class Recorder : public Component {
public:
    Recorder(Trace& trace, std::string tag) : trace_(trace), tag_(std::move(tag)) {}

protected:
    void Awake() override { trace_.push_back(tag_ + ".Awake"); }
    void OnEnable() override { trace_.push_back(tag_ + ".OnEnable"); }
    void Start() override { trace_.push_back(tag_ + ".Start"); }
    void Update() override { trace_.push_back(tag_ + ".Update"); }
    void LateUpdate() override { trace_.push_back(tag_ + ".LateUpdate"); }
    void OnDisable() override { trace_.push_back(tag_ + ".OnDisable"); }
    void OnDestroy() override { trace_.push_back(tag_ + ".OnDestroy"); }

private:
    // Has to stay valid until the component is destroyed, because OnDisable and OnDestroy still
    // write to it.
    Trace& trace_;
    std::string tag_;
};

class SceneTest : public ::testing::Test {
protected:
    Trace trace;  // outlives the engine, whose teardown still reports
    Engine engine;
    Node& root = engine.GetScene().CreateRoot("Root");
};

TEST_F(SceneTest, LifecycleRunsInOrderAndStartOnlyOnce) {
    // Awake and OnEnable run inside this call, while Start waits for the first frame. Switching
    // the node off and on repeats OnEnable but not Start.
    root.AddComponent<Recorder>(trace, "a");
    engine.Frame(0.016f);
    root.SetActive(false);
    root.SetActive(true);
    engine.Frame(0.016f);
    EXPECT_EQ(trace, (Trace{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate", "a.OnDisable",
                            "a.OnEnable", "a.Update", "a.LateUpdate"}));
}

TEST_F(SceneTest, ActivationReachesOnlyComponentsWhoseEffectiveStateChanges) {
    Node& child = root.AddChild("Child");
    child.AddComponent<Recorder>(trace, "c");
    child.SetActive(false);
    // Drops the Awake, OnEnable and OnDisable entries that the setup produced.
    trace.clear();

    root.SetActive(false);  // child was already inactive: nothing
    root.SetActive(true);   // child stays inactive: nothing
    EXPECT_TRUE(trace.empty());

    child.SetActive(true);
    // Takes the child down with its parent but leaves the child's own flag alone, so activeSelf
    // stays true while activeInHierarchy turns false.
    root.SetActive(false);
    EXPECT_EQ(trace, (Trace{"c.OnEnable", "c.OnDisable"}));
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
}

TEST_F(SceneTest, DisabledComponentGetsStartWhenFirstEnabled) {
    auto& r = root.AddComponent<Recorder>(trace, "a");
    // Disabled before any frame has run, so Start is still due. The next frame passes without a
    // callback, and Start comes after the component is enabled again, right before its first
    // Update.
    r.SetEnabled(false);
    engine.Frame(0.016f);
    r.SetEnabled(true);
    engine.Frame(0.016f);
    EXPECT_EQ(trace, (Trace{"a.Awake", "a.OnEnable", "a.OnDisable", "a.OnEnable", "a.Start", "a.Update",
                            "a.LateUpdate"}));
}

TEST_F(SceneTest, DestroyIsDeferredToEndOfFrameAndHandlesBecomeNone) {
    Node& child = root.AddChild("Child");
    auto& r = child.AddComponent<Recorder>(trace, "c");
    Handle<Node> nodeHandle(child);
    Handle<Recorder> componentHandle(r);
    engine.Frame(0.016f);
    trace.clear();

    child.Destroy();
    // Until the frame ends the node still exists, so handles to it still resolve.
    EXPECT_TRUE(nodeHandle);
    EXPECT_EQ(root.Find("Child"), nullptr);  // lookups skip a node being destroyed
    engine.Frame(0.016f);
    // There is no c.Update in between: once Destroy was called, the component gets no more
    // updates, only its two closing callbacks.
    EXPECT_EQ(trace, (Trace{"c.OnDisable", "c.OnDestroy"}));
    EXPECT_FALSE(nodeHandle);
    EXPECT_FALSE(componentHandle);
    EXPECT_EQ(root.ChildCount(), 0u);
}

TEST_F(SceneTest, EndOfFrameRoutineRunsAfterEveryHandlerOfTheFrame) {
    struct Starter : Component {
        Trace& trace;
        explicit Starter(Trace& t) : trace(t) {}
        void Update() override {
            // The count is 1 during the first frame, so the routine is started once, however many
            // frames run.
            if (GetTime().frameCount() != 1) {
                return;
            }
            StartRoutine([](Trace& t) -> Routine {
                co_await EndOfFrame{};
                t.push_back("endOfFrame");
            }(trace));
        }
        void LateUpdate() override { trace.push_back("late"); }
    };
    root.AddComponent<Starter>(trace);
    // Render comes after LateUpdate, and the routine started back in Update still waits until this
    // hook has run too.
    engine.AddHook(FramePhase::Render, [&] { trace.push_back("render"); });
    engine.Frame(0.016f);
    EXPECT_EQ(trace, (Trace{"late", "render", "endOfFrame"}));
}

TEST_F(SceneTest, ReparentingMovesActivityAndKeepsOrder) {
    Node& a = root.AddChild("A");
    Node& b = root.AddChild("B");
    Node& other = engine.GetScene().CreateRoot("Other");
    other.SetActive(false);
    b.AddComponent<Recorder>(trace, "b");
    trace.clear();

    // The new parent is inactive, so b stops being active in effect and gets OnDisable inside this
    // call, without a frame.
    b.SetParent(&other);
    EXPECT_EQ(trace, (Trace{"b.OnDisable"}));
    EXPECT_EQ(engine.GetScene().Find("Other/B"), &b);
    // B is a child of Other at this point, so the move would make a node its own ancestor.
    EXPECT_THROW(other.SetParent(&b), std::invalid_argument);

    // Position 0 puts B ahead of A, although A was added first.
    b.SetParent(&root, 0);
    EXPECT_EQ(root.Child(0).Name(), "B");
    EXPECT_EQ(root.Child(1).Name(), "A");
    a.SetAsFirstSibling();
    EXPECT_EQ(root.Child(0).Name(), "A");
}

TEST_F(SceneTest, ComponentLookupsFollowHierarchyOrderAndActivity) {
    Node& a = root.AddChild("A");
    Node& b = root.AddChild("B");
    Node& a1 = a.AddChild("A1");
    auto& rb = b.AddComponent<Recorder>(trace, "b");
    auto& ra1 = a1.AddComponent<Recorder>(trace, "a1");
    // The walk goes down into A before it reaches B, so the component on A1 comes first even
    // though the one on B was added earlier.
    auto all = root.GetComponentsInChildren<Recorder>();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], &ra1);
    EXPECT_EQ(all[1], &rb);

    a.SetActive(false);
    // A1 is inactive through its parent A and is passed over. The argument true in the next call
    // brings inactive components back in.
    EXPECT_EQ(root.GetComponentInChildren<Recorder>(), &rb);
    EXPECT_EQ(root.GetComponentsInChildren<Recorder>(true).size(), 2u);
    // The search upward starts at the node itself and finds its component even though the branch
    // is inactive.
    EXPECT_EQ(a1.GetComponentInParent<Recorder>(), &ra1);
}

// Updates only when told to: a plain component, no Update of its own.
class Quiet : public Component {};

// Runs a step inside its own Update (acting on other components mid-phase).
class Actor : public Component {
public:
    Actor(Trace& trace, std::string tag) : trace_(trace), tag_(std::move(tag)) {}
    std::function<void()> step;

protected:
    void Update() override {
        trace_.push_back(tag_ + ".Update");
        if (step) {
            // Empties step before calling it, so a step runs in one Update only, and the function
            // being called stays alive until it returns.
            std::exchange(step, nullptr)();
        }
    }

private:
    Trace& trace_;
    std::string tag_;
};

TEST_F(SceneTest, UpdateListHoldsOnlyStartedLiveComponentsWithTheirOwnUpdate) {
    Scene& scene = engine.GetScene();
    Node& a = root.AddChild("A");
    for (int i = 0; i < 50; ++i) {
        a.AddChild("Q" + std::to_string(i)).AddComponent<Quiet>();
    }
    auto& r = a.AddComponent<Recorder>(trace, "r");
    EXPECT_EQ(scene.UpdateListSize(0), 0u);  // not started yet
    engine.Frame(0.016f);
    engine.Frame(0.016f);
    // The empty base Update is called once per type, then no Quiet joins again.
    EXPECT_EQ(scene.UpdateListSize(0), 1u);
    // The Recorder, which overrides both Update and LateUpdate, is the single entry here as well;
    // the fifty Quiet components have dropped out.
    EXPECT_EQ(scene.UpdateListSize(1), 1u);
    a.AddChild("Late").AddComponent<Quiet>();
    engine.Frame(0.016f);
    EXPECT_EQ(scene.UpdateListSize(0), 1u);

    trace.clear();
    // Takes the component off the list at once, not at the next frame.
    a.SetActive(false);
    EXPECT_EQ(scene.UpdateListSize(0), 0u);
    engine.Frame(0.016f);
    a.SetActive(true);
    EXPECT_EQ(scene.UpdateListSize(0), 1u);  // started already: back at once
    engine.Frame(0.016f);
    EXPECT_EQ(trace, (Trace{"r.OnDisable", "r.OnEnable", "r.Update", "r.LateUpdate"}));
    r.SetEnabled(false);
    EXPECT_EQ(scene.UpdateListSize(0), 0u);
}

// The lists call in the order of a walk of the tree (a node's components
// before its children's), whenever each component started, and follow moves.
TEST_F(SceneTest, UpdatesRunInTreeOrderWhicheverStartedFirstAndFollowMoves) {
    Node& a = root.AddChild("A");
    Node& b = root.AddChild("B");
    Node& a1 = a.AddChild("A1");
    // The components start one frame apart in the order b, a1, a, root, the exact reverse of the
    // tree order expected below.
    b.AddComponent<Actor>(trace, "b");
    engine.Frame(0.016f);
    a1.AddComponent<Actor>(trace, "a1");
    engine.Frame(0.016f);
    a.AddComponent<Actor>(trace, "a");
    engine.Frame(0.016f);
    root.AddComponent<Actor>(trace, "root");
    engine.Frame(0.016f);
    trace.clear();
    engine.Frame(0.016f);
    EXPECT_EQ(trace, (Trace{"root.Update", "a.Update", "a1.Update", "b.Update"}));

    trace.clear();
    b.SetAsFirstSibling();
    // B now stands before A, and A1 moves in under B, so the order becomes root, b, a1, a without
    // any component starting again.
    a1.SetParent(&b);
    engine.Frame(0.016f);
    EXPECT_EQ(trace, (Trace{"root.Update", "b.Update", "a1.Update", "a.Update"}));
}

TEST_F(SceneTest, ChangesDuringUpdateReachLaterComponentsInTheSameFrame) {
    auto& first = root.AddChild("First").AddComponent<Actor>(trace, "first");
    Node& doomed = root.AddChild("Doomed");
    doomed.AddChild("Inner").AddComponent<Actor>(trace, "inner");
    auto& switched = root.AddChild("Switched").AddComponent<Actor>(trace, "switched");
    auto& gone = root.AddChild("Gone").AddComponent<Actor>(trace, "gone");
    // Lets all four Actors start and join the update list before the step changes anything.
    engine.Frame(0.016f);
    trace.clear();

    // One Update destroys a subtree, disables one component and destroys
    // another: none of them is called again, not even later in this frame.
    first.step = [&] {
        doomed.Destroy();
        switched.SetEnabled(false);
        gone.Destroy();
    };
    engine.Frame(0.016f);
    EXPECT_EQ(trace, (Trace{"first.Update"}));
    // Only first is left: the components under Doomed and Gone are destroyed, and switched is
    // disabled.
    EXPECT_EQ(engine.GetScene().UpdateListSize(0), 1u);

    // Re-enabled during the phase, it is called in that phase's frame.
    trace.clear();
    first.step = [&] { switched.SetEnabled(true); };
    engine.Frame(0.016f);
    EXPECT_EQ(trace, (Trace{"first.Update", "switched.Update"}));
    engine.Frame(0.016f);
    // The trace was not cleared, so the first pair is from the frame before. The second pair shows
    // that switched stays on the list after its return.
    EXPECT_EQ(trace, (Trace{"first.Update", "switched.Update", "first.Update", "switched.Update"}));
}

TEST_F(SceneTest, HookRemovedByAnotherHookRunsNoMoreAndOneAddedRunsNextFrame) {
    // Both ids are declared ahead of the hooks because the first hook refers to them, and second
    // gets its value only after that hook was added.
    std::uint64_t second = 0;
    std::uint64_t first = 0;
    first = engine.AddHook(FramePhase::Layout, [&] {
        trace.push_back("first");
        engine.RemoveHook(second);
        // Added while the Layout hooks are running, so it has to wait for the next frame. As the
        // hook that adds it also removes itself, only one copy is made.
        engine.AddHook(FramePhase::Layout, [&] { trace.push_back("added"); });
        engine.RemoveHook(first);  // itself, while it runs
    });
    second = engine.AddHook(FramePhase::Layout, [&] { trace.push_back("second"); });
    engine.Frame(0.016f);
    EXPECT_EQ(trace, (Trace{"first"}));
    engine.Frame(0.016f);
    EXPECT_EQ(trace, (Trace{"first", "added"}));
}

}  // namespace
}  // namespace vr::engine
