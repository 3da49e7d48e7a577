/*
 * Takes a flat snapshot of the UI tree and answers questions about it by path. Read walks the
 * scene from its roots and stores each node that passes the visibility test, parents before
 * children, with its text and its rectangle in window pixels. The lookups then search that stored
 * list only, so a Screen doesn't follow later changes: after a tap or a step a new one must be
 * read. The free functions at the end serve callers that tap, log or parse what was found.
 */
#include "main/autoplay/Screen.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <utility>

namespace vr::autoplay {
namespace {

// A match must begin at a whole name: "TowerButton" matches "Page/TowerButton" but not
// "Page/EnterTowerButton", because the character before the suffix has to be "/".
bool Ends(const std::string& path, const std::string& suffix) {
    if (suffix.size() > path.size() || path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return false;
    }
    return path.size() == suffix.size() || path[path.size() - suffix.size() - 1] == '/';
}

// World rectangles count y upwards from the bottom, window ones downwards from the top. With
// height 1080, a node at y 100 and 50 high gets 1080 - 150 = 930 as its top edge.
ui::RectF WindowRect(const ui::RectTransform& rt, float height) {
    const ui::RectF w = rt.WorldRect();
    return {w.x, height - (w.y + w.h), w.w, w.h};
}

// `clip` is what can be seen of the screen here: inside a scrolled list only its viewport shows, so a row
// scrolled out of it is neither read nor tapped; one half out of it counts when its centre, where a tap
// lands, is inside (`inList`).
void Collect(const engine::Node& node, const std::string& parent, float width, float height, ui::RectF clip,
             bool inList, std::vector<ShownNode>& out) {
    // Returning here skips the children too, so a node under an inactive ancestor is not listed
    // even if it is active itself.
    if (!node.activeSelf()) {
        return;
    }
    const std::string path = parent.empty() ? node.Name() : parent + "/" + node.Name();
    ShownNode shown{path, node.Name(), "", {}};
    bool onScreen = true;
    if (const auto* rt = node.GetComponent<ui::RectTransform>()) {
        shown.rect = WindowRect(*rt, height);
        if (inList) {
            const float cx = shown.rect.x + shown.rect.w / 2.0f;
            const float cy = shown.rect.y + shown.rect.h / 2.0f;
            onScreen = cx > clip.x && cx < clip.x + clip.w && cy > clip.y && cy < clip.y + clip.h;
        } else {
            // Outside a list, any overlap of more than half a pixel counts. On a 1280 wide screen
            // a node starting at x 1279.6 is left out, since that is not below 1279.5.
            onScreen = shown.rect.x + shown.rect.w > clip.x + 0.5f && shown.rect.x < clip.x + clip.w - 0.5f &&
                       shown.rect.y + shown.rect.h > clip.y + 0.5f && shown.rect.y < clip.y + clip.h - 0.5f;
        }
    }
    if (const auto* text = node.GetComponent<ui::Text>()) {
        shown.text = text->text();
    }
    // Only this node is dropped when off screen; its children are still visited and judged by
    // their own rectangles.
    if (onScreen) {
        out.push_back(std::move(shown));
    }
    if (const auto* scroll = node.GetComponent<ui::ScrollRect>()) {
        // The scrolling node itself was tested against the outer clip above; the narrower one
        // applies from its children down.
        const ui::RectTransform* view = scroll->viewport ? scroll->viewport.Get() : node.GetComponent<ui::RectTransform>();
        if (view) {
            const ui::RectF v = WindowRect(*view, height);
            const float left = std::max(clip.x, v.x);
            const float top = std::max(clip.y, v.y);
            const float right = std::min(clip.x + clip.w, v.x + v.w);
            const float bottom = std::min(clip.y + clip.h, v.y + v.h);
            // The intersection handles lists within lists: a clip of 0 to 1280 and a viewport of
            // 1200 to 1400 leave 1200 to 1280. Without overlap the size becomes 0, and no centre
            // can lie strictly inside it.
            clip = {left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top)};
            inList = true;
        }
    }
    for (const auto& child : node.Children()) {
        Collect(*child, path, width, height, clip, inList, out);
    }
}

}  // namespace

Screen Screen::Read(engine::Engine& engine, float screenWidth, float screenHeight) {
    Screen screen;
    for (const auto& root : engine.GetScene().Roots()) {
        Collect(*root, "", screenWidth, screenHeight, {0.0f, 0.0f, screenWidth, screenHeight}, false, screen.nodes_);
    }
    return screen;
}

// With several matches the earliest in tree order wins, so a longer suffix is needed to tell apart
// nodes of the same name.
std::optional<ShownNode> Screen::Find(const std::string& suffix) const {
    for (const ShownNode& node : nodes_) {
        if (Ends(node.path, suffix)) {
            return node;
        }
    }
    return std::nullopt;
}

std::vector<ShownNode> Screen::FindAll(const std::string& suffix) const {
    std::vector<ShownNode> found;
    for (const ShownNode& node : nodes_) {
        if (Ends(node.path, suffix)) {
            found.push_back(node);
        }
    }
    return found;
}

// An empty result can mean that no node matched or that the match has no text; use Find where the
// difference matters.
std::string Screen::Text(const std::string& suffix) const {
    const auto node = Find(suffix);
    return node ? node->text : std::string();
}

std::vector<std::string> Screen::RawTexts() const {
    static const std::regex rawKey(R"((^|\s)[A-Z]{2,4}/[A-Za-z0-9_]+($|\s))");
    std::vector<std::string> raw;
    for (const ShownNode& node : nodes_) {
        if (node.text.find("{[") != std::string::npos || std::regex_search(node.text, rawKey)) {
            raw.push_back(node.path + ": \"" + node.text + "\"");
        }
    }
    return raw;
}

ui::Vec2 Centre(const ui::RectF& r) { return {r.x + r.w / 2.0f, r.y + r.h / 2.0f}; }

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

void Trace(double clock, const std::string& what) {
    // The environment is read once, at the first call, and merely having the variable set turns
    // logging on, whatever its value.
    static const bool on = std::getenv("VR_AUTOPLAY_TRACE") != nullptr;
    if (on) {
        std::fprintf(stderr, "[autoplay %7.1f s] %s\n", clock, what.c_str());
    }
}

std::optional<double> LeadingNumber(const std::string& text) {
    static const std::regex number(R"(^\s*([0-9][0-9,]*(\.[0-9]+)?)\s*([KMBT]?))");
    std::smatch m;
    if (!std::regex_search(text, m, number)) {
        return std::nullopt;
    }
    std::string digits = m[1].str();
    // std::stod stops at a comma, so "1,600" would give 1 if the commas stayed.
    std::erase(digits, ',');
    double value = std::stod(digits);
    const std::string unit = m[3].str();
    const double scale = unit == "K" ? 1e3 : unit == "M" ? 1e6 : unit == "B" ? 1e9 : unit == "T" ? 1e12 : 1.0;
    return value * scale;
}

}  // namespace vr::autoplay
