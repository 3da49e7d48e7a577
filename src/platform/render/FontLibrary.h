#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

namespace vr::render {

namespace detail {
struct FontAccess;
}

// The DejaVu fonts (DejaVuSans.ttf, DejaVuSans-Bold.ttf) opened at the pixel
// sizes asked for. The folder is the one given, else $VR_FONT_DIR, else the
// system's fonts-dejavu-core folder. When the fonts are missing it says so
// once in the log and answers metrics from an estimate, so layout still works
// and nothing crashes; text is then not drawn. Main thread only.
class FontLibrary {
public:
    explicit FontLibrary(std::filesystem::path folder = {});
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    static std::filesystem::path DefaultFolder();

    bool Available() const;
    const std::filesystem::path& Folder() const;

    // Pixel sizes are rounded and held to 1..512.
    int TextWidth(std::string_view utf8, float size, bool bold) const;
    int LineHeight(float size, bool bold) const;
    int Ascent(float size, bool bold) const;

    static int PixelSize(float size);

private:
    friend struct detail::FontAccess;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vr::render
