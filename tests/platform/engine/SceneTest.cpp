#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

#include <string>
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
    trace.clear();

    root.SetActive(false);  // child was already inactive: nothing
    root.SetActive(true);   // child stays inactive: nothing
    EXPECT_TRUE(trace.empty());

    child.SetActive(true);
    root.SetActive(false);
    EXPECT_EQ(trace, (Trace{"c.OnEnable", "c.OnDisable"}));
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
}

TEST_F(SceneTest, DisabledComponentGetsStartWhenFirstEnabled) {
    auto& r = root.AddComponent<Recorder>(trace, "a");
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
    EXPECT_TRUE(nodeHandle);
    EXPECT_EQ(root.Find("Child"), nullptr);  // lookups skip a node being destroyed
    engine.Frame(0.016f);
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

    b.SetParent(&other);
    EXPECT_EQ(trace, (Trace{"b.OnDisable"}));
    EXPECT_EQ(engine.GetScene().Find("Other/B"), &b);
    EXPECT_THROW(other.SetParent(&b), std::invalid_argument);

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
    auto all = root.GetComponentsInChildren<Recorder>();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], &ra1);
    EXPECT_EQ(all[1], &rb);

    a.SetActive(false);
    EXPECT_EQ(root.GetComponentInChildren<Recorder>(), &rb);
    EXPECT_EQ(root.GetComponentsInChildren<Recorder>(true).size(), 2u);
    EXPECT_EQ(a1.GetComponentInParent<Recorder>(), &ra1);
}

}  // namespace
}  // namespace vr::engine
