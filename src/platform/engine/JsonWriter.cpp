#include "platform/engine/JsonWriter.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace vr::engine {

namespace {

using Json = nlohmann::ordered_json;
using Serializer = nlohmann::detail::serializer<Json>;

// The compact text of the calls so far, written as they come. Every save
// goes through here, so the text is the one the JSON library's own dump of
// the same document gives, byte for byte: floats and escaped strings are
// formatted by the library's serializer, and a key written twice in one
// object has its later value put in the earlier one's place.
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

    std::string out;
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

    // Starts a value at the place it goes: the root, the next array element,
    // or the pending member of the open object. A value under a key the
    // object holds already is written after the rest, without its key, and
    // moved into the earlier member's place when it ends.
    template <class WriteKey>
    void BeginValue(WriteKey&& writeKey) {
        if (open.empty()) {
            if (started) {
                throw std::logic_error("JsonWriter: a second top-level value");
            }
            started = true;
            return;
        }
        Level& top = open.back();
        if (!top.object) {
            if (!top.empty) {
                out += ',';
            }
            top.empty = false;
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
                        top.replacementBegin = out.size();
                        return;
                    }
                }
            }
        }
        top.keysAscending = ascending;
        top.keyBits |= bit;
        if (!top.empty) {
            out += ',';
        }
        top.empty = false;
        const std::size_t keyBegin = keyText.size();
        keyText += key;
        writeKey(key);
        out += ':';
        members.push_back(Member{keyBegin, key.size(), out.size(), 0});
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
            members.back().valueEnd = out.size();
            return;
        }
        Member& earlier = members[top.replacing];
        const std::size_t length = out.size() - top.replacementBegin;
        const std::string value = out.substr(top.replacementBegin);
        out.resize(top.replacementBegin);
        out.replace(earlier.valueBegin, earlier.valueEnd - earlier.valueBegin, value);
        const std::ptrdiff_t shift = static_cast<std::ptrdiff_t>(length) -
                                     static_cast<std::ptrdiff_t>(earlier.valueEnd - earlier.valueBegin);
        earlier.valueEnd = earlier.valueBegin + length;
        for (std::size_t i = top.replacing + 1; i < members.size(); ++i) {
            members[i].valueBegin += shift;
            members[i].valueEnd += shift;
        }
        top.replacing = kNone;
    }

    void Begin(bool object, Level level) {
        level.object = object;
        level.membersBegin = members.size();
        level.keyTextBegin = keyText.size();
        out += object ? '{' : '[';
        open.push_back(level);
    }

    void End(bool object) {
        if (open.empty() || open.back().object != object) {
            throw std::logic_error("JsonWriter: unbalanced end");
        }
        const Level& level = open.back();
        members.resize(level.membersBegin);
        keyText.resize(level.keyTextBegin);
        open.pop_back();
        out += object ? '}' : ']';
        EndValue();
    }

    // The text with every open container closed, as a document of the calls
    // so far reads.
    std::string Closed() const {
        if (!started) {
            return "null";
        }
        if (open.empty()) {
            return out;
        }
        Text copy = *this;
        while (!copy.open.empty()) {
            copy.End(copy.open.back().object);
        }
        return std::move(copy.out);
    }
};

// Compact text spread out as the library indents: four spaces a level, a
// member's key followed by ": ", and empty containers kept on one line.
std::string Indented(std::string_view compact) {
    std::string result;
    result.reserve(compact.size() + compact.size() / 2);
    std::size_t depth = 0;
    const auto newLine = [&] {
        result += '\n';
        result.append(depth * 4, ' ');
    };
    for (std::size_t i = 0; i < compact.size(); ++i) {
        const char c = compact[i];
        switch (c) {
            case '"': {
                std::size_t end = i + 1;
                while (compact[end] != '"') {
                    end += compact[end] == '\\' ? 2 : 1;
                }
                result.append(compact.substr(i, end + 1 - i));
                i = end;
                break;
            }
            case '{':
            case '[':
                result += c;
                if (i + 1 < compact.size() && (compact[i + 1] == '}' || compact[i + 1] == ']')) {
                    result += compact[++i];
                } else {
                    ++depth;
                    newLine();
                }
                break;
            case '}':
            case ']':
                --depth;
                newLine();
                result += c;
                break;
            case ',':
                result += ',';
                newLine();
                break;
            case ':':
                result += ": ";
                break;
            default:
                result += c;
        }
    }
    return result;
}

// Text the library's escaping writes as it stands.
bool IsPlain(std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x80 || c == '"' || c == '\\') {
            return false;
        }
    }
    return true;
}

}  // namespace

struct JsonWriter::Impl {
    Text text;
    // Made at the first float or string that needs escaping; it writes into text.out.
    std::unique_ptr<Serializer> serializer;

    void Library(const Json& value) {
        if (!serializer) {
            serializer = std::make_unique<Serializer>(nlohmann::detail::output_adapter<char, std::string>(text.out),
                                                      ' ', Json::error_handler_t::replace);
        }
        serializer->dump(value, false, false, 0);
    }

    void Quoted(std::string_view value) {
        if (IsPlain(value)) {
            text.out += '"';
            text.out += value;
            text.out += '"';
        } else {
            Library(Json(std::string(value)));
        }
    }

    void BeginValue() {
        text.BeginValue([this](std::string_view key) { Quoted(key); });
    }

    template <class Write>
    void Put(Write&& write) {
        BeginValue();
        write();
        text.EndValue();
    }

    template <class Number>
    void Integer(Number value) {
        Put([&] {
            char buffer[24];
            auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
            text.out.append(buffer, end);
        });
    }
};

JsonWriter::JsonWriter() : impl_(std::make_unique<Impl>()) {}
JsonWriter::~JsonWriter() = default;

void JsonWriter::BeginObject() {
    impl_->BeginValue();
    impl_->text.Begin(true, {});
}
void JsonWriter::EndObject() {
    impl_->text.End(true);
}
void JsonWriter::BeginArray() {
    impl_->BeginValue();
    impl_->text.Begin(false, {});
}
void JsonWriter::EndArray() {
    impl_->text.End(false);
}

void JsonWriter::Key(std::string_view name) {
    impl_->text.pendingKey.assign(name);
    impl_->text.hasKey = true;
}

void JsonWriter::Null() {
    impl_->Put([&] { impl_->text.out += "null"; });
}
void JsonWriter::Bool(bool value) {
    impl_->Put([&] { impl_->text.out += value ? "true" : "false"; });
}
void JsonWriter::Int(std::int64_t value) {
    impl_->Integer(value);
}
void JsonWriter::UInt(std::uint64_t value) {
    impl_->Integer(value);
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
    impl_->Put([&] { impl_->Library(Json(value)); });
}

void JsonWriter::String(std::string_view value) {
    impl_->Put([&] { impl_->Quoted(value); });
}

std::string JsonWriter::ToText(bool indented) const {
    std::string compact = impl_->text.Closed();
    return indented ? Indented(compact) : compact;
}

}  // namespace vr::engine
