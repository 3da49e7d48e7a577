#include "platform/engine/JsonReader.h"

#include <nlohmann/json.hpp>
#include <simdjson.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <list>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace vr::engine {

namespace {

using Json = nlohmann::json;

// One value of a parsed document. A container's elements (or members, each
// with its key) are `size` values side by side at `elements`, so a document
// is one list of values instead of a tree of separately allocated maps,
// arrays and strings. Texts and keys point into the document's own string
// storage. The fields that no kind needs together share their room, and
// sizes are 32 bits (no text reaches 4 GiB): a long document's list is
// written once, and its pages are most of what reading it costs. No member
// has a default, so the fast parse's list is made without being written twice.
struct Value {
    const char* keyData;
    std::uint32_t keySize;
    Json::value_t type;
    // The one that `type` names.
    union {
        std::int64_t integer;
        std::uint64_t unsignedInteger;
        double number;
        bool boolean;
        const char* textData;
        // A container's `first` while the library's list is built, its
        // `elements` once the list is whole (and no longer moves).
        std::size_t first;
        const Value* elements;
    };
    // A text's length, a container's count.
    std::uint32_t size;
};

// The longest text a document holds: sizes are 32 bits.
constexpr std::size_t kMaxTextSize = 0xFFFFFFFFu;

std::string_view KeyOf(const Value& v) {
    return std::string_view(v.keyData, v.keySize);
}

// Whether two keys are the same, without a call: a record's keys are short,
// and a library compare costs more than the whole look for its field. Every
// load stays inside both texts.
[[gnu::always_inline]] inline bool SameKey(std::string_view a, std::string_view b) {
    const std::size_t n = a.size();
    if (n != b.size()) {
        return false;
    }
    const auto load8 = [](const char* at) {
        std::uint64_t word;
        std::memcpy(&word, at, 8);
        return word;
    };
    const auto load4 = [](const char* at) {
        std::uint32_t word;
        std::memcpy(&word, at, 4);
        return word;
    };
    const char* const x = a.data();
    const char* const y = b.data();
    if (n >= 8) {
        for (std::size_t at = 0; at + 8 < n; at += 8) {
            if (load8(x + at) != load8(y + at)) {
                return false;
            }
        }
        return load8(x + n - 8) == load8(y + n - 8);
    }
    if (n >= 4) {
        return load4(x) == load4(y) && load4(x + n - 4) == load4(y + n - 4);
    }
    for (std::size_t at = 0; at < n; ++at) {
        if (x[at] != y[at]) {
            return false;
        }
    }
    return true;
}

std::string_view TextOf(const Value& v) {
    return std::string_view(v.textData, v.size);
}

Value Blank(Json::value_t type) {
    Value v{};
    v.type = type;
    return v;
}

// Every container's elements, once its list is whole.
void FindElements(std::vector<Value>& list) {
    for (Value& v : list) {
        if (v.type == Json::value_t::array || v.type == Json::value_t::object) {
            v.elements = list.data() + v.first;
        }
    }
}

// A scalar of each kind, as the library's parse hands it over.
template <Json::value_t Kind, class T>
Value Scalar(T content) {
    Value v = Blank(Kind);
    if constexpr (Kind == Json::value_t::boolean) {
        v.boolean = content;
    } else if constexpr (Kind == Json::value_t::number_integer) {
        v.integer = content;
    } else if constexpr (Kind == Json::value_t::number_unsigned) {
        v.unsignedInteger = content;
    } else if constexpr (Kind == Json::value_t::number_float) {
        v.number = content;
    } else {
        static_assert(Kind == Json::value_t::string);
        v.textData = content.data();
        v.size = static_cast<std::uint32_t>(content.size());
    }
    return v;
}

const Value& ValueOf(const void* value) {
    return *static_cast<const Value*>(value);
}

// The value as the library would hold it, for the texts of errors.
Json LibraryNumber(const Value& v) {
    switch (v.type) {
        case Json::value_t::number_integer:
            return Json(v.integer);
        case Json::value_t::number_unsigned:
            return Json(v.unsignedInteger);
        default:
            return Json(v.number);
    }
}

const char* KindName(const Value& j) {
    switch (j.type) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        default:
            return "an unknown value";
    }
}

