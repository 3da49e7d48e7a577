#include "platform/engine/JsonWriter.h"

#include <nlohmann/json.hpp>
#include <simdjson.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace vr::engine {

namespace {

using Json = nlohmann::ordered_json;

// A growing text written through a pointer. The string is kept at its whole
// room, so a short piece costs a compare and a copy rather than a call.
class Output {
public:
    std::size_t Size() const { return used_; }
    std::string_view View() const { return {text_.data(), used_}; }

    void Reserve(std::size_t size) {
        if (text_.size() < size) {
            text_.resize(size);
        }
    }
    // Room for `count` more bytes at the end; Advance() takes what was written.
    char* Room(std::size_t count) {
        if (text_.size() - used_ < count) {
            Grow(count);
        }
        return text_.data() + used_;
    }
    void Advance(std::size_t count) { used_ += count; }
    void Put(char c) {
        *Room(1) = c;
        ++used_;
    }
    void Append(std::string_view piece) {
        std::memcpy(Room(piece.size()), piece.data(), piece.size());
        used_ += piece.size();
    }
    void Truncate(std::size_t size) { used_ = size; }
    // `piece` must not lie in this text.
    void Replace(std::size_t at, std::size_t count, std::string_view piece) {
        if (piece.size() > count) {
            Room(piece.size() - count);
        }
        char* data = text_.data();
        std::memmove(data + at + piece.size(), data + at + count, used_ - at - count);
        std::memcpy(data + at, piece.data(), piece.size());
        used_ = used_ - count + piece.size();
    }
    std::string Take() && {
        text_.resize(used_);
        return std::move(text_);
    }

private:
    void Grow(std::size_t count) { text_.resize(std::max(text_.size() * 2, used_ + count + 256)); }

    std::string text_;
    std::size_t used_ = 0;
};

// Eight bytes of text read as one word: the first byte is the lowest.
static_assert(std::endian::native == std::endian::little);
constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// The high bit of each byte of `word` that the library escapes (a quote, a
// backslash, a control character), and maybe of bytes after the first such:
// the lowest bit set is exact.
std::uint64_t EscapedBytes(std::uint64_t word) {
    const auto zeroBytes = [](std::uint64_t x) { return (x - kOnes) & ~x & kHighBits; };
    return ((word - kOnes * 0x20) & ~word & kHighBits) | zeroBytes(word ^ (kOnes * '"')) |
           zeroBytes(word ^ (kOnes * '\\'));
}

// The length of the start of `text` that is written as it stands, read eight
// bytes at a time; `high` gains the high bits of the bytes read, so that text
// with none is known to be ASCII.
std::size_t PlainRun(std::string_view text, std::uint64_t& high) {
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + at, 8);
        high |= word & kHighBits;
        if (const std::uint64_t escaped = EscapedBytes(word)) {
            return at + static_cast<std::size_t>(std::countr_zero(escaped)) / 8;
        }
    }
    if (at < text.size()) {
        std::uint64_t word = kOnes * ' ';
        std::memcpy(&word, text.data() + at, text.size() - at);
        high |= word & kHighBits;
        if (const std::uint64_t escaped = EscapedBytes(word)) {
            return at + static_cast<std::size_t>(std::countr_zero(escaped)) / 8;
        }
    }
    return text.size();
}

void AppendEscape(Output& out, char c) {
    switch (c) {
        case '"': return out.Append("\\\"");
        case '\\': return out.Append("\\\\");
        case '\b': return out.Append("\\b");
        case '\f': return out.Append("\\f");
        case '\n': return out.Append("\\n");
        case '\r': return out.Append("\\r");
        case '\t': return out.Append("\\t");
        default: {
            constexpr char kHex[] = "0123456789abcdef";
            const auto byte = static_cast<unsigned char>(c);
            const char escape[] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 15]};
            out.Append(std::string_view(escape, sizeof escape));
        }
    }
}

// The library's own quoting, which writes text that is not valid UTF-8 with
// replacement characters.
void AppendLibraryQuoted(Output& out, std::string_view text) {
    std::string quoted;
    nlohmann::detail::serializer<Json> serializer(nlohmann::detail::output_adapter<char, std::string>(quoted), ' ',
                                                  Json::error_handler_t::replace);
    serializer.dump(Json(std::string(text)), false, false, 0);
    out.Append(quoted);
}

