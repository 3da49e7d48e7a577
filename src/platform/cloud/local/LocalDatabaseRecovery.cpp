// How the database mends itself: damaged rows set aside, a damaged file
// rebuilt from what it still gives and from the copy kept beside it.

#include "platform/cloud/local/LocalDatabase.h"

#include "platform/cloud/local/NodeStore.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"

#include <algorithm>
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

// Where a scan of a damaged file may go on besides the keys of the copy: the
// leaves the seed knows of, and the signed-in player's record.
std::vector<std::string> ResumePoints(const json& seed, const std::string& uid) {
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
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return points;
}

std::string Shown(const std::optional<std::string>& key, const char* none) {
    return key ? "\"" + key->substr(0, 200) + "\"" : std::string(none);
}

constexpr std::size_t kFromCopy = static_cast<std::size_t>(-1);

// The rebuilt tree as the copy and the damaged file's rows give it, in key
// order: the copy is the tree to mend, and only what differs is written.
struct Merge {
    ScanLeaves leaves;  // every row of the rebuilt tree, with its type
    // By row of leaves: its row in changed, or kFromCopy where the copy holds it as it is.
    std::vector<std::size_t> from;
    std::vector<StoredRow> changed;    // the damaged file's rows the copy lacks or holds otherwise
    std::vector<std::string> removed;  // the copy's rows where the file reads and holds none
    std::size_t salvaged = 0;
    std::size_t fromCopy = 0;
};

// The damaged file's rows, as its scan reads them, merged with the copy's in
// one pass, both in key order and both where SQLite holds them: a row is
// copied out only where the two differ, and a row of the copy becomes a key
// only in a lost range. Where the copy cannot be read it sets copyFailed and
// throws (damaged).
class MergeWithCopy final : public NodeStore::Visitor {
public:
    MergeWithCopy(NodeStore& copy, bool& copyFailed) : copyFailed_(copyFailed), cursor_(Opened(copy)) { Step(); }

    void Row(const NodeStore::Scanned& row, json::value_t type, bool lostBefore) override {
        const std::string_view path = row.Path();
        TakeCopyBefore(&path, lostBefore);
        // A row the file reads is the newer: the copy's at its key gives way.
        bool same = false;
        if (more_ && cursor_.Path() == path) {
            same = cursor_.Holds(row);
            Step();
        }
        if (same) {
            merge_.from.push_back(kFromCopy);
        } else {
            merge_.from.push_back(merge_.changed.size());
            merge_.changed.push_back(row.Row());
        }
        merge_.leaves.emplace_back(std::string(path), type);
        ++merge_.salvaged;
    }

    // The copy's rows past the last one the scan gave; lost: the scan read nothing past it.
    Merge End(bool lost) {
        TakeCopyBefore(nullptr, lost);
        return std::move(merge_);
    }

private:
    NodeStore::Cursor Opened(NodeStore& copy) {
        try {
            return copy.Rows();
        } catch (const NodeStoreError&) {
            copyFailed_ = true;
            throw;
        }
    }
    void Step() {
        try {
            more_ = cursor_.Next();
        } catch (const NodeStoreError&) {
            copyFailed_ = true;
            throw;
        }
    }
    void TakeCopyBefore(const std::string_view* path, bool lost) {
        for (; more_ && (!path || cursor_.Path() < *path); Step()) {
            if (lost) {
                merge_.leaves.emplace_back(std::string(cursor_.Path()), cursor_.Type());
                merge_.from.push_back(kFromCopy);
                ++merge_.fromCopy;
            } else {
                // Gone from the file since the copy was made.
                merge_.removed.emplace_back(cursor_.Path());
            }
        }
    }

    bool& copyFailed_;
    NodeStore::Cursor cursor_;
    bool more_ = false;
    Merge merge_;
};

}  // namespace

std::unique_ptr<NodeStore> LocalDatabase::ReadCopy() {
    const auto image = engine::Files::TryReadText(copy_);
    if (!image) {
        return nullptr;
    }
    try {
        auto copy = NodeStore::FromImage(*image);
        if (!copy->IsInitialised()) {
            throw NodeStoreError("the copy holds no database tree", true);
        }
        return copy;
    } catch (const std::exception& e) {
        engine::Log::Error("Local cloud: the database copy " + copy_.string() + " cannot be read (" +
                           e.what() + ").");
        return nullptr;
    }
}

