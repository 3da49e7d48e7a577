/*
 * Looks up how a stat is displayed. One constant table holds a row per stat, and the colour, icon
 * and text getters find their row through RowOf and turn a null answer into their own empty
 * result.
 */
#include "progression/StatTables.h"

#include "platform/localisation/Localization.h"

#include <array>

namespace vr {

namespace {

struct StatRow {
    Stat stat;
    int red;
    int green;
    int blue;
    const char* icon;
    const char* term;
};

// The count must equal the number of rows: a surplus row does not compile, while a missing one
// leaves a zeroed row with null texts.
constexpr std::array<StatRow, 8> kRows{{
    {Stat::Str, 243, 58, 58, "Str Icon", "Strength"},
    {Stat::Int, 33, 28, 221, "Int Icon", "Intelligence"},
    {Stat::Reg, 145, 45, 255, "Reg Icon", "Regeneration"},
    {Stat::Con, 14, 173, 46, "Con Icon", "Constitution"},
    {Stat::Dex, 115, 98, 55, "Dex Icon", "Dexterity"},
    {Stat::Lck, 233, 124, 17, "Luck Icon", "Luck"},
    {Stat::HP, 181, 214, 25, "Health Icon", "Hit Points"},
    {Stat::Dam, 243, 58, 58, "Power Icon", "Damage"},
}};

const StatRow* RowOf(Stat stat) {
    // Matching on the stat field keeps the row order independent of the enum's order.
    for (const StatRow& row : kRows) {
        if (row.stat == stat) {
            return &row;
        }
    }
    return nullptr;
}

}  // namespace

ui::Color StatColor::GetStatColor(Stat stat) {
    const StatRow* row = RowOf(stat);
    if (!row) {
        return {0.0f, 0.0f, 0.0f, 0.0f};
    }
    // Channels are scaled from 0-255 to 0-1, so a red of 243 becomes about 0.953.
    return {static_cast<float>(row->red) / 255.0f, static_cast<float>(row->green) / 255.0f,
            static_cast<float>(row->blue) / 255.0f, 1.0f};
}

std::string StatIconFilename::GetStatIconFilename(Stat stat) {
    const StatRow* row = RowOf(stat);
    return row ? row->icon : "";
}

std::string StatLocalizedString::GetLocalizedTermForStat(Stat stat) {
    const StatRow* row = RowOf(stat);
    return row ? row->term : "";
}

// Translated on each call, so a caller that keeps the text has to ask again after a language
// change.
std::string StatLocalizedString::GetLocalizedValueForStat(Stat stat) {
    const StatRow* row = RowOf(stat);
    return row ? localisation::Localization::Global().GetTranslation(row->term) : "";
}

}  // namespace vr
