// How the database mends itself: damaged rows set aside, a damaged file
// rebuilt from what it still gives and from the copy kept beside it.

#include "platform/cloud/local/LocalDatabase.h"

#include "platform/cloud/local/NodeStore.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <iterator>

namespace vr::cloud::local {

using nlohmann::json;

void LocalDatabase::Report(const std::string& message) {
    engine::Log::Error(message);
    crashReports_.LogException(CloudError(CloudService::Database, CloudErrorCode::OperationFailed, message));
}

namespace {

// Where a scan of a damaged file may go on: the leaves the copy and the seed
// know of, and the signed-in player's record.
std::vector<std::string> ResumePoints(const ScanResult* copy, const json& seed, const std::string& uid) {
    std::vector<std::string> points;
    std::vector<std::pair<std::string, const json*>> pending{{"", &seed}};
    while (!pending.empty()) {
        auto [at, node] = std::move(pending.back());
        pending.pop_back();
        if (!at.empty()) {
            points.push_back(at);
        }
        if (node->is_object()) {
            for (const auto& item : node->items()) {
                pending.emplace_back(at.empty() ? item.key() : at + "/" + item.key(), &item.value());
            }
        }
    }
    if (!uid.empty()) {
        points.push_back("Players/" + uid);
    }
    std::sort(points.begin(), points.end());
    if (copy) {
        // The copy's rows come in key order already: merged, not sorted again,
        // as they are most of the points.
        std::vector<std::string> merged;
        merged.reserve(points.size() + copy->rows.size());
        auto own = points.begin();
        for (const auto& row : copy->rows) {
            for (; own != points.end() && *own < row.path; ++own) {
                merged.push_back(std::move(*own));
            }
            merged.push_back(row.path);
        }
        std::move(own, points.end(), std::back_inserter(merged));
        points = std::move(merged);
    }
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return points;
}

bool SameCell(const StoredCell& a, const StoredCell& b) {
    if (a.type != b.type) {
        return false;
    }
    switch (a.type) {
        case StoredCell::Type::Integer:
            return a.integer == b.integer;
        case StoredCell::Type::Real:
            return std::bit_cast<std::uint64_t>(a.real) == std::bit_cast<std::uint64_t>(b.real);
        case StoredCell::Type::Text:
        case StoredCell::Type::Blob:
            return a.bytes == b.bytes;
        case StoredCell::Type::Null:
            return true;
    }
    return false;
}

std::string Shown(const std::optional<std::string>& key, const char* none) {
    return key ? "\"" + key->substr(0, 200) + "\"" : std::string(none);
}

}  // namespace

std::optional<ScanResult> LocalDatabase::ReadCopy(std::unique_ptr<NodeStore>& store) {
    const auto image = engine::Files::TryReadText(copy_);
    if (!image) {
        return std::nullopt;
    }
    try {
        auto copy = NodeStore::FromImage(*image);
        if (!copy->IsInitialised()) {
            throw NodeStoreError("the copy holds no database tree", true);
        }
        auto rows = copy->Scan({}, true);
        if (!rows.unreadable.empty()) {
            engine::Log::Error("Local cloud: the database copy " + copy_.string() + " is damaged too; " +
                               std::to_string(rows.count) + " of its rows are read.");
        } else {
            store = std::move(copy);
        }
        return rows;
    } catch (const std::exception& e) {
        engine::Log::Error("Local cloud: the database copy " + copy_.string() + " cannot be read (" +
                           e.what() + ").");
        return std::nullopt;
    }
}

void LocalDatabase::Recover(const std::filesystem::path& seedFolder, const json& seed, const std::string& why,
                            bool existed) {
    const std::string& uid = context_.SignedInUserId();
    const bool copyThere = engine::Files::Exists(copy_);
    std::optional<ScanResult> copy;
    std::unique_ptr<NodeStore> copyStore;  // the copy in memory, when it reads whole
    try {
        copy = ReadCopy(copyStore);
    } catch (const engine::FileError& e) {
        engine::Log::Error(std::string("Local cloud: cannot read the database copy: ") + e.what());
    }
    std::string copyTime;
    if (copy) {
        std::error_code error;
        const auto written = std::filesystem::last_write_time(copy_, error);
        copyTime = error ? std::string("an earlier run")
                         : std::to_string(std::chrono::duration_cast<std::chrono::seconds>(
                                              std::chrono::file_clock::to_sys(written).time_since_epoch())
                                              .count()) +
                               " (Unix seconds)";
    }
    // What the damaged file still gives.
    std::optional<ScanResult> salvage;
    if (store_) {
        try {
            salvage = store_->Scan(ResumePoints(copy ? &*copy : nullptr, seed, uid), true);
        } catch (const NodeStoreError& e) {
            engine::Log::Error(std::string("Local cloud: no row of the damaged database can be read (") +
                               e.what() + ").");
        }
    }
    store_.reset();
    Report("Local cloud: database file " + file_.string() + " cannot be used (" + why + ").");
    if (existed) {
        KeepAside(file_, why);
    }
    std::vector<UnreadableKeys> lost =
        salvage ? salvage->unreadable : std::vector<UnreadableKeys>{UnreadableKeys{}};
    // The rows of the damaged file and those of the copy in its lost ranges,
    // merged in key order with their types, as the rebuilt file will hold them.
    std::vector<StoredRow> rows;
    std::vector<json::value_t> types;
    std::size_t salvaged = 0;
    std::size_t fromCopy = 0;
    {
        std::vector<StoredRow> none;
        std::vector<StoredRow>& own = salvage ? salvage->rows : none;
        rows.reserve(own.size() + (copy ? copy->rows.size() : 0));
        std::size_t next = 0;
        const auto takeOwnBefore = [&](const std::string* path) {
            for (; next < own.size() && (!path || own[next].path < *path); ++next) {
                types.push_back(salvage->types[next]);
                rows.push_back(std::move(own[next]));
                ++salvaged;
            }
        };
        if (copy) {
            // Both in key order: one pass over the copy's rows and the lost ranges.
            std::size_t range = 0;
            for (std::size_t i = 0; i < copy->rows.size(); ++i) {
                auto& row = copy->rows[i];
                while (range < lost.size() && lost[range].before && row.path >= *lost[range].before) {
                    ++range;
                }
                if (range < lost.size() && lost[range].Contains(row.path)) {
                    takeOwnBefore(&row.path);
                    types.push_back(copy->types[i]);
                    rows.push_back(row);
                    ++fromCopy;
                }
            }
        }
        takeOwnBefore(nullptr);
    }
    for (const auto& keys : lost) {
        if (!salvage) {
            break;
        }
        Report("Local cloud: the damaged database's rows after " + Shown(keys.after, "the start") +
               " and before " + Shown(keys.before, "the end") + " cannot be read; " +
               (copy ? "those of the copy of " + copyTime + " are used, later changes to them are lost."
                     : "they are lost."));
    }
    std::string image;  // the rebuilt file's bytes, when it is rebuilt
    try {
        if (rows.empty()) {
            store_ = std::make_unique<NodeStore>(file_);
            Report(std::string("Local cloud: nothing of the damaged database can be read") +
                   (copy ? " and its copy is empty" : " and there is no copy of it") +
                   "; starting from the seed, the players' cloud records are lost.");
            Create(seedFolder, true);
        } else {
            // Built in memory and written once: row by row into the file, every
            // insert went through the log and its flush, and the copy was then
            // checked and read back again. The rows that are no leaf (those the
            // scans found, and values the merge gave rows below) are set aside
            // instead of written.
            std::vector<StoredRow> aside;
            {
                const std::vector<std::size_t> noLeaf = NoLeafRows(rows, types);
                std::size_t kept = 0;
                for (std::size_t i = 0, next = 0; i < rows.size(); ++i) {
                    if (next < noLeaf.size() && noLeaf[next] == i) {
                        aside.push_back(std::move(rows[i]));
                        ++next;
                    } else if (kept++ != i) {
                        rows[kept - 1] = std::move(rows[i]);
                        types[kept - 1] = types[i];
                    }
                }
                rows.resize(kept);
                types.resize(kept);
            }
            if (copyStore) {
                // The copy mostly holds what the damaged file held: it becomes the
                // rebuilt tree by the rows that differ, not by a write of every row.
                store_ = std::move(copyStore);
                std::vector<StoredRow> changed;
                std::vector<std::string_view> removed;
                std::size_t at = 0;
                for (const auto& row : copy->rows) {
                    for (; at < rows.size() && rows[at].path < row.path; ++at) {
                        changed.push_back(rows[at]);
                    }
                    if (at < rows.size() && rows[at].path == row.path) {
                        if (!SameCell(rows[at].kind, row.kind) || !SameCell(rows[at].value, row.value)) {
                            changed.push_back(rows[at]);
                        }
                        ++at;
                    } else {
                        removed.push_back(row.path);
                    }
                }
                changed.insert(changed.end(), rows.begin() + static_cast<std::ptrdiff_t>(at), rows.end());
                store_->Begin();
                for (const auto path : removed) {
                    store_->DeleteRow(path);
                }
                store_->InsertRows(changed);
                store_->Commit();
            } else {
                store_ = std::make_unique<NodeStore>(std::filesystem::path());
                store_->Begin();
                store_->Initialise();
                store_->InsertRows(rows);
                store_->Commit();
            }
            // What the tree now holds, for the check of the seed's nodes without a query.
            ScanLeaves leaves;
            leaves.reserve(rows.size());
            for (std::size_t i = 0; i < rows.size(); ++i) {
                leaves.emplace_back(std::move(rows[i].path), types[i]);
            }
            rows = {};
            engine::Log::Warning("Local cloud: the database is rebuilt from " + std::to_string(salvaged) +
                                 " rows of the damaged file and " + std::to_string(fromCopy) +
                                 " rows of its copy" + (copy ? " of " + copyTime : std::string()) + ".");
            SetAsideRows(aside);
            RestoreServerNodes(seed, &leaves);
            image = store_->Image();
            store_.reset();
            engine::Files::WriteAtomic(file_, image);
            store_ = std::make_unique<NodeStore>(file_);
        }
    } catch (const NodeStoreError& e) {
        store_.reset();
        OpenInMemory(seedFolder, e.what());
        return;
    } catch (const engine::FileError& e) {
        store_.reset();
        OpenInMemory(seedFolder, e.what());
        return;
    }
    // A copy that could not be read, or one a rebuild that lost rows would
    // replace, may hold more than the rebuild: it stays beside it.
    const bool rowsLost = !lost.empty() || (copy && !copy->unreadable.empty());
    bool replaceCopy = true;
    if (copyThere && (!copy || rowsLost)) {
        auto aside = copy_;
        aside += "-before-rebuild-" + std::to_string(context_.ServerNowMs());
        try {
            engine::Files::Move(copy_, aside);
            engine::Log::Warning("Local cloud: the database copy is kept as " + aside.string() + ".");
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("Local cloud: cannot keep the database copy aside (") + e.what() +
                               "); it is not replaced.");
            replaceCopy = false;
        }
    }
    if (!uid.empty()) {
        if (store_->HasBelow({"Players", uid})) {
            engine::Log::Warning("Local cloud: the cloud record of player " + uid + " is kept.");
        } else {
            Report("Local cloud: the cloud record of player " + uid + " is lost with the damaged database.");
        }
    }
    if (replaceCopy) {
        // The rebuilt file's bytes were made by SQLite a moment ago: they are the copy, unchecked.
        KeepCopy(false, image.empty() ? nullptr : &image);
    }
}

