/*
 * Small pure helpers that turn event records into what the screens show: countdown and count
 * texts, rank labels, the event and dungeon order to display, and names as localization terms.
 * They keep no state, so panels and timers can call them in any order. Missing input yields an
 * empty text, null or -1 rather than an error.
 */
#include "events/screens/EventScreenParts.h"

#include "app/PageParts.h"
#include "common/BigInteger.h"
#include "common/BigIntegerNumericalFormatter.h"
#include "common/LocalizedStringExtensions.h"
#include "events/EventClaim.h"
#include "events/records/EventHolders.h"
#include "platform/ui/TermParameters.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace vr::event_screens {

namespace {

std::string TwoDigits(std::int64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "%02lld", static_cast<long long>(value));
    return text;
}

}  // namespace

std::string CountdownText(std::chrono::seconds remaining) {
    const std::int64_t total = remaining.count();
    if (total <= 0) {
        return {};
    }
    const std::int64_t days = total / 86400;
    const std::int64_t hours = (total / 3600) % 24;
    const std::int64_t minutes = (total / 60) % 60;
    const std::int64_t seconds = total % 60;
    // The day part brings its own colon; the hour and minute parts add one only when they lead the
    // text. 104400 s gives "1d:" and "05h", 2707 s gives "45m:" and "07s". A part is dropped once
    // two larger ones stand before it.
    const std::string dayPart = total > 86400 ? std::to_string(days) + "d:" : std::string();
    const std::string hourPart =
        total > 3600 ? TwoDigits(hours) + "h" + (dayPart.empty() ? ":" : "") : std::string();
    const std::string minutePart = total > 60 && dayPart.empty()
                                       ? TwoDigits(minutes) + "m" + (hourPart.empty() ? ":" : "")
                                       : std::string();
    const std::string secondPart = hourPart.empty() ? TwoDigits(seconds) + "s" : std::string();
    return dayPart + hourPart + minutePart + secondPart;
}

std::int32_t KeysPerAward(float keyBoost) {
    // The cast cuts the fraction off, so a factor of 2.9 pays 2 keys.
    return static_cast<std::int32_t>(EventBoostFactor(keyBoost));
}

std::int64_t RoundHalfEven(double value) {
    // nearbyint follows the current rounding mode, which by default takes halves to even: 2.5
    // gives 2 and 3.5 gives 4.
    return static_cast<std::int64_t>(std::nearbyint(value));
}

RankSlot TierRankSlot(const EventReward& tier) {
    // A MaxRank below 1 marks a percentile tier. Its share is rounded, not cut, because 0.29 * 100
    // lands just under 29 as a double and must still read "29".
    if (tier.MaxRank < 1) {
        return {"EVT/EVT_TopPercent",
                std::to_string(RoundHalfEven(static_cast<double>(tier.MaxPercentile) * 100.0))};
    }
    if (tier.MaxRank == 1) {
        return {"EVT/EVT_FirstPlace", {}};
    }
    return {"EVT/EVT_Top10", std::to_string(tier.MaxRank)};
}

int ReachedTier(const std::vector<std::shared_ptr<EventReward>>& tiers, const PlayerLeaderboardStatus* standing) {
    const EventReward* paying = ChooseRewardTier(tiers, standing);
    for (std::size_t i = 0; paying && i < tiers.size(); ++i) {
        // Tiers are matched by address, not by content, so two tiers with equal values stay
        // distinct.
        if (tiers[i].get() == paying) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::shared_ptr<DungeonEvent> ShownEvent(DungeonEventListVariable* events) {
    if (!events) {
        return nullptr;
    }
    auto shown = events->CurrentEvent();
    return shown ? shown : events->PreviousEvent();
}

std::vector<std::shared_ptr<EventDungeon>> SortedDungeons(const DungeonEvent& event) {
    std::vector<std::shared_ptr<EventDungeon>> dungeons;
    for (const auto& dungeon : event.Dungeons()) {
        // Null entries are dropped here because the sort and the row builder dereference each
        // entry.
        if (dungeon) {
            dungeons.push_back(dungeon);
        }
    }
    std::stable_sort(dungeons.begin(), dungeons.end(),
                     [](const auto& a, const auto& b) { return a->SortOrder < b->SortOrder; });
    return dungeons;
}

std::string Term(const std::string& displayKey) {
    return LocalizedStringExtensions::ToI2LocalizationTerm(displayKey);
}

std::string ShownText(engine::Engine& engine, const std::string& displayKey) {
    return page_parts::Translate(engine, Term(displayKey));
}

void ShowName(ui::LocalizedText& text, const std::string& parameter, const std::string& displayKey) {
    if (IsBlank(displayKey)) {
        ui::TermParameters::SetPlain(text, parameter, std::string());
        return;
    }
    ui::TermParameters::Set(text, parameter, Term(displayKey));
}

bool IsBlank(const std::string& text) {
    // An empty text counts as blank, since all_of holds for an empty range. The cast is needed
    // because isspace is undefined for negative char values.
    return std::all_of(text.begin(), text.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

std::string ShortCount(std::int64_t value, int maxLength, bool dropZeroDecimals) {
    return BigIntegerNumericalFormatter::FormatNumberString(BigInteger(value), maxLength, dropZeroDecimals);
}

}  // namespace vr::event_screens
