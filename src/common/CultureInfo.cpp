/*
 * Builds number cultures from ICU locale data and applies their separators and signs to digit
 * text. A language's English name is matched to an ICU locale, turned into a culture name and then
 * into a culture, and names that cannot be resolved end at the invariant one. The current culture
 * and the device language are shared by the whole process. Only the cache of names is guarded by a
 * lock; the two shared slots are not.
 */
#include "common/CultureInfo.h"

#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace vr {

namespace {

std::string Utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Stays empty until SetCurrent is called, and Current falls back to the invariant culture for that
// time.
std::optional<CultureInfo>& CurrentSlot() {
    static std::optional<CultureInfo> current;
    return current;
}

std::string& DeviceLanguageSlot() {
    static std::string language = "English";
    return language;
}

}  // namespace

// Reads symbols and group sizes in two separate steps. If one fails, its fields keep their default
// values and the other step still counts.
CultureInfo CultureInfo::FromIcuLocale(const char* localeId, std::string name) {
    CultureInfo culture;
    culture.name_ = std::move(name);
    const icu::Locale locale(localeId);
    UErrorCode status = U_ZERO_ERROR;
    const icu::DecimalFormatSymbols symbols(locale, status);
    if (U_SUCCESS(status)) {
        culture.groupSeparator_ =
            Utf8(symbols.getSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol));
        culture.decimalSeparator_ =
            Utf8(symbols.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol));
        culture.negativeSign_ = Utf8(symbols.getSymbol(icu::DecimalFormatSymbols::kMinusSignSymbol));
        culture.positiveSign_ = Utf8(symbols.getSymbol(icu::DecimalFormatSymbols::kPlusSignSymbol));
    }
    // ICU calls return at once when handed a failed status, so an error from the symbols has to be
    // cleared before the next call.
    status = U_ZERO_ERROR;
    const std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createInstance(locale, status));
    if (U_SUCCESS(status)) {
        if (const auto* decimal = dynamic_cast<const icu::DecimalFormat*>(format.get())) {
            if (decimal->getGroupingSize() > 0)
                culture.primaryGrouping_ = decimal->getGroupingSize();
            // A locale without a secondary size repeats the primary group all the way to the left.
            culture.secondaryGrouping_ = decimal->getSecondaryGroupingSize() > 0
                                             ? decimal->getSecondaryGroupingSize()
                                             : culture.primaryGrouping_;
        }
    }
    return culture;
}

const CultureInfo& CultureInfo::Invariant() {
    static const CultureInfo invariant = FromIcuLocale("", "");
    return invariant;
}

CultureInfo CultureInfo::FromEnglishName(std::string_view englishName) {
    // Every number formatter asks once for the device's language: the walk of
    // the locales is made once per name.
    static std::mutex guard;
    static std::map<std::string, CultureInfo, std::less<>> found;
    const std::lock_guard lock(guard);
    const auto known = found.find(englishName);
    if (known != found.end())
        return known->second;
    // A name that matches nothing is stored too, with the invariant culture, so it does not cause
    // a second walk. The lock is held during the walk, and the functions called from here must not
    // come back to FromEnglishName, since the mutex is not recursive.
    return found.emplace(std::string(englishName), FindByEnglishName(englishName)).first->second;
}

CultureInfo CultureInfo::FindByEnglishName(std::string_view englishName) {
    int32_t count = 0;
    const icu::Locale* locales = icu::Locale::getAvailableLocales(count);
    // A locale with a country, script or variant is named "Language (…)", so a
    // plain name can only be a bare language's: the rest need not be named.
    const bool plain = englishName.find('(') == std::string_view::npos;
    for (int32_t i = 0; i < count; ++i) {
        if (plain && (locales[i].getCountry()[0] != '\0' || locales[i].getScript()[0] != '\0' ||
                      locales[i].getVariant()[0] != '\0'))
            continue;
        icu::UnicodeString display;
        locales[i].getDisplayName(icu::Locale::getEnglish(), display);
        if (Utf8(display) != englishName)
            continue;
        // A bare language has no region, so ICU's likely subtags supply one: "German" is found as
        // de and becomes de-DE. If no region can be added, the language code alone is used.
        icu::Locale specific(locales[i].getLanguage());
        UErrorCode status = U_ZERO_ERROR;
        specific.addLikelySubtags(status);
        std::string name = locales[i].getLanguage();
        if (U_SUCCESS(status) && specific.getCountry()[0] != '\0')
            name += std::string("-") + specific.getCountry();
        return FromName(name);
    }
    return Invariant();
}

