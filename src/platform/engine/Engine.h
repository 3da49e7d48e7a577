#pragma once

// The engine core: one scene, the shared assets, the clocks, the routines and
// the frame loop. Every callback of the game runs on the thread that calls
// Frame(); there are no worker threads.
//
// One frame, in order:
//   1. Platform hooks (stand-ins of platform services deliver answers)
//   2. Input hooks (touch, mouse and scripted input)
//   3. Main-thread queue (continuations of tasks that finished)
//   4. Start of newly enabled components
//   5. Update
//   6. Routines waiting for the next frame, a time or a condition
//   7. LateUpdate
//   8. Layout hooks
//   9. Render hooks
//  10. Routines waiting for the end of the frame
//  11. Deferred destruction of nodes and components

#include "platform/engine/Asset.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <vector>

namespace vr::engine {

enum class FramePhase { Platform, Input, Layout, Render };

class Engine {
public:
    using Hook = std::function<void()>;

    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Time& GetTime() { return time_; }
    const Time& GetTime() const { return time_; }
    AssetRegistry& Assets() { return assets_; }
    RoutineRunner& Routines() { return routines_; }
    Scene& GetScene() { return scene_; }

    // Hooks run in the order added within their phase; one added while its
    // phase runs first runs in the next frame, one removed runs no more.
    std::uint64_t AddHook(FramePhase phase, Hook hook);
    void RemoveHook(std::uint64_t id);

    // Runs one frame that lasted unscaledDelta seconds of real time.
    void Frame(float unscaledDelta);
    void RunFrames(int count, float unscaledDelta);
    // Runs frames until the predicate holds or the frame budget is spent;
    // returns whether it held.
    bool RunUntil(const std::function<bool()>& done, int maxFrames, float unscaledDelta);

    // Brings the shared assets up (scene load) and down (scene unload).
    void LoadScene();
    void UnloadScene();

    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

private:
    void RunHooks(FramePhase phase);

    Time time_;
    AssetRegistry assets_;
    RoutineRunner routines_;
    Scene scene_;
    // A deque: a hook may add hooks while it runs without moving itself.
    std::map<FramePhase, std::deque<std::pair<std::uint64_t, Hook>>> hooks_;
    std::uint64_t nextHookId_ = 1;
    int hookRuns_ = 0;            // phases running now (a removal then only blanks the id)
    bool hooksRemoved_ = false;
    bool quitRequested_ = false;
};

}  // namespace vr::engine