[[noreturn]] void Expected(const Value& j, const JsonPath& path, std::string_view wanted) {
    JsonNode::Fail(path, std::string("expected ") + std::string(wanted) + ", found " + KindName(j));
}

bool IsNumber(const Value& v) {
    return v.type == Json::value_t::number_integer || v.type == Json::value_t::number_unsigned ||
           v.type == Json::value_t::number_float;
}

double AsDouble(const Value& v) {
    switch (v.type) {
        case Json::value_t::number_integer:
            return static_cast<double>(v.integer);
        case Json::value_t::number_unsigned:
            return static_cast<double>(v.unsignedInteger);
        default:
            return v.number;
    }
}

}  // namespace

std::string JsonPath::ToString() const {
    std::vector<const JsonPath*> chain;
    for (const JsonPath* p = this; p != nullptr; p = p->parent) {
        chain.push_back(p);
    }
    std::string text;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const JsonPath& p = **it;
        if (p.isIndex) {
            text += "[" + std::to_string(p.index) + "]";
        } else if (!p.key.empty() || p.parent != nullptr) {
            if (!text.empty()) {
                text += '.';
            }
            text += p.key;
        }
    }
    return text.empty() ? std::string("(root)") : text;
}

void JsonNode::Fail(const JsonPath& path, std::string_view problem) {
    throw InvalidJsonError("Invalid JSON at " + path.ToString() + ": " + std::string(problem));
}

bool JsonNode::IsNull() const {
    return ValueOf(value_).type == Json::value_t::null;
}
bool JsonNode::IsObject() const {
    return ValueOf(value_).type == Json::value_t::object;
}
bool JsonNode::IsArray() const {
    return ValueOf(value_).type == Json::value_t::array;
}

bool JsonNode::ReadBool(const JsonPath& path) const {
    const Value& j = ValueOf(value_);
    if (j.type != Json::value_t::boolean) {
        Expected(j, path, "a boolean");
    }
    return j.boolean;
}

std::int64_t JsonNode::ReadInt(std::int64_t min, std::int64_t max, const JsonPath& path) const {
    const Value& j = ValueOf(value_);
    if (j.type == Json::value_t::number_unsigned) {
        const auto v = j.unsignedInteger;
        if (v > static_cast<std::uint64_t>(max)) {
            Fail(path, "the number " + std::to_string(v) + " is out of range");
        }
        return static_cast<std::int64_t>(v);
    }
    if (j.type == Json::value_t::number_integer) {
        const auto v = j.integer;
        if (v < min || v > max) {
            Fail(path, "the number " + std::to_string(v) + " is out of range");
        }
        return v;
    }
    if (j.type == Json::value_t::number_float) {
        // A whole number written with a fraction part, such as 3.0.
        const double v = j.number;
        if (std::trunc(v) != v) {
            Fail(path, "expected a whole number, found " + LibraryNumber(j).dump());
        }
        if (v < -9223372036854775808.0 || v >= 9223372036854775808.0) {
            Fail(path, "the number " + LibraryNumber(j).dump() + " is out of range");
        }
        const auto whole = static_cast<std::int64_t>(v);
        if (whole < min || whole > max) {
            Fail(path, "the number " + LibraryNumber(j).dump() + " is out of range");
        }
        return whole;
    }
    Expected(j, path, "a whole number");
}

std::uint64_t JsonNode::ReadUInt(std::uint64_t max, const JsonPath& path) const {
    const Value& j = ValueOf(value_);
    if (j.type == Json::value_t::number_unsigned) {
        const auto v = j.unsignedInteger;
        if (v > max) {
            Fail(path, "the number " + std::to_string(v) + " is out of range");
        }
        return v;
    }
    if (j.type == Json::value_t::number_integer) {
        Fail(path, "the number " + LibraryNumber(j).dump() + " is out of range");
    }
    if (j.type == Json::value_t::number_float) {
        const double v = j.number;
        if (std::trunc(v) != v) {
            Fail(path, "expected a whole number, found " + LibraryNumber(j).dump());
        }
        if (v < 0 || v >= 18446744073709551616.0 || static_cast<std::uint64_t>(v) > max) {
            Fail(path, "the number " + LibraryNumber(j).dump() + " is out of range");
        }
        return static_cast<std::uint64_t>(v);
    }
    Expected(j, path, "a whole number");
}

