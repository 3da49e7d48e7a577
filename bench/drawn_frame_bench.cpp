// A drawn frame of the questing screen (what a window shows every frame) beside
// a bare SDL software render of the same 540x960 frame: only what is visible
// (each rectangle, sprite and text cut to its clip and the screen, nothing
// wholly clipped, off screen or transparent), each sprite and text a texture
// of its visible part holding the pixels the game shows there, copied
// unscaled with blending (rectangles filled, blended when translucent): what
// a minimal SDL loop drawing the same pixels would cost. Both draw onto an
// offscreen surface.

#include "QuestingGame.h"

#include "platform/engine/Engine.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextMeasurer.h"
#include "platform/ui/UiSystem.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

using vr::bench::Game;
using vr::bench::kFrame;
using vr::bench::QuestingGame;

constexpr int kWidth = 540;
constexpr int kHeight = 960;

std::unique_ptr<vr::render::Renderer> OffscreenRenderer(bool drawChangesOnly = true) {
    vr::render::RendererOptions options;
    options.drawChangesOnly = drawChangesOnly;
    options.width = kWidth;
    options.height = kHeight;
    options.assetsFolder = VR_ASSETS_DIR;
    return vr::render::Renderer::OpenOffscreen(options);
}

struct Counts {
    int rects = 0;
    int sprites = 0;
    int texts = 0;
};

SDL_Rect Rounded(const vr::ui::RectF& r) {
    return {static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)),
            static_cast<int>(std::lround(r.w)), static_cast<int>(std::lround(r.h))};
}

// The drawn command's visible part: its box (for a text, the measured text
// placed as aligned) cut to the clips above it and the screen; empty when
// nothing of it shows.
class Visibility {
public:
    explicit Visibility(vr::render::TextMeasurer& measurer) : measurer_(measurer) {}

    // Follows the clip commands; false for a command that draws nothing.
    bool Visible(const vr::ui::DrawCommand& cmd, SDL_Rect& visible) {
        if (cmd.kind == vr::ui::DrawKind::PushClip) {
            SDL_Rect clip = Rounded(cmd.rect);
            SDL_Rect cut{};
            SDL_IntersectRect(&clips_.back(), &clip, &cut);
            clips_.push_back(cut);
            return false;
        }
        if (cmd.kind == vr::ui::DrawKind::PopClip) {
            if (clips_.size() > 1) {
                clips_.pop_back();
            }
            return false;
        }
        if (cmd.color.a <= 0.0f || (cmd.kind == vr::ui::DrawKind::Text && cmd.text.empty())) {
            return false;
        }
        SDL_Rect box = Rounded(cmd.rect);
        if (cmd.kind == vr::ui::DrawKind::Text) {
            const vr::ui::SizeF size =
                measurer_.Measure(cmd.text, cmd.fontSize, cmd.bold, cmd.richText, cmd.wrap ? cmd.rect.w : 0.0f);
            const int column = static_cast<int>(cmd.align) % 3;  // left, centre, right
            const int row = static_cast<int>(cmd.align) / 3;     // upper, middle, lower
            box = {static_cast<int>(std::lround(cmd.rect.x + (cmd.rect.w - size.w) * 0.5f * column)),
                   static_cast<int>(std::lround(cmd.rect.y + (cmd.rect.h - size.h) * 0.5f * row)),
                   static_cast<int>(std::ceil(size.w)), static_cast<int>(std::ceil(size.h))};
        }
        return SDL_IntersectRect(&clips_.back(), &box, &visible) == SDL_TRUE;
    }

private:
    vr::render::TextMeasurer& measurer_;
    std::vector<SDL_Rect> clips_{SDL_Rect{0, 0, kWidth, kHeight}};
};

bool IsRect(const vr::ui::DrawCommand& cmd) {
    return cmd.kind == vr::ui::DrawKind::Rect || (cmd.kind == vr::ui::DrawKind::Image && cmd.sprite.empty());
}

Counts CountOf(const vr::ui::DrawList& list, vr::render::TextMeasurer& measurer) {
    Counts counts;
    Visibility visibility(measurer);
    for (const vr::ui::DrawCommand& cmd : list) {
        SDL_Rect visible{};
        if (!visibility.Visible(cmd, visible)) {
            continue;
        }
        if (IsRect(cmd)) {
            ++counts.rects;
        } else if (cmd.kind == vr::ui::DrawKind::Image) {
            ++counts.sprites;
        } else if (cmd.kind == vr::ui::DrawKind::Text) {
            ++counts.texts;
        }
    }
    return counts;
}

void Report(benchmark::State& state, const vr::ui::DrawList& list, vr::render::TextMeasurer& measurer) {
    const Counts counts = CountOf(list, measurer);
    state.counters["rects"] = counts.rects;
    state.counters["sprites"] = counts.sprites;
    state.counters["texts"] = counts.texts;
}

// The list as the questing screen draws it, after a frame of the fight.
const vr::ui::DrawList& QuestingList() {
    static vr::ui::DrawList list = [] {
        QuestingGame& game = Game();
        game.Engine().Frame(kFrame);
        vr::ui::DrawList built;
        game.Ui().BuildDrawList(built);
        return built;
    }();
    return list;
}

