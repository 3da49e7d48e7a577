#include "platform/cloud/local/NodeStore.h"

#include "platform/cloud/CloudJson.h"
#include "platform/cloud/local/LostSubtrees.h"
#include "platform/engine/Log.h"

#include <sqlite3.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <algorithm>
#include <cstring>
#include <utility>

namespace vr::cloud::local {

using nlohmann::json;

namespace {

enum Kind : int { kBool = 1, kInteger = 2, kUnsigned = 3, kDouble = 4, kText = 5 };

std::string KeyOf(const NodeStore::Path& path) {
    return cloudjson::JoinPath(path);
}

bool IsDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool IsUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        // Stored paths and texts are mostly ASCII: eight such bytes at a time.
        if (std::uint64_t eight = 0; i + 8 <= text.size()) {
            std::memcpy(&eight, text.data() + i, 8);
            if ((eight & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        std::uint32_t point = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xe0) == 0xc0) {
            extra = 1;
            point = c & 0x1f;
        } else if ((c & 0xf0) == 0xe0) {
            extra = 2;
            point = c & 0x0f;
        } else if ((c & 0xf8) == 0xf0) {
            extra = 3;
            point = c & 0x07;
        } else {
            return false;
        }
        if (i + extra >= text.size()) {
            return false;
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0) != 0x80) {
                return false;
            }
            point = (point << 6) | (next & 0x3f);
        }
        // Overlong forms, surrogates and points past the last one.
        static constexpr std::uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        if (point < kLeast[extra] || point > 0x10ffff || (point >= 0xd800 && point <= 0xdfff)) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

// The first key above every key that begins with prefix + "/" or is prefix.
std::string PastSubtree(std::string_view prefix) {
    return std::string(prefix) + "0";
}

}  // namespace

namespace {

// The value itself, or only its JSON type where that is all a caller reads
// (the open's scan of every row), with the same checks.
template <bool kValue>
using DecodeResult = std::optional<std::conditional_t<kValue, json, json::value_t>>;

template <bool kValue, class Make>
DecodeResult<kValue> Made(json::value_t type, Make make) {
    if constexpr (kValue) {
        return make();
    } else {
        return type;
    }
}

// A cell as a StoredCell holds it, or where SQLite holds it, without a copy.
struct CellView {
    StoredCell::Type type = StoredCell::Type::Null;
    std::int64_t integer = 0;
    double real = 0.0;
    std::string_view bytes;
};

CellView ViewOf(const StoredCell& cell) {
    return CellView{cell.type, cell.integer, cell.real, cell.bytes};
}

template <bool kValue>
DecodeResult<kValue> Decode(std::string_view path, const CellView& kind, const CellView& value, std::string& why) {
    using Type = StoredCell::Type;
    if (!IsUtf8(path)) {
        why = "the path is not UTF-8 text";
        return std::nullopt;
    }
    std::size_t keys = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        const std::string_view key = path.substr(
            start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!cloudjson::IsValidKey(key)) {
            why = "the path holds an invalid key";
            return std::nullopt;
        }
        if (++keys > cloudjson::kMaxDepth) {
            why = "the path is deeper than " + std::to_string(cloudjson::kMaxDepth) + " keys";
            return std::nullopt;
        }
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    if (kind.type != Type::Integer) {
        why = "the kind is not a number";
        return std::nullopt;
    }
    switch (kind.integer) {
        case kBool:
            if (value.type == Type::Integer && (value.integer == 0 || value.integer == 1)) {
                return Made<kValue>(json::value_t::boolean, [&] { return json(value.integer == 1); });
            }
            why = "a bool that is neither 0 nor 1";
            return std::nullopt;
        case kInteger:
            if (value.type == Type::Integer) {
                return Made<kValue>(json::value_t::number_integer, [&] { return json(value.integer); });
            }
            why = "an integer that is not one";
            return std::nullopt;
        case kUnsigned: {
            std::uint64_t parsed = 0;
            const char* begin = value.bytes.data();
            const char* end = begin + value.bytes.size();
            const auto [at, error] = std::from_chars(begin, end, parsed);
            if (value.type == Type::Text && error == std::errc() && at == end && !value.bytes.empty() &&
                value.bytes.front() != '0' && parsed > static_cast<std::uint64_t>(INT64_MAX)) {
                return Made<kValue>(json::value_t::number_unsigned, [&] { return json(parsed); });
            }
            why = "a large integer that does not parse";
            return std::nullopt;
        }
        case kDouble:
            if (value.type == Type::Real && std::isfinite(value.real)) {
                return Made<kValue>(json::value_t::number_float, [&] { return json(value.real); });
            }
            if (value.type == Type::Integer) {
                return Made<kValue>(json::value_t::number_float,
                                    [&] { return json(static_cast<double>(value.integer)); });
            }
            why = "a number that is not a finite one";
            return std::nullopt;
        case kText:
            if (value.type == Type::Text && IsUtf8(value.bytes)) {
                return Made<kValue>(json::value_t::string, [&] { return json(std::string(value.bytes)); });
            }
            why = "a text that is not UTF-8 text";
            return std::nullopt;
        default:
            why = "an unknown kind " + std::to_string(kind.integer);
            return std::nullopt;
    }
}

}  // namespace