double JsonNode::ReadDouble(const JsonPath& path) const {
    const Value& j = ValueOf(value_);
    if (!IsNumber(j)) {
        Expected(j, path, "a number");
    }
    return AsDouble(j);
}

float JsonNode::ReadFloat(const JsonPath& path) const {
    const double v = ReadDouble(path);
    constexpr double kMax = std::numeric_limits<float>::max();
    if (std::fabs(v) <= kMax) {
        return static_cast<float>(v);
    }
    // Up to half a unit above the largest float still rounds to it (the
    // shortest text of that float reads back as slightly more).
    if (std::fabs(v) < kMax + std::ldexp(1.0, 103)) {
        return v > 0 ? std::numeric_limits<float>::max() : -std::numeric_limits<float>::max();
    }
    Fail(path, "the number " + LibraryNumber(ValueOf(value_)).dump() + " is out of range");
}

std::string_view JsonNode::ReadStringView(const JsonPath& path) const {
    const Value& j = ValueOf(value_);
    if (j.type != Json::value_t::string) {
        Expected(j, path, "a string");
    }
    return TextOf(j);
}

std::string JsonNode::ReadString(const JsonPath& path) const {
    return std::string(ReadStringView(path));
}

void JsonNode::RequireObject(const JsonPath& path) const {
    const Value& j = ValueOf(value_);
    if (j.type != Json::value_t::object) {
        Expected(j, path, "an object");
    }
}

std::optional<JsonNode> JsonNode::Find(std::string_view key) const {
    const Value& j = ValueOf(value_);
    if (j.type != Json::value_t::object) {
        return std::nullopt;
    }
    // A key given twice reads as its last value, as a parse into a map keeps it.
    for (std::size_t i = j.size; i-- > 0;) {
        if (SameKey(KeyOf(j.elements[i]), key)) {
            return JsonNode(&j.elements[i]);
        }
    }
    return std::nullopt;
}

void JsonNode::ForEachMember(const std::function<void(std::string_view, const JsonNode&)>& visit) const {
    const Value& j = ValueOf(value_);
    if (j.type != Json::value_t::object) {
        return;
    }
    // In key order, a key given twice once with its last value: as a map holds them.
    std::vector<const Value*> members;
    members.reserve(j.size);
    for (std::size_t i = 0; i < j.size; ++i) {
        members.push_back(&j.elements[i]);
    }
    std::stable_sort(members.begin(), members.end(),
                     [](const Value* a, const Value* b) { return KeyOf(*a) < KeyOf(*b); });
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (i + 1 < members.size() && KeyOf(*members[i + 1]) == KeyOf(*members[i])) {
            continue;
        }
        visit(KeyOf(*members[i]), JsonNode(members[i]));
    }
}

std::size_t JsonNode::ArraySize(const JsonPath& path) const {
    const Value& j = ValueOf(value_);
    if (j.type != Json::value_t::array) {
        Expected(j, path, "an array");
    }
    return j.size;
}

JsonNode JsonNode::At(std::size_t index) const {
    return JsonNode(&ValueOf(value_).elements[index]);
}

namespace {

// Builds the document's list from the library's parse events: the values of
// an open container wait on a stack and go to the list, side by side, when
// it closes. Errors are the library's own, thrown as its DOM parse throws them.
class Builder {
public:
    explicit Builder(std::list<std::string>& strings) : strings_(strings) {}

    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    std::vector<Value> list;

    bool null() { return Add(Value{}); }
    bool boolean(bool value) { return Add(Scalar<Json::value_t::boolean>(value)); }
    bool number_integer(number_integer_t value) { return Add(Scalar<Json::value_t::number_integer>(value)); }
    bool number_unsigned(number_unsigned_t value) {
        return Add(Scalar<Json::value_t::number_unsigned>(value));
    }
    bool number_float(number_float_t value, const string_t&) {
        return Add(Scalar<Json::value_t::number_float>(value));
    }
    bool string(string_t& value) {
        return Add(Scalar<Json::value_t::string>(std::string_view(strings_.emplace_back(std::move(value)))));
    }
    bool binary(binary_t&) { return Add(Value{}); }
    bool start_object(std::size_t) { return Open(Json::value_t::object); }
    bool key(string_t& name) {
        key_ = strings_.emplace_back(std::move(name));
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(Json::value_t::array); }
    bool end_array() { return Close(); }

    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& error) {
        throw error;
    }

