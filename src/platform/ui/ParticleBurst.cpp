/*
 * Throws out particles from the centre of a rectangle, slows them and fades them out. Emit adds
 * them at offset zero, Step moves, ages and removes them, and Draw turns their offsets into
 * squares on screen.
 */
#include "platform/ui/ParticleBurst.h"

#include "platform/engine/Time.h"

#include <algorithm>
#include <cmath>

namespace vr::ui {

void ParticleBurst::Emit(int count) {
    for (int i = 0; i < count; ++i) {
        // A cheap local generator: the look needs no quality, and the burst
        // must not consume the game's random source.
        seed_ = seed_ * 1664525u + 1013904223u;
        // The low bits of such a generator repeat quickly, so the top 24 are used, giving a
        // fraction from 0 up to 1.
        const float angle = static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24) * 6.2831853f;
        seed_ = seed_ * 1664525u + 1013904223u;
        const float s = speed * (0.6f + 0.4f * static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24));
        particles_.push_back({{}, {std::cos(angle) * s, std::sin(angle) * s}, 0.0f});
    }
}

void ParticleBurst::Update() {
    Step(GetTime().deltaTime());
}

void ParticleBurst::Step(float dt) {
    // The floor stops a long frame from reversing the motion: drag 2 and dt 0.6 would give -0.2.
    const float keep = std::max(0.0f, 1.0f - drag * dt);
    for (Particle& p : particles_) {
        p.offset += p.velocity * dt;
        p.velocity = p.velocity * keep;
        p.age += dt;
    }
    std::erase_if(particles_, [this](const Particle& p) { return p.age >= life; });
}

void ParticleBurst::Draw(DrawWriter& out, const DrawContext& ctx) const {
    const float cx = ctx.screenRect.x + ctx.screenRect.w * 0.5f;
    const float cy = ctx.screenRect.y + ctx.screenRect.h * 0.5f;
    // One scale factor for both sides keeps particles square under uneven scaling.
    const float size = particleSize * ctx.scale.x;
    for (const Particle& p : particles_) {
        DrawCommand& c = out.Next(sprite.empty() ? DrawKind::Rect : DrawKind::Image);
        // Offsets are y up; the screen is y down.
        c.rect = {cx + p.offset.x * ctx.scale.x - size * 0.5f, cy - p.offset.y * ctx.scale.y - size * 0.5f,
                  size, size};
        c.color = color;
        c.color.a *= ctx.alpha * std::clamp(1.0f - p.age / life, 0.0f, 1.0f);
        c.sprite = sprite;
    }
}

}  // namespace vr::ui