std::optional<json> DecodeRow(const StoredRow& row, std::string& why) {
    return Decode<true>(row.path, ViewOf(row.kind), ViewOf(row.value), why);
}

std::optional<json::value_t> DecodedType(const StoredRow& row, std::string& why) {
    return Decode<false>(row.path, ViewOf(row.kind), ViewOf(row.value), why);
}

class NodeStore::Statement {
public:
    Statement(const NodeStore& store, sqlite3* db, const char* sql) : store_(store) {
        const int code = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
        if (code != SQLITE_OK) {
            store_.Fail(std::string("cannot prepare \"") + sql + "\"", code);
        }
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, std::string_view text) {
        Check(sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& Bind(int index, std::int64_t value) {
        Check(sqlite3_bind_int64(stmt_, index, value));
        return *this;
    }
    Statement& Bind(int index, double value) {
        Check(sqlite3_bind_double(stmt_, index, value));
        return *this;
    }
    // True while a row is there.
    bool Step() {
        const int code = sqlite3_step(stmt_);
        if (code == SQLITE_ROW) {
            return true;
        }
        if (code != SQLITE_DONE) {
            const int failure = code;
            sqlite3_reset(stmt_);
            store_.Fail("a database statement failed", failure);
        }
        return false;
    }
    // Step, with a page that cannot be read told apart instead of thrown: a
    // scan of a damaged file meets one at every lost page it resumes in.
    enum class Stepped { Row, Done, Damaged };
    Stepped StepUnlessDamaged() {
        const int code = sqlite3_step(stmt_);
        if (code == SQLITE_ROW) {
            return Stepped::Row;
        }
        if (code == SQLITE_DONE) {
            return Stepped::Done;
        }
        sqlite3_reset(stmt_);
        if (IsDamage(code)) {
            return Stepped::Damaged;
        }
        store_.Fail("a database statement failed", code);
    }
    void Run() {
        Step();
        Reset();
    }
    void Reset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    std::string_view Text(int column) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return text ? std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                    : std::string_view();
    }
    std::int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
    double Double(int column) const { return sqlite3_column_double(stmt_, column); }

    // The cell where SQLite holds it, valid until the next step.
    CellView View(int column) const {
        CellView cell;
        switch (sqlite3_column_type(stmt_, column)) {
            case SQLITE_INTEGER:
                cell.type = StoredCell::Type::Integer;
                cell.integer = Int(column);
                break;
            case SQLITE_FLOAT:
                cell.type = StoredCell::Type::Real;
                cell.real = Double(column);
                break;
            case SQLITE_TEXT:
                cell.type = StoredCell::Type::Text;
                cell.bytes = Text(column);
                break;
            case SQLITE_BLOB: {
                cell.type = StoredCell::Type::Blob;
                const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
                cell.bytes = data ? std::string_view(data, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                                  : std::string_view();
                break;
            }
            default:
                break;
        }
        return cell;
    }
    StoredCell Cell(int column) const {
        const CellView view = View(column);
        StoredCell cell;
        cell.type = view.type;
        cell.integer = view.integer;
        cell.real = view.real;
        cell.bytes = std::string(view.bytes);
        return cell;
    }
    // The JSON type of the row in the columns from `at`, discarded when it does not decode.
    json::value_t TypeOf(int at) const {
        std::string why;
        const auto type = Decode<false>(Text(at), View(at + 1), View(at + 2), why);
        return type ? *type : json::value_t::discarded;
    }
    // The row whose path, kind and value are in the columns from `at`.
    StoredRow Row(int at) const { return StoredRow{std::string(Text(at)), Cell(at + 1), Cell(at + 2)}; }

    Statement& Bind(int index, const StoredCell& cell) {
        switch (cell.type) {
            case StoredCell::Type::Integer:
                return Bind(index, cell.integer);
            case StoredCell::Type::Real:
                return Bind(index, cell.real);
            case StoredCell::Type::Text:
                return Bind(index, std::string_view(cell.bytes));
            case StoredCell::Type::Blob:
                Check(sqlite3_bind_blob(stmt_, index, cell.bytes.data(), static_cast<int>(cell.bytes.size()),
                                        SQLITE_TRANSIENT));
                return *this;
            case StoredCell::Type::Null:
                break;
        }
        Check(sqlite3_bind_null(stmt_, index));
        return *this;
    }

private:
    void Check(int code) {
        if (code != SQLITE_OK) {
            store_.Fail("cannot bind a database value", code);
        }
    }

    const NodeStore& store_;
    sqlite3_stmt* stmt_ = nullptr;
};

NodeStore::NodeStore(const std::filesystem::path& file) {
    const std::string name = file.empty() ? std::string(":memory:") : file.string();
    const int code = sqlite3_open_v2(
        name.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code != SQLITE_OK) {
        const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        sqlite3_close(db_);
        db_ = nullptr;
        throw NodeStoreError("cannot open " + name + ": " + message, IsDamage(code));
    }
    try {
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, 2000);
        // Reading the schema is the first touch of the file: a file that is
        // not a database fails here.
        Execute("PRAGMA journal_mode=WAL");
        // In write-ahead mode FULL flushes the log on every commit, so a
        // completed write survives a power loss.
        Execute("PRAGMA synchronous=FULL");
    } catch (...) {
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

NodeStore::~NodeStore() {
    selectLeaf_.reset();
    selectRange_.reset();
    anyBelow_.reset();
    deleteLeaf_.reset();
    deleteRange_.reset();
    insert_.reset();
    selectMeta_.reset();
    upsertMeta_.reset();
    keyAfter_.reset();
    firstKey_.reset();
    if (db_ && !sqlite3_get_autocommit(db_)) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db_);
}

void NodeStore::Fail(const std::string& what, int code) const {
    const std::string detail = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    throw NodeStoreError(what + ": " + detail, IsDamage(code));
}

void NodeStore::Execute(const char* sql) {
    char* error = nullptr;
    const int code = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
    if (code != SQLITE_OK) {
        const std::string detail = error ? error : sqlite3_errstr(code);
        sqlite3_free(error);
        throw NodeStoreError(std::string(sql) + ": " + detail, IsDamage(code));
    }
}

NodeStore::Statement& NodeStore::Prepared(std::unique_ptr<Statement>& slot, const char* sql) {
    if (!slot) {
        slot = std::make_unique<Statement>(*this, db_, sql);
    }
    return *slot;
}

bool NodeStore::IsInitialised() {
    Statement check(*this, db_, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'meta'");
    if (!check.Step()) {
        return false;
    }
    check.Reset();
    return Meta("initialised").has_value();
}

void NodeStore::Initialise() {
    Execute(
        "CREATE TABLE IF NOT EXISTS nodes (path TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) "
        "WITHOUT ROWID");
    Execute(
        "CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID");
    SetMeta("initialised", "1");
}

std::optional<json> NodeStore::LeafAt(const Path& path) {
    auto& select = Prepared(selectLeaf_, "SELECT path, kind, value FROM nodes WHERE path = ?1");
    select.Bind(1, KeyOf(path));
    std::optional<json> leaf;
    if (select.Step()) {
        leaf = Decoded(select.Row(0));
    }
    select.Reset();
    return leaf;
}

bool NodeStore::HasBelow(const Path& path) {
    auto& any = Prepared(anyBelow_, "SELECT 1 FROM nodes WHERE path >= ?1 AND path < ?2 LIMIT 1");
    const std::string key = KeyOf(path);
    if (path.empty()) {
        any.Bind(1, std::string_view("")).Bind(2, std::string_view("\xff"));
    } else {
        any.Bind(1, key + "/").Bind(2, key + "0");
    }
    const bool found = any.Step();
    any.Reset();
    return found;
}

json NodeStore::Read(const Path& path) {
    if (!path.empty()) {
        if (auto leaf = LeafAt(path)) {
            return std::move(*leaf);
        }
    }
    auto& range =
        Prepared(selectRange_, "SELECT path, kind, value FROM nodes WHERE path >= ?1 AND path < ?2");
    const std::string key = KeyOf(path);
    const std::size_t skip = path.empty() ? 0 : key.size() + 1;
    if (path.empty()) {
        range.Bind(1, std::string_view("")).Bind(2, std::string_view("\xff"));
    } else {
        range.Bind(1, key + "/").Bind(2, key + "0");
    }
    json out;
    try {
        while (range.Step()) {
            auto value = Decoded(range.Row(0));
            if (!value) {
                continue;
            }
            const std::string_view rest = range.Text(0).substr(skip);
            json* node = &out;
            std::size_t start = 0;
            while (true) {
                const std::size_t slash = rest.find('/', start);
                if (!node->is_object()) {
                    *node = json::object();
                }
                node = &(*node)[std::string(rest.substr(start, slash - start))];
                if (slash == std::string_view::npos) {
                    break;
                }
                start = slash + 1;
            }
            *node = std::move(*value);
        }
    } catch (...) {
        range.Reset();
        throw;
    }
    range.Reset();
    return out;
}

void NodeStore::InsertLeaves(const std::string& key, const json& value) {
    auto& insert = Prepared(insert_, "INSERT OR REPLACE INTO nodes (path, kind, value) VALUES (?1, ?2, ?3)");
    // An explicit stack: a value may be as deep as the database allows.
    std::vector<std::pair<std::string, const json*>> pending{{key, &value}};
    while (!pending.empty()) {
        auto [at, node] = std::move(pending.back());
        pending.pop_back();
        if (node->is_object()) {
            for (const auto& item : node->items()) {
                pending.emplace_back(at.empty() ? item.key() : at + "/" + item.key(), &item.value());
            }
            continue;
        }
        if (node->is_null()) {
            continue;
        }
        insert.Bind(1, at);
        if (node->is_boolean()) {
            insert.Bind(2, std::int64_t{kBool}).Bind(3, std::int64_t{node->get<bool>() ? 1 : 0});
        } else if (node->is_number_unsigned() &&
                   node->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
            insert.Bind(2, std::int64_t{kUnsigned}).Bind(3, std::to_string(node->get<std::uint64_t>()));
        } else if (node->is_number_integer()) {
            insert.Bind(2, std::int64_t{kInteger}).Bind(3, node->get<std::int64_t>());
        } else if (node->is_number_float()) {
            insert.Bind(2, std::int64_t{kDouble}).Bind(3, node->get<double>());
        } else {
            insert.Bind(2, std::int64_t{kText}).Bind(3, node->get_ref<const std::string&>());
        }
        insert.Run();
    }
}

void NodeStore::Replace(const Path& path, const json& value) {
    auto& leaf = Prepared(deleteLeaf_, "DELETE FROM nodes WHERE path = ?1");
    auto& range = Prepared(deleteRange_, "DELETE FROM nodes WHERE path >= ?1 AND path < ?2");
    const std::string key = KeyOf(path);
    if (path.empty()) {
        range.Bind(1, std::string_view("")).Bind(2, std::string_view("\xff")).Run();
    } else {
        leaf.Bind(1, key).Run();
        range.Bind(1, key + "/").Bind(2, key + "0").Run();
        if (!value.is_null()) {
            Path above;
            for (std::size_t i = 0; i + 1 < path.size(); ++i) {
                above.push_back(path[i]);
                leaf.Bind(1, KeyOf(above)).Run();
            }
        }
    }
    if (!value.is_null() && (!path.empty() || value.is_object())) {
        InsertLeaves(key, value);
    }
}

std::optional<json> NodeStore::Decoded(const StoredRow& row) const {
    std::string why;
    auto value = DecodeRow(row, why);
    if (!value) {
        // The open sets such rows aside; one here is left out of what is read.
        engine::Log::Error("Local cloud: database row \"" + row.path.substr(0, 200) + "\" is damaged (" +
                           why + "); left out.");
    }
    return value;
}

std::unique_ptr<NodeStore> NodeStore::FromImage(std::string_view image) {
    std::unique_ptr<NodeStore> store(new NodeStore());
    if (sqlite3_open_v2(":memory:", &store->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        store->Fail("cannot open an in-memory database", SQLITE_CANTOPEN);
    }
    sqlite3_extended_result_codes(store->db_, 1);
    auto* bytes = static_cast<unsigned char*>(sqlite3_malloc64(image.size()));
    if (!bytes && !image.empty()) {
        store->Fail("cannot hold a database copy", SQLITE_NOMEM);
    }
    if (!image.empty()) {
        std::memcpy(bytes, image.data(), image.size());
    }
    const int code = sqlite3_deserialize(store->db_, "main", bytes, static_cast<sqlite3_int64>(image.size()),
                                         static_cast<sqlite3_int64>(image.size()),
                                         SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE);
    if (code != SQLITE_OK) {
        store->Fail("cannot read a database copy", code);
    }
    return store;
}

namespace {

// Bytes 18 and 19 of a database file name its journal: 1 (rollback) makes the
// file whole without a log beside it, as a write-ahead database's would need.
constexpr std::size_t kJournalByte = 18;

}  // namespace

std::string NodeStore::Image() {
    sqlite3_int64 size = 0;
    // A database in memory lends its own bytes: copied once, not twice.
    std::string image;
    if (const unsigned char* held = sqlite3_serialize(db_, "main", &size, SQLITE_SERIALIZE_NOCOPY)) {
        image.assign(reinterpret_cast<const char*>(held), static_cast<std::size_t>(size));
    } else {
        unsigned char* bytes = sqlite3_serialize(db_, "main", &size, 0);
        if (!bytes) {
            Fail("cannot copy the database", SQLITE_NOMEM);
        }
        image.assign(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
        sqlite3_free(bytes);
    }
    if (image.size() > kJournalByte + 1) {
        image[kJournalByte] = 1;
        image[kJournalByte + 1] = 1;
    }
    return image;
}

std::string_view NodeStore::LentImage() const {
    sqlite3_int64 size = 0;
    const unsigned char* held = sqlite3_serialize(db_, "main", &size, SQLITE_SERIALIZE_NOCOPY);
    if (!held || static_cast<std::size_t>(size) <= kJournalByte + 1 || held[kJournalByte] != 1 ||
        held[kJournalByte + 1] != 1) {
        return {};
    }
    return {reinterpret_cast<const char*>(held), static_cast<std::size_t>(size)};
}

std::string NodeStore::Check() {
    Statement check(*this, db_, "PRAGMA quick_check(20)");
    std::string found;
    while (check.Step()) {
        const auto line = check.Text(0);
        if (line != "ok") {
            found += (found.empty() ? "" : "; ") + std::string(line);
        }
    }
    return found;
}

namespace {

template <class PathAt, class TypeAt>
std::vector<std::size_t> NoLeafRowsOf(std::size_t count, PathAt pathAt, TypeAt typeAt) {
    // Leaves that rows still to come may lie below, to find a value with rows
    // below it: keys come in order, so a leaf's descendants follow it, and
    // once a key passes them all it can have no more. Each leaf on the stack
    // lies below or before the range of the one under it.
    std::vector<std::size_t> damaged;
    std::vector<std::size_t> openLeaves;
    for (std::size_t at = 0; at < count; ++at) {
        if (typeAt(at) == json::value_t::discarded) {
            damaged.push_back(at);
            continue;
        }
        const std::string_view path = pathAt(at);
        // What follows a leaf's key: '/' below it, a smaller byte before its range, else past it.
        const auto next = [&](std::size_t leaf) -> int {
            const std::string_view key = pathAt(leaf);
            if (path.size() <= key.size() || path.compare(0, key.size(), key) != 0) {
                return 1;
            }
            return path[key.size()] == '/' ? 0 : (path[key.size()] < '/' ? -1 : 1);
        };
        while (!openLeaves.empty() && next(openLeaves.back()) > 0) {
            openLeaves.pop_back();
        }
        std::erase_if(openLeaves, [&](std::size_t leaf) {
            if (next(leaf) != 0) {
                return false;
            }
            damaged.push_back(leaf);
            return true;
        });
        openLeaves.push_back(at);
    }
    std::sort(damaged.begin(), damaged.end());
    damaged.erase(std::unique(damaged.begin(), damaged.end()), damaged.end());
    return damaged;
}

}  // namespace

std::vector<std::size_t> NoLeafRows(const std::vector<StoredRow>& rows, const std::vector<json::value_t>& types) {
    return NoLeafRowsOf(
        rows.size(), [&](std::size_t i) -> const std::string& { return rows[i].path; },
        [&](std::size_t i) { return types[i]; });
}

std::vector<std::size_t> NoLeafRows(const ScanLeaves& keys) {
    return NoLeafRowsOf(
        keys.size(), [&](std::size_t i) -> const std::string& { return keys[i].first; },
        [&](std::size_t i) { return keys[i].second; });
}

namespace {

// The lost range that holds every key past at (none: from the first key) up
// to its end, if one does: at lies on its start or within it.
const UnreadableKeys* LostRangeAt(const std::vector<UnreadableKeys>& lost, const std::string* at) {
    // In key order, so the candidate is the last range that starts at or before at.
    const auto after = std::partition_point(lost.begin(), lost.end(), [&](const UnreadableKeys& range) {
        return !range.after || (at && *range.after <= *at);
    });
    if (after == lost.begin()) {
        return nullptr;
    }
    const UnreadableKeys& range = *std::prev(after);
    if (range.after && !at) {
        return nullptr;
    }
    return !range.before || !at || *at < *range.before ? &range : nullptr;
}

}  // namespace

std::vector<UnreadableKeys> NodeStore::LostRanges() {
    try {
        Statement root(*this, db_, "SELECT rootpage FROM sqlite_schema WHERE type = 'table' AND name = 'nodes'");
        if (!root.Step()) {
            return {};
        }
        const std::int64_t page = root.Int(0);
        root.Reset();
        Statement size(*this, db_, "PRAGMA page_size");
        const std::int64_t pageSize = size.Step() ? size.Int(0) : 0;
        size.Reset();
        // Through SQLite's own reads, so pages still in the log count as it sees them.
        sqlite3_int64 bytes = 0;
        const std::unique_ptr<unsigned char, decltype(&sqlite3_free)> image(sqlite3_serialize(db_, "main", &bytes, 0),
                                                                            &sqlite3_free);
        if (!image || page <= 0 || page > UINT32_MAX || pageSize <= 0) {
            return {};
        }
        return LostSubtrees(std::string_view(reinterpret_cast<const char*>(image.get()), static_cast<std::size_t>(bytes)),
                            static_cast<std::size_t>(pageSize), static_cast<std::uint32_t>(page));
    } catch (const NodeStoreError& e) {
        engine::Log::Warning(std::string("Local cloud: the damaged database's pages do not show where its lost rows "
                                         "end (") +
                             e.what() + "); every key known is tried.");
        return {};
    }
}

ScanResult NodeStore::Scan(std::vector<std::string> resumeAt, bool keepRows, const ResumeAfter& moreResume,
                           Visitor* visitor) {
    ScanResult result;
    // Sorted once: a damaged file may stop the scan at every page.
    std::vector<std::string>& sortedResume = resumeAt;
    if (!std::is_sorted(sortedResume.begin(), sortedResume.end())) {
        std::sort(sortedResume.begin(), sortedResume.end());
    }
    std::size_t pointAt = 0;  // the first resume point not yet behind the scan
    std::vector<json::value_t> types;  // by row; discarded when it does not decode
    // Without keepRows, the key of every row read, and the rows themselves
    // only where they do not decode: most rows are never copied whole.
    std::vector<std::string> keys;
    std::vector<std::pair<std::size_t, StoredRow>> undecoded;
    // The last key read is the last row's: every key read is kept until the end.
    std::string lastVisited;  // a visitor's scan keeps nothing else
    const auto lastKey = [&]() -> const std::string* {
        if (visitor) {
            return result.count ? &lastVisited : nullptr;
        }
        if (keepRows) {
            return result.rows.empty() ? nullptr : &result.rows.back().path;
        }
        return keys.empty() ? nullptr : &keys.back();
    };
    // The ends of the subtrees of the last key and its ancestors, made once
    // for each last key however many resumes fail after it.
    std::vector<std::string> pastAncestors;
    std::size_t pastAncestorsOf = 0;  // rows read when they were made
    std::optional<std::string> from;  // where to go on; none: from the first key
    bool fromUnreadable = false;
    std::optional<std::vector<UnreadableKeys>> lostSubtrees;  // read at the first lost page
    // A damaged file may stop the scan at every page and each resume point of
    // a lost page fails in turn: the statements are prepared once and the
    // whole scan is one read transaction, so a resume costs a seek, not a
    // parse and a lock of the file.
    const bool ownTransaction = !InTransaction();
    if (ownTransaction) {
        Execute("BEGIN");
    }
    struct EndRead {
        NodeStore& store;
        bool own;
        ~EndRead() {
            if (own && store.InTransaction()) {
                sqlite3_exec(store.db_, "COMMIT", nullptr, nullptr, nullptr);
            }
        }
    } endRead{*this, ownTransaction};
    Statement fromFirst(*this, db_, "SELECT path, kind, value FROM nodes ORDER BY path");
    Statement fromKey(*this, db_, "SELECT path, kind, value FROM nodes WHERE path >= ?1 ORDER BY path");
    // The last row at or before a key, found from its right.
    Statement atOrBefore(*this, db_,
                         "SELECT path, kind, value FROM nodes WHERE path <= ?1 ORDER BY path DESC LIMIT 1");
    const auto take = [&](const Statement& at) {
        const std::string_view path = at.Text(0);
        if (const std::string* last = lastKey(); last && path <= *last) {
            return;  // a damaged tree may hand a key back again
        }
        const bool lostBefore = fromUnreadable;
        if (fromUnreadable) {
            result.unreadable.back().before = std::string(path);
            fromUnreadable = false;
        }
        ++result.count;
        const json::value_t type = at.TypeOf(0);
        if (visitor) {
            lastVisited.assign(path);
            visitor->Row(Scanned(at, path), type, lostBefore);
            return;
        }
        types.push_back(type);
        if (keepRows) {
            result.rows.push_back(at.Row(0));
            return;
        }
        if (type == json::value_t::discarded) {
            undecoded.emplace_back(keys.size(), at.Row(0));
        }
        keys.emplace_back(path);
    };
    while (true) {
        bool ended = false;
        {
            Statement& scan = from ? fromKey : fromFirst;
            scan.Reset();
            if (from) {
                scan.Bind(1, std::string_view(*from));
            }
            Statement::Stepped stepped;
            while ((stepped = scan.StepUnlessDamaged()) == Statement::Stepped::Row) {
                take(scan);
            }
            ended = stepped == Statement::Stepped::Done;
        }
        if (ended) {
            if (fromUnreadable) {
                result.unreadable.back().before.reset();
            }
            break;
        }
        // A page could not be read: go on past it.
        const std::string* last = lastKey();
        if (!fromUnreadable) {
            result.unreadable.push_back({last ? std::optional<std::string>(*last) : std::nullopt, std::nullopt});
            fromUnreadable = true;
        }
        // The first key past both the last key read and the last start: the
        // end of the subtree of the last key or of one of its ancestors, or
        // the next resume point.
        const auto past = [&](const std::string& candidate) {
            return (!last || candidate > *last) && (!from || candidate > *from);
        };
        if (last && (pastAncestors.empty() || pastAncestorsOf != result.count)) {
            pastAncestors.clear();
            pastAncestorsOf = result.count;
            for (std::string_view above = *last; !above.empty();) {
                pastAncestors.push_back(PastSubtree(above));
                const auto slash = above.rfind('/');
                above = slash == std::string_view::npos ? std::string_view() : above.substr(0, slash);
            }
        }
        // Where the file's own pages show the lost page's whole range, the scan
        // goes on at its end at once instead of failing at each of its keys.
        if (!lostSubtrees) {
            lostSubtrees = LostRanges();
        }
        const std::string* at = from && (!last || *from > *last) ? &*from : last;
        if (const UnreadableKeys* subtree = LostRangeAt(*lostSubtrees, at)) {
            if (!subtree->before) {
                break;  // the rest of the tree lies under it
            }
            // The range's end is a divider of the page above, a row of its own.
            // A seek from a key goes down to the left of an equal divider, into
            // the lost page: the divider is read from its right, and the scan
            // goes on just past it.
            const std::string end = *subtree->before;
            atOrBefore.Reset();
            atOrBefore.Bind(1, std::string_view(end));
            if (atOrBefore.StepUnlessDamaged() == Statement::Stepped::Row && atOrBefore.Text(0) == end) {
                take(atOrBefore);
            }
            atOrBefore.Reset();
            from = end + '\0';
            continue;
        }
        // A resume point may be a divider of the page above the one that
        // failed, which a seek from it never reaches: read from its right.
        if (from && (!last || *from > *last)) {
            atOrBefore.Reset();
            atOrBefore.Bind(1, std::string_view(*from));
            const bool divider =
                atOrBefore.StepUnlessDamaged() == Statement::Stepped::Row && atOrBefore.Text(0) == *from;
            if (divider) {
                take(atOrBefore);
            }
            atOrBefore.Reset();
            if (divider) {
                from = *from + '\0';
                continue;
            }
        }
        const std::string* next = nullptr;
        if (last) {
            for (const auto& candidate : pastAncestors) {
                if (past(candidate) && (!next || candidate < *next)) {
                    next = &candidate;
                }
            }
        }
        // Both the last key and the last start only grow, so the resume
        // points behind them stay behind: one walk over the points for the
        // whole scan, not a search at every lost page.
        for (; pointAt < sortedResume.size() && !past(sortedResume[pointAt]); ++pointAt) {
        }
        if (pointAt < sortedResume.size() && (!next || sortedResume[pointAt] < *next)) {
            next = &sortedResume[pointAt];
        }
        std::optional<std::string> more;
        if (moreResume && (more = moreResume(at)) && (!next || *more < *next)) {
            next = &*more;
        }
        if (!next) {
            break;  // nothing left to try: the rest is unreadable
        }
        from = *next;
    }
    if (visitor) {
        return result;
    }
    if (keepRows) {
        // The rows and their types say all the leaves would: no second copy of every key.
        result.types = std::move(types);
        return result;
    }
    const std::vector<std::size_t> damaged = NoLeafRowsOf(
        keys.size(), [&](std::size_t i) -> const std::string& { return keys[i]; },
        [&](std::size_t i) { return types[i]; });
    // A value with rows below it decodes: its row is read again, the only
    // decoded ones the caller is given whole.
    auto undecodedAt = undecoded.begin();
    for (const auto index : damaged) {
        for (; undecodedAt != undecoded.end() && undecodedAt->first < index; ++undecodedAt) {
        }
        if (undecodedAt != undecoded.end() && undecodedAt->first == index) {
            result.rows.push_back(std::move(undecodedAt->second));
        } else if (auto row = RowAt(keys[index])) {
            result.rows.push_back(std::move(*row));
        }
    }
    result.leaves.reserve(keys.size() - damaged.size());
    for (std::size_t i = 0, next = 0; i < keys.size(); ++i) {
        if (next < damaged.size() && damaged[next] == i) {
            ++next;
            continue;
        }
        result.leaves.emplace_back(std::move(keys[i]), types[i]);
    }
    return result;
}

namespace {

bool SameCell(const CellView& a, const CellView& b) {
    if (a.type != b.type) {
        return false;
    }
    switch (a.type) {
        case StoredCell::Type::Integer:
            return a.integer == b.integer;
        case StoredCell::Type::Real:
            // Bit for bit: a changed NaN or sign of zero is a change.
            return std::bit_cast<std::uint64_t>(a.real) == std::bit_cast<std::uint64_t>(b.real);
        case StoredCell::Type::Text:
        case StoredCell::Type::Blob:
            return a.bytes == b.bytes;
        case StoredCell::Type::Null:
            return true;
    }
    return false;
}

}  // namespace

StoredRow NodeStore::Scanned::Row() const {
    return statement_.Row(0);
}

NodeStore::Cursor::Cursor(std::unique_ptr<Statement> statement) : statement_(std::move(statement)) {}
NodeStore::Cursor::~Cursor() = default;
NodeStore::Cursor::Cursor(Cursor&&) noexcept = default;

bool NodeStore::Cursor::Next() {
    switch (statement_->StepUnlessDamaged()) {
        case Statement::Stepped::Row:
            path_ = statement_->Text(0);
            return true;
        case Statement::Stepped::Done:
            path_ = {};
            return false;
        case Statement::Stepped::Damaged:
            break;
    }
    throw NodeStoreError("a page of the database cannot be read", true);
}

std::string_view NodeStore::Cursor::Path() const {
    return path_;
}

json::value_t NodeStore::Cursor::Type() const {
    std::string why;
    const auto type = Decode<false>(path_, statement_->View(1), statement_->View(2), why);
    return type ? *type : json::value_t::discarded;
}

bool NodeStore::Cursor::Holds(const Scanned& row) const {
    return SameCell(statement_->View(1), row.statement_.View(1)) &&
           SameCell(statement_->View(2), row.statement_.View(2));
}

NodeStore::Cursor NodeStore::Rows() {
    return Cursor(std::make_unique<Statement>(*this, db_, "SELECT path, kind, value FROM nodes ORDER BY path"));
}

std::optional<StoredRow> NodeStore::RowAt(std::string_view key) {
    auto& select = Prepared(selectLeaf_, "SELECT path, kind, value FROM nodes WHERE path = ?1");
    select.Bind(1, key);
    std::optional<StoredRow> row;
    if (select.Step()) {
        row = select.Row(0);
    }
    select.Reset();
    return row;
}

std::optional<std::string> NodeStore::KeyAfter(const std::string* after) {
    auto& select = after ? Prepared(keyAfter_, "SELECT path FROM nodes WHERE path > ?1 ORDER BY path LIMIT 1")
                         : Prepared(firstKey_, "SELECT path FROM nodes ORDER BY path LIMIT 1");
    if (after) {
        select.Bind(1, std::string_view(*after));
    }
    std::optional<std::string> key;
    try {
        if (select.Step()) {
            key = std::string(select.Text(0));
        }
    } catch (...) {
        select.Reset();
        throw;
    }
    select.Reset();
    return key;
}

void NodeStore::InsertRows(const std::vector<StoredRow>& rows) {
    auto& insert = Prepared(insert_, "INSERT OR REPLACE INTO nodes (path, kind, value) VALUES (?1, ?2, ?3)");
    for (const auto& row : rows) {
        insert.Bind(1, std::string_view(row.path)).Bind(2, row.kind).Bind(3, row.value).Run();
    }
}

void NodeStore::DeleteRow(std::string_view path) {
    Prepared(deleteLeaf_, "DELETE FROM nodes WHERE path = ?1").Bind(1, path).Run();
}

void NodeStore::Begin() {
    Execute("BEGIN IMMEDIATE");
}

void NodeStore::Commit() {
    Execute("COMMIT");
}

void NodeStore::Rollback() {
    if (InTransaction()) {
        Execute("ROLLBACK");
    }
}

bool NodeStore::InTransaction() const {
    return sqlite3_get_autocommit(db_) == 0;
}

void NodeStore::Savepoint() {
    Execute("SAVEPOINT write");
}

void NodeStore::ReleaseSavepoint() {
    Execute("RELEASE write");
}

void NodeStore::RollbackSavepoint() {
    Execute("ROLLBACK TO write");
    Execute("RELEASE write");
}

std::optional<std::string> NodeStore::Meta(std::string_view key) {
    auto& select = Prepared(selectMeta_, "SELECT value FROM meta WHERE key = ?1");
    select.Bind(1, key);
    std::optional<std::string> value;
    if (select.Step()) {
        value = std::string(select.Text(0));
    }
    select.Reset();
    return value;
}

void NodeStore::SetMeta(std::string_view key, std::string_view value) {
    Prepared(upsertMeta_, "INSERT OR REPLACE INTO meta (key, value) VALUES (?1, ?2)")
        .Bind(1, key)
        .Bind(2, value)
        .Run();
}

}  // namespace vr::cloud::local
