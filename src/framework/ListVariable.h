#pragma once

// Shared holders of one list (or dictionary) behind `Values`, made empty on
// first read. A read hands out the held list itself, so a change made through
// it (an item added, the list cleared) is seen by every reader; nothing is
// copied except by the distinct write.
//
// Writes, by class:
// - Plain: stores the given list unchanged, none included.
// - Distinct: a new list of the given items in order, keeping the first of
//   each group of equal items; later changes to the given list do not reach
//   the variable. A write of none is ignored.
// - DistinctRequired: as Distinct, but a write of none is an ArgumentError
//   and the held list stays.
// - ReadOnly: no write; the list is changed in place.
//
// Items are equal by their type's own equality: records held by pointer
// compare by their Equals when they have one (catalogue records by their text
// id, blank ids included), else by their operator==, otherwise by identity.

#include "framework/EventParam.h"
#include "framework/FrameworkErrors.h"
#include "framework/MadeOnFirstRead.h"
#include "platform/engine/Asset.h"

#include <concepts>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace vr {

enum class ListWrite { Plain, Distinct, DistinctRequired, ReadOnly };

template <class T>
bool DistinctItemsEqual(const T& a, const T& b) {
    if constexpr (IsSharedPtr<T>::value) {
        if constexpr (requires(const typename T::element_type& e) { e.Equals(e); }) {
            if (!a || !b) {
                return a == b;
            }
            return a->Equals(*b);
        } else if constexpr (std::equality_comparable<typename T::element_type>) {
            if (!a || !b) {
                return a == b;
            }
            return *a == *b;
        } else {
            return a == b;
        }
    } else {
        return a == b;
    }
}

// The given items in order, keeping the first of each group of equal items.
template <class T>
ListRef<T> DistinctCopy(const std::vector<T>& items) {
    auto result = std::make_shared<std::vector<T>>();
    result->reserve(items.size());
    for (const T& item : items) {
        bool seen = false;
        for (const T& kept : *result) {
            if (DistinctItemsEqual(kept, item)) {
                seen = true;
                break;
            }
        }
        if (!seen) {
            result->push_back(item);
        }
    }
    return result;
}

template <class T, ListWrite Write>
class ListVariable : public engine::Asset {
public:
    using Item = T;

    ListVariable() = default;

    const ListRef<T>& Values() const { return values_.Get(); }

    void SetValues(ListRef<T> values) requires(Write != ListWrite::ReadOnly) {
        if constexpr (Write == ListWrite::Plain) {
            values_.Set(std::move(values));
        } else {
            if (!values) {
                if constexpr (Write == ListWrite::DistinctRequired) {
                    throw ArgumentError("The list variable '" + Name() + "' requires a list");
                }
                return;
            }
            values_.Set(DistinctCopy(*values));
        }
    }

private:
    MadeOnFirstRead<std::vector<T>> values_;
};

template <class T>
using DistinctListTVariable = ListVariable<T, ListWrite::Distinct>;
template <class T>
using ListTVariable = ListVariable<T, ListWrite::Plain>;

// A dictionary holder with a plain write; the dictionary is made empty on
// first read and handed out by reference like a list.
template <class K, class V>
class DictionaryVariable : public engine::Asset {
public:
    using Dictionary = std::map<K, V>;

    DictionaryVariable() = default;

    const std::shared_ptr<Dictionary>& Values() const { return values_.Get(); }
    void SetValues(std::shared_ptr<Dictionary> values) { values_.Set(std::move(values)); }

private:
    MadeOnFirstRead<Dictionary> values_;
};

}  // namespace vr
