#include "platform/engine/JsonWriter.h"

#include "platform/engine/JsonWriterText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace vr::engine {

namespace {

using namespace jsontext;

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
    // What an open level is. A record's caller writes each key once (a
    // record's fields): no member is kept to be looked for, and a value is
    // never a replacement.
    enum class Place : unsigned char { Root, Array, Object, Record };
    struct Level {
        Place place;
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

    // The open levels, innermost last. The room of a level that ended is
    // kept, so that a level begun where one was before calls nothing.
    class Levels {
    public:
        Levels() = default;
        Levels(const Levels& other) : levels_(other.levels_), end_(levels_.data() + other.Size()) {}
        Levels& operator=(const Levels&) = delete;

        bool Empty() const { return end_ == levels_.data(); }
        std::size_t Size() const { return static_cast<std::size_t>(end_ - levels_.data()); }
        Level& Back() { return end_[-1]; }
        const Level& Back() const { return end_[-1]; }
        const Level& operator[](std::size_t at) const { return levels_[at]; }
        bool HasRoom() const { return end_ != levels_.data() + levels_.size(); }
        // The slot of a new innermost level.
        Level& Push() {
            if (HasRoom()) {
                return PushInRoom();
            }
            levels_.emplace_back();
            end_ = levels_.data() + levels_.size();
            return end_[-1];
        }
        Level& PushInRoom() { return *end_++; }
        void Pop() { --end_; }

    private:
        std::vector<Level> levels_;
        Level* end_ = nullptr;
    };

    bool indented = false;
    // The spaces a level indents by (four indented, none compact), and the
    // line break a separator holds (one indented, none compact), so that
    // both forms take the same way.
    std::size_t indentStep = 0;
    std::size_t lineBreak = 0;
    // The comma, the line break and the spaces of the deepest indent so far
    // and whole stores past it, so that a break is one copy of a piece.
    std::string breaks = ",\n" + std::string(2 * kStore, ' ');
    Output out;
    Levels open;
    // The place of the innermost open level, and the spaces of its indent,
    // kept beside `open` so that a token learns what it needs from them.
    Place place = Place::Root;
    std::size_t indent = 0;
    std::vector<Member> members;  // of every open object, innermost last
    Output keyText;
    bool hasKey = false;
    // A key named inside an object is written at once, with the separator
    // before it (from `memberStart`), and taken back if no value follows. A
    // key named elsewhere waits, as `pendingKey`, for a value inside an
    // object.
    bool keyWritten = false;
    // The key last written into a record took the long way: its take-back
    // reads the copy kept in `copiedKey`, not the text.
    bool keyCopied = false;
    std::size_t memberStart = 0;
    Output pendingKey;
    Output copiedKey;
#ifndef NDEBUG
    // Every key of the open records, innermost last: a key written twice is
    // the caller's fault, found where the tests run.
    std::vector<std::vector<std::string>> distinctKeys;
#endif
    bool started = false;

    void SetForm(JsonForm form) {
        indented = form == JsonForm::Indented;
        indentStep = indented ? 4 : 0;
        lineBreak = indented ? 1 : 0;
    }

    // Equal keys have equal bits.
    static std::uint64_t KeyBit(std::string_view key) {
        const std::size_t mix = key.empty() ? 0 : key.size() * 7 + static_cast<unsigned char>(key.front()) +
                                                      static_cast<unsigned char>(key.back()) * 3;
        return std::uint64_t{1} << (mix % 64);
    }

    std::string_view KeyOf(const Member& member) const {
        return keyText.View().substr(member.keyBegin, member.keyLength);
    }

    static constexpr std::size_t kStore = 16;

    // The room a break before `spaces` of indent takes.
    static constexpr std::size_t BreakRoom(std::size_t spaces) { return 2 + spaces + 2 * kStore; }

