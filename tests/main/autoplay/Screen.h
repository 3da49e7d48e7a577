#pragma once

// What a player sees on one frame: the nodes of the UI tree that are shown
// (active with every ancestor, inside the screen and inside the viewport of
// any scrolled list they are in) with their names, texts and
// rectangles in window pixels, as the UI driver reads them.

#include "platform/ui/DrawList.h"
#include "platform/ui/Vec2.h"

#include <optional>
#include <string>
#include <vector>

namespace vr::engine {
class Engine;
}

namespace vr::autoplay {

struct ShownNode {
    std::string path;  // names from the root, "/" between them
    std::string name;
    std::string text;
    ui::RectF rect;
};

class Screen {
public:
    static Screen Read(engine::Engine& engine, float screenWidth, float screenHeight);

    const std::vector<ShownNode>& Nodes() const { return nodes_; }
    // The first shown node whose path ends with `suffix` ("Notice/Body/ButtonHolder/ActionButton").
    std::optional<ShownNode> Find(const std::string& suffix) const;
    std::vector<ShownNode> FindAll(const std::string& suffix) const;
    // The text of the first shown node whose path ends with `suffix`, or "".
    std::string Text(const std::string& suffix) const;
    // Shown texts holding a raw term key ("QST/QST_Name") or an unfilled "{[parameter]}".
    std::vector<std::string> RawTexts() const;

private:
    std::vector<ShownNode> nodes_;
};

ui::Vec2 Centre(const ui::RectF& r);
bool Contains(const std::string& text, const std::string& part);
// VR_AUTOPLAY_TRACE=1 logs each thing the player does (at `clock` game seconds), for a run that misses a target.
void Trace(double clock, const std::string& what);

// The whole number a shown text starts with ("16/1,600" gives 16, "1.2K" gives 1200), if any.
std::optional<double> LeadingNumber(const std::string& text);

}  // namespace vr::autoplay
