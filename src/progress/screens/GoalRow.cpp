/*
 * Shows one goal, an achievement or a daily, as a row with a title, stars, a reward button and a
 * gauge. UpdateVisual looks up the player's record for the goal, decides which threshold to show,
 * and passes the result to the stars, the reward and the gauge, whose width Update then moves
 * frame by frame. The Daily flag selects the goal field, the player record and the matching rules,
 * so it has to be set before the first draw. BuildGoalRow puts the nodes together and binds the
 * data; a row without a goal draws nothing.
 */
#include "progress/screens/GoalRow.h"

#include "app/PageParts.h"
#include "common/LocalizedStringExtensions.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "progress/Thresholds.h"
#include "progress/records/Achievement.h"
#include "progress/records/PlayerAchievements.h"
#include "progress/records/PlayerDailies.h"

#include <fmt/format.h>

#include <algorithm>

namespace vr {

namespace pp = page_parts;

void GoalRow::Bind(engine::AssetBinder& b) {
    b.Field("SO_PlayerAchievements", SO_PlayerAchievements);
    b.Field("SO_PlayerDailies", SO_PlayerDailies);
    b.Field("SE_PlayerAchievementUpdated", SE_PlayerAchievementUpdated);
    b.Field("SE_PlayerDailyAchievementUpdated", SE_PlayerDailyAchievementUpdated);
    b.Field("SE_PlayerDailiesChanged", SE_PlayerDailiesChanged);
}

GoalRow::GoalRow() {
    // The listeners take the address of each event field, because BuildGoalRow binds the fields
    // only after this constructor has run. Goals are compared by pointer, so a row redraws only
    // for its own.
    listeners_.Add(&SE_PlayerAchievementUpdated, [this](const std::shared_ptr<PlayerAchievement>& record) {
        if (!Daily && record && record->Achievement == achievement) {
            UpdateVisual();
        }
    });
    listeners_.Add(&SE_PlayerDailyAchievementUpdated, [this](const std::shared_ptr<PlayerDaily>& record) {
        if (Daily && record && record->Achievement == daily) {
            UpdateVisual();
        }
    });
}

void GoalRow::UpdateVisual() {
    if (Daily ? !daily : !achievement) {
        return;
    }
    const auto own = Daily ? thresholds::Own(daily) : thresholds::Own(achievement);
    const std::string& id = Daily ? daily->IdKey : achievement->IdKey;
    // Points at the list inside the player's record and is not a copy, so a threshold added
    // further down goes into the record itself. It stays null when the player has no record for
    // this goal.
    std::vector<std::shared_ptr<AchievementThreshold>>* reached = nullptr;
    std::int64_t quantity = 0;
    bool found = false;
    if (Daily && SO_PlayerDailies) {
        for (const auto& r : SO_PlayerDailies->Value()->dailies) {
            if (r && r->IdKey == id) {
                reached = &r->rewards;
                quantity = r->Quantity;
                found = true;
            }
        }
    } else if (!Daily && SO_PlayerAchievements) {
        for (const auto& r : SO_PlayerAchievements->Value()->achieves) {
            if (r && r->IdKey == id) {
                reached = &r->rewards;
                quantity = r->Quantity;
                found = true;
            }
        }
    }
    // These starting values read as 0 of 1, an empty gauge, and hold when a goal has neither a
    // record nor thresholds.
    double x = 0.0;
    double y = 1.0;
    std::shared_ptr<AchievementThreshold> shown;
    bool available = false;
    bool completed = false;
    if (!found) {
        if (!own.empty()) {
            shown = own.front();
            y = static_cast<double>(own.front()->MinAmount);
        }
    } else {
        // A reward waiting to be collected comes before progress toward the next one. The first
        // one in the record is taken; for a daily, those with a blank key are passed over.
        std::shared_ptr<AchievementThreshold> uncollected;
        for (const auto& t : *reached) {
            if (t && !t->Collected && (!Daily || !thresholds::IsBlank(t->IdKey))) {
                uncollected = t;
                break;
            }
        }
        // The next threshold is the first of the goal's own whose key the record does not hold.
        // With thresholds at 10, 50 and 100, the first one collected and a quantity of 30, the row
        // shows 30 of 50 and a gauge at 0.6.
        std::shared_ptr<AchievementThreshold> next;
        for (const auto& t : own) {
            if (!thresholds::HoldsKey(*reached, t->IdKey)) {
                next = t;
                break;
            }
        }
        if (uncollected) {
            shown = uncollected;
            available = true;
            x = y = static_cast<double>(uncollected->MinAmount);
        } else if (next) {
            shown = next;
            x = static_cast<double>(quantity);
            y = static_cast<double>(next->MinAmount);
            // A daily can have the quantity without the threshold being in its record. It is added
            // before the event is raised, so a listener that reads the record already finds it
            // there.
            if (Daily && quantity >= next->MinAmount) {
                // Reached but missed by the manager: it is the player's now.
                reached->push_back(next);
                available = true;
                if (SE_PlayerDailiesChanged) {
                    SE_PlayerDailiesChanged->Raise();
                }
            }
        } else {
            // With nothing left to collect or reach, the last threshold is shown as full: a
            // quantity of 140 against a last step of 100 reads 100 of 100. A goal without
            // thresholds reads 0 of 1.
            completed = true;
            x = y = own.empty() ? 1.0 : static_cast<double>(own.back()->MinAmount);
            if (own.empty()) {
                x = 0.0;
            }
        }
    }
    // The title is set on the first draw that has a goal, and later draws leave it alone. A
    // daily's number is one more than the thresholds in its record, so two of them give 3.
    if (!initialized_) {
        initialized_ = true;
        const std::string title = LocalizedStringExtensions::ToI2LocalizationTerm(
            Daily ? daily->DisplayNameKey : achievement->DisplayNameKey);
        if (TitleLocalize) {
            if (Daily) {
                TitleLocalize->SetTerm("ACH/ACH_DailyTitle");
                TitleLocalize->SetParameter("title", pp::Translate(GetEngine(), title));
                TitleLocalize->SetParameter("x", std::to_string((reached ? reached->size() : 0) + 1));
            } else {
                TitleLocalize->SetTerm(title);
            }
        }
        if (completed && TitleText) {
            TitleText->color = kGoalCompletedTitle;
        }
    }
    UpdateStars(own, reached, quantity, found);
    ShowReward(shown, available, completed);
    if (StatusLocalize) {
        StatusLocalize->SetParameter("x", fmt::format("{}", static_cast<long long>(x)));
        StatusLocalize->SetParameter("y", fmt::format("{}", static_cast<long long>(y)));
    }
    // The quantity may exceed the threshold, so the fraction is held to 1 and the gauge cannot
    // outgrow its mask. A threshold of 0 gives an empty gauge instead of a division by zero.
    StartGauge(y > 0.0 ? std::clamp(x / y, 0.0, 1.0) : 0.0);
}

void GoalRow::Update() {
    if (!Gauge || gaugeTime_ >= kGaugeSeconds) {
        return;
    }
    gaugeTime_ += GetEngine().GetTime().unscaledDeltaTime();
    // Capped at 1, so the last step lands exactly on gaugeTo_ even after a long frame.
    const float t = std::min(gaugeTime_ / kGaugeSeconds, 1.0f);
    Gauge->SetWidth(gaugeFrom_ + (gaugeTo_ - gaugeFrom_) * t);
}

void GoalRow::UpdateStars(const std::vector<std::shared_ptr<AchievementThreshold>>& own,
                          const std::vector<std::shared_ptr<AchievementThreshold>>* reached,
                          std::int64_t quantity, bool found) {
    if (!StarsHorz) {
        return;
    }
    // A daily shows three stars at most. Stars are made the first time they are needed and reused
    // afterwards, 26 apart and 22 wide, so the third starts at 52.
    const std::size_t count = Daily ? std::min<std::size_t>(3, own.size()) : own.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (stars_.size() <= i) {
            engine::Node& made = StarsHorz->AddChild("Star " + std::to_string(i + 1));
            pp::PlaceTopLeft(made, static_cast<float>(i) * 26.0f, 0.0f, 22.0f, 22.0f);
            stars_.emplace_back(&made.AddComponent<ui::Image>());
        }
        bool complete = false;
        // A star is complete only when the quantity is enough and the matching reward has been
        // collected. Dailies match by key. For an achievement, the first held threshold of the
        // same or a higher amount decides, so a collected 50 also fills the star for 10.
        if (found && reached && quantity >= own[i]->MinAmount) {
            for (const auto& t : *reached) {
                const bool matches =
                    Daily ? (t && t->IdKey == own[i]->IdKey) : (t && t->MinAmount >= own[i]->MinAmount);
                if (matches) {
                    complete = t->Collected;
                    break;
                }
            }
        }
        if (stars_[i]) {
            stars_[i]->SetSprite(complete ? "Star Complete" : "Star Incomplete");
        }
    }
}

