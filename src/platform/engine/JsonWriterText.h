#pragma once

// The text a JsonWriter writes, and its quoting: a growing text written
// through a pointer, and strings quoted as the JSON library quotes them, read
// and checked sixteen bytes at a time. Only JsonWriter.cpp includes this; its
// functions are inline so that its short ways stay without calls.

#include <nlohmann/json.hpp>
#include <simdjson.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace vr::engine::jsontext {

using Json = nlohmann::ordered_json;

template <class Word>
inline Word Load(const char* from) {
    Word word;
    std::memcpy(&word, from, sizeof word);
    return word;
}

template <class Word>
inline void Store(char* to, Word word) {
    std::memcpy(to, &word, sizeof word);
}

// Copies the `count` bytes, one to two words of them, as their first and
// their last word, which may overlap.
template <class Word>
inline void CopyHeadAndTail(char* to, const char* from, std::size_t count) {
    const auto head = Load<Word>(from);
    const auto tail = Load<Word>(from + count - sizeof(Word));
    Store(to, head);
    Store(to + count - sizeof(Word), tail);
}

// Copies a short piece, as most keys and runs of text are, in two stores
// that may overlap rather than by a call.
inline void Copy(char* to, const char* from, std::size_t count) {
    if (count >= 8 && count <= 16) {
        CopyHeadAndTail<std::uint64_t>(to, from, count);
    } else if (count >= 4 && count < 8) {
        CopyHeadAndTail<std::uint32_t>(to, from, count);
    } else if (count > 16) {
        std::memcpy(to, from, count);
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            to[i] = from[i];
        }
    }
}

// A growing text written through a pointer. The string is kept at its whole
// room, so a short piece costs a compare and a copy rather than a call; the
// end of the text and of its room are kept as pointers into it.
class Output {
public:
    Output() = default;
    Output(const Output& other) : text_(other.text_) { Rebase(other.Size()); }
    Output& operator=(const Output&) = delete;

    std::size_t Size() const { return static_cast<std::size_t>(end_ - text_.data()); }
    std::string_view View() const { return {text_.data(), Size()}; }

    void Reserve(std::size_t size) {
        if (text_.size() < size) {
            const std::size_t used = Size();
            text_.resize(size);
            Rebase(used);
        }
    }
    // Room for `count` more bytes at the end; Advance() takes what was written.
    bool HasRoom(std::size_t count) const { return static_cast<std::size_t>(limit_ - end_) >= count; }
    // The end of the text, where HasRoom() says how much may be written.
    char* End() { return end_; }
    char* Room(std::size_t count) {
        if (!HasRoom(count)) {
            Grow(count);
        }
        return end_;
    }
    void Advance(std::size_t count) { end_ += count; }
    void Put(char c) {
        *Room(1) = c;
        ++end_;
    }
    void Append(std::string_view piece) {
        Copy(Room(piece.size()), piece.data(), piece.size());
        end_ += piece.size();
    }
    void Truncate(std::size_t size) { end_ = text_.data() + size; }
    // `piece` must not lie in this text.
    void Replace(std::size_t at, std::size_t count, std::string_view piece) {
        if (piece.size() > count) {
            Room(piece.size() - count);
        }
        const std::size_t used = Size();
        char* data = text_.data();
        std::memmove(data + at + piece.size(), data + at + count, used - at - count);
        std::memcpy(data + at, piece.data(), piece.size());
        end_ = data + used - count + piece.size();
    }
    std::string Take() && {
        text_.resize(Size());
        return std::move(text_);
    }

private:
    void Rebase(std::size_t used) {
        end_ = text_.data() + used;
        limit_ = text_.data() + text_.size();
    }
    // Out of line, so that the short paths that call Room() stay short.
    [[gnu::noinline]] void Grow(std::size_t count) {
        const std::size_t used = Size();
        text_.resize(std::max(text_.size() * 2, used + count + 256));
        Rebase(used);
    }

    std::string text_;
    char* end_ = text_.data();
    char* limit_ = text_.data();
};

// Eight bytes of text read as one word: the first byte is the lowest.
static_assert(std::endian::native == std::endian::little);
inline constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
inline constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// Sixteen bytes of text, compared at once, and the same as two words.
using Bytes = signed char __attribute__((vector_size(16)));
using Words = std::uint64_t __attribute__((vector_size(16)));

