#pragma once

#include <string>
#include <string_view>

namespace vr::engine {

// The engine's log sink. Every line goes to the console and, once a data
// folder is known, to "vaultreach.log" in it. The game's Debug wrapper sits on
// top of this; the engine itself logs only what it cannot handle.
namespace Log {

enum class Level { Info, Warning, Error };

void Write(Level level, std::string_view message);
inline void Info(std::string_view message) {
    Write(Level::Info, message);
}
inline void Warning(std::string_view message) {
    Write(Level::Warning, message);
}
inline void Error(std::string_view message) {
    Write(Level::Error, message);
}

// Adds a file sink under the given folder; later lines go to both. When the
// file cannot be opened, a warning says so and lines go to the console only.
void OpenFile(const std::string& folder);

// Lines written since the last call, for tests that assert on logging.
struct Capture {
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    std::string Text() const;
    bool Contains(std::string_view fragment) const;
};

}  // namespace Log

}  // namespace vr::engine
