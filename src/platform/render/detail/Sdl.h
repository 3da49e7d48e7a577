#pragma once

// SDL ownership helpers for the renderer's own sources. Never included from a
// public header of the module: users of vr_render do not see SDL.

#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>

namespace vr::render::detail {

struct SdlDeleter {
    void operator()(SDL_Window* p) const { SDL_DestroyWindow(p); }
    void operator()(SDL_Renderer* p) const { SDL_DestroyRenderer(p); }
    void operator()(SDL_Texture* p) const { SDL_DestroyTexture(p); }
    void operator()(SDL_Surface* p) const { SDL_FreeSurface(p); }
    void operator()(TTF_Font* p) const { TTF_CloseFont(p); }
    void operator()(SDL_AudioStream* p) const { SDL_FreeAudioStream(p); }
};

using WindowPtr = std::unique_ptr<SDL_Window, SdlDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, SdlDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, SdlDeleter>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SdlDeleter>;
using FontPtr = std::unique_ptr<TTF_Font, SdlDeleter>;
using AudioStreamPtr = std::unique_ptr<SDL_AudioStream, SdlDeleter>;

// One hold on an SDL subsystem (SDL counts them), released on destruction.
// ok() is false when the subsystem could not start; SDL_GetError says why.
class SdlSubsystem {
public:
    explicit SdlSubsystem(Uint32 flags) : flags_(flags), ok_(SDL_InitSubSystem(flags) == 0) {}
    ~SdlSubsystem() {
        if (ok_) {
            SDL_QuitSubSystem(flags_);
        }
    }
    SdlSubsystem(const SdlSubsystem&) = delete;
    SdlSubsystem& operator=(const SdlSubsystem&) = delete;
    bool ok() const { return ok_; }

private:
    Uint32 flags_;
    bool ok_;
};

// One hold on SDL_ttf, which also counts its initialisations.
class TtfHold {
public:
    TtfHold() : ok_(TTF_Init() == 0) {}
    ~TtfHold() {
        if (ok_) {
            TTF_Quit();
        }
    }
    TtfHold(const TtfHold&) = delete;
    TtfHold& operator=(const TtfHold&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_;
};

inline SDL_Color ToSdl(float r, float g, float b, float a) {
    auto byte = [](float v) {
        return static_cast<Uint8>(v <= 0.0f ? 0 : v >= 1.0f ? 255 : v * 255.0f + 0.5f);
    };
    return SDL_Color{byte(r), byte(g), byte(b), byte(a)};
}

}  // namespace vr::render::detail
