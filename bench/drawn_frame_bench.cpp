// A drawn frame of the questing screen (what a window shows every frame) beside
// a bare SDL software render of the same 540x960 frame: the same rectangles,
// sprites and texts at the same places and clips, each sprite and text a
// texture of its drawn size copied unscaled with blending, the cheapest SDL
// can do for them. Both draw onto an offscreen surface.

#include "QuestingGame.h"

#include "platform/engine/Engine.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextMeasurer.h"
#include "platform/ui/UiSystem.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>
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

bool OnScreen(const vr::ui::RectF& r) {
    return r.w > 0 && r.h > 0 && r.x < kWidth && r.y < kHeight && r.x + r.w > 0 && r.y + r.h > 0;
}

Counts CountOf(const vr::ui::DrawList& list) {
    Counts counts;
    for (const vr::ui::DrawCommand& cmd : list) {
        if (!OnScreen(cmd.rect)) {
            continue;
        }
        if (cmd.kind == vr::ui::DrawKind::Rect || (cmd.kind == vr::ui::DrawKind::Image && cmd.sprite.empty())) {
            ++counts.rects;
        } else if (cmd.kind == vr::ui::DrawKind::Image) {
            ++counts.sprites;
        } else if (cmd.kind == vr::ui::DrawKind::Text && !cmd.text.empty()) {
            ++counts.texts;
        }
    }
    return counts;
}

void Report(benchmark::State& state, const vr::ui::DrawList& list) {
    const Counts counts = CountOf(list);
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

// The same frame in plain SDL calls.
class BareFrame {
public:
    BareFrame() {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
    }
    ~BareFrame() {
        for (auto& [size, texture] : textures_) {
            SDL_DestroyTexture(texture);
        }
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }

    // Textures of every drawn size are made here, before the timing.
    void Prepare(const vr::ui::DrawList& list, vr::render::TextMeasurer& measurer) {
        commands_.clear();
        for (const vr::ui::DrawCommand& cmd : list) {
            Command c;
            c.kind = cmd.kind;
            c.color = {static_cast<Uint8>(std::lround(cmd.color.r * 255)),
                       static_cast<Uint8>(std::lround(cmd.color.g * 255)),
                       static_cast<Uint8>(std::lround(cmd.color.b * 255)),
                       static_cast<Uint8>(std::lround(cmd.color.a * 255))};
            c.rect = {static_cast<int>(std::lround(cmd.rect.x)), static_cast<int>(std::lround(cmd.rect.y)),
                      static_cast<int>(std::lround(cmd.rect.w)), static_cast<int>(std::lround(cmd.rect.h))};
            if (cmd.kind == vr::ui::DrawKind::Image && cmd.sprite.empty()) {
                c.kind = vr::ui::DrawKind::Rect;
            }
            if (cmd.kind == vr::ui::DrawKind::Text) {
                if (cmd.text.empty()) {
                    continue;
                }
                const vr::ui::SizeF size = measurer.Measure(cmd.text, cmd.fontSize, cmd.bold, cmd.richText,
                                                            cmd.wrap ? cmd.rect.w : 0.0f);
                c.rect = {static_cast<int>(std::lround(cmd.rect.x + (cmd.rect.w - size.w) / 2)),
                          static_cast<int>(std::lround(cmd.rect.y + (cmd.rect.h - size.h) / 2)),
                          static_cast<int>(std::ceil(size.w)), static_cast<int>(std::ceil(size.h))};
            }
            if (c.kind == vr::ui::DrawKind::Image || c.kind == vr::ui::DrawKind::Text) {
                if (c.rect.w <= 0 || c.rect.h <= 0) {
                    continue;
                }
                c.texture = TextureOf(c.rect.w, c.rect.h);
            }
            commands_.push_back(c);
        }
    }

    void Draw() {
        clips_.clear();
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        for (const Command& c : commands_) {
            switch (c.kind) {
                case vr::ui::DrawKind::PushClip: {
                    SDL_Rect clip = c.rect;
                    if (!clips_.empty()) {
                        SDL_IntersectRect(&clips_.back(), &c.rect, &clip);
                    }
                    clips_.push_back(clip);
                    SDL_RenderSetClipRect(renderer_, &clips_.back());
                    break;
                }
                case vr::ui::DrawKind::PopClip:
                    if (!clips_.empty()) {
                        clips_.pop_back();
                    }
                    SDL_RenderSetClipRect(renderer_, clips_.empty() ? nullptr : &clips_.back());
                    break;
                case vr::ui::DrawKind::Rect:
                    SDL_SetRenderDrawBlendMode(renderer_, c.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                    SDL_SetRenderDrawColor(renderer_, c.color.r, c.color.g, c.color.b, c.color.a);
                    SDL_RenderFillRect(renderer_, &c.rect);
                    break;
                default:
                    SDL_SetTextureAlphaMod(c.texture, c.color.a);
                    SDL_RenderCopy(renderer_, c.texture, nullptr, &c.rect);
                    break;
            }
        }
        SDL_RenderFlush(renderer_);
    }

private:
    struct Command {
        vr::ui::DrawKind kind = vr::ui::DrawKind::Rect;
        SDL_Rect rect{};
        SDL_Color color{};
        SDL_Texture* texture = nullptr;
    };

    // A picture with soft edges, so blending does real work.
    SDL_Texture* TextureOf(int w, int h) {
        auto& texture = textures_[{w, h}];
        if (texture) {
            return texture;
        }
        std::vector<Uint32> pixels(static_cast<std::size_t>(w) * h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const Uint32 a = (x + y) % 3 == 0 ? 0x80 : 0xFF;
                pixels[static_cast<std::size_t>(y) * w + x] = (a << 24) | ((x * 255 / w) << 16) | 0x4060;
            }
        }
        texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        SDL_UpdateTexture(texture, nullptr, pixels.data(), w * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        return texture;
    }

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::map<std::pair<int, int>, SDL_Texture*> textures_;
    std::vector<Command> commands_;
    std::vector<SDL_Rect> clips_;
};

void BM_BareSdlQuestingFrame(benchmark::State& state) {
    const vr::ui::DrawList& list = QuestingList();
    auto measurer = OffscreenRenderer();
    BareFrame bare;
    bare.Prepare(list, measurer->Measurer());
    for (auto _ : state) {
        bare.Draw();
    }
    Report(state, list);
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
    Report(state, list);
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
    Report(state, list);
    state.counters["drawn_in_part"] = benchmark::Counter(partly, benchmark::Counter::kAvgIterations);
    state.counters["areas"] = benchmark::Counter(areas, benchmark::Counter::kAvgIterations);
    state.counters["area_px"] = benchmark::Counter(pixels, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_QuestingDrawnFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
