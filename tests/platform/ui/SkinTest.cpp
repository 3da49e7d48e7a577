/*
 * Builds draw lists for a button and compares the commands with the theme, then checks how sprites
 * are loaded and how a theme is read from a file. The drawing tests change a component and build a
 * new list, with a frame in between where input or a loaded sprite has to arrive first. Commands
 * come in drawing order: body, frame, then label, so tests pick them by index. The theme tests
 * need no screen and compare a loaded theme with the default one.
 */
#include "UiFixture.h"

#include "platform/engine/TempFolder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Theme.h"

#include <fstream>

namespace vr::ui::test {
namespace {

// The button stands at the centre of the canvas with an image and a label of its own. Its image
// has no sprite, so the theme decides how it is drawn.
class Skin : public UiFixture {
protected:
    Skin() {
        RectTransform& rect =
            AddRect(canvasNode, "Ok", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {200, 60});
        image = &rect.GetNode().AddComponent<Image>();
        image->color = {0.3f, 0.45f, 0.75f, 1.0f};
        button = &rect.GetNode().AddComponent<Button>();
        engine::Node& labelNode = rect.GetNode().AddChild("Label");
        labelNode.AddComponent<RectTransform>().Stretch();
        label = &labelNode.AddComponent<Text>();
        label->SetText("OK");
        label->color = {1.0f, 1.0f, 1.0f, 1.0f};
        ui.UpdateLayout();
    }

    // Builds the list from the components as they are now, without a layout or a frame. A changed
    // colour or skin shows at once, while queued input needs a frame first.
    DrawList Draw() {
        DrawList list;
        ui.BuildDrawList(list);
        return list;
    }

