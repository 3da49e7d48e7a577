/*
 * Tells whether a player file's text holds anything, and moves a damaged file to a free name
 * beside it.
 */
#include "data/gateway/PlayerFileReads.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace vr::playerfiles {

bool IsBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

bool HoldsNoRecord(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return true;
    }
    // " { } " is trimmed to "{ }", whose inside is blank, so it counts as empty. A lone "{" does
    // not, and is left to the parser.
    const auto last = text.find_last_not_of(" \t\r\n");
    const std::string_view trimmed = text.substr(first, last - first + 1);
    if (trimmed.size() < 2 || trimmed.front() != '{' || trimmed.back() != '}') {
        return false;
    }
    return IsBlank(trimmed.substr(1, trimmed.size() - 2));
}

Path AsidePathOf(const Path& path) {
    Path aside(path.string() + ".corrupt");
    // Tries ".corrupt", then ".corrupt-2", ".corrupt-3" and so on, so an earlier copy is not
    // overwritten.
    for (int n = 2; Files::Exists(aside); ++n) {
        aside = Path(path.string() + ".corrupt-" + std::to_string(n));
    }
    return aside;
}

void KeepAside(const Path& path) {
    const Path aside = AsidePathOf(path);
    Files::Move(path, aside);
    Debug::LogFormat("Kept the damaged file {0} as {1}", path.string(), aside.string());
}

}  // namespace vr::playerfiles
