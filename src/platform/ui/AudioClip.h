#pragma once

#include <string>

namespace vr::ui {

// A sound clip known by its name under the audio folder: the name an
// AudioSource plays. An empty name is no clip.
class AudioClip {
public:
    std::string name;

    bool Empty() const { return name.empty(); }
};

}  // namespace vr::ui
