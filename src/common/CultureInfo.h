#pragma once

// Culture data for number texts: the group and decimal separators, the signs
// and the integer grouping of one culture, read once from the platform's
// culture data. Also the process-wide current culture and the device
// language (by its English name) from which the display culture is chosen.
//
// Guarantees: Invariant() never changes; FromEnglishName() falls back to the
// invariant culture for a name no culture carries; texts are UTF-8.
// Main thread only, apart from the invariant culture, which is safe to read.

#include <string>
#include <string_view>

namespace vr {

class CultureInfo {
public:
    static const CultureInfo& Invariant();

    // The first culture whose English name is exactly `englishName`, as the
    // specific culture of its language (English gives en-US, German de-DE);
    // the invariant culture when none matches.
    static CultureInfo FromEnglishName(std::string_view englishName);
    // A culture by locale name ("de-DE", "sv"); the invariant culture when
    // the name is empty or unknown.
    static CultureInfo FromName(std::string_view name);

    // The culture used where no culture is given (BigDecimal text and parsing).
    static const CultureInfo& Current();
    static void SetCurrent(const CultureInfo& culture);

    // English name of the device's system language, as the engine reports it;
    // "English" until the app services set it.
    static const std::string& DeviceLanguage();
    static void SetDeviceLanguage(std::string englishName);

    const std::string& Name() const { return name_; }
    bool IsInvariant() const { return name_.empty(); }
    const std::string& GroupSeparator() const { return groupSeparator_; }
    const std::string& DecimalSeparator() const { return decimalSeparator_; }
    const std::string& NegativeSign() const { return negativeSign_; }
    const std::string& PositiveSign() const { return positiveSign_; }

    // ASCII digits of an absolute value written with this culture's sign and,
    // when `grouped`, its integer grouping ("N0" style).
    std::string FormatInteger(std::string_view absDigits, bool negative, bool grouped) const;
    void AppendGrouped(std::string& out, std::string_view absDigits) const;

    // Strips optional surrounding white space and a leading sign in this
    // culture (the ASCII "+" and "-" are also accepted); returns the rest and
    // sets `negative`.
    std::string_view StripSign(std::string_view text, bool& negative) const;

private:
    CultureInfo() = default;
    static CultureInfo FromIcuLocale(const char* localeId, std::string name);
    static CultureInfo FindByEnglishName(std::string_view englishName);

    std::string name_;
    std::string groupSeparator_ = ",";
    std::string decimalSeparator_ = ".";
    std::string negativeSign_ = "-";
    std::string positiveSign_ = "+";
    int primaryGrouping_ = 3;
    int secondaryGrouping_ = 3;
};

}  // namespace vr
