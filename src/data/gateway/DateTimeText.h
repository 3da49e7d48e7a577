#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vr {

// Reads an ISO-8601 date-time ("2024-05-01T10:20:30.123Z", with "T" or a
// space, optional fraction, and "Z", "+hh:mm", "-hh:mm" or no zone) as Unix
// milliseconds. A text without a zone is taken as the device's local time.
// None for anything else.
std::optional<std::int64_t> ParseDateTimeText(std::string_view text);

}  // namespace vr
