// The catalogue record's derived names and the instance's merged link.
#include "messages/records/VrcMessage2.h"

namespace vr {

// Turns catalogue values into sprite names and resolves where a posted message leads. The button
// sprite depends on the template's colour alone; both icon names come from one lookup by
// sub-category, so the large and mini icon of a kind are chosen together. The link merge works on
// an instance and the template it points at: the instance's own values win and the template fills
// what is blank.
std::string VrcMessage2::ButtonImage() const {
    switch (ButtonColor) {
        // The enum is written with its namespace because inside the class the plain name
        // ButtonColor means the data member.
        case vr::ButtonColor::Brown:
            return "Brown Button 9 Patch 17x17";
        case vr::ButtonColor::Green:
            return "Green Button 9 Patch 17x17";
        case vr::ButtonColor::GrayPurple:
            return "GreyPurple Button 9 Patch 17x17";
        case vr::ButtonColor::Orange:
            return "Orange Button 9 Patch 17x17";
        case vr::ButtonColor::Purple:
            return "Purple Button 9 Patch 17x17";
        case vr::ButtonColor::Red:
            return "Red Button 9 Patch 17x17";
        case vr::ButtonColor::Yellow:
            return "Yellow Button 9 Patch 17x17";
        // Takes Blue as well as a number without an enumerator, so a sprite name comes back for
        // whatever the field holds.
        default:
            return "Blue Button 9 Patch 17x17";
    }
}

namespace {

// The icon's stem and whether the mini icon says "Colored".
struct IconName {
    // Both pointers refer to string literals, which live as long as the program; Icon and MiniIcon
    // copy them into a std::string.
    const char* icon;
    const char* mini;
};

// Each pair is spelled out because the mini name can't be built from the large one: the story,
// dungeon, event and achievement minis lack "Colored", and the large achievement icon carries a
// size of its own.
IconName IconFor(MessageSubCategory sub) {
    switch (sub) {
        case MessageSubCategory::Hunt:
            return {"Hunt Notice Icon", "Hunt Notice Icon Colored 22x22"};
        case MessageSubCategory::DailyRoll:
            return {"Roll Notice Icon", "Roll Notice Icon Colored 22x22"};
        case MessageSubCategory::Story:
        case MessageSubCategory::Tutorial:
            return {"Story Notice Icon", "Story Notice Icon 22x22"};
        case MessageSubCategory::DungeonKey:
            return {"Key Notice Icon", "Key Notice Icon Colored 22x22"};
        case MessageSubCategory::Collectible:
        case MessageSubCategory::CollectibleSet:
            return {"Collectable Notice Icon", "Collectable Notice Icon Colored 22x22"};
        case MessageSubCategory::Dungeon:
            return {"Dungeon Door Notice Icon", "Dungeon Door Notice Icon 22x22"};
        case MessageSubCategory::Move:
            return {"Moves Notice Icon", "Moves Notice Icon Colored 22x22"};
        case MessageSubCategory::Quest:
        case MessageSubCategory::QuestLineTier:
        case MessageSubCategory::QuestLine:
            return {"Quest Notice Icon", "Quest Notice Icon Colored 22x22"};
        case MessageSubCategory::Level:
            return {"Level Notice Icon", "Level Notice Icon Colored 22x22"};
        case MessageSubCategory::AdLadder:
            return {"Ads Notice Icon", "Ads Notice Icon Colored 22x22"};
        case MessageSubCategory::Store:
            return {"Shop Notice Icon", "Shop Notice Icon Colored 22x22"};
        case MessageSubCategory::EventDungeon:
        case MessageSubCategory::Event:
            return {"Event Notice Icon", "Event Notice Icon 22x22"};
        case MessageSubCategory::Achivement:
        case MessageSubCategory::DailyAchievement:
            return {"Achievement Notice Icon 28x28", "Achievement Notice Icon 22x22"};
        // Every named sub-category has a case above, so this is reached by bare numbers such as 12
        // or 13.
        default:
            return {"transparent", "transparent"};
    }
}

void FillBlank(std::string& own, const std::string& from) {
    if (own.empty()) {
        own = from;
    }
}

}  // namespace

std::string VrcMessage2::Icon() const {
    return IconFor(SubCategory).icon;
}

std::string VrcMessage2::MiniIcon() const {
    return IconFor(SubCategory).mini;
}

std::shared_ptr<MessageDeepLink> InstancedMessage::DeepLink() const {
    // Without a template there is nothing to merge, so the own link is returned as it is, which
    // may be null.
    if (!Item) {
        return deepLink;
    }
    // An existing link is shared, not copied: the filling below changes the instance's stored
    // link, and those values then count as its own on later calls. With an own ScreenId "A" and
    // blank ItemId, and a template holding "B" and "7", the result is "A" and "7".
    auto link = deepLink ? deepLink : std::make_shared<MessageDeepLink>();
    const MessageDeepLink& from = Item->DeepLink;
    FillBlank(link->ScreenId, from.ScreenId);
    FillBlank(link->SubScreenId, from.SubScreenId);
    FillBlank(link->OverlayId, from.OverlayId);
    FillBlank(link->ModalName, from.ModalName);
    FillBlank(link->ScreenModalName, from.ScreenModalName);
    FillBlank(link->ItemId, from.ItemId);
    // Zero stands for blank in the two enum fields, so an own value of zero gives way to the
    // template's.
    if (link->SubscreenEnum == SubscreenName{}) {
        link->SubscreenEnum = from.SubscreenEnum;
    }
    if (link->SubSection == SubscreenSubSection{}) {
        link->SubSection = from.SubSection;
    }
    return link;
}

}  // namespace vr
