#pragma once

#include "platform/render/FontLibrary.h"
#include "platform/render/SpriteImage.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vr::render {

// Sprites by address from the sprites folder: "Icons/Gold" is
// <folder>/Icons/Gold.png, else <folder>/Icons/Gold.svg. An address that is
// empty, absolute, holds "..", "." or an empty segment, or a backslash is
// refused with a log line. A refused or missing sprite gets a placeholder
// tile, so Get never fails, and the address is logged once. Every address is
// read once and then served from memory for the library's life; an SVG is
// also drawn again at the size it is shown at (GetSized), cached by address
// and size. Main thread only.
class SpriteLibrary {
public:
    using Done = std::function<void(const SpriteImage&)>;

    explicit SpriteLibrary(std::filesystem::path folder, std::shared_ptr<const FontLibrary> fonts = {});
    ~SpriteLibrary();
    SpriteLibrary(const SpriteLibrary&) = delete;
    SpriteLibrary& operator=(const SpriteLibrary&) = delete;

    static bool IsValidAddress(std::string_view address);

    // The file that serves an address, if the address is valid and one exists.
    std::optional<std::filesystem::path> FileFor(std::string_view address) const;

    // Loaded now, or from memory.
    std::shared_ptr<const SpriteImage> Get(const std::string& address);

    struct Size {
        int width = 0;
        int height = 0;
        bool placeholder = false;
        bool operator==(const Size&) const = default;
    };
    // The size Get's picture has, read from the file's header where it names
    // it plainly (a PNG, an SVG with whole-pixel width and height), so that a
    // picture is read whole only when it is first drawn; anything else as Get
    // finds it. Counted in LoadCount like a loaded address.
    Size SizeOf(const std::string& address);
    // The picture drawn so that its longer side is `size` pixels, for an SVG
    // that is not nine-slice; everything else is served as Get serves it.
    std::shared_ptr<const SpriteImage> GetSized(const std::string& address, int size);
    // The size GetSized draws at for a picture shown `pixels` wide or high:
    // one of a few steps, so a resizing widget does not draw a new picture every frame.
    static int SizeStep(float pixels);

    // Addresses served as placeholder tiles so far, sorted.
    std::vector<std::string> PlaceholderAddresses() const;

    // Completes from the main-thread queue, never inside this call, so the
    // caller sees the same order whether the sprite was in memory or not.
    // Nothing is called once the library is gone.
    void LoadAsync(const std::string& address, Done done);

    bool IsLoaded(const std::string& address) const;
    // Addresses read from disk, sized from a header or made as placeholders so far.
    std::size_t LoadCount() const;
    // Pictures drawn at a size of their own so far.
    std::size_t SizedCount() const;
    const std::filesystem::path& Folder() const;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace vr::render
