#pragma once

#include "platform/ui/DrawList.h"

#include <filesystem>
#include <map>
#include <string>

namespace vr::ui {

// One picture of the skin: a nine-slice body tinted by the widget's colour
// and a frame over it in the frame colour (no frame when its address is empty).
struct SkinPart {
    std::string body;
    std::string frame;
    Color frameColor{1.0f, 1.0f, 1.0f, 1.0f};
};

// The look of the UI layer in one place: the pictures and colours of panels,
// buttons in each state, bars and labels, and the rarity colours. The
// defaults are the packaged look; assets/config/theme.json may change any of them.
struct Theme {
    SkinPart panel{"UI/Panel", "UI/Panel Frame", {0.79f, 0.70f, 0.48f, 1.0f}};
    SkinPart bar{"UI/Bar", "UI/Bar Frame", {0.55f, 0.48f, 0.32f, 1.0f}};
    SkinPart button{"UI/Button", "UI/Button Frame", {0.95f, 0.84f, 0.54f, 1.0f}};
    SkinPart buttonPressed{"UI/Button Pressed", "UI/Button Frame", {1.0f, 0.93f, 0.70f, 1.0f}};
    SkinPart buttonDisabled{"UI/Button Disabled", "UI/Button Disabled Frame", {0.47f, 0.48f, 0.52f, 1.0f}};
    // The body colour of a button that cannot be pressed, whatever its own colour.
    Color disabledFill{0.30f, 0.31f, 0.34f, 1.0f};
    // Its label's colour.
    Color disabledText{0.60f, 0.61f, 0.64f, 1.0f};
    // A pressed button's body is its colour times this.
    float pressedShade = 0.72f;
    // Colour of the rarity names ("Common", "Uncommon", "Rare", "Epic", "Legendary", "Inconceivable").
    std::map<std::string, Color, std::less<>> rarity{
        {"Common", {0.78f, 0.80f, 0.82f, 1.0f}},   {"Uncommon", {0.44f, 0.86f, 0.55f, 1.0f}},
        {"Rare", {0.47f, 0.66f, 1.0f, 1.0f}},      {"Epic", {0.76f, 0.55f, 1.0f, 1.0f}},
        {"Legendary", {1.0f, 0.81f, 0.40f, 1.0f}}, {"Inconceivable", {1.0f, 0.50f, 0.57f, 1.0f}},
    };

    // A rarity's colour; grey for a name that has none.
    Color RarityColor(std::string_view rarityName) const;

    // The defaults with what the file gives over them; a missing or damaged
    // file, or a bad entry, is logged and leaves the defaults in place.
    static Theme Load(const std::filesystem::path& file);
    // "#rrggbb" or "#rrggbbaa".
    static bool ParseColor(std::string_view text, Color& out);
};

}  // namespace vr::ui
