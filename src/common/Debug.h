#pragma once

// The game's log: the engine log's operations with the UTC time of day
// ("HH:mm:ss.fff: ") in front of every line. No state, no switch: every call
// writes one line, in every build.
//
// The Format operations fill numbered placeholders ("{0}", "{1:D2}") as the
// engine's formatted log does, after the time stamp is put in front as
// "<stamp> : <format>". A placeholder without a matching argument, or a
// malformed one, raises FormatError to the caller; nothing is caught here.

#include "common/FormatArg.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Log.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace vr {

class Debug {
public:
    // An engine object the line is about; a destroyed one counts as none.
    using Context = engine::Handle<const engine::Object>;

    Debug() = delete;

    static void Log(const FormatArg& obj, Context context = {}) {
        Write(engine::Log::Level::Info, obj, context);
    }
    static void LogWarning(const FormatArg& obj, Context context = {}) {
        Write(engine::Log::Level::Warning, obj, context);
    }
    static void LogError(const FormatArg& obj, Context context = {}) {
        Write(engine::Log::Level::Error, obj, context);
    }

    template <class... Args>
    static void LogFormat(std::string_view format, const Args&... args) {
        WriteFormat(engine::Log::Level::Info, format, {FormatArg(args)...});
    }
    template <class... Args>
    static void LogWarningFormat(std::string_view format, const Args&... args) {
        WriteFormat(engine::Log::Level::Warning, format, {FormatArg(args)...});
    }
    template <class... Args>
    static void LogErrorFormat(std::string_view format, const Args&... args) {
        WriteFormat(engine::Log::Level::Error, format, {FormatArg(args)...});
    }

    // The current UTC time of day as "HH:mm:ss.fff: ".
    static std::string getTimestamp();
    // The same text for a moment given in Unix milliseconds.
    static std::string TimestampOf(std::int64_t unixMilliseconds);

private:
    static void Write(engine::Log::Level level, const FormatArg& obj, const Context& context);
    static void WriteFormat(engine::Log::Level level, std::string_view format,
                            std::initializer_list<FormatArg> args);
};

}  // namespace vr