    // The root, last in the list, and every container's elements found.
    const Value* Finish() {
        list.push_back(std::move(waiting_.front()));
        FindElements(list);
        return &list.back();
    }

private:
    bool Add(Value v) {
        if (!open_.empty() && waiting_[open_.back()].type == Json::value_t::object) {
            v.keyData = key_.data();
            v.keySize = static_cast<std::uint32_t>(key_.size());
        }
        waiting_.push_back(std::move(v));
        return true;
    }
    bool Open(Json::value_t type) {
        Add(Blank(type));
        open_.push_back(waiting_.size() - 1);
        return true;
    }
    bool Close() {
        const std::size_t container = open_.back();
        open_.pop_back();
        Value& owner = waiting_[container];
        owner.first = list.size();
        owner.size = static_cast<std::uint32_t>(waiting_.size() - container - 1);
        std::move(waiting_.begin() + static_cast<std::ptrdiff_t>(container) + 1, waiting_.end(),
                  std::back_inserter(list));
        waiting_.resize(container + 1);
        return true;
    }

    std::list<std::string>& strings_;
    std::vector<Value> waiting_;
    std::vector<std::size_t> open_;
    std::string_view key_;
};

}  // namespace

struct JsonDocument::Impl {
    // The fast parse's values, or the library's.
    std::unique_ptr<Value[]> values;
    std::vector<Value> list;
    const Value* root = nullptr;
    // The document's texts and keys. A long text keeps its own parser, whose
    // string buffer holds them; a short one, read by the parser it shares,
    // has them copied side by side into one block. The library's parse keeps
    // the strings of its events, in a list that allocates nothing until the
    // first (a deque would at once, for every document).
    std::optional<simdjson::dom::parser> parser;
    std::unique_ptr<char[]> copies;
    std::list<std::string> strings;
};

namespace {

std::string_view WithoutByteOrderMark(std::string_view text) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
    }
    return text;
}

// Texts up to this size share a parser that keeps its room for the next;
// a longer one gets its own, so one large file does not hold its room for good.
constexpr std::size_t kSharedParserLimit = 64 * 1024;

// "-0" reads as the signed integer zero in the library's parse but as zero
// of no sign in the fast one, which a reader of unsigned numbers tells
// apart. Such a token, or the same bytes inside a string (after a space,
// comma, colon or bracket and before no digit, point or exponent), sends the
// text to the library.
bool MayHoldNegativeZeroInteger(std::string_view text) {
    const auto endsToken = [](char c) { return c != '.' && c != 'e' && c != 'E' && (c < '0' || c > '9'); };
    const auto startsToken = [](char c) {
        return c == '[' || c == ',' || c == ':' || c == ' ' || c == '\t' || c == '\n' || c == '\r';
    };
    for (std::size_t at = text.find("-0"); at != std::string_view::npos; at = text.find("-0", at + 1)) {
        if ((at == 0 || startsToken(text[at - 1])) && (at + 2 == text.size() || endsToken(text[at + 2]))) {
            return true;
        }
    }
    return false;
}

// The list filled from the fast parser's tree: a container's elements get
// their places side by side before any of them is filled, taken in turn
// from one block made for the whole document.
class FastFiller {
public:
    // Texts are copied into `copies` when it is given, else they stay in the
    // parser's buffer. `copies` has room for every text of the document:
    // unescaped, a text is shorter than its quoted form.
    FastFiller(Value* list, std::size_t capacity, char* copies)
        : list_(list), capacity_(capacity), copies_(copies) {}

