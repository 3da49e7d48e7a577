/*
 * Holds a JSON writer that produces text as it is called to the output of a reference that builds
 * a whole document first. Lists of calls are replayed through either writer by one template, which
 * joins the messages of refused calls and the final text into one string, so a case passes when
 * both strings agree in compact and in indented form. Helper functions generate lists that sweep
 * byte positions, lengths and nesting depths, and a seeded generator adds documents of mixed
 * calls. Two more tests use the writer without the reference: one reads its text repeatedly, the
 * other expects a repeated record key to be refused.
 */
#include "platform/engine/JsonWriter.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vr::engine {
namespace {

using Json = nlohmann::ordered_json;

// The writer as it was before it wrote as it was called: a whole ordered
// document built by the calls, then dumped. Every text the game saves must
// stay the text this gives.
class DocumentWriter {
public:
    explicit DocumentWriter(JsonForm form) : form_(form) {}
    void BeginObject() { Begin(Json::object()); }
    // The reference makes no difference between a record and an object, so a record whose keys are
    // each written once must give exactly the text an object would.
    void BeginRecord() { BeginObject(); }
    void EndObject() { End(true); }
    void BeginArray() { Begin(Json::array()); }
    void EndArray() { End(false); }
    // Stores the name without checking where the writer stands. Nothing is added to the document
    // until Slot() uses the name for a value inside an object, so a second Key() simply overwrites
    // the first, and a key with no value leaves no trace in the text.
    void Key(std::string_view name) {
        pendingKey_.assign(name);
        hasKey_ = true;
    }
    void Null() { Slot() = nullptr; }
    void Bool(bool value) { Slot() = value; }
    void Int(std::int64_t value) { Slot() = value; }
    void UInt(std::uint64_t value) { Slot() = value; }
    void Float(float value) {
        if (!std::isfinite(value)) {
            // JSON has no spelling for infinities or NaN, so they are written as null.
            Slot() = nullptr;
            return;
        }
        char buffer[32];
        auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
        *end = '\0';
        // Widening a float directly would expose its binary error: 0.1f would print as
        // 0.10000000149011612. Taking the shortest digits that identify the float, "0.1", and
        // reading those back as a double makes the dump print 0.1.
        Slot() = error == std::errc() ? std::strtod(buffer, nullptr) : static_cast<double>(value);
    }
    void Double(double value) {
        if (!std::isfinite(value)) {
            Slot() = nullptr;
            return;
        }
        Slot() = value;
    }
    void String(std::string_view value) { Slot() = std::string(value); }
    // An indent of -1 selects the compact form. Characters outside ASCII are kept as they are, and
    // the replace handler puts U+FFFD where bytes are not valid UTF-8, where the default handler
    // would throw. Containers still open need no special care, since the tree is complete after
    // each call.
    std::string ToText() const {
        return root_.dump(form_ == JsonForm::Indented ? 4 : -1, ' ', false, Json::error_handler_t::replace);
    }

private:
    // Finds the place the next value goes, and with it enforces the order of calls: one value at
    // the top level, any number in an array, and one per pending key in an object. Both throws
    // come before any change, so a refused call leaves the document and the pending key as they
    // were.
    Json& Slot() {
        if (open_.empty()) {
            if (started_) {
                throw std::logic_error("JsonWriter: a second top-level value");
            }
            started_ = true;
            return root_;
        }
        Json& top = *open_.back();
        if (top.is_array()) {
            // The null is a placeholder that the caller overwrites through the returned reference.
            // A pending key is not looked at here, so it survives values written into an array and
            // waits for the next object: K("waiting"), I(1), Obj(), I(2) inside an array gives
            // [1,{"waiting":2}].
            top.push_back(nullptr);
            return top.back();
        }
        if (!hasKey_) {
            throw std::logic_error("JsonWriter: a value inside an object without a key");
        }
        hasKey_ = false;
        // Indexing an ordered object appends a new name but returns the existing entry for a known
        // one. A repeated key therefore keeps its first place and takes the last value: a=1, b=2,
        // a="later" gives {"a":"later","b":2}.
        return top[pendingKey_];
    }
    // Slot() runs first, so a container that is refused is never pushed, and the calls meant for
    // its inside act on whatever was open before.
    void Begin(Json container) {
        Json& slot = Slot();
        slot = std::move(container);
        // The address stays valid while the container is open because values go into the innermost
        // one alone. Its parents cannot grow, and so cannot move their elements, until it has been
        // popped.
        open_.push_back(&slot);
    }
    // A mismatched end throws without popping, so the container stays open and can still be closed
    // by the right call. The pending key is left alone too: a name left over in an inner object
    // goes to the next value of the outer one.
    void End(bool object) {
        if (open_.empty() || open_.back()->is_object() != object) {
            throw std::logic_error("JsonWriter: unbalanced end");
        }
        open_.pop_back();
    }

