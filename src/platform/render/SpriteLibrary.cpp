/*
 * Finds, decodes and caches sprite pictures by address, handing out a placeholder tile where no
 * file can be used. Get loads a picture whole: it looks up the file, decodes it and fills loaded
 * and files together. SizeOf tries the file's first bytes and falls back to Get, while GetSized
 * starts from Get's picture and draws SVGs again at other sizes. LoadAsync runs Get later from the
 * main-thread queue. The caches have no lock and drop nothing, so calls belong on one thread and
 * memory grows with the addresses and sizes asked for.
 */
#include "platform/render/SpriteLibrary.h"

#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"
#include "platform/render/AssetAddress.h"
#include "platform/render/PlaceholderSprite.h"
#include "platform/render/detail/Sdl.h"

#include <SDL_image.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <system_error>
#include <unordered_map>
#include <utility>

namespace vr::render {

namespace {

bool IsSvg(const std::filesystem::path& file) {
    return file.extension() == ".svg";
}

// The nine-slice corner an SVG names on its root element (data-slice="n"),
// 0 when it names none.
int SliceOf(const std::filesystem::path& file) {
    // Only the first 1024 bytes are searched, so the attribute must stand near the start. A file
    // that is shorter or cannot be opened just gives a shorter or empty view.
    std::ifstream in(file, std::ios::binary);
    std::array<char, 1024> head{};
    in.read(head.data(), head.size());
    const std::string_view text(head.data(), static_cast<std::size_t>(in.gcount()));
    constexpr std::string_view kKey = "data-slice=\"";
    const auto at = text.find(kKey);
    if (at == std::string_view::npos) {
        return 0;
    }
    int slice = 0;
    const char* begin = text.data() + at + kKey.size();
    const auto [end, ec] = std::from_chars(begin, text.data() + text.size(), slice);
    return ec == std::errc{} && slice > 0 ? slice : 0;
}

// A PNG's size from its header: the signature, then the IHDR chunk.
std::optional<std::pair<int, int>> PngSize(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // 24 bytes cover the 8-byte signature, the chunk's 4-byte length and 4-byte type, the width at
    // offset 16 and the height at 20.
    std::array<unsigned char, 24> head{};
    in.read(reinterpret_cast<char*>(head.data()), head.size());
    constexpr std::array<unsigned char, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (in.gcount() != static_cast<std::streamsize>(head.size()) ||
        !std::equal(kSignature.begin(), kSignature.end(), head.begin()) ||
        std::memcmp(head.data() + 12, "IHDR", 4) != 0) {
        return std::nullopt;
    }
    // PNG stores numbers high byte first: 00 00 01 40 gives 256 + 64 = 320.
    const auto be = [&](std::size_t at) {
        return (static_cast<std::uint32_t>(head[at]) << 24) | (static_cast<std::uint32_t>(head[at + 1]) << 16) |
               (static_cast<std::uint32_t>(head[at + 2]) << 8) | head[at + 3];
    };
    const std::uint32_t w = be(16);
    const std::uint32_t h = be(20);
    // The upper bound also keeps the casts to int in range. An empty result is not an error;
    // SizeOf then loads the picture whole.
    if (w == 0 || h == 0 || w > 16384 || h > 16384) {
        return std::nullopt;
    }
    return std::make_pair(static_cast<int>(w), static_cast<int>(h));
}

// An SVG's size when its root element names it in whole pixels
// (width="64" height="32"), which is the size it is drawn at by itself.
std::optional<std::pair<int, int>> SvgSize(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::array<char, 1024> head{};
    in.read(head.data(), head.size());
    const std::string_view text(head.data(), static_cast<std::size_t>(in.gcount()));
    const auto open = text.find("<svg");
    const auto close = open == std::string_view::npos ? open : text.find('>', open);
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view tag = text.substr(open, close - open);
    const auto whole = [&](std::string_view name) -> std::optional<int> {
        // The leading space keeps width from matching inside a longer name such as stroke-width.
        const std::string key = " " + std::string(name) + "=\"";
        const auto at = tag.find(key);
        if (at == std::string_view::npos) {
            return std::nullopt;
        }
        const char* begin = tag.data() + at + key.size();
        const char* end = tag.data() + tag.size();
        int value = 0;
        const auto [stop, ec] = std::from_chars(begin, end, value);
        // The closing quote must follow the digits, so "64px" and "100%" are refused and SizeOf
        // loads the picture instead. stop is compared with end before it is read, because the tag
        // may end right after the digits.
        if (ec != std::errc{} || stop == end || *stop != '"' || value <= 0 || value > 16384) {
            return std::nullopt;
        }
        return value;
    };
    const auto w = whole("width");
    const auto h = whole("height");
    if (!w || !h) {
        return std::nullopt;
    }
    return std::make_pair(*w, *h);
}

// Copies the pixels out, so raw stays the caller's to free. Null when SDL cannot convert the
// surface.
std::shared_ptr<SpriteImage> FromSurface(const std::string& address, SDL_Surface* raw) {
    detail::SurfacePtr rgba(SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) {
        engine::Log::Warning(
            fmt::format("Sprite \"{}\" could not be converted: {}", address, SDL_GetError()));
        return nullptr;
    }
    auto image = std::make_shared<SpriteImage>();
    image->address = address;
    image->width = rgba->w;
    image->height = rgba->h;
    image->rgba.resize(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
    const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
    // Rows are copied one at a time because a surface's pitch may be larger than width * 4, while
    // SpriteImage has no padding.
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(&image->rgba[static_cast<std::size_t>(y) * rgba->w * 4], src + y * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    }
    return image;
}

}  // namespace

struct SpriteLibrary::Impl {
    std::filesystem::path folder;
    std::shared_ptr<const FontLibrary> fonts;
    // Holds placeholders too, so a missing sprite is looked up and logged only once.
    std::unordered_map<std::string, std::shared_ptr<const SpriteImage>> loaded;
    // What FileFor found when the address was loaded, empty when it found nothing. Filled together
    // with loaded, which GetSized relies on.
    std::unordered_map<std::string, std::optional<std::filesystem::path>> files;
    // Keyed by address and the longer side asked for. An entry is the native picture when drawing
    // at that size failed.
    std::map<std::pair<std::string, int>, std::shared_ptr<const SpriteImage>, std::less<>> sized;
    // An entry stays here after its sprite is loaded, so readers ask loaded first and LoadCount
    // leaves out the overlap.
    std::unordered_map<std::string, SpriteLibrary::Size> headerSizes;  // not loaded yet

