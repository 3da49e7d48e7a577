#pragma once

#include "platform/engine/Component.h"
#include "platform/ui/AddressLoader.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vr::ui {

class CanvasGroup;
class Graphic;
class RectTransform;

// Small animation clips over UI nodes: keyframed (linear) tracks of
// position, scale, alpha and colour, and named events at times.
struct AnimationClip {
    enum class Property { PositionX, PositionY, ScaleX, ScaleY, Alpha, ColorR, ColorG, ColorB };
    struct Key {
        float time = 0.0f;
        float value = 0.0f;
    };
    struct Track {
        std::string path;  // node below the animator's node; empty for its own
        Property property = Property::PositionX;
        std::vector<Key> keys;
        float Evaluate(float t) const;
    };
    struct Event {
        float time = 0.0f;
        std::string name;
    };

    std::string name;
    float length = 0.0f;
    bool loop = false;
    std::vector<Track> tracks;
    std::vector<Event> events;
};

// Named states playing clips, and transitions between them: on a trigger,
// on a bool parameter, or when a non-looping clip ends. A transition with an
// empty from-state leaves any state.
struct AnimatorController {
    struct State {
        std::string name;
        std::string clip;  // clip name; empty plays nothing
    };
    struct Transition {
        std::string from;
        std::string to;
        std::string trigger;
        std::string boolName;
        bool boolValue = true;
        bool onClipEnd = false;
    };

    std::string defaultState;
    std::vector<State> states;
    std::vector<Transition> transitions;
    std::map<std::string, AnimationClip, std::less<>> clips;
};

// A set of clips that replaces the controller's clips of the same names.
struct AnimatorOverride {
    std::map<std::string, AnimationClip, std::less<>> clips;
};

// Animator overrides by address, loaded asynchronously like sprites. Games
// register what they ship; an unknown address fails and keeps the defaults.
class AnimationLibrary : public AddressLoader<AnimatorOverride> {
public:
    AnimationLibrary();
    void Register(const std::string& address, AnimatorOverride clips) { Store(address, std::move(clips)); }
};

// Plays a controller on its node: each frame it advances the current
// state's clip, writes its tracks, fires the events whose times it passed,
// then follows the first transition whose condition holds (a trigger is
// used up by the transition that takes it; unused triggers stay set).
class Animator : public engine::Component {
public:
    using EventListener = std::function<void()>;

    void SetController(AnimatorController controller);
    const AnimatorController& Controller() const { return controller_; }

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const;
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    // Enters a state now, from the start of its clip.
    void Play(const std::string& state);
    const std::string& CurrentState() const { return state_; }
    float StateTime() const { return time_; }
    float speed = 1.0f;
    // Uses scaled game time unless set.
    bool unscaledTime = false;

    void AddEventListener(const std::string& eventName, EventListener listener);
    // Installs the clips of an override; a missing clip name keeps the default.
    void SetOverride(const AnimatorOverride& clips);
    // Loads an override by address and installs it when it arrives.
    void LoadOverride(const std::string& address);

    // Advances by dt seconds (the engine calls it every frame).
    void Step(float dt);

protected:
    void Update() override;

private:
    const AnimationClip* CurrentClip() const;
    void Apply(const AnimationClip& clip, float t);
    void FireEvents(const AnimationClip& clip, float from, float to);
    bool FollowTransition(bool clipEnded);
    void Enter(const std::string& state);
    // The components a track writes, found again only after the tree changed.
    struct Target {
        const engine::Node* node = nullptr;
        std::uint64_t treeGeneration = 0;
        RectTransform* rect = nullptr;
        Graphic* graphic = nullptr;
        CanvasGroup* group = nullptr;
    };
    const Target& TargetOf(std::size_t track, engine::Node& node);

    AnimatorController controller_;
    std::map<std::string, AnimationClip, std::less<>> overrides_;
    std::vector<std::string> triggers_;
    std::map<std::string, bool, std::less<>> bools_;
    std::multimap<std::string, EventListener, std::less<>> listeners_;
    std::string state_;
    float time_ = 0.0f;
    bool entered_ = false;
    // The current state's clip, found again after the state or the clips changed.
    mutable const AnimationClip* clip_ = nullptr;
    mutable bool clipKnown_ = false;
    // The transitions that can leave the current state, in their order.
    std::vector<std::size_t> leaving_;
    bool leavingKnown_ = false;
    const AnimationClip* targetsClip_ = nullptr;
    std::vector<Target> targets_;
};

}  // namespace vr::ui