    // The root, or none where the block is too small (which its size rules out).
    const Value* FillRoot(simdjson::dom::element root) {
        used_ = 1;
        Fill(list_[0], {}, root);
        return full_ ? nullptr : list_;
    }

private:
    void Fill(Value& slot, std::string_view key, simdjson::dom::element element) {
        using simdjson::dom::element_type;
        slot.keyData = key.data();
        slot.keySize = static_cast<std::uint32_t>(key.size());
        slot.size = 0;
        switch (element.type()) {
            case element_type::ARRAY:
                slot.type = Json::value_t::array;
                FillElements(slot, element.get_array().value_unsafe());
                break;
            case element_type::OBJECT:
                slot.type = Json::value_t::object;
                FillElements(slot, element.get_object().value_unsafe());
                break;
            case element_type::INT64: {
                // Every whole number of no sign is unsigned in the library's parse.
                const std::int64_t number = element.get_int64().value_unsafe();
                if (number >= 0) {
                    slot.type = Json::value_t::number_unsigned;
                    slot.unsignedInteger = static_cast<std::uint64_t>(number);
                } else {
                    slot.type = Json::value_t::number_integer;
                    slot.integer = number;
                }
                break;
            }
            case element_type::UINT64:
                slot.type = Json::value_t::number_unsigned;
                slot.unsignedInteger = element.get_uint64().value_unsafe();
                break;
            case element_type::DOUBLE:
                slot.type = Json::value_t::number_float;
                slot.number = element.get_double().value_unsafe();
                break;
            case element_type::STRING: {
                const std::string_view text = Copy(element.get_string().value_unsafe());
                slot.type = Json::value_t::string;
                slot.textData = text.data();
                slot.size = static_cast<std::uint32_t>(text.size());
                break;
            }
            case element_type::BOOL:
                slot.type = Json::value_t::boolean;
                slot.integer = 0;
                slot.boolean = element.get_bool().value_unsafe();
                break;
            case element_type::NULL_VALUE:
                slot.type = Json::value_t::null;
                slot.integer = 0;
                break;
        }
    }

    std::string_view Copy(std::string_view text) {
        if (copies_ == nullptr) {
            return text;
        }
        char* at = copies_ + copied_;
        std::memcpy(at, text.data(), text.size());
        copied_ += text.size();
        return std::string_view(at, text.size());
    }

    template <class Container>
    void FillElements(Value& slot, const Container& container) {
        const std::size_t count = container.size();
        slot.elements = list_ + used_;
        if (count > capacity_ - used_) {
            full_ = true;
            return;
        }
        Value* const elements = list_ + used_;
        used_ += count;
        slot.size = static_cast<std::uint32_t>(count);
        std::size_t i = 0;
        for (const auto element : container) {
            if constexpr (std::is_same_v<Container, simdjson::dom::object>) {
                Fill(elements[i++], Copy(element.key), element.value);
            } else {
                Fill(elements[i++], {}, element);
            }
        }
    }

    Value* list_;
    std::size_t capacity_;
    std::size_t used_ = 0;
    bool full_ = false;
    char* copies_;
    std::size_t copied_ = 0;
};

// The root of the fast parse, or none where it cannot promise the library's
// reading: text it refuses (damaged, nested past 128 levels, numbers past its
// range), which the library then reads or rejects with its own error.
const Value* ParseFast(std::string_view text, std::size_t roomAfter, std::unique_ptr<Value[]>& list,
                       std::unique_ptr<char[]>& copies, std::optional<simdjson::dom::parser>& ownParser) {
    text = WithoutByteOrderMark(text);
    if (MayHoldNegativeZeroInteger(text)) {
        return nullptr;
    }
    // A parser keeps its buffers for the next text, so the many small texts
    // (a reward inside each record of a history) do not each allocate one; a
    // long text gets a parser of its own, whose buffers go with the document.
    thread_local simdjson::dom::parser shared;
    const bool sharedParser = text.size() <= kSharedParserLimit;
    simdjson::dom::parser& parser = sharedParser ? shared : ownParser.emplace();
    // The list is filled by recursion, one call a level: deeper texts (no
    // save nests so far) go to the library's parse, which needs no stack.
    constexpr std::size_t kMaxFastDepth = 128;
    if (parser.max_depth() != kMaxFastDepth &&
        parser.allocate(std::max<std::size_t>(text.size(), 1), kMaxFastDepth) != simdjson::SUCCESS) {
        return nullptr;
    }
    simdjson::dom::element root;
    // The parser reads a block past the end; without that room it copies the
    // text (a megabyte for a long history) into a buffer of its own first.
    const bool readInPlace = roomAfter >= simdjson::SIMDJSON_PADDING;
    if (parser.parse(text.data(), text.size(), !readInPlace).get(root) != simdjson::SUCCESS) {
        return nullptr;
    }
    // Each value takes a byte of the text and all but the last a separator,
    // so a text holds at most half its size and one values. The block's
    // pages that no value reaches are never written and cost nothing.
    const std::size_t capacity = text.size() / 2 + 1;
    list = std::make_unique_for_overwrite<Value[]>(capacity);
    if (sharedParser) {
        copies = std::make_unique_for_overwrite<char[]>(text.size());
    }
    return FastFiller(list.get(), capacity, sharedParser ? copies.get() : nullptr).FillRoot(root);
}

}  // namespace

