#include "progress/screens/ProgressScreens.h"

#include "app/PageParts.h"
#include "app/navigation/NavigationInstaller.h"
#include "app/navigation/StandardHeaderScript.h"
#include "app/navigation/SubMatrixScreen.h"
#include "common/Debug.h"
#include "common/LocalizedStringExtensions.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "dungeons/records/PartyDungeons.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/SubscreenSubSection.h"
#include "framework/Variables.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progress/DailyClock.h"
#include "progress/Thresholds.h"
#include "progress/records/Achievement.h"
#include "progress/records/PlayerAchievements.h"
#include "progress/records/PlayerDailies.h"
#include "progress/records/PlayerHistory.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace vr {

namespace pp = page_parts;

std::string DailiesCountdownText(std::int64_t left) {
    left = std::max<std::int64_t>(left, 0);
    const std::int64_t days = left / 86400;
    const std::int64_t hours = left / 3600 % 24;
    const std::int64_t minutes = left / 60 % 60;
    const std::int64_t seconds = left % 60;
    const std::string d = left > 86400 ? fmt::format("{}d:", days) : "";
    const std::string h = left > 3600 ? fmt::format("{:02}h{}", hours, d.empty() ? ":" : "") : "";
    const std::string m = left > 60 && d.empty() ? fmt::format("{:02}m{}", minutes, h.empty() ? ":" : "") : "";
    const std::string s = left > 0 && h.empty() ? fmt::format("{:02}s", seconds) : "";
    std::string text = d + h + m + s;
    // A trailing separator has nothing after it.
    if (!text.empty() && text.back() == ':') {
        text.pop_back();
    }
    return text;
}

namespace {

constexpr float kGaugeWidth = 300.0f;
constexpr float kGaugeSeconds = 0.25f;
constexpr float kRewardIconLeft = 8.0f;
constexpr float kRewardIconTop = 14.0f;
constexpr float kRewardIconSide = 28.0f;
constexpr float kCompletedIconSide = 22.0f;
constexpr ui::Color kCompletedTitle{251.0f / 255.0f, 242.0f / 255.0f, 54.0f / 255.0f, 1.0f};

std::string TermOf(const std::string& key) {
    return LocalizedStringExtensions::ToI2LocalizationTerm(key);
}

std::string RewardIconAddress(const AchievementReward& reward) {
    switch (reward.RewardType) {
        case AchievementRewardType::Element: return "Gem Green";
        case AchievementRewardType::Everlerium: return "Everlerium Spark 16x16";
        case AchievementRewardType::DragonRuby: return "DragonRuby Icon";
        case AchievementRewardType::PartyBoost:
            switch (reward.BoostType) {
                case BoostType::Attack: return "AFIconYellow";
                case BoostType::Defense: return "Defend Icon";
                case BoostType::PrestigePoints: return "Ruby Icon";
                case BoostType::XPDrops: return "XP Icon";
                case BoostType::GoldDrops: return "Money Icon";
                case BoostType::GameSpeed: return "Speed Icon 16x16";
                default: return "";
            }
        case AchievementRewardType::NotSet: return "";
    }
    return "";
}

std::string RewardQuantityText(const AchievementReward& reward) {
    const double amount = reward.Amount;
    switch (reward.RewardType) {
        case AchievementRewardType::PartyBoost:
            return fmt::format("+{}%", static_cast<long long>(std::floor(amount * 100.0 + 1e-6)));
        case AchievementRewardType::NotSet:
            return "";
        default:
            return fmt::format("{}", static_cast<long long>(std::floor(amount)));
    }
}

// One goal: an achievement or a daily, with its stars, gauge, status and the
// button that collects its next reward.
class GoalRow : public engine::Component {
public:
    std::string TypeName() const override { return Daily ? "DailyAchievementWidget" : "AchievementWidget"; }
    void Bind(engine::AssetBinder& b) override {
        b.Field("SO_PlayerAchievements", SO_PlayerAchievements);
        b.Field("SO_PlayerDailies", SO_PlayerDailies);
        b.Field("SE_PlayerAchievementUpdated", SE_PlayerAchievementUpdated);
        b.Field("SE_PlayerDailyAchievementUpdated", SE_PlayerDailyAchievementUpdated);
        b.Field("SE_RequestCollectAchievementThreshold", SE_RequestCollectAchievementThreshold);
        b.Field("SE_RequestCollectDailyAchievementThreshold", SE_RequestCollectDailyAchievementThreshold);
        b.Field("SE_PlayerDailiesChanged", SE_PlayerDailiesChanged);
        b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
    }

