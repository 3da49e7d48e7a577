#pragma once

#include "platform/engine/Log.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vr::ui {

// Loads things by address asynchronously: a request's completion callback
// runs on a later frame (at the next Pump), never inside Request, so callers
// see the same order with a slow backend and an instant one. Loaded values
// are cached by address; a failed load calls back with null and is retried
// by the next request.
template <class T>
class AddressLoader {
public:
    using Backend = std::function<std::optional<T>(const std::string& address)>;
    using Done = std::function<void(const T*)>;

    explicit AddressLoader(std::string kind) : kind_(std::move(kind)) {}

    void SetBackend(Backend backend) { backend_ = std::move(backend); }

    void Request(const std::string& address, Done done) { queued_.emplace_back(address, std::move(done)); }

    // Completes every request made before this call.
    void Pump() {
        if (queued_.empty()) {
            return;
        }
        auto batch = std::move(queued_);
        queued_.clear();
        for (auto& [address, done] : batch) {
            const T* value = Load(address);
            if (done) {
                done(value);
            }
        }
    }

    const T* Find(const std::string& address) const {
        const auto it = cache_.find(address);
        return it == cache_.end() ? nullptr : &it->second;
    }
    // Puts a value under an address, as if it had been loaded.
    void Store(const std::string& address, T value) { cache_.insert_or_assign(address, std::move(value)); }
    std::size_t PendingCount() const { return queued_.size(); }

private:
    const T* Load(const std::string& address) {
        if (const T* cached = Find(address)) {
            return cached;
        }
        std::optional<T> loaded;
        if (!address.empty() && backend_) {
            loaded = backend_(address);
        }
        if (!loaded) {
            engine::Log::Warning("No " + kind_ + " at address '" + address + "'");
            return nullptr;
        }
        return &cache_.insert_or_assign(address, std::move(*loaded)).first->second;
    }

    std::string kind_;
    Backend backend_;
    std::vector<std::pair<std::string, Done>> queued_;
    std::map<std::string, T, std::less<>> cache_;
};

}  // namespace vr::ui
