#pragma once

// The engine's response list: an ordered list of callbacks with fixed
// argument types that a component holds in a field and hands to its event
// listeners. It holds two kinds of callbacks:
// - scene-wired ones, added by the composition root with
//   AddPersistentListener; they are copied when the list is copied;
// - run-time ones, added and removed by the owning component (its handler
//   method, or any callable); they belong to one list and are never copied.
//
// Invoke calls the scene-wired callbacks, then the run-time ones, each group
// in the order added. Scene wiring is done before the list is first invoked. A callback added during an
// invoke is first called by the next invoke; one removed during an invoke is not called after its removal.
// Invoke allocates nothing. Exceptions from a callback end the invoke and go up to the caller.

#include "framework/EventParam.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace vr {

// Identifies one callback added to a response list, so that its owner can
// remove exactly that callback later.
struct ResponseHandle {
    std::uint64_t id = 0;

    explicit operator bool() const { return id != 0; }
    bool operator==(const ResponseHandle&) const = default;
};

template <class... Args>
class ResponseList {
public:
    using Callback = std::function<void(EventParam<Args>...)>;

    ResponseList() = default;
    ResponseList(const ResponseList& other) { CopySceneWired(other); }
    // Not to be called from inside this list's own invoke.
    ResponseList& operator=(const ResponseList& other) {
        if (this != &other) {
            slots_.clear();
            infos_.clear();
            persistentCount_ = 0;
            CopySceneWired(other);
        }
        return *this;
    }

    // A callback wired with the scene: any callable taking the arguments.
    // Scene wiring happens before the list is invoked, never during an invoke.
    template <class F>
    requires std::is_invocable_v < std::decay_t<F>
    &, EventParam<Args>... > ResponseHandle AddPersistentListener(F&& callback) {
        return AddCallable(true, std::forward<F>(callback));
    }

    // A run-time callback; remove it with the handle returned.
    template <class F>
    requires std::is_invocable_v < std::decay_t<F>
    &, EventParam<Args>... > ResponseHandle AddListener(F&& callback) {
        return AddCallable(false, std::forward<F>(callback));
    }

    // A run-time callback that calls owner->*Method. The pair (owner, Method)
    // identifies it, so the owner can remove it without keeping a handle:
    //   SparkSelectedEvent.AddListener<&ForgeScreen::OnSparkSelected>(this);
    template <auto Method, class Owner>
    requires std::is_invocable_v<decltype(Method), Owner*, EventParam<Args>...> ResponseHandle
    AddListener(Owner* owner) {
        return Append(false, {&MemberThunk<Method, Owner>, static_cast<void*>(owner)}, nullptr);
    }

    // Removes the callback of that handle; an unknown handle changes nothing.
    void RemoveListener(ResponseHandle handle) {
        if (!handle) {
            return;
        }
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            if (slots_[i].call && infos_[i].id == handle.id) {
                Kill(i);
                break;
            }
        }
        CompactIfIdle();
    }

    // Removes every run-time callback that calls owner->*Method.
    template <auto Method, class Owner>
    void RemoveListener(Owner* owner) {
        const Thunk call = &MemberThunk<Method, Owner>;
        const void* target = static_cast<void*>(owner);
        for (std::size_t i = persistentCount_; i < slots_.size(); ++i) {
            if (slots_[i].call == call && slots_[i].target == target) {
                Kill(i);
            }
        }
        CompactIfIdle();
    }

    // Removes the run-time callbacks; the scene-wired ones stay.
    void RemoveAllListeners() {
        for (std::size_t i = persistentCount_; i < slots_.size(); ++i) {
            Kill(i);
        }
        CompactIfIdle();
    }

    void Invoke(EventParam<Args>... args) {
        InvokeScope scope(*this);
        const std::size_t count = slots_.size();
        for (std::size_t i = 0; i < count; ++i) {
            const Slot slot = slots_[i];
            if (slot.call) {
                slot.call(slot.target, args...);
            }
        }
    }

    // Callbacks that an invoke would call, scene-wired and run-time.
    std::size_t Count() const { return Live(0, slots_.size()); }
    std::size_t PersistentCount() const { return Live(0, persistentCount_); }

