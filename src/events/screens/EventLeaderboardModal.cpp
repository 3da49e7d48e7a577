/*
 * Builds the leaderboard modal and keeps its boards, run counts and chest count filled. The
 * factory at the end creates the nodes and stores handles to them, plus a row builder, in the
 * modal. UpdateVisual then chooses the event, fills the drop-down and shows the overall board. A
 * later choice goes through OnLeaderboardChanged, which turns the option's text into a board id
 * for UpdateRank and LoadLeaderboardData. LoadLeaderboardData reads the event that UpdateVisual
 * stored, so UpdateVisual has to run first. The total of all players' runs also refreshes on its
 * own, through a listener.
 */
#include "events/screens/EventLeaderboardModal.h"

#include "app/PageParts.h"
#include "app/QM_TMP_Dropdown.h"
#include "app/modals/ModalBuild.h"
#include "chests/records/GachaChests.h"
#include "common/AnalyticsManager.h"
#include "common/AnalyticsParameter.h"
#include "common/Debug.h"
#include "events/screens/EventScreenParts.h"
#include "framework/SubscreenName.h"
#include "hunts/screens/HuntOverlay.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace vr {

namespace es = event_screens;
namespace pp = page_parts;

// Draws the tier last given to SetReward. SetReward and DoHighlight must both be set before the
// call, because nothing here redraws when they change later. Without a tier the row is left as it
// is.
void EventRewardWidget::UpdateVisual() {
    if (!reward) {
        return;
    }
    if (ui::Image* image = HightlightImage.Get()) {
        image->SetSprite(DoHighlight ? kHighlightSprite : kNormalSprite);
    }
    if (ui::LocalizedText* slot = RankSlotParams.Get()) {
        const es::RankSlot rank = es::TierRankSlot(*reward);
        slot->SetTerm(rank.term);
        slot->SetParameter("x", rank.x);
    }
    if (ui::LocalizedText* name = NameLocalize.Get()) {
        name->SetTerm(es::Term(reward->DisplayNameKey));
    }
    // Amounts are written, not summed: with two renown rows of 5 and 10 the text ends as 10. A
    // kind that has no row keeps its earlier text, which the row builder starts at 0. The null
    // test comes first in the condition because the later tests read through the row.
    for (const auto& row : reward->rewards) {
        if (!row || row->RewardType != DungeonRewardType::Item || !row->Item.Row) {
            continue;
        }
        const DungeonRewardItemType kind = row->Item.Row->RewardItemType();
        const std::string quantity = std::to_string(row->Item.Row->Quantity());
        if (kind == DungeonRewardItemType::Renown && RenownText) {
            RenownText->SetText(quantity);
        } else if (kind == DungeonRewardItemType::GachaChest && ChestsText) {
            ChestsText->SetText(quantity);
        }
    }
}

// The last key differs from its field: the asset bound as ExternalLinks lands in Links.
void EventLeaderboardModal::Bind(engine::AssetBinder& b) {
    ModalView::Bind(b);
    b.Field("SO_GachaChests", SO_GachaChests);
    b.Field("SO_PlayerEventStatus", SO_PlayerEventStatus);
    b.Field("SO_DungeonEvents", SO_DungeonEvents);
    b.Field("SO_TotalEventRuns", SO_TotalEventRuns);
    b.Field("SE_TotalEventRunsUpdated", SE_TotalEventRunsUpdated);
    b.Field("SE_RequestSetSubscreenByName", SE_RequestSetSubscreenByName);
    b.Field("SE_RemoveTopModalInStack", SE_RemoveTopModalInStack);
    b.Field("ExternalLinks", Links);
}

void EventLeaderboardModal::OnEnable() {
    ModalView::OnEnable();
    // The listener is added on the first enable only. The table keeps it across disables, so
    // adding it each time would run OnTotalRunsUpdated several times for one event.
    if (listeners_.Empty()) {
        listeners_.Add(&SE_TotalEventRunsUpdated, [this] { OnTotalRunsUpdated(); });
    }
    listeners_.Enable();
}

// Undoes OnEnable in reverse order: the listeners stop before the base class disables.
void EventLeaderboardModal::OnDisable() {
    listeners_.Disable();
    ModalView::OnDisable();
}

