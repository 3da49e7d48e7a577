/*
 * Turns a date-time text into Unix milliseconds with a cursor that moves from left to right. The
 * small readers advance the cursor only when they match, so the parser can try one form and then
 * another at the same place. Date, time and fraction are read first, and what follows them picks
 * the zone: nothing means local time, "Z" means UTC, and a sign starts an offset. Text left over
 * after the zone makes the result none.
 */
#include "data/gateway/DateTimeText.h"

#include <cctype>
#include <chrono>
#include <ctime>

namespace vr {

namespace {

// Takes exactly count digits, so "5" does not pass for "05"; on failure the cursor stays put,
// though value may already have changed.
bool ReadDigits(std::string_view text, std::size_t& at, std::size_t count, int& value) {
    if (at + count > text.size()) {
        return false;
    }
    value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = text[at + i];
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    at += count;
    return true;
}

bool Expect(std::string_view text, std::size_t& at, char c) {
    if (at < text.size() && text[at] == c) {
        ++at;
        return true;
    }
    return false;
}

}  // namespace

std::optional<std::int64_t> ParseDateTimeText(std::string_view text) {
    std::size_t at = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!ReadDigits(text, at, 4, year) || !Expect(text, at, '-') || !ReadDigits(text, at, 2, month) ||
        !Expect(text, at, '-') || !ReadDigits(text, at, 2, day)) {
        return std::nullopt;
    }
    if (!Expect(text, at, 'T') && !Expect(text, at, ' ')) {
        return std::nullopt;
    }
    if (!ReadDigits(text, at, 2, hour) || !Expect(text, at, ':') || !ReadDigits(text, at, 2, minute) ||
        !Expect(text, at, ':') || !ReadDigits(text, at, 2, second)) {
        return std::nullopt;
    }
    int millis = 0;
    if (Expect(text, at, '.')) {
        int scale = 100;
        std::size_t digits = 0;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
            // The scale runs 100, 10, 1 and then 0, so ".5" gives 500 and ".1239" gives 123:
            // digits past the third are accepted but add nothing.
            millis += (text[at] - '0') * scale;
            scale /= 10;
            ++at;
            ++digits;
        }
        if (digits == 0) {
            return std::nullopt;
        }
    }
    const std::chrono::year_month_day date{std::chrono::year(year),
                                           std::chrono::month(static_cast<unsigned>(month)),
                                           std::chrono::day(static_cast<unsigned>(day))};
    // The calendar check knows month lengths and leap years, so 2023-02-29 is refused. A leap
    // second, written as 60, is refused too.
    if (!date.ok() || hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    const auto days = std::chrono::sys_days(date).time_since_epoch().count();
    // The clock reading counted as if it were UTC: 1970-01-02 00:00:01 is one day and one second,
    // 86401000.
    const std::int64_t wallMs =
        ((static_cast<std::int64_t>(days) * 24 + hour) * 60 + minute) * 60000 + second * 1000LL + millis;

    if (at == text.size()) {
        std::tm local{};
        local.tm_year = year - 1900;
        local.tm_mon = month - 1;
        local.tm_mday = day;
        local.tm_hour = hour;
        local.tm_min = minute;
        local.tm_sec = second;
        // A negative value lets the C library decide whether daylight saving applied at that local
        // time.
        local.tm_isdst = -1;
        const std::time_t seconds = std::mktime(&local);
        if (seconds == static_cast<std::time_t>(-1)) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(seconds) * 1000 + millis;
    }
    if (Expect(text, at, 'Z')) {
        return at == text.size() ? std::optional<std::int64_t>(wallMs) : std::nullopt;
    }
    const bool ahead = Expect(text, at, '+');
    if (!ahead && !Expect(text, at, '-')) {
        return std::nullopt;
    }
    int offsetHours = 0, offsetMinutes = 0;
    if (!ReadDigits(text, at, 2, offsetHours) || !Expect(text, at, ':') ||
        !ReadDigits(text, at, 2, offsetMinutes) || at != text.size() || offsetHours > 14 ||
        offsetMinutes > 59) {
        return std::nullopt;
    }
    const std::int64_t offsetMs = (offsetHours * 60LL + offsetMinutes) * 60000;
    // A zone ahead of UTC reaches a clock time earlier, so its offset is subtracted: 10:20 at
    // +02:00 is 08:20 UTC.
    return ahead ? wallMs - offsetMs : wallMs + offsetMs;
}

}  // namespace vr
