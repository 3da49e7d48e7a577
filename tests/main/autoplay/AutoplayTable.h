#pragma once

// Where an autoplayer's table goes: printed, and written to the file the environment variable
// `pathVariable` names, else to `fileName` in the system's temporary folder (so a run never writes
// into the source tree unless asked to).

#include <filesystem>
#include <string>

namespace vr::autoplay {

std::filesystem::path WriteTable(const std::string& table, const char* pathVariable, const std::string& fileName);

}  // namespace vr::autoplay
