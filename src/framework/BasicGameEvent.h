#pragma once

// Shared event assets and their listeners: the one mechanism behind
// GameEvent, the typed events and the generic events.
//
// Invariants:
// - An event's listener list holds a listener object at most once (by
//   identity) in registration order; it starts empty at every run and is
//   never stored with the asset. The event owns none of its listeners.
// - Raise walks the live list (no copy, no allocation) and calls every
//   listener with the same arguments. An actual change to the list during the
//   raise (a new listener registered, a present one unregistered) makes the
//   raise throw InvalidOperationError right after the response that made it;
//   the change stays and later listeners are not called. Registering a
//   present listener or unregistering an absent one changes nothing.
// - Everything runs on the main thread; there is no lock.

#include "framework/EventParam.h"
#include "framework/ResponseList.h"
#include "platform/engine/Asset.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vr {

namespace detail {
[[noreturn]] void ThrowListenersChangedDuringRaise(const std::string& eventName);
[[noreturn]] void ThrowListenerWithoutResponseList();
}  // namespace detail

// What an event calls when it is raised.
template <class... Args>
class IBasicGameEventListener {
public:
    virtual ~IBasicGameEventListener() = default;
    virtual void OnEventRaised(EventParam<Args>... args) = 0;

protected:
    IBasicGameEventListener() = default;
    IBasicGameEventListener(const IBasicGameEventListener&) = default;
    IBasicGameEventListener& operator=(const IBasicGameEventListener&) = default;
};

template <class... Args>
class BasicGameEventListener;

// A shared event asset whose raise carries the arguments Args.
template <class... Args>
class BasicGameEvent : public engine::Asset {
public:
    using Listener = IBasicGameEventListener<Args...>;

    BasicGameEvent() = default;

    void Raise(RaiseParam<Args>... args);

    void RegisterListener(Listener& listener);
    void UnregisterListener(Listener& listener);

    std::size_t ListenerCount() const { return listeners_.size(); }
    bool HasListener(const Listener& listener) const {
        for (const Entry& e : listeners_) {
            if (e.listener == &listener) {
                return true;
            }
        }
        return false;
    }

private:
    // `plain` is the same object when it is the plain listener class, whose
    // OnEventRaised (final) only invokes its response list: the raise then
    // invokes that list directly instead of through a virtual call.
    struct Entry {
        Listener* listener;
        BasicGameEventListener<Args...>* plain;
    };

    std::vector<Entry> listeners_;
    std::uint64_t version_ = 0;
};

// The plain listener object: binds one event asset to a response list, which
// it invokes unchanged on every raise. It owns neither; `GameEvent` records
// the asset it was made for, and dispatch uses only `Event`.
template <class... Args>
class BasicGameEventListener : public IBasicGameEventListener<Args...> {
public:
    using EventType = BasicGameEvent<Args...>;
    using ResponseType = ResponseList<Args...>;

    BasicGameEventListener() = default;
    BasicGameEventListener(EventType* gameEvent, ResponseType& event) : GameEvent(gameEvent), Event(&event) {}

    void OnEventRaised(EventParam<Args>... args) final {
        if (Event == nullptr) {
            detail::ThrowListenerWithoutResponseList();
        }
        Event->Invoke(args...);
    }

    EventType* GameEvent = nullptr;
    ResponseType* Event = nullptr;
};

template <class... Args>
void BasicGameEvent<Args...>::Raise(RaiseParam<Args>... args) {
    // Every change to the list moves version_ on, so while it stands still the
    // list's storage and length are those of the start of the walk.
    const std::uint64_t version = version_;
    const Entry* const entries = listeners_.data();
    const std::size_t count = listeners_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Entry& e = entries[i];
        if (e.plain != nullptr) {
            ResponseList<Args...>* responses = e.plain->Event;
            if (responses == nullptr) {
                detail::ThrowListenerWithoutResponseList();
            }
            responses->Invoke(args...);
        } else {
            e.listener->OnEventRaised(args...);
        }
        if (version_ != version) {
            detail::ThrowListenersChangedDuringRaise(Name());
        }
    }
}

template <class... Args>
void BasicGameEvent<Args...>::RegisterListener(Listener& listener) {
    if (HasListener(listener)) {
        return;
    }
    listeners_.push_back({&listener, dynamic_cast<BasicGameEventListener<Args...>*>(&listener)});
    ++version_;
}

template <class... Args>
void BasicGameEvent<Args...>::UnregisterListener(Listener& listener) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
        if (it->listener == &listener) {
            listeners_.erase(it);
            ++version_;
            return;
        }
    }
}

// A listener class made only without arguments; its users set `GameEvent`
// and `Event` right after construction.
template <class... Args>
class FieldSetGameEventListener : public BasicGameEventListener<Args...> {
public:
    FieldSetGameEventListener() = default;
};

// The event, listener interface and listener classes that match a response
// list's argument types, so a typed event is declared from its response list:
//   using GameEventInt = EventOf<CueEventOfInt>;
template <class Responses>
struct ResponseTraits;
template <class... Args>
struct ResponseTraits<ResponseList<Args...>> {
    using Event = BasicGameEvent<Args...>;
    using Interface = IBasicGameEventListener<Args...>;
    using Listener = BasicGameEventListener<Args...>;
    using FieldSetListener = FieldSetGameEventListener<Args...>;
};
template <class Responses>
using EventOf = typename ResponseTraits<Responses>::Event;
template <class Responses>
using ListenerInterfaceOf = typename ResponseTraits<Responses>::Interface;
template <class Responses>
using ListenerOf = typename ResponseTraits<Responses>::Listener;
template <class Responses>
using FieldSetListenerOf = typename ResponseTraits<Responses>::FieldSetListener;

// The cached listener of a listening component: made on first use from the
// component's event-asset field and response-list field, the same object on
// every later use, so repeated enable and disable never registers twice.
// Copying the owner (instantiating a template) leaves the copy's cache empty,
// so a copy never dispatches into the original's response list.
template <class ListenerT>
class LazyListener {
public:
    LazyListener() = default;
    LazyListener(const LazyListener&) {}
    LazyListener& operator=(const LazyListener&) { return *this; }

    template <class EventT, class ResponsesT>
    ListenerT& Get(EventT* gameEvent, ResponsesT& event) {
        if (!listener_) {
            listener_.emplace();
            listener_->GameEvent = gameEvent;
            listener_->Event = &event;
        }
        return *listener_;
    }

    bool IsMade() const { return listener_.has_value(); }

private:
    std::optional<ListenerT> listener_;
};

// Raises an event field that may be left unbound (optional requests such as the tap sound).
template <class E, class... A>
void RaiseIf(E* event, A&&... args) {
    if (event) {
        event->Raise(std::forward<A>(args)...);
    }
}

}  // namespace vr
