/*
 * Puts the UTC time of day in front of a line and hands it to the engine log. Write stamps an
 * object's own text and names a live context at the end, while WriteFormat stamps the format
 * string first and fills its placeholders afterwards. Both get the stamp from getTimestamp, which
 * reads the system clock and leaves the layout to TimestampOf.
 */
#include "common/Debug.h"

#include "common/CompositeFormat.h"
#include "platform/engine/Component.h"
#include "platform/engine/Node.h"

#include <fmt/format.h>

#include <chrono>
#include <span>

namespace vr {

namespace {

// The engine log takes no object, so a live context is named after the line
// by its path in the scene.
std::string DescribeContext(const engine::Object& object) {
    if (const auto* node = dynamic_cast<const engine::Node*>(&object)) {
        return node->Path();
    }
    if (const auto* component = dynamic_cast<const engine::Component*>(&object)) {
        return component->GetNode().Path() + " (" + component->TypeName() + ")";
    }
    return "object";
}

}  // namespace

std::string Debug::TimestampOf(std::int64_t unixMilliseconds) {
    constexpr std::int64_t msPerDay = 24LL * 60 * 60 * 1000;
    std::int64_t ms = unixMilliseconds % msPerDay;
    // The remainder keeps the sign of the moment, so one before 1970 is shifted into the day: -1
    // becomes 86399999 and reads 23:59:59.999.
    if (ms < 0) {
        ms += msPerDay;
    }
    const auto hours = ms / 3'600'000;
    const auto minutes = ms / 60'000 % 60;
    const auto seconds = ms / 1000 % 60;
    const auto millis = ms % 1000;
    return fmt::format("{:02}:{:02}:{:02}.{:03}: ", hours, minutes, seconds, millis);
}

std::string Debug::getTimestamp() {
    const auto now = std::chrono::system_clock::now();
    return TimestampOf(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count());
}

void Debug::Write(engine::Log::Level level, const FormatArg& obj, const Context& context) {
    std::string line = getTimestamp() + obj.ToText();
    if (const engine::Object* object = context.Get()) {
        line += " [" + DescribeContext(*object) + "]";
    }
    engine::Log::Write(level, line);
}

void Debug::WriteFormat(engine::Log::Level level, std::string_view format,
                        std::initializer_list<FormatArg> args) {
    // The caller's format goes in as an argument, so its braces survive this step for
    // FormatComposite.
    const std::string stamped = fmt::format("{0} : {1}", getTimestamp(), format);
    engine::Log::Write(level,
                       FormatComposite(stamped, std::span<const FormatArg>(args.begin(), args.size())));
}

}  // namespace vr
