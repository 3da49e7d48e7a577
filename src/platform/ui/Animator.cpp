/*
 * Runs a state machine whose states play keyframed clips on UI nodes. A step moves time_ through
 * the current clip, fires the events passed, writes the track values and then takes at most one
 * transition. Enter is the one way into a state, for Play, the default state and transitions
 * alike. The current clip, the transitions that can leave and the components a track writes are
 * cached, so code that changes the state, the controller or the overrides must also clear the
 * matching flags.
 */
#include "platform/ui/Animator.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace vr::ui {

AnimationLibrary::AnimationLibrary() : AddressLoader<AnimatorOverride>("animator override") {
    // Only registered overrides exist; anything else is a failed load.
    SetBackend([](const std::string&) { return std::optional<AnimatorOverride>(); });
}

// Interpolates between the two keys around t and holds the end values outside them; keys must be
// in rising time order. With keys 0:0 and 2:10, t = 0.5 gives 2.5.
float AnimationClip::Track::Evaluate(float t) const {
    if (keys.empty()) {
        return 0.0f;
    }
    if (t <= keys.front().time) {
        return keys.front().value;
    }
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            const Key& a = keys[i - 1];
            const Key& b = keys[i];
            const float span = b.time - a.time;
            return span <= 0.0f ? b.value : a.value + (b.value - a.value) * (t - a.time) / span;
        }
    }
    return keys.back().value;
}

// Forgets the state and what was cached from the old controller; the next Step enters the new
// default state. Overrides, triggers, bools and listeners carry over.
void Animator::SetController(AnimatorController controller) {
    controller_ = std::move(controller);
    entered_ = false;
    state_.clear();
    clipKnown_ = false;
    leavingKnown_ = false;
    targetsClip_ = nullptr;
}

void Animator::SetTrigger(const std::string& name) {
    if (!IsTriggerSet(name)) {
        triggers_.push_back(name);
    }
}

void Animator::ResetTrigger(const std::string& name) {
    std::erase(triggers_, name);
}

bool Animator::IsTriggerSet(const std::string& name) const {
    return std::find(triggers_.begin(), triggers_.end(), name) != triggers_.end();
}

void Animator::SetBool(const std::string& name, bool value) {
    bools_[name] = value;
}

