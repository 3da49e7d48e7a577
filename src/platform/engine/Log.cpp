/*
 * Sends log messages through one spdlog logger that is built on first use and lives in a
 * function's static state. It starts with a coloured stderr sink; opening a file or starting a
 * capture adds further sinks, so a message reaches those attached when it is written. Captures
 * share one buffer and are counted.
 */
#include "platform/engine/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <sstream>

namespace vr::engine::Log {

namespace {

struct State {
    std::shared_ptr<spdlog::logger> logger;
    std::ostringstream captured;
    std::shared_ptr<spdlog::sinks::ostream_sink_st> captureSink;
    int captures = 0;
};

State& GetState() {
    static State state = [] {
        State s;
        auto console = std::make_shared<spdlog::sinks::stderr_color_sink_st>();
        s.logger = std::make_shared<spdlog::logger>("vaultreach", console);
        s.logger->set_pattern("%^[%l]%$ %v");
        s.logger->set_level(spdlog::level::info);
        return s;
    }();
    return state;
}

spdlog::level::level_enum ToSpd(Level level) {
    switch (level) {
        case Level::Warning:
            return spdlog::level::warn;
        case Level::Error:
            return spdlog::level::err;
        case Level::Info:
            break;
    }
    return spdlog::level::info;
}

}  // namespace

void Write(Level level, std::string_view message) {
    // Passed as an argument, so braces in the message are not read as format fields.
    GetState().logger->log(ToSpd(level), "{}", message);
}

void OpenFile(const std::string& folder) {
    auto& s = GetState();
    auto path = (std::filesystem::path(folder) / "vaultreach.log").string();
    std::shared_ptr<spdlog::sinks::basic_file_sink_st> file;
    try {
        // False appends to an existing file instead of emptying it.
        file = std::make_shared<spdlog::sinks::basic_file_sink_st>(path, false);
    } catch (const std::exception& error) {
        // A log file is a convenience; the game runs on without it.
        s.logger->warn("The log file \"{}\" cannot be opened ({}); logging to the console only", path,
                       error.what());
        return;
    }
    // Set on this sink alone, which leaves the console's shorter pattern as it is.
    file->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
    s.logger->sinks().push_back(file);
    s.logger->flush_on(spdlog::level::info);
}

Capture::Capture() {
    auto& s = GetState();
    // Only the outermost capture clears the buffer and adds the sink: a nested one takes the count
    // from 1 to 2 and also sees the text captured before it.
    if (s.captures++ == 0) {
        s.captured.str({});
        s.captureSink = std::make_shared<spdlog::sinks::ostream_sink_st>(s.captured);
        s.captureSink->set_pattern("[%l] %v");
        s.logger->sinks().push_back(s.captureSink);
    }
}

Capture::~Capture() {
    auto& s = GetState();
    if (--s.captures == 0) {
        auto& sinks = s.logger->sinks();
        // Removes the sink by pointer identity, leaving console and file attached.
        std::erase(sinks, std::static_pointer_cast<spdlog::sinks::sink>(s.captureSink));
        s.captureSink.reset();
    }
}

std::string Capture::Text() const {
    return GetState().captured.str();
}

bool Capture::Contains(std::string_view fragment) const {
    return Text().find(fragment) != std::string::npos;
}

}  // namespace vr::engine::Log
