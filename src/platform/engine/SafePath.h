#pragma once

#include <filesystem>
#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vr::engine {

// A path component that could escape its folder or name something else than
// one entry: empty, ".", "..", a separator, a NUL, or an absolute path; or
// one longer than a file system takes for a name.
class InvalidPathError : public std::runtime_error {
public:
    explicit InvalidPathError(const std::string& message) : std::runtime_error(message) {}
};

// The one way to join user- or data-derived names (record ids, set ids, file
// names from data) into paths. Every component is checked, so a joined path
// always stays below its root.
class SafePath {
public:
    // The longest name, in bytes, the file systems we run on accept.
    static constexpr std::size_t kNameMax = 255;
    // The longest component accepted: an atomic write adds up to 49 bytes
    // for the temporary copy of a backup (".<name>.backup.<guid>.tmp"), so
    // every file made from an accepted name fits too.
    static constexpr std::size_t kMaxComponentBytes = kNameMax - 49;

    static bool IsValidComponent(std::string_view component) noexcept;

    // Throws InvalidPathError naming the component.
    static void CheckComponent(std::string_view component);

    // root / c1 / c2 / ..., each component checked.
    static std::filesystem::path Join(const std::filesystem::path& root,
                                      std::initializer_list<std::string_view> components);

    // root / "a/b/c.json": the relative text is split on '/', empty segments
    // (a doubled or trailing separator) are skipped, every other segment is
    // checked. An absolute text is refused; an empty one gives the root.
    static std::filesystem::path JoinRelative(const std::filesystem::path& root, std::string_view relative);
};

}  // namespace vr::engine