// The text quoted as the library quotes it: plain runs in one piece, the
// library's escapes, and valid UTF-8 as it stands.
void AppendQuoted(Output& out, std::string_view text) {
    const std::size_t start = out.Size();
    out.Put('"');
    std::uint64_t high = 0;
    std::size_t at = 0;
    while (true) {
        const std::size_t run = PlainRun(text.substr(at), high);
        out.Append(text.substr(at, run));
        at += run;
        if (at == text.size()) {
            break;
        }
        AppendEscape(out, text[at]);
        ++at;
    }
    out.Put('"');
    if (high != 0 && !simdjson::validate_utf8(text.data(), text.size())) {
        out.Truncate(start);
        AppendLibraryQuoted(out, text);
    }
}

// The text of the calls so far, in its form, written as they come. Every save
// goes through here, so the text is the one the JSON library's own dump of
// the same document gives, byte for byte: floats are formatted by the
// library's formatter, strings escaped as it escapes them, and a key written
// twice in one object has its later value put in the earlier one's place.
struct Text {
    struct Member {
        std::size_t keyBegin;
        std::size_t keyLength;
        std::size_t valueBegin;
        std::size_t valueEnd;
    };
    struct Level {
        bool object;
        bool empty = true;
        // Keys so far in strictly increasing order (every std::map): a key
        // above the last needs no search of the others.
        bool keysAscending = true;
        // A bit for each key so far (KeyBit): a key whose bit is clear is
        // new, so a record's fields, written in no order, need no search.
        std::uint64_t keyBits = 0;
        std::size_t membersBegin = 0;
        std::size_t keyTextBegin = 0;
        // The member whose value the value being written replaces, and where
        // that value's text starts.
        std::size_t replacing = kNone;
        std::size_t replacementBegin = 0;
    };
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    bool indented = false;
    Output out;
    std::vector<Level> open;
    std::vector<Member> members;  // of every open object, innermost last
    std::string keyText;
    std::string pendingKey;
    bool hasKey = false;
    bool started = false;

    // Equal keys have equal bits.
    static std::uint64_t KeyBit(std::string_view key) {
        const std::size_t mix = key.empty() ? 0 : key.size() * 7 + static_cast<unsigned char>(key.front()) +
                                                      static_cast<unsigned char>(key.back()) * 3;
        return std::uint64_t{1} << (mix % 64);
    }

    std::string_view KeyOf(const Member& member) const {
        return std::string_view(keyText).substr(member.keyBegin, member.keyLength);
    }

    // The line break and indent before an element or member of the innermost
    // open level, or before the end of that level once it is closed.
    void Break() {
        const std::size_t spaces = open.size() * 4;
        char* at = out.Room(1 + spaces);
        at[0] = '\n';
        std::memset(at + 1, ' ', spaces);
        out.Advance(1 + spaces);
    }

    void Separate(Level& top) {
        if (!top.empty) {
            out.Put(',');
        }
        top.empty = false;
        if (indented) {
            Break();
        }
    }

    // Starts a value at the place it goes: the root, the next array element,
    // or the pending member of the open object. A value under a key the
    // object holds already is written after the rest, without its key, and
    // moved into the earlier member's place when it ends.
    void BeginValue() {
        if (open.empty()) {
            if (started) {
                throw std::logic_error("JsonWriter: a second top-level value");
            }
            started = true;
            return;
        }
        Level& top = open.back();
        if (!top.object) {
            Separate(top);
            return;
        }
        if (!hasKey) {
            throw std::logic_error("JsonWriter: a value inside an object without a key");
        }
        hasKey = false;
        const std::string_view key = pendingKey;
        bool ascending = top.keysAscending;
        const std::uint64_t bit = KeyBit(key);
        if (members.size() > top.membersBegin) {
            const std::string_view last = KeyOf(members.back());
            if (!(ascending && last < key)) {
                ascending = false;
                for (std::size_t i = (top.keyBits & bit) ? top.membersBegin : members.size(); i < members.size();
                     ++i) {
                    if (KeyOf(members[i]) == key) {
                        top.replacing = i;
                        top.replacementBegin = out.Size();
                        return;
                    }
                }
            }
        }
        top.keysAscending = ascending;
        top.keyBits |= bit;
        Separate(top);
        const std::size_t keyBegin = keyText.size();
        keyText += key;
        AppendQuoted(out, key);
        out.Append(indented ? ": " : ":");
        members.push_back(Member{keyBegin, key.size(), out.Size(), 0});
    }

