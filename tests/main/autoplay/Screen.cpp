#include "main/autoplay/Screen.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <regex>

namespace vr::autoplay {
namespace {

bool Ends(const std::string& path, const std::string& suffix) {
    if (suffix.size() > path.size() || path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return false;
    }
    return path.size() == suffix.size() || path[path.size() - suffix.size() - 1] == '/';
}

void Collect(const engine::Node& node, const std::string& parent, float width, float height,
             std::vector<ShownNode>& out) {
    if (!node.activeSelf()) {
        return;
    }
    const std::string path = parent.empty() ? node.Name() : parent + "/" + node.Name();
    ShownNode shown{path, node.Name(), "", {}};
    bool onScreen = true;
    if (const auto* rt = node.GetComponent<ui::RectTransform>()) {
        const ui::RectF w = rt->WorldRect();
        shown.rect = {w.x, height - (w.y + w.h), w.w, w.h};
        onScreen = shown.rect.x + shown.rect.w > 0.5f && shown.rect.x < width - 0.5f &&
                   shown.rect.y + shown.rect.h > 0.5f && shown.rect.y < height - 0.5f;
    }
    if (const auto* text = node.GetComponent<ui::Text>()) {
        shown.text = text->text();
    }
    if (onScreen) {
        out.push_back(shown);
    }
    for (const auto& child : node.Children()) {
        Collect(*child, path, width, height, out);
    }
}

}  // namespace

Screen Screen::Read(engine::Engine& engine, float screenWidth, float screenHeight) {
    Screen screen;
    for (const auto& root : engine.GetScene().Roots()) {
        Collect(*root, "", screenWidth, screenHeight, screen.nodes_);
    }
    return screen;
}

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

std::optional<double> LeadingNumber(const std::string& text) {
    static const std::regex number(R"(^\s*([0-9][0-9,]*(\.[0-9]+)?)\s*([KMBT]?))");
    std::smatch m;
    if (!std::regex_search(text, m, number)) {
        return std::nullopt;
    }
    std::string digits = m[1].str();
    std::erase(digits, ',');
    double value = std::stod(digits);
    const std::string unit = m[3].str();
    const double scale = unit == "K" ? 1e3 : unit == "M" ? 1e6 : unit == "B" ? 1e9 : unit == "T" ? 1e12 : 1.0;
    return value * scale;
}

}  // namespace vr::autoplay
