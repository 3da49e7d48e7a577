#pragma once

#include "hunts/records/MotivationCollectible.h"

#include <string>

namespace vr {

// The emblem of one motivation: the sprite address the party's pictures load.
// The icon list holds one per motivation, None included (the fallback).
struct MotivationIcon {
    vr::Motivation Motive = vr::Motivation::None;
    std::string MotivationSprite;
};

}  // namespace vr
