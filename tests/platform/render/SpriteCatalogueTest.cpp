// Every sprite address that the packaged game data and the game's screens
// name has a picture in assets/sprites, and every picture there can be read.

#include "platform/render/SpriteLibrary.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vr::render {
namespace {

const std::filesystem::path kAssets = VR_ASSETS_DIR;

// Fields of the game data whose text is a sprite address.
bool IsSpriteField(const std::string& key, const std::string& value) {
    static const std::set<std::string> fields{"IconName",  "IconPath",   "iconName",
                                              "Thumbnail", "GaugeImage", "AssetName"};
    // Animation controllers are loaded by address too, but are not pictures.
    return fields.contains(key) && !value.empty() && !value.starts_with("Anim ");
}

void Collect(const nlohmann::json& node, std::set<std::string>& out) {
    if (node.is_object()) {
        for (const auto& [key, value] : node.items()) {
            if (value.is_string() && IsSpriteField(key, value.get<std::string>())) {
                out.insert(value.get<std::string>());
            }
            Collect(value, out);
        }
    } else if (node.is_array()) {
        for (const auto& value : node) {
            Collect(value, out);
        }
    }
}

nlohmann::json Read(const std::filesystem::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in, nullptr, false);
}

std::vector<std::string> KeyIds(const std::filesystem::path& file) {
    std::vector<std::string> ids;
    const auto json = Read(file);
    for (const auto& item : json.value("Items", nlohmann::json::array())) {
        ids.push_back(item.value("KeyId", ""));
    }
    return ids;
}

std::set<std::string> DataAddresses() {
    std::set<std::string> out;
    for (const auto* folder : {"v", "cloud-seed"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(kAssets / folder)) {
            if (entry.path().extension() == ".json") {
                Collect(Read(entry.path()), out);
            }
        }
    }
    return out;
}

// "{race} {class} {gender}" for every race and class, and the race previews "{race} {gender}".
std::set<std::string> AvatarAddresses() {
    const auto character = kAssets / "v" / "v1" / "Character";
    const auto races = KeyIds(character / "rcs" / "1" / "Races.json");
    auto classes = KeyIds(character / "cls" / "1" / "CharacterClasses.json");
    const auto heroes = KeyIds(character / "hr" / "1" / "HeroClasses.json");
    classes.insert(classes.end(), heroes.begin(), heroes.end());
    std::set<std::string> out;
    for (const auto& race : races) {
        for (const char* gender : {"Male", "Female"}) {
            out.insert(race + " " + gender);
            for (const auto& cls : classes) {
                out.insert(race + " " + cls + " " + gender);
            }
        }
    }
    return out;
}

// Addresses the screens name themselves: stats, currencies, rarity backings,
// notices, chests, coloured buttons, the footer, the language flags and the skin.
std::set<std::string> ScreenAddresses() {
    std::set<std::string> out{"Str Icon",
                              "Int Icon",
                              "Reg Icon",
                              "Con Icon",
                              "Dex Icon",
                              "Luck Icon",
                              "Health Icon",
                              "Power Icon",
                              "Money Icon",
                              "Gold Icon 40x40",
                              "Ruby Icon",
                              "DragonRuby Icon",
                              "Gem Green",
                              "Mana Icon",
                              "Stamina Icon",
                              "XP Icon",
                              "XP Icon 40x40",
                              "Locked Icon",
                              "Defend Icon",
                              "Enemy Icon",
                              "D20 Icon",
                              "Damage Icon 40x40",
                              "Enchant Icon 40x40",
                              "Speed Icon 16x16",
                              "Speed Icon 40x40",
                              "Ultra Icon 40x40",
                              "Purple Chest 40x40",
                              "Purple Chest 24x24",
                              "Event Chest 40x40",
                              "Sub Menu Achievements Icon",
                              "flags/AmericanFlag",
                              "flags/SpainFlag",
                              "flags/GermanFlag",
                              "flags/FrenchFlag",
                              "flags/PortugueseFlag",
                              "UI/Panel",
                              "UI/Panel Frame",
                              "UI/Bar",
                              "UI/Button",
                              "UI/Button Frame",
                              "UI/Button Pressed",
                              "UI/Button Disabled",
                              "UI/Button Disabled Frame"};
    for (const char* rarity :
         {"Common", "Uncommon", "Rare", "Epic", "Legendary", "Inconceivable", "Deactivated"}) {
        out.insert(std::string("Item Backing ") + rarity + " 40x40");
    }
    for (const char* colour : {"Blue", "Brown", "Green", "GreyPurple", "Orange", "Purple", "Red", "Yellow"}) {
        out.insert(std::string(colour) + " Button 9 Patch 17x17");
    }
    for (const char* notice : {"Story", "Shop", "Roll", "Quest", "Moves", "Level", "Key", "Hunt", "Event",
                               "Dungeon Door", "Collectable", "Ads", "Achievement"}) {
        for (const char* form : {"", " 22x22", " Colored 22x22"}) {
            out.insert(std::string(notice) + " Notice Icon" + form);
        }
    }
    out.insert("Achievement Notice Icon 28x28");
    for (const char* section : {"Character", "Gear", "Combat", "Upgrades", "Store"}) {
        out.insert(std::string("Sub Menu ") + section + " Icon");
    }
    return out;
}

