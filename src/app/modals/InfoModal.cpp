/*
 * Turns a category into a header term and a body term through a constant table, and hands them to
 * the localized labels. The three button handlers play the tap first and then act: the close
 * button raises a shared event, while the link buttons log the visit and open a page. The modal
 * does not close itself here; its closing routine starts from OnModalRemoved.
 */
#include "app/modals/InfoModal.h"

#include "common/AnalyticsManager.h"
#include "platform/engine/Asset.h"
#include "platform/ui/LocalizedText.h"

#include <array>

namespace vr {

namespace {

struct InfoTerms {
    vr::InfoCategory category;
    const char* header;
    const char* body;
};

// TermsOf scans this from the top and takes the first match, so a category should have one row.
// QuestScreen, DungeonScreen, HistoryScreen and NotSet have none.
constexpr std::array kInfoTerms = {
    InfoTerms{InfoCategory::MovesScreen, "PageTitleMoves", "TUT/TUT_InfoMovesScreen"},
    InfoTerms{InfoCategory::GearScreen, "PageTitleInventory", "TUT/TUT_InfoGearScreen"},
    InfoTerms{InfoCategory::EnchantsScreen, "PageTItleEnchants", "TUT/TUT_InfoEnchantsScreen"},
    InfoTerms{InfoCategory::DungeonPicker, "PageTitleDungeons", "TUT/TUT_InfoDungeonPicker"},
    InfoTerms{InfoCategory::ForgeScreen, "PageTitleForge", "TUT/TUT_InfoForgeScreen"},
    InfoTerms{InfoCategory::CharacterScreen, "PageTItleCharacterScreen", "TUT/TUT_InfoCharacterScreen"},
    InfoTerms{InfoCategory::PartyScreen, "PageTitleParty", "TUT/TUT_InfoPartyScreen"},
    InfoTerms{InfoCategory::UpgradesXP, "PageTItleXPUpgrades", "TUT/TUT_InfoUpgradesXP"},
    InfoTerms{InfoCategory::UpgradesElement, "PageTitleElementUpgrades", "TUT/TUT_InfoUpgradesElement"},
    InfoTerms{InfoCategory::IAPBundles, "PageTitleIAPBundles", "TUT/TUT_InfoBundles"},
    InfoTerms{InfoCategory::IAPCharacterBundles, "PageTitleIAPCharacterBundles", "TUT/TUT_InfoBundlesHero"},
    InfoTerms{InfoCategory::DailyRoll, "PageTileRolls", "TUT/TUT_InfoRolls"},
    InfoTerms{InfoCategory::AdLadder, "PageTitleAds", "TUT/TUT_InfoAdLadder"},
    InfoTerms{InfoCategory::TowerUnopened, "PageTitleTower", "TUT/TUT_InfoTower"},
    InfoTerms{InfoCategory::Potions, "PageTitlePotions", "TUT/TUT_InfoPotions"},
    InfoTerms{InfoCategory::EventsScreen, "PageTitleEvents", "TUT/TUT_InfoEventsScreen"},
    InfoTerms{InfoCategory::IAPEventBundles, "PageTitleIAPEventBundles", "TUT/TUT_INfoIAPEventBundles"},
    InfoTerms{InfoCategory::PrestigeBoosts, "TUT/TUT_HdrInfoPrestige", "TUT/TUT_InfoPrestige"},
    InfoTerms{InfoCategory::BoostsScreen, "TUT/TUT_InfoHdrBoosts", "TUT/TUT_InfoBoosts"},
    InfoTerms{InfoCategory::HuntScreen, "TUT/TUT_InfoHdrHunt", "TUT/TUT_InfoHunt"},
    InfoTerms{InfoCategory::AchievementsScreen, "TUT/TUT_InfoHdrAchievements", "TUT/TUT_InfoAchievements"},
};

}  // namespace

void InfoModal::Bind(engine::AssetBinder& binder) {
    ModalView::Bind(binder);
    binder.Field("RemoveCurrentModalGameEvent", RemoveCurrentModalGameEvent);
}

// The parameter type is qualified because inside the class the plain name InfoCategory means the
// data member, not the enum.
std::optional<std::pair<std::string, std::string>> InfoModal::TermsOf(vr::InfoCategory category) {
    for (const InfoTerms& row : kInfoTerms) {
        if (row.category == category) {
            return std::pair<std::string, std::string>{row.header, row.body};
        }
    }
    return std::nullopt;
}

// Returns before touching either label when the category has no row, so QuestScreen, for example,
// leaves both as they were. Each label is optional on its own.
void InfoModal::UpdateVisual() {
    const auto terms = TermsOf(InfoCategory);
    if (!terms) {
        return;
    }
    if (HeaderLocalize) {
        HeaderLocalize->SetTerm(terms->first);
    }
    if (BodyLocalize) {
        BodyLocalize->SetTerm(terms->second);
    }
}

// Passes this modal along with the event, so a listener knows which one asked to go. Without a
// bound event the tap only plays its sound.
void InfoModal::OnCloseButtonSelected() {
    PlayTap();
    if (RemoveCurrentModalGameEvent) {
        RemoveCurrentModalGameEvent->Raise(this);
    }
}

void InfoModal::OnWikiButtonSelected() {
    PlayTap();
    // Logged before the link check, so the tap is counted even when Links is null and nothing
    // opens.
    AnalyticsManager::LogEvent("ExternalLink", cloud::ParameterNames::ItemName, "Wiki");
    if (Links) {
        Links->Open(Links->WikiUrl);
    }
}

void InfoModal::OnChatButtonSelected() {
    PlayTap();
    // Both arms are made string views so that the conditional has one type; the fixed label stands
    // in when Links is null.
    AnalyticsManager::LogEvent("ExternalLink", cloud::ParameterNames::ItemName,
                               Links ? std::string_view(Links->ChatLabel) : std::string_view("Chat"));
    if (Links) {
        Links->Open(Links->ChatUrl);
    }
}

}  // namespace vr
