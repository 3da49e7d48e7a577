#include "platform/cloud/local/LostSubtrees.h"

#include <optional>
#include <string>

namespace vr::cloud::local {

namespace {

// The kinds of page of a tree keyed by a record (SQLite's file format).
constexpr unsigned char kInteriorPage = 0x02;
constexpr unsigned char kLeafPage = 0x0a;
// Deeper than this SQLite reports the tree as damaged.
constexpr int kMaxDepth = 20;

class Pages {
public:
    Pages(std::string_view image, std::size_t pageSize)
        : image_(image), pageSize_(pageSize), count_(pageSize ? image.size() / pageSize : 0) {
        // Byte 20 holds the bytes each page keeps for itself at its end.
        usable_ = image.size() > 20 && pageSize > static_cast<unsigned char>(image[20])
                      ? pageSize - static_cast<unsigned char>(image[20])
                      : 0;
    }

    bool Exists(std::uint32_t page) const { return page >= 1 && page <= count_; }
    std::size_t Usable() const { return usable_; }
    // The page's usable bytes; page 1 starts after the file's header.
    const unsigned char* Bytes(std::uint32_t page) const {
        return reinterpret_cast<const unsigned char*>(image_.data()) + (page - 1) * pageSize_;
    }
    static std::size_t HeaderAt(std::uint32_t page) { return page == 1 ? 100 : 0; }
    unsigned char Kind(std::uint32_t page) const { return Bytes(page)[HeaderAt(page)]; }
    std::size_t Count() const { return count_; }

private:
    std::string_view image_;
    std::size_t pageSize_;
    std::size_t count_;
    std::size_t usable_ = 0;
};

std::uint32_t Big32(const unsigned char* at) {
    return (std::uint32_t{at[0]} << 24) | (std::uint32_t{at[1]} << 16) | (std::uint32_t{at[2]} << 8) | at[3];
}

// SQLite's variable-length integer at `at`, read no further than end.
std::optional<std::uint64_t> Varint(const unsigned char* bytes, std::size_t& at, std::size_t end) {
    std::uint64_t value = 0;
    for (int i = 0; i < 9; ++i) {
        if (at >= end) {
            return std::nullopt;
        }
        const unsigned char c = bytes[at++];
        if (i == 8) {
            return (value << 8) | c;
        }
        value = (value << 7) | (c & 0x7f);
        if (c < 0x80) {
            return value;
        }
    }
    return std::nullopt;
}

struct Divider {
    std::uint32_t child;
    std::string key;
};

// The cells of an interior page in order, each divider strictly inside
// (lo, hi) and above the one before; none when any does not read cleanly.
std::optional<std::vector<Divider>> Dividers(const Pages& pages, std::uint32_t page, const std::string* lo,
                                             const std::string* hi) {
    const unsigned char* bytes = pages.Bytes(page);
    const std::size_t usable = pages.Usable();
    const std::size_t header = Pages::HeaderAt(page);
    if (usable < header + 12) {
        return std::nullopt;
    }
    const std::size_t cells = (std::size_t{bytes[header + 3]} << 8) | bytes[header + 4];
    const std::size_t pointersEnd = header + 12 + 2 * cells;
    if (cells == 0 || pointersEnd > usable) {
        return std::nullopt;
    }
    // How much of a payload lies on the page itself, by SQLite's rule.
    const std::size_t most = (usable - 12) * 64 / 255 - 23;
    const std::size_t least = (usable - 12) * 32 / 255 - 23;
    std::vector<Divider> dividers;
    dividers.reserve(cells + 1);
    for (std::size_t i = 0; i < cells; ++i) {
        const std::size_t pointer = header + 12 + 2 * i;
        std::size_t at = (std::size_t{bytes[pointer]} << 8) | bytes[pointer + 1];
        if (at < pointersEnd || at + 4 > usable) {
            return std::nullopt;
        }
        const std::uint32_t child = Big32(bytes + at);
        at += 4;
        const auto payload = Varint(bytes, at, usable);
        if (!payload) {
            return std::nullopt;
        }
        std::size_t local = static_cast<std::size_t>(*payload);
        if (*payload > most) {
            const std::size_t spilled = least + static_cast<std::size_t>((*payload - least) % (usable - 4));
            local = spilled <= most ? spilled : least;
        }
        if (local > usable - at) {
            return std::nullopt;
        }
        const std::size_t record = at;
        const std::size_t localEnd = at + local;
        const auto headerSize = Varint(bytes, at, localEnd);
        const std::size_t headerEnd = at;
        const auto firstType = Varint(bytes, at, localEnd);
        // The key is the first column, a text: an odd serial type from 13.
        if (!headerSize || !firstType || *firstType < 13 || *firstType % 2 == 0 || *headerSize < headerEnd - record ||
            *headerSize > local || at > record + *headerSize) {
            return std::nullopt;
        }
        const std::size_t length = static_cast<std::size_t>((*firstType - 13) / 2);
        const std::size_t keyAt = record + static_cast<std::size_t>(*headerSize);
        if (length > localEnd - keyAt) {
            return std::nullopt;  // a key that goes on in another page: its end is not known here
        }
        std::string key(reinterpret_cast<const char*>(bytes + keyAt), length);
        const std::string* before = dividers.empty() ? lo : &dividers.back().key;
        if ((before && key <= *before) || (hi && key >= *hi)) {
            return std::nullopt;
        }
        dividers.push_back({child, std::move(key)});
    }
    dividers.push_back({Big32(bytes + header + 8), std::string()});
    return dividers;
}

void Walk(const Pages& pages, std::uint32_t page, const std::string* lo, const std::string* hi, int depth,
          std::vector<bool>& seen, std::vector<UnreadableKeys>& lost) {
    const auto range = [&] {
        return UnreadableKeys{lo ? std::optional<std::string>(*lo) : std::nullopt,
                              hi ? std::optional<std::string>(*hi) : std::nullopt};
    };
    if (!pages.Exists(page)) {
        lost.push_back(range());
        return;
    }
    const unsigned char kind = pages.Kind(page);
    if (kind == kLeafPage) {
        return;
    }
    if (kind != kInteriorPage) {
        lost.push_back(range());
        return;
    }
    // A page met twice or too deep: the tree is damaged in a way its pages
    // do not show, and the keys below are left to the scan to try.
    if (seen[page] || depth >= kMaxDepth) {
        return;
    }
    seen[page] = true;
    const auto dividers = Dividers(pages, page, lo, hi);
    if (!dividers) {
        return;
    }
    const std::string* from = lo;
    for (std::size_t i = 0; i < dividers->size(); ++i) {
        const bool last = i + 1 == dividers->size();
        const std::string* to = last ? hi : &(*dividers)[i].key;
        Walk(pages, (*dividers)[i].child, from, to, depth + 1, seen, lost);
        from = to;
    }
}

}  // namespace

std::vector<UnreadableKeys> LostSubtrees(std::string_view image, std::size_t pageSize, std::uint32_t root) {
    std::vector<UnreadableKeys> lost;
    const Pages pages(image, pageSize);
    // A page this small cannot hold the dividers' rule of the format.
    if (pages.Usable() < 480) {
        return lost;
    }
    std::vector<bool> seen(pages.Count() + 1, false);
    Walk(pages, root, nullptr, nullptr, 0, seen, lost);
    return lost;
}

}  // namespace vr::cloud::local
