/*
 * Runs the engine in frames of a fixed length and works the UI as a finger would, by queueing
 * pointer events and running frames around them. A tap on a node is first turned into a point
 * where a touch gets through to it, so a hidden, clipped or covered control is refused with a
 * reason. Scripts are JSON lists whose steps call these same methods in order and stop at the
 * first failure. Taps registered for later wait in a list that is searched between frames, but not
 * during a gesture.
 */
#include "platform/ui/UiDriver.h"

#include "platform/engine/App.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Node.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ClipAbove.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

#include <regex>
#include "platform/ui/UiSystem.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

namespace vr::ui {

// A length of zero or less becomes 1/60 s, because Frames, Wait and the waitFor step divide by it.
UiDriver::UiDriver(engine::Engine& engine, UiSystem& ui, float frameSeconds)
    : engine_(engine), ui_(ui), frameSeconds_(frameSeconds > 0.0f ? frameSeconds : 1.0f / 60.0f) {}

// Runs `count` frames, none when it is negative. With standing taps the run is cut into stretches
// with a look after each; the frames such a tap runs come on top of `count`.
void UiDriver::Frames(int count) {
    if (standing_.empty() || inGesture_) {
        engine_.RunFrames(std::max(count, 0), frameSeconds_);
        return;
    }
    // A look a quarter of a second apart, as quick as a player's eye, keeps a long wait from searching the tree
    // on every frame.
    const int every = std::max(1, static_cast<int>(0.25f / frameSeconds_));
    // `sinceLook_` carries over between calls, so many short waits reach a look just as one long
    // wait does. At 0.02 s a frame `every` is 12: from a count of 0, 30 frames look after 12 and
    // 24 and leave 6 for the next call.
    for (int left = std::max(count, 0); left > 0 && !engine_.QuitRequested();) {
        const int step = std::min(left, every - sinceLook_);
        engine_.RunFrames(step, frameSeconds_);
        left -= step;
        sinceLook_ += step;
        if (sinceLook_ >= every) {
            // Cleared before the look, because a tap made there calls Frames again; with the old
            // count that call would get a step of 0 frames.
            sinceLook_ = 0;
            TapStanding();
        }
    }
}

// Each entry is good for one tap. Entries are tried in the order they were added, and one that
// cannot be tapped yet does not hold up those behind it.
void UiDriver::TapWhenShown(std::string path) {
    standing_.push_back(std::move(path));
}

// Taps at most one entry per look: the first whose node is shown, interactable if it is a control,
// and reachable by a touch. The others stay for a later look.
void UiDriver::TapStanding() {
    for (auto it = standing_.begin(); it != standing_.end(); ++it) {
        engine::Node* node = FindShown(*it);
        if (!node || !node->activeInHierarchy()) {
            continue;
        }
        if (const auto* selectable = node->GetComponent<Selectable>(); selectable && !selectable->IsInteractable()) {
            continue;
        }
        const std::optional<Vec2> point = TouchPoint(*node);
        if (!point) {
            continue;
        }
        engine::Log::Info("UI script: tapped '" + node->Path() + "' as it came up");
        // Erased before the tap, since TapAt runs frames that can come back into this method; the
        // entry would be tapped twice otherwise. The iterator is invalid from here on, hence the
        // return.
        standing_.erase(it);
        TapAt(*point);
        return;
    }
}

void UiDriver::Wait(double seconds) {
    // Rounds up to whole frames: at 0.25 s a frame, 0.6 s is 2.4 frames and runs 3. The 1e-9 keeps
    // a tiny rounding surplus in the division from adding a frame.
    Frames(static_cast<int>(std::ceil(seconds / static_cast<double>(frameSeconds_) - 1e-9)));
}

// Looks up a node without testing whether it is shown, so steps can also ask about hidden ones.
// FindShown is the lookup that skips hidden branches.
engine::Node* UiDriver::FindNode(const std::string& pathOrName) const {
    engine::Scene& scene = engine_.GetScene();
    if (engine::Node* n = scene.Find(pathOrName)) {
        return n;
    }
    // "Name/rest": the first node of that name anywhere, then the path below it.
    const std::size_t slash = pathOrName.find('/');
    // Without a slash the position is npos and this is the whole string, so a bare name takes the
    // same way through the loop.
    const std::string first = pathOrName.substr(0, slash);
    for (const auto& root : scene.Roots()) {
        engine::Node* n = root->Name() == first ? root.get() : root->FindDeep(first);
        if (n && slash != std::string::npos) {
            // Only the node found for the first name is tried under each root. When the rest of
            // the path is not below it, the search moves on to the next root.
            n = n->Find(pathOrName.substr(slash + 1));
        }
        if (n) {
            return n;
        }
    }
    return nullptr;
}

namespace {

bool EndsWithPath(const std::string& path, const std::string& suffix) {
    if (suffix.size() > path.size() || path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return false;
    }
    // The match must start at a name's beginning: "Buy" fits "Shop/Buy" but not "Shop/PreBuy".
    return path.size() == suffix.size() || path[path.size() - suffix.size() - 1] == '/';
}

// The node's own text comes before a child's, so a button can be asked for by its label.
std::string ShownText(const engine::Node& node) {
    const Text* text = node.GetComponent<Text>();
    if (!text) {
        text = node.GetComponentInChildren<Text>();
    }
    return text ? text->text() : std::string();
}

engine::Node* FirstShown(engine::Node& node, const std::string& path, const std::optional<std::string>& text) {
    if (!node.activeSelf()) {
        // Stopping here leaves out the whole branch, so a node that is found has no hidden node
        // above it.
        return nullptr;
    }
    // Parents are tested before their children and siblings in order. A node whose path fits but
    // whose text differs does not end the search, which is how same-named siblings are told apart.
    if (EndsWithPath(node.Path(), path) && (!text || ShownText(node) == *text)) {
        return &node;
    }
    for (const auto& child : node.Children()) {
        if (engine::Node* found = FirstShown(*child, path, text)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

engine::Node* UiDriver::FindShown(const std::string& path, const std::optional<std::string>& text) const {
    for (const auto& root : engine_.GetScene().Roots()) {
        if (engine::Node* found = FirstShown(*root, path, text)) {
            return found;
        }
    }
    return nullptr;
}

namespace {

// A standing tap waits while a finger is down, so it never lands inside another gesture.
class GestureScope {
public:
    explicit GestureScope(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    // Puts back the earlier value instead of false, so an inner scope does not end the gesture of
    // an outer one.
    ~GestureScope() { flag_ = was_; }
    GestureScope(const GestureScope&) = delete;
    GestureScope& operator=(const GestureScope&) = delete;

private:
    bool& flag_;
    bool was_;
};

}  // namespace

// Presses and releases at a point in window coordinates, with one frame between the two so that
// they fall in different frames.
void UiDriver::TapAt(Vec2 p) {
    {
        const GestureScope gesture(inGesture_);
        ui_.QueuePointer({PointerEvent::Type::Down, 0, p.x, p.y});
        Frames(1);
        ui_.QueuePointer({PointerEvent::Type::Up, 0, p.x, p.y});
    }
    // The release is queued and the scope is closed, so this last frame counts towards the next
    // look for standing taps.
    Frames(1);
}

bool UiDriver::Tap(const std::string& pathOrName, std::string* error) {
    engine::Node* node = FindNode(pathOrName);
    if (!node) {
        if (error) {
            *error = "no node '" + pathOrName + "'";
        }
        return false;
    }
    return TapNode(*node, error);
}

namespace {

bool Empty(const RectF& r) {
    return r.w <= 0.0f || r.h <= 0.0f;
}

// A node counts as its own ancestor, so the check in TouchPoint also covers a touch that lands on
// the node itself.
bool IsAncestorOf(const engine::Node& ancestor, const engine::Node* node) {
    for (; node; node = node->Parent()) {
        if (node == &ancestor) {
            return true;
        }
    }
    return false;
}

std::string Where(const RectF& r) {
    return std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y)) + " size " +
           std::to_string(static_cast<int>(r.w)) + "x" + std::to_string(static_cast<int>(r.h));
}

// The centre first, then a grid over the rest of the rectangle, inner points before the edges.
std::vector<Vec2> TouchCandidates(const RectF& r) {
    std::vector<Vec2> points{{r.x + r.w * 0.5f, r.y + r.h * 0.5f}};
    // For a 100 x 40 rectangle at the origin the order is (50, 20), (30, 20), (70, 20), (10, 20),
    // (90, 20), then the row at y = 12, up to 25 points in all.
    constexpr float kSteps[] = {0.5f, 0.3f, 0.7f, 0.1f, 0.9f};
    for (const float fy : kSteps) {
        for (const float fx : kSteps) {
            if (fx != 0.5f || fy != 0.5f) {
                points.push_back({r.x + r.w * fx, r.y + r.h * fy});
            }
        }
    }
    return points;
}

}  // namespace

// Returns a window point where a touch gets to the node, or nothing with the reason in `why`. The
// checks go from hidden to off screen, clipped and covered, so the reason names the first obstacle
// met.
std::optional<Vec2> UiDriver::TouchPoint(engine::Node& node, std::string* why) {
    auto refuse = [&](const std::string& reason) -> std::optional<Vec2> {
        if (why) {
            *why = "node '" + node.Path() + "' " + reason;
        }
        return std::nullopt;
    };
    if (!node.activeSelf()) {
        return refuse("is hidden");
    }
    for (const engine::Node* up = node.Parent(); up; up = up->Parent()) {
        if (!up->activeSelf()) {
            return refuse("is inside the hidden '" + up->Path() + "'");
        }
    }
    const auto* rt = node.GetComponent<RectTransform>();
    if (!rt) {
        return refuse("has no rectangle");
    }
    // Changes made since the last frame may have moved the node, so the layout is brought up to
    // date before its rectangle is read.
    ui_.UpdateLayout(false);
    const RectF rect = rt->WorldRect();
    const Vec2 screen = ui_.ScreenSize();
    // From here on only the part on screen counts, so a node that is half outside is still touched
    // on its visible half.
    RectF visible = Intersect(rect, {0.0f, 0.0f, screen.x, screen.y});
    if (Empty(visible)) {
        return refuse("is off screen (at " + Where(rect) + ", the screen is " +
                      std::to_string(static_cast<int>(screen.x)) + "x" + std::to_string(static_cast<int>(screen.y)) +
                      ")");
    }
    const engine::Node* clippedBy = nullptr;
    ForEachMaskAbove(node, [&](const engine::Node& mask, const RectF& leaves) {
        // Each mask cuts the visible part down further. The first to leave nothing is kept for the
        // message, and the callback then returns false.
        visible = Intersect(visible, leaves);
        clippedBy = Empty(visible) ? &mask : nullptr;
        return !clippedBy;
    });
    if (clippedBy) {
        return refuse("is clipped away by the mask of '" + clippedBy->Path() + "'");
    }
    // The touch reaches the top-most target there; it presses the node when
    // that target is the node, a part of it, or the control it is a part of.
    const engine::Node* cover = nullptr;
    for (const Vec2 point : TouchCandidates(visible)) {
        const engine::Node* top = ui_.Raycast(point);
        // A point with no target at all is accepted too. The test goes both ways: a label inside
        // the button may take the touch, or the button may take it for the label that was named.
        if (!top || IsAncestorOf(node, top) || IsAncestorOf(*top, &node)) {
            return ui_.ToWindow(point);
        }
        // The first obstacle is the one at the centre, which makes the clearest name for the
        // message.
        if (!cover) {
            cover = top;
        }
    }
    // `cover` is set by now: there is at least the centre to try, and a point with no target would
    // have returned above.
    return refuse("is covered by '" + cover->Path() + "'");
}

bool UiDriver::TapNode(engine::Node& node, std::string* error) {
    const std::optional<Vec2> point = TouchPoint(node, error);
    if (!point) {
        return false;
    }
    TapAt(*point);
    return true;
}

// Moves a finger in a straight line at even speed: 4 frames from x = 0 to x = 100 give moves to
// 25, 50, 75 and 100. With the press and the release it runs two frames more than `frames`.
void UiDriver::Drag(Vec2 from, Vec2 to, int frames) {
    frames = std::max(frames, 1);
    {
        const GestureScope gesture(inGesture_);
        ui_.QueuePointer({PointerEvent::Type::Down, 0, from.x, from.y});
        Frames(1);
        // Starts at 1 because the press already stands at `from`; the last move is exactly at
        // `to`, where the release follows.
        for (int i = 1; i <= frames; ++i) {
            const Vec2 p = Vec2::Lerp(from, to, static_cast<float>(i) / static_cast<float>(frames));
            ui_.QueuePointer({PointerEvent::Type::Move, 0, p.x, p.y});
            Frames(1);
        }
        ui_.QueuePointer({PointerEvent::Type::Up, 0, to.x, to.y});
    }
    Frames(1);
}

NodeState UiDriver::Read(const std::string& pathOrName) const {
    const engine::Node* node = FindNode(pathOrName);
    // A node that is not found gives a default state, so callers test `found` before they trust
    // the other fields.
    return node ? Read(*node) : NodeState{};
}

NodeState UiDriver::Read(const engine::Node& found) const {
    NodeState s;
    const engine::Node* node = &found;
    s.found = true;
    s.active = node->activeInHierarchy();
    if (const auto* rt = node->GetComponent<RectTransform>()) {
        const RectF w = rt->WorldRect();
        // Turned over so that y counts down from the top of the screen: with a height of 1000, a
        // rectangle at y = 100 and 50 high is reported at 850.
        s.rect = {w.x, ui_.ScreenSize().y - (w.y + w.h), w.w, w.h};
    }
    const Text* text = node->GetComponent<Text>();
    if (!text) {
        text = node->GetComponentInChildren<Text>();
    }
    if (text) {
        s.text = text->text();
    }
    if (const auto* img = node->GetComponent<Image>()) {
        s.sprite = img->activeSprite().address;
    }
    if (const auto* g = node->GetComponent<Graphic>()) {
        s.color = g->color;
    }
    const auto* sel = node->GetComponent<Selectable>();
    // Needs both an interactable control and a node that is active in the hierarchy; a node
    // without a control reads as not interactable.
    s.interactable = sel ? sel->IsInteractable() && s.active : false;
    return s;
}

namespace {

// Writes one line per node, indented two spaces per level, and goes on into hidden nodes.
// Rectangles use the same top-down y as Read, so their numbers can be compared.
void Dump(const engine::Node& node, int depth, std::ostringstream& out, float screenH) {
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << node.Name();
    if (!node.activeSelf()) {
        out << " [inactive]";
    }
    if (const auto* rt = node.GetComponent<RectTransform>()) {
        const RectF w = rt->WorldRect();
        out << " (" << w.x << ", " << screenH - (w.y + w.h) << ", " << w.w << " x " << w.h << ")";
    }
    if (const auto* t = node.GetComponent<Text>()) {
        out << " text=\"" << t->text() << "\"";
    }
    if (const auto* img = node.GetComponent<Image>(); img && !img->activeSprite().Empty()) {
        out << " sprite=" << img->activeSprite().address;
    }
    out << "\n";
    for (const auto& child : node.Children()) {
        Dump(*child, depth + 1, out, screenH);
    }
}

std::optional<Vec2> Point(const nlohmann::json& j) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) {
        return std::nullopt;
    }
    return Vec2{j[0].get<float>(), j[1].get<float>()};
}

}  // namespace

std::string UiDriver::DumpTree() const {
    std::ostringstream out;
    for (const auto& root : engine_.GetScene().Roots()) {
        Dump(*root, 0, out, ui_.ScreenSize().y);
    }
    return out.str();
}

bool UiDriver::Screenshot(const std::string& file) {
    if (!screenshot_) {
        engine::Log::Warning("No screenshot hook installed; '" + file + "' not written");
        return false;
    }
    // The hook gets the last draw list, so the picture shows what was last drawn and not changes
    // made since.
    return screenshot_(ui_.LastDrawList(), file);
}

// Runs the steps in order and returns at the first that fails. `folder` is where included scripts
// are looked up. The result counts steps from 0, its messages from 1, and -1 stands for a failure
// before the first step.
DriveResult UiDriver::RunScript(const std::string& text, const std::string& folder) {
    const nlohmann::json script = nlohmann::json::parse(text, nullptr, false);
    if (script.is_discarded() || !script.is_array()) {
        const DriveResult r{false, -1, "the script is not a JSON list of steps"};
        engine::Log::Error("UI script: " + r.message);
        return r;
    }
    for (std::size_t i = 0; i < script.size(); ++i) {
        const nlohmann::json& step = script[i];
        const int index = static_cast<int>(i);
        // Steps after a quit would run against a game that no longer steps.
        if (engine_.QuitRequested()) {
            // A quit the hook reports as coming from outside ends the script with a good result
            // and no error in the log; without a hook it counts as a failure.
            const bool fromOutside = outsideQuit_ && outsideQuit_();
            DriveResult r{fromOutside, index, "the game quit before step " + std::to_string(index + 1)};
            if (!fromOutside) {
                engine::Log::Error("UI script: " + r.message);
            }
            return r;
        }
        // The message carries the step's own JSON, so the log shows which step it was without
        // counting through the script.
        auto fail = [&](const std::string& why) {
            DriveResult r{false, index, "step " + std::to_string(index + 1) + " " + step.dump() + ": " + why};
            engine::Log::Error("UI script: " + r.message);
            return r;
        };
        if (!step.is_object() || step.size() != 1) {
            return fail("a step is an object with one key");
        }
        const std::string key = step.begin().key();
        const nlohmann::json& arg = step.begin().value();
        // Each branch tests the argument's type along with the key. A known key with a wrong
        // argument therefore falls through to the end, where it is reported with the unknown ones.
        if (key == "wait" && arg.is_number()) {
            Wait(arg.get<double>());
        } else if (key == "frames" && arg.is_number_integer()) {
            Frames(arg.get<int>());
        } else if (key == "tap" && arg.is_string()) {
            std::string error;
            if (!Tap(arg.get<std::string>(), &error)) {
                return fail(error);
            }
        } else if (key == "tap" && arg.is_object() && arg.contains("node") && arg["node"].is_string()) {
            const std::string node = arg["node"].get<std::string>();
            const auto text = arg.contains("text") && arg["text"].is_string()
                                  ? std::optional<std::string>(arg["text"].get<std::string>())
                                  : std::nullopt;
            // Unlike a tap by plain name, this sees only shown nodes, and with a text it passes
            // over those that show another.
            engine::Node* found = FindShown(node, text);
            if (!found) {
                return fail("no shown node '" + node + "'" + (text ? " showing \"" + *text + "\"" : std::string()));
            }
            std::string error;
            // Same-named siblings share a path: the node found is the one pressed.
            if (!TapNode(*found, &error)) {
                return fail(error);
            }
        } else if (key == "waitFor" && arg.is_object() && arg.contains("node") && arg["node"].is_string()) {
            // For what arrives after a draw or a load whose time is not fixed: waits for it, not for a time.
            const std::string node = arg["node"].get<std::string>();
            const double seconds = arg.value("seconds", 30.0);
            const auto met = [&] {
                // With a text, any shown node of that path showing it will do (one notice among several).
                const engine::Node* shown = arg.contains("text") && arg["text"].is_string() && arg.value("active", true)
                                                ? FindShown(node, arg["text"].get<std::string>())
                                                : nullptr;
                // When nothing shown fits, the plain lookup is used, which can also return a
                // hidden node; that is how a wait for "active": false is met. A node that does not
                // exist never meets the wait.
                const NodeState st = shown ? Read(*shown) : Read(node);
                return st.found &&
                       (!arg.contains("text") || (arg["text"].is_string() && st.text == arg["text"].get<std::string>())) &&
                       st.active == arg.value("active", true) &&
                       (!arg.contains("interactable") ||
                        (arg["interactable"].is_boolean() && st.interactable == arg["interactable"].get<bool>()));
            };
            const int limit = static_cast<int>(std::ceil(seconds / static_cast<double>(frameSeconds_)));
            int waited = 0;
            // The state is tested before the first frame, so a condition that already holds costs
            // no time. At 0.25 s a frame the default 30 s allow 120 rounds.
            while (!met() && waited < limit && !engine_.QuitRequested()) {
                Frames(1);
                ++waited;
            }
            // The loop can also end on the limit or on a quit, so the state is asked once more to
            // tell success from running out.
            if (!met()) {
                return fail("'" + node + "' was not as asked within " + std::to_string(seconds) + " s");
            }
        } else if (key == "drag" && arg.is_object()) {
            const auto from = Point(arg.value("from", nlohmann::json()));
            const auto to = Point(arg.value("to", nlohmann::json()));
            const nlohmann::json frames = arg.value("frames", nlohmann::json(10));
            // Point gives nothing for a missing key or for something other than two numbers, so
            // one message covers every wrong form. `frames` is 10 when left out.
            if (!from || !to || !frames.is_number_integer()) {
                return fail("a drag needs \"from\" and \"to\" as [x, y] and whole \"frames\"");
            }
            if (!arg.contains("until")) {
                Drag(*from, *to, frames.get<int>());
            } else {
                // A player swipes again until what they look for is in view, where how many
                // swipes that takes depends on what came before: "until" names it, "times"
                // bounds the swipes.
                const nlohmann::json& until = arg["until"];
                const int times = arg.value("times", 5);
                if (!until.is_object() || !until.contains("node") || !until["node"].is_string() || times < 1) {
                    return fail("a drag's \"until\" needs a \"node\", and its \"times\" must be at least 1");
                }
                const std::string node = until["node"].get<std::string>();
                const auto text = until.contains("text") && until["text"].is_string()
                                      ? std::optional<std::string>(until["text"].get<std::string>())
                                      : std::nullopt;
                // In view means that a touch would reach it, so a row still outside its mask or
                // under a cover calls for another swipe.
                const auto inView = [&] {
                    engine::Node* shown = FindShown(node, text);
                    return shown && TouchPoint(*shown).has_value();
                };
                // Looks before each swipe, so there is no drag when the node is already in view.
                for (int swipe = 0; swipe < times && !inView(); ++swipe) {
                    Drag(*from, *to, frames.get<int>());
                    Wait(0.5);  // the row settles before the player looks again
                }
                // The loop does not look after its last swipe; this does, so 5 swipes allow 6
                // looks.
                if (!inView()) {
                    return fail("'" + node + "'" + (text ? " showing \"" + *text + "\"" : std::string()) +
                                " is not in view after " + std::to_string(times) + " swipes");
                }
            }
        } else if (key == "expectText" && arg.is_object() && arg.contains("node") && arg.contains("text") &&
                   arg["node"].is_string() && arg["text"].is_string()) {
            const std::string node = arg["node"].get<std::string>();
            const NodeState s = Read(node);
            if (!s.found) {
                return fail("no node '" + node + "'");
            }
            // The whole text must be equal. It is the node's own or, failing that, a child's, and
            // whether the node is shown is not tested.
            if (s.text != arg["text"].get<std::string>()) {
                return fail("expected text \"" + arg["text"].get<std::string>() + "\" but '" + node +
                            "' shows \"" + s.text + "\"");
            }
        } else if (key == "expectTextMatches" && arg.is_object() && arg.contains("node") &&
                   arg.contains("pattern") && arg["node"].is_string() && arg["pattern"].is_string()) {
            // For texts that move with the clock, such as a countdown.
            const std::string node = arg["node"].get<std::string>();
            const NodeState s = Read(node);
            if (!s.found) {
                return fail("no node '" + node + "'");
            }
            std::regex pattern;
            try {
                pattern = std::regex(arg["pattern"].get<std::string>(), std::regex::ECMAScript);
            } catch (const std::regex_error&) {
                return fail("the pattern \"" + arg["pattern"].get<std::string>() + "\" is not a regular expression");
            }
            // regex_match needs the pattern to cover the whole text: "[0-9]+" fits "12" but not
            // "12 s".
            if (!std::regex_match(s.text, pattern)) {
                return fail("expected text matching \"" + arg["pattern"].get<std::string>() + "\" but '" + node +
                            "' shows \"" + s.text + "\"");
            }
        } else if (key == "expectActive" && arg.is_object() && arg.contains("node") &&
                   arg["node"].is_string()) {
            const std::string node = arg["node"].get<std::string>();
            const bool want = arg.value("active", true);
            const NodeState s = Read(node);
            // A missing node passes when inactive is asked for, since a screen may remove a node
            // as well as hide it.
            if (!s.found && want) {
                return fail("no node '" + node + "'");
            }
            if (s.found && s.active != want) {
                return fail("expected '" + node + "' to be " + (want ? "active" : "inactive") +
                            " (it is at " + std::to_string(static_cast<int>(s.rect.x)) + "," +
                            std::to_string(static_cast<int>(s.rect.y)) + " size " +
                            std::to_string(static_cast<int>(s.rect.w)) + "x" +
                            std::to_string(static_cast<int>(s.rect.h)) + ")");
            }
        } else if (key == "type" && arg.is_string()) {
            // Typed text goes to the focused field, as a keyboard would send it.
            ui_.SubmitText(arg.get<std::string>());
            // One frame runs so that the steps after this one see the UI after it has moved on.
            Frames(1);
        } else if (key == "expectInteractable" && arg.is_object() && arg.contains("node") &&
                   arg["node"].is_string()) {
            const std::string node = arg["node"].get<std::string>();
            const bool want = arg.value("interactable", true);
            const NodeState s = Read(node);
            if (!s.found) {
                return fail("no node '" + node + "'");
            }
            if (s.interactable != want) {
                return fail("expected '" + node + "' to be " + (want ? "interactable" : "not interactable"));
            }
        } else if (key == "pause" && arg.is_boolean()) {
            // As the phone reports the app going to the background and back.
            if (!engine::App::HasCurrent()) {
                return fail("there is no app to pause");
            }
            engine::App::Current().Pause(arg.get<bool>());
        } else if (key == "expectUntappable" && arg.is_string()) {
            // What a player must not be able to press, such as a command under a lock's cover.
            engine::Node* node = FindNode(arg.get<std::string>());
            // A missing node is a failure, so a misspelt name cannot pass as untappable.
            if (!node) {
                return fail("no node '" + arg.get<std::string>() + "'");
            }
            // Uses the same test as a real tap but sends no event, so being hidden, off screen,
            // clipped or covered each satisfies the step.
            if (TouchPoint(*node)) {
                return fail("a player could tap '" + node->Path() + "'");
            }
        } else if (key == "tapWhenShown" && arg.is_string()) {
            TapWhenShown(arg.get<std::string>());
        } else if (key == "include" && arg.is_string()) {
            // Bounded, so a script that includes itself fails instead of recursing for ever.
            if (includeDepth_ >= 8) {
                return fail("includes nest deeper than 8");
            }
            // The path is relative to the including script's folder. RunScriptFile hands on the
            // included file's own folder, so includes inside it start from there.
            const std::filesystem::path included = std::filesystem::path(folder) / arg.get<std::string>();
            // Raised only around the nested run, so includes that follow one another do not add
            // up; only nesting does.
            ++includeDepth_;
            const DriveResult inner = RunScriptFile(included.string());
            --includeDepth_;
            if (!inner.ok) {
                return fail("in '" + included.string() + "': " + inner.message);
            }
        } else if (key == "screenshot" && arg.is_string()) {
            if (!Screenshot(arg.get<std::string>())) {
                return fail("the screenshot could not be written");
            }
        } else if (const auto added = steps_.find(key); added != steps_.end()) {
            // Added steps come after the built-in ones and cannot replace an argument form those
            // accept. The handler returns an empty string for success, otherwise the reason for
            // failing.
            const std::string why = added->second(arg);
            if (!why.empty()) {
                return fail(why);
            }
        } else {
            return fail("unknown step or wrong argument for \"" + key + "\"");
        }
    }
    // Reached when no step failed. The quit check stands at the start of a step, so a quit during
    // the last step, as when a script closes the game, does not count as a failure.
    return {};
}

DriveResult UiDriver::RunScriptFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        const DriveResult r{false, -1, "cannot read the script '" + path + "'"};
        engine::Log::Error("UI script: " + r.message);
        return r;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // The script's own folder goes along as the base for its includes.
    return RunScript(text.str(), std::filesystem::path(path).parent_path().string());
}

}  // namespace vr::ui
