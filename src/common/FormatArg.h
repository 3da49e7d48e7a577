#pragma once

// One argument of a composite format ("{0}", "{1,5}", "{0:N2}"), captured by
// value at the call so formatting needs no templates. Numbers keep their kind
// so numeric format strings can apply; everything else is its text.
//
// Default texts: bool is "True"/"False", null is empty, a float or double is
// its shortest round-trip text, a type with ToString() uses it, and any other
// type fmt can format uses fmt's "{}".

#include <fmt/core.h>

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace vr {

template <class T>
concept HasToString = requires(const T& t) {
    { t.ToString() } -> std::convertible_to<std::string>;
};

class FormatArg {
public:
    enum class Kind { Null, Text, Bool, Signed, Unsigned, Float, Double };

    FormatArg() = default;
    FormatArg(std::nullptr_t) {}
    FormatArg(const char* text) : kind_(text ? Kind::Text : Kind::Null), text_(text ? text : "") {}
    FormatArg(std::string_view text) : kind_(Kind::Text), text_(text) {}
    FormatArg(const std::string& text) : kind_(Kind::Text), text_(text) {}
    FormatArg(bool value) : kind_(Kind::Bool), signed_(value ? 1 : 0) {}
    FormatArg(char c) : kind_(Kind::Text), text_(1, c) {}

    template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
        FormatArg(T value) {
        if constexpr (std::is_signed_v<T>) {
            kind_ = Kind::Signed;
            signed_ = value;
        } else {
            kind_ = Kind::Unsigned;
            unsigned_ = value;
        }
    }

    FormatArg(float value) : kind_(Kind::Float), double_(value) {}
    FormatArg(double value) : kind_(Kind::Double), double_(value) {}

    template <class E>
    requires std::is_enum_v<E> FormatArg(E value)
        : FormatArg(static_cast<std::underlying_type_t<E>>(value)) {}

    template <class T>
    FormatArg(const std::shared_ptr<T>& value) {
        if (value) {
            *this = FormatArg(*value);
        }
    }

    template <class T>
    requires(HasToString<T> && !std::is_convertible_v<const T&, std::string_view>) FormatArg(const T& value)
        : kind_(Kind::Text), text_(value.ToString()) {}

    template <class T>
    requires(!HasToString<T> && !std::is_convertible_v<const T&, std::string_view> &&
             !std::is_arithmetic_v<T> && !std::is_enum_v<T> && !std::is_pointer_v<T> &&
             fmt::is_formattable<T>::value) FormatArg(const T& value)
        : kind_(Kind::Text), text_(fmt::format("{}", value)) {}

    Kind GetKind() const { return kind_; }
    std::int64_t SignedValue() const { return signed_; }
    std::uint64_t UnsignedValue() const { return unsigned_; }
    double DoubleValue() const { return double_; }
    const std::string& TextValue() const { return text_; }

    // The text with no format string.
    std::string ToText() const;

private:
    Kind kind_ = Kind::Null;
    std::string text_;
    std::int64_t signed_ = 0;
    std::uint64_t unsigned_ = 0;
    double double_ = 0.0;
};

}  // namespace vr