private:
    using Thunk = void (*)(void*, EventParam<Args>...);

    // What an invoke reads, kept small and apart from the bookkeeping. A
    // removed slot keeps its place (call is null) until no invoke is running,
    // so indices and callables stay valid while one is.
    struct Slot {
        Thunk call = nullptr;
        void* target = nullptr;
    };
    struct Info {
        std::uint64_t id = 0;
        std::shared_ptr<void> callable;
    };

    struct InvokeScope {
        explicit InvokeScope(ResponseList& list) : list_(list) { ++list_.depth_; }
        ~InvokeScope() {
            if (--list_.depth_ == 0 && list_.dirty_) [[unlikely]] {
                list_.Compact();
            }
        }
        InvokeScope(const InvokeScope&) = delete;
        InvokeScope& operator=(const InvokeScope&) = delete;
        ResponseList& list_;
    };

    template <class Held>
    static void CallableThunk(void* target, EventParam<Args>... args) {
        (*static_cast<Held*>(target))(args...);
    }

    template <auto Method, class Owner>
    static void MemberThunk(void* target, EventParam<Args>... args) {
        std::invoke(Method, static_cast<Owner*>(target), args...);
    }

    // The callable is held on its own, so slots can move without moving it.
    template <class F>
    ResponseHandle AddCallable(bool sceneWired, F&& callback) {
        using Held = std::decay_t<F>;
        if constexpr (std::is_constructible_v<bool, const Held&>) {
            if (!static_cast<bool>(callback)) {
                return {};
            }
        }
        auto held = std::make_shared<Held>(std::forward<F>(callback));
        void* target = held.get();
        return Append(sceneWired, {&CallableThunk<Held>, target}, std::move(held));
    }

    ResponseHandle Append(bool sceneWired, Slot slot, std::shared_ptr<void> callable) {
        const Info info{nextId_++, std::move(callable)};
        if (sceneWired) {
            slots_.insert(slots_.begin() + static_cast<std::ptrdiff_t>(persistentCount_), slot);
            infos_.insert(infos_.begin() + static_cast<std::ptrdiff_t>(persistentCount_), info);
            ++persistentCount_;
        } else {
            slots_.push_back(slot);
            infos_.push_back(info);
        }
        return {info.id};
    }

    void CopySceneWired(const ResponseList& other) {
        for (std::size_t i = 0; i < other.persistentCount_; ++i) {
            if (other.slots_[i].call) {
                slots_.push_back(other.slots_[i]);
                infos_.push_back(other.infos_[i]);
                ++persistentCount_;
            }
        }
        nextId_ = std::max(nextId_, other.nextId_);
    }

    void Kill(std::size_t i) {
        if (slots_[i].call) {
            slots_[i].call = nullptr;
            dirty_ = true;
        }
    }

    void CompactIfIdle() {
        if (depth_ == 0 && dirty_) {
            Compact();
        }
    }

    [[gnu::noinline]] void Compact() {
        std::size_t kept = 0;
        std::size_t keptPersistent = 0;
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            if (slots_[i].call) {
                slots_[kept] = slots_[i];
                infos_[kept] = std::move(infos_[i]);
                if (i < persistentCount_) {
                    ++keptPersistent;
                }
                ++kept;
            }
        }
        slots_.resize(kept);
        infos_.resize(kept);
        persistentCount_ = keptPersistent;
        dirty_ = false;
    }

    std::size_t Live(std::size_t from, std::size_t to) const {
        std::size_t n = 0;
        for (std::size_t i = from; i < to; ++i) {
            n += slots_[i].call ? 1 : 0;
        }
        return n;
    }

    std::vector<Slot> slots_;
    std::vector<Info> infos_;
    std::size_t persistentCount_ = 0;
    std::uint64_t nextId_ = 1;
    int depth_ = 0;
    bool dirty_ = false;
};

}  // namespace vr
