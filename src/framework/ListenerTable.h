#pragma once

// A component's listeners as one table: each row pairs an event-asset field
// with a handler, keeps its own response list and its cached listener, so
// Enable and Disable register and unregister the very same objects. A row
// whose field is empty at Enable is skipped until the next Enable.

#include "framework/BasicGameEvent.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vr {

class ListenerTable {
public:
    // `field` is the component's own field, read at every Enable and Disable.
    template <class... Args, class F>
    void Add(BasicGameEvent<Args...>* const* field, F&& handler) {
        rows_.push_back(std::make_unique<TypedRow<Args...>>(field, std::forward<F>(handler)));
    }

    void Enable() {
        for (auto& row : rows_) {
            row->Enable();
        }
    }
    void Disable() {
        for (auto& row : rows_) {
            row->Disable();
        }
    }
    bool Empty() const { return rows_.empty(); }

private:
    struct Row {
        virtual ~Row() = default;
        virtual void Enable() = 0;
        virtual void Disable() = 0;
    };

    template <class... Args>
    struct TypedRow final : Row {
        template <class F>
        TypedRow(BasicGameEvent<Args...>* const* f, F&& h) : field(f), handler(std::forward<F>(h)) {}

        void Enable() override {
            registered = *field;
            if (!registered) {
                return;
            }
            response = responses.AddListener(handler);
            registered->RegisterListener(listener.Get(registered, responses));
        }
        void Disable() override {
            if (!registered) {
                return;
            }
            registered->UnregisterListener(listener.Get(registered, responses));
            responses.RemoveListener(response);
            registered = nullptr;
        }

        BasicGameEvent<Args...>* const* field;
        std::function<void(EventParam<Args>...)> handler;
        BasicGameEvent<Args...>* registered = nullptr;
        ResponseList<Args...> responses;
        ResponseHandle response;
        LazyListener<BasicGameEventListener<Args...>> listener;
    };

    std::vector<std::unique_ptr<Row>> rows_;
};

}  // namespace vr
