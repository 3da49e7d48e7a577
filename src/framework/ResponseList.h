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
// in the order added. A callback added during an invoke is first called by
// the next invoke; one removed during an invoke is not called after its
// removal. Invoke allocates nothing. Exceptions from a callback end the
// invoke and go up to the caller.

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
    ResponseList(const ResponseList& other) : persistent_(other.persistent_), nextId_(other.nextId_) {
        Compact(persistent_);
    }
    // Not to be called from inside this list's own invoke.
    ResponseList& operator=(const ResponseList& other) {
        if (this != &other) {
            ResponseList copy(other);
            persistent_ = std::move(copy.persistent_);
            runtime_.clear();
            nextId_ = std::max(nextId_, other.nextId_);
            dirty_ = false;
        }
        return *this;
    }

    // A callback wired with the scene.
    ResponseHandle AddPersistentListener(Callback callback) { return AddCallback(persistent_, std::move(callback)); }

    // A run-time callback; remove it with the handle returned.
    ResponseHandle AddListener(Callback callback) { return AddCallback(runtime_, std::move(callback)); }

    // A run-time callback that calls owner->*Method. The pair (owner, Method)
    // identifies it, so the owner can remove it without keeping a handle:
    //   SparkSelectedEvent.AddListener<&ForgeScreen::OnSparkSelected>(this);
    template <auto Method, class Owner>
        requires std::is_invocable_v<decltype(Method), Owner*, EventParam<Args>...>
    ResponseHandle AddListener(Owner* owner) {
        Entry e;
        e.call = &MemberThunk<Method, Owner>;
        e.target = static_cast<void*>(owner);
        e.id = nextId_++;
        runtime_.push_back(std::move(e));
        return {runtime_.back().id};
    }

    // Removes the callback of that handle; an unknown handle changes nothing.
    void RemoveListener(ResponseHandle handle) {
        if (!handle) {
            return;
        }
        for (auto* list : {&persistent_, &runtime_}) {
            for (Entry& e : *list) {
                if (e.call && e.id == handle.id) {
                    Remove(*list, e);
                    return;
                }
            }
        }
    }

    // Removes every run-time callback that calls owner->*Method.
    template <auto Method, class Owner>
    void RemoveListener(Owner* owner) {
        const Thunk call = &MemberThunk<Method, Owner>;
        const void* target = static_cast<void*>(owner);
        for (Entry& e : runtime_) {
            if (e.call == call && e.target == target) {
                e.call = nullptr;
                dirty_ = true;
            }
        }
        if (depth_ == 0) {
            Compact(runtime_);
        }
    }

    // Removes the run-time callbacks; the scene-wired ones stay.
    void RemoveAllListeners() {
        MarkAll(runtime_);
        if (depth_ == 0) {
            Compact(runtime_);
        }
    }

    void Invoke(EventParam<Args>... args) {
        InvokeScope scope(*this);
        InvokeAll(persistent_, args...);
        InvokeAll(runtime_, args...);
    }

    // Callbacks that an invoke would call, scene-wired and run-time.
    std::size_t Count() const { return Live(persistent_) + Live(runtime_); }
    std::size_t PersistentCount() const { return Live(persistent_); }

private:
    using Thunk = void (*)(void*, EventParam<Args>...);

    // A removed entry keeps its slot (call is null) until no invoke is
    // running, so indices and callables stay valid while one is.
    struct Entry {
        Thunk call = nullptr;
        void* target = nullptr;
        std::uint64_t id = 0;
        std::shared_ptr<Callback> callback;
    };

    struct InvokeScope {
        explicit InvokeScope(ResponseList& list) : list_(list) { ++list_.depth_; }
        ~InvokeScope() {
            if (--list_.depth_ == 0 && list_.dirty_) {
                list_.Compact(list_.persistent_);
                list_.Compact(list_.runtime_);
            }
        }
        InvokeScope(const InvokeScope&) = delete;
        InvokeScope& operator=(const InvokeScope&) = delete;
        ResponseList& list_;
    };

    static void CallbackThunk(void* target, EventParam<Args>... args) { (*static_cast<Callback*>(target))(args...); }

    template <auto Method, class Owner>
    static void MemberThunk(void* target, EventParam<Args>... args) {
        std::invoke(Method, static_cast<Owner*>(target), args...);
    }

    ResponseHandle AddCallback(std::vector<Entry>& list, Callback callback) {
        if (!callback) {
            return {};
        }
        Entry e;
        e.callback = std::make_shared<Callback>(std::move(callback));
        e.call = &CallbackThunk;
        e.target = e.callback.get();
        e.id = nextId_++;
        list.push_back(std::move(e));
        return {list.back().id};
    }

    void InvokeAll(std::vector<Entry>& list, EventParam<Args>... args) {
        const std::size_t count = list.size();
        for (std::size_t i = 0; i < count; ++i) {
            const Thunk call = list[i].call;
            if (call) {
                call(list[i].target, args...);
            }
        }
    }

    void Remove(std::vector<Entry>& list, Entry& e) {
        e.call = nullptr;
        dirty_ = true;
        if (depth_ == 0) {
            Compact(list);
        }
    }

    void MarkAll(std::vector<Entry>& list) {
        for (Entry& e : list) {
            if (e.call) {
                e.call = nullptr;
                dirty_ = true;
            }
        }
    }

    void Compact(std::vector<Entry>& list) {
        std::erase_if(list, IsDead);
        dirty_ = std::any_of(persistent_.begin(), persistent_.end(), IsDead) ||
                 std::any_of(runtime_.begin(), runtime_.end(), IsDead);
    }

    static bool IsDead(const Entry& e) { return e.call == nullptr; }

    static std::size_t Live(const std::vector<Entry>& list) {
        return static_cast<std::size_t>(std::count_if(list.begin(), list.end(), [](const Entry& e) { return e.call; }));
    }

    std::vector<Entry> persistent_;
    std::vector<Entry> runtime_;
    std::uint64_t nextId_ = 1;
    int depth_ = 0;
    bool dirty_ = false;
};

}  // namespace vr