    bool Daily = false;
    std::shared_ptr<Achievement> achievement;
    std::shared_ptr<DailyAchievement> daily;
    PlayerAchievementsVariable* SO_PlayerAchievements = nullptr;
    PlayerDailiesVariable* SO_PlayerDailies = nullptr;
    GameEventOfPlayerAchievement* SE_PlayerAchievementUpdated = nullptr;
    GameEventOfPlayerDailyAchievement* SE_PlayerDailyAchievementUpdated = nullptr;
    GameEventOfAchievementThreshold* SE_RequestCollectAchievementThreshold = nullptr;
    GameEventOfAchievementThreshold* SE_RequestCollectDailyAchievementThreshold = nullptr;
    GameEvent* SE_PlayerDailiesChanged = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;

    engine::Handle<ui::LocalizedText> TitleLocalize;
    engine::Handle<ui::Text> TitleText;
    engine::Handle<engine::Node> StarsHorz;
    engine::Handle<ui::RectTransform> Gauge;
    engine::Handle<ui::LocalizedText> StatusLocalize;
    engine::Handle<ui::Image> RewardIcon;
    engine::Handle<ui::Text> QuantityText;
    engine::Handle<ui::Button> CollectButton;
    // The reward button's picture: its own colour while a threshold is shown, CompletedSprite once all are
    // collected.
    engine::Handle<ui::Image> ButtonImage;
    std::string CompletedSprite = "Yellow Button 9 Patch 17x17";
    ui::Color ButtonColour = pp::kButtonColour;