    JsonForm form_;
    // Starts as null, which is why a writer that received no calls gives the text "null".
    Json root_;
    // Needed beside root_, because a written null at the top level looks the same as nothing
    // written.
    bool started_ = false;
    // The path from the outermost open container to the innermost, pointing into root_. Each entry
    // is an array or an object, as Begin() is the one place that adds to it.
    std::vector<Json*> open_;
    std::string pendingKey_;
    // A flag apart from the name, because the empty string is a valid key.
    bool hasKey_ = false;
};

// One call of either writer.
struct Call {
    enum Kind { BeginObject, BeginRecord, EndObject, BeginArray, EndArray, Key, Null, Bool, Int, UInt, Float, Double, String };
    Kind kind;
    // The payload fields are shared between kinds: this one serves Key and String, the next serves
    // Int and Bool, and the last serves Float and Double. Fields a kind does not use keep their
    // defaults.
    std::string text;
    std::int64_t integer = 0;
    std::uint64_t unsignedInteger = 0;
    double number = 0;

    // Works on either writer because both offer methods of the same names. The list is thus
    // written once and cannot differ between the two sides of a comparison.
    template <class W>
    void On(W& w) const {
        switch (kind) {
            case BeginObject: return w.BeginObject();
            case BeginRecord: return w.BeginRecord();
            case EndObject: return w.EndObject();
            case BeginArray: return w.BeginArray();
            case EndArray: return w.EndArray();
            case Key: return w.Key(text);
            case Null: return w.Null();
            case Bool: return w.Bool(integer != 0);
            case Int: return w.Int(integer);
            case UInt: return w.UInt(unsignedInteger);
            // A float widened to double and narrowed again is unchanged, so the shared field loses
            // nothing.
            case Float: return w.Float(static_cast<float>(number));
            case Double: return w.Double(number);
            case String: return w.String(text);
        }
    }
};

Call Obj() { return {Call::BeginObject, {}}; }
Call Rec() { return {Call::BeginRecord, {}}; }
Call EndObj() { return {Call::EndObject, {}}; }
Call Arr() { return {Call::BeginArray, {}}; }
Call EndArr() { return {Call::EndArray, {}}; }
// These short builders fill the aggregate by position, so they depend on the order of the fields
// in Call: U() must pass a 0 for the signed integer to reach the unsigned one after it.
Call K(std::string name) { return {Call::Key, std::move(name)}; }
Call S(std::string value) { return {Call::String, std::move(value)}; }
Call I(std::int64_t value) { return {Call::Int, {}, value}; }
Call U(std::uint64_t value) { return {Call::UInt, {}, 0, value}; }
Call D(double value) { return {Call::Double, {}, 0, 0, value}; }
Call F(float value) { return {Call::Float, {}, 0, 0, static_cast<double>(value)}; }
Call B(bool value) { return {Call::Bool, {}, value ? 1 : 0}; }
Call Nul() { return {Call::Null, {}}; }

struct Case {
    // Also becomes the name of the parameterized test, so it has to be unique in the table and
    // made of letters, digits or underscores.
    const char* name;
    std::vector<Call> calls;
};

// What a writer of the form gives for the calls: its text, or the error of
// the call that was refused and the text of the calls before it.
template <class W>
std::string Outcome(const std::vector<Call>& calls, JsonForm form) {
    W w(form);
    std::string error;
    for (const Call& call : calls) {
        // Each call has its own try, so the replay goes on after a refusal and also compares the
        // state the refusal left behind. For Arr, EndObj, I(1), EndArr, EndArr, EndObj the result
        // is three "unbalanced end" lines followed by [1].
        try {
            call.On(w);
        } catch (const std::logic_error& refused) {
            // The message is part of the compared string, so both writers must refuse with the
            // same wording and in the same order, not merely both throw.
            error += std::string("refused: ") + refused.what() + "\n";
        }
    }
    return error + w.ToText();
}

// The compact and the indented outcome.
template <class W>
std::string Outcome(const std::vector<Call>& calls) {
    return Outcome<W>(calls, JsonForm::Compact) + "\n" + Outcome<W>(calls, JsonForm::Indented);
}

std::vector<Call> ArrayOf(std::vector<Call> values) {
    std::vector<Call> calls{Arr()};
    calls.insert(calls.end(), values.begin(), values.end());
    calls.push_back(EndArr());
    return calls;
}

// Strings of three words' length with one byte or character of `special`
// at each place in turn, so that every place of an eight-byte block meets
// an escape, a character of several bytes, or a broken one.
std::vector<Call> EachPlaceOf(const std::vector<std::string>& specials) {
    std::vector<Call> calls{Arr()};
    for (const std::string& special : specials) {
        // The bound is inclusive, so the last text has the special after all 24 fillers. That
        // makes 25 texts for each special.
        for (std::size_t at = 0; at <= 24; ++at) {
            std::string text(24, 'x');
            text.insert(at, special);
            calls.push_back(S(text));
        }
    }
    calls.push_back(EndArr());
    return calls;
}

// Texts of every length up to past four words, plain and with one byte or
// character of `specials` at each place, so that every way a short or long
// text is read meets a byte that needs care. No text is given twice.
std::vector<std::string> EveryLengthAndPlaceOf(const std::vector<std::string>& specials) {
    std::vector<std::string> texts;
    const auto add = [&](std::string text) {
        // Uniqueness matters because the texts become keys of a record, where a repeat is an
        // error, while in an object it would overwrite an earlier member and lessen what is
        // compared.
        if (std::find(texts.begin(), texts.end(), text) == texts.end()) {
            texts.push_back(std::move(text));
        }
    };
    for (std::size_t length = 0; length <= 34; ++length) {
        add(std::string(length, 'k'));
        for (const std::string& special : specials) {
            // For length 0 this loop does not run and the plain empty text is the one result. A
            // special of several bytes takes the place of one filler, so the text is then longer
            // than `length`: with "\xc3\xa9" and length 34 it has 35 bytes.
            for (std::size_t at = 0; at < length; ++at) {
                std::string text(length - 1, 'k');
                text.insert(at, special);
                add(text);
            }
        }
    }
    return texts;
}

// A record, or an object, whose keys and their values are those texts.
std::vector<Call> MembersOfEveryLengthAndPlace(Call begin) {
    std::vector<Call> calls{std::move(begin)};
    for (const std::string& text :
         EveryLengthAndPlaceOf({"\"", "\\", "\n", std::string(1, '\0'), "\x1f", "\x7f", " ", "\xc3\xa9", "\xff"})) {
        // The same text is used as key and as value, so the handling of both is checked at each
        // length and place.
        calls.push_back(K(text));
        calls.push_back(S(text));
    }
    calls.push_back(EndObj());
    return calls;
}

// Containers nested `depth` deep around a record with members and an
// array, so that the indent runs past any block of spaces kept for it.
std::vector<Call> NestedAround(std::size_t depth) {
    // With a depth of 0 this is just the record, so the caller gets one complete value at any
    // depth. At 41 the string "x" sits inside 41 arrays, the record and its inner array, which is
    // 43 levels or 172 spaces of indent. The key "left" has no value and must vanish from the
    // text.
    std::vector<Call> calls(depth, Arr());
    for (const Call& call : {Rec(), K("deep"), I(1), K("deeper"), Arr(), S("x"), Obj(), EndObj(), EndArr(),
                             K("left"), EndObj()}) {
        calls.push_back(call);
    }
    calls.insert(calls.end(), depth, EndArr());
    return calls;
}

std::string AllControlCharacters() {
    std::string text;
    for (int c = 0; c < 0x20; ++c) {
        text += static_cast<char>(c);
        // The plain letter after each control character makes the writer switch between escaped
        // and literal bytes 32 times. The closing 0x7f lies outside the range JSON requires to be
        // escaped.
        text += 'a';
    }
    return text + "\x7f";
}

const double kInf = std::numeric_limits<double>::infinity();
const double kNan = std::numeric_limits<double>::quiet_NaN();

const std::vector<Case>& Cases() {
    // Built on the first call, so the size, the test names and the test bodies can use the table
    // without depending on the order in which globals are initialized. One entry traced: in
    // AKeyWithoutAValueWaitsForTheOuterObject the name "waiting" is set in the inner object,
    // outlives its end and is taken by the 5, giving {"x":{"y":1},"waiting":5,"z":{}}.
    static const std::vector<Case> cases = {
        {"Doubles", ArrayOf({D(0.0), D(-0.0), D(1.0), D(-1.0), D(0.1), D(1.0 / 3), D(1e-5), D(1e-4), D(123456.0),
                             D(1e15), D(1e16), D(1e17), D(1e21), D(1.5e300), D(5e-324), D(2.2250738585072014e-308),
                             D(std::numeric_limits<double>::max()), D(-123456789012345678.0), D(kInf), D(-kInf),
                             D(kNan), D(9007199254740993.0)})},
        {"Floats", ArrayOf({F(0.0f), F(-0.0f), F(0.1f), F(1.0f / 3), F(16777216.0f), F(16777217.0f), F(1e-40f),
                            F(std::numeric_limits<float>::max()), F(std::numeric_limits<float>::min()), F(2.5f),
                            F(100.0f), F(1e10f), F(-7.25e-3f), F(static_cast<float>(kInf)),
                            F(static_cast<float>(kNan))})},
        {"Integers", ArrayOf({I(0), I(-1), I(std::numeric_limits<std::int64_t>::min()),
                              I(std::numeric_limits<std::int64_t>::max()), U(0),
                              U(std::numeric_limits<std::uint64_t>::max()), U(1700000000000ULL), I(9007199254740993LL),
                              I(-9007199254740993LL), U(9007199254740993ULL), B(true), B(false),
                              Nul()})},
        {"Strings", ArrayOf({S(""), S("plain text"), S("quote \" and back\\slash"), S("/slash"),
                             S("tab\tnew\nline\rreturn\bback\fform"), S(std::string("nul\0byte", 8)), S("\x01\x1f\x7f"),
                             S("caf\xc3\xa9"), S("\xf0\x9f\x97\xa1 sword"), S("bad \xff byte"), S("cut \xc3"),
                             S("overlong \xc0\xaf"), S("surrogate \xed\xa0\x80"), S("\xe2\x82"),
                             S("{\"looks\": [1, 2], \"like\": \"json\"}")})},
        {"EscapesAtEveryPlaceOfLongStrings",
         EachPlaceOf({"\"", "\\", "\n", "\t", std::string(1, '\0'), "\x01", "\x1f", "\x7f", "/", " "})},
        {"CharactersOfSeveralBytesAtEveryPlace",
         EachPlaceOf({"\xc3\xa9", "\xe2\x80\x94", "\xf0\x9f\x97\xa1", "\xff", "\xc3", "\xe2\x80", "\x80"})},
        {"ControlCharacters", ArrayOf({S(AllControlCharacters()), S(std::string(40, '\n')), S(std::string(9, '\x1f'))})},
        {"LongStrings", ArrayOf({S(std::string(1000, 'a')), S(std::string(7, 'b')), S(std::string(8, 'c')),
                                 S(std::string(9, 'd')), S("\"" + std::string(100, 'e') + "\\" + std::string(100, 'f') +
                                                           "\n"),
                                 S("escapes first \"then\" broken \xff after them"),
                                 S("\xe2\x80\x94 valid " + std::string(30, 'g') + " then cut \xe2\x80")})},
        {"UnicodeAtTheEdgesOfValid",
         ArrayOf({S("\xc2\x80"), S("\xdf\xbf"), S("\xe0\xa0\x80"), S("\xed\x9f\xbf"), S("\xee\x80\x80"),
                  S("\xef\xbf\xbf"), S("\xef\xbf\xbe"), S("\xf0\x90\x80\x80"), S("\xf4\x8f\xbf\xbf"),
                  S("\xf4\x90\x80\x80"), S("\xe0\x9f\xbf"), S("\xf0\x8f\xbf\xbf"), S("\xc1\xbf"),
                  S("\xf5\x80\x80\x80"), S("\xed\xbf\xbf"), S("\xf0\x9f\x97"), S("\xe2\x82\xac\xe2"),
                  S("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9")})},
        {"KeysThatNeedEscaping", {Obj(), K("a\"b"), I(1), K("caf\xc3\xa9"), I(2), K("bad\xfe"), I(3), K(""), I(4),
                                  K("x:y,z{[]}"), S("v:,{}[]"), EndObj()}},
        {"Empties", {Obj(), K("object"), Obj(), EndObj(), K("array"), Arr(), EndArr(), K("nested"), Arr(), Arr(),
                     EndArr(), Obj(), EndObj(), EndArr(), EndObj()}},
        {"EmptiesNestedAmongMembers",
         {Obj(), K("a"), Obj(), K("b"), Arr(), EndArr(), K("c"), Obj(), EndObj(), EndObj(), K("d"), Arr(), Arr(),
          EndArr(), Obj(), EndObj(), Arr(), Arr(), EndArr(), EndArr(), S(""), EndArr(), K("e"), Obj(), K("f"), Arr(),
          Obj(), EndObj(), EndArr(), EndObj(), EndObj()}},
        {"RepeatedKeyTakesAnEmptyOrNestedContainer",
         {Obj(), K("a"), Obj(), K("x"), I(1), EndObj(), K("b"), Arr(), I(1), EndArr(), K("c"), S("kept"), K("a"),
          Obj(), EndObj(), K("b"), Arr(), Obj(), K("y"), Arr(), EndArr(), EndObj(), EndArr(), EndObj()}},
        {"DeepNesting", {Arr(), Obj(), K("a"), Arr(), Obj(), K("b"), Arr(), I(1), Arr(), EndArr(), EndArr(), EndObj(),
                         EndArr(), EndObj(), EndArr()}},
        {"TopLevelScalar", {S("alone")}},
        {"TopLevelEmptyArray", {Arr(), EndArr()}},
        {"NothingWritten", {}},
        {"RepeatedScalarKeyKeepsItsFirstPlace", {Obj(), K("a"), I(1), K("b"), I(2), K("a"), S("later"), K("c"), I(3),
                                                 EndObj()}},
        {"RepeatedKeyThreeTimes", {Obj(), K("a"), I(1), K("b"), Arr(), I(1), I(2), EndArr(), K("a"), I(2), K("b"),
                                   Obj(), EndObj(), K("a"), Obj(), K("x"), I(9), EndObj(), K("z"), I(0), EndObj()}},
        {"RepeatedKeyWithANestedRepeat", {Obj(), K("m"), S("short"), K("n"), I(1), K("m"), Obj(), K("p"), I(1),
                                          K("q"), I(2), K("p"), Arr(), S("longer than it was"), EndArr(), EndObj(),
                                          K("n"), Nul(), EndObj()}},
        {"RepeatedKeyInSortedKeys", {Obj(), K("a"), I(1), K("b"), I(2), K("c"), I(3), K("b"), I(20), K("d"), I(4),
                                     K("a"), I(10), EndObj()}},
        {"RecordFieldsOutOfOrderThenRepeats", {Obj(), K("IdKey"), I(1), K("Version"), I(2), K("Dismissed"), I(3),
                                               K("Version"), I(20), K("IdKey"), S("again"), EndObj()}},
        {"DistinctKeysOfOneShapeAndARepeat", {Obj(), K("b"), I(0), K("aXb"), I(1), K("aYb"), I(2), K("aXb"), I(3),
                                              K(""), I(4), K(""), I(5), EndObj()}},
        {"KeysOutOfOrderButDistinct", {Obj(), K("c"), I(3), K("a"), I(1), K("b"), I(2), K("aa"), I(4), EndObj()}},
        {"ARepeatInOneObjectIsNoneInAnother", {Obj(), K("a"), Obj(), K("a"), I(1), EndObj(), K("b"), Obj(), K("a"),
                                               I(2), EndObj(), EndObj()}},
        {"UnclosedContainersAreClosed", {Obj(), K("a"), Arr(), I(1), Obj(), K("b"), S("open")}},
        {"UnclosedRepeatedMember", {Obj(), K("a"), I(1), K("b"), I(2), K("a"), Arr(), I(5)}},
        {"AKeyWithoutAValueIsDropped", {Obj(), K("a"), I(1), K("dropped"), EndObj()}},
        {"ALaterKeyReplacesAPendingOne", {Obj(), K("first"), K("second"), I(1), EndObj()}},
        {"ALaterKeyReplacesAPendingRepeat", {Obj(), K("a"), I(1), K("a"), K("b"), I(2), K("a"), K("a"), S("x"),
                                             EndObj()}},
        {"AKeyWithoutAValueWaitsForTheOuterObject", {Obj(), K("x"), Obj(), K("y"), I(1), K("waiting"), EndObj(),
                                                     I(5), K("z"), Obj(), K("x"), EndObj(), EndObj()}},
        {"AKeyWithoutAValueInAnEmptyObject", {Arr(), Obj(), K("gone"), EndObj(), Obj(), EndObj(), EndArr()}},
        {"AKeyInAnArrayWaitsForAnObject", {Arr(), K("waiting"), I(1), Obj(), I(2), EndObj(), EndArr()}},
        {"SecondTopLevelValue", {Obj(), EndObj(), I(1), Arr()}},
        {"ValueWithoutKey", {Obj(), K("a"), I(1), I(2), S("x"), EndObj()}},
        {"UnbalancedEnds", {Arr(), EndObj(), I(1), EndArr(), EndArr(), EndObj()}},
        {"EndOfObjectInsideArray", {Obj(), K("a"), Arr(), EndObj(), EndArr(), EndObj()}},
        // Records: objects whose keys are written once each.
        {"RecordsNestedInRecordsArraysAndObjects",
         {Rec(), K("IdKey"), S("m-1"), K("Version"), I(3), K("DisplayReference"), Rec(), K("Kind"), I(0), K("Id"),
          S(""), EndObj(), K("rewardList"), Arr(), Rec(), K("RewardJson"), S("{\"Amount\":5}"), EndObj(), Rec(),
          EndObj(), EndArr(), K("map"), Obj(), K("b"), I(1), K("a"), Rec(), K("x"), Nul(), EndObj(), K("b"), I(2),
          EndObj(), EndObj()}},
        {"EmptyRecordsAndARecordAtTheTop", {Arr(), Rec(), EndObj(), Rec(), K("a"), Rec(), EndObj(), EndObj(),
                                            EndArr()}},
        {"RecordKeysThatNeedEscaping", {Rec(), K("a\"b"), I(1), K("caf\xc3\xa9"), I(2), K("bad\xfe"), I(3),
                                        K(""), I(4), EndObj()}},
        {"AKeyWithoutAValueInARecordIsDropped", {Rec(), K("a"), I(1), K("dropped"), EndObj()}},
        {"ALaterKeyReplacesAPendingOneInARecord", {Rec(), K("first"), K("second"), I(1), K("third"), Rec(),
                                                   K("inner"), K("kept"), S("x"), EndObj(), EndObj()}},
        {"AKeyWithoutAValueInAnEmptyRecord", {Arr(), Rec(), K("gone"), EndObj(), Rec(), EndObj(), EndArr()}},
        {"AKeyLeftWithoutAValueInARecordWaitsForTheOuterObject",
         {Obj(), K("x"), Rec(), K("y"), I(1), K("waiting"), EndObj(), I(5), K("z"), I(6), EndObj()}},
        {"AnUnclosedRecordIsClosed", {Rec(), K("a"), Arr(), I(1), Rec(), K("b"), S("open")}},
        {"RecordKeysAndValuesOfEveryLengthWithCareAtEachPlace", MembersOfEveryLengthAndPlace(Rec())},
        {"ObjectKeysAndValuesOfEveryLengthWithCareAtEachPlace", MembersOfEveryLengthAndPlace(Obj())},
        {"IndentsDeeperThanFortyLevels", NestedAround(41)},
        {"IndentsOfEveryDepthToTen", [] {
             std::vector<Call> calls;
             for (std::size_t depth = 0; depth <= 10; ++depth) {
                 const std::vector<Call> nested = NestedAround(depth);
                 calls.insert(calls.end(), nested.begin(), nested.end());
             }
             // The eleven nested values need a surrounding array, since the second of them would
             // otherwise be refused as another top-level value.
             calls.insert(calls.begin(), Arr());
             calls.push_back(EndArr());
             return calls;
         }()},
        {"AKeyThatNeededEscapesTakenBackFromARecord",
         {Obj(), K("x"), Rec(), K("y"), I(1), K("wait\"ing \xc3\xa9"), EndObj(), I(5), K("z"), Rec(), K("bad\xff"),
          K("then"), S("kept"), K("\n"), EndObj(), EndObj()}},
        {"KeysTakenBackFromNestedRecordsWaitForTheirObjects",
         {Arr(), Obj(), K("a"), Rec(), K("b"), Rec(), K("c"), I(1), K("first"), EndObj(), Arr(), EndArr(), K("second"),
          EndObj(), S("outer"), EndObj(), Rec(), K("only"), EndObj(), EndArr()}},
    };
    return cases;
}

class JsonWriterMatchesTheDocument : public ::testing::TestWithParam<std::size_t> {};

TEST_P(JsonWriterMatchesTheDocument, CompactAndIndentedByteForByte) {
    const Case& c = Cases()[GetParam()];
    // On a failure the printed strings hold the refusals first and then the text, for the compact
    // form and after it for the indented one.
    EXPECT_EQ(Outcome<JsonWriter>(c.calls), Outcome<DocumentWriter>(c.calls));
}

// The parameter is an index into the table, and the range excludes its end, so new entries are
// picked up without a change here.
INSTANTIATE_TEST_SUITE_P(Cases, JsonWriterMatchesTheDocument, ::testing::Range<std::size_t>(0, Cases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return Cases()[info.param].name; });

TEST(JsonWriterTest, TheTextIsTheSameCopiedOrTaken) {
    JsonWriter w(JsonForm::Indented);
    w.BeginObject();
    w.Key("a");
    w.BeginArray();
    w.String("open");
    const std::string copied = w.ToText();
    // Two containers are still open here. Their closing brackets must belong to the returned text
    // and not to the writer's state, or this second reading would differ from the first.
    EXPECT_EQ(w.ToText(), copied);
    // Reading from an rvalue may use up the writer, so it has to be the last use of it.
    EXPECT_EQ(std::move(w).ToText(), copied);
    EXPECT_EQ(copied, "{\n    \"a\": [\n        \"open\"\n    ]\n}");
}

// A document whose members and elements come from a seeded mix of every
// kind of call, so that separators, nesting and repeats meet in orders no
// table lists.
#ifndef NDEBUG
// A record writing one key twice would save a text with the member twice,
// which a reader takes as its last value: builds with assertions refuse it.
TEST(JsonWriterTest, ARecordThatWritesAKeyTwiceIsRefusedWhereAssertionsRun) {
    JsonWriter w(JsonForm::Indented);
    w.BeginRecord();
    w.Key("a");
    w.Int(1);
    w.Key("b");
    w.Int(2);
    // Both calls stand in the block because the refusal may come with the key or with its value.
    // The repeat follows another key, so comparing with just the previous name would not find it.
    EXPECT_THROW(
        {
            w.Key("a");
            w.Int(3);
        },
        std::logic_error);
}
#endif

TEST(JsonWriterTest, RandomDocumentsMatchTheDocumentWriter) {
    std::uint64_t state = 0x9e3779b97f4a7c15ULL;
    const auto next = [&](std::uint64_t bound) {
        // The arithmetic wraps modulo 2^64, and the fixed start gives the same documents on each
        // run. The shift discards the low bits, which have short periods in a generator of this
        // kind.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return (state >> 33) % bound;
    };
    const std::vector<std::string> keys = {"a", "b", "c", "IdKey", "Amount", "caf\xc3\xa9", "x\"y"};
    const std::vector<Call> scalars = {I(-3),     U(7),      D(0.25), D(1e-7), F(0.3f), S("text"),
                                       S("\xff"), S("a\nb"), B(true), Nul(),   D(1e100), F(1e-42f),
                                       S("a text past one word, \"quoted\" \xe2\x80\x94 and on\t"),
                                       S("\xf4\x90\x80\x80 out of range")};
    for (int document = 0; document < 300; ++document) {
        std::vector<Call> calls;
        std::vector<bool> objects;
        // A lambda cannot name itself, so it receives itself as `self`. The return type is spelled
        // out because the recursive call needs it before it could be deduced.
        const auto value = [&](int depth, auto& self) -> void {
            // Choices 0 to 5 are scalars, 6 and 7 objects, and 8 an array. From depth 4 on just
            // scalars can come up, which ends the recursion after at most four nested containers.
            const auto choice = next(depth > 3 ? 6 : 9);
            if (choice < 6) {
                calls.push_back(scalars[next(scalars.size())]);
                return;
            }
            const bool object = choice < 8;
            // Every other object a record, its keys each written once.
            const bool record = object && next(2) == 0;
            calls.push_back(record ? Rec() : object ? Obj() : Arr());
            const auto count = next(5);
            std::vector<std::string> unused = keys;
            for (std::uint64_t i = 0; i < count; ++i) {
                if (record) {
                    // At most four members are drawn from seven names, so `unused` cannot run
                    // empty and make the bound zero.
                    const auto at = next(unused.size());
                    calls.push_back(K(unused[at]));
                    unused.erase(unused.begin() + static_cast<std::ptrdiff_t>(at));
                } else if (object) {
                    calls.push_back(K(keys[next(keys.size())]));
                }
                self(depth + 1, self);
            }
            // Now and then a key left without a value, which the object takes
            // back: a record's is one of its own that it has not written.
            if (object && next(4) == 0) {
                // "left" is not among `keys`, so it cannot repeat a member of the record. The name
                // gets no value later either, because each further member sets its own key first.
                calls.push_back(K(record ? "left" : keys[next(keys.size())]));
            }
            calls.push_back(object ? EndObj() : EndArr());
        };
        value(0, value);
        // Stops at the first difference, and the document's number is enough to find it again.
        ASSERT_EQ(Outcome<JsonWriter>(calls), Outcome<DocumentWriter>(calls)) << "document " << document;
    }
}

}  // namespace
}  // namespace vr::engine
