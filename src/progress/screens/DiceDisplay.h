#pragma once

// A die that shows one side at a time and tells each face component under it
// which side that is: the side's index and its integer values. A throw
// tumbles through random sides for a moment, then settles on the side asked
// for. Two faces come with it: one shows a sprite chosen by the side's first
// value, the other the side's values as text.

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

#include <string>
#include <vector>

namespace vr {

namespace ui {
class Image;
class Text;
}  // namespace ui

class IDieSideAware {
public:
    virtual ~IDieSideAware() = default;
    virtual void OnSideShown(int index, const std::vector<int>& values) = 0;
};

class DiceDisplay : public engine::Component {
public:
    static constexpr float kTumbleSeconds = 0.6f;
    static constexpr float kTumbleStep = 0.06f;

    std::string TypeName() const override { return "DiceDisplay"; }

    // The values of each side, by index.
    std::vector<std::vector<int>> Sides;

    // Shows a side at once; an index out of range shows nothing new.
    void ShowSide(int index);
    // Tumbles, then settles on `index`.
    void Throw(int index);
    int ShownSide() const { return shown_; }
    bool Tumbling() const { return tumbleLeft_ > 0.0f; }

protected:
    void Update() override;

private:
    void Tell(int index);

    int shown_ = -1;
    int target_ = -1;
    float tumbleLeft_ = 0.0f;
    float stepLeft_ = 0.0f;
};

// A twenty-sided die: side i has the values {i + 1}.
void MakeTwentySides(DiceDisplay& die);

class DieSideAwareSpritePrefab : public engine::Component, public IDieSideAware {
public:
    std::string TypeName() const override { return "DieSideAwareSpritePrefab"; }
    std::vector<std::string> Sprites;
    engine::Handle<ui::Image> SpriteRenderer;
    void OnSideShown(int index, const std::vector<int>& values) override;
};

class DieSideAwareTextDie : public engine::Component, public IDieSideAware {
public:
    std::string TypeName() const override { return "DieSideAwareTextDie"; }
    engine::Handle<ui::Text> TextMesh;
    void OnSideShown(int index, const std::vector<int>& values) override;
};

}  // namespace vr