namespace {

// The library's lazy walk of the top-level members, for the texts whose keys
// need unescaping before they compare.
std::optional<bool> PeekByParse(std::string_view text, std::string_view key) {
    // The lazy parser reads only as far as the walk goes and skips the values
    // it is not asked for.
    thread_local simdjson::ondemand::parser sharedParser;
    thread_local std::string sharedCopy;
    std::optional<simdjson::ondemand::parser> ownParser;
    std::string ownCopy;
    const bool shared = text.size() <= kSharedParserLimit;
    simdjson::ondemand::parser& parser = shared ? sharedParser : ownParser.emplace();
    std::string& padded = shared ? sharedCopy : ownCopy;
    padded.assign(text);
    padded.resize(text.size() + simdjson::SIMDJSON_PADDING);
    simdjson::ondemand::document document;
    if (parser.iterate(padded.data(), text.size(), padded.size()).get(document) != simdjson::SUCCESS) {
        return std::nullopt;
    }
    simdjson::ondemand::object object;
    if (document.get_object().get(object) != simdjson::SUCCESS) {
        return std::nullopt;
    }
    std::optional<bool> found;
    for (auto member : object) {
        simdjson::ondemand::field field;
        std::string_view name;
        if (std::move(member).get(field) != simdjson::SUCCESS ||
            field.unescaped_key().get(name) != simdjson::SUCCESS) {
            return std::nullopt;
        }
        if (name != key) {
            continue;
        }
        bool value = false;
        if (field.value().get_bool().get(value) != simdjson::SUCCESS) {
            return std::nullopt;
        }
        found = value;
    }
    return found;
}

// The kinds of byte the scan of a stored text tells apart.
enum ByteKind : unsigned char { kPlainByte, kSpaceByte, kStopByte };

// A number's or literal's bytes are plain; what ends one is space or a stop
// (a quote, a bracket, a comma or a colon).
constexpr auto kByteKinds = [] {
    std::array<unsigned char, 256> kinds{};
    for (const unsigned char c : {' ', '\n', '\t', '\r'}) {
        kinds[c] = kSpaceByte;
    }
    for (const unsigned char c : {'"', '{', '}', '[', ']', ',', ':'}) {
        kinds[c] = kStopByte;
    }
    return kinds;
}();

[[gnu::always_inline]] inline ByteKind KindOf(char c) {
    return static_cast<ByteKind>(kByteKinds[static_cast<unsigned char>(c)]);
}

[[gnu::always_inline]] inline const char* SkipSpace(const char* at, const char* end) {
    while (at < end && KindOf(*at) == kSpaceByte) {
        ++at;
    }
    return at;
}

#if defined(__SSE2__)
// A bit for each of the 16 bytes at `at` equal to one of `bytes`.
template <char... Bytes>
[[gnu::always_inline]] inline unsigned BlockMatches(const char* at) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i found = (_mm_cmpeq_epi8(block, _mm_set1_epi8(Bytes)) | ...);
    return static_cast<unsigned>(_mm_movemask_epi8(found));
}
#endif

// The first of `Bytes` from `at` before `end`, or `end`. Sixteen bytes at a
// time while that many are left: a stored text's strings run to dozens.
template <char... Bytes>
[[gnu::always_inline]] inline const char* FindFirstOf(const char* at, const char* end) {
#if defined(__SSE2__)
    for (; end - at >= 16; at += 16) {
        if (const unsigned found = BlockMatches<Bytes...>(at)) {
            return at + std::countr_zero(found);
        }
    }
#endif
    while (at < end && ((*at != Bytes) && ...)) {
        ++at;
    }
    return at;
}

// Past the string whose opening quote is at `at`, or null where it is not
// closed; `escaped` is set where it holds an escape.
[[gnu::always_inline]] inline const char* SkipString(const char* at, const char* end, bool& escaped) {
    ++at;
    for (;;) {
        at = FindFirstOf<'"', '\\'>(at, end);
        if (at == end) {
            return nullptr;
        }
        if (*at == '"') {
            return at + 1;
        }
        escaped = true;
        at += 2;
        if (at >= end) {
            return nullptr;
        }
    }
}

