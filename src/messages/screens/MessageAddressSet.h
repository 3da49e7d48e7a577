#pragma once

// A set of message addresses, for bookkeeping that looks up every message of
// a long history at each change of it: the table stays from one fill to the
// next, so a refill of the same size allocates nothing, and an address is
// found in a probe or two of a flat table.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vr {

class MessageAddressSet {
public:
    // Empties the set, with room for `count` addresses.
    void Reset(std::size_t count) {
        const std::size_t size = std::bit_ceil(std::max<std::size_t>(16, count * 2));
        count_ = 0;
        if (table_.size() == size) {
            std::memset(table_.data(), 0, table_.size() * sizeof(std::uintptr_t));
        } else {
            table_.assign(size, kEmpty);
            shift_ = 64 - std::countr_zero(size);
        }
    }
    // False for none and for an address already in.
    bool Insert(const void* address) {
        if (!address) {
            return false;
        }
        if ((count_ + 1) * 2 > table_.size()) {
            Grow();
        }
        const auto key = reinterpret_cast<std::uintptr_t>(address);
        for (std::size_t at = Start(key);; at = (at + 1) & (table_.size() - 1)) {
            if (table_[at] == key) {
                return false;
            }
            if (table_[at] == kEmpty) {
                table_[at] = key;
                ++count_;
                return true;
            }
        }
    }
    bool Contains(const void* address) const {
        if (!address || table_.empty()) {
            return false;
        }
        const auto key = reinterpret_cast<std::uintptr_t>(address);
        for (std::size_t at = Start(key);; at = (at + 1) & (table_.size() - 1)) {
            if (table_[at] == key) {
                return true;
            }
            if (table_[at] == kEmpty) {
                return false;
            }
        }
    }

private:
    // More addresses than the reset made room for: a table twice as large, at most half full.
    [[gnu::noinline]] void Grow() {
        const std::vector<std::uintptr_t> held = std::move(table_);
        table_.clear();
        Reset(std::max<std::size_t>(count_ + 1, held.size()));
        for (const std::uintptr_t key : held) {
            if (key != kEmpty) {
                Insert(reinterpret_cast<const void*>(key));
            }
        }
    }
    // Fibonacci hashing: heap addresses differ mostly in their middle bits.
    std::size_t Start(std::uintptr_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
    }

    // Addresses as numbers, none as zero (kEmpty): a refill clears the table as one block.
    static constexpr std::uintptr_t kEmpty = 0;
    std::vector<std::uintptr_t> table_;
    std::size_t count_ = 0;
    int shift_ = 64;
};

}  // namespace vr
