#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>

namespace vr {

// One row of an enum's name table: the value's name as stored data writes it.
template <class E>
struct EnumName {
    std::string_view Name;
    E Value;
};

// An enum value from its stored name, compared exactly (case included), or
// from a key of decimal digits naming one of the table's values by number.
// Numbers the table does not list give none, so no value outside the enum
// ever reaches a record.
template <class E, std::size_t N>
constexpr std::optional<E> EnumFromName(const std::array<EnumName<E>, N>& names, std::string_view key) {
    for (const auto& row : names) {
        if (row.Name == key) {
            return row.Value;
        }
    }
    if (key.empty() || key.front() < '0' || key.front() > '9') {
        return std::nullopt;
    }
    std::underlying_type_t<E> number{};
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), number);
    if (error != std::errc() || end != key.data() + key.size()) {
        return std::nullopt;
    }
    for (const auto& row : names) {
        if (static_cast<std::underlying_type_t<E>>(row.Value) == number) {
            return row.Value;
        }
    }
    return std::nullopt;
}

// The stored name of a value; empty for a value the table does not list.
template <class E, std::size_t N>
constexpr std::string_view EnumToName(const std::array<EnumName<E>, N>& names, E value) {
    for (const auto& row : names) {
        if (row.Value == value) {
            return row.Name;
        }
    }
    return {};
}

}  // namespace vr
