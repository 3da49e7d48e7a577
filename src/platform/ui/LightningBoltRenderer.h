#pragma once

// A 2D lightning-bolt effect: jagged arcs between two points in layout space
// (screen pixels, y up), each living a random time and redrawn at most
// FPSLimit times a second. The owner sets the settings and asks for one
// generation step per bolt; only a step taken while `isPlaying` is set starts
// arcs, so a step outside a start changes nothing. Arcs age in unscaled time:
// a paused game still finishes its bolts.

#include "platform/engine/Random.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Vec2.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vr::ui {

struct LightningArcSettings {
    Vec2 startPoint{-3.0f, 0.0f};
    Vec2 endPoint{3.0f, 0.0f};
    float arcLifetimeMin = 0.1f;
    float arcLifetimeMax = 1.0f;
    int arcCount = 1;
    int pointCount = 20;
    float lineWidth = 0.15f;
    float glowWidth = 0.1f;
    Color lineColor{0.0f, 0.0f, 0.0f, 0.0f};
    Color glowColor{0.0f, 0.0f, 0.0f, 0.0f};
    Color glowEdgeColor{0.0f, 0.0f, 0.0f, 0.0f};
    float distort = 0.03f;
    float jitter = 0.1f;
    float bend = 0.2f;
    float bendSpeed = 0.05f;
    float FPSLimit = 60.0f;
};

class LightningBoltRenderer : public Graphic {
public:
    struct Arc {
        Vec2 start;
        Vec2 end;
        Color line;
        Color glow;
        float lifetime = 0.0f;
        float age = 0.0f;
        float bendPhase = 0.0f;
        std::vector<Vec2> points;
        bool Alive() const { return age < lifetime; }
    };

    LightningArcSettings settings;
    bool isPlaying = false;
    // Screen pixels per settings unit of width, so the defaults read as thin lines.
    float widthScale = 20.0f;

    LightningBoltRenderer() : random_(0x6C696768746E696EULL) { raycastTarget = false; }
    std::string TypeName() const override { return "LightningBoltRenderer"; }

    // One generation step: with isPlaying set, (re)starts every arc whose
    // life has ended, first making arcCount arcs when it holds another number.
    void Generate();
    const std::vector<Arc>& Arcs() const { return arcs_; }
    std::size_t LiveArcCount() const;
    // Arcs started since creation.
    std::uint64_t StartedArcCount() const { return started_; }

    void Draw(DrawWriter& out, const DrawContext& ctx) const override;

protected:
    void Update() override;

private:
    void Shape(Arc& arc);

    engine::Random random_;
    std::vector<Arc> arcs_;
    std::uint64_t started_ = 0;
    float sinceShaped_ = 0.0f;
};

}  // namespace vr::ui
