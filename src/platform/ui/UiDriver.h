#pragma once

#include "platform/ui/DrawList.h"
#include "platform/ui/Vec2.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vr::engine {
class Engine;
class Node;
}  // namespace vr::engine

namespace vr::ui {

class UiSystem;

// What a test can read of one node.
struct NodeState {
    bool found = false;
    bool active = false;
    RectF rect;  // screen pixels, y down
    std::string text;
    std::string sprite;
    Color color;
    bool interactable = false;
};

// The outcome of a script or a driver step: ok, or the first failure.
struct DriveResult {
    bool ok = true;
    int step = -1;  // index of the failed step, or of the first one left when the game quit
    std::string message;  // why it failed or stopped early; empty when every step ran
};

// Drives the UI headless, as a player would: steps frames, taps nodes,
// drags between points (window pixels, y down, like screenshots), reads
// node state and dumps the tree. Screenshots go through a hook the renderer
// installs. Runs scripts of steps from JSON text or a file.
class UiDriver {
public:
    UiDriver(engine::Engine& engine, UiSystem& ui, float frameSeconds = 1.0f / 60.0f);

    void Frames(int count);
    void Wait(double seconds);

    // Finds by path from a root ("Canvas/Panel/Ok"), else by name anywhere,
    // else by a path that starts at a node named anywhere ("Panel/Ok").
    engine::Node* FindNode(const std::string& pathOrName) const;
    // The first node shown (active with its ancestors) whose path ends with `path` and, when `text` is
    // given, whose text (its own or its first child's) is exactly that: one among same-named siblings.
    engine::Node* FindShown(const std::string& path, const std::optional<std::string>& text = std::nullopt) const;
    // Presses and releases where a player would touch the node: the centre of
    // the part of it on screen and inside every mask above it, or, where
    // something covers that centre, another point of that part where the node
    // is on top (around a panel over a full-screen dismiss area). False, with
    // the reason naming the node, when a player could not: it is missing,
    // hidden or inside a hidden parent, off screen, clipped away by a mask,
    // or covered all over by something else (a modal's background, an open list).
    bool Tap(const std::string& pathOrName, std::string* error = nullptr);
    // The same for that very node, which may share its path with a sibling.
    bool TapNode(engine::Node& node, std::string* error = nullptr);
    void TapAt(Vec2 windowPoint);
    // The window point a player would touch to press the node, or none with
    // the reason, as Tap decides.
    std::optional<Vec2> TouchPoint(engine::Node& node, std::string* why = nullptr);
    void Drag(Vec2 from, Vec2 to, int frames);
    // From now on, looking every quarter second outside a gesture, taps the first
    // shown node whose path ends with `path` once a player could press it
    // (on top and interactable), then forgets it: for what comes up at a time
    // of its own, such as a first run's welcome.
    void TapWhenShown(std::string path);

    NodeState Read(const std::string& pathOrName) const;
    NodeState Read(const engine::Node& node) const;
    std::string DumpTree() const;

    using ScreenshotHook = std::function<bool(const DrawList& list, const std::string& file)>;
    void SetScreenshotHook(ScreenshotHook hook) { screenshot_ = std::move(hook); }
    bool Screenshot(const std::string& file);

    // Steps: {"wait": s}, {"frames": n}, {"tap": "node"},
    // {"drag": {"from": [x, y], "to": [x, y], "frames": n}},
    // {"expectText": {"node": "...", "text": "..."}},
    // {"expectActive": {"node": "...", "active": true}}, {"screenshot": "f.png"},
    // {"tap": {"node": "...", "text": "..."}} (the first shown match, see FindShown),
    // {"waitFor": {"node": "...", "text": "...", "active": true, "interactable": true, "seconds": 30}}
    // (frames until the node is so; each condition optional; fails after the seconds),
    // {"expectUntappable": "node"} (there, but refused as Tap would refuse it),
    // {"tapWhenShown": "node"} (see TapWhenShown),
    // {"include": "other.json"} (its steps; the path is taken from the folder of the script naming it).
    // A script the game quits in the middle of fails, unless the quit was
    // asked for from outside (a signal), which this check tells.
    DriveResult RunScript(const std::string& json, const std::string& folder = "");
    // A step kind of a service the game was put together with: the handler
    // gets the step's argument and answers an empty text, or why it failed.
    using StepHandler = std::function<std::string(const nlohmann::json& arg)>;
    void AddStep(std::string key, StepHandler handler) { steps_[std::move(key)] = std::move(handler); }
    DriveResult RunScriptFile(const std::string& path);
    void SetOutsideQuitCheck(std::function<bool()> check) { outsideQuit_ = std::move(check); }

private:
    void TapStanding();

    engine::Engine& engine_;
    UiSystem& ui_;
    float frameSeconds_;
    ScreenshotHook screenshot_;
    std::function<bool()> outsideQuit_;
    std::map<std::string, StepHandler> steps_;
    std::vector<std::string> standing_;
    bool inGesture_ = false;
    int sinceLook_ = 0;
    int includeDepth_ = 0;
};

}  // namespace vr::ui