    // Never null: a refused address, a missing file and a file that fails to decode each log their
    // reason and then reach the placeholder at the end.
    std::shared_ptr<const SpriteImage> Load(const std::string& address,
                                            const std::optional<std::filesystem::path>& file) {
        if (!IsValidAddress(address)) {
            engine::Log::Warning(
                fmt::format("Sprite address \"{}\" is not valid (empty, absolute or leaving the "
                            "sprites folder); showing a placeholder",
                            address));
        } else if (!file) {
            engine::Log::Info(fmt::format("Sprite \"{}\" has no PNG or SVG in '{}'; showing a placeholder",
                                          address, folder.string()));
        } else if (auto image = Read(address, *file)) {
            return image;
        }
        return std::make_shared<const SpriteImage>(PlaceholderSprite::Make(address, fonts.get()));
    }

    static std::shared_ptr<const SpriteImage> Read(const std::string& address,
                                                   const std::filesystem::path& file) {
        detail::SurfacePtr raw(IMG_Load(file.string().c_str()));
        if (!raw) {
            engine::Log::Warning(
                fmt::format("Sprite \"{}\" could not be read from '{}': {}; showing a placeholder", address,
                            file.string(), IMG_GetError()));
            return nullptr;
        }
        auto image = FromSurface(address, raw.get());
        // Only an SVG can name a slice; a PNG keeps 0 and is never treated as nine-slice.
        if (image && IsSvg(file)) {
            image->slice = SliceOf(file);
        }
        return image;
    }