    Image* image = nullptr;
    Button* button = nullptr;
    Text* label = nullptr;
};

TEST_F(Skin, ButtonDrawsTheThemeBodyInItsColourAndTheFrameOverIt) {
    const DrawList list = Draw();
    ASSERT_EQ(list.size(), 3u);
    const Theme& theme = ui.GetTheme();
    EXPECT_EQ(list[0].kind, DrawKind::Image);
    EXPECT_EQ(list[0].sprite, theme.button.body);
    // The theme supplies the shape and the image supplies the colour, whereas the frame below
    // takes its colour from the theme.
    EXPECT_EQ(list[0].color, (Color{0.3f, 0.45f, 0.75f, 1.0f}));
    EXPECT_EQ(list[1].sprite, theme.button.frame);
    EXPECT_EQ(list[1].color, theme.button.frameColor);
    EXPECT_EQ(list[0].rect, list[1].rect);
    EXPECT_EQ(list[2].kind, DrawKind::Text);
    EXPECT_EQ(list[2].color, (Color{1.0f, 1.0f, 1.0f, 1.0f}));
}

// Goes through both ways of making the button unavailable and expects the same look, then makes it
// available again and expects the normal body back.
TEST_F(Skin, UnavailableButtonLooksApartWhetherSwitchedOffOrUnderAClosedGroup) {
    const Theme& theme = ui.GetTheme();
    for (const bool viaGroup : {false, true}) {
        CanvasGroup* group = nullptr;
        if (viaGroup) {
            // The group sits on the canvas, a level above the button, so the closed state has to
            // reach the button from an ancestor. It is added in the second round, after the
            // button's own switch has been restored.
            group = &canvasNode.AddComponent<CanvasGroup>();
            group->interactable = false;
        } else {
            button->SetInteractable(false);
        }
        const DrawList list = Draw();
        ASSERT_EQ(list.size(), 3u);
        EXPECT_EQ(list[0].sprite, theme.buttonDisabled.body) << viaGroup;
        EXPECT_EQ(list[0].color, theme.disabledFill) << "its own colour is not shown";
        EXPECT_EQ(list[1].sprite, theme.buttonDisabled.frame);
        EXPECT_NE(list[0].sprite, theme.button.body);
        EXPECT_EQ(list[2].color.r, theme.disabledText.r) << "the label is dimmed";
        button->SetInteractable(true);
        if (group) {
            group->interactable = true;
        }
        EXPECT_EQ(Draw()[0].sprite, theme.button.body) << "available again";
    }
}

TEST_F(Skin, HeldPressShowsThePressedBodyUntilRelease) {
    const Theme& theme = ui.GetTheme();
    // The point (270, 480) is the middle of the 540 × 960 screen and so lies on the button.
    ui.QueuePointer({PointerEvent::Type::Down, 0, 270.0f, 480.0f});
    // The queued press is handled during a frame; a list built before it would still show the
    // normal body.
    Frames(1);
    DrawList list = Draw();
    EXPECT_EQ(list[0].sprite, theme.buttonPressed.body);
    // Pressing multiplies the image's own colour by the theme's shade; blue, which starts at 0.75,
    // is the channel checked.
    EXPECT_FLOAT_EQ(list[0].color.b, 0.75f * theme.pressedShade);
    ui.QueuePointer({PointerEvent::Type::Up, 0, 270.0f, 480.0f});
    Frames(1);
    EXPECT_EQ(Draw()[0].sprite, theme.button.body);
}

TEST_F(Skin, SpritesInvisibleImagesAndPlainImagesAreNotSkinned) {
    image->SetSprite("Icons/Ok");
    EXPECT_EQ(Draw()[0].sprite, "Icons/Ok");
    // The sprite has to go first, since it takes precedence over the skin and would hide the
    // effect of the next two changes.
    image->SetSprite(Sprite{});
    image->color.a = 0.0f;  // a hit area
    EXPECT_EQ(Draw()[0].kind, DrawKind::Rect);
    image->color.a = 1.0f;
    image->skin = ImageSkin::Plain;
    EXPECT_EQ(Draw()[0].kind, DrawKind::Rect);
    // Without a control an image stays a rectangle unless told to be a panel.
    engine::Node& backdrop = AddRect(canvasNode, "Backdrop").GetNode();
    auto& plain = backdrop.AddComponent<Image>();
    // The backdrop was added to the canvas last and is drawn last, so it is the final command in
    // the list.
    EXPECT_EQ(Draw().back().kind, DrawKind::Rect);
    plain.skin = ImageSkin::Panel;
    const DrawList list = Draw();
    // As a panel it gives two commands, body and then frame, so they are the last two in the list.
    EXPECT_EQ(list[list.size() - 2].sprite, ui.GetTheme().panel.body);
    EXPECT_EQ(list.back().sprite, ui.GetTheme().panel.frame);
}

TEST_F(Skin, APlainImageShowsOnlyItsFilledShareFromTheLeft) {
    image->skin = ImageSkin::Plain;
    const RectF whole = Draw()[0].rect;
    // For the 200 wide image the drawn widths are 0, 50 and 200. The left edge and the height stay
    // the same, and a fill of zero still gives a command, with no width.
    for (const float fill : {0.0f, 0.25f, 1.0f}) {
        image->fillAmount = fill;
        const DrawCommand shown = Draw()[0];
        EXPECT_EQ(shown.kind, DrawKind::Rect);
        EXPECT_FLOAT_EQ(shown.rect.x, whole.x) << fill;
        EXPECT_FLOAT_EQ(shown.rect.w, whole.w * fill) << fill;
        EXPECT_FLOAT_EQ(shown.rect.h, whole.h) << fill;
    }
}

TEST_F(Skin, LoadSpriteShowsThePictureOnALaterFrameOnlyWhileTheImageLives) {
    // Answers any address at once with a 64 × 32 sprite, so a delay seen below comes from the
    // loader and not from the backend.
    ui.Sprites().SetBackend([](const std::string& address) -> std::optional<Sprite> {
        return Sprite{address, 64.0f, 32.0f, false};
    });
    image->LoadSprite("Str Icon");
    // With true as the second argument the answer goes to the active sprite, and the image's base
    // sprite stays as it was loaded.
    image->LoadSprite("flags/SpainFlag", true);
    EXPECT_TRUE(image->sprite().Empty()) << "never inside the call";
    Frames(1);
    EXPECT_EQ(image->sprite(), (Sprite{"Str Icon", 64.0f, 32.0f, false}));
    EXPECT_EQ(image->activeSprite().address, "flags/SpainFlag");

    engine::Node& gone = AddRect(canvasNode, "Gone").GetNode();
    gone.AddComponent<Image>().LoadSprite("Str Icon");
    // The request is still waiting when its image goes away, so the answer must check that the
    // image lives.
    gone.Destroy();
    Frames(2);  // the answer finds no image and does nothing
    // The request is finished and does not stay in the queue for an image that no longer exists.
    EXPECT_EQ(ui.Sprites().PendingCount(), 0u);
}

// Mixes good and bad values in one file to show that entries are judged one by one: a colour that
// is a word and a rarity that is a number fall back, while their neighbours are still taken.
TEST(Theme, FileOverridesTheDefaultsAndBadEntriesKeepThem) {
    engine::testing::TempFolder folder;
    const auto file = folder.Path() / "theme.json";
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before the theme is loaded.
    std::ofstream(file) << R"({"button": {"body": "Skin/B", "frameColor": "#ff000080"},
        "disabledFill": "red", "pressedShade": 0.5, "rarity": {"Epic": "#00ff00", "Rare": 3}})";
    const Theme defaults;
    const Theme theme = Theme::Load(file);
    EXPECT_EQ(theme.button.body, "Skin/B");
    EXPECT_EQ(theme.button.frame, defaults.button.frame);
    // The last two digits are the alpha: hex 80 is 128, so 128 / 255, about 0.502.
    EXPECT_NEAR(theme.button.frameColor.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(theme.disabledFill, defaults.disabledFill);
    EXPECT_FLOAT_EQ(theme.pressedShade, 0.5f);
    EXPECT_EQ(theme.RarityColor("Epic"), (Color{0.0f, 1.0f, 0.0f, 1.0f}));
    EXPECT_EQ(theme.RarityColor("Rare"), defaults.RarityColor("Rare"));
    // A rarity found neither in the file nor in the defaults gets an opaque middle grey.
    EXPECT_EQ(theme.RarityColor("Mythic"), (Color{0.5f, 0.5f, 0.5f, 1.0f}));
}

TEST(Theme, MissingOrDamagedFileGivesTheBuiltInLook) {
    engine::testing::TempFolder folder;
    const auto damaged = folder.Path() / "theme.json";
    std::ofstream(damaged) << "{ not json";
    // An absent file and one that does not parse are treated alike: loading returns a usable theme
    // in both cases.
    for (const auto& file : {folder.Path() / "absent.json", damaged}) {
        const Theme theme = Theme::Load(file);
        EXPECT_EQ(theme.button.body, Theme{}.button.body);
    }
}

// Ties the shipped theme to the shipped pictures: each address must have an svg of that name in
// the sprites folder, so renaming a picture means changing the theme too.
TEST(Theme, PackagedFileNamesPicturesThatExist) {
    const Theme theme = Theme::Load(std::filesystem::path(VR_ASSETS_DIR) / "config" / "theme.json");
    for (const SkinPart* part :
         {&theme.panel, &theme.bar, &theme.button, &theme.buttonPressed, &theme.buttonDisabled}) {
        for (const std::string* address : {&part->body, &part->frame}) {
            // A part may leave its body or frame unnamed, and then there is no picture to look
            // for.
            if (!address->empty()) {
                EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(VR_ASSETS_DIR) / "sprites" /
                                                    (*address + ".svg")))
                    << *address;
            }
        }
    }
    EXPECT_NE(theme.buttonDisabled.body, theme.button.body);
    EXPECT_NE(theme.disabledFill, theme.button.frameColor);
}

TEST(ThemeColour, ParsesSixAndEightDigitsOnly) {
    Color c;
    EXPECT_TRUE(Theme::ParseColor("#336699", c));
    // Hex 66 is 102, and 102 / 255 = 0.4. With six digits the alpha is filled in as 1.
    EXPECT_NEAR(c.g, 0.4f, 1e-6f);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
    // The bad ones include a missing hash sign, five digits, a letter that is no hex digit, and
    // ten digits.
    for (const char* bad : {"336699", "#33669", "#3366zz", "#33669900ff", ""}) {
        EXPECT_FALSE(Theme::ParseColor(bad, c)) << bad;
    }
}

}  // namespace
}  // namespace vr::ui::test
