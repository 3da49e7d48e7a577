#include "platform/engine/Engine.h"

#include "platform/engine/MainThread.h"

namespace vr::engine {

Engine::Engine() : routines_(time_), scene_(*this) {}

Engine::~Engine() {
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
        std::erase_if(list, [id](const auto& entry) { return entry.first == id; });
    }
}

void Engine::RunHooks(FramePhase phase) {
    auto it = hooks_.find(phase);
    if (it == hooks_.end()) {
        return;
    }
    // Copied: a hook may add or remove hooks.
    auto list = it->second;
    for (auto& [id, hook] : list) {
        hook();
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
