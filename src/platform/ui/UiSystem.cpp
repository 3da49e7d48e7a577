/*
 * Runs a UI over an engine's node tree through hooks in the Platform, Input, Layout and Render
 * phases. Drawing and raycasting go through the same VisitInDrawOrder, which sorts the canvases
 * into batches and walks each one with a visitor, so hits follow the order things are drawn in.
 * The batches_ list is shared: UpdateLayout fills it with root canvases and reuses it while the
 * tree stays the same, and a draw or raycast refills it with nested batches too, so layout has to
 * check the root flag. Rectangles are in world space, y up, until BuildDrawList turns them to y
 * down.
 */
#include "platform/ui/UiSystem.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/ClipAbove.h"
#include "platform/ui/ComponentCast.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <optional>
#include <tuple>
#include <utility>

namespace vr::ui {

namespace {

// Built on first use, so a system made during static initialisation still finds it ready. Nothing
// locks it: make, look up and destroy systems on one thread.
std::vector<std::pair<const engine::Engine*, UiSystem*>>& Registry() {
    static std::vector<std::pair<const engine::Engine*, UiSystem*>> registry;
    return registry;
}

// World rectangle (y up) to screen rectangle (y down).
RectF ToScreen(const RectF& world, float screenHeight) {
    // World y is the bottom edge, screen y the top one: on a screen 720 high, y 100 with height 50
    // becomes 720 - 150 = 570.
    return {world.x, screenHeight - (world.y + world.h), world.w, world.h};
}

// All four edges count as inside, so a rectangle of zero width still holds the points on its line.
bool Inside(const RectF& r, Vec2 p) {
    return p.x >= r.x && p.y >= r.y && p.x <= r.x + r.w && p.y <= r.y + r.h;
}

}  // namespace

// One canvas drawn on its own, with what the groups above it and on its own node add up to.
// Batches sort by layer, then order, then sequence, the place in the tree walk, so among equals
// the later node draws on top.
struct UiSystem::Batch {
    Canvas* canvas = nullptr;
    int layer = 0;
    int order = 0;
    int sequence = 0;
    float alpha = 1.0f;
    bool blocks = true;
    bool interactable = true;
    // No canvas above it: found once per collection, as it walks every ancestor.
    bool root = false;
};

// Passed by value down the walk, so what a node changes reaches its children but not its siblings.
// The clip means something only while clipped is true.
struct UiSystem::WalkState {
    float alpha = 1.0f;
    bool blocks = true;
    bool interactable = true;
    bool clipped = false;
    RectF clip;  // world space
};

// The hooks and the registry hold this object's address, so it must stay where it was built. The
// engine has to outlive it, as the destructor still calls the engine to take the hooks out.
UiSystem::UiSystem(engine::Engine& engine)
    : engine_(engine),
      animations_(std::make_unique<AnimationLibrary>()),
      events_(std::make_unique<EventSystem>(*this)) {
    Registry().emplace_back(&engine, this);
    hooks_.push_back(engine_.AddHook(engine::FramePhase::Platform, [this] {
        sprites_.Pump();
        animations_->Pump();
    }));
    hooks_.push_back(engine_.AddHook(engine::FramePhase::Input, [this] { ProcessInput(); }));
    hooks_.push_back(engine_.AddHook(engine::FramePhase::Layout, [this] { UpdateLayout(false); }));
    hooks_.push_back(engine_.AddHook(engine::FramePhase::Render, [this] {
        // Without a presenter no list is built in the frame; it is marked stale, and LastDrawList
        // builds it if someone asks.
        if (!presenter_) {
            drawListStale_ = true;
            return;
        }
        BuildDrawList(drawList_);
        drawListStale_ = false;
        presenter_(drawList_);
    }));
}

UiSystem::~UiSystem() {
    for (std::uint64_t id : hooks_) {
        engine_.RemoveHook(id);
    }
    std::erase_if(Registry(), [this](const auto& e) { return e.second == this; });
}

// Null when the engine has no system. If two were made for one engine, the one made first is
// found.
UiSystem* UiSystem::Of(const engine::Engine& engine) {
    for (const auto& [e, ui] : Registry()) {
        if (e == &engine) {
            return ui;
        }
    }
    return nullptr;
}

void UiSystem::SetScreenSize(float width, float height) {
    // A size with a zero or negative side is ignored and the last good one stays. UpdateLayout
    // puts a new size on the root canvases when it next runs.
    if (width > 0.0f && height > 0.0f) {
        screen_ = {width, height};
    }
}

void UiSystem::SetTextMeasurer(ITextMeasurer* measurer) {
    // Null goes back to the built-in estimator, so there is a measurer either way. The generation
    // rises even when the same measurer is set again.
    measurer_ = measurer ? measurer : &estimator_;
    ++measurerGeneration_;
    RectTransform::Invalidate();
}

void UiSystem::SetTermSource(ITermSource* source) {
    terms_ = source ? source : &passThrough_;
    // Labels already showing a term are rebound here, or they would keep the text of the former
    // source.
    for (const auto& root : engine_.GetScene().Roots()) {
        for (LocalizedText* label : root->GetComponentsInChildren<LocalizedText>(true)) {
            label->Rebind();
        }
    }
}

// The order of adding is the order of drawing: a later layer draws over an earlier one. Adding a
// name again changes nothing, so it keeps its first place.
void UiSystem::AddSortingLayer(const std::string& name) {
    if (std::find(layers_.begin(), layers_.end(), name) == layers_.end()) {
        layers_.push_back(name);
    }
}

int UiSystem::SortingLayerIndex(const std::string& name) const {
    const auto it = std::find(layers_.begin(), layers_.end(), name);
    // An unknown name shares index 0 with the first layer instead of failing.
    return it == layers_.end() ? 0 : static_cast<int>(it - layers_.begin());
}

void UiSystem::QueuePointer(const PointerEvent& event) {
    pointerQueue_.push_back(event);
}

// Text and keys go straight to the event system, while pointer events wait for the Input phase:
// text submitted just after a queued press arrives before it.
void UiSystem::SubmitText(const std::string& utf8) {
    events_->SubmitText(utf8);
}

void UiSystem::SubmitKey(ITextInputHandler::Key key) {
    events_->SubmitKey(key);
}

void UiSystem::ProcessInput() {
    // Handlers may queue more input; that waits for the next frame.
    pointerBatch_.swap(pointerQueue_);
    for (const PointerEvent& e : pointerBatch_) {
        events_->Process(e);
    }
    // Must be empty before the next swap, which would otherwise hand these events back to the
    // queue to be delivered again.
    pointerBatch_.clear();
}

void UiSystem::CollectBatches(engine::Node& node, float alpha, bool blocks, bool interactable) {
    if (!node.activeInHierarchy()) {
        return;
    }
    for (const auto& c : node.Components()) {
        // Groups apply before the canvas below is recorded, so a batch already holds the groups of
        // its own node. Alpha multiplies down the tree (0.5 under 0.5 gives 0.25), and a flag once
        // false stays false for the whole branch.
        if (auto* group = ComponentCast<CanvasGroup>(c.get()); group && group->enabled()) {
            alpha *= group->alpha;
            blocks = blocks && group->blocksRaycasts;
            interactable = interactable && group->interactable;
        }
    }
    if (auto* canvas = FindComponent<Canvas>(node); canvas && canvas->enabled() && canvas->DrawsAsBatch()) {
        batches_.push_back({canvas, SortingLayerIndex(canvas->sortingLayerName), canvas->sortingOrder,
                            static_cast<int>(batches_.size()), alpha, blocks, interactable});
    }
    for (const auto& child : node.Children()) {
        CollectBatches(*child, alpha, blocks, interactable);
    }
}

void UiSystem::CollectBatches() {
    batches_.clear();
    for (const auto& root : engine_.GetScene().Roots()) {
        CollectBatches(*root, 1.0f, true, true);
    }
    for (Batch& b : batches_) {
        b.root = b.canvas->isRootCanvas();
    }
    // Insertion sort: few batches, stable, and no allocation.
    for (std::size_t i = 1; i < batches_.size(); ++i) {
        for (std::size_t j = i; j > 0; --j) {
            const Batch& a = batches_[j - 1];
            const Batch& b = batches_[j];
            // Sequences differ, so there are no real ties. With orders 0, 5, 0 in one layer, the
            // third batch passes the 5 and stops behind the first 0, whose sequence is lower.
            if (std::tie(a.layer, a.order, a.sequence) <= std::tie(b.layer, b.order, b.sequence)) {
                break;
            }
            std::swap(batches_[j - 1], batches_[j]);
        }
    }
}

void UiSystem::UpdateLayout(bool force) {
    // The root canvases stay those found last until the tree changes. A layout
    // needs only those, and nothing below a canvas is a root canvas, so the
    // walk stops at the first canvas of each branch: the fight adds and removes
    // nodes nearly every frame, and a walk of every page was a third of a frame.
    // (A draw collects every batch again, roots among them.)
    const bool sameTree = batchesTreeGeneration_ == engine::Node::TreeGeneration();
    // CollectBatches leaves the stored generation alone, so a tree changed since the last layout
    // is walked here even if a draw refilled the list in between.
    if (!sameTree || force) {
        batches_.clear();
        const auto collectRoots = [this](const auto& self, engine::Node& node) -> void {
            if (!node.activeInHierarchy()) {
                return;
            }
            // A disabled canvas ends its branch as well, without being recorded.
            if (node.GetComponent<Canvas>()) {
                if (auto* canvas = FindComponent<Canvas>(node); canvas && canvas->enabled()) {
                    Batch root;
                    root.canvas = canvas;
                    root.sequence = static_cast<int>(batches_.size());
                    root.root = true;
                    batches_.push_back(root);
                }
                return;
            }
            for (const auto& child : node.Children()) {
                self(self, *child);
            }
        };
        for (const auto& root : engine_.GetScene().Roots()) {
            collectRoots(collectRoots, *root);
        }
        batchesTreeGeneration_ = engine::Node::TreeGeneration();
    }
    for (const Batch& b : batches_) {
        if (!b.root) {
            continue;
        }
        engine::Node& node = b.canvas->GetNode();
        // Has to run before the scale factor is read below, so that a factor it sets counts in
        // this same layout.
        if (auto* scaler = FindComponent<CanvasScaler>(node); scaler && scaler->isActiveAndEnabled()) {
            scaler->Handle();
        }
        if (auto* rt = FindComponent<RectTransform>(node)) {
            // The size is divided by the scale that the rectangle then applies, so it covers the
            // screen exactly: 1920 x 1080 at scale 2 gives a size of 960 x 540, centred at (960,
            // 540). The factor must not be zero.
            const float s = b.canvas->scaleFactor();
            rt->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
            rt->SetPivot({0.5f, 0.5f});
            rt->SetLocalScale({s, s});
            rt->SetSizeDelta({screen_.x / s, screen_.y / s});
            rt->SetAnchoredPosition({screen_.x * 0.5f, screen_.y * 0.5f});
        }
    }
    // A changed tree lays out only what its changes marked (rectangles and
    // sizers switched, moved or reordered mark their layouts themselves).
    const bool full = force || fullLayoutGeneration_ != RectTransform::FullLayoutGeneration();
    // Checked after the root rectangles are set, so an invalidation they cause is handled in this
    // call and not a frame later.
    if (!full && layoutGeneration_ == RectTransform::LayoutGeneration()) {
        return;
    }
    // Taken before the rebuild, to keep these marks apart from those the rebuild itself makes,
    // which are dropped further down.
    std::vector<engine::Handle<RectTransform>> dirty = RectTransform::TakeLayoutDirty();
    if (full) {
        for (const Batch& b : batches_) {
            if (b.root) {
                if (auto* rt = FindComponent<RectTransform>(b.canvas->GetNode())) {
                    LayoutRebuilder::ForceRebuildLayoutImmediate(*rt);
                }
            }
        }
    } else if (LayoutDirtyRoots(dirty)) {
        for (RectTransform* root : layoutRoots_) {
            LayoutRebuilder::ForceRebuildLayoutImmediate(*root);
        }
    }
    // What the layout itself resized is laid out already; another engine's
    // rectangles wait for its own layout phase.
    RectTransform::TakeLayoutDirty();
    // Marks of other scenes were taken along with ours, so they are put back, after the second
    // take or it would drop them too. A handle whose rectangle is gone gives null and is left out.
    for (const auto& handle : dirty) {
        if (RectTransform* rt = handle.Get(); rt && &rt->GetScene() != &engine_.GetScene()) {
            RectTransform::InvalidateLayoutOf(*rt);
        }
    }
    // Read last, so that what the rebuild and the putting back raised does not count as new work
    // next time.
    layoutGeneration_ = RectTransform::LayoutGeneration();
    // The marks were all out of reach, so this does not count as a run. The list is fresh only
    // when the layout was not full, hence the first test.
    if (!full && layoutRoots_.empty()) {
        return;
    }
    ++layoutRuns_;
    fullLayoutGeneration_ = RectTransform::FullLayoutGeneration();
}

// Turns the marked rectangles into the fewest places to lay out, left in layoutRoots_; false when
// none is left. It reads the root canvases from batches_, which must be current.
bool UiSystem::LayoutDirtyRoots(const std::vector<engine::Handle<RectTransform>>& dirty) {
    layoutRoots_.clear();
    for (const auto& handle : dirty) {
        RectTransform* rt = handle.Get();
        if (!rt) {
            continue;
        }
        engine::Node* node = &rt->GetNode();
        if (&node->GetScene() != &engine_.GetScene() || !node->activeInHierarchy()) {
            continue;
        }
        // A group reads its children's sizes and places them: the layout to
        // run starts at the highest ancestor that is not a group's child.
        while (engine::Node* parent = node->Parent()) {
            auto* group = FindComponent<LayoutGroup>(*parent);
            if (!group || !group->isActiveAndEnabled()) {
                break;
            }
            node = parent;
        }
        if (auto* root = FindComponent<RectTransform>(*node)) {
            layoutRoots_.push_back(root);
        }
    }
    // Two marked children of one group climb to the same root, so duplicates are usual. Sorting by
    // address serves to find them; the order has no other meaning.
    std::sort(layoutRoots_.begin(), layoutRoots_.end());
    layoutRoots_.erase(std::unique(layoutRoots_.begin(), layoutRoots_.end()), layoutRoots_.end());
    // Only what a full layout reaches, each place once: a root inside another
    // root's subtree is laid out with it. A node holds one rectangle, so the
    // roots and the root canvases are told apart by their nodes.
    rootNodes_.clear();
    for (const RectTransform* root : layoutRoots_) {
        rootNodes_.push_back(&root->GetNode());
    }
    std::sort(rootNodes_.begin(), rootNodes_.end());
    canvasNodes_.clear();
    for (const Batch& b : batches_) {
        if (b.root) {
            canvasNodes_.push_back(&b.canvas->GetNode());
        }
    }
    std::sort(canvasNodes_.begin(), canvasNodes_.end());
    keptRoots_.clear();
    for (RectTransform* root : layoutRoots_) {
        bool inCanvas = false;
        bool covered = false;
        for (const engine::Node* n = &root->GetNode(); n && !covered; n = n->Parent()) {
            // The root's own node does not cover it, but may itself be the root canvas. With A and
            // A/B/C both in the list, C climbs to A and is dropped.
            covered = n != &root->GetNode() && std::binary_search(rootNodes_.begin(), rootNodes_.end(), n);
            inCanvas = inCanvas || std::binary_search(canvasNodes_.begin(), canvasNodes_.end(), n);
        }
        if (inCanvas && !covered) {
            keptRoots_.push_back(root);
        }
    }
    layoutRoots_.swap(keptRoots_);
    return !layoutRoots_.empty();
}

// Visits a node's graphics before its children, so children come out on top. Passes is asked again
// each time the state narrows: on entry, after the groups and after the clip. batchRoot is true
// just for the node a batch starts at.
template <class Visitor>
void UiSystem::Walk(engine::Node& node, WalkState state, Visitor& visitor, bool batchRoot) {
    if (!node.activeInHierarchy() || visitor.Passes(state)) {
        return;
    }
    RectTransform* rt = nullptr;
    bool mask = false;
    bool hasGraphic = false;
    for (const auto& c : node.Components()) {
        engine::Component* comp = c.get();
        if (auto* canvas = ComponentCast<Canvas>(comp)) {
            if (!batchRoot && canvas->enabled() && canvas->overrideSorting) {
                return;  // drawn as a batch of its own
            }
        } else if (auto* group = ComponentCast<CanvasGroup>(comp)) {
            if (!batchRoot && group->enabled()) {  // a batch root starts with its groups applied
                state.alpha *= group->alpha;
                state.blocks = state.blocks && group->blocksRaycasts;
                state.interactable = state.interactable && group->interactable;
            }
        } else if (auto* r = ComponentCast<RectTransform>(comp)) {
            rt = r;
        } else if (ComponentCast<RectMask>(comp)) {
            mask = mask || comp->enabled();
        } else if (ComponentCast<Graphic>(comp)) {
            hasGraphic = true;
        }
    }
    if ((Visitor::SkipsWhatCannotShow() && state.alpha <= 0.0f) || visitor.Passes(state)) {
        return;
    }
    // A second pass over the components, because a group or the rectangle may stand after the
    // graphic in the list and still has to count for it.
    if (hasGraphic && rt) {
        for (const auto& c : node.Components()) {
            if (auto* g = ComponentCast<Graphic>(c.get()); g && g->isActiveAndEnabled()) {
                visitor.OnGraphic(*g, *rt, state);
            }
        }
    }
    // The node's own graphics are already visited, so a mask clips its children and not itself.
    // The clip handed on is already cut by those above: 0 to 100 within 50 to 200 leaves 50 to
    // 100.
    const bool clips = mask && rt;
    if (clips) {
        const RectF r = rt->WorldRect();
        state.clip = state.clipped ? Intersect(state.clip, r) : r;
        state.clipped = true;
        // Nothing under a clip of no area shows: the other sections' pages and
        // the folded menus are left out of a list being drawn. A raycast still
        // looks, as the clip's edge holds points.
        if ((Visitor::SkipsWhatCannotShow() && (state.clip.w <= 0.0f || state.clip.h <= 0.0f)) ||
            visitor.Passes(state)) {
            return;
        }
        visitor.OnPushClip(state.clip);
    }
    for (const auto& child : node.Children()) {
        Walk(*child, state, visitor, false);
    }
    // The early returns all come before the push, so each push gets its pop.
    if (clips) {
        visitor.OnPopClip();
    }
}

template <class Visitor>
void UiSystem::VisitInDrawOrder(Visitor& visitor) {
    CollectBatches();
    // A visitor must not start another draw or raycast from here: that would clear and refill the
    // list under this loop.
    for (const Batch& b : batches_) {
        WalkState state;
        state.alpha = b.alpha;
        state.blocks = b.blocks;
        state.interactable = b.interactable;
        // The walk starts at the canvas itself and would miss the masks above a nested one, so
        // their clip is put in the state first.
        const std::optional<RectF> clip = b.root ? std::nullopt : ClipAbove(b.canvas->GetNode());
        if (clip) {
            if (Visitor::SkipsWhatCannotShow() && (clip->w <= 0.0f || clip->h <= 0.0f)) {
                continue;
            }
            state.clip = *clip;
            state.clipped = true;
            visitor.OnPushClip(state.clip);
        }
        Walk(b.canvas->GetNode(), state, visitor, true);
        if (clip) {
            visitor.OnPopClip();
        }
    }
}

void UiSystem::BuildDrawList(DrawList& out) {
    struct DrawVisitor {
        static constexpr bool SkipsWhatCannotShow() { return true; }
        DrawWriter writer;
        float screenHeight;
        UiSystem* ui;
        void OnGraphic(const Graphic& g, const RectTransform& rt, const WalkState& s) {
            if (s.alpha <= 0.0f) {
                return;
            }
            DrawContext ctx;
            ctx.screenRect = ToScreen(rt.WorldRect(), screenHeight);
            ctx.alpha = s.alpha;
            ctx.scale = rt.lossyScale();
            ctx.screenHeight = screenHeight;
            ctx.ui = ui;
            g.Draw(writer, ctx);
        }
        void OnPushClip(const RectF& clip) {
            writer.Next(DrawKind::PushClip).rect = ToScreen(clip, screenHeight);
        }
        void OnPopClip() { writer.Next(DrawKind::PopClip); }
        static bool Passes(const WalkState&) { return false; }
    };
    DrawVisitor visitor{DrawWriter(out), screen_.y, this};
    VisitInDrawOrder(visitor);
    visitor.writer.Finish();
}

// Builds at most once after each Render phase without a presenter; changes made after that show in
// the list of a later frame.
const DrawList& UiSystem::LastDrawList() {
    if (drawListStale_) {
        BuildDrawList(drawList_);
        drawListStale_ = false;
    }
    return drawList_;
}

// Hits come topmost first. The result is a member that the next raycast overwrites, so copy it to
// keep it.
const std::vector<RaycastHit>& UiSystem::RaycastAll(Vec2 screenPoint) {
    struct RayVisitor {
        // Graphics with zero alpha are still hit, so an invisible one can catch taps.
        static constexpr bool SkipsWhatCannotShow() { return false; }
        std::vector<RaycastHit>& hits;
        Vec2 point;
        void OnGraphic(const Graphic& g, const RectTransform& rt, const WalkState& s) {
            if (!g.raycastTarget || !s.blocks || (s.clipped && !Inside(s.clip, point))) {
                return;
            }
            if (RectTransform::RectangleContainsScreenPoint(rt, point)) {
                engine::Node* node = &g.GetNode();
                // A node with several graphics is listed once. Looking at the last hit is enough,
                // as a node's graphics are visited one after another.
                if (hits.empty() || hits.back().node != node) {
                    hits.push_back({node, s.interactable});
                }
            }
        }
        void OnPushClip(const RectF&) {}
        void OnPopClip() {}
        // Nothing further down can be hit where raycasts are blocked or the
        // point is outside the clip: a tap walks only the branches it is over,
        // not every page beside the one shown.
        bool Passes(const WalkState& s) const { return !s.blocks || (s.clipped && !Inside(s.clip, point)); }
    };
    hits_.clear();
    RayVisitor visitor{hits_, screenPoint};
    VisitInDrawOrder(visitor);
    // Visited from back to front, so the last one drawn is the topmost.
    std::reverse(hits_.begin(), hits_.end());
    return hits_;
}

// The topmost node is returned even when it is not interactable, and null when nothing is hit.
engine::Node* UiSystem::Raycast(Vec2 screenPoint) {
    const auto& hits = RaycastAll(screenPoint);
    return hits.empty() ? nullptr : hits.front().node;
}

}  // namespace vr::ui