// The same frame in plain SDL calls, its visible parts only.
class BareFrame {
public:
    BareFrame() {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
    }
    ~BareFrame() {
        for (const Command& c : commands_) {
            if (c.texture) {
                SDL_DestroyTexture(c.texture);
            }
        }
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }

    // Textures of the visible parts are made here, before the timing, from
    // the pixels of the game's own drawing of the list.
    void Prepare(const vr::ui::DrawList& list, vr::render::Renderer& game) {
        game.Draw(list);
        Visibility visibility(game.Measurer());
        for (const vr::ui::DrawCommand& cmd : list) {
            Command c;
            if (!visibility.Visible(cmd, c.rect)) {
                continue;
            }
            c.color = {static_cast<Uint8>(std::lround(cmd.color.r * 255)),
                       static_cast<Uint8>(std::lround(cmd.color.g * 255)),
                       static_cast<Uint8>(std::lround(cmd.color.b * 255)),
                       static_cast<Uint8>(std::lround(cmd.color.a * 255))};
            if (!IsRect(cmd)) {
                c.texture = TextureOf(game, c.rect, c.color.a);
            }
            commands_.push_back(c);
        }
    }

    void Draw() {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        for (const Command& c : commands_) {
            if (!c.texture) {
                SDL_SetRenderDrawBlendMode(renderer_, c.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                SDL_SetRenderDrawColor(renderer_, c.color.r, c.color.g, c.color.b, c.color.a);
                SDL_RenderFillRect(renderer_, &c.rect);
            } else {
                SDL_RenderCopy(renderer_, c.texture, nullptr, &c.rect);
            }
        }
        SDL_RenderFlush(renderer_);
    }

private:
    struct Command {
        SDL_Rect rect{};
        SDL_Color color{};
        SDL_Texture* texture = nullptr;
    };

    // The game's pixels over the visible part. Sprites and texts have soft
    // edges, so a minimal loop blends them, as it would their own pictures.
    SDL_Texture* TextureOf(const vr::render::Renderer& game, const SDL_Rect& at, Uint8 alpha) {
        std::vector<Uint32> pixels(static_cast<std::size_t>(at.w) * at.h);
        for (int y = 0; y < at.h; ++y) {
            for (int x = 0; x < at.w; ++x) {
                const vr::render::Pixel p = game.PixelAt(at.x + x, at.y + y);
                pixels[static_cast<std::size_t>(y) * at.w + x] =
                    0xFF000000u | (Uint32{p.r} << 16) | (Uint32{p.g} << 8) | Uint32{p.b};
            }
        }
        SDL_Texture* texture =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, at.w, at.h);
        SDL_UpdateTexture(texture, nullptr, pixels.data(), at.w * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureAlphaMod(texture, alpha);
        return texture;
    }

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::vector<Command> commands_;
};

void BM_BareSdlQuestingFrame(benchmark::State& state) {
    const vr::ui::DrawList& list = QuestingList();
    auto game = OffscreenRenderer(false);
    BareFrame bare;
    bare.Prepare(list, *game);
    for (auto _ : state) {
        bare.Draw();
    }
    Report(state, list, game->Measurer());
}
BENCHMARK(BM_BareSdlQuestingFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Our renderer drawing the same list whole, its textures already made.
void BM_QuestingDrawnList(benchmark::State& state) {
    const vr::ui::DrawList& list = QuestingList();
    auto renderer = OffscreenRenderer(false);
    renderer->Draw(list);
    for (auto _ : state) {
        renderer->Draw(list);
    }
    Report(state, list, renderer->Measurer());
    state.counters["new_textures"] = static_cast<double>(renderer->Stats().textTexturesCreated);
}
BENCHMARK(BM_QuestingDrawnList)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A whole windowed frame without the present: the game's frame, its draw list
// and the drawing, as the fight moves; drawn whole (0) or only where it changed (1).
void BM_QuestingDrawnFrame(benchmark::State& state) {
    QuestingGame& game = Game();
    auto renderer = OffscreenRenderer(state.range(0) != 0);
    vr::ui::DrawList list;
    double partly = 0;
    double areas = 0;
    double pixels = 0;
    for (auto _ : state) {
        game.Engine().Frame(kFrame);
        game.Ui().BuildDrawList(list);
        renderer->Draw(list);
        const auto stats = renderer->Stats();
        partly += stats.areasRedrawn > 0 ? 1 : 0;
        areas += static_cast<double>(stats.areasRedrawn);
        pixels += static_cast<double>(stats.areaPixelsRedrawn);
    }
    Report(state, list, renderer->Measurer());
    state.counters["drawn_in_part"] = benchmark::Counter(partly, benchmark::Counter::kAvgIterations);
    state.counters["areas"] = benchmark::Counter(areas, benchmark::Counter::kAvgIterations);
    state.counters["area_px"] = benchmark::Counter(pixels, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_QuestingDrawnFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