std::unique_ptr<NodeStore> LocalDatabase::ReadableRowsOfCopy(NodeStore& copy) {
    try {
        const ScanResult rows = copy.Scan({}, true);
        engine::Log::Error("Local cloud: the database copy " + copy_.string() + " is damaged too; " +
                           std::to_string(rows.count) + " of its rows are read.");
        auto readable = std::make_unique<NodeStore>(std::filesystem::path());
        readable->Begin();
        readable->Initialise();
        readable->InsertRows(rows.rows);
        readable->Commit();
        return readable;
    } catch (const NodeStoreError& e) {
        engine::Log::Error("Local cloud: the database copy " + copy_.string() + " cannot be read (" +
                           e.what() + ").");
        return nullptr;
    }
}

void LocalDatabase::Recover(const std::filesystem::path& seedFolder, const json& seed, const std::string& why,
                            bool existed) {
    const std::string& uid = context_.SignedInUserId();
    const bool copyThere = engine::Files::Exists(copy_);
    // The copy in memory, read only where the rebuild needs it: most of it
    // is what the damaged file holds.
    std::unique_ptr<NodeStore> copy;
    bool copyDamaged = false;  // then copy holds only the rows it gave
    try {
        copy = ReadCopy();
    } catch (const engine::FileError& e) {
        engine::Log::Error(std::string("Local cloud: cannot read the database copy: ") + e.what());
    }
    const auto takeReadableCopy = [&] {
        copyDamaged = true;
        copy = ReadableRowsOfCopy(*copy);
    };
    const bool hadCopy = copy != nullptr;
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
    // What the damaged file still gives, merged with the copy as it is read.
    // Where the file's pages do not show a lost range's end, the copy's keys
    // are tried, each found by a seek.
    bool copyFailed = false;
    const ResumeAfter copyKeys = [&](const std::string* after) -> std::optional<std::string> {
        try {
            return copy->KeyAfter(after);
        } catch (const NodeStoreError&) {
            copyFailed = true;
            throw;
        }
    };
    // Once the merge is done or has failed, the damaged file is closed, reported and kept aside.
    bool fileGivenUp = false;
    const auto giveUpFile = [&] {
        if (fileGivenUp) {
            return;
        }
        fileGivenUp = true;
        store_.reset();
        Report("Local cloud: database file " + file_.string() + " cannot be used (" + why + ").");
        if (existed) {
            KeepAside(file_, why);
        }
    };
    std::optional<ScanResult> salvage;
    Merge merge;
    std::vector<UnreadableKeys> lost;
    // The rebuilt file's bytes, when it is rebuilt: lent by the tree built in
    // memory, which is kept until the copy is written, else copied out.
    std::unique_ptr<NodeStore> rebuilt;
    std::string imageBytes;
    std::string_view image;
    try {
        bool scanFile = store_ != nullptr;
        while (true) {
            // The tree to mend: the copy, else an empty one that takes every row the file gives.
            if (!copy) {
                copy = std::make_unique<NodeStore>(std::filesystem::path());
                copy->Begin();
                copy->Initialise();
                copy->Commit();
            }
            copyFailed = false;
            try {
                MergeWithCopy merging(*copy, copyFailed);
                if (scanFile) {
                    try {
                        salvage = store_->Scan(ResumePoints(seed, uid), false, copyKeys, &merging);
                    } catch (const NodeStoreError& e) {
                        if (copyFailed) {
                            throw;
                        }
                        engine::Log::Error(std::string("Local cloud: no row of the damaged database can be read (") +
                                           e.what() + ").");
                        salvage.reset();
                        scanFile = false;
                        continue;  // merged again from the copy alone
                    }
                }
                const bool tailLost = !salvage || (!salvage->unreadable.empty() && !salvage->unreadable.back().before);
                merge = merging.End(tailLost);
                break;
            } catch (const NodeStoreError& e) {
                if (!copyFailed || copyDamaged || !e.Damaged()) {
                    throw;
                }
                // The copy has pages that cannot be read: merged again with the rows it gives.
                takeReadableCopy();
            }
        }
        giveUpFile();
        lost = salvage ? salvage->unreadable : std::vector<UnreadableKeys>{UnreadableKeys{}};
        if (salvage && !lost.empty()) {
            // One report however many pages are lost: a line for each of
            // thousands of ranges told no more and cost a report each.
            std::string ranges;
            for (std::size_t i = 0; i < lost.size() && i < 5; ++i) {
                ranges += std::string(i ? "; " : "") + "after " + Shown(lost[i].after, "the start") + " and before " +
                          Shown(lost[i].before, "the end");
            }
            Report("Local cloud: the damaged database's rows in " + std::to_string(lost.size()) +
                   (lost.size() == 1 ? " range (" : " ranges (") + ranges + (lost.size() > 5 ? "; …" : "") +
                   ") cannot be read; " +
                   (hadCopy ? "those of the copy of " + copyTime + " are used, later changes to them are lost."
                            : "they are lost."));
        }
        if (merge.leaves.empty()) {
            copy.reset();
            store_ = std::make_unique<NodeStore>(file_);
            Report(std::string("Local cloud: nothing of the damaged database can be read") +
                   (hadCopy ? " and its copy is empty" : " and there is no copy of it") +
                   "; starting from the seed, the players' cloud records are lost.");
            Create(seedFolder, true);
        } else {
            // Built in memory and written once: row by row into the file, every
            // insert went through the log and its flush. The rows that are no
            // leaf (those the scans found, and values the merge gave rows
            // below) are set aside instead of written; where the file's row is
            // the copy's, the copy gives it.
            const std::vector<std::size_t> noLeaf = NoLeafRows(merge.leaves);
            std::vector<StoredRow> aside;
            std::vector<bool> changedAside(merge.changed.size(), false);
            for (const auto index : noLeaf) {
                if (const std::size_t at = merge.from[index]; at != kFromCopy) {
                    aside.push_back(merge.changed[at]);
                    changedAside[at] = true;
                } else if (auto row = copy->RowAt(merge.leaves[index].first)) {
                    aside.push_back(std::move(*row));
                }
            }
            std::vector<StoredRow> changed;
            changed.reserve(merge.changed.size());
            for (std::size_t at = 0; at < merge.changed.size(); ++at) {
                if (!changedAside[at]) {
                    changed.push_back(std::move(merge.changed[at]));
                }
            }
            store_ = std::move(copy);
            store_->Begin();
            for (const auto& path : merge.removed) {
                store_->DeleteRow(path);
            }
            store_->InsertRows(changed);
            store_->Commit();
            changed = {};
            // What the tree now holds, for the check of the seed's nodes without a query.
            ScanLeaves leaves;
            leaves.reserve(merge.leaves.size() - noLeaf.size());
            for (std::size_t i = 0, next = 0; i < merge.leaves.size(); ++i) {
                if (next < noLeaf.size() && noLeaf[next] == i) {
                    ++next;
                } else {
                    leaves.push_back(std::move(merge.leaves[i]));
                }
            }
            engine::Log::Warning("Local cloud: the database is rebuilt from " + std::to_string(merge.salvaged) +
                                 " rows of the damaged file and " + std::to_string(merge.fromCopy) +
                                 " rows of its copy" + (hadCopy ? " of " + copyTime : std::string()) + ".");
            merge = {};
            SetAsideRows(aside);
            RestoreServerNodes(seed, &leaves);
            rebuilt = std::move(store_);
            image = rebuilt->LentImage();
            if (image.empty()) {
                imageBytes = rebuilt->Image();
                image = imageBytes;
                rebuilt.reset();
            }
            engine::Files::WriteAtomic(file_, image);
            store_ = std::make_unique<NodeStore>(file_);
        }
    } catch (const NodeStoreError& e) {
        giveUpFile();
        store_.reset();
        OpenInMemory(seedFolder, e.what());
        return;
    } catch (const engine::FileError& e) {
        giveUpFile();
        store_.reset();
        OpenInMemory(seedFolder, e.what());
        return;
    }
    // A copy that could not be read, or one a rebuild that lost rows would
    // replace, may hold more than the rebuild: it stays beside it.
    const bool rowsLost = !lost.empty() || copyDamaged;
    bool replaceCopy = true;
    if (copyThere && (!hadCopy || rowsLost)) {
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
        KeepCopy(false, image);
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

void LocalDatabase::KeepCopy(bool checked, std::string_view made) {
    // A run in memory only must not replace the copy of the file it could not use.
    if (!store_ || inMemory_ || store_->InTransaction()) {
        return;
    }
    try {
        const bool wasMade = !made.empty();
        const std::string problems = checked || wasMade ? std::string() : store_->Check();
        if (!problems.empty()) {
            engine::Log::Error("Local cloud: the database fails its check (" + problems +
                               "); the last copy is kept.");
            clean_ = false;
            return;
        }
        // A copy that already holds every byte needs no second write (and flush).
        const std::string image = wasMade ? std::string() : store_->Image();
        if (const std::string_view bytes = wasMade ? made : std::string_view(image);
            !engine::Files::Holds(copy_, bytes)) {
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