inline Bytes BytesAt(const char* from) {
    Bytes bytes;
    std::memcpy(&bytes, from, sizeof bytes);
    return bytes;
}

inline Bytes BytesOf(std::uint64_t low, std::uint64_t high) {
    return std::bit_cast<Bytes>(Words{low, high});
}

// Whether any of the bytes is escaped, or is 0x80 or above and needs the
// UTF-8 check: as a signed byte, such a byte is below a space too.
inline bool NeedsCare(Bytes bytes) {
    const Words care = std::bit_cast<Words>((bytes < ' ') | (bytes == '"') | (bytes == '\\'));
    return (care[0] | care[1]) != 0;
}

// Where the first byte that the library escapes (a quote, a backslash, a
// control character) stands among the bytes, or 16 for none. A byte of 0x80
// and above is below a space as a signed byte, and is not escaped.
inline std::size_t FirstEscaped(Bytes bytes) {
    const Words escaped = std::bit_cast<Words>(((bytes < ' ') & (bytes >= 0)) | (bytes == '"') | (bytes == '\\'));
    if (escaped[0] != 0) {
        return static_cast<std::size_t>(std::countr_zero(escaped[0])) / 8;
    }
    if (escaped[1] != 0) {
        return 8 + static_cast<std::size_t>(std::countr_zero(escaped[1])) / 8;
    }
    return 16;
}

// Whether any byte is 0x80 or above.
inline bool AnyHigh(Bytes bytes) {
    const Words words = std::bit_cast<Words>(bytes);
    return ((words[0] | words[1]) & kHighBits) != 0;
}

// The eight bytes from `from`, or the `left` bytes there with spaces after
// them, read without a call.
[[gnu::always_inline]] inline std::uint64_t WordAt(const char* from, std::size_t left) {
    std::uint64_t word;
    if (left >= 8) {
        std::memcpy(&word, from, 8);
        return word;
    }
    if (left >= 4) {
        std::uint32_t head;
        std::uint32_t tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + left - 4, 4);
        word = head | (std::uint64_t{tail} << ((left - 4) * 8));
    } else {
        const auto byte = [&](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(from[i])} << (i * 8); };
        word = byte(0) | byte(left / 2) | byte(left - 1);
    }
    const std::uint64_t beyond = ~std::uint64_t{0} << (left * 8);
    return (word & ~beyond) | (kOnes * ' ' & beyond);
}

// The sixteen bytes from `from`, or the `left` bytes there (one at least)
// with spaces after them.
inline Bytes PaddedBytesAt(const char* from, std::size_t left) {
    if (left >= 16) {
        return BytesAt(from);
    }
    if (left > 8) {
        return BytesOf(Load<std::uint64_t>(from), WordAt(from + 8, left - 8));
    }
    return BytesOf(WordAt(from, left), kOnes * ' ');
}

// Stores at `to`, which has room for six bytes, a byte escaped as the
// library escapes it: its short forms, and \u00xx in lower case for the other
// control characters; gives the end.
inline char* StoreEscape(char* to, char c) {
    char shortForm;
    switch (c) {
        case '"': shortForm = '"'; break;
        case '\\': shortForm = '\\'; break;
        case '\b': shortForm = 'b'; break;
        case '\f': shortForm = 'f'; break;
        case '\n': shortForm = 'n'; break;
        case '\r': shortForm = 'r'; break;
        case '\t': shortForm = 't'; break;
        default: {
            constexpr char kHex[] = "0123456789abcdef";
            const auto byte = static_cast<unsigned char>(c);
            const char escape[] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 15]};
            std::memcpy(to, escape, sizeof escape);
            return to + sizeof escape;
        }
    }
    to[0] = '\\';
    to[1] = shortForm;
    return to + 2;
}

// The library's own quoting, which writes text that is not valid UTF-8 with
// replacement characters.
inline void AppendLibraryQuoted(Output& out, std::string_view text) {
    std::string quoted;
    nlohmann::detail::serializer<Json> serializer(nlohmann::detail::output_adapter<char, std::string>(quoted), ' ',
                                                  Json::error_handler_t::replace);
    serializer.dump(Json(std::string(text)), false, false, 0);
    out.Append(quoted);
}