void LocalDatabase::SetAsideRows(const std::vector<StoredRow>& rows) {
    if (rows.empty()) {
        return;
    }
    const auto aside =
        context_.Folder() / ("database.sqlite.damaged-rows-" + std::to_string(context_.ServerNowMs()));
    std::string lines;
    for (const auto& row : rows) {
        std::string why;
        if (DecodeRow(row, why)) {
            why = "a value with rows below it";
        }
        json line{{"path", row.path}, {"why", why}};
        for (const auto& [name, cell] : {std::pair{"kind", &row.kind}, std::pair{"value", &row.value}}) {
            switch (cell->type) {
                case StoredCell::Type::Integer:
                    line[name] = cell->integer;
                    break;
                case StoredCell::Type::Real:
                    line[name] =
                        std::isfinite(cell->real) ? json(cell->real) : json(std::to_string(cell->real));
                    break;
                case StoredCell::Type::Text:
                case StoredCell::Type::Blob: {
                    // Byte for byte: hex, as the text may not be UTF-8.
                    static constexpr char kHex[] = "0123456789abcdef";
                    std::string hex;
                    for (const unsigned char c : cell->bytes) {
                        hex += kHex[c >> 4];
                        hex += kHex[c & 15];
                    }
                    line[std::string(name) + (cell->type == StoredCell::Type::Text ? "TextHex" : "BlobHex")] =
                        hex;
                    break;
                }
                case StoredCell::Type::Null:
                    line[name] = nullptr;
                    break;
            }
        }
        lines += line.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
    }
    try {
        engine::Files::WriteAtomic(aside, lines);
        const bool own = !store_->InTransaction();
        if (own) {
            store_->Begin();
        }
        for (const auto& row : rows) {
            store_->DeleteRow(row.path);
        }
        if (own) {
            store_->Commit();
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Local cloud: cannot set damaged database rows aside (") + e.what() +
                           "); they are left out of every read.");
        return;
    }
    std::string shown;
    for (std::size_t i = 0; i < rows.size() && i < 5; ++i) {
        shown += (i ? ", \"" : "\"") + rows[i].path.substr(0, 200) + "\"";
    }
    Report("Local cloud: " + std::to_string(rows.size()) + " damaged database rows (" + shown +
           (rows.size() > 5 ? ", …" : "") + ") are set aside in " + aside.string() +
           "; the rest of the database loads.");
}

void LocalDatabase::KeepCopy(bool checked, const std::string* made) {
    // A run in memory only must not replace the copy of the file it could not use.
    if (!store_ || inMemory_ || store_->InTransaction()) {
        return;
    }
    try {
        const std::string problems = checked || made ? std::string() : store_->Check();
        if (!problems.empty()) {
            engine::Log::Error("Local cloud: the database fails its check (" + problems +
                               "); the last copy is kept.");
            clean_ = false;
            return;
        }
        // A copy that already holds every byte needs no second write (and flush).
        const std::string image = made ? std::string() : store_->Image();
        if (const std::string& bytes = made ? *made : image; !engine::Files::Holds(copy_, bytes)) {
            engine::Files::WriteAtomic(copy_, bytes);
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Local cloud: cannot copy the database: ") + e.what());
        clean_ = false;
        return;
    }
    lastCopy_ = std::chrono::steady_clock::now();
    uncopied_ = false;
}

void LocalDatabase::RemoveCopyLeftovers() {
    const std::string prefix = "." + copy_.filename().string() + ".";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(context_.Folder(), error)) {
        const auto name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0 && engine::Files::IsTemporaryName(name)) {
            std::filesystem::remove(entry.path(), error);
        }
    }
}

}  // namespace vr::cloud::local