void GoalRow::ShowReward(const std::shared_ptr<AchievementThreshold>& shown, bool available, bool completed) {
    if (AchievementThresholdReward* reward = Reward.Get()) {
        // A completed goal has no reward to offer. The fields are set before UpdateVisual so that
        // the button draws the new state.
        reward->reward = completed ? nullptr : shown;
        reward->Completed = completed;
        reward->Available = available;
        reward->UpdateVisual();
    }
}

void GoalRow::StartGauge(double fraction) {
    if (!Gauge) {
        return;
    }
    // Starts from the present width, so a redraw in mid-movement carries on from there without a
    // jump.
    gaugeFrom_ = Gauge->sizeDelta().x;
    gaugeTo_ = static_cast<float>(fraction) * kGaugeWidth;
    gaugeTime_ = 0.0f;
    // A row that is not active in the hierarchy takes its final width at once, and the full time
    // marks the movement as done.
    if (!GetNode().activeInHierarchy()) {
        Gauge->SetWidth(gaugeTo_);
        gaugeTime_ = kGaugeSeconds;
    }
}

GoalRow& BuildGoalRow(engine::Node& vert, bool daily, const engine::AssetBinder& binder) {
    engine::Node& row = pp::AddColumnRow(vert, "Row", 96.0f);
    // The row stays inactive until its parts are wired and bound, so it does not come to life half
    // built.
    row.SetActive(false);
    pp::AddPanel(row);
    auto& widget = row.AddComponent<GoalRow>();
    widget.Daily = daily;
    engine::Node& title = row.AddChild("Title");
    pp::PlaceTopLeft(title, 12.0f, 6.0f, 380.0f, 26.0f);
    ui::LocalizedText& titleText = pp::AddTermText(title, "Label", "", 18.0f, ui::TextAlign::MiddleLeft);
    widget.TitleLocalize = engine::Handle<ui::LocalizedText>(&titleText);
    widget.TitleText = engine::Handle<ui::Text>(titleText.GetNode().GetComponent<ui::Text>());
    engine::Node& stars = row.AddChild("Stars");
    pp::PlaceTopLeft(stars, 12.0f, 36.0f, 300.0f, 22.0f);
    widget.StarsHorz = engine::Handle<engine::Node>(&stars);
    engine::Node& mask = row.AddChild("GaugeMask");
    pp::PlaceTopLeft(mask, 12.0f, 64.0f, GoalRow::kGaugeWidth, 22.0f);
    mask.AddComponent<ui::Image>().color = {0.08f, 0.08f, 0.11f, 1.0f};
    engine::Node& gauge = mask.AddChild("Gauge");
    // The gauge starts with no width, so the first fill grows from the left edge.
    auto& gaugeRect = pp::PlaceTopLeft(gauge, 0.0f, 0.0f, 0.0f, 22.0f);
    gauge.AddComponent<ui::Image>().color = {0.85f, 0.68f, 0.18f, 1.0f};
    widget.Gauge = engine::Handle<ui::RectTransform>(&gaugeRect);
    engine::Node& status = mask.AddChild("Status");
    status.AddComponent<ui::RectTransform>().Stretch();
    widget.StatusLocalize =
        engine::Handle<ui::LocalizedText>(&pp::AddTermText(status, "Label", "xyfraction", 15.0f));
    engine::Node& reward = row.AddChild("Reward");
    pp::PlaceTopLeft(reward, 400.0f, 20.0f, 104.0f, 56.0f);
    auto& button = reward.AddComponent<AchievementThresholdReward>();
    button.Daily = daily;
    button.ButtonColour = pp::kButtonColour;
    // The click handler keeps a handle and tests it, in place of a bare reference that could
    // outlive the reward component.
    button.CollectButton = engine::Handle<ui::Button>(
        &pp::MakeButton(reward, "", 16.0f, [b = engine::Handle<AchievementThresholdReward>(button)] {
            if (b) {
                b->OnCollect();
            }
        }));
    button.ButtonImage = engine::Handle<ui::Image>(reward.GetComponent<ui::Image>());
    engine::Node& icon = reward.AddChild("Icon");
    using R = AchievementThresholdReward;
    pp::PlaceTopLeft(icon, R::kIconLeft, R::kIconTop, R::kIconSide, R::kIconSide);
    button.RewardIcon = engine::Handle<ui::Image>(&icon.AddComponent<ui::Image>());
    engine::Node& quantity = reward.AddChild("Quantity");
    pp::PlaceTopLeft(quantity, 40.0f, 0.0f, 60.0f, 56.0f);
    button.QuantityText = engine::Handle<ui::Text>(&pp::AddText(quantity, "Label", 17.0f));
    widget.Reward = engine::Handle<AchievementThresholdReward>(button);
    // Both components get their data fields here, before the row is made active.
    pp::BindAs(button, binder);
    pp::BindAs(widget, binder);
    row.SetActive(true);
    return widget;
}

}  // namespace vr