// The text quoted piece by piece, from `start` where the short way stopped:
// the library's escapes, and text of 0x80 and above checked as UTF-8.
[[gnu::noinline]] inline void AppendEscapedQuoted(Output& out, std::string_view text, std::size_t start) {
    constexpr std::size_t kEscape = 6;
    out.Truncate(start);
    out.Put('"');
    // Every byte read, or'ed: no high bit, and the text is ASCII.
    Bytes read{};
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t left = text.size() - at;
        // Room for the piece stored whole and an escape after its part.
        char* const to = out.Room(sizeof(Bytes) + kEscape);
        const Bytes piece = PaddedBytesAt(text.data() + at, left);
        read |= piece;
        Store(to, piece);
        const std::size_t escaped = FirstEscaped(piece);
        if (escaped == 16) {
            const std::size_t run = std::min<std::size_t>(left, 16);
            out.Advance(run);
            at += run;
            continue;
        }
        out.Advance(static_cast<std::size_t>(StoreEscape(to + escaped, text[at + escaped]) - to));
        at += escaped + 1;
    }
    out.Put('"');
    if (AnyHigh(read) && !simdjson::validate_utf8(text.data(), text.size())) {
        out.Truncate(start);
        AppendLibraryQuoted(out, text);
    }
}

// Stores the text quoted at `to`, which has room for the text and 10 bytes
// more (the quotes, and the whole word its last bytes are stored with), and
// gives the end; or gives null for text that needs escapes or the UTF-8
// check. The text is read and compared as its first and its last pieces,
// which may overlap (keys and most values are under 32 bytes), and longer
// text piece by piece, the last one overlapping the one before.
[[gnu::always_inline]] inline char* StorePlainQuoted(char* to, std::string_view text) {
    const std::size_t size = text.size();
    const char* const from = text.data();
    to[0] = '"';
    if (size - 8 <= 8) {
        const auto head = Load<std::uint64_t>(from);
        const auto tail = Load<std::uint64_t>(from + size - 8);
        Store(to + 1, head);
        Store(to + 1 + size - 8, tail);
        if (NeedsCare(BytesOf(head, tail))) {
            return nullptr;
        }
    } else if (size - 4 < 4) {
        const auto head = Load<std::uint32_t>(from);
        const auto tail = Load<std::uint32_t>(from + size - 4);
        Store(to + 1, head);
        Store(to + 1 + size - 4, tail);
        if (NeedsCare(BytesOf(head | std::uint64_t{tail} << 32, kOnes * ' '))) {
            return nullptr;
        }
    } else if (size - 17 < 16) {
        const Bytes head = BytesAt(from);
        const Bytes tail = BytesAt(from + size - 16);
        Store(to + 1, head);
        Store(to + 1 + size - 16, tail);
        if (NeedsCare(head) || NeedsCare(tail)) {
            return nullptr;
        }
    } else if (size > 32) {
        for (std::size_t at = 0;; at += 16) {
            const bool last = at + 16 >= size;
            const std::size_t start = last ? size - 16 : at;
            const Bytes piece = BytesAt(from + start);
            Store(to + 1 + start, piece);
            if (NeedsCare(piece)) {
                return nullptr;
            }
            if (last) {
                break;
            }
        }
    } else if (size > 0) {
        const std::uint64_t word = WordAt(from, size);
        Store(to + 1, word);
        if (NeedsCare(BytesOf(word, kOnes * ' '))) {
            return nullptr;
        }
    }
    to[1 + size] = '"';
    return to + size + 2;
}

// The text quoted as the library quotes it: plain text stored in whole pieces
// as it is read, the library's escapes, and valid UTF-8 as it stands.
// Nearly every text is ASCII and needs no escape, and takes the short way.
inline void AppendQuoted(Output& out, std::string_view text) {
    const std::size_t start = out.Size();
    char* const to = out.Room(text.size() + 10);
    if (char* const end = StorePlainQuoted(to, text)) {
        out.Advance(static_cast<std::size_t>(end - to));
    } else {
        AppendEscapedQuoted(out, text, start);
    }
}

}  // namespace vr::engine::jsontext
