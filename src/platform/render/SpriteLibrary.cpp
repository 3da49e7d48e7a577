#include "platform/render/SpriteLibrary.h"

#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"
#include "platform/render/AssetAddress.h"
#include "platform/render/PlaceholderSprite.h"
#include "platform/render/detail/Sdl.h"

#include <SDL_image.h>
#include <fmt/format.h>

#include <cstring>
#include <system_error>
#include <unordered_map>

namespace vr::render {

struct SpriteLibrary::Impl {
    std::filesystem::path folder;
    std::shared_ptr<const FontLibrary> fonts;
    std::unordered_map<std::string, std::shared_ptr<const SpriteImage>> loaded;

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
        detail::SurfacePtr rgba(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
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
        for (int y = 0; y < rgba->h; ++y) {
            std::memcpy(&image->rgba[static_cast<std::size_t>(y) * rgba->w * 4], src + y * rgba->pitch,
                        static_cast<std::size_t>(rgba->w) * 4);
        }
        return image;
    }
};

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
    auto image = impl_->Load(address, FileFor(address));
    impl_->loaded.emplace(address, image);
    return image;
}

void SpriteLibrary::LoadAsync(const std::string& address, Done done) {
    std::weak_ptr<Impl> weak = impl_;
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

bool SpriteLibrary::IsLoaded(const std::string& address) const {
    return impl_->loaded.contains(address);
}

std::size_t SpriteLibrary::LoadCount() const {
    return impl_->loaded.size();
}

const std::filesystem::path& SpriteLibrary::Folder() const {
    return impl_->folder;
}

}  // namespace vr::render