class SpriteCatalogue : public ::testing::Test {
protected:
    // The address of every picture in the packaged sprites folder.
    static std::vector<std::string> PackagedAddresses() {
        std::vector<std::string> addresses;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(kAssets / "sprites")) {
            if (entry.path().extension() == ".svg" || entry.path().extension() == ".png") {
                addresses.push_back(std::filesystem::relative(entry.path(), kAssets / "sprites")
                                        .replace_extension()
                                        .generic_string());
            }
        }
        return addresses;
    }
    void ExpectPictures(const std::set<std::string>& addresses) {
        ASSERT_FALSE(addresses.empty());
        for (const std::string& address : addresses) {
            EXPECT_TRUE(library.FileFor(address).has_value()) << "no picture for \"" << address << "\"";
        }
    }
    SpriteLibrary library{kAssets / "sprites"};
};

TEST_F(SpriteCatalogue, EveryAddressInThePackagedDataHasAPicture) {
    const auto addresses = DataAddresses();
    EXPECT_GT(addresses.size(), 150u);
    ExpectPictures(addresses);
}

TEST_F(SpriteCatalogue, EveryCharacterAvatarAndRacePreviewHasAPicture) {
    const auto addresses = AvatarAddresses();
    EXPECT_EQ(addresses.size(), 36u);  // 3 races x (5 classes + preview) x 2
    ExpectPictures(addresses);
}

TEST_F(SpriteCatalogue, EveryAddressTheScreensNameHasAPicture) {
    ExpectPictures(ScreenAddresses());
}

TEST_F(SpriteCatalogue, EveryPictureReadsAndIsNotAPlaceholder) {
    std::size_t count = 0;
    for (const std::string& address : PackagedAddresses()) {
        const auto image = library.Get(address);
        EXPECT_FALSE(image->placeholder) << address;
        EXPECT_GT(image->width, 0) << address;
        ++count;
    }
    EXPECT_EQ(library.PlaceholderAddresses(), std::vector<std::string>{});
    EXPECT_GT(count, 400u);
}

// The UI takes each sprite's size from its header before the picture is read:
// for every packaged picture it is the size the picture is read at.
TEST_F(SpriteCatalogue, EveryPictureSizedFromItsHeaderHasTheSizeItIsReadAt) {
    SpriteLibrary headers{kAssets / "sprites"};
    std::size_t fromHeader = 0;
    for (const std::string& address : PackagedAddresses()) {
        const auto image = library.Get(address);
        EXPECT_EQ(headers.SizeOf(address), (SpriteLibrary::Size{image->width, image->height, false})) << address;
        fromHeader += headers.IsLoaded(address) ? 0 : 1;
    }
    EXPECT_GT(fromHeader, 400u) << "read whole instead";
    EXPECT_EQ(headers.LoadCount(), library.LoadCount());
}

// While alive, memory the allocator hands out holds a byte of the given
// pattern, so a decoder that draws from memory it never set draws differently
// under two patterns. Without glibc's malloc it changes nothing.
class PatternedHeap {
public:
    explicit PatternedHeap(int pattern) { Set(pattern); }
    ~PatternedHeap() { Set(0); }
    PatternedHeap(const PatternedHeap&) = delete;
    PatternedHeap& operator=(const PatternedHeap&) = delete;

private:
    static void Set([[maybe_unused]] int pattern) {
#if defined(__GLIBC__)
        mallopt(M_PERTURB, pattern);
#endif
    }
};

// Each renderer reads its own copy of a picture, and a screen drawn in part
// is compared with the same screen drawn whole: a picture must come out the
// same from every read, whatever the memory it is read into held before.
TEST_F(SpriteCatalogue, EveryPictureReadsToTheSamePixelsWhateverItsMemoryHeld) {
    SpriteLibrary other{kAssets / "sprites"};
    std::size_t count = 0;
    for (const std::string& address : PackagedAddresses()) {
        std::shared_ptr<const SpriteImage> first;
        std::shared_ptr<const SpriteImage> second;
        {
            const PatternedHeap heap(0x55);
            first = library.Get(address);
        }
        {
            const PatternedHeap heap(0xAA);
            second = other.Get(address);
        }
        EXPECT_TRUE(first->width == second->width && first->height == second->height &&
                    first->rgba == second->rgba)
            << address;
        ++count;
    }
    EXPECT_GT(count, 400u);
}

TEST(SpriteCredits, NameTheCollectionItsAuthorsAndItsLicence) {
    std::ifstream in(kAssets / "sprites" / "CREDITS.md");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* needed : {"Game Icons", "game-icons.net", "Lorc", "Delapouite", "CC BY 3.0",
                               "creativecommons.org/licenses/by/3.0"}) {
        EXPECT_NE(text.find(needed), std::string::npos) << needed;
    }
}

}  // namespace
}  // namespace vr::render
