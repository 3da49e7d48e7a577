/*
 * Animates and draws jagged arcs as runs of small squares. Generate fills dead slots with new
 * arcs, Update ages them and reshapes them at a limited rate, and Draw strokes the stored points
 * with a fade. Update does not look at isPlaying, so arcs already started live out their time
 * after it is cleared, but a dead arc returns only through another Generate.
 */
#include "platform/ui/LightningBoltRenderer.h"

#include "platform/engine/Engine.h"

#include <algorithm>
#include <cmath>

namespace vr::ui {

namespace {

// Dots along the segment; a rectangle list cannot draw slanted lines.
void Stroke(DrawWriter& out, Vec2 a, Vec2 b, float width, Color color, float screenHeight) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Half a width between squares makes them overlap: length 10 and width 4 give step 2, 5
    // intervals and 6 squares.
    const float step = std::max(1.0f, width * 0.5f);
    const int dots = std::max(1, static_cast<int>(length / step));
    for (int i = 0; i <= dots; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(dots);
        DrawCommand& c = out.Next(DrawKind::Rect);
        c.rect = {a.x + dx * t - width / 2.0f, screenHeight - (a.y + dy * t) - width / 2.0f, width, width};
        c.color = color;
    }
}

}  // namespace

std::size_t LightningBoltRenderer::LiveArcCount() const {
    return static_cast<std::size_t>(std::count_if(arcs_.begin(), arcs_.end(), [](const Arc& a) { return a.Alive(); }));
}

void LightningBoltRenderer::Generate() {
    if (!isPlaying) {
        return;
    }
    const auto wanted = static_cast<std::size_t>(std::max(0, settings.arcCount));
    if (arcs_.size() != wanted) {
        // A changed count discards the arcs still running; the new ones have lifetime 0, so the
        // loop below starts them all.
        arcs_.assign(wanted, Arc{});
    }
    for (Arc& arc : arcs_) {
        if (arc.Alive()) {
            continue;
        }
        // Ends and colours are copied and stay fixed for the arc's life, while widths and shape
        // settings are read afresh.
        arc.start = settings.startPoint;
        arc.end = settings.endPoint;
        arc.line = settings.lineColor;
        arc.glow = settings.glowColor;
        const float lo = std::min(settings.arcLifetimeMin, settings.arcLifetimeMax);
        const float hi = std::max(settings.arcLifetimeMin, settings.arcLifetimeMax);
        arc.lifetime = lo + (hi - lo) * random_.Value();
        arc.age = 0.0f;
        arc.bendPhase = random_.Value() * 6.2831853f;
        Shape(arc);
        ++started_;
    }
}

// Offsets points sideways from the straight line. The sine envelope falls to zero at both ends,
// which pins the bolt there. With default settings and length 100 the middle strays by up to 10
// from bend, 2.5 from jitter and 1.5 from distort. At least two points are kept so that n - 1 is
// not zero.
void LightningBoltRenderer::Shape(Arc& arc) {
    const int n = std::max(2, settings.pointCount);
    const Vec2 d = arc.end - arc.start;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    const Vec2 normal = length > 0.0f ? Vec2{-d.y / length, d.x / length} : Vec2{0.0f, 0.0f};
    arc.points.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n - 1);
        const float envelope = std::sin(t * 3.1415927f);
        const float bendOffset = settings.bend * length * envelope * std::sin(arc.bendPhase) * 0.5f;
        const float jitterOffset = (random_.Value() - 0.5f) * 2.0f * settings.jitter * length * 0.25f * envelope;
        const float distortOffset = (random_.Value() - 0.5f) * settings.distort * length * envelope;
        arc.points[static_cast<std::size_t>(i)] =
            arc.start + d * t + normal * (bendOffset + jitterOffset + distortOffset);
    }
}

void LightningBoltRenderer::Update() {
    const float dt = GetEngine().GetTime().unscaledDeltaTime();
    sinceShaped_ += dt;
    // One timer serves all arcs and drops its remainder: a limit of 30 with frames of 20 ms
    // reshapes every second frame.
    const bool reshape = settings.FPSLimit <= 0.0f || sinceShaped_ >= 1.0f / settings.FPSLimit;
    if (reshape) {
        sinceShaped_ = 0.0f;
    }
    for (Arc& arc : arcs_) {
        if (!arc.Alive()) {
            continue;
        }
        arc.age += dt;
        if (reshape && arc.Alive()) {
            // The phase moves per reshape, not per second: a bendSpeed of 0.05 takes 20 reshapes
            // for a full cycle.
            arc.bendPhase += settings.bendSpeed * 6.2831853f;
            Shape(arc);
        }
    }
}

void LightningBoltRenderer::Draw(DrawWriter& out, const DrawContext& ctx) const {
    for (const Arc& arc : arcs_) {
        if (!arc.Alive() || arc.points.size() < 2) {
            continue;
        }
        const float fade = 1.0f - arc.age / std::max(arc.lifetime, 1e-3f);
        Color glow = arc.glow;
        glow.a *= 0.35f * fade * ctx.alpha;
        Color line = arc.line;
        line.a *= fade * ctx.alpha;
        const float lineWidth = std::max(1.0f, settings.lineWidth * widthScale);
        const float glowWidth = lineWidth + std::max(0.0f, settings.glowWidth * widthScale) * 2.0f;
        // The whole glow is drawn before the line so that no later glow segment covers it. Default
        // widths give a line of 3 and a glow of 3 + 2 * 2 = 7.
        for (std::size_t i = 1; i < arc.points.size(); ++i) {
            Stroke(out, arc.points[i - 1], arc.points[i], glowWidth, glow, ctx.screenHeight);
        }
        for (std::size_t i = 1; i < arc.points.size(); ++i) {
            Stroke(out, arc.points[i - 1], arc.points[i], lineWidth, line, ctx.screenHeight);
        }
    }
}

}  // namespace vr::ui
