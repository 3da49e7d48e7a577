/*
 * Builds in code the animator controllers and clips for battle pictures, board cells, fountains
 * and chest rewards. Each builder fills a list of states, clips keyed by name and transitions,
 * then returns the controller by value, so calls share nothing. A trigger starts a one-shot clip
 * whose end leads to a resting state, and a resting state either holds a pose made by Still or
 * names no clip. Names tie the parts together: a clip or override under another spelling would not
 * be found by the state that asks for it.
 */
#include "combat/screens/BattleAnimations.h"

#include "platform/ui/AnimationBuilders.h"

namespace vr {
namespace {

using Clip = ui::AnimationClip;
using P = Clip::Property;

Clip::Track Track(P property, std::initializer_list<Clip::Key> keys, const std::string& path = "Body") {
    return ui::AnimationTrack(property, keys, path);
}

// On takes the trigger and then the state it leads to; AtEnd takes the state whose clip has run
// out and then the next one.
const auto On = ui::OnTrigger;
const auto AtEnd = ui::AtClipEnd;

// A resting pose as a short looping clip. It writes the zero offset as well as the alpha, so a
// lunge or shake cut off halfway does not leave the picture displaced.
Clip Still(const std::string& name, float alpha, const std::string& path) {
    Clip clip;
    clip.name = name;
    clip.length = 0.1f;
    clip.loop = true;
    clip.tracks = {Track(P::PositionX, {{0, 0}}, path), Track(P::PositionY, {{0, 0}}, path),
                   Track(P::Alpha, {{0, alpha}}, path)};
    return clip;
}

// A cell's glint: it brightens, swells and fades out.
Clip Glint(float length, float scale) {
    // The peak lies at two fifths of the length: a glint of 0.8 s reaches its alpha of 0.75 at
    // 0.32 s, while the scale keeps growing to the very end. Both alpha ends are 0, so the cell is
    // transparent before and after.
    Clip blurp;
    blurp.name = "Blurp";
    blurp.length = length;
    blurp.tracks = {Track(P::Alpha, {{0, 0}, {length * 0.4f, 0.75f}, {length, 0}}),
                    Track(P::ScaleX, {{0, 0.3f}, {length, scale}}), Track(P::ScaleY, {{0, 0.3f}, {length, scale}})};
    return blurp;
}

}  // namespace

ui::AnimatorController BattleController(float lunge, const std::string& landedEvent,
                                        const std::string& deathEvent, const std::string& path, bool sideways) {
    ui::AnimatorController c;
    c.defaultState = "Idle";
    c.states = {{"Idle", "Idle"}, {"Attack", "Attack"}, {"Defend", "Defend"}, {"Death", "Death"}, {"Dead", "Dead"}};
    Clip attack;
    attack.name = "Attack";
    attack.length = 0.4f;
    // The lunge is out at its full reach at 0.2 s and home at 0.4 s. The landing event below
    // shares the 0.2 s key, so the two times have to be changed together for the blow to land at
    // the furthest point.
    attack.tracks = {Track(sideways ? P::PositionX : P::PositionY, {{0, 0}, {0.2f, lunge}, {0.4f, 0}}, path)};
    if (!landedEvent.empty()) {
        attack.events = {{0.2f, landedEvent}};
    }
    Clip defend;
    defend.name = "Defend";
    defend.length = 0.3f;
    // The shake has four equal steps of 0.075 s and ends at offset 0. Green and blue start at half
    // strength while red is left alone, which tints the picture red and lets it recover by the
    // end.
    defend.tracks = {Track(P::PositionX, {{0, 0}, {0.075f, -8}, {0.15f, 8}, {0.225f, -4}, {0.3f, 0}}, path),
                     Track(P::ColorG, {{0, 0.5f}, {0.3f, 1}}, path), Track(P::ColorB, {{0, 0.5f}, {0.3f, 1}}, path)};
    Clip death;
    death.name = "Death";
    death.length = 0.45f;
    death.tracks = {Track(P::Alpha, {{0, 1}, {0.45f, 0.2f}}, path), Track(P::PositionY, {{0, 0}, {0.45f, -12}}, path)};
    if (!deathEvent.empty()) {
        // Fires 0.05 s before the clip runs out, while the Death state is still playing.
        death.events = {{0.4f, deathEvent}};
    }
    c.clips = {{"Idle", Still("Idle", 1, path)}, {"Attack", attack}, {"Defend", defend}, {"Death", death},
               {"Dead", Still("Dead", 0.2f, path)}};
    // Dead has no clip-end transition, so the picture stays dimmed until a trigger such as Reset
    // moves it on. Attack and Defend return to Idle by themselves.
    c.transitions = {On("Death", "Death"), On("Attack", "Attack"), On("Defend", "Defend"), On("Reset", "Idle"),
                     AtEnd("Attack", "Idle"), AtEnd("Defend", "Idle"), AtEnd("Death", "Dead")};
    return c;
}

ui::AnimatorController PlaceController(const std::string& path) {
    ui::AnimatorController c;
    c.defaultState = "Stand";
    c.states = {{"Stand", ""}, {"GoNorth", "GoNorth"}};
    Clip walk;
    walk.name = "GoNorth";
    walk.length = 0.6f;
    // Two hops of 6 pixels, each lasting 0.3 s. The last key is 0, so Stand, which has no clip,
    // leaves the picture at its normal height.
    walk.tracks = {Track(P::PositionY, {{0, 0}, {0.15f, 6}, {0.3f, 0}, {0.45f, 6}, {0.6f, 0}}, path)};
    c.clips = {{"GoNorth", walk}};
    c.transitions = {On("GoNorth", "GoNorth"), On("Reset", "Stand"), AtEnd("GoNorth", "Stand")};
    return c;
}

ui::AnimatorController FountainController(const std::string& path) {
    ui::AnimatorController c;
    c.defaultState = "Full";
    c.states = {{"Full", ""}, {"Open", "Open"}, {"Spent", "Spent"}};
    Clip open;
    open.name = "Open";
    open.length = 0.6f;
    open.tracks = {Track(P::ScaleX, {{0, 1}, {0.3f, 1.25f}, {0.6f, 1}}, path),
                   Track(P::ScaleY, {{0, 1}, {0.3f, 1.25f}, {0.6f, 1}}, path),
                   Track(P::Alpha, {{0, 1}, {0.6f, 0.45f}}, path)};
    // Spent holds the alpha of 0.45 on which Open ends, so the change of state does not show. No
    // transition leaves Spent, which means a used fountain needs a new controller or another way
    // back to look full.
    c.clips = {{"Open", open}, {"Spent", Still("Spent", 0.45f, path)}};
    c.transitions = {On("Open", "Open"), AtEnd("Open", "Spent")};
    return c;
}

ui::AnimatorController RewardPopController(const std::string& path) {
    ui::AnimatorController c;
    c.defaultState = "Hidden";
    c.states = {{"Hidden", "Hidden"}, {"Open", "Open"}, {"Shown", "Shown"}};
    Clip open;
    open.name = "Open";
    open.length = 0.5f;
    // The reward is fully opaque at 0.25 s, halfway through its rise, and reaches its final height
    // and size at 0.5 s. Those end values are the ones Shown holds.
    open.tracks = {Track(P::PositionY, {{0, -12}, {0.5f, 0}}, path), Track(P::Alpha, {{0, 0}, {0.25f, 1}}, path),
                   Track(P::ScaleX, {{0, 0.4f}, {0.5f, 1}}, path), Track(P::ScaleY, {{0, 0.4f}, {0.5f, 1}}, path)};
    c.clips = {{"Hidden", Still("Hidden", 0, path)}, {"Open", open}, {"Shown", Still("Shown", 1, path)}};
    c.transitions = {On("Open", "Open"), AtEnd("Open", "Shown")};
    return c;
}

ui::AnimatorController CellController() {
    ui::AnimatorController c;
    c.defaultState = "Idle";
    c.states = {{"Idle", ""}, {"Blurp", "Blurp"}};
    c.clips = {{"Blurp", Glint(0.8f, 1.1f)}};
    c.transitions = {On("Blurp", "Blurp"), AtEnd("Blurp", "Idle")};
    return c;
}

void RegisterBoardCellAnimations(ui::AnimationLibrary& library) {
    // Two variants of one glint: a quick small ember and a slow wide flare.
    const auto variant = [](float length, float scale, float r, float g, float b) {
        Clip blurp = Glint(length, scale);
        // A track with a single key keeps its colour for the whole clip.
        blurp.tracks.push_back(Track(P::ColorR, {{0, r}}));
        blurp.tracks.push_back(Track(P::ColorG, {{0, g}}));
        blurp.tracks.push_back(Track(P::ColorB, {{0, b}}));
        ui::AnimatorOverride set;
        // The key has to be the clip name used in CellController, because the override replaces
        // the clip of that name and keeps the controller's states and triggers.
        set.clips.emplace("Blurp", blurp);
        return set;
    };
    library.Register("TileAnim Glint A", variant(0.6f, 0.9f, 1.0f, 0.62f, 0.2f));
    library.Register("TileAnim Glint B", variant(1.0f, 1.3f, 0.95f, 0.85f, 0.35f));
}

}  // namespace vr