// Logs one modal view for each call, after the base class has rendered.
void EventLeaderboardModal::RenderContents(engine::Node* parent) {
    ModalView::RenderContents(parent);
    AnalyticsManager::LogEvent(
        "ModalView", std::vector<AnalyticsParameter>{AnalyticsParameter(
                         std::string(cloud::ParameterNames::ItemName), std::string("MODAL_EventLeaderboards"))});
}

// Refills the whole modal and returns it to the overall board, whatever board was chosen before.
// Handles that are not set are skipped, so the rest is still filled.
void EventLeaderboardModal::UpdateVisual() {
    QM_TMP_Dropdown* dropdown = LeaderboardDropDown.Get();
    if (dropdown) {
        dropdown->options.clear();
    }
    // Runs before the event lookup, so the total is shown even when there is no event and the
    // method returns early.
    OnTotalRunsUpdated();
    if (dropdown) {
        // Overall must stay the first option: both paths below select index 0, and its text is
        // what OnLeaderboardChanged compares with the overall id.
        dropdown->options.push_back({kOverall, {}});
    }
    thisEvent = es::ShownEvent(SO_DungeonEvents);
    // With no event the drop-down offers Overall alone, and the chest count, rank and reward list
    // are not touched.
    if (!thisEvent) {
        if (dropdown) {
            dropdown->SetValueWithoutNotify(0);
            dropdown->RefreshShownValue();
        }
        return;
    }
    // Names are collected here and become options only at the end, in the event's dungeon order.
    // The map cannot supply that order, since it sorts by name.
    std::vector<std::string> further;
    for (const auto& dungeon : thisEvent->Dungeons()) {
        if (!dungeon) {
            continue;
        }
        const std::string name = es::ShownText(GetEngine(), dungeon->DisplayNameKey);
        further.push_back(name);
        // The key is the shown name, exactly as it will appear in the option, because the option's
        // text is all OnLeaderboardChanged has to find the dungeon again. If a name repeats, the
        // later dungeon replaces the earlier one.
        dropDownValues()[name] = dungeon;
    }
    // Stays 0 when the party has no entry for this event. The first entry with the event's id
    // decides, and further ones are not added.
    std::int64_t earned = 0;
    if (SO_GachaChests) {
        for (const auto& entry : SO_GachaChests->Value()->eventEarnedChests) {
            if (entry.EventId == thisEvent->IdKey) {
                earned = entry.NumChests;
                break;
            }
        }
    }
    if (ui::LocalizedText* chests = TotalChestsEarnedParams.Get()) {
        chests->SetParameter("x", es::ShortCount(earned, 10, false));
    }
    // The overall board is loaded directly instead of through a drop-down change, so it also
    // appears when the drop-down handle is not set.
    LoadLeaderboardData("overall");
    UpdateRank("overall");
    if (dropdown) {
        for (const auto& name : further) {
            dropdown->options.push_back({name, {}});
        }
        dropdown->SetValueWithoutNotify(0);
        dropdown->RefreshShownValue();
    }
}

// Serves both as the listener's handler and as a step of UpdateVisual. A missing variable counts
// as 0 runs.
void EventLeaderboardModal::OnTotalRunsUpdated() {
    if (ui::Text* total = TotalRunsText.Get()) {
        total->SetText(es::ShortCount(SO_TotalEventRuns ? SO_TotalEventRuns->Value : 0, 10, false));
    }
}

// Returns null both when there is no status and when the player has no standing on that board. The
// caller does not own the pointer; the callers here use it within their own call and do not keep
// it.
const PlayerLeaderboardStatus* EventLeaderboardModal::Standing(const std::string& leaderboardId) const {
    if (!SO_PlayerEventStatus) {
        return nullptr;
    }
    const auto& group = SO_PlayerEventStatus->PlayerLeaderboardStatus();
    return group ? group->Find(leaderboardId) : nullptr;
}

