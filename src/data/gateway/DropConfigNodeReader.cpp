/*
 * Builds a DropConfig from a cloud node, all or nothing. Read calls ReadAll, which takes the
 * scalars first and then the sections, whose children are keyed by enum names. Keys that name no
 * enum value are skipped, while a missing scalar or a badly shaped entry under a known key throws
 * with a text that says where. Read turns such an exception into one log line and a null result,
 * so a half-filled config never gets out.
 */
#include "data/gateway/DropConfigNodeReader.h"

#include "common/Debug.h"
#include "common/EnumNames.h"
#include "data/catalogue/records/JsonHelper.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace vr {

namespace {

// The scalar's text form read as a number; text that is no number of the
// field's type leaves the field at 0, as the config has always been read.
template <class N>
N ScalarChild(const cloud::DataSnapshot& node, const char* name) {
    const auto child = node.Child(name);
    if (!child.Exists()) {
        // Only a missing child stops the whole read; one that is there but unreadable gives 0
        // below.
        throw std::runtime_error(std::string("it lacks ") + name);
    }
    const std::string text = child.AsText();
    N value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must use up the whole text: "12.5" for an integer field stops at the dot and
    // gives 0, not 12.
    if (error != std::errc() || end != text.data() + text.size()) {
        return N{};
    }
    return value;
}

// Used for error texts only: an entry with key K in "DropWeights" becomes "DropWeights/K".
std::string PathOf(const cloud::DataSnapshot& entry, const char* section) {
    return std::string(section) + "/" + entry.Key();
}

std::int32_t Int32Of(const cloud::DataSnapshot& entry, const std::string& path) {
    std::int64_t value = 0;
    try {
        value = entry.AsInt64();
    } catch (const cloud::CloudError&) {
        throw std::runtime_error(path + " is not an integer");
    }
    // The value is read as 64 bits and checked before it is narrowed, so 3000000000 is reported as
    // out of range instead of wrapping to a negative weight.
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        throw std::runtime_error(path + " is out of range");
    }
    return static_cast<std::int32_t>(value);
}

template <class T>
T ObjectOf(const cloud::DataSnapshot& entry, const std::string& path) {
    // The type is checked before parsing so that a scalar or list gets a plain message of its own.
    if (entry.Type() != cloud::ValueType::Map) {
        throw std::runtime_error(path + " is not an object");
    }
    try {
        if (auto record = JsonHelper<T>::ParseJsonToT(entry.RawJson())) {
            return *record;
        }
    } catch (const std::exception& error) {
        throw std::runtime_error(path + " does not fit its record: " + error.what());
    }
    // Reached when the parser returns no record without throwing; this throw is outside the try,
    // so its message is not wrapped a second time.
    throw std::runtime_error(path + " holds no record");
}

EnchantWeightConfig ReadEnchantWeights(const cloud::DataSnapshot& section) {
    EnchantWeightConfig config;
    for (const auto& table : section.Children()) {
        const auto type = EnumFromName(DropTableTypeNames, table.Key());
        if (!type) {
            Debug::LogErrorFormat("Problem with Enchant Weights drop table type {0} invalid", table.Key());
            // An unknown table costs only itself: it is logged and the other tables are still
            // read. An unknown stat inside a known table is passed over without a log line.
            continue;
        }
        DropEnchantWeightRating rating;
        rating.TableType = *type;
        for (const auto& entry : table.Children()) {
            if (const auto stat = EnumFromName(StatNames, entry.Key())) {
                // The path has three levels here, section, table and stat, so the error names the
                // exact weight.
                rating.enchantRatings.push_back(
                    {*stat, Int32Of(entry, PathOf(table, "EnchantWeights") + "/" + entry.Key())});
            }
        }
        // A known table is added even if none of its stats were recognised; its list of ratings is
        // then empty.
        config.DropTypeRatings.push_back(std::move(rating));
    }
    return config;
}

DropWeightConfig ReadDropWeights(const cloud::DataSnapshot& section) {
    DropWeightConfig config;
    for (const auto& entry : section.Children()) {
        // The name is looked up first, so a value under an unknown key is never read and cannot
        // fail the config.
        if (const auto rating = EnumFromName(WeightRatingNames, entry.Key())) {
            config.ratingQuantities.push_back({*rating, Int32Of(entry, PathOf(entry, "DropWeights"))});
        }
    }
    return config;
}

// The entries of a section keyed by enum names, each an object of record
// R; the key, not the object, gives the entry its enum value.
template <class R, class E, std::size_t N, class Field>
std::vector<R> ReadKeyedObjects(const cloud::DataSnapshot& section, const char* path,
                                const std::array<EnumName<E>, N>& names, Field field) {
    std::vector<R> records;
    for (const auto& entry : section.Children()) {
        if (const auto value = EnumFromName(names, entry.Key())) {
            // A bad object under a known key throws out of the loop and gives up the whole config,
            // not just this entry.
            R record = ObjectOf<R>(entry, PathOf(entry, path));
            // This is set after parsing, so the key wins even if the object carried a value for
            // the same field.
            record.*field = *value;
            records.push_back(std::move(record));
        }
    }
    return records;
}

DropConfig ReadAll(const cloud::DataSnapshot& node) {
    DropConfig config;
    config.BaseLuckFactor = ScalarChild<float>(node, "BaseLuckFactor");
    config.RewardHistoryItemMax = ScalarChild<std::int32_t>(node, "RewardHistoryItemMax");
    config.GoldMinFactor = ScalarChild<float>(node, "GoldMinFactor");
    config.GoldMaxFactor = ScalarChild<float>(node, "GoldMaxFactor");
    config.XPFactor = ScalarChild<float>(node, "XPFactor");
    config.RylChstItemNum = ScalarChild<std::int32_t>(node, "RylChstItemNum");

    config.EnchantWeights = ReadEnchantWeights(node.Child("EnchantWeights"));
    config.DropWeights = ReadDropWeights(node.Child("DropWeights"));
    // The member pointer tells the shared reader which field of the record receives the enum value
    // from the key.
    config.EnchantProbability.enchantProbabilityLevels =
        ReadKeyedObjects<EnchantLevelAmount>(node.Child("EnchantProbability"), "EnchantProbability",
                                             EnchantLevelNames, &EnchantLevelAmount::Level);
    config.GearRarity.rarityStatModifiers = ReadKeyedObjects<RarityFloatModifier>(
        node.Child("GearRarity"), "GearRarity", RarityNames, &RarityFloatModifier::Rarity);
    // Both rarity lists sit one level deeper than the other sections, so their error paths carry
    // both names.
    const auto rarity = node.Child("RarityProbability");
    config.DropRarity.baseWeights = ReadKeyedObjects<RarityWeight>(
        rarity.Child("BaseWeights"), "RarityProbability/BaseWeights", RarityNames, &RarityWeight::Rarity);
    config.DropRarity.rarityWeightFactors = ReadKeyedObjects<RarityWeightFactor>(
        rarity.Child("RarityWeightFactors"), "RarityProbability/RarityWeightFactors", RarityNames,
        &RarityWeightFactor::Rarity);
    return config;
}

}  // namespace

// The caller gets either a complete config or null, and must test for null before use; standard
// exceptions do not leave this method.
std::shared_ptr<DropConfig> DropConfigNodeReader::Read(const cloud::DataSnapshot& node) {
    try {
        return std::make_shared<DropConfig>(ReadAll(node));
    } catch (const std::exception& error) {
        Debug::LogErrorFormat("Drop config from firebase not stored: {0}", std::string(error.what()));
        return nullptr;
    }
}

}  // namespace vr