bool Animator::GetBool(const std::string& name) const {
    const auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

void Animator::Play(const std::string& state) {
    Enter(state);
}

void Animator::AddEventListener(const std::string& eventName, EventListener listener) {
    listeners_.emplace(eventName, std::move(listener));
}

// Adds to the overrides already installed, so a name missing here keeps its earlier override. The
// state and its time go on, now in the new clip.
void Animator::SetOverride(const AnimatorOverride& clips) {
    for (const auto& [name, clip] : clips.clips) {
        overrides_.insert_or_assign(name, clip);
    }
    clipKnown_ = false;
    // An assigned clip can keep its address while its tracks change, which the address check in
    // Apply would not notice.
    targetsClip_ = nullptr;
}

void Animator::LoadOverride(const std::string& address) {
    UiSystem* ui = UiSystem::Of(GetEngine());
    if (!ui) {
        return;
    }
    engine::Handle<Animator> self(this);
    ui->Animations().Request(address, [self](const AnimatorOverride* clips) {
        if (self && clips) {
            self->SetOverride(*clips);
        }
    });
}

// An override wins over the controller's clip of the same name. Null is a cached answer too, for
// an unknown state, an empty clip name or a clip found in neither map, which is why clipKnown_ is
// kept apart from clip_.
const AnimationClip* Animator::CurrentClip() const {
    if (clipKnown_) {
        return clip_;
    }
    clipKnown_ = true;
    clip_ = nullptr;
    for (const auto& s : controller_.states) {
        if (s.name == state_) {
            if (s.clip.empty()) {
                break;
            }
            if (const auto it = overrides_.find(s.clip); it != overrides_.end()) {
                clip_ = &it->second;
            } else if (const auto found = controller_.clips.find(s.clip); found != controller_.clips.end()) {
                clip_ = &found->second;
            }
            break;
        }
    }
    return clip_;
}

void Animator::Enter(const std::string& state) {
    state_ = state;
    clipKnown_ = false;
    leavingKnown_ = false;
    time_ = 0.0f;
    entered_ = true;
    if (const AnimationClip* clip = CurrentClip()) {
        Apply(*clip, 0.0f);
        // The range leaves out its start, so it begins below zero to catch events at time 0.
        FireEvents(*clip, -1.0f, 0.0f);
    }
}

void Animator::Update() {
    Step(unscaledTime ? GetTime().unscaledDeltaTime() : GetTime().deltaTime());
}

void Animator::Step(float dt) {
    if (!entered_) {
        if (controller_.defaultState.empty()) {
            return;
        }
        Enter(controller_.defaultState);
    }
    bool ended = false;
    if (const AnimationClip* clip = CurrentClip()) {
        const float from = time_;
        float to = time_ + dt * speed;
        if (clip->loop && clip->length > 0.0f) {
            float t = from;
            float remaining = to - from;
            // Each lap fires the tail of the clip and then the events at 0. With length 1, time
            // 0.75 and an advance of 0.5, it fires (0.75, 1], then 0, and goes on to 0.25. After
            // 100 laps fmod drops the remaining whole laps without their events, which bounds the
            // work of a huge step.
            for (int lap = 0; t + remaining >= clip->length && lap < 100; ++lap) {
                FireEvents(*clip, t, clip->length);
                remaining -= clip->length - t;
                t = 0.0f;
                FireEvents(*clip, -1.0f, 0.0f);
            }
            time_ = std::fmod(t + remaining, clip->length);
            FireEvents(*clip, t, time_);
        } else {
            // Time stops at the clip's end. Later forward steps fire no events there but still
            // report the end, so a transition can leave once its other conditions hold.
            time_ = std::min(to, clip->length);
            FireEvents(*clip, from, time_);
            ended = time_ >= clip->length;
        }
        if (const AnimationClip* still = CurrentClip()) {  // an event may have switched state
            Apply(*still, time_);
        }
    } else {
        // A state without a clip counts as ended at once.
        ended = true;
    }
    FollowTransition(ended);
}

// Fires the events in (from, to], so two steps that share a boundary fire an event on it once.
void Animator::FireEvents(const AnimationClip& clip, float from, float to) {
    for (const auto& e : clip.events) {
        if (e.time > from && e.time <= to) {
            const auto [begin, end] = listeners_.equal_range(e.name);
            // The calls run from a copy, so a listener added by one of them is not called for this
            // same event.
            std::vector<EventListener> calls;
            for (auto it = begin; it != end; ++it) {
                calls.push_back(it->second);
            }
            for (auto& call : calls) {
                call();
            }
        }
    }
}

bool Animator::FollowTransition(bool clipEnded) {
    if (!leavingKnown_) {
        leavingKnown_ = true;
        leaving_.clear();
        for (std::size_t i = 0; i < controller_.transitions.size(); ++i) {
            const auto& t = controller_.transitions[i];
            if (!t.from.empty() && t.from != state_) {
                continue;
            }
            if (t.from.empty() && t.to == state_ && t.trigger.empty()) {
                continue;  // an any-state condition would re-enter forever
            }
            leaving_.push_back(i);
        }
    }
    // The conditions a transition names must all hold; a trigger that is set while the bool does
    // not match stays set.
    for (const std::size_t i : leaving_) {
        const auto& t = controller_.transitions[i];
        bool ok = true;
        if (!t.trigger.empty()) {
            ok = IsTriggerSet(t.trigger);
        }
        if (ok && !t.boolName.empty()) {
            ok = GetBool(t.boolName) == t.boolValue;
        }
        if (ok && t.onClipEnd) {
            ok = clipEnded;
        }
        if (ok && t.trigger.empty() && t.boolName.empty() && !t.onClipEnd) {
            ok = false;  // a transition needs a condition
        }
        if (ok) {
            if (!t.trigger.empty()) {
                // Cleared before Enter, whose events at time 0 may set the same trigger again for
                // a later step.
                ResetTrigger(t.trigger);
            }
            Enter(t.to);
            return true;
        }
    }
    return false;
}

// Needs targets_ sized to the clip's tracks, which Apply sees to. A missing component is held as
// null until the node or the tree generation changes.
const Animator::Target& Animator::TargetOf(std::size_t track, engine::Node& node) {
    Target& target = targets_[track];
    if (target.node != &node || target.treeGeneration != engine::Node::TreeGeneration()) {
        target.node = &node;
        target.treeGeneration = engine::Node::TreeGeneration();
        target.rect = node.GetComponent<RectTransform>();
        target.graphic = node.GetComponent<Graphic>();
        target.group = node.GetComponent<CanvasGroup>();
    }
    return target;
}

void Animator::Apply(const AnimationClip& clip, float t) {
    if (targetsClip_ != &clip || targets_.size() != clip.tracks.size()) {
        targetsClip_ = &clip;
        targets_.assign(clip.tracks.size(), Target{});
    }
    for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
        const auto& track = clip.tracks[i];
        // Looked up on each call, so a track whose node is absent is skipped and takes hold once
        // the node appears.
        engine::Node* node = track.path.empty() ? &GetNode() : GetNode().Find(track.path);
        if (!node) {
            continue;
        }
        const float v = track.Evaluate(t);
        // Any component added or removed moves the tree's generation, so
        // the ones held are still the node's.
        const Target& target = TargetOf(i, *node);
        RectTransform* rt = target.rect;
        Graphic* graphic = target.graphic;
        using P = AnimationClip::Property;
        switch (track.property) {
            case P::PositionX:
            case P::PositionY:
                if (rt) {
                    Vec2 p = rt->anchoredPosition();
                    p[track.property == P::PositionX ? 0 : 1] = v;
                    rt->SetAnchoredPosition(p);
                }
                break;
            case P::ScaleX:
            case P::ScaleY:
                if (rt) {
                    Vec2 s = rt->localScale();
                    s[track.property == P::ScaleX ? 0 : 1] = v;
                    rt->SetLocalScale(s);
                }
                break;
            case P::Alpha:
                // A group on the node takes the alpha in place of the graphic, whose own alpha
                // then stays as it was.
                if (CanvasGroup* group = target.group) {
                    group->alpha = v;
                } else if (graphic) {
                    graphic->color.a = v;
                }
                break;
            case P::ColorR:
                if (graphic)
                    graphic->color.r = v;
                break;
            case P::ColorG:
                if (graphic)
                    graphic->color.g = v;
                break;
            case P::ColorB:
                if (graphic)
                    graphic->color.b = v;
                break;
        }
    }
}

}  // namespace vr::ui
