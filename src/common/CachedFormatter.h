#pragma once

#include "common/IVaultreachNumberFormatter.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

namespace vr {

// Remembers the last texts a formatter produced, per width. The flag is not
// part of the key: the first request for a (width, number) pair decides the
// text later requests get with either flag. When one width's table grows past
// `maxCacheSize`, the oldest number added at any width is dropped from every
// width, so a table can stay above the size until its own old numbers come up.
// A formatter error caches nothing. Main thread only.
template <class T>
class CachedFormatter final : public IVaultreachNumberFormatter<T> {
public:
    CachedFormatter(std::unique_ptr<IVaultreachNumberFormatter<T>> formatter, std::int32_t maxCacheSize)
        : formatter_(std::move(formatter)), maxCacheSize_(maxCacheSize) {}

    std::string Format(const T& number, std::int32_t maxNonFormattedLength,
                       bool truncateZeroDecimals) override {
        const auto lengthIt = numberCache_.find(maxNonFormattedLength);
        if (lengthIt != numberCache_.end()) {
            const auto hit = lengthIt->second.find(number);
            if (hit != lengthIt->second.end())
                return hit->second;
        }
        std::string text = formatter_->Format(number, maxNonFormattedLength, truncateZeroDecimals);
        AddToCache(number, maxNonFormattedLength, text);
        return text;
    }

    // Cached text for a (width, number) pair, without formatting; for tests
    // and diagnostics.
    const std::string* Find(const T& number, std::int32_t maxNonFormattedLength) const {
        const auto lengthIt = numberCache_.find(maxNonFormattedLength);
        if (lengthIt == numberCache_.end())
            return nullptr;
        const auto hit = lengthIt->second.find(number);
        return hit == lengthIt->second.end() ? nullptr : &hit->second;
    }

private:
    void AddToCache(const T& number, std::int32_t maxNonFormattedLength, const std::string& text) {
        listOfCachedNumbers_.push_back(number);
        auto& forLength = numberCache_[maxNonFormattedLength];
        forLength.insert_or_assign(number, text);
        if (static_cast<std::int64_t>(forLength.size()) > maxCacheSize_)
            RemoveOldestNumberFromCache();
    }

    void RemoveOldestNumberFromCache() {
        if (listOfCachedNumbers_.empty())
            return;
        const T oldest = std::move(listOfCachedNumbers_.front());
        listOfCachedNumbers_.pop_front();
        for (auto& [length, numbers] : numberCache_)
            numbers.erase(oldest);
    }

    std::unique_ptr<IVaultreachNumberFormatter<T>> formatter_;
    std::unordered_map<std::int32_t, std::unordered_map<T, std::string>> numberCache_;
    std::list<T> listOfCachedNumbers_;
    std::int32_t maxCacheSize_;
};

}  // namespace vr