    GoalRow() {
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

    void OnCollect() {
        if (!shown_ || shown_->Collected || !available_) {
            return;
        }
        if (SE_RequestPlayButtonTap) {
            SE_RequestPlayButtonTap->Raise();
        }
        auto* request = Daily ? SE_RequestCollectDailyAchievementThreshold : SE_RequestCollectAchievementThreshold;
        if (request) {
            request->Raise(shown_);
        }
    }

    void UpdateVisual() {
        if (Daily ? !daily : !achievement) {
            return;
        }
        const auto own = Daily ? thresholds::Own(daily) : thresholds::Own(achievement);
        const std::string& id = Daily ? daily->IdKey : achievement->IdKey;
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
        double x = 0.0;
        double y = 1.0;
        shown_ = nullptr;
        available_ = false;
        bool completed = false;
        if (!found) {
            if (!own.empty()) {
                shown_ = own.front();
                y = static_cast<double>(own.front()->MinAmount);
            }
        } else {
            std::shared_ptr<AchievementThreshold> uncollected;
            for (const auto& t : *reached) {
                if (t && !t->Collected && (!Daily || !thresholds::IsBlank(t->IdKey))) {
                    uncollected = t;
                    break;
                }
            }
            std::shared_ptr<AchievementThreshold> next;
            for (const auto& t : own) {
                if (!thresholds::HoldsKey(*reached, t->IdKey)) {
                    next = t;
                    break;
                }
            }
            if (uncollected) {
                shown_ = uncollected;
                available_ = true;
                x = y = static_cast<double>(uncollected->MinAmount);
            } else if (next) {
                shown_ = next;
                x = static_cast<double>(quantity);
                y = static_cast<double>(next->MinAmount);
                if (Daily && quantity >= next->MinAmount) {
                    // Reached but missed by the manager: it is the player's now.
                    reached->push_back(next);
                    available_ = true;
                    if (SE_PlayerDailiesChanged) {
                        SE_PlayerDailiesChanged->Raise();
                    }
                }
            } else {
                completed = true;
                x = y = own.empty() ? 1.0 : static_cast<double>(own.back()->MinAmount);
                if (own.empty()) {
                    x = 0.0;
                }
            }
        }
        if (!initialized_) {
            initialized_ = true;
            const std::string title = TermOf(Daily ? daily->DisplayNameKey : achievement->DisplayNameKey);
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
                TitleText->color = kCompletedTitle;
            }
        }
        UpdateStars(own, reached, quantity, found);
        ShowReward(completed);
        if (StatusLocalize) {
            StatusLocalize->SetParameter("x", fmt::format("{}", static_cast<long long>(x)));
            StatusLocalize->SetParameter("y", fmt::format("{}", static_cast<long long>(y)));
        }
        StartGauge(y > 0.0 ? std::clamp(x / y, 0.0, 1.0) : 0.0);
    }

protected:
    void OnEnable() override { listeners_.Enable(); }
    void OnDisable() override { listeners_.Disable(); }
    void Update() override {
        if (!Gauge || gaugeTime_ >= kGaugeSeconds) {
            return;
        }
        gaugeTime_ += GetEngine().GetTime().unscaledDeltaTime();
        const float t = std::min(gaugeTime_ / kGaugeSeconds, 1.0f);
        Gauge->SetWidth(gaugeFrom_ + (gaugeTo_ - gaugeFrom_) * t);
    }

private:
    void UpdateStars(const std::vector<std::shared_ptr<AchievementThreshold>>& own,
                     const std::vector<std::shared_ptr<AchievementThreshold>>* reached, std::int64_t quantity,
                     bool found) {
        if (!StarsHorz) {
            return;
        }
        const std::size_t count = Daily ? std::min<std::size_t>(3, own.size()) : own.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (stars_.size() <= i) {
                engine::Node& made = StarsHorz->AddChild("Star " + std::to_string(i + 1));
                pp::PlaceTopLeft(made, static_cast<float>(i) * 26.0f, 0.0f, 22.0f, 22.0f);
                stars_.emplace_back(&made.AddComponent<ui::Image>());
            }
            bool complete = false;
            if (found && reached && quantity >= own[i]->MinAmount) {
                for (const auto& t : *reached) {
                    const bool matches = Daily ? (t && t->IdKey == own[i]->IdKey)
                                               : (t && t->MinAmount >= own[i]->MinAmount);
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

    void ShowReward(bool completed) {
        if (RewardIcon) {
            if (completed) {
                RewardIcon->SetSprite("Sub Menu Achievements Icon");
            } else if (shown_) {
                const std::string address = RewardIconAddress(shown_->Reward);
                RewardIcon->SetSprite(address);
                RewardIcon->GetNode().SetActive(!address.empty());
            }
            if (completed) {
                RewardIcon->GetNode().SetActive(true);
            }
            // The completed mark is drawn at 22 by 22, a reward's icon at its own size.
            if (auto* rect = RewardIcon->GetNode().GetComponent<ui::RectTransform>()) {
                const float side = completed ? kCompletedIconSide : kRewardIconSide;
                const float inset = (kRewardIconSide - side) * 0.5f;
                rect->SetSizeDelta({side, side});
                rect->SetAnchoredPosition({kRewardIconLeft + inset, -(kRewardIconTop + inset)});
            }
        }
        if (ButtonImage) {
            ButtonImage->SetSprite(completed ? CompletedSprite : std::string());
            ButtonImage->color = completed ? ui::Color{1.0f, 1.0f, 1.0f, 1.0f} : ButtonColour;
        }
        if (QuantityText) {
            QuantityText->SetText(completed ? "MAX" : shown_ ? RewardQuantityText(shown_->Reward) : "");
        }
        if (CollectButton) {
            CollectButton->SetInteractable(available_);
            CollectButton->GetNode().SetActive(completed || shown_ != nullptr);
        }
    }

    void StartGauge(double fraction) {
        if (!Gauge) {
            return;
        }
        gaugeFrom_ = Gauge->sizeDelta().x;
        gaugeTo_ = static_cast<float>(fraction) * kGaugeWidth;
        gaugeTime_ = 0.0f;
        if (!GetNode().activeInHierarchy()) {
            Gauge->SetWidth(gaugeTo_);
            gaugeTime_ = kGaugeSeconds;
        }
    }

    ListenerTable listeners_;
    std::vector<engine::Handle<ui::Image>> stars_;
    std::shared_ptr<AchievementThreshold> shown_;
    bool available_ = false;
    bool initialized_ = false;
    float gaugeFrom_ = 0.0f;
    float gaugeTo_ = 0.0f;
    float gaugeTime_ = kGaugeSeconds;
};

// The dailies' countdown to the next 02:00 on the server-corrected clock.
class DailiesTimer : public engine::Component {
public:
    std::string TypeName() const override { return "DailiesTimer"; }
    void Bind(engine::AssetBinder& b) override {
        b.Field("SO_FirebasePlayerData", SO_FirebasePlayerData);
        b.Field("SO_PlayerDailies", SO_PlayerDailies);
        b.Field("SE_RequestReloadAchievements", SE_RequestReloadAchievements);
    }
    FirebasePlayerDataVariable* SO_FirebasePlayerData = nullptr;
    PlayerDailiesVariable* SO_PlayerDailies = nullptr;
    GameEvent* SE_RequestReloadAchievements = nullptr;
    engine::Handle<ui::LocalizedText> TimerParams;

    void Refresh() {
        const DateTimeOffset now = SO_FirebasePlayerData ? SO_FirebasePlayerData->RealCurrentTime()
                                                         : DateTimeOffset::MinValue();
        if (now.IsMinValue() || !TimerParams) {
            return;
        }
        remaining_ = DailyClock::SecondsToNextBoundary(now);
        if (SO_PlayerDailies && SO_PlayerDailies->Value()->CurrentDayOfYear != DailyClock::DayOfYear(now)) {
            TimerParams->SetParameter("time", "Resetting");
            Debug::Log("Dailies timer: Resetting");
            if (SE_RequestReloadAchievements) {
                SE_RequestReloadAchievements->Raise();
            }
            return;
        }
        TimerParams->SetParameter("time", DailiesCountdownText(remaining_));
    }

protected:
    void Update() override {
        timer_ += GetEngine().GetTime().unscaledDeltaTime();
        if (timer_ >= interval_) {
            timer_ = 0.0;
            Refresh();
        }
        interval_ = remaining_ > 2 * 3600 ? 30.0 : 1.0;
    }

private:
    double timer_ = 0.0;
    double interval_ = 0.0;
    std::int64_t remaining_ = 0;
};

// A sub-screen that hears its own events while enabled.
class ListeningScreen : public SubMatrixScreen {
protected:
    void OnEnable() override {
        SubMatrixScreen::OnEnable();
        listeners_.Enable();
    }
    void OnDisable() override {
        listeners_.Disable();
        SubMatrixScreen::OnDisable();
    }
    ListenerTable listeners_;
};

// The catalogue rows in ascending Index, ties in catalogue order.
template <class T>
std::vector<std::shared_ptr<T>> ByIndex(std::vector<std::shared_ptr<T>> list) {
    std::erase(list, nullptr);
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->Index < b->Index; });
    return list;
}

void ClearRows(engine::Node& container) {
    for (const auto& child : container.Children()) {
        child->Destroy();
    }
}

class AchievementsScreen : public ListeningScreen {
public:
    std::string TypeName() const override { return "AchievementsScreen"; }
    void Bind(engine::AssetBinder& b) override {
        SubMatrixScreen::Bind(b);
        b.Field("SO_Achievements", SO_Achievements);
        b.Field("SO_DailyAchievements", SO_DailyAchievements);
        b.Field("SO_PlayerAchievements", SO_PlayerAchievements);
        b.Field("SE_PlayerAchievementsUpdated", SE_PlayerAchievementsUpdated);
        b.Field("SE_RequestSetSubscreenSubsection", SE_RequestSetSubscreenSubsection);
    }
    AchievementListVariable* SO_Achievements = nullptr;
    PlayerAchievementsVariable* SO_PlayerAchievements = nullptr;
    DailyAchievementListVariable* SO_DailyAchievements = nullptr;
    GameEvent* SE_PlayerAchievementsUpdated = nullptr;
    GameEventOfSubscreenSubsection* SE_RequestSetSubscreenSubsection = nullptr;
    engine::Handle<engine::Node> AchievesVert;
    std::function<GoalRow&(engine::Node&, bool)> RowPrefab;
    std::function<DailiesTimer&(engine::Node&)> TimerPrefab;
    std::vector<SubscreenSubSection> AvailableSections{SubscreenSubSection::Achievements,
                                                       SubscreenSubSection::Dailies};
    SubscreenSubSection CurrentSection = SubscreenSubSection::NotSet;
    // Each filter's highlight, shown while its section is the current one.
    std::vector<std::pair<SubscreenSubSection, engine::Handle<engine::Node>>> FilterHighlights;

