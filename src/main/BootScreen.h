#pragma once

namespace vr::engine {
class Scene;
}

namespace vr {

// The screen shown before the game's own screens exist: the game's name and
// its build version on a plain background.
void BuildBootScreen(engine::Scene& scene);

}  // namespace vr
