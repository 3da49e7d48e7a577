#pragma once

// The UI layer of one engine: canvases of rectangle nodes laid out like a
// phone canvas, drawn into a draw list and driven by pointer events.
//
// Invariants: everything runs on the engine's frame thread. Within a frame,
// queued pointer events are handled in the input phase, canvas scalers and
// layout run in the layout phase (layout only when some rectangle, text or
// the tree changed), and the draw list is built in the render phase when a
// presenter draws it, otherwise when it is first read. Draw
// order is hierarchy order within a canvas, and batches (root canvases and
// canvases that override sorting) by sorting layer, sorting order, then
// hierarchy order; the raycast sees the same order, top-most last drawn.
// Layout space is screen pixels with y up; draw lists and pointer events are
// screen pixels with y down.

#include "platform/engine/Handle.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/EstimatingTextMeasurer.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/SpriteRegistry.h"
#include "platform/ui/Theme.h"
#include "platform/ui/TermSource.h"
#include "platform/ui/Vec2.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vr::engine {
class Engine;
class Node;
}  // namespace vr::engine

namespace vr::ui {

class Canvas;
class EventSystem;
class RectTransform;
class AnimationLibrary;

struct RaycastHit {
    engine::Node* node = nullptr;
    bool interactable = true;  // no canvas group above turns it off
};

class UiSystem {
public:
    explicit UiSystem(engine::Engine& engine);
    ~UiSystem();
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // The UI system of that engine, if one was made.
    static UiSystem* Of(const engine::Engine& engine);
    engine::Engine& GetEngine() const { return engine_; }

    Vec2 ScreenSize() const { return screen_; }
    void SetScreenSize(float width, float height);

    // Text sizes; null restores the estimating measurer. Not owned.
    void SetTextMeasurer(ITextMeasurer* measurer);
    ITextMeasurer& Measurer() const { return *measurer_; }
    std::uint64_t MeasurerGeneration() const { return measurerGeneration_; }

    // Term texts; null restores the pass-through source. Not owned; the
    // previous source must outlive this call.
    void SetTermSource(ITermSource* source);
    ITermSource& Terms() const { return *terms_; }

    SpriteRegistry& Sprites() { return sprites_; }
    const Theme& GetTheme() const { return theme_; }
    void SetTheme(Theme theme) { theme_ = std::move(theme); }
    AnimationLibrary& Animations() { return *animations_; }
    EventSystem& Events() { return *events_; }

    // Sorting layers from bottom to top; "Default", "Modal" and "OverModal"
    // exist from the start. An unknown name sorts as "Default".
    void AddSortingLayer(const std::string& name);
    int SortingLayerIndex(const std::string& name) const;
    const std::vector<std::string>& SortingLayers() const { return layers_; }

    // Window input: pointer events are queued and handled in the next input
    // phase; text and keys go to the selected control at once.
    void QueuePointer(const PointerEvent& event);
    void SubmitText(const std::string& utf8);
    void SubmitKey(ITextInputHandler::Key key);

    // Scalers and layout now, as the layout phase does (forced even when
    // nothing changed).
    void UpdateLayout(bool force = true);
    // The draw list of the current tree, reusing the list's storage.
    void BuildDrawList(DrawList& out);
    // The list the last render phase drew; without a presenter (headless) it
    // is built from the tree when read, so frames nobody looks at skip it.
    const DrawList& LastDrawList();
    // Called with the list after each render phase (the renderer draws it).
    void SetPresenter(std::function<void(const DrawList&)> presenter) { presenter_ = std::move(presenter); }

    // Hits at a screen point (pixels, y up), top-most first.
    const std::vector<RaycastHit>& RaycastAll(Vec2 screenPoint);
    engine::Node* Raycast(Vec2 screenPoint);
    Vec2 FromWindow(float x, float y) const { return {x, screen_.y - y}; }
    Vec2 ToWindow(Vec2 p) const { return {p.x, screen_.y - p.y}; }

    int LayoutRuns() const { return layoutRuns_; }

private:
    struct Batch;
    struct WalkState;
    template <class Visitor>
    void Walk(engine::Node& node, WalkState state, Visitor& visitor, bool batchRoot);
    template <class Visitor>
    void VisitInDrawOrder(Visitor& visitor);
    void CollectBatches();
    void CollectBatches(engine::Node& node, float alpha, bool blocks, bool interactable);
    void ProcessInput();
    // The subtrees that a layout of the changed rectangles must run again, in
    // layoutRoots_; false when none is under a root canvas.
    bool LayoutDirtyRoots(const std::vector<engine::Handle<RectTransform>>& dirty);

    engine::Engine& engine_;
    Vec2 screen_{540.0f, 960.0f};
    EstimatingTextMeasurer estimator_;
    ITextMeasurer* measurer_ = &estimator_;
    std::uint64_t measurerGeneration_ = 1;
    PassThroughTermSource passThrough_;
    ITermSource* terms_ = &passThrough_;
    SpriteRegistry sprites_;
    Theme theme_;
    std::unique_ptr<AnimationLibrary> animations_;
    std::unique_ptr<EventSystem> events_;
    std::vector<std::string> layers_{"Default", "Modal", "OverModal"};
    std::vector<PointerEvent> pointerQueue_;
    std::vector<PointerEvent> pointerBatch_;
    std::vector<Batch> batches_;
    std::vector<RaycastHit> hits_;
    DrawList drawList_;
    bool drawListStale_ = true;
    std::function<void(const DrawList&)> presenter_;
    std::vector<std::uint64_t> hooks_;
    std::uint64_t batchesTreeGeneration_ = 0;
    std::uint64_t layoutGeneration_ = 0;
    std::uint64_t fullLayoutGeneration_ = 0;
    std::vector<RectTransform*> layoutRoots_;
    // Kept between layout phases, which run nearly every frame, so that
    // sorting out the roots allocates nothing once they have grown.
    std::vector<RectTransform*> keptRoots_;
    std::vector<const engine::Node*> rootNodes_;
    std::vector<const engine::Node*> canvasNodes_;
    int layoutRuns_ = 0;
};

}  // namespace vr::ui