// Rebuilds the reward list for one board: the id "overall" takes the event's own tiers, and other
// ids are compared with the IdKey of its dungeons. An id that matches none leaves the tiers empty,
// so the list ends up cleared.
void EventLeaderboardModal::LoadLeaderboardData(const std::string& leaderboardId) {
    if (!thisEvent) {
        return;
    }
    const PlayerLeaderboardStatus* standing = Standing(leaderboardId);
    std::vector<std::shared_ptr<EventReward>> tiers;
    if (leaderboardId == "overall") {
        tiers = thisEvent->OverallRewards();
    } else {
        for (const auto& dungeon : thisEvent->Dungeons()) {
            if (dungeon && dungeon->IdKey == leaderboardId) {
                tiers = dungeon->EventRewards();
                break;
            }
        }
    }
    // Old rows go before new ones are added; otherwise each change of board would append its tiers
    // below the previous board's.
    ClearHuntRows(RewardsVert);
    if (!RewardsVert || !EventRewardPrefab) {
        return;
    }
    // This is an index into the full tiers list, null entries included. The loop therefore keeps
    // counting past the nulls it skips: with tiers A, null, C and a result of 2, C is highlighted.
    // A result outside the list highlights nothing.
    const int reached = es::ReachedTier(tiers, standing);
    for (std::size_t i = 0; i < tiers.size(); ++i) {
        if (!tiers[i]) {
            continue;
        }
        EventRewardWidget& tile = EventRewardPrefab(*RewardsVert);
        // The row builder returns an inactive row. It is given its tier and highlight, drawn, and
        // only then activated, so it is not shown with placeholder texts.
        tile.SetReward(tiers[i]);
        tile.DoHighlight = static_cast<int>(i) == reached;
        tile.UpdateVisual();
        tile.GetNode().SetActive(true);
    }
}

// The run count comes from the event record for the overall board and from the dungeon's own
// record otherwise. It stays 0 when that record is missing. The text is written only if the player
// has a standing on the board.
void EventLeaderboardModal::UpdateRank(const std::string& idKey) {
    const PlayerLeaderboardStatus* standing = Standing(idKey);
    const auto record = SO_PlayerEventStatus ? SO_PlayerEventStatus->PlayerEvent : nullptr;
    std::int64_t runs = 0;
    if (record && idKey == "overall") {
        runs = record->TotalRuns();
    } else if (const auto dungeon = SO_PlayerEventStatus ? SO_PlayerEventStatus->DungeonRecord(idKey) : nullptr) {
        runs = dungeon->Runs;
    }
    if (standing && RankText) {
        RankText->SetText("Runs:" + std::to_string(runs));
    }
}

void EventLeaderboardModal::OnLeaderboardChanged(int index) {
    QM_TMP_Dropdown* dropdown = LeaderboardDropDown.Get();
    // Rejects an index outside the current options before it is used as an unsigned subscript,
    // where a negative value would become a huge one.
    if (!dropdown || index < 0 || index >= static_cast<int>(dropdown->options.size())) {
        return;
    }
    std::string text = dropdown->options[static_cast<std::size_t>(index)].text;
    std::string lower = text;
    // Overall becomes overall, which is the id the other methods expect. The lambda takes an
    // unsigned char because std::tolower is undefined for negative values, which bytes of
    // non-ASCII names can be when char is signed.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "overall") {
        UpdateRank("overall");
        LoadLeaderboardData("overall");
        return;
    }
    // Looks up the original text, not the lowered copy, because the keys keep their case. Using
    // find instead of the subscript operator avoids adding an empty entry for an unknown name,
    // which is then ignored.
    const auto at = dropDownValues().find(text);
    if (at != dropDownValues().end() && at->second) {
        UpdateRank(at->second->IdKey);
        LoadLeaderboardData(at->second->IdKey);
    }
}

void EventLeaderboardModal::OnCloseButtonSelected() {
    PlayTap();
    RaiseIf(SE_RemoveTopModalInStack);
}

// The page request is raised first, then the removal of this modal.
void EventLeaderboardModal::OnBundlesButtonSelected() {
    PlayTap();
    RaiseIf(SE_RequestSetSubscreenByName, SubscreenName::EventBundlesScreen);
    RaiseIf(SE_RemoveTopModalInStack);
}

// The address is checked on each press. One that fails the https test is logged as a warning and
// not opened.
void EventLeaderboardModal::OnChatButtonSelected() {
    PlayTap();
    if (!Links) {
        return;
    }
    if (!ExternalLinks::IsHttpsAddress(Links->Links.ChatUrl)) {
        Debug::LogWarningFormat("The chat address \"{0}\" is not an https address; it is not opened",
                                Links->Links.ChatUrl);
        return;
    }
    Links->Links.OpenLogged(Links->Links.ChatUrl, Links->Links.ChatLabel);
}

