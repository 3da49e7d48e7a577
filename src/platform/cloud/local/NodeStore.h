#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vr::cloud::local {

// A failure of the database file; damaged() when the file is not a database
// or its content is corrupt, so the caller can keep it aside.
class NodeStoreError : public std::runtime_error {
public:
    NodeStoreError(const std::string& message, bool damaged)
        : std::runtime_error(message), damaged_(damaged) {}
    bool Damaged() const { return damaged_; }

private:
    bool damaged_;
};

// One column of a row as the file holds it, whatever that is.
struct StoredCell {
    enum class Type { Null, Integer, Real, Text, Blob };
    Type type = Type::Null;
    std::int64_t integer = 0;
    double real = 0.0;
    std::string bytes;  // text and blobs
};

// A row of the tree as the file holds it, so that one that does not decode
// can be kept aside byte for byte.
struct StoredRow {
    std::string path;
    StoredCell kind;
    StoredCell value;
};

// The leaf value a row stands for, or none with the reason in why: the path
// must be valid keys, at most cloudjson::kMaxDepth of them, and the value
// must be of the kind the row names.
std::optional<nlohmann::json> DecodeRow(const StoredRow& row, std::string& why);
// The JSON type DecodeRow would give, without making the value.
std::optional<nlohmann::json::value_t> DecodedType(const StoredRow& row, std::string& why);

// Keys that could not be read: those after `after` (none: from the first)
// and before `before` (none: to the last).
struct UnreadableKeys {
    std::optional<std::string> after;
    std::optional<std::string> before;
    bool Contains(std::string_view key) const {
        return (!after || key > *after) && (!before || key < *before);
    }
};

using ScanLeaves = std::vector<std::pair<std::string, nlohmann::json::value_t>>;

struct ScanResult {
    std::vector<StoredRow> rows;
    std::vector<UnreadableKeys> unreadable;
    std::size_t count = 0;  // rows read, also when they are not kept
    // The key of every row that decodes and is not damaged, in key order,
    // with the JSON type of its value: what the tree holds, without a query.
    // Left empty when every row is kept: the rows and their types say as much.
    ScanLeaves leaves;
    // By row, when every row is kept: the JSON type of its value, discarded
    // when it does not decode.
    std::vector<nlohmann::json::value_t> types;
};

// Of rows in key order, with their types as a scan gives them: the indices of
// those that are no leaf of the tree (rows that do not decode, and values with
// rows below them), in order.
std::vector<std::size_t> NoLeafRows(const std::vector<StoredRow>& rows,
                                    const std::vector<nlohmann::json::value_t>& types);
// The same of keys with their types (discarded: the row does not decode).
std::vector<std::size_t> NoLeafRows(const ScanLeaves& keys);

// Where a scan may go on besides its own list: the first key past `after`
// (none: the first key of all), or none when there is no such key.
using ResumeAfter = std::function<std::optional<std::string>(const std::string* after)>;

// The database tree in SQLite, one row per leaf. A row's key is the leaf's
// path with "/" between keys, so the rows of a node's subtree are the key
// range from "<path>/" up to "<path>0" ('0' follows '/'), and every read or
// write touches only the rows of the node it names. Maps exist only through
// their leaves, which is why an emptied map disappears by itself. Values keep
// their JSON kind (bool, integer, double, text) in a column of their own.
//
// Write-ahead log, every commit flushed to the device. Paths are the
// database's keys, already checked by the caller.
class NodeStore {
    class Statement;

public:
    using Path = std::vector<std::string>;

    // Opens the file, creating it when missing; an empty path keeps
    // everything in memory.
    explicit NodeStore(const std::filesystem::path& file);
    // An in-memory database holding a copy made by Image().
    static std::unique_ptr<NodeStore> FromImage(std::string_view image);
    ~NodeStore();
    NodeStore(const NodeStore&) = delete;
    NodeStore& operator=(const NodeStore&) = delete;

    // False until Initialise has committed once in this file.
    bool IsInitialised();
    // Creates the tables; part of the open transaction when there is one.
    void Initialise();

    // The node's value in stored form, null when it does not exist.
    nlohmann::json Read(const Path& path);
    // The value of the leaf exactly at path, if there is one.
    std::optional<nlohmann::json> LeafAt(const Path& path);
    // Whether any leaf lies strictly below path.
    bool HasBelow(const Path& path);
    bool Exists(const Path& path) { return LeafAt(path) || HasBelow(path); }