CultureInfo CultureInfo::FromName(std::string_view name) {
    if (name.empty())
        return Invariant();
    // ICU gets a copy with underscores, pt_BR for pt-BR, while the culture keeps the name as it
    // was passed in.
    std::string id(name);
    for (char& c : id) {
        if (c == '-')
            c = '_';
    }
    const icu::Locale locale(id.c_str());
    if (locale.isBogus() || locale.getLanguage()[0] == '\0')
        return Invariant();
    return FromIcuLocale(id.c_str(), std::string(name));
}

// The reference points into the shared slot. Once a culture has been set, a reference held across
// a later SetCurrent shows the new values.
const CultureInfo& CultureInfo::Current() {
    const auto& current = CurrentSlot();
    return current ? *current : Invariant();
}

void CultureInfo::SetCurrent(const CultureInfo& culture) {
    CurrentSlot() = culture;
}

const std::string& CultureInfo::DeviceLanguage() {
    return DeviceLanguageSlot();
}

// Changes only the stored name; the culture that Current returns stays as it was.
void CultureInfo::SetDeviceLanguage(std::string englishName) {
    DeviceLanguageSlot() = std::move(englishName);
}

void CultureInfo::AppendGrouped(std::string& out, std::string_view digits) const {
    // Groups are counted from the right: the primary group first, then the
    // secondary size (3 and 3 in most cultures, 3 and 2 in Indian ones).
    const auto n = static_cast<int>(digits.size());
    if (n <= primaryGrouping_) {
        out.append(digits);
        return;
    }
    // The head is what remains left of the full groups. 1234567 with sizes 3 and 3 has a head of 1
    // and gives 1,234,567; with 3 and 2 the remainder is 0, so the head becomes a full group of 2
    // and the result is 12,34,567. A head of 0 would start the text with a separator.
    int head = (n - primaryGrouping_) % secondaryGrouping_;
    if (head == 0)
        head = secondaryGrouping_;
    out.append(digits.substr(0, static_cast<std::size_t>(head)));
    int pos = head;
    // The head leaves a multiple of the secondary size, so the loop stops exactly where the
    // primary group begins.
    while (pos < n - primaryGrouping_) {
        out += groupSeparator_;
        out.append(
            digits.substr(static_cast<std::size_t>(pos), static_cast<std::size_t>(secondaryGrouping_)));
        pos += secondaryGrouping_;
    }
    out += groupSeparator_;
    out.append(digits.substr(static_cast<std::size_t>(pos)));
}

// Expects digits without a sign. The minus sign follows the flag alone, even for zero.
std::string CultureInfo::FormatInteger(std::string_view absDigits, bool negative, bool grouped) const {
    std::string out;
    out.reserve(absDigits.size() + absDigits.size() / 3 * groupSeparator_.size() + negativeSign_.size());
    if (negative)
        out += negativeSign_;
    if (grouped) {
        AppendGrouped(out, absDigits);
    } else {
        out.append(absDigits);
    }
    return out;
}

// Trims white space at both ends and removes at most one sign. The result is a view into the
// caller's text, valid only as long as that text is.
std::string_view CultureInfo::StripSign(std::string_view text, bool& negative) const {
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    negative = false;
    // The culture's own signs come first, as they can differ from the ASCII characters and take
    // several bytes; plain '-' and '+' are accepted as a fallback.
    if (!negativeSign_.empty() && text.starts_with(negativeSign_)) {
        negative = true;
        text.remove_prefix(negativeSign_.size());
    } else if (!positiveSign_.empty() && text.starts_with(positiveSign_)) {
        text.remove_prefix(positiveSign_.size());
    } else if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    return text;
}

}  // namespace vr
