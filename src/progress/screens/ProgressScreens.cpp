/*
 * Registers the makers that build the Achievements and History pages on demand, and formats the
 * time left for the dailies.
 */
#include "progress/screens/ProgressScreens.h"

#include "app/navigation/NavigationInstaller.h"
#include "progress/screens/AchievementsScreen.h"
#include "progress/screens/HistoryScreenScript.h"

#include <fmt/format.h>

#include <algorithm>

namespace vr {

// At most two neighbouring units are shown, and each part looks at the larger ones before it to
// decide on its separator or to stay empty. With 90061 seconds left the days give "1d:" and the
// hours "01h", which silences minutes and seconds: "1d:01h". Zero or less gives an empty text.
std::string DailiesCountdownText(std::int64_t left) {
    left = std::max<std::int64_t>(left, 0);
    const std::int64_t days = left / 86400;
    const std::int64_t hours = left / 3600 % 24;
    const std::int64_t minutes = left / 60 % 60;
    const std::int64_t seconds = left % 60;
    const std::string d = left > 86400 ? fmt::format("{}d:", days) : "";
    const std::string h = left > 3600 ? fmt::format("{:02}h{}", hours, d.empty() ? ":" : "") : "";
    const std::string m =
        left > 60 && d.empty() ? fmt::format("{:02}m{}", minutes, h.empty() ? ":" : "") : "";
    const std::string s = left > 0 && h.empty() ? fmt::format("{:02}s", seconds) : "";
    std::string text = d + h + m + s;
    // A trailing separator has nothing after it.
    if (!text.empty() && text.back() == ':') {
        text.pop_back();
    }
    return text;
}

void AddAchievementsScreenMaker(NavigationBuildOptions& navigation, const engine::AssetBinder& binder) {
    // The binder is captured by value, so the maker does not depend on the caller's reference when
    // it runs later.
    navigation.Makers[SubscreenName::AchievementsScreen] = [binder](engine::Node& page) -> SubMatrixScreen& {
        return InstallAchievementsScreen(page, binder);
    };
}

void AddHistoryScreenMaker(NavigationBuildOptions& navigation, const engine::AssetBinder& binder) {
    navigation.Makers[SubscreenName::HistoryScreen] = [binder](engine::Node& page) -> SubMatrixScreen& {
        return InstallHistoryScreen(page, binder);
    };
}

}  // namespace vr
