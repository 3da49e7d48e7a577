/*
 * Steps coroutines from the frame loop, each parked on a wait recorded in its promise. The
 * await_transform overloads only store what to wait for; Start runs a routine up to its first
 * wait, and the two phase methods later test the stored waits and call Resume. A routine is ended
 * by setting its entry's id to 0, while its frame stays allocated until Sweep destroys it, which
 * happens only when no routine is being resumed.
 */
#include "platform/engine/Routine.h"

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

#include <algorithm>

namespace vr::engine {

using Promise = Routine::promise_type;

std::suspend_always Promise::await_transform(NextFrame) {
    wait = WaitKind::NextFrame;
    // Awaited in frame 7 this stores 8, and Ready compares with >=, so another frame phase in
    // frame 7 would not resume it.
    frame = runner->GetTime().frameCount() + 1;
    return {};
}

std::suspend_always Promise::await_transform(EndOfFrame) {
    wait = WaitKind::EndOfFrame;
    // Awaited in frame 7 before the end-of-frame phase, this stores 7 and the routine resumes in
    // that phase. Awaited inside the phase it stores 8, so a loop on this wait runs once a frame.
    frame = runner->GetTime().frameCount() + (runner->InEndOfFramePhase() ? 1 : 0);
    return {};
}

std::suspend_always Promise::await_transform(WaitForSeconds w) {
    wait = WaitKind::ScaledTime;
    until = runner->GetTime().time() + w.seconds;
    return {};
}

std::suspend_always Promise::await_transform(WaitForSecondsRealtime w) {
    wait = WaitKind::RealTime;
    until = runner->GetTime().unscaledTime() + w.seconds;
    return {};
}

std::suspend_always Promise::await_transform(WaitUntil w) {
    WaitOn(std::move(w.condition));
    return {};
}

std::suspend_always Promise::await_transform(Routine child) {
    // The child runs to its first wait before the parent suspends, and shares the parent's owner,
    // so StopAll ends both. Stopping only the parent by its id leaves the child running. An
    // invalid child gives an empty handle, which counts as ended.
    RoutineHandle started = runner->Start(std::move(child), owner);
    WaitOn([started] { return !started.IsRunning(); });
    return {};
}

void Promise::WaitOn(std::function<bool()> ready) {
    wait = WaitKind::Condition;
    condition = std::move(ready);
}

bool RoutineHandle::IsRunning() const {
    auto runner = runner_.lock();
    return runner && (*runner)->IsRunning(id_);
}

void RoutineHandle::Stop() const {
    if (auto runner = runner_.lock()) {
        (*runner)->Stop(id_);
    }
}

RoutineRunner::RoutineRunner(const Time& time) : time_(time), self_(std::make_shared<RoutineRunner*>(this)) {}

RoutineRunner::~RoutineRunner() {
    for (auto& e : entries_) {
        if (e.handle) {
            e.handle.destroy();
        }
    }
}

RoutineHandle RoutineRunner::Start(Routine routine, const Object* owner) {
    if (!routine.IsValid()) {
        return {};
    }
    Routine::Handle h = routine.Release();
    // The waits read the clock through the promise's runner, so it must be set before the first
    // resume.
    h.promise().runner = this;
    h.promise().owner = owner;
    std::uint64_t id = nextId_++;
    // An empty ownerLife looks expired too, so hasOwner tells a routine without an owner from one
    // whose owner is gone.
    Entry entry{id, h, owner, owner ? owner->LifeToken() : std::weak_ptr<bool>{}, owner != nullptr};
    entries_.push_back(std::move(entry));
    Resume(entries_.size() - 1);
    Sweep();
    return RoutineHandle(id, self_);
}

void RoutineRunner::Stop(std::uint64_t id) {
    for (auto& e : entries_) {
        if (e.id == id) {
            e.id = 0;
        }
    }
    Sweep();
}

void RoutineRunner::StopAll(const Object* owner) {
    for (auto& e : entries_) {
        // Ownerless routines are skipped, so a null owner stops nothing.
        if (e.hasOwner && e.owner == owner) {
            e.id = 0;
        }
    }
    Sweep();
}

bool RoutineRunner::IsRunning(std::uint64_t id) const {
    // Ended entries keep id 0 until swept; without this test an empty handle would match them.
    return id != 0 &&
           std::any_of(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
}

std::size_t RoutineRunner::RunningCount() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.id != 0; }));
}

void RoutineRunner::Resume(std::size_t index) {
    // The entry may move while the routine runs (it can start others), so
    // only the handle is held across the resume.
    Routine::Handle h = entries_[index].handle;
    std::uint64_t id = entries_[index].id;
    auto& p = h.promise();
    p.wait = Routine::WaitKind::None;
    p.condition = nullptr;
    // While depth_ is above zero Sweep does nothing, so a routine that stops itself does not have
    // its frame destroyed under it.
    ++depth_;
    h.resume();
    --depth_;
    if (h.done()) {
        if (p.error) {
            ReportUnhandledException(p.error, "routine");
        }
        for (auto& e : entries_) {
            if (e.id == id && e.handle == h) {
                e.id = 0;
            }
        }
    }
}

bool RoutineRunner::Ready(const Routine::promise_type& p) const {
    switch (p.wait) {
        case Routine::WaitKind::None:
        case Routine::WaitKind::NextFrame:
            return time_.frameCount() >= p.frame;
        case Routine::WaitKind::EndOfFrame:
            // Only RunEndOfFramePhase resumes these, by its own frame test.
            return false;
        case Routine::WaitKind::ScaledTime:
            return time_.time() >= p.until;
        case Routine::WaitKind::RealTime:
            return time_.unscaledTime() >= p.until;
        case Routine::WaitKind::Condition:
            return !p.condition || p.condition();
    }
    return false;
}

void RoutineRunner::RunFramePhase() {
    // Routines started during this phase already ran to their first wait.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.id == 0) {
            continue;
        }
        // Catches an owner destroyed without StopAll; the routine is ended before its promise is
        // tested or resumed.
        if (e.hasOwner && e.ownerLife.expired()) {
            e.id = 0;
            continue;
        }
        auto& p = e.handle.promise();
        if (p.wait != Routine::WaitKind::EndOfFrame && Ready(p)) {
            Resume(i);
        }
    }
    Sweep();
}

void RoutineRunner::RunEndOfFramePhase() {
    inEndOfFrame_ = true;
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.id == 0 || (e.hasOwner && e.ownerLife.expired())) {
            e.id = 0;
            continue;
        }
        auto& p = e.handle.promise();
        if (p.wait == Routine::WaitKind::EndOfFrame && time_.frameCount() >= p.frame) {
            Resume(i);
        }
    }
    inEndOfFrame_ = false;
    Sweep();
}

void RoutineRunner::Sweep() {
    if (depth_ > 0) {
        return;
    }
    auto dead =
        std::stable_partition(entries_.begin(), entries_.end(), [](const Entry& e) { return e.id != 0; });
    // Handles are copied out and the dead entries erased before any destroy, so a Stop called from
    // a destructor re-enters Sweep on a consistent list and cannot destroy a frame twice.
    std::vector<Routine::Handle> doomed;
    for (auto it = dead; it != entries_.end(); ++it) {
        doomed.push_back(it->handle);
    }
    entries_.erase(dead, entries_.end());
    // Destroying a frame runs its locals' destructors, which may stop others.
    for (auto h : doomed) {
        h.destroy();
    }
}

}  // namespace vr::engine
