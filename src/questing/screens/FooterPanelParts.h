#pragma once

// The pulsing border both footer panels use. The image is white throughout,
// its alpha rising from 0 to 1 over half a second of scaled time and falling
// back the same way, then one frame at 0, for as long as the routine runs.
// It ends by itself when the image is destroyed; its owner stops it by
// hiding or by stopping the routine.

#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"

namespace vr::engine {
class Time;
}

namespace vr::ui {
class Image;
}

namespace vr {

engine::Routine AnimateNotifier(engine::Handle<ui::Image> whichImage, const engine::Time& time);

}  // namespace vr