ModalTemplate<EventLeaderboardModal> MakeEventLeaderboardModalTemplate(engine::Scene& scene,
                                                                       const engine::AssetBinder& binder) {
    // The binder is captured by copy because this lambda runs when the modal is built, which can
    // be after the factory's reference parameter has ended.
    return {scene, "EventLeaderboardModal", [binder](engine::Node& root) -> EventLeaderboardModal& {
                auto& modal = BuildModalFrame<EventLeaderboardModal>(root, binder);
                modal.Container->SetAnchors({0.04f, 0.1f}, {0.96f, 0.9f});
                engine::Node& panel = modal.Container->GetNode();
                const engine::Handle<EventLeaderboardModal> self(modal);
                // Wraps a member function as a button callback. It holds a handle instead of a
                // reference to the modal and resolves it on each press, so a press after the modal
                // is gone does nothing.
                const auto call = [self](void (EventLeaderboardModal::*handler)()) {
                    return [self, handler] {
                        if (EventLeaderboardModal* live = self.Get()) {
                            (live->*handler)();
                        }
                    };
                };
                AddCornerCloseButton(panel, call(&EventLeaderboardModal::OnCloseButtonSelected));
                engine::Node& title = panel.AddChild("TitleRect");
                pp::PlaceBand(title, 14.0f, 40.0f, 60.0f);
                pp::AddTermText(title, "Title", "EVT/EVT_Leaderboards", 26.0f);

                engine::Node& choice = panel.AddChild("LeaderboardDropDown");
                pp::PlaceFromTop(choice, 64.0f, 300.0f, 40.0f);
                choice.AddComponent<ui::Image>().color = {0.22f, 0.23f, 0.30f, 1.0f};
                auto& dropdown = choice.AddComponent<QM_TMP_Dropdown>();
                engine::Node& caption = choice.AddChild("Label");
                caption.AddComponent<ui::RectTransform>().Stretch();
                auto& captionText = caption.AddComponent<ui::Text>();
                captionText.raycastTarget = false;
                captionText.SetFontSize(19.0f);
                captionText.alignment = ui::TextAlign::MiddleCenter;
                dropdown.captionText = engine::Handle<ui::Text>(&captionText);
                // Connected while the drop-down still has no options; UpdateVisual supplies them,
                // and the handler checks the index against them.
                dropdown.onValueChanged.AddListener([self](int index) {
                    if (EventLeaderboardModal* live = self.Get()) {
                        live->OnLeaderboardChanged(index);
                    }
                });
                modal.LeaderboardDropDown = engine::Handle<QM_TMP_Dropdown>(&dropdown);

                engine::Node& stats = panel.AddChild("StatsRect");
                pp::PlaceBand(stats, 112.0f, 64.0f, 20.0f);
                engine::Node& runs = stats.AddChild("TotalRuns");
                // The first row holds the label from 0 to 220, the amount from 220 to 310 and the
                // rank from 320 to 470. The chest line starts at 32, just below the row's height
                // of 30. Widening one part means moving those to its right.
                pp::PlaceTopLeft(runs, 0.0f, 0.0f, 220.0f, 30.0f);
                pp::AddTermText(runs, "Label", "EVT/EVT_AllPlayersRuns", 16.0f, ui::TextAlign::MiddleLeft);
                engine::Node& runsAmount = stats.AddChild("TotalRunsAmount");
                pp::PlaceTopLeft(runsAmount, 220.0f, 0.0f, 90.0f, 30.0f);
                modal.TotalRunsText = engine::Handle<ui::Text>(&pp::AddText(runsAmount, "Text", 17.0f));
                engine::Node& rank = stats.AddChild("RankRect");
                pp::PlaceTopLeft(rank, 320.0f, 0.0f, 150.0f, 30.0f);
                modal.RankText = engine::Handle<ui::Text>(&pp::AddText(rank, "RankText", 17.0f));
                engine::Node& chests = stats.AddChild("ChestsEarned");
                pp::PlaceTopLeft(chests, 0.0f, 32.0f, 460.0f, 30.0f);
                modal.TotalChestsEarnedParams = engine::Handle<ui::LocalizedText>(
                    &pp::AddTermText(chests, "Text", "EVT/EVT_ChestsEarned", 16.0f, ui::TextAlign::MiddleLeft));
                // Gives the text a count from the start. It remains 0 if UpdateVisual finds no
                // event, since the method then returns before setting it.
                modal.TotalChestsEarnedParams->SetParameter("x", "0");

                engine::Node& tiers = panel.AddChild("RewardsRect");
                pp::PlaceBand(tiers, 184.0f, 360.0f, 16.0f);
                modal.RewardsVert = engine::Handle<engine::Node>(&pp::AddScrollColumn(tiers, 6.0f));
                // Called once for each tier shown, with the list as parent. It captures nothing,
                // so it does not depend on locals of this build step, which have ended by then.
                modal.EventRewardPrefab = [](engine::Node& list) -> EventRewardWidget& {
                    engine::Node& row = pp::AddColumnRow(list, "EventReward", 64.0f);
                    row.SetActive(false);
                    auto& back = row.AddComponent<ui::Image>();
                    back.color = {1.0f, 1.0f, 1.0f, 0.35f};
                    auto& tile = row.AddComponent<EventRewardWidget>();
                    tile.HightlightImage = engine::Handle<ui::Image>(&back);
                    engine::Node& slot = row.AddChild("RankSlot");
                    pp::PlaceTopLeft(slot, 8.0f, 4.0f, 140.0f, 56.0f);
                    tile.RankSlotParams = engine::Handle<ui::LocalizedText>(
                        &pp::AddTermText(slot, "Text", "EVT/EVT_Top10", 18.0f, ui::TextAlign::MiddleLeft));
                    engine::Node& name = row.AddChild("Name");
                    pp::PlaceTopLeft(name, 146.0f, 4.0f, 150.0f, 56.0f);
                    tile.NameLocalize = engine::Handle<ui::LocalizedText>(
                        &pp::AddTermText(name, "Text", "", 16.0f, ui::TextAlign::MiddleLeft));
                    // Adds an icon and its amount side by side. For left 298 the icon spans 298 to
                    // 326 and the text 328 to 378, exactly where the second pair begins. The
                    // capture of row by reference holds because the lambda is used only within
                    // this call.
                    const auto amount = [&row](const char* nodeName, const char* sprite, float left) {
                        engine::Node& icon = row.AddChild(std::string(nodeName) + "Icon");
                        pp::PlaceTopLeft(icon, left, 16.0f, 28.0f, 28.0f);
                        auto& image = icon.AddComponent<ui::Image>();
                        image.SetSprite(sprite);
                        image.raycastTarget = false;
                        engine::Node& text = row.AddChild(nodeName);
                        pp::PlaceTopLeft(text, left + 30.0f, 4.0f, 50.0f, 56.0f);
                        return engine::Handle<ui::Text>(&pp::AddText(text, "Text", 17.0f));
                    };
                    tile.ChestsText = amount("ChestsText", "Event Chest 40x40", 298.0f);
                    tile.RenownText = amount("RenownText", "Star Complete", 378.0f);
                    // A tier may pay only one of the two kinds, and the widget writes only the
                    // kinds it finds, so the other amount must already read 0.
                    tile.ChestsText->SetText("0");
                    tile.RenownText->SetText("0");
                    return tile;
                };

                engine::Node& bundles = panel.AddChild("BundlesButton");
                pp::PlaceFromTop(bundles, 556.0f, 200.0f, 48.0f, -110.0f);
                pp::MakeButton(bundles, "EVT/EVT_BundlesButton", 17.0f, call(&EventLeaderboardModal::OnBundlesButtonSelected));
                engine::Node& chat = panel.AddChild("ChatButton");
                // The buttons are 200 wide and shifted by 110 to either side, which leaves 20
                // between them.
                pp::PlaceFromTop(chat, 556.0f, 200.0f, 48.0f, 110.0f);
                pp::MakeButton(chat, "EVT/EVT_ChatButton", 17.0f, call(&EventLeaderboardModal::OnChatButtonSelected));
                return modal;
            }};
}

}  // namespace vr