    AchievementsScreen() {
        listeners_.Add(&SE_PlayerAchievementsUpdated, [this] {
            if (CurrentSection == SubscreenSubSection::NotSet) {
                CurrentSection = SubscreenSubSection::Dailies;
            }
            UpdateVisual();
        });
        listeners_.Add(&SE_RequestSetSubscreenSubsection, [this](SubscreenSubSection section) {
            Debug::LogFormat("new subsection: {0}", static_cast<int>(section));
            if (std::find(AvailableSections.begin(), AvailableSections.end(), section) != AvailableSections.end()) {
                Debug::LogFormat("Updating current subsectoin to {0}", static_cast<int>(section));
                CurrentSection = section;
                UpdateVisual();
            }
        });
    }

    void UpdateVisual() {
        if (!AchievesVert) {
            return;
        }
        ClearRows(*AchievesVert);
        if (CurrentSection == SubscreenSubSection::Achievements && SO_Achievements && RowPrefab) {
            SubHeaderTerm = "PageSubTitleAchievements";
            for (const auto& a : ByIndex(*SO_Achievements->Values())) {
                GoalRow& row = RowPrefab(*AchievesVert, false);
                row.GetNode().SetName("Row " + a->IdKey);
                row.achievement = a;
                row.UpdateVisual();
            }
        } else if (CurrentSection == SubscreenSubSection::Dailies && SO_DailyAchievements && RowPrefab) {
            if (TimerPrefab) {
                TimerPrefab(*AchievesVert).Refresh();
            }
            SubHeaderTerm = "PageSubTitleDaiiies";
            for (const auto& d : ByIndex(*SO_DailyAchievements->Values())) {
                GoalRow& row = RowPrefab(*AchievesVert, true);
                row.GetNode().SetName("Row " + d->IdKey);
                row.daily = d;
                row.UpdateVisual();
            }
        }
        // The section's header is this page's only while it is the page shown.
        if (HeaderWidget && HeaderWidget->Shows(*this)) {
            HeaderWidget->SetSubHeaderTerm(SubHeaderTerm);
        }
        for (const auto& [section, highlight] : FilterHighlights) {
            pp::Show(highlight, section == CurrentSection);
        }
    }

protected:
    // Shown once the goals are loaded (a page built after the load, or shown again after a change it
    // could not hear while hidden): it draws what is held now.
    void OnEnable() override {
        ListeningScreen::OnEnable();
        if (SO_PlayerAchievements && SO_PlayerAchievements->Initialized) {
            if (CurrentSection == SubscreenSubSection::NotSet) {
                CurrentSection = SubscreenSubSection::Dailies;
            }
            UpdateVisual();
        }
    }
};

GoalRow& BuildGoalRow(engine::Node& vert, bool daily, const engine::AssetBinder& binder) {
    engine::Node& row = pp::AddColumnRow(vert, "Row", 96.0f);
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
    pp::PlaceTopLeft(mask, 12.0f, 64.0f, kGaugeWidth, 22.0f);
    mask.AddComponent<ui::Image>().color = {0.08f, 0.08f, 0.11f, 1.0f};
    engine::Node& gauge = mask.AddChild("Gauge");
    auto& gaugeRect = pp::PlaceTopLeft(gauge, 0.0f, 0.0f, 0.0f, 22.0f);
    gauge.AddComponent<ui::Image>().color = {0.85f, 0.68f, 0.18f, 1.0f};
    widget.Gauge = engine::Handle<ui::RectTransform>(&gaugeRect);
    engine::Node& status = mask.AddChild("Status");
    status.AddComponent<ui::RectTransform>().Stretch();
    widget.StatusLocalize = engine::Handle<ui::LocalizedText>(&pp::AddTermText(status, "Label", "xyfraction", 15.0f));
    engine::Node& reward = row.AddChild("Reward");
    pp::PlaceTopLeft(reward, 400.0f, 20.0f, 104.0f, 56.0f);
    widget.CollectButton = engine::Handle<ui::Button>(&pp::MakeButton(reward, "", 16.0f, [w = engine::Handle<GoalRow>(widget)] {
        if (w) {
            w->OnCollect();
        }
    }));
    widget.ButtonImage = engine::Handle<ui::Image>(reward.GetComponent<ui::Image>());
    engine::Node& icon = reward.AddChild("Icon");
    pp::PlaceTopLeft(icon, kRewardIconLeft, kRewardIconTop, kRewardIconSide, kRewardIconSide);
    widget.RewardIcon = engine::Handle<ui::Image>(&icon.AddComponent<ui::Image>());
    engine::Node& quantity = reward.AddChild("Quantity");
    pp::PlaceTopLeft(quantity, 40.0f, 0.0f, 60.0f, 56.0f);
    widget.QuantityText = engine::Handle<ui::Text>(&pp::AddText(quantity, "Label", 17.0f));
    pp::BindAs(widget, binder);
    row.SetActive(true);
    return widget;
}

SubMatrixScreen& InstallAchievementsScreen(engine::Node& page, const engine::AssetBinder& binder) {
    const bool wasActive = page.activeSelf();
    page.SetActive(false);
    auto& screen = page.AddComponent<AchievementsScreen>();
    const engine::Handle<AchievementsScreen> self(screen);
    const auto filter = [&](const char* name, const char* term, float left, SubscreenSubSection section) {
        engine::Node& button = page.AddChild(name);
        pp::PlaceTopLeft(button, left, 10.0f, 250.0f, 44.0f);
        GameEventOfSubscreenSubsection* request = nullptr;
        GameEvent* tap = nullptr;
        engine::AssetBinder own = binder.ForComponent("AchievementFilterButton");
        own.Field("SE_RequestSetSubscreenSubsection", request);
        own.Field("SE_RequestPlayButtonTap", tap);
        pp::MakeButton(button, term, 18.0f, [request, tap, section] {
            if (tap) {
                tap->Raise();
            }
            if (request) {
                request->Raise(section);
            }
        });
        engine::Node& highlight = button.AddChild("Highlight");
        pp::PlaceTopLeft(highlight, 20.0f, 40.0f, 210.0f, 4.0f);
        highlight.AddComponent<ui::Image>().color = kCompletedTitle;
        highlight.SetActive(false);
        screen.FilterHighlights.emplace_back(section, engine::Handle<engine::Node>(&highlight));
    };
    filter("AchievementsFilter", "ACH/ACH_FilterAchievements", 14.0f, SubscreenSubSection::Achievements);
    filter("DailiesFilter", "ACH/ACH_FilterDailies", 276.0f, SubscreenSubSection::Dailies);
    engine::Node& list = page.AddChild("AchievementList");
    list.AddComponent<ui::RectTransform>().Stretch({8.0f, 64.0f}, {-8.0f, -62.0f});
    engine::Node& content = pp::AddScrollColumn(list, 6.0f);
    screen.AchievesVert = engine::Handle<engine::Node>(&content);
    screen.RowPrefab = [binder](engine::Node& vert, bool daily) -> GoalRow& { return BuildGoalRow(vert, daily, binder); };
    screen.TimerPrefab = [binder](engine::Node& vert) -> DailiesTimer& {
        engine::Node& row = pp::AddColumnRow(vert, "DailiesTimer", 40.0f);
        row.SetActive(false);
        auto& timer = row.AddComponent<DailiesTimer>();
        ui::LocalizedText& label = pp::AddTermText(row, "Label", "ACH/ACH_DailiesReset", 18.0f);
        label.SetParameter("time", "");  // until the server time is known
        timer.TimerParams = engine::Handle<ui::LocalizedText>(&label);
        pp::BindAs(timer, binder);
        row.SetActive(true);
        return timer;
    };
    pp::BindAs(screen, binder);
    page.SetActive(wasActive);
    (void)self;
    return screen;
}

// One counter of the history page.
class HistoryStatInfo : public engine::Component {
public:
    std::string TypeName() const override { return "HistoryStatInfo"; }
    void Bind(engine::AssetBinder& b) override {
        b.Field("SO_PlayerHistory", SO_PlayerHistory);
        b.Field("SE_MetricCategoryUpdated", SE_MetricCategoryUpdated);
    }
    PlayerHistoryVariable* SO_PlayerHistory = nullptr;
    GameEventOfMetricCategory* SE_MetricCategoryUpdated = nullptr;
    engine::Handle<ui::LocalizedText> TitleLocalize;
    engine::Handle<ui::LocalizedText> AmountLocalize;
    engine::Handle<ui::Text> AmountText;
    std::shared_ptr<HistoryMetric> metric;

