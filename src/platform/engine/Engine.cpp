/*
 * Runs the frame loop: each frame advances the clock, then takes hooks, the main-thread queue, the
 * scene and routines through a fixed order that ends with deferred destruction. Hooks sit in one
 * list per phase under ids from 1, which leaves 0 free to mark a removed one.
 */
#include "platform/engine/Engine.h"

#include "platform/engine/MainThread.h"

namespace vr::engine {

Engine::Engine() : routines_(time_), scene_(*this) {}

Engine::~Engine() {
    // Cleared first, while the shared assets are still enabled.
    scene_.Clear();
    if (assets_.Enabled()) {
        assets_.DisableAll();
    }
}

std::uint64_t Engine::AddHook(FramePhase phase, Hook hook) {
    std::uint64_t id = nextHookId_++;
    hooks_[phase].emplace_back(id, std::move(hook));
    return id;
}

void Engine::RemoveHook(std::uint64_t id) {
    for (auto& [phase, list] : hooks_) {
        // Erasing during a run would shift entries under the loop and could destroy the hook being
        // called, so the entry is only blanked.
        if (hookRuns_ > 0) {
            for (auto& entry : list) {
                if (entry.first == id) {
                    entry.first = 0;
                    hooksRemoved_ = true;
                }
            }
        } else {
            std::erase_if(list, [id](const auto& entry) { return entry.first == id; });
        }
    }
}

void Engine::RunHooks(FramePhase phase) {
    auto it = hooks_.find(phase);
    if (it == hooks_.end()) {
        return;
    }
    auto& list = it->second;
    struct Running {
        Engine& engine;
        explicit Running(Engine& e) : engine(e) { ++engine.hookRuns_; }
        // Runs on an exception too. With nested runs, only the outermost sweeps out blanked
        // entries.
        ~Running() {
            if (--engine.hookRuns_ == 0 && engine.hooksRemoved_) {
                engine.hooksRemoved_ = false;
                for (auto& [p, l] : engine.hooks_) {
                    std::erase_if(l, [](const auto& entry) { return entry.first == 0; });
                }
            }
        }
    } running(*this);
    // The count is taken once: if one of three hooks adds a fourth, the loop still stops after
    // three.
    for (std::size_t i = 0, count = list.size(); i < count; ++i) {
        if (list[i].first != 0) {
            list[i].second();
        }
    }
}

void Engine::Frame(float unscaledDelta) {
    time_.Advance(unscaledDelta);
    RunHooks(FramePhase::Platform);
    RunHooks(FramePhase::Input);
    MainThread::Get().Drain();
    scene_.RunStart();
    scene_.RunUpdate();
    routines_.RunFramePhase();
    scene_.RunLateUpdate();
    RunHooks(FramePhase::Layout);
    RunHooks(FramePhase::Render);
    routines_.RunEndOfFramePhase();
    scene_.RunDeferredDestroy();
}

void Engine::RunFrames(int count, float unscaledDelta) {
    for (int i = 0; i < count && !quitRequested_; ++i) {
        Frame(unscaledDelta);
    }
}

bool Engine::RunUntil(const std::function<bool()>& done, int maxFrames, float unscaledDelta) {
    // Tested before each frame and once after the last, so a budget of 0 still asks once.
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) {
            return true;
        }
        Frame(unscaledDelta);
    }
    return done();
}

void Engine::LoadScene() {
    if (!assets_.Enabled()) {
        assets_.EnableAll();
    }
}

void Engine::UnloadScene() {
    scene_.Clear();
    if (assets_.Enabled()) {
        assets_.DisableAll();
    }
}

}  // namespace vr::engine
