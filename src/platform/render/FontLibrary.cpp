/*
 * Opens SDL_ttf fonts on demand and answers text metrics from them. The constructor settles the
 * folder and whether drawing is possible; the metric calls and FontAccess go through Impl::Get,
 * which opens a font at a pixel size once and keeps it. When Get has no font to give, widths and
 * heights are estimated from the pixel size, so layout goes on while drawing code gets a null
 * pointer.
 */
#include "platform/render/FontLibrary.h"

#include "platform/engine/Log.h"
#include "platform/render/detail/FontAccess.h"
#include "platform/render/detail/Sdl.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <system_error>

namespace vr::render {

namespace {

constexpr const char* kRegularFile = "DejaVuSans.ttf";
constexpr const char* kBoldFile = "DejaVuSans-Bold.ttf";
constexpr const char* kSystemFolder = "/usr/share/fonts/truetype/dejavu";

// Counts every byte but those of the form 10xxxxxx, which continue a UTF-8 character: é is C3 A9
// and counts as 1.
std::size_t CodePoints(std::string_view utf8) {
    std::size_t n = 0;
    for (const char c : utf8) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++n;
        }
    }
    return n;
}

}  // namespace

// ttf is declared before open, so on destruction the fonts close before the hold on SDL_ttf goes.
struct FontLibrary::Impl {
    std::filesystem::path folder;
    detail::TtfHold ttf;
    bool available = false;
    bool boldFileMissing = false;
    mutable std::map<std::pair<int, bool>, detail::FontPtr> open;
    mutable std::string scratch;

    // The pointer belongs to the cache and lives as long as the library. A failed open leaves its
    // slot empty, so the next request for it tries again.
    TTF_Font* Get(float size, bool bold) const {
        if (!available) {
            return nullptr;
        }
        const int px = PixelSize(size);
        auto& slot = open[{px, bold}];
        if (!slot) {
            const bool useBoldFile = bold && !boldFileMissing;
            const auto path = folder / (useBoldFile ? kBoldFile : kRegularFile);
            slot.reset(TTF_OpenFont(path.string().c_str(), px));
            if (!slot) {
                engine::Log::Error(fmt::format("Font {} at {} px could not be opened: {}", path.string(), px,
                                               TTF_GetError()));
                return nullptr;
            }
            // The style belongs to the opened font, which is why regular and bold have separate
            // slots even when both come from the regular file; a shared one would turn regular
            // text bold.
            if (bold && boldFileMissing) {
                TTF_SetFontStyle(slot.get(), TTF_STYLE_BOLD);
            }
        }
        return slot.get();
    }
};

FontLibrary::FontLibrary(std::filesystem::path folder) : impl_(std::make_unique<Impl>()) {
    impl_->folder = folder.empty() ? DefaultFolder() : std::move(folder);
    // With an error code the checks below return false for an unreadable folder instead of
    // throwing.
    std::error_code ec;
    const bool regular = std::filesystem::is_regular_file(impl_->folder / kRegularFile, ec);
    impl_->boldFileMissing = !std::filesystem::is_regular_file(impl_->folder / kBoldFile, ec);
    if (!impl_->ttf.ok()) {
        engine::Log::Error(
            fmt::format("SDL_ttf could not start: {}; text will not be drawn", TTF_GetError()));
    } else if (!regular) {
        engine::Log::Error(
            fmt::format("Font {} is missing in '{}'; text will not be drawn (install "
                        "fonts-dejavu-core or set VR_FONT_DIR to a folder holding it)",
                        kRegularFile, impl_->folder.string()));
    } else {
        impl_->available = true;
        if (impl_->boldFileMissing) {
            engine::Log::Warning(fmt::format("Font {} is missing in '{}'; bold text is emboldened instead",
                                             kBoldFile, impl_->folder.string()));
        }
    }
}

FontLibrary::~FontLibrary() = default;

std::filesystem::path FontLibrary::DefaultFolder() {
    // A variable that is set but empty counts as unset.
    if (const char* dir = std::getenv("VR_FONT_DIR"); dir && *dir) {
        return dir;
    }
    return kSystemFolder;
}

bool FontLibrary::Available() const {
    return impl_->available;
}

const std::filesystem::path& FontLibrary::Folder() const {
    return impl_->folder;
}

int FontLibrary::PixelSize(float size) {
    // Halves round away from zero: 12.5 gives 13, 0.3 gives 1 and 600 gives 512.
    const long px = std::lround(size);
    return static_cast<int>(px < 1 ? 1 : px > 512 ? 512 : px);
}

int FontLibrary::TextWidth(std::string_view utf8, float size, bool bold) const {
    if (utf8.empty()) {
        return 0;
    }
    if (TTF_Font* font = impl_->Get(size, bold)) {
        // SDL_ttf needs a terminated string, which a string_view need not be; the kept buffer
        // reuses its memory from call to call.
        impl_->scratch.assign(utf8);
        int w = 0;
        int h = 0;
        if (TTF_SizeUTF8(font, impl_->scratch.c_str(), &w, &h) == 0) {
            return w;
        }
    }
    // The estimate takes 0.55 of the pixel size per character: 10 characters at size 20 give 110.
    return static_cast<int>(std::lround(0.55 * PixelSize(size) * static_cast<double>(CodePoints(utf8))));
}

int FontLibrary::LineHeight(float size, bool bold) const {
    if (TTF_Font* font = impl_->Get(size, bold)) {
        return TTF_FontLineSkip(font);
    }
    return static_cast<int>(std::lround(1.2 * PixelSize(size)));
}

int FontLibrary::Ascent(float size, bool bold) const {
    if (TTF_Font* font = impl_->Get(size, bold)) {
        return TTF_FontAscent(font);
    }
    return static_cast<int>(std::lround(0.95 * PixelSize(size)));
}

TTF_Font* detail::FontAccess::Font(const FontLibrary& fonts, float size, bool bold) {
    return fonts.impl_->Get(size, bold);
}

}  // namespace vr::render