    HistoryStatInfo() {
        listeners_.Add(&SE_MetricCategoryUpdated, [this](MetricCategory category) {
            if (metric && metric->Category == category) {
                UpdateVisual();
            }
        });
    }

    void UpdateVisual() {
        if (!metric || !AmountLocalize || !AmountText) {
            return;
        }
        if (TitleLocalize) {
            TitleLocalize->SetTerm(TermOf(metric->DisplayNameKey));
        }
        std::shared_ptr<PlayerHistoryMetric> record;
        if (SO_PlayerHistory) {
            const PlayerHistory& h = *SO_PlayerHistory->Value();
            for (const auto* list : {&h.metrics, &h.derivedMetrics}) {
                for (const auto& r : *list) {
                    if (!record && r && r->IdKey == metric->IdKey) {
                        record = r;
                    }
                }
            }
        }
        const bool fraction = record && record->MaxQuantity.Value() > BigInteger(0);
        AmountLocalize->GetNode().SetActive(fraction);
        AmountText->GetNode().SetActive(!fraction);
        if (!record) {
            AmountText->SetText("0");
        } else if (fraction) {
            AmountLocalize->SetParameter("x", record->Quantity.DisplayString(5, true));
            AmountLocalize->SetParameter("y", record->MaxQuantity.DisplayString(5, true));
        } else {
            AmountText->SetText(record->Quantity.DisplayString(10, true));
        }
    }

protected:
    void OnEnable() override { listeners_.Enable(); }
    void OnDisable() override { listeners_.Disable(); }

private:
    ListenerTable listeners_;
};

class HistoryScreenScript : public ListeningScreen {
public:
    std::string TypeName() const override { return "HistoryScreenScript"; }
    void Bind(engine::AssetBinder& b) override {
        SubMatrixScreen::Bind(b);
        b.Field("SO_PlayerHistory", SO_PlayerHistory);
        b.Field("SO_HistoryMetrics", SO_HistoryMetrics);
        b.Field("SE_PlayerHistoryUpdated", SE_PlayerHistoryUpdated);
    }
    PlayerHistoryVariable* SO_PlayerHistory = nullptr;
    HistoryMetricListVariable* SO_HistoryMetrics = nullptr;
    GameEvent* SE_PlayerHistoryUpdated = nullptr;
    engine::Handle<engine::Node> StatsVert;
    std::function<HistoryStatInfo&(engine::Node&)> StatInfoPrefab;

