#pragma once

#include "platform/ui/Graphic.h"

#include <vector>

namespace vr::ui {

// A small burst of square particles from the centre of its rectangle: each
// flies out in a random direction, slows under drag and fades to nothing
// over its life. Drawn as tinted quads (sprite when set) in its place in the
// hierarchy; does nothing when no burst is alive.
class ParticleBurst : public Graphic {
public:
    ParticleBurst() { raycastTarget = false; }

    std::string sprite;
    float particleSize = 12.0f;
    float speed = 300.0f;  // pixels a second at launch
    float life = 0.6f;     // seconds
    float drag = 2.0f;     // share of speed lost a second

    void Emit(int count);
    int AliveCount() const { return static_cast<int>(particles_.size()); }
    void Step(float dt);

    void Draw(DrawWriter& out, const DrawContext& ctx) const override;

protected:
    void Update() override;

private:
    struct Particle {
        Vec2 offset;
        Vec2 velocity;
        float age = 0.0f;
    };
    std::vector<Particle> particles_;
    unsigned seed_ = 12345u;
};

}  // namespace vr::ui