// Past the value that starts at `at`, or null where the text ends first. Only
// strings and the nesting of containers are followed: the peek answers valid
// text exactly and damaged text either way.
const char* SkipValue(const char* at, const char* end) {
    bool escaped = false;
    if (*at == '"') {
        return SkipString(at, end, escaped);
    }
    if (*at != '{' && *at != '[') {
        while (at < end && KindOf(*at) == kPlainByte) {
            ++at;
        }
        return at;
    }
    std::size_t depth = 0;
    for (;;) {
        at = FindFirstOf<'"', '{', '}', '[', ']'>(at, end);
        if (at == end) {
            return nullptr;
        }
        const char c = *at;
        if (c == '"') {
            at = SkipString(at, end, escaped);
            if (at == nullptr) {
                return nullptr;
            }
            continue;
        }
        if (c == '{' || c == '[') {
            ++depth;
        } else if (--depth == 0) {
            return at + 1;
        }
        ++at;
    }
}

}  // namespace

std::optional<bool> PeekTopLevelBool(std::string_view text, std::string_view key) {
    text = WithoutByteOrderMark(text);
    // One pass over the bytes, skipping what is not a top-level key: a parser
    // set up for each of thousands of short texts costs several times more.
    const char* at = text.data();
    const char* const end = at + text.size();
    at = SkipSpace(at, end);
    if (at == end || *at != '{') {
        return std::nullopt;
    }
    at = SkipSpace(at + 1, end);
    std::optional<bool> found;
    const auto literal = [&](std::string_view word) {
        return static_cast<std::size_t>(end - at) >= word.size() && std::memcmp(at, word.data(), word.size()) == 0;
    };
    while (at < end && *at == '"') {
        bool escaped = false;
        const char* const keyEnd = SkipString(at, end, escaped);
        if (keyEnd == nullptr) {
            return std::nullopt;
        }
        if (escaped) {
            return PeekByParse(text, key);
        }
        const bool named = SameKey(std::string_view(at + 1, static_cast<std::size_t>(keyEnd - at - 2)), key);
        at = SkipSpace(keyEnd, end);
        if (at == end || *at != ':') {
            return std::nullopt;
        }
        at = SkipSpace(at + 1, end);
        if (at == end) {
            return std::nullopt;
        }
        if (named && literal("true")) {
            found = true;
            at += 4;
        } else if (named && literal("false")) {
            found = false;
            at += 5;
        } else {
            // A repeated key reads as its last value, whatever kind it holds.
            if (named) {
                found.reset();
            }
            at = SkipValue(at, end);
            if (at == nullptr) {
                return std::nullopt;
            }
        }
        at = SkipSpace(at, end);
        if (at < end && *at == '}') {
            return found;
        }
        if (at == end || *at != ',') {
            return std::nullopt;
        }
        at = SkipSpace(at + 1, end);
    }
    return std::nullopt;
}

JsonDocument::JsonDocument(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
JsonDocument::~JsonDocument() = default;
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;

JsonDocument JsonDocument::Parse(std::string_view text, std::size_t roomAfter) {
    if (text.size() > kMaxTextSize) {
        throw InvalidJsonError("Invalid JSON: the text is longer than 4 GiB");
    }
    auto impl = std::make_unique<Impl>();
    impl->root = ParseFast(text, roomAfter, impl->values, impl->copies, impl->parser);
    if (impl->root != nullptr) {
        return JsonDocument(std::move(impl));
    }
    impl->values.reset();
    impl->copies.reset();
    Builder builder(impl->strings);
    // A saved text holds about one value in ten bytes or fewer: room for that
    // many spares the list's growth its copies of whole values, and reserved
    // pages that are never written cost nothing.
    builder.list.reserve(text.size() / 10 + 1);
    try {
        Json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const Json::exception& error) {
        throw InvalidJsonError(std::string("Invalid JSON: ") + error.what());
    }
    impl->root = builder.Finish();
    impl->list = std::move(builder.list);
    return JsonDocument(std::move(impl));
}

JsonNode JsonDocument::Root() const {
    return JsonNode(impl_->root);
}

}  // namespace vr::engine
