/*
 * Tests the two holders that keep a big number together with its save text and its display
 * strings. Text given to a holder is parsed when the value is read, and a write replaces number
 * and text together. The tests fix what blank and damaged texts do, that the save text does not
 * depend on the culture, and when the cached display strings are dropped. Both the current culture
 * and the device language are global, so the fixture restores them after each test.
 */
#include "common/QMBigDecimal.h"
#include "common/QMBigInteger.h"

#include "NumberFormatTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace vr {
namespace {

class QMBigNumberTest : public NumberFormatTest {
protected:
    // Resets the current culture that the culture tests change, then lets the base fixture restore
    // the device language and the formatters. Skipping either would leak a culture into later
    // tests.
    void TearDown() override {
        CultureInfo::SetCurrent(CultureInfo::Invariant());
        NumberFormatTest::TearDown();
    }
};

TEST_F(QMBigNumberTest, StoredTextIsParsedOnFirstReadAndRewrittenOnWrite) {
    QMBigInteger holder = QMBigInteger::FromValueString("12345");
    EXPECT_EQ(holder.Value(), BigInteger(12345));
    holder.SetValue(0);
    EXPECT_EQ(holder.ValueString, "0");
    EXPECT_EQ(holder.Value(), BigInteger(0));
}

// A sum in place: from a stored text not read yet, from none, past 64 bits, down
// through zero, and the text rewritten each time.
struct AddCase {
    const char* stored;
    const char* amount;
    const char* sum;
};

// Inherits the cleanup of QMBigNumberTest and takes its rows through WithParamInterface, which
// adds no second Test base.
class QMBigIntegerAddTest : public QMBigNumberTest, public ::testing::WithParamInterface<AddCase> {};

TEST_P(QMBigIntegerAddTest, AddsToTheStoredNumberAndRewritesItsText) {
    QMBigInteger holder = QMBigInteger::FromValueString(GetParam().stored);
    holder.Add(BigInteger::Parse(GetParam().amount));
    EXPECT_EQ(holder.ValueString, GetParam().sum);
    EXPECT_EQ(holder.Value(), BigInteger::Parse(GetParam().sum));
    // A new holder has just the text to go by, so this shows that the rewritten text alone carries
    // the sum.
    QMBigInteger reread = QMBigInteger::FromValueString(holder.ValueString);
    EXPECT_EQ(reread.Value(), holder.Value());
}

INSTANTIATE_TEST_SUITE_P(Sums, QMBigIntegerAddTest,
                         ::testing::Values(AddCase{"12345", "5", "12350"}, AddCase{"", "7", "7"},
                                           AddCase{"0", "0", "0"},
                                           AddCase{"9223372036854775807", "1", "9223372036854775808"},
                                           AddCase{"5", "-5", "0"}, AddCase{"5", "-12", "-7"},
                                           AddCase{"-18446744073709551616", "18446744073709551616", "0"}));

// Add has to read the old number first, so the parse error comes before anything is written and
// the damaged text survives for a later look.
TEST_F(QMBigNumberTest, AddToADamagedTextFailsAndKeepsIt) {
    QMBigInteger holder = QMBigInteger::FromValueString("12a");
    EXPECT_THROW(holder.Add(BigInteger(1)), std::invalid_argument);
    EXPECT_EQ(holder.ValueString, "12a");
}

TEST_F(QMBigNumberTest, BigIntegerHolderWithoutTextReadsZero) {
    EXPECT_TRUE(QMBigInteger().Value().IsZero());
    EXPECT_TRUE(QMBigInteger::FromValueString("").Value().IsZero());
    QMBigInteger holder(42);
    // Writing the public text directly bypasses SetValue. In a holder that already had a number, a
    // blank text then reads as zero.
    holder.ValueString = "   ";
    EXPECT_TRUE(holder.Value().IsZero());
}

// Differs from the integer holder: a blank or emptied text leaves the decimal number in place
// instead of reading as zero.
TEST_F(QMBigNumberTest, BigDecimalHolderWithBlankTextKeepsItsNumber) {
    QMBigDecimal holder(BigDecimal(42));
    holder.ValueString = "   ";
    EXPECT_EQ(holder.Value(), BigDecimal(42));
    holder.ValueString.clear();
    EXPECT_EQ(holder.Value(), BigDecimal(42));
}

TEST_F(QMBigNumberTest, DamagedTextFailsWithAFormatErrorAndIsKept) {
    const QMBigInteger holder = QMBigInteger::FromValueString("12x45");
    EXPECT_THROW(holder.Value(), std::invalid_argument);
    EXPECT_EQ(holder.ValueString, "12x45");
    // Spaces given to a new holder are a format error, while an empty text given the same way
    // reads as zero.
    const QMBigInteger blank = QMBigInteger::FromValueString("  ");
    EXPECT_THROW(blank.Value(), std::invalid_argument);
    const QMBigDecimal decimal = QMBigDecimal::FromValueString("abc");
    EXPECT_THROW(decimal.Value(), std::invalid_argument);
    EXPECT_EQ(decimal.ValueString, "abc");
}

// The text is written in plain digits with a point where needed and no exponent, and parsing it
// must give back the same number.
TEST_F(QMBigNumberTest, BigDecimalHolderStoresTheExactValueAndReadsOlderIntegerSaves) {
    const QMBigDecimal holder(BigDecimal(2.5));
    EXPECT_EQ(holder.Value(), BigDecimal(2.5));
    EXPECT_EQ(holder.ValueString, "2.5");
    EXPECT_EQ(QMBigDecimal::FromValueString(holder.ToString()).Value(), BigDecimal(2.5));

    // An enemy defence of 0.8 must not come back as 0.
    const QMBigDecimal defence(BigDecimal(0.8));
    EXPECT_EQ(defence.ValueString, "0.8");
    EXPECT_EQ(QMBigDecimal::FromValueString(defence.ToString()).Value(), BigDecimal(0.8));

    // The two-argument values are a mantissa and a power of ten: 5 with -3 is 0.005, -125 with -2
    // is -1.25, and 7 with 3 is written out as 7000.
    const struct {
        BigDecimal value;
        const char* text;
    } cases[] = {
        {BigDecimal(1.5) * 100, "150"},
        {BigDecimal(BigInteger(5), -3), "0.005"},
        {BigDecimal(BigInteger(-125), -2), "-1.25"},
        {BigDecimal(BigInteger(7), 3), "7000"},
        {BigDecimal(), "0"},
    };
    for (const auto& c : cases) {
        const QMBigDecimal saved(c.value);
        EXPECT_EQ(saved.ValueString, c.text);
        // CompareTo checks the amount, so a value may come back with another split into mantissa
        // and exponent, such as 7000 with exponent 0 for 7 with exponent 3.
        EXPECT_EQ(QMBigDecimal::FromValueString(saved.ToString()).Value().CompareTo(c.value), 0) << c.text;
    }

    // Saves written before fractions were kept hold the integer part.
    EXPECT_EQ(QMBigDecimal::FromValueString("2").Value(), BigDecimal(2));
}

TEST_F(QMBigNumberTest, NegativeIntIsStoredWithAsciiMinus) {
    EXPECT_EQ(QMBigInteger(-7).ValueString, "-7");
}

class QMBigNumberCultureTest : public QMBigNumberTest, public ::testing::WithParamInterface<const char*> {};

// Both culture settings are moved away from English before writing, then the text is read under
// en-US and again under the first culture. A save must survive a change of language in either
// direction.
TEST_P(QMBigNumberCultureTest, SaveWrittenUnderOneCultureReadsBackUnderAnother) {
    CultureInfo::SetCurrent(CultureInfo::FromName(GetParam()));
    CultureInfo::SetDeviceLanguage("German");
    // The sum is -(10^30 + 1234567), a 31-digit number that cannot pass through 64 bits. The
    // fraction .75 used below is exact in binary, so the decimals can be compared directly.
    const BigInteger number = -BigInteger::Pow10(30) - BigInteger(1234567);
    const QMBigInteger saved(number);
    EXPECT_EQ(saved.ToString(), "-1000000000000000000000001234567");
    const QMBigDecimal savedDecimal(BigDecimal(-1234567.75));
    EXPECT_EQ(savedDecimal.ToString(), "-1234567.75");

    CultureInfo::SetCurrent(CultureInfo::FromName("en-US"));
    EXPECT_EQ(QMBigInteger::FromValueString(saved.ToString()).Value(), number);
    EXPECT_EQ(QMBigDecimal::FromValueString(savedDecimal.ToString()).Value(), BigDecimal(-1234567.75));

    CultureInfo::SetCurrent(CultureInfo::FromName(GetParam()));
    EXPECT_EQ(QMBigInteger::FromValueString(saved.ToString()).Value(), number);
}

// These locales can differ from English in separators, minus sign or digits; Swedish locale data,
// for instance, commonly uses the Unicode minus sign.
INSTANTIATE_TEST_SUITE_P(Cultures, QMBigNumberCultureTest,
                         ::testing::Values("de-DE", "sv-SE", "fa-IR", "ar-EG"));

TEST_F(QMBigNumberTest, DisplayStringKeepsTheFirstFlagPerLengthUntilTheValueChanges) {
    QMBigInteger holder(1000000);
    EXPECT_EQ(holder.DisplayString(5, true), "1M");
    // Length 5 is already cached, so the changed flag has no effect; without the cache the text
    // would be 1.00M. Callers that need both forms at one length cannot get them from the same
    // value.
    EXPECT_EQ(holder.DisplayString(5, false), "1M");
    EXPECT_EQ(holder.DisplayString(12, false), "1,000,000");
    holder.SetValue(2500000);
    EXPECT_EQ(holder.DisplayString(5, false), "2.50M");
    EXPECT_EQ(holder.CurrentValueStrings().first, BigInteger(2500000));
    // SetValue dropped the strings for lengths 5 and 12, and the one left belongs to the new
    // value.
    EXPECT_EQ(holder.CurrentValueStrings().second.size(), 1u);
}

TEST_F(QMBigNumberTest, BigDecimalDisplayCacheRestartsOnAChangeOfRepresentation) {
    QMBigDecimal holder(BigDecimal(150));
    EXPECT_EQ(holder.DisplayString(8, true), "150");
    EXPECT_EQ(holder.CurrentValueStrings().second.size(), 1u);
    // 15 with exponent 1 is again 150, but mantissa and exponent differ from the first value. That
    // is enough to empty the cache, and it happens in SetValue, before the next display call.
    holder.SetValue(BigDecimal(BigInteger(15), 1));
    EXPECT_TRUE(holder.CurrentValueStrings().second.empty());
    EXPECT_EQ(holder.DisplayString(4, false), "150");
}

// The formatter throws before a string is stored, so a failed call leaves no entry that a later
// call could return.
TEST_F(QMBigNumberTest, DisplayStringBeyondTheLastSuffixFailsAndCachesNothing) {
    const QMBigInteger holder(BigInteger::Pow10(3 * 475260));
    EXPECT_THROW(holder.DisplayString(8, true), std::out_of_range);
    EXPECT_TRUE(holder.CurrentValueStrings().second.empty());
}

}  // namespace
}  // namespace vr
