#include "platform/cloud/local/NodeStore.h"

#include "platform/cloud/CloudJson.h"

#include <sqlite3.h>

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

}  // namespace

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

    // The leaf value of a row whose kind and value are in columns at and after `at`.
    json Value(int at) const {
        switch (Int(at)) {
            case kBool:
                return Int(at + 1) != 0;
            case kInteger:
                return Int(at + 1);
            case kUnsigned:
                return std::stoull(std::string(Text(at + 1)));
            case kDouble:
                return Double(at + 1);
            default:
                return std::string(Text(at + 1));
        }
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
    auto& select = Prepared(selectLeaf_, "SELECT kind, value FROM nodes WHERE path = ?1");
    select.Bind(1, KeyOf(path));
    std::optional<json> leaf;
    if (select.Step()) {
        leaf = select.Value(0);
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
            *node = range.Value(1);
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
