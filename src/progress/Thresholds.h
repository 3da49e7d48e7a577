#pragma once

// The threshold rules the achievements and their screen rows share.

#include "progress/records/PlayerAchievements.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace vr::thresholds {

// The definition's own thresholds in ascending MinAmount (ties keep their
// order), as records sharing the definition's lifetime, so a reached list
// and a screen row point at the same record.
template <class Definition>
std::vector<std::shared_ptr<AchievementThreshold>> Own(const std::shared_ptr<Definition>& definition) {
    std::vector<std::shared_ptr<AchievementThreshold>> own;
    if (!definition) {
        return own;
    }
    for (auto& threshold : definition->Thresholds) {
        own.emplace_back(definition, &threshold);
    }
    std::stable_sort(own.begin(), own.end(), [](const auto& a, const auto& b) { return a->MinAmount < b->MinAmount; });
    return own;
}

inline bool HoldsKey(const std::vector<std::shared_ptr<AchievementThreshold>>& reached, const std::string& idKey) {
    return std::any_of(reached.begin(), reached.end(), [&](const auto& t) { return t && t->IdKey == idKey; });
}

inline bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

}  // namespace vr::thresholds
