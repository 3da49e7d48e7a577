#pragma once

// Composite formatting: a format text with numbered items
// "{index[,alignment][:formatString]}" filled from a list of arguments, with
// "{{" and "}}" for literal braces. Numeric format strings: D (integers), F,
// N (grouped, current culture), X (integers), G, and custom digit patterns
// such as "00" or "0.0#"; F and N round halves away from zero. Texts, flags
// and nulls ignore a format string.
//
// Errors raise FormatError: a malformed item or stray brace, an index
// outside the argument list, or a standard format the argument's kind does
// not support (D or X on a fraction). Unused arguments are not an error.

#include "common/FormatArg.h"

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vr {

class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string FormatComposite(std::string_view format, std::span<const FormatArg> args);

// One argument with one item's format string ("N2", "00", "" for none).
std::string FormatValue(const FormatArg& arg, std::string_view formatString);

}  // namespace vr