    // Replaces the node's subtree with value (stored form; null removes) and
    // drops leaves above path, which become maps.
    void Replace(const Path& path, const nlohmann::json& value);

    void Begin();
    void Commit();
    void Rollback();
    bool InTransaction() const;
    // A nested step of the open transaction that can be undone alone.
    void Savepoint();
    void ReleaseSavepoint();
    void RollbackSavepoint();

    // Empty when the file passes SQLite's quick check, else what it found.
    std::string Check();
    // Every row in key order. Where a page cannot be read, the scan goes on
    // at the end of its key range when the file's pages above it show that
    // range, else at the first of `resumeAt` (sorted) past the last key read,
    // or past the subtree of one of that key's ancestors, and notes what it
    // skipped.
    // Rows that do not decode are returned too; keepRows=false keeps only those
    // and the rows that are no leaf. moreResume gives further resume points
    // where a list of them all would cost too much (the keys of a copy).
    //
    // With a visitor, the scan keeps no row: each is handed to it where SQLite
    // holds it, and the result tells only the count and the ranges not read.
    class Scanned;
    struct Visitor {
        virtual ~Visitor() = default;
        // lostBefore: keys between the row before (or the start) and this one could not be read.
        virtual void Row(const Scanned& row, nlohmann::json::value_t type, bool lostBefore) = 0;
    };
    ScanResult Scan(std::vector<std::string> resumeAt, bool keepRows, const ResumeAfter& moreResume = {},
                    Visitor* visitor = nullptr);
    // A row a scan hands its visitor, valid only during that call.
    class Scanned {
    public:
        std::string_view Path() const { return path_; }
        StoredRow Row() const;

    private:
        friend class NodeStore;
        Scanned(const Statement& statement, std::string_view path) : statement_(statement), path_(path) {}
        const Statement& statement_;
        std::string_view path_;
    };

    // The rows in key order, read where SQLite holds them: a row's bytes are
    // copied only when asked for. Next() is false past the last row and
    // throws (damaged) at a page that cannot be read.
    class Cursor {
    public:
        ~Cursor();
        Cursor(Cursor&&) noexcept;
        Cursor& operator=(Cursor&&) = delete;
        bool Next();
        std::string_view Path() const;
        // The JSON type of the row's value, discarded when it does not decode.
        nlohmann::json::value_t Type() const;
        // Whether the row holds row's kind and value as they are stored.
        bool Holds(const Scanned& row) const;

    private:
        friend class NodeStore;
        explicit Cursor(std::unique_ptr<Statement> statement);
        std::unique_ptr<Statement> statement_;
        std::string_view path_;  // the row's, where SQLite holds it until the next step
    };
    Cursor Rows();
    // The row at exactly that key, as stored.
    std::optional<StoredRow> RowAt(std::string_view key);
    // The first key past after (none: the first of all).
    std::optional<std::string> KeyAfter(const std::string* after);
    // Writes rows as they are (part of the open transaction).
    void InsertRows(const std::vector<StoredRow>& rows);
    void DeleteRow(std::string_view path);
    // The whole database as the bytes of one file that needs no log.
    std::string Image();
    // Image() without a copy: a database in memory lends its own bytes, valid
    // until its next change or its end. Empty where it cannot lend them (a
    // file, or a header that names another journal).
    std::string_view LentImage() const;

    std::optional<std::string> Meta(std::string_view key);
    void SetMeta(std::string_view key, std::string_view value);

private:
    NodeStore() = default;

    void Execute(const char* sql);
    Statement& Prepared(std::unique_ptr<Statement>& slot, const char* sql);
    void InsertLeaves(const std::string& key, const nlohmann::json& value);
    // The key ranges under pages the file cannot give at all, as its own
    // pages show them; empty when they cannot be told.
    std::vector<UnreadableKeys> LostRanges();
    std::optional<nlohmann::json> Decoded(const StoredRow& row) const;
    [[noreturn]] void Fail(const std::string& what, int code) const;

    sqlite3* db_ = nullptr;
    std::unique_ptr<Statement> selectLeaf_, selectRange_, anyBelow_, deleteLeaf_, deleteRange_, insert_,
        selectMeta_, upsertMeta_, keyAfter_, firstKey_;
};

}  // namespace vr::cloud::local