    HistoryScreenScript() {
        listeners_.Add(&SE_PlayerHistoryUpdated, [this] { OnPlayerHistoryUpdated(); });
    }

    void OnPlayerHistoryUpdated() {
        if (!StatsVert || !SO_HistoryMetrics || !StatInfoPrefab) {
            return;
        }
        ClearRows(*StatsVert);
        for (const auto& m : ByIndex(*SO_HistoryMetrics->Values())) {
            if (m->Display) {
                HistoryStatInfo& row = StatInfoPrefab(*StatsVert);
                row.GetNode().SetName("Stat " + m->IdKey);
                row.metric = m;
                row.UpdateVisual();
            }
        }
    }

protected:
    // Shown once the counters are loaded, it draws what they hold now.
    void OnEnable() override {
        ListeningScreen::OnEnable();
        if (SO_PlayerHistory && SO_PlayerHistory->Initialized) {
            OnPlayerHistoryUpdated();
        }
    }
};

SubMatrixScreen& InstallHistoryScreen(engine::Node& page, const engine::AssetBinder& binder) {
    const bool wasActive = page.activeSelf();
    page.SetActive(false);
    auto& screen = page.AddComponent<HistoryScreenScript>();
    engine::Node& list = page.AddChild("HistoryList");
    list.AddComponent<ui::RectTransform>().Stretch({8.0f, 10.0f}, {-8.0f, -62.0f});
    screen.StatsVert = engine::Handle<engine::Node>(&pp::AddScrollColumn(list, 4.0f));
    screen.StatInfoPrefab = [binder](engine::Node& vert) -> HistoryStatInfo& {
        engine::Node& row = pp::AddColumnRow(vert, "Stat", 44.0f);
        row.SetActive(false);
        pp::AddPanel(row);
        auto& info = row.AddComponent<HistoryStatInfo>();
        engine::Node& title = row.AddChild("Title");
        pp::PlaceTopLeft(title, 12.0f, 0.0f, 330.0f, 44.0f);
        info.TitleLocalize =
            engine::Handle<ui::LocalizedText>(&pp::AddTermText(title, "Label", "", 18.0f, ui::TextAlign::MiddleLeft));
        engine::Node& amount = row.AddChild("Amount");
        amount.AddComponent<ui::RectTransform>().Stretch({340.0f, 0.0f}, {-12.0f, 0.0f});
        info.AmountText = engine::Handle<ui::Text>(&pp::AddText(amount, "Label", 18.0f, ui::TextAlign::MiddleRight));
        info.AmountLocalize = engine::Handle<ui::LocalizedText>(
            &pp::AddTermText(amount, "Fraction", "xyfraction", 18.0f, ui::TextAlign::MiddleRight));
        pp::BindAs(info, binder);
        row.SetActive(true);
        return info;
    };
    pp::BindAs(screen, binder);
    page.SetActive(wasActive);
    return screen;
}

}  // namespace

void AddAchievementsScreenMaker(NavigationBuildOptions& navigation, const engine::AssetBinder& binder) {
    navigation.Makers[SubscreenName::AchievementsScreen] = [binder](engine::Node& page) -> SubMatrixScreen& {
        return InstallAchievementsScreen(page, binder);
    };
}

void AddHistoryScreenMaker(NavigationBuildOptions& navigation, const engine::AssetBinder& binder) {
    navigation.Makers[SubscreenName::HistoryScreen] = [binder](engine::Node& page) -> SubMatrixScreen& {
        return InstallHistoryScreen(page, binder);
    };
}

}  // namespace vr