    // The value just written into the innermost open level is complete.
    void EndValue() {
        if (open.empty()) {
            return;
        }
        Level& top = open.back();
        if (!top.object) {
            return;
        }
        if (top.replacing == kNone) {
            members.back().valueEnd = out.Size();
            return;
        }
        Member& earlier = members[top.replacing];
        const std::string value(out.View().substr(top.replacementBegin));
        out.Truncate(top.replacementBegin);
        out.Replace(earlier.valueBegin, earlier.valueEnd - earlier.valueBegin, value);
        const std::ptrdiff_t shift = static_cast<std::ptrdiff_t>(value.size()) -
                                     static_cast<std::ptrdiff_t>(earlier.valueEnd - earlier.valueBegin);
        earlier.valueEnd = earlier.valueBegin + value.size();
        for (std::size_t i = top.replacing + 1; i < members.size(); ++i) {
            members[i].valueBegin += shift;
            members[i].valueEnd += shift;
        }
        top.replacing = kNone;
    }

    void Begin(bool object) {
        BeginValue();
        Level level;
        level.object = object;
        level.membersBegin = members.size();
        level.keyTextBegin = keyText.size();
        out.Put(object ? '{' : '[');
        open.push_back(level);
    }

    void End(bool object) {
        if (open.empty() || open.back().object != object) {
            throw std::logic_error("JsonWriter: unbalanced end");
        }
        const Level& level = open.back();
        const bool empty = level.empty;
        members.resize(level.membersBegin);
        keyText.resize(level.keyTextBegin);
        open.pop_back();
        if (indented && !empty) {
            Break();
        }
        out.Put(object ? '}' : ']');
        EndValue();
    }

    template <class Write>
    void Put(Write&& write) {
        BeginValue();
        write();
        EndValue();
    }

    // The text with every open container closed, as a document of the calls
    // so far reads.
    std::string Closed() const& {
        if (!started) {
            return "null";
        }
        if (open.empty()) {
            return std::string(out.View());
        }
        Text copy = *this;
        return std::move(copy).Closed();
    }

    std::string Closed() && {
        if (!started) {
            return "null";
        }
        while (!open.empty()) {
            End(open.back().object);
        }
        return std::move(out).Take();
    }
};

}  // namespace

struct JsonWriter::Impl {
    Text text;
};

JsonWriter::JsonWriter(JsonForm form, std::size_t expectedSize) : impl_(std::make_unique<Impl>()) {
    impl_->text.indented = form == JsonForm::Indented;
    impl_->text.out.Reserve(expectedSize);
}
JsonWriter::~JsonWriter() = default;

void JsonWriter::BeginObject() {
    impl_->text.Begin(true);
}
void JsonWriter::EndObject() {
    impl_->text.End(true);
}
void JsonWriter::BeginArray() {
    impl_->text.Begin(false);
}
void JsonWriter::EndArray() {
    impl_->text.End(false);
}

void JsonWriter::Key(std::string_view name) {
    impl_->text.pendingKey.assign(name);
    impl_->text.hasKey = true;
}

void JsonWriter::Null() {
    impl_->text.Put([&] { impl_->text.out.Append("null"); });
}
void JsonWriter::Bool(bool value) {
    impl_->text.Put([&] { impl_->text.out.Append(value ? "true" : "false"); });
}

namespace {

template <class Number>
void WriteInteger(Text& text, Number value) {
    text.Put([&] {
        constexpr std::size_t kRoom = 24;
        char* at = text.out.Room(kRoom);
        const auto [end, error] = std::to_chars(at, at + kRoom, value);
        text.out.Advance(static_cast<std::size_t>(end - at));
    });
}

}  // namespace

void JsonWriter::Int(std::int64_t value) {
    WriteInteger(impl_->text, value);
}
void JsonWriter::UInt(std::uint64_t value) {
    WriteInteger(impl_->text, value);
}

void JsonWriter::Float(float value) {
    if (!std::isfinite(value)) {
        Null();
        return;
    }
    // The float's shortest text, held as the double nearest to it: that
    // double's own shortest text is the same digits, so 0.1f writes "0.1".
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    *end = '\0';
    Double(error == std::errc() ? std::strtod(buffer, nullptr) : static_cast<double>(value));
}

void JsonWriter::Double(double value) {
    if (!std::isfinite(value)) {
        Null();
        return;
    }
    // The library's own formatter, as its dump of a number calls it.
    impl_->text.Put([&] {
        constexpr std::size_t kRoom = 64;
        char* at = impl_->text.out.Room(kRoom);
        char* end = nlohmann::detail::to_chars(at, at + kRoom, value);
        impl_->text.out.Advance(static_cast<std::size_t>(end - at));
    });
}

void JsonWriter::String(std::string_view value) {
    impl_->text.Put([&] { AppendQuoted(impl_->text.out, value); });
}

std::string JsonWriter::ToText() const& {
    return impl_->text.Closed();
}

std::string JsonWriter::ToText() && {
    return std::move(impl_->text).Closed();
}

}  // namespace vr::engine