    static std::shared_ptr<const SpriteImage> ReadSized(const std::string& address,
                                                        const std::filesystem::path& file, int width,
                                                        int height) {
        SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb");
        if (!rw) {
            return nullptr;
        }
        detail::SurfacePtr raw(IMG_LoadSizedSVG_RW(rw, width, height));
        // IMG_LoadSizedSVG_RW leaves the stream open, so it is closed here whether or not the
        // drawing worked.
        SDL_RWclose(rw);
        if (!raw) {
            engine::Log::Warning(fmt::format("Sprite \"{}\" could not be drawn at {}x{}: {}", address, width,
                                             height, IMG_GetError()));
            return nullptr;
        }
        return FromSurface(address, raw.get());
    }
};

// Impl is held by a shared_ptr so that LoadAsync can watch it through a weak_ptr. A missing folder
// is only logged, and the error_code overload keeps the check from throwing.
SpriteLibrary::SpriteLibrary(std::filesystem::path folder, std::shared_ptr<const FontLibrary> fonts)
    : impl_(std::make_shared<Impl>()) {
    impl_->folder = std::move(folder);
    impl_->fonts = std::move(fonts);
    std::error_code ec;
    if (!std::filesystem::is_directory(impl_->folder, ec)) {
        engine::Log::Warning(fmt::format("Sprites folder '{}' does not exist; every sprite is a placeholder",
                                         impl_->folder.string()));
    }
}

SpriteLibrary::~SpriteLibrary() = default;

bool SpriteLibrary::IsValidAddress(std::string_view address) {
    return AssetAddress::IsValid(address);
}

std::optional<std::filesystem::path> SpriteLibrary::FileFor(std::string_view address) const {
    return AssetAddress::Find(impl_->folder, address, {".png", ".svg"});
}

std::shared_ptr<const SpriteImage> SpriteLibrary::Get(const std::string& address) {
    if (auto it = impl_->loaded.find(address); it != impl_->loaded.end()) {
        return it->second;
    }
    auto file = FileFor(address);
    auto image = impl_->Load(address, file);
    // Comes after Load, which still reads file; moving it earlier would hand Load an emptied path.
    impl_->files.emplace(address, std::move(file));
    impl_->loaded.emplace(address, image);
    return image;
}

SpriteLibrary::Size SpriteLibrary::SizeOf(const std::string& address) {
    // A loaded picture answers before any header, because it is what gets drawn, placeholder or
    // not.
    if (auto it = impl_->loaded.find(address); it != impl_->loaded.end()) {
        return {it->second->width, it->second->height, it->second->placeholder};
    }
    if (auto it = impl_->headerSizes.find(address); it != impl_->headerSizes.end()) {
        return it->second;
    }
    if (IsValidAddress(address)) {
        if (auto file = FileFor(address)) {
            if (const auto size = IsSvg(*file) ? SvgSize(*file) : PngSize(*file)) {
                const Size found{size->first, size->second, false};
                impl_->headerSizes.emplace(address, found);
                return found;
            }
        }
    }
    // Reached when the address is refused, has no file or has a header without a plain size. Get
    // then loads the picture or makes its placeholder, so a size always comes back.
    const auto image = Get(address);
    return {image->width, image->height, image->placeholder};
}

// Rounds up to the next step, so a picture is shrunk rather than enlarged: 40 gives 48 and 48
// stays 48. Everything above 384 gives 512, even 1000, and zero or less gives 16.
int SpriteLibrary::SizeStep(float pixels) {
    static constexpr std::array<int, 10> kSteps{16, 24, 32, 48, 64, 96, 128, 192, 256, 384};
    for (const int step : kSteps) {
        if (pixels <= static_cast<float>(step)) {
            return step;
        }
    }
    return 512;
}

std::shared_ptr<const SpriteImage> SpriteLibrary::GetSized(const std::string& address, int size) {
    auto native = Get(address);
    // Get has just made sure of this entry, so the lookup inserts nothing.
    const auto& file = impl_->files[address];
    if (size <= 0 || native->placeholder || native->slice > 0 || !file || !IsSvg(*file) ||
        std::max(native->width, native->height) == size) {
        return native;
    }
    const auto key = std::make_pair(address, size);
    if (auto it = impl_->sized.find(key); it != impl_->sized.end()) {
        return it->second;
    }
    // The longer side becomes size and the other keeps the proportion: 64x32 at 96 has scale 1.5
    // and gives 96x48. A very thin picture would round to 0, so each side is at least 1.
    const float scale =
        static_cast<float>(size) / static_cast<float>(std::max(native->width, native->height));
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(native->width) * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(native->height) * scale)));
    std::shared_ptr<const SpriteImage> image = Impl::ReadSized(address, *file, w, h);
    if (!image) {
        // The native picture is cached under this size as well, so a failed drawing is not tried
        // and logged again on every call.
        image = native;
    }
    impl_->sized.emplace(key, image);
    return image;
}

std::vector<std::string> SpriteLibrary::PlaceholderAddresses() const {
    std::vector<std::string> out;
    for (const auto& [address, image] : impl_->loaded) {
        if (image->placeholder) {
            out.push_back(address);
        }
    }
    // The map has no fixed order, so sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

std::size_t SpriteLibrary::SizedCount() const {
    return impl_->sized.size();
}

void SpriteLibrary::LoadAsync(const std::string& address, Done done) {
    std::weak_ptr<Impl> weak = impl_;
    // The weak pointer is tested before this is touched, since the library may be destroyed while
    // the task waits. The local image keeps the picture alive while done runs.
    engine::MainThread::Get().Post([this, weak, address, done = std::move(done)] {
        if (weak.expired()) {
            return;
        }
        const auto image = Get(address);
        if (done) {
            done(*image);
        }
    });
}

// False for an address that SizeOf has only measured from its header.
bool SpriteLibrary::IsLoaded(const std::string& address) const {
    return impl_->loaded.contains(address);
}

std::size_t SpriteLibrary::LoadCount() const {
    std::size_t count = impl_->loaded.size();
    // An address first sized and later loaded is in both maps but counts once.
    for (const auto& [address, size] : impl_->headerSizes) {
        count += impl_->loaded.contains(address) ? 0 : 1;
    }
    return count;
}

const std::filesystem::path& SpriteLibrary::Folder() const {
    return impl_->folder;
}

}  // namespace vr::render
