#pragma once

// A key-to-value map kept as two parallel lists so that it can be authored
// and stored with a component's or asset's data. Entry i is Keys[i] with
// Values[i]; the two lists always have the same length. Lookups find the
// first entry with the key, by the key type's own equality.

#include "platform/engine/Log.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace vr {

template <class KeyType, class ValueType>
class SerializableDict {
public:
    std::vector<KeyType> Keys;
    std::vector<ValueType> Values;

    // Appends the pair; a key already present is not looked for.
    void Add(KeyType key, ValueType value) {
        Keys.push_back(std::move(key));
        Values.push_back(std::move(value));
    }

    // Removes the first entry with the key; an absent key is logged as an
    // error and changes nothing.
    void Remove(const KeyType& key) {
        const auto it = std::find(Keys.begin(), Keys.end(), key);
        if (it == Keys.end()) {
            std::ostringstream text;
            text << "Error - could not find key " << key << " in SerializableDict.";
            engine::Log::Error(text.str());
            return;
        }
        const auto index = std::distance(Keys.begin(), it);
        Keys.erase(it);
        Values.erase(Values.begin() + index);
    }

    int Count() const { return static_cast<int>(Keys.size()); }

    void Clear() {
        Keys.clear();
        Values.clear();
    }

    bool ContainsKey(const KeyType& key) const {
        return std::find(Keys.begin(), Keys.end(), key) != Keys.end();
    }

    // The value of the first entry with the key, or the default value when
    // the key is absent.
    ValueType operator[](const KeyType& key) const {
        const auto it = std::find(Keys.begin(), Keys.end(), key);
        if (it == Keys.end()) {
            return ValueType{};
        }
        return Values[static_cast<std::size_t>(std::distance(Keys.begin(), it))];
    }

    // Replaces the value of the first entry with the key, or appends the pair
    // when the key is absent, so a read by key returns what was written.
    void Set(const KeyType& key, ValueType value) {
        const auto it = std::find(Keys.begin(), Keys.end(), key);
        if (it == Keys.end()) {
            Add(key, std::move(value));
            return;
        }
        Values[static_cast<std::size_t>(std::distance(Keys.begin(), it))] = std::move(value);
    }
};

}  // namespace vr
