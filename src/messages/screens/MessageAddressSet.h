#pragma once

// A set of message addresses, for bookkeeping that looks up every message of
// a long history at each change of it: the table stays from one fill to the
// next, so a refill of the same size allocates nothing, and an address is
// found in a probe or two of a flat table.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vr {

class MessageAddressSet {
public:
    // Empties the set, with room for `count` addresses.
    void Reset(std::size_t count) {
        const std::size_t size = std::bit_ceil(std::max<std::size_t>(16, count * 2));
        count_ = 0;
        if (table_.size() == size) {
            std::fill(table_.begin(), table_.end(), nullptr);
        } else {
            table_.assign(size, nullptr);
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
        for (std::size_t at = Start(address);; at = (at + 1) & (table_.size() - 1)) {
            if (table_[at] == address) {
                return false;
            }
            if (!table_[at]) {
                table_[at] = address;
                ++count_;
                return true;
            }
        }
    }
    bool Contains(const void* address) const {
        if (!address || table_.empty()) {
            return false;
        }
        for (std::size_t at = Start(address);; at = (at + 1) & (table_.size() - 1)) {
            if (table_[at] == address) {
                return true;
            }
            if (!table_[at]) {
                return false;
            }
        }
    }

private:
    // More addresses than the reset made room for: a table twice as large, at most half full.
    void Grow() {
        const std::vector<const void*> held = std::move(table_);
        table_.clear();
        Reset(std::max<std::size_t>(count_ + 1, held.size()));
        for (const void* address : held) {
            if (address) {
                Insert(address);
            }
        }
    }
    // Fibonacci hashing: heap addresses differ mostly in their middle bits.
    std::size_t Start(const void* address) const {
        return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(address) * 0x9E3779B97F4A7C15ull) >>
                                        shift_);
    }

    std::vector<const void*> table_;
    std::size_t count_ = 0;
    int shift_ = 64;
};

}  // namespace vr
