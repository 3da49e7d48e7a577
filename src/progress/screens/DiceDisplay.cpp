/*
 * Runs the die's timers and passes the side it shows to its faces. ShowSide tells them at once,
 * while Throw only sets the timers that Update runs down frame by frame. Both end in Tell, which
 * walks the die's node and everything below it.
 */
#include "progress/screens/DiceDisplay.h"

#include "platform/engine/Node.h"
#include "platform/engine/Random.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <functional>

namespace vr {

namespace {

void Visit(engine::Node& node, const std::function<void(engine::Node&)>& fn) {
    fn(node);
    for (const auto& child : node.Children()) {
        if (child) {
            Visit(*child, fn);
        }
    }
}

}  // namespace

void MakeTwentySides(DiceDisplay& die) {
    die.Sides.clear();
    for (int i = 0; i < 20; ++i) {
        die.Sides.push_back({i + 1});
    }
}

void DiceDisplay::ShowSide(int index) {
    // Ends a throw in progress, whose target would otherwise replace this side.
    tumbleLeft_ = 0.0f;
    target_ = index;
    Tell(index);
}

void DiceDisplay::Throw(int index) {
    target_ = index;
    tumbleLeft_ = kTumbleSeconds;
    // With no step time left, the next Update shows a random side straight away.
    stepLeft_ = 0.0f;
}

void DiceDisplay::Update() {
    if (tumbleLeft_ <= 0.0f) {
        return;
    }
    // Unscaled time keeps the die tumbling while the game's time scale is zero. Steps of 0.06 s
    // over 0.6 s give about ten random sides.
    const float dt = GetEngine().GetTime().unscaledDeltaTime();
    tumbleLeft_ -= dt;
    stepLeft_ -= dt;
    if (tumbleLeft_ <= 0.0f) {
        Tell(target_);
        return;
    }
    if (stepLeft_ <= 0.0f && !Sides.empty()) {
        stepLeft_ = kTumbleStep;
        Tell(engine::Random::Game().Range(0, static_cast<int>(Sides.size())));
    }
}

void DiceDisplay::Tell(int index) {
    if (index < 0 || index >= static_cast<int>(Sides.size())) {
        return;
    }
    shown_ = index;
    const std::vector<int> values = Sides[static_cast<std::size_t>(index)];
    Visit(GetNode(), [index, &values](engine::Node& node) {
        for (const auto& component : node.Components()) {
            if (auto* face = dynamic_cast<IDieSideAware*>(component.get())) {
                face->OnSideShown(index, values);
            }
        }
    });
}

void DieSideAwareSpritePrefab::OnSideShown(int, const std::vector<int>& values) {
    // The sprite follows the first value, not the side's index. Side 19 of a twenty-sided die has
    // the value 20, so its list needs 21 entries.
    if (values.empty() || values[0] < 0 || values[0] >= static_cast<int>(Sprites.size()) || !SpriteRenderer) {
        return;
    }
    SpriteRenderer->SetSprite(Sprites[static_cast<std::size_t>(values[0])]);
}

void DieSideAwareTextDie::OnSideShown(int, const std::vector<int>& values) {
    if (!TextMesh) {
        return;
    }
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The values 3 and 5 become "3 5".
        text += (i ? " " : "") + std::to_string(values[i]);
    }
    TextMesh->SetText(text);
}

}  // namespace vr