    // Stores at `to` the comma if `comma`, and indented, the line break and
    // the `spaces` of the indent, in BreakRoom(spaces) (stored kStore bytes
    // at a time from `breaks`, two stores at least, past the break if need
    // be); gives the end.
    char* StoreBreak(char* to, bool comma, std::size_t spaces) const {
        const std::size_t count = (comma ? 1 : 0) + lineBreak + spaces;
        const char* const from = breaks.data() + (comma ? 0 : 1);
        std::memcpy(to, from, kStore);
        std::memcpy(to + kStore, from + kStore, kStore);
        for (std::size_t i = 2 * kStore; i < count; i += kStore) {
            std::memcpy(to + i, from + i, kStore);
        }
        return to + count;
    }

    // The comma if `comma`, and indented, the line break and the indent of
    // the innermost open level.
    void Break(bool comma) {
        char* const begin = out.Room(BreakRoom(indent));
        out.Advance(static_cast<std::size_t>(StoreBreak(begin, comma, indent) - begin));
    }

    // Before an element or member of the innermost open level.
    void Separate(Level& top) {
        Break(!top.empty);
        top.empty = false;
    }

    // A key that the object holds already makes the value written next its
    // replacement; a new key is written with its separator.
    void StartMember(Level& top, std::string_view key) {
        if (top.place == Place::Record) {
            StartDistinctMember(top, key);
            return;
        }
        const std::uint64_t bit = KeyBit(key);
        bool ascending = top.keysAscending;
        if (members.size() > top.membersBegin && !(ascending && KeyOf(members.back()) < key)) {
            ascending = false;
            if ((top.keyBits & bit) != 0) {
                for (std::size_t i = top.membersBegin; i < members.size(); ++i) {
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
        const std::size_t keyBegin = keyText.Size();
        keyText.Append(key);
        WriteKey(top, key);
        members.push_back(Member{keyBegin, key.size(), out.Size(), 0});
    }

    // Stores the separator, the plain key and its colon, from `memberStart`,
    // if the room is there and the key needs no care; gives whether it did.
    // It calls nothing, so that a record's key on the short way needs no
    // frame.
    bool StorePlainMember(Level& top, std::string_view key) {
        if (!out.HasRoom(BreakRoom(indent) + key.size() + 10 + 2)) {
            return false;
        }
        char* const begin = out.End();
        char* end = StorePlainQuoted(StoreBreak(begin, !top.empty, indent), key);
        if (end == nullptr) {
            return false;
        }
        end[0] = ':';
        end[1] = ' ';
        end += 1 + lineBreak;
        memberStart = out.Size();
        out.Advance(static_cast<std::size_t>(end - begin));
        top.empty = false;
        return true;
    }

    // The separator, the key and its colon; gives whether the key took the
    // long way (no room, or a key that needs care), which quotes any key.
    bool WriteKey(Level& top, std::string_view key) {
        if (StorePlainMember(top, key)) [[likely]] {
            return false;
        }
        Separate(top);
        AppendEscapedQuoted(out, key, out.Size());
        out.Append(indented ? std::string_view(": ") : std::string_view(":"));
        return true;
    }

#ifndef NDEBUG
    void RefuseRepeatedKey(std::string_view key) const {
        const std::vector<std::string>& keys = distinctKeys.back();
        if (std::find(keys.begin(), keys.end(), key) != keys.end()) {
            throw std::logic_error("JsonWriter: a record wrote the key \"" + std::string(key) + "\" twice");
        }
    }
#endif

    // A member of a record: its key, without the bookkeeping of a repeat.
    void StartDistinctMember(Level& top, std::string_view key) {
#ifndef NDEBUG
        RefuseRepeatedKey(key);
        distinctKeys.back().emplace_back(key);
#endif
        keyCopied = WriteKey(top, key);
        if (keyCopied) [[unlikely]] {
            copiedKey.Truncate(0);
            copiedKey.Append(key);
        }
    }

    // A record's key, when no key waits and the short way takes it; gives
    // whether it did.
    bool RecordKey(std::string_view key) {
        if (place != Place::Record || keyWritten) {
            return false;
        }
#ifndef NDEBUG
        RefuseRepeatedKey(key);
#endif
        if (!StorePlainMember(open.Back(), key)) {
            return false;
        }
#ifndef NDEBUG
        distinctKeys.back().emplace_back(key);
#endif
        keyCopied = false;
        hasKey = true;
        keyWritten = true;
        return true;
    }

    // A value of a record's member written by `store`, which stores at a
    // place with room for `room` bytes and gives the end, or null where the
    // value takes the long way; gives whether it was written.
    template <class Store>
    bool RecordValue(std::size_t room, Store&& store) {
        if (!keyWritten || place != Place::Record || !out.HasRoom(room)) {
            return false;
        }
        char* const begin = out.End();
        char* const end = store(begin);
        if (end == nullptr) {
            return false;
        }
        out.Advance(static_cast<std::size_t>(end - begin));
        keyWritten = false;
        hasKey = false;
        return true;
    }

    [[gnu::noinline]] void Key(std::string_view name) {
        if (keyWritten) {
            TakeBackKey();
        }
        hasKey = true;
        if (place == Place::Record || place == Place::Object) {
            memberStart = out.Size();
            StartMember(open.Back(), name);
            keyWritten = true;
        } else {
            pendingKey.Truncate(0);
            pendingKey.Append(name);
        }
    }

    // The written key of the innermost object waits again, unwritten.
    [[gnu::noinline]] void TakeBackKey() {
        Level& top = open.Back();
        pendingKey.Truncate(0);
        if (top.place == Place::Record) {
            if (keyCopied) {
                pendingKey.Append(copiedKey.View());
            } else {
                // A plain key stands as it is between the first two quotes
                // of its member: the separator before it holds none.
                const std::string_view member = out.View().substr(memberStart);
                const std::size_t keyBegin = member.find('"') + 1;
                pendingKey.Append(member.substr(keyBegin, member.find('"', keyBegin) - keyBegin));
            }
#ifndef NDEBUG
            distinctKeys.back().pop_back();
#endif
            DropMemberText(top);
        } else if (top.replacing != kNone) {
            pendingKey.Append(KeyOf(members[top.replacing]));
            top.replacing = kNone;
        } else {
            const Member& member = members.back();
            pendingKey.Append(KeyOf(member));
            keyText.Truncate(member.keyBegin);
            members.pop_back();
            DropMemberText(top);
        }
        keyWritten = false;
    }

    // Takes the text of the member started at `memberStart` out again: the
    // object is empty once more unless a comma shows a member before it.
    void DropMemberText(Level& top) {
        top.empty = out.View()[memberStart] != ',';
        out.Truncate(memberStart);
    }

    // Starts a value at the place it goes: the root, the next array element,
    // or the member of the open object its key started. A value under a key
    // the object holds already is written after the rest, without its key,
    // and moved into the earlier member's place when it ends.
    void BeginValue() {
        // A key written into the innermost object is the place of the value.
        if (keyWritten) [[likely]] {
            keyWritten = false;
            hasKey = false;
            return;
        }
        if (place == Place::Array) {
            Separate(open.Back());
            return;
        }
        BeginOtherValue();
    }

    [[gnu::noinline]] void BeginOtherValue() {
        if (place == Place::Root) {
            if (started) {
                throw std::logic_error("JsonWriter: a second top-level value");
            }
            started = true;
            return;
        }
        if (!hasKey) {
            throw std::logic_error("JsonWriter: a value inside an object without a key");
        }
        hasKey = false;
        StartMember(open.Back(), pendingKey.View());
    }

    // The value just written into the innermost open level is complete;
    // only a free-form object's member keeps where its value ends.
    void EndValue() {
        if (place == Place::Object) [[unlikely]] {
            EndMemberValue();
        }
    }

    [[gnu::noinline]] void EndMemberValue() {
        Level& top = open.Back();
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

    [[gnu::noinline]] void Begin(Place kind) {
        BeginValue();
        out.Put(kind == Place::Array ? '[' : '{');
        Open(open.Push(), kind);
        if (!BreaksReach(indent)) {
            breaks.resize(2 + indent + 2 * kStore + 64, ' ');
        }
    }

    // A record or an array begun as a record's member or an array's
    // element, when the open levels and the text have room; gives whether
    // it was.
    bool BeginMember(Place kind) {
        const bool element = place == Place::Array;
        if (!(element || (place == Place::Record && keyWritten)) || !open.HasRoom() ||
            !out.HasRoom(BreakRoom(indent) + 1) || !BreaksReach(indent + indentStep)) {
            return false;
        }
        char* const begin = out.End();
        char* end = begin;
        if (element) {
            Level& top = open.Back();
            end = StoreBreak(begin, !top.empty, indent);
            top.empty = false;
        } else {
            keyWritten = false;
            hasKey = false;
        }
        *end++ = kind == Place::Array ? '[' : '{';
        out.Advance(static_cast<std::size_t>(end - begin));
        Open(open.PushInRoom(), kind);
        return true;
    }

    // Opens `level`, the slot of the level of `kind` begun now, its bracket
    // written. Only a free-form object's fields past `empty` are set: a
    // record or an array never reads them.
    void Open(Level& level, Place kind) {
        level.place = kind;
        level.empty = true;
        if (kind == Place::Object) {
            level.keysAscending = true;
            level.keyBits = 0;
            level.membersBegin = members.size();
            level.keyTextBegin = keyText.Size();
            level.replacing = kNone;
            level.replacementBegin = 0;
        }
#ifndef NDEBUG
        if (kind == Place::Record) {
            distinctKeys.emplace_back();
        }
#endif
        place = kind;
        indent += indentStep;
    }

    // Whether `breaks` holds the break before `spaces` of indent, with the
    // whole stores past it.
    bool BreaksReach(std::size_t spaces) const { return breaks.size() >= 2 + spaces + 2 * kStore; }

    // Stores the close of a level that was `empty` at the indent of the
    // level around it, in BreakRoom(indent) + 1 (an empty container stays
    // on one line); gives the end.
    char* StoreClose(char* to, bool empty, bool object) const {
        char* const end = empty ? to : StoreBreak(to, false, indent);
        *end = object ? '}' : ']';
        return end + 1;
    }

    // The end of a record or an array inside a level that keeps nothing of
    // its members, when no key waits to be taken back and the text has
    // room; gives whether it was.
    bool EndMember(bool object) {
        if (keyWritten || open.Size() < 2) {
            return false;
        }
        const Level& level = open.Back();
        const Place around = open[open.Size() - 2].place;
        const std::size_t spaces = indent - indentStep;
        if (level.place == Place::Object || (level.place != Place::Array) != object || around == Place::Object ||
            !out.HasRoom(BreakRoom(spaces) + 1)) {
            return false;
        }
        const bool empty = level.empty;
#ifndef NDEBUG
        if (level.place == Place::Record) {
            distinctKeys.pop_back();
        }
#endif
        open.Pop();
        place = around;
        indent = spaces;
        char* const begin = out.End();
        out.Advance(static_cast<std::size_t>(StoreClose(begin, empty, object) - begin));
        return true;
    }

    [[gnu::noinline]] void End(bool object) {
        if (open.Empty() || (open.Back().place != Place::Array) != object) {
            throw std::logic_error("JsonWriter: unbalanced end");
        }
        // A key without a value is no member; it waits for the next value.
        if (keyWritten) {
            TakeBackKey();
        }
        const Level& level = open.Back();
        const bool empty = level.empty;
#ifndef NDEBUG
        if (level.place == Place::Record) {
            distinctKeys.pop_back();
        }
#endif
        // Only a free-form object keeps members and their keys; every level
        // inside it has ended.
        if (level.place == Place::Object) {
            members.resize(level.membersBegin);
            keyText.Truncate(level.keyTextBegin);
        }
        open.Pop();
        place = open.Empty() ? Place::Root : open.Back().place;
        indent -= indentStep;
        char* const begin = out.Room(BreakRoom(indent) + 1);
        out.Advance(static_cast<std::size_t>(StoreClose(begin, empty, object) - begin));
        EndValue();
    }

    // A value written by `write` into `out`. `write` is taken by value, so
    // that a caller holding only what it writes hands it over in registers.
    template <class Write>
    [[gnu::noinline]] void Put(Write write) {
        BeginValue();
        write(out);
        EndValue();
    }

    // The text with every open container closed, as a document of the calls
    // so far reads.
    std::string Closed() const& {
        if (!started) {
            return "null";
        }
        if (open.Empty()) {
            return std::string(out.View());
        }
        Text copy = *this;
        return std::move(copy).Closed();
    }

    std::string Closed() && {
        if (!started) {
            return "null";
        }
        while (!open.Empty()) {
            End(open.Back().place != Place::Array);
        }
        return std::move(out).Take();
    }
};

}  // namespace

struct JsonWriter::Impl {
    Text text;
};

JsonWriter::JsonWriter(JsonForm form, std::size_t expectedSize) : impl_(std::make_unique<Impl>()) {
    impl_->text.SetForm(form);
    // An eighth more, so that a text a little longer than the last still fits.
    if (expectedSize > 0) {
        impl_->text.out.Reserve(expectedSize + expectedSize / 8 + 64);
    }
}
JsonWriter::~JsonWriter() = default;

void JsonWriter::BeginObject() {
    impl_->text.Begin(Text::Place::Object);
}
void JsonWriter::BeginRecord() {
    if (!impl_->text.BeginMember(Text::Place::Record)) {
        impl_->text.Begin(Text::Place::Record);
    }
}
void JsonWriter::EndObject() {
    if (!impl_->text.EndMember(true)) {
        impl_->text.End(true);
    }
}
void JsonWriter::BeginArray() {
    if (!impl_->text.BeginMember(Text::Place::Array)) {
        impl_->text.Begin(Text::Place::Array);
    }
}
void JsonWriter::EndArray() {
    if (!impl_->text.EndMember(false)) {
        impl_->text.End(false);
    }
}

void JsonWriter::Key(std::string_view name) {
    Text& text = impl_->text;
    if (!text.RecordKey(name)) {
        text.Key(name);
    }
}

void JsonWriter::Null() {
    impl_->text.Put([](Output& out) { out.Append("null"); });
}
void JsonWriter::Bool(bool value) {
    Text& text = impl_->text;
    const std::string_view word = value ? "true" : "false";
    const auto store = [word](char* at) {
        Copy(at, word.data(), word.size());
        return at + word.size();
    };
    if (!text.RecordValue(word.size(), store)) {
        text.Put([word](Output& out) { out.Append(word); });
    }
}

namespace {

template <class Number>
void WriteInteger(Text& text, Number value) {
    constexpr std::size_t kRoom = 24;
    const auto store = [value](char* at) { return std::to_chars(at, at + kRoom, value).ptr; };
    if (!text.RecordValue(kRoom, store)) {
        text.Put([store](Output& out) {
            char* const at = out.Room(kRoom);
            out.Advance(static_cast<std::size_t>(store(at) - at));
        });
    }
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
    impl_->text.Put([value](Output& out) {
        constexpr std::size_t kRoom = 64;
        char* at = out.Room(kRoom);
        char* end = nlohmann::detail::to_chars(at, at + kRoom, value);
        out.Advance(static_cast<std::size_t>(end - at));
    });
}

void JsonWriter::String(std::string_view value) {
    Text& text = impl_->text;
    if (!text.RecordValue(value.size() + 10, [value](char* at) { return StorePlainQuoted(at, value); })) {
        text.Put([value](Output& out) { AppendQuoted(out, value); });
    }
}

std::string JsonWriter::ToText() const& {
    return impl_->text.Closed();
}

std::string JsonWriter::ToText() && {
    return std::move(impl_->text).Closed();
}

}  // namespace vr::engine
