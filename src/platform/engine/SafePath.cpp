/*
 * Builds paths from names that come from users or data, refusing a name that is not a single plain
 * entry. Join takes the components separately, while JoinRelative splits one text on '/'; both
 * pass what they append through CheckComponent, which turns a failed IsValidComponent into an
 * InvalidPathError. The checks look at text only and never touch the disk.
 */
#include "platform/engine/SafePath.h"

namespace vr::engine {

bool SafePath::IsValidComponent(std::string_view component) noexcept {
    if (component.empty() || component == "." || component == "..") {
        return false;
    }
    // Refused here rather than failing with "File name too long" inside some
    // later save or removal.
    if (component.size() > kMaxComponentBytes) {
        return false;
    }
    // Backslashes are refused too: harmless here, but a name carrying one was
    // meant as a path somewhere else.
    return component.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

void SafePath::CheckComponent(std::string_view component) {
    if (!IsValidComponent(component)) {
        std::string shown;
        // Shows at most 64 bytes and spells out a NUL, which would otherwise cut the message short
        // when read through what().
        for (char c : component.substr(0, 64)) {
            shown += c == '\0' ? std::string("\\0") : std::string(1, c);
        }
        if (component.size() > kMaxComponentBytes) {
            throw InvalidPathError("Invalid path component \"" + shown + "...\": " +
                                   std::to_string(component.size()) + " bytes, more than a name may hold");
        }
        throw InvalidPathError("Invalid path component \"" + shown + "\"");
    }
}

std::filesystem::path SafePath::Join(const std::filesystem::path& root,
                                     std::initializer_list<std::string_view> components) {
    std::filesystem::path result = root;
    for (std::string_view c : components) {
        CheckComponent(c);
        // Appending an absolute path with /= would replace the result; the check has already
        // refused separators.
        result /= std::filesystem::path(std::string(c));
    }
    return result;
}

std::filesystem::path SafePath::JoinRelative(const std::filesystem::path& root, std::string_view relative) {
    if (relative.find('\0') != std::string_view::npos) {
        throw InvalidPathError("Invalid relative path: it holds a NUL character");
    }
    // Without this test the leading '/' would only yield an empty segment, and "/a" would be taken
    // as "a".
    if (!relative.empty() && relative.front() == '/') {
        throw InvalidPathError("Invalid relative path \"" + std::string(relative) + "\": it is absolute");
    }
    std::filesystem::path result = root;
    std::size_t start = 0;
    // For "a//b" the segments are "a", "" and "b"; start then becomes 5, past the size of 4, and
    // the loop ends.
    while (start <= relative.size()) {
        std::size_t end = relative.find('/', start);
        if (end == std::string_view::npos) {
            end = relative.size();
        }
        std::string_view segment = relative.substr(start, end - start);
        if (!segment.empty()) {
            CheckComponent(segment);
            result /= std::filesystem::path(std::string(segment));
        }
        start = end + 1;
    }
    return result;
}

}  // namespace vr::engine
