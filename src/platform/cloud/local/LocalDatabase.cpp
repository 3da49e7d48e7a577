/*
 * Serves a JSON tree, addressed by paths and held in a NodeStore, to clients, server triggers and
 * listeners. Client calls go through the context's schedule; a write builds its changes, passes
 * the permission check, collects what triggers add and ends in Apply, which stores the changes and
 * notifies listeners. Writes made in one drain of the main-thread queue share a transaction, and
 * their tasks complete after its commit. Opening takes a short way when the file is as the last
 * clean close left it, and the flags kept while running decide what the next close may note.
 */
#include "platform/cloud/local/LocalDatabase.h"

#include "platform/cloud/CloudJson.h"
#include "platform/cloud/local/NodeStore.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"

#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <sstream>
#include <thread>

namespace vr::cloud::local {

using nlohmann::json;

namespace {

// Sixty-four characters in ascending ASCII order, so comparing push keys as text compares the
// numbers they encode.
constexpr std::string_view kPushAlphabet = "-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";

using Path = std::vector<std::string>;

CloudError DatabaseError(CloudErrorCode code, const std::string& detail) {
    return CloudError(CloudService::Database, code, detail);
}

// Splits path into keys and throws InvalidArgument for an invalid key or for more than kMaxDepth
// keys. A path that yields no keys passes, so a caller that needs at least one, such as
// UpdateChildren, has to check for that itself.
Path ValidPath(std::string_view path) {
    auto parts = cloudjson::SplitPath(path);
    for (const auto& key : parts) {
        if (!cloudjson::IsValidKey(key)) {
            throw DatabaseError(CloudErrorCode::InvalidArgument,
                                "invalid key \"" + key + "\" in path \"" + std::string(path) + "\"");
        }
    }
    if (parts.size() > cloudjson::kMaxDepth) {
        throw DatabaseError(CloudErrorCode::InvalidArgument,
                            "path \"" + std::string(path) + "\" is too deep");
    }
    return parts;
}

// Whole keys are compared, so "Players/ab" does not start with "Players/a". A path is a prefix of
// itself, and the empty path is a prefix of every path.
bool StartsWith(const Path& path, const Path& prefix) {
    return prefix.size() <= path.size() && std::equal(prefix.begin(), prefix.end(), path.begin());
}

bool Related(const Path& a, const Path& b) {
    return StartsWith(a, b) || StartsWith(b, a);
}

// from must not exceed the path's length; when it equals the length the result is empty and stands
// for the node itself.
Path Below(const Path& path, std::size_t from) {
    return Path(path.begin() + static_cast<std::ptrdiff_t>(from), path.end());
}

Path ChildPath(const Path& path, const std::string& key) {
    auto child = path;
    child.push_back(key);
    return child;
}

// A null value becomes a snapshot without a data pointer, the same form the listener events use
// for a node that is not there.
DataSnapshot SnapshotOf(const DatabaseReference& ref, json value) {
    return DataSnapshot(ref, value.is_null() ? nullptr : std::make_shared<const json>(std::move(value)));
}

// A null pointer stands for no node: two absent nodes are the same, and an absent one differs from
// any that is present.
bool Same(const json* a, const json* b) {
    return a == b || (a && b && *a == *b);
}

// Nodes players write; the seed never overrides them.
bool IsPlayerNode(const Path& path) {
    return (!path.empty() && path[0] == "Players") ||
           (path.size() >= 3 && path[0] == "Events" && path[2] == "Players");
}

// All number types count as one kind, so a stored 1 matches a seed's 1.0. Null, arrays and
// whatever else is not listed fall into kind 0.
int KindOf(json::value_t type) {
    switch (type) {
        case json::value_t::boolean:
            return 1;
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float:
            return 2;
        case json::value_t::string:
            return 3;
        case json::value_t::object:
            return 4;
        default:
            return 0;
    }
}

int KindOf(const json& value) {
    return KindOf(value.type());
}

// The tree as a scan's leaves hold it: the leaf at a path, and whether any
// leaf lies below it (the keys from "<path>/" up to "<path>0").
std::optional<json::value_t> LeafTypeIn(const ScanLeaves& leaves, const std::string& key) {
    // The binary search relies on the leaves being sorted by key in plain text order.
    const auto at = std::lower_bound(leaves.begin(), leaves.end(), key,
                                     [](const auto& leaf, const std::string& k) { return leaf.first < k; });
    if (at == leaves.end() || at->first != key) {
        return std::nullopt;
    }
    return at->second;
}

bool HasBelowIn(const ScanLeaves& leaves, const std::string& key) {
    const std::string from = key + "/";
    // The first leaf not less than "<key>/" lies below the node exactly when it starts with that
    // text. For "A" the search passes over "A" and "A-b" and stops at "A/x", because '-' sorts
    // before '/'.
    const auto at = std::lower_bound(leaves.begin(), leaves.end(), from,
                                     [](const auto& leaf, const std::string& k) { return leaf.first < k; });
    return at != leaves.end() && at->first.compare(0, from.size(), from) == 0;
}

}  // namespace

LocalDatabase::LocalDatabase(LocalContext& context, const std::filesystem::path& seedFolder,
                             CrashReports& crashReports, std::chrono::milliseconds copyInterval)
    : context_(context),
      crashReports_(crashReports),
      file_(context.Folder() / "database.sqlite"),
      copy_(engine::Files::BackupPathOf(file_)),
      copyInterval_(copyInterval) {
    Open(seedFolder);
}

LocalDatabase::~LocalDatabase() {
    if (store_ && store_->InTransaction()) {
        // Keep what was applied; the tasks of a back end being torn down
        // never complete, like the rest of its scheduled work.
        waiting_.clear();
        try {
            store_->Commit();
            uncopied_ = true;
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("Local cloud: cannot save the database: ") + e.what());
            // Keeps NoteCleanClose from writing its note, so the next start checks the whole file.
            clean_ = false;
        }
    }
    // Has to come before NoteCleanClose, which closes the store and records the copy's stamp as it
    // finds it.
    if (uncopied_) {
        KeepCopy();
    }
    NoteCleanClose();
}

namespace {

// The seed folder's files as one tree: each file is the node named by its
// path below the folder ("CoreData/v1.json" is node "CoreData/v1").
std::vector<std::filesystem::path> SeedFiles(const std::filesystem::path& seedFolder, bool quiet = false) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    if (seedFolder.empty() || !std::filesystem::is_directory(seedFolder, error)) {
        // The digest's pass over the folder asks for quiet, so a missing folder is warned about
        // only where the seed itself is read.
        if (!seedFolder.empty() && !quiet) {
            engine::Log::Warning("Local cloud: no seed folder at " + seedFolder.string());
        }
        return files;
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(seedFolder, error)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") {
            files.push_back(entry.path());
        }
    }
    // Parents before the files below them, so a file naming a node inside
    // another file's node adds to it rather than being replaced by it.
    std::sort(files.begin(), files.end(), [](const std::filesystem::path& a, const std::filesystem::path& b) {
        const auto depth = [](const std::filesystem::path& p) { return std::distance(p.begin(), p.end()); };
        const auto da = depth(a);
        const auto db = depth(b);
        // Files of equal depth are ordered by their text, which gives one fixed order; the digest
        // built from SeedFilesText depends on it.
        return da != db ? da < db : a.generic_string() < b.generic_string();
    });
    return files;
}

// Builds one tree by assigning each file's content at the path its name gives. A file that cannot
// be read, parsed or used as a path is logged and skipped while the others still count. Without
// any usable file the tree stays null, which RestoreServerNodes takes as nothing to do.
json ReadSeed(const std::filesystem::path& seedFolder, std::int64_t serverMs) {
    json tree;
    std::error_code error;
    for (const auto& file : SeedFiles(seedFolder)) {
        auto relative = std::filesystem::relative(file, seedFolder, error);
        relative.replace_extension();
        try {
            const auto path = ValidPath(relative.generic_string());
            cloudjson::Assign(
                tree, path,
                cloudjson::Normalise(cloudjson::Parse(engine::Files::ReadText(file)), serverMs, path.size()));
        } catch (const std::exception& e) {
            engine::Log::Error("Local cloud: seed file " + file.string() + " skipped: " + e.what());
        }
    }
    return tree;
}

// Of a leaf's key, the players' node it lies in ("Players", "Events/<id>/Players"), or none.
std::string_view PlayersNodeOf(std::string_view key) {
    // "Events/e1/Players/u1/score" gives "Events/e1/Players", while "Events/e1/name" gives
    // nothing. The result is a view into key and must not outlive it.
    const auto first = key.find('/');
    const std::string_view top = key.substr(0, first);
    if (top == "Players") {
        return top;
    }
    if (top != "Events" || first == std::string_view::npos) {
        return {};
    }
    const auto second = key.find('/', first + 1);
    if (second == std::string_view::npos) {
        return {};
    }
    const auto third = key.find('/', second + 1);
    // Without a third slash the count is npos and takes the rest of the key, so
    // "Events/e1/Players" itself is recognised too.
    return key.substr(second + 1, third == std::string_view::npos ? third : third - second - 1) == "Players"
               ? key.substr(0, third)
               : std::string_view();
}

// The digest by which a start tells bytes it has seen before.
std::string DigestOf(std::string_view bytes) {
    // std::hash promises equal results only within one run of a program. Should the same bytes
    // ever give another digest, the callers merely repeat a check they could have spared.
    return std::to_string(bytes.size()) + "-" + std::to_string(std::hash<std::string_view>{}(bytes));
}

// The seed files' names and bytes, as one text.
std::string SeedFilesText(const std::filesystem::path& seedFolder) {
    std::string read;
    for (const auto& file : SeedFiles(seedFolder, true)) {
        // The names carry the seed folder's own path, so moving the folder changes the digest as
        // well. The zero bytes keep names and contents apart, so text shifted from one to the
        // other does not go unnoticed.
        read += file.generic_string();
        read += '\0';
        try {
            read += engine::Files::ReadText(file);
        } catch (const std::exception&) {
            // The marker stands in for the contents, so the digest changes once the file can be
            // read again.
            read += "(unreadable)";
        }
        read += '\0';
    }
    return read;
}

// All that the check of the seed's server nodes reads: the seed files' bytes
// and the key and kind of every leaf it may look at. The players' records
// count only by being there (an event's players make its node present);
// below "Players" nothing is looked at. The same digest means the check
// would find what it found last time.
std::string ServerNodesDigest(const std::filesystem::path& seedFolder, const ScanLeaves& leaves) {
    std::string read = SeedFilesText(seedFolder);
    std::string_view lastPlayers;
    for (const auto& [key, type] : leaves) {
        const std::string_view players = PlayersNodeOf(key);
        // In sorted leaves the players of one event lie next to each other, so comparing with the
        // last node seen is enough to record it once. Leaves below the top "Players" leave no
        // trace at all.
        if (players == "Players" || (!players.empty() && players == lastPlayers)) {
            continue;
        }
        lastPlayers = players;
        read += players.empty() ? std::string_view(key) : players;
        read += '\0';
        // Only the kind is recorded, not the value: a number gives 'c' and a string 'd', so
        // changing 5 to 7 keeps the digest and changing 5 to "5" does not. The '-' marks a
        // players' node.
        read += static_cast<char>(players.empty() ? KindOf(type) + 'a' : '-');
    }
    return DigestOf(read);
}

constexpr std::string_view kServerNodesChecked = "serverNodesCheckedFor";

void MoveAside(const std::filesystem::path& file, const std::filesystem::path& aside) {
    engine::Files::Move(file, aside);
    // The write-ahead log and its index belong to the database by name. Left behind, they would
    // lie beside whatever new file takes the old name.
    for (const char* companion : {"-wal", "-shm"}) {
        auto from = file;
        from += companion;
        if (engine::Files::Exists(from)) {
            auto to = aside;
            to += companion;
            engine::Files::Move(from, to);
        }
    }
}

}  // namespace

// Tries the short way for a file left cleanly, then the full check and scan, then a new database
// when there is nothing to open. Damage found on the way leads to Recover, and errors that do not
// mean damage lead to a run in memory.
void LocalDatabase::Open(const std::filesystem::path& seedFolder) {
    RemoveCopyLeftovers();
    std::error_code error;
    // Taken before the store opens the file, since opening may itself create one, and the branches
    // below must tell a file that was found from a new one.
    const bool existed = std::filesystem::exists(file_, error);
    const bool empty = existed && std::filesystem::file_size(file_, error) == 0;
    std::string damage;
    // Read before the store opens the file, so the bytes are those the last close left.
    const bool asLeft = existed && !empty && LeftCleanly();
    try {
        store_ = std::make_unique<NodeStore>(file_);
        // A false from OpenAsLeft is no failure: the store stays open and the full check below
        // takes over.
        if (asLeft && store_->IsInitialised() && OpenAsLeft(seedFolder)) {
            return;
        }
        if (store_->IsInitialised()) {
            damage = store_->Check();
            ScanResult scan;
            if (damage.empty()) {
                // One scan serves several steps below: it shows unreadable pages, yields the rows
                // to set aside, and supplies the leaves for both the digest and the check of the
                // seed's nodes.
                scan = store_->Scan({}, false);
                if (!scan.unreadable.empty()) {
                    damage = "pages that cannot be read";
                }
            }
            if (damage.empty()) {
                const auto old = context_.Folder() / "database.json";
                if (engine::Files::FileExists(old)) {
                    // Imported by an earlier run that ended before moving it.
                    KeepAside(old, "");
                }
                SetAsideRows(scan.rows);
                bool wrote = !scan.rows.empty();
                // The seed's server nodes are checked again only when the seed or a server
                // leaf changed since they were last found whole.
                if (store_->Meta(kServerNodesChecked) != ServerNodesDigest(seedFolder, scan.leaves)) {
                    // The scan has just read every row: the check of the seed's nodes needs no query.
                    if (RestoreServerNodes(ReadSeed(seedFolder, context_.ServerNowMs()), &scan.leaves) == 0) {
                        // Noted only when nothing had to be restored. After a restore scan.leaves
                        // no longer matches the store, so the next full check has to judge from a
                        // fresh scan.
                        NoteServerNodesChecked(seedFolder, scan.leaves);
                    }
                    wrote = true;
                }
                // Rows set aside and a renewed check both count as writes to the file, and
                // KeepCopy is told whether there were any.
                KeepCopy(!wrote);
                NoteChecked(seedFolder);
                return;
            }
        } else if (existed) {
            // A file that is there but holds no tree counts as damaged and is not seeded afresh. A
            // new database is created only when both the file and its copy are absent.
            damage = empty ? "the file is empty" : "the file holds no database tree";
        } else if (engine::Files::FileExists(copy_)) {
            damage = "the file is missing";
        } else {
            Create(seedFolder, true);
            KeepCopy();
            NoteChecked(seedFolder);
            return;
        }
    } catch (const NodeStoreError& e) {
        // Only damage leads on to Recover. After any other store error the file may well be whole,
        // so this run works in memory instead.
        if (!e.Damaged()) {
            store_.reset();
            OpenInMemory(seedFolder, e.what());
            return;
        }
        damage = e.what();
    } catch (const engine::FileError& e) {
        store_.reset();
        OpenInMemory(seedFolder, e.what());
        return;
    }
    Recover(seedFolder, ReadSeed(seedFolder, context_.ServerNowMs()), damage, existed);
}

// ---- A start on the file as the last clean close left it ----------------------
//
// A close after an open that found the file whole, with every commit since
// saved, notes the stamps of the file and its copy beside it
// ("database.sqlite.clean", with the digest of the seed files when the seed's
// server nodes are known whole for them). A start that finds the same stamps, and no write-ahead log
// holding more, needs neither the check nor the scan of every row: nothing
// has touched the file since it was last found whole, so a returning launch
// costs the same however many rows the file holds. A killed run, a damaged
// or replaced file, or any other write to it goes the long way.
//
// A stamp is what the file system keeps of the file (its identity, size, and
// the times of its last write and last change), not a digest of its bytes:
// reading and hashing both files made a launch cost as much as the database
// is large. Any write, a replacement, or a time set back moves the change time,
// which no program can set.

namespace {

// A note whose first line differs is ignored, so a change to what the stamps or lines hold needs a
// new text here.
constexpr std::string_view kCleanCloseVersion = "clean-close 2";

std::filesystem::path CleanCloseFile(const std::filesystem::path& file) {
    auto note = file;
    note += ".clean";
    return note;
}

// The file's stamp, or nothing when it is not there.
std::optional<std::string> FileStamp(const std::filesystem::path& file) {
    struct stat info {};
    // Links are followed, and anything other than a regular file counts as not there.
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    std::string stamp;
    for (const auto part : {static_cast<long long>(info.st_dev), static_cast<long long>(info.st_ino),
                            static_cast<long long>(info.st_size), static_cast<long long>(info.st_mtim.tv_sec),
                            static_cast<long long>(info.st_mtim.tv_nsec),
                            static_cast<long long>(info.st_ctim.tv_sec),
                            static_cast<long long>(info.st_ctim.tv_nsec)}) {
        stamp += (stamp.empty() ? "" : "-") + std::to_string(part);
    }
    return stamp;
}

// File times come from a clock that may tick only every few milliseconds: a
// write within the tick of the file's last change would leave its stamp as it
// was. Once that tick is past, any later write moves the change time.
void WaitPastChangeTick(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        return;
    }
    // Gives up after a hundred waits of a millisecond, so a change time that lies in the future
    // cannot hold up the close for long.
    for (int waited = 0; waited < 100; ++waited) {
        // On Linux file times follow the coarse clock. The precise clock would already read later
        // while the file system still hands out the old tick.
        timespec now {};
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
        if (now.tv_sec > info.st_ctim.tv_sec ||
            (now.tv_sec == info.st_ctim.tv_sec && now.tv_nsec > info.st_ctim.tv_nsec)) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// What the note holds after its version line, one field to a line: the stamps of the database file
// and of its copy, then the digest of the seed files.
struct CleanClose {
    std::string file;
    std::string copy;
    std::string seed;  // empty: the server nodes need their check
};

std::optional<CleanClose> ReadCleanClose(const std::filesystem::path& file) {
    const auto text = engine::Files::TryReadText(CleanCloseFile(file));
    if (!text) {
        return std::nullopt;
    }
    std::istringstream lines(*text);
    std::string version;
    CleanClose note;
    if (!std::getline(lines, version) || version != kCleanCloseVersion || !std::getline(lines, note.file) ||
        !std::getline(lines, note.copy) || note.file.empty() || note.copy.empty()) {
        return std::nullopt;
    }
    // May be empty or absent without spoiling the note. No digest is ever empty, so OpenAsLeft
    // then looks up the seed's server nodes.
    std::getline(lines, note.seed);
    return note;
}

}  // namespace

// Has to be asked before the store opens the file. A missing note, a log with commits in it or a
// differing stamp answers no; a file that is not there has no stamp and so never matches.
bool LocalDatabase::LeftCleanly() const {
    const auto note = ReadCleanClose(file_);
    if (!note) {
        return false;
    }
    std::error_code error;
    auto log = file_;
    log += "-wal";
    // Commits still in the log are writes the stamp never saw.
    if (std::filesystem::exists(log, error) && std::filesystem::file_size(log, error) > 0) {
        return false;
    }
    // The copy a damaged file would be mended from is as it was left too.
    return FileStamp(file_) == note->file && FileStamp(copy_) == note->copy;
}

// Accepts the open store without its check and row scan. If the noted seed digest does not match
// the present seed files, the seed's nodes are looked up in the store itself, since there are no
// scanned leaves to use. Returns false only when an old JSON file is waiting.
bool LocalDatabase::OpenAsLeft(const std::filesystem::path& seedFolder) {
    // An old file waiting for its import: the long way.
    if (engine::Files::FileExists(context_.Folder() / "database.json")) {
        return false;
    }
    const auto note = ReadCleanClose(file_);
    const std::string seedDigest = DigestOf(SeedFilesText(seedFolder));
    if (!note || note->seed != seedDigest) {
        // A new seed, or server nodes written since their check: looked up node by node.
        if (RestoreServerNodes(ReadSeed(seedFolder, context_.ServerNowMs())) > 0) {
            // The restored nodes are in the file but not yet in its copy, so Flush or the
            // destructor has to renew the copy.
            uncopied_ = true;
        }
    }
    engine::Log::Info("Local cloud: the database is as the last clean close left it; opened without its check.");
    // From here on the state is the one NoteChecked sets, with the digest that was already worked
    // out above.
    checkedSeed_ = seedDigest;
    serverNodesWritten_ = false;
    clean_ = true;
    return true;
}

// Starts the bookkeeping for the next close, once the server nodes are known to fit the seed.
// Apply sets serverNodesWritten_ when a server node is written, and failed commits or writes clear
// clean_.
void LocalDatabase::NoteChecked(const std::filesystem::path& seedFolder) {
    checkedSeed_ = DigestOf(SeedFilesText(seedFolder));
    serverNodesWritten_ = false;
    clean_ = true;
}

// Leaves the note that LeftCleanly reads at the next start. The old note goes first, so a close
// that stops halfway leaves none instead of one that no longer fits.
void LocalDatabase::NoteCleanClose() {
    const auto note = CleanCloseFile(file_);
    try {
        engine::Files::DeleteFile(note);
        if (!clean_ || inMemory_ || !store_) {
            return;
        }
        // Closed first: the last connection's close moves the log into the file.
        store_.reset();
        // Both waits come before the stamps are taken, so a write made after them gets a change
        // time that differs from the noted one.
        WaitPastChangeTick(file_);
        WaitPastChangeTick(copy_);
        const auto digest = FileStamp(file_);
        const auto copy = FileStamp(copy_);
        if (!digest || !copy) {
            return;
        }
        // The lines are in the order ReadCleanClose expects. When a server node was written since
        // the check, the seed line stays empty and the next start looks the nodes up again.
        engine::Files::WriteAtomic(note, std::string(kCleanCloseVersion) + "\n" + *digest + "\n" + *copy + "\n" +
                                             (serverNodesWritten_ ? std::string() : checkedSeed_) + "\n");
    } catch (const std::exception& e) {
        // Without the note the next start checks the whole file, as after a kill.
        engine::Log::Warning(std::string("Local cloud: cannot note the clean close: ") + e.what());
    }
}

// Replaces the store with one that has no file and fills it like a new database. inMemory_ stops
// NoteCleanClose from vouching for the file on disk, which this run is not using.
void LocalDatabase::OpenInMemory(const std::filesystem::path& seedFolder, const std::string& why) {
    engine::Log::Error("Local cloud: cannot open the database (" + why +
                       "); this run keeps its data in memory only.");
    store_ = std::make_unique<NodeStore>(std::filesystem::path());
    inMemory_ = true;
    Create(seedFolder, false);
}

// Fills a new store in one transaction, from the old JSON file if it can be imported and otherwise
// from the seed. The imported file is moved aside only after the commit, so a run that ends
// earlier leaves it to be found again.
void LocalDatabase::Create(const std::filesystem::path& seedFolder, bool onDisk) {
    store_->Begin();
    store_->Initialise();
    const bool imported = Import();
    const json seed = ReadSeed(seedFolder, context_.ServerNowMs());
    if (imported) {
        // The seed is merged in here, not written whole: Seed replaces the root and would wipe out
        // the players' records just imported.
        RestoreServerNodes(seed);
    } else {
        Seed(seed);
    }
    store_->Commit();
    // So that the next start need not read the seed again.
    const ScanResult scan = store_->Scan({}, false);
    // With the fresh leaves this call is the check itself. On a whole tree it restores nothing and
    // returns 0, and only then is the result noted for the next start.
    if (scan.rows.empty() && scan.unreadable.empty() && RestoreServerNodes(seed, &scan.leaves) == 0) {
        NoteServerNodesChecked(seedFolder, scan.leaves);
    }
    // Kept in place while the data lives in memory only, so the next run imports it again.
    if (imported && onDisk) {
        KeepAside(context_.Folder() / "database.json", "");
    }
}

// Returns whether the old JSON file now makes up the tree. One that cannot be read, or whose top
// level is no object, is moved aside as damaged, and Create falls back to the seed.
bool LocalDatabase::Import() {
    const auto old = context_.Folder() / "database.json";
    if (!engine::Files::FileExists(old)) {
        return false;
    }
    json tree;
    try {
        json loaded = cloudjson::Parse(engine::Files::ReadText(old));
        if (!loaded.is_object()) {
            throw std::runtime_error("the top level is not an object");
        }
        tree = cloudjson::Normalise(loaded, context_.ServerNowMs());
    } catch (const std::exception& e) {
        KeepAside(old, e.what());
        return false;
    }
    // Stands outside the try on purpose of its errors: a failing store has to reach Open and must
    // not mark the JSON file as damaged.
    store_->Replace({}, tree);
    return true;
}

// An empty why means the file was imported, any other text that it is damaged. The server time in
// the new name keeps files set aside at different times apart. A move that fails is logged and not
// thrown, so the caller carries on.
void LocalDatabase::KeepAside(const std::filesystem::path& file, const std::string& why) {
    const bool damaged = !why.empty();
    auto aside = file;
    aside += (damaged ? ".damaged-" : ".imported-") + std::to_string(context_.ServerNowMs());
    try {
        MoveAside(file, aside);
    } catch (const std::exception& e) {
        engine::Log::Error("Local cloud: database file " + file.string() +
                           (damaged ? " is unreadable (" + why + ")" : " was imported") +
                           " and cannot be moved aside (" + e.what() + ").");
        return;
    }
    if (damaged) {
        engine::Log::Error("Local cloud: database file " + file.string() + " is damaged (" + why +
                           "); kept as " + aside.string() + ".");
    } else {
        engine::Log::Info("Local cloud: database file " + file.string() + " is imported; kept as " +
                          aside.string() + ".");
    }
}

// Replaces the root and everything below it, so it suits only a store that has nothing to keep.
void LocalDatabase::Seed(const json& seed) {
    store_->Replace({}, seed);
}

// leaves must match what the store holds now, because Open compares this digest with one made from
// the scan of a later start.
void LocalDatabase::NoteServerNodesChecked(const std::filesystem::path& seedFolder, const ScanLeaves& leaves) {
    store_->SetMeta(kServerNodesChecked, ServerNodesDigest(seedFolder, leaves));
}

// Walks the seed from the top and puts back each server node the store lacks or holds as another
// kind. Values of the same kind stay as stored: where the seed has 5, a stored 7 is kept and a
// stored "7" becomes 5. Lookups use leaves when given and query the store otherwise. Returns how
// many nodes were restored.
std::size_t LocalDatabase::RestoreServerNodes(const json& seed, const ScanLeaves* leaves) {
    if (!seed.is_object()) {
        return 0;
    }
    // value points into seed, which has to stay unchanged until the restores are written; why
    // completes the sentence of the warning.
    struct Restore {
        Path path;
        const json* value;
        const char* why;
    };
    // One transaction for the whole walk: the file is locked once, not per node.
    const bool own = !store_->InTransaction();
    if (own) {
        store_->Begin();
    }
    std::vector<Restore> restores;
    std::vector<std::pair<Path, const json*>> pending;
    for (const auto& item : seed.items()) {
        pending.push_back({Path{item.key()}, &item.value()});
    }
    while (!pending.empty()) {
        // Named, not a structured binding: the lambda below captures the path.
        Path path = std::move(pending.back().first);
        const json* node = pending.back().second;
        pending.pop_back();
        // Nothing below is pushed either, so the whole players' subtree of the seed is passed
        // over.
        if (IsPlayerNode(path)) {
            continue;
        }
        std::optional<json::value_t> leaf;
        std::string key;
        if (leaves) {
            key = cloudjson::JoinPath(path);
            leaf = LeafTypeIn(*leaves, key);
        } else if (const auto stored = store_->LeafAt(path)) {
            leaf = stored->type();
        }
        const auto hasBelow = [&] { return leaves ? HasBelowIn(*leaves, key) : store_->HasBelow(path); };
        if (node->is_object()) {
            if (leaf) {
                restores.push_back({path, node, "holds a value where the seed has a map"});
            } else if (!hasBelow()) {
                restores.push_back({path, node, "is missing"});
            } else {
                // Only where both sides hold a map does the walk go deeper; in the other cases the
                // node is restored as a whole or left alone.
                for (const auto& item : node->items()) {
                    pending.push_back({ChildPath(path, item.key()), &item.value()});
                }
            }
        } else if (leaf) {
            if (KindOf(*leaf) != KindOf(*node)) {
                restores.push_back({path, node, "holds a value of another kind than the seed's"});
            }
        } else {
            restores.push_back(
                {path, node, hasBelow() ? "holds a map where the seed has a value" : "is missing"});
        }
    }
    // Written after the walk, so every lookup saw the tree as it was and leaves still matched it.
    // The walk does not enter a node it restores, so no restore lies inside another.
    for (const auto& restore : restores) {
        store_->Replace(restore.path, *restore.value);
        engine::Log::Warning("Local cloud: server node \"" + cloudjson::JoinPath(restore.path) + "\" " +
                             restore.why + "; restored from the seed.");
    }
    if (own) {
        store_->Commit();
    }
    return restores.size();
}

// Commits at once without waiting for the queued commit, then renews the copy if it lacks commits
// and copyInterval_ has passed since the last one. The steady clock keeps changes of the wall
// clock out of that interval.
void LocalDatabase::Flush() {
    CommitTransaction();
    if (uncopied_ && std::chrono::steady_clock::now() - lastCopy_ >= copyInterval_) {
        KeepCopy();
    }
}

// Opens a transaction for the first write and queues its commit; writes that follow before that
// commit find it open and join it.
void LocalDatabase::JoinTransaction() {
    if (store_->InTransaction()) {
        return;
    }
    store_->Begin();
    // Runs after everything already queued, so the writes of one drain of
    // the queue share this transaction.
    std::weak_ptr<int> alive = alive_;
    engine::MainThread::Get().Post([this, alive] {
        // By now the database may be gone, and then this must not be touched. Its destructor has
        // already committed what was open.
        if (alive.lock()) {
            CommitTransaction();
        }
    });
}

// While a transaction is open the answer waits for its outcome, so no write is reported as saved
// before it is. With none open there is nothing unsaved, and the answer goes out at once without a
// failure.
void LocalDatabase::Complete(Completion completion) {
    if (store_->InTransaction()) {
        waiting_.push_back(std::move(completion));
    } else {
        completion(nullptr);
    }
}

// Commits the shared transaction and hands the outcome to everything waiting on it. A failure
// undoes all writes of the transaction, not just one, so each waiting completion receives the same
// error. Calling it with no transaction open does nothing, which lets the queued commit follow a
// Flush harmlessly.
void LocalDatabase::CommitTransaction() {
    if (!store_->InTransaction()) {
        return;
    }
    std::exception_ptr failure;
    try {
        store_->Commit();
        uncopied_ = true;
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Local cloud: cannot save the database: ") + e.what());
        clean_ = false;
        failure = std::make_exception_ptr(
            DatabaseError(CloudErrorCode::OperationFailed, std::string("not saved: ") + e.what()));
        try {
            store_->Rollback();
        } catch (const std::exception& rollback) {
            engine::Log::Error(std::string("Local cloud: cannot undo unsaved writes: ") + rollback.what());
        }
    }
    // Taken out before the loop, because a completion may lead to new calls that add to waiting_
    // while it is being walked.
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& completion : waiting) {
        completion(failure);
    }
    if (failure) {
        // Value listeners heard of writes that are gone: tell them the value kept.
        for (auto& [id, listener] : listeners_) {
            if (listener.active && listener.kind == ListenerKind::Value) {
                // An inactive listener is passed over by Notify until Start has read the kept
                // value again and delivered it as a new event.
                listener.active = false;
                Start(id);
            }
        }
    }
}

// A client may write only at or below "Players/<uid>" and "Events/<id>/Players/<uid>" with its own
// id. Writing "Players" as a whole is refused as well. Changes added by triggers and the server's
// own writes do not pass through here.
void LocalDatabase::CheckWritable(const Path& path) const {
    const auto& uid = context_.SignedInUserId();
    if (uid.empty()) {
        throw DatabaseError(CloudErrorCode::PermissionDenied,
                            "not signed in; write to \"" + cloudjson::JoinPath(path) + "\"");
    }
    const bool ownPlayer = path.size() >= 2 && path[0] == "Players" && path[1] == uid;
    const bool ownEventPlayer =
        path.size() >= 4 && path[0] == "Events" && path[2] == "Players" && path[3] == uid;
    if (!ownPlayer && !ownEventPlayer) {
        throw DatabaseError(CloudErrorCode::PermissionDenied,
                            "write to \"" + cloudjson::JoinPath(path) + "\" refused");
    }
}

// Uses up one injected failure when path lies at or below the configured prefix. With
// failingWrites at 2 the first two matching changes fail and the third goes through; other paths
// leave the count as it is.
bool LocalDatabase::ConsumeFailingWrite(const Path& path) {
    auto& faults = context_.Faults();
    if (faults.failingWrites <= 0 || !StartsWith(path, cloudjson::SplitPath(faults.failingWritePrefix))) {
        return false;
    }
    --faults.failingWrites;
    return true;
}

// The read takes place when its turn in the schedule comes, so it sees the writes scheduled before
// it, even those not yet committed. An invalid path or an offline back end fails the task and
// throws nothing at the caller.
engine::Task<DataSnapshot> LocalDatabase::GetValue(const DatabaseReference& at) {
    engine::TaskCompletionSource<DataSnapshot> source;
    context_.Schedule([this, source, at]() mutable {
        std::exception_ptr error;
        DataSnapshot snapshot;
        try {
            const auto path = ValidPath(at.Path());
            if (context_.Faults().offline) {
                throw DatabaseError(CloudErrorCode::NetworkError, "offline; read of \"" + at.Path() + "\"");
            }
            snapshot = SnapshotOf(at, store_->Read(path));
        } catch (const NodeStoreError& e) {
            error = std::make_exception_ptr(DatabaseError(CloudErrorCode::OperationFailed, e.what()));
        } catch (...) {
            error = std::current_exception();
        }
        // After the writes before it, never ahead of their completion.
        Complete([source, error, snapshot = std::move(snapshot)](const std::exception_ptr&) mutable {
            if (error) {
                source.SetException(error);
            } else {
                source.SetResult(std::move(snapshot));
            }
        });
    });
    return source.GetTask();
}

// The common way of all client writes. build runs when the write's turn comes, so server time is
// taken then and its errors end up in the task. This method stores nothing before Apply, so a
// refusal at any earlier step leaves the tree as it was.
engine::Task<void> LocalDatabase::Write(const DatabaseReference& at, ChangeBuilder build) {
    engine::TaskCompletionSource<void> source;
    context_.Schedule([this, source, at, build = std::move(build)]() mutable {
        std::exception_ptr error;
        try {
            const auto changes = build(context_.ServerNowMs());
            if (context_.Faults().offline) {
                throw DatabaseError(CloudErrorCode::NetworkError, "offline; write to \"" + at.Path() + "\"");
            }
            for (const auto& change : changes) {
                // Every path is checked before anything is applied, so one refused path stops the
                // whole update.
                CheckWritable(change.path);
            }
            const NodeReader read = [this](const Path& path) { return store_->Read(path); };
            std::vector<Change> all = changes;
            for (ServerTrigger* trigger : triggers_) {
                // Each trigger is shown the client's changes only, not what other triggers added,
                // and reads the tree as it was before this write. What it returns skips the
                // permission check and is applied together with the client's changes.
                auto more = trigger->OnClientWrite(context_.SignedInUserId(), changes, read, context_.ServerNowMs());
                all.insert(all.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
            }
            for (const auto& change : changes) {
                if (ConsumeFailingWrite(change.path)) {
                    throw DatabaseError(CloudErrorCode::OperationFailed,
                                        "injected failure; write to \"" + at.Path() + "\"");
                }
            }
            Apply(all);
        } catch (const NodeStoreError& e) {
            engine::Log::Error(std::string("Local cloud: write to \"") + at.Path() +
                               "\" failed: " + e.what());
            error = std::make_exception_ptr(DatabaseError(CloudErrorCode::OperationFailed, e.what()));
        } catch (...) {
            error = std::current_exception();
        }
        Complete([source, error](const std::exception_ptr& failure) mutable {
            if (error || failure) {
                // error comes from this write alone and failure from the commit it shared with
                // others; either one fails the task, its own first.
                source.SetException(error ? error : failure);
            } else {
                source.SetResult();
            }
        });
    });
    return source.GetTask();
}

// Answers at once, past the schedule and the offline fault, and sees writes that are not yet
// committed.
json LocalDatabase::ReadAsServer(const NodePath& path) {
    return store_->Read(path);
}

// Applies at once, without permission check or triggers, and joins the open transaction if there
// is one. Store errors reach the caller, but the commit comes later, and its failure is only
// logged.
void LocalDatabase::WriteAsServer(const std::vector<std::pair<NodePath, json>>& changes) {
    std::vector<Change> list;
    for (const auto& [path, value] : changes) {
        list.push_back({path, value});
    }
    Apply(list);
}

// The trigger is not owned and has to be removed before it is destroyed. Null is ignored; a
// trigger added twice runs twice, and RemoveTrigger takes out both entries.
void LocalDatabase::AddTrigger(ServerTrigger* trigger) {
    if (trigger) {
        triggers_.push_back(trigger);
    }
}

void LocalDatabase::RemoveTrigger(ServerTrigger* trigger) {
    triggers_.erase(std::remove(triggers_.begin(), triggers_.end(), trigger), triggers_.end());
}

// A write from the server's side that keeps its place among the scheduled client calls. It knows
// no permission check, triggers, offline state or injected failures. build reads the tree as it is
// when its turn comes.
engine::Task<void> LocalDatabase::ServerWrite(
    std::function<std::vector<NodeChange>(const NodeReader& read, std::int64_t serverMs)> build) {
    engine::TaskCompletionSource<void> source;
    context_.Schedule([this, source, build = std::move(build)]() mutable {
        std::exception_ptr error;
        try {
            const NodeReader read = [this](const Path& path) { return store_->Read(path); };
            Apply(build(read, context_.ServerNowMs()));
        } catch (const NodeStoreError& e) {
            engine::Log::Error(std::string("Local cloud: a server write failed: ") + e.what());
            error = std::make_exception_ptr(DatabaseError(CloudErrorCode::OperationFailed, e.what()));
        } catch (...) {
            error = std::current_exception();
        }
        Complete([source, error](const std::exception_ptr& failure) mutable {
            if (error || failure) {
                source.SetException(error ? error : failure);
            } else {
                source.SetResult();
            }
        });
    });
    return source.GetTask();
}

// Turns the changes into pairs of old and new value, stores them under a savepoint and notifies
// the listeners. A change to the value already there is dropped, so it neither writes nor fires
// anything. Joining the transaction comes first because the savepoint lives inside it.
void LocalDatabase::Apply(const std::vector<Change>& changes) {
    JoinTransaction();
    // Every value before is read before anything is written.
    std::vector<Applied> applied;
    // Leaves already listed for removal, so that two changes below the same leaf list it once.
    std::set<std::string> leavesAbove;
    for (const auto& change : changes) {
        bool belowLeaf = false;
        Path above;
        // Looks at the nodes above the target only; a leaf at the target itself is an ordinary
        // overwrite. With "a/b" holding 5, writing 1 to "a/b/c" is listed as "a/b" from 5 to null,
        // then "a/b/c" from null to 1.
        for (std::size_t i = 0; i + 1 < change.path.size() && !belowLeaf; ++i) {
            above.push_back(change.path[i]);
            if (auto leaf = store_->LeafAt(above)) {
                belowLeaf = true;
                // Nothing exists below a value; a write there turns it into a map.
                if (!change.value.is_null() && leavesAbove.insert(cloudjson::JoinPath(above)).second) {
                    applied.push_back({above, std::move(*leaf), nullptr});
                }
            }
        }
        // There is nothing below a value to delete, and the value above must survive the attempt.
        if (belowLeaf && change.value.is_null()) {
            continue;
        }
        json before = belowLeaf ? json() : store_->Read(change.path);
        if (before == change.value) {
            continue;
        }
        applied.push_back({change.path, std::move(before), change.value});
    }
    if (applied.empty()) {
        return;
    }
    // Asks the store which children exist, so it must run before the first Replace.
    const auto childrenBefore = ChildrenTouched(applied);
    // Confines a failure to this call: earlier writes in the shared transaction stay and can still
    // be committed.
    store_->Savepoint();
    try {
        for (const auto& change : applied) {
            store_->Replace(change.path, change.after);
            // Only the players' records ("Players"/<id>, <kind>/<id>/"Players"/<id>) leave the
            // seed's server nodes as they were checked.
            const Path& at = change.path;
            const bool players = (!at.empty() && at[0] == "Players") || (at.size() > 2 && at[2] == "Players");
            // Once set it stays set until the nodes are next checked, and the note of a clean
            // close then leaves out the seed's digest.
            serverNodesWritten_ = serverNodesWritten_ || !players;
        }
        store_->ReleaseSavepoint();
    } catch (...) {
        clean_ = false;
        // An error while undoing is swallowed, so that the one which caused it reaches the caller.
        try {
            store_->RollbackSavepoint();
        } catch (...) {
        }
        throw;
    }
    // Listeners hear of the change before it is committed. Should the commit fail,
    // CommitTransaction starts the value listeners again with the value that was kept.
    Notify(applied, childrenBefore);
}

// Finds, for each active child listener, the children the changes may affect and whether each
// exists now. Notify compares this with the store afterwards to tell added, removed and changed
// apart. A listener without an affected child gets no entry.
std::map<ListenerId, std::map<std::string, bool>> LocalDatabase::ChildrenTouched(
    const std::vector<Applied>& applied) {
    std::map<ListenerId, std::map<std::string, bool>> touched;
    for (const auto& [id, listener] : listeners_) {
        if (!listener.active || listener.kind == ListenerKind::Value) {
            continue;
        }
        const Path& at = listener.path;
        std::set<std::string> keys;
        for (const auto& change : applied) {
            // A change below the node touches a single child: for a listener at "Players", a
            // change of "Players/u1/score" touches "u1".
            if (change.path.size() > at.size() && StartsWith(change.path, at)) {
                keys.insert(change.path[at.size()]);
            } else if (StartsWith(at, change.path)) {
                // A change at or above the node can add and remove many children at once, so the
                // keys of the old and the new value both count. The last argument of Find skips
                // the keys that the change's own path covers.
                for (const json* side : {&change.before, &change.after}) {
                    if (const json* node = cloudjson::Find(*side, at, change.path.size());
                        node && node->is_object()) {
                        for (const auto& item : node->items()) {
                            keys.insert(item.key());
                        }
                    }
                }
            }
        }
        if (keys.empty()) {
            continue;
        }
        auto& existed = touched[id];
        for (const auto& key : keys) {
            existed[key] = store_->Exists(ChildPath(at, key));
        }
    }
    return touched;
}

// Needs the changes to be in the store already, since it compares childrenBefore with what exists
// now. Events are collected first and delivered after the loop, because a callback may add or
// remove listeners while the map is being walked.
void LocalDatabase::Notify(const std::vector<Applied>& applied,
                           const std::map<ListenerId, std::map<std::string, bool>>& childrenBefore) {
    std::vector<Delivery> childEvents;
    std::vector<Delivery> valueEvents;
    for (auto& [id, listener] : listeners_) {
        if (!listener.active) {
            continue;
        }
        const Path& at = listener.path;
        if (listener.kind == ListenerKind::Value) {
            bool changed = false;
            for (const auto& change : applied) {
                if (StartsWith(change.path, at)) {
                    // Below the node: only the written part changes, in place
                    // unless a snapshot handed out earlier still shares it.
                    if (listener.value.use_count() > 1) {
                        listener.value = std::make_shared<json>(*listener.value);
                    }
                    // For a change to the node itself the remaining path is empty, and the whole
                    // value is exchanged.
                    cloudjson::Assign(*listener.value, Below(change.path, at.size()), change.after);
                    changed = true;
                } else if (StartsWith(at, change.path)) {
                    const json* before = cloudjson::Find(change.before, at, change.path.size());
                    const json* after = cloudjson::Find(change.after, at, change.path.size());
                    // A write above the node counts only if this node came out different:
                    // rewriting "a" with the same "a/b" tells a listener at "a/b" nothing.
                    if (!Same(before, after)) {
                        // A new object takes the place of the old one, so snapshots handed out
                        // earlier keep the value they showed.
                        listener.value = std::make_shared<json>(after ? *after : json());
                        changed = true;
                    }
                }
            }
            if (changed) {
                // Built after all changes are worked in, so one write gives one event with the
                // final value. The snapshot shares the listener's value, which is why a later
                // change has to look at the use count.
                valueEvents.push_back(
                    {id, DatabaseEvent{DataSnapshot(listener.reference,
                                                    listener.value->is_null()
                                                        ? nullptr
                                                        : std::shared_ptr<const json>(listener.value)),
                                       std::nullopt}});
            }
            continue;
        }
        const auto touched = childrenBefore.find(id);
        if (touched == childrenBefore.end()) {
            continue;
        }
        std::vector<std::string> keys;
        for (const auto& entry : touched->second) {
            keys.push_back(entry.first);
        }
        // The map holds its keys in plain text order, while events go out in the order that
        // KeyLess defines for the database.
        std::sort(keys.begin(), keys.end(),
                  [](const std::string& a, const std::string& b) { return cloudjson::KeyLess(a, b); });
        for (const auto& key : keys) {
            const Path child = ChildPath(at, key);
            const bool existed = touched->second.at(key);
            const bool exists = store_->Exists(child);
            bool fires = false;
            json shown;
            switch (listener.kind) {
                case ListenerKind::ChildAdded:
                    fires = !existed && exists;
                    break;
                case ListenerKind::ChildRemoved:
                    fires = existed && !exists;
                    if (fires) {
                        // Everything the child held was written over by these changes.
                        for (const auto& change : applied) {
                            if (StartsWith(change.path, child)) {
                                // Pieces the child together from its old parts: if one update
                                // removes "u1/a" holding 1 and "u1/b" holding 2, the event for
                                // "u1" shows both values again.
                                cloudjson::Assign(shown, Below(change.path, child.size()), change.before);
                            } else if (StartsWith(child, change.path)) {
                                if (const json* node =
                                        cloudjson::Find(change.before, child, change.path.size())) {
                                    shown = *node;
                                }
                            }
                        }
                    }
                    break;
                case ListenerKind::ChildChanged:
                    if (existed && exists) {
                        for (const auto& change : applied) {
                            // Entries in applied always alter the value at their path, so one at
                            // or below the child is proof enough. One above it may have left this
                            // child alone, so the two sides are compared.
                            if (StartsWith(change.path, child) ||
                                (StartsWith(child, change.path) &&
                                 !Same(cloudjson::Find(change.before, child, change.path.size()),
                                       cloudjson::Find(change.after, child, change.path.size())))) {
                                fires = true;
                                break;
                            }
                        }
                    }
                    break;
                case ListenerKind::Value:
                    break;
            }
            if (!fires) {
                continue;
            }
            if (listener.kind != ListenerKind::ChildRemoved) {
                // Read from the store as it is now; a removed child is no longer there, hence the
                // value put together above.
                shown = store_->Read(child);
            }
            childEvents.push_back(
                {id,
                 DatabaseEvent{SnapshotOf(listener.reference.Child(key), std::move(shown)), std::nullopt}});
        }
    }
    // Child events before value events, as hosted databases deliver them.
    childEvents.insert(childEvents.end(), std::make_move_iterator(valueEvents.begin()),
                       std::make_move_iterator(valueEvents.end()));
    Deliver(std::move(childEvents));
}

// Path check and normalising run inside build, so a bad path or value fails the task, and server
// time is that of the write's turn and not of the call.
engine::Task<void> LocalDatabase::SetValue(const DatabaseReference& at, CloudValue value) {
    return Write(at, [at, value = std::move(value)](std::int64_t serverMs) {
        auto path = ValidPath(at.Path());
        auto stored = cloudjson::Normalise(cloudjson::ToJson(value), serverMs, path.size());
        return std::vector<Change>{{std::move(path), std::move(stored)}};
    });
}

engine::Task<void> LocalDatabase::SetRawJson(const DatabaseReference& at, std::string text) {
    return Write(at, [at, text = std::move(text)](std::int64_t serverMs) {
        json parsed;
        try {
            parsed = cloudjson::Parse(text);
        } catch (const CloudError&) {
            // The parser's own error is exchanged for InvalidArgument, so the caller gets the
            // location that was to be written.
            throw DatabaseError(CloudErrorCode::InvalidArgument, "malformed JSON for \"" + at.Path() + "\"");
        }
        auto path = ValidPath(at.Path());
        auto stored = cloudjson::Normalise(parsed, serverMs, path.size());
        return std::vector<Change>{{std::move(path), std::move(stored)}};
    });
}

// The map's keys may be paths themselves: {"a/b": 1, "c": 2} at "x" changes "x/a/b" and "x/c". All
// changes go into a single Apply, so either all of them are stored or none.
engine::Task<void> LocalDatabase::UpdateChildren(const DatabaseReference& at, CloudValue::Map children) {
    return Write(at, [at, children = std::move(children)](std::int64_t serverMs) {
        const auto base = ValidPath(at.Path());
        std::vector<Change> changes;
        for (const auto& [relative, value] : children) {
            auto path = base;
            const auto tail = ValidPath(relative);
            // An empty tail would address the base node itself and replace everything in it.
            if (tail.empty()) {
                throw DatabaseError(CloudErrorCode::InvalidArgument,
                                    "empty path in an update of \"" + at.Path() + "\"");
            }
            path.insert(path.end(), tail.begin(), tail.end());
            // ValidPath limited each half on its own; joined, they can still exceed the depth.
            if (path.size() > cloudjson::kMaxDepth) {
                throw DatabaseError(CloudErrorCode::InvalidArgument,
                                    "path too deep in an update of \"" + at.Path() + "\"");
            }
            // Overlapping paths would make the result depend on their order. "a" together with
            // "a/b" is refused, while "a/b" together with "a/c" is fine.
            for (const auto& other : changes) {
                if (Related(other.path, path)) {
                    throw DatabaseError(CloudErrorCode::InvalidArgument,
                                        "overlapping paths in an update of \"" + at.Path() + "\"");
                }
            }
            auto stored = cloudjson::Normalise(cloudjson::ToJson(value), serverMs, path.size());
            changes.push_back({std::move(path), std::move(stored)});
        }
        return changes;
    });
}

std::string LocalDatabase::NewPushKey() {
    // Eight characters of time, then twelve random ones; within one
    // millisecond (or when the clock steps back) the random part counts up,
    // so keys keep their creation order.
    std::int64_t now = std::max(context_.ServerNowMs(), lastPushMs_);
    if (now == lastPushMs_) {
        std::size_t i = lastPushTail_.size();
        while (i > 0) {
            --i;
            // Adds one to the last character and carries to the left: a tail ending in "-z" ends
            // in "0-" afterwards, as 'z' wraps to '-' and the '-' before it moves up to '0'.
            const auto digit = kPushAlphabet.find(lastPushTail_[i]);
            if (digit + 1 < kPushAlphabet.size()) {
                lastPushTail_[i] = kPushAlphabet[digit + 1];
                break;
            }
            lastPushTail_[i] = kPushAlphabet.front();
            if (i == 0) {
                ++now;  // all twelve overflowed: borrow the next millisecond
            }
        }
    } else {
        lastPushTail_ = context_.RandomText(12, kPushAlphabet);
    }
    // Keeps a borrowed millisecond too, so the next key counts on from it even while the clock is
    // still behind.
    lastPushMs_ = now;
    std::string key(8, '-');
    for (int i = 7; i >= 0; --i) {
        // Writes the time in base 64 with the lowest digit last: 65 gives 1 twice, so the eight
        // characters are "------00". The fixed width and the leading '-' digits keep text order
        // equal to time order.
        key[static_cast<std::size_t>(i)] = kPushAlphabet[static_cast<std::size_t>(now % 64)];
        now /= 64;
    }
    return key + lastPushTail_;
}

// The listener starts out inactive. Its path is checked and its first value read when the
// scheduled start runs, so even a bad path is reported through the callback and not from here.
ListenerId LocalDatabase::AddListener(const DatabaseReference& at, ListenerKind kind,
                                      DatabaseListener listener) {
    const ListenerId id = nextListenerId_++;
    listeners_.emplace(id, Listener{kind, at, {}, std::move(listener), false, false, nullptr});
    Start(id);
    return id;
}

// An unknown id does nothing. Events already collected for the listener are dropped by Deliver,
// and a start still in the schedule finds no entry and ends.
void LocalDatabase::RemoveListener(ListenerId id) {
    listeners_.erase(id);
}

// Gives listeners that met an offline back end another try. Active ones are left alone, and Start
// ignores one whose start is still queued.
void LocalDatabase::ResumeListeners() {
    for (auto& [id, listener] : listeners_) {
        if (!listener.active) {
            Start(id);
        }
    }
}

// id has to be registered, or at throws. The starting flag allows one queued start at a time, and
// the queued work looks the listener up again because it may have been removed by then.
void LocalDatabase::Start(ListenerId id) {
    auto& starting = listeners_.at(id);
    if (starting.starting) {
        return;
    }
    starting.starting = true;
    context_.Schedule([this, id] {
        const auto found = listeners_.find(id);
        if (found == listeners_.end()) {
            return;
        }
        Listener& listener = found->second;
        // Cleared before any of the returns below, since a flag left set would block every later
        // start.
        listener.starting = false;
        std::vector<Delivery> deliveries;
        json now;
        try {
            listener.path = ValidPath(listener.reference.Path());
            if (context_.Faults().offline) {
                return;  // starts again when the back end is reachable
            }
            now = store_->Read(listener.path);
        } catch (const std::exception& e) {
            // A location that can never be listened to: report once, then drop it.
            const CloudError error = dynamic_cast<const CloudError*>(&e)
                                         ? *dynamic_cast<const CloudError*>(&e)
                                         : DatabaseError(CloudErrorCode::OperationFailed, e.what());
            deliveries.push_back({id, DatabaseEvent{DataSnapshot(listener.reference, nullptr), error}});
            // Has to come before the erase: Deliver looks the listener up by id and would drop the
            // event otherwise.
            Deliver(std::move(deliveries));
            // Erased by id and not through found, because the callback may have removed the
            // listener itself and left the iterator invalid.
            listeners_.erase(id);
            return;
        }
        // Set before the delivery below, so a write made from within a callback already reaches
        // this listener.
        listener.active = true;
        if (listener.kind == ListenerKind::Value) {
            listener.value = std::make_shared<json>(std::move(now));
            deliveries.push_back(
                {id, DatabaseEvent{
                         DataSnapshot(listener.reference, listener.value->is_null()
                                                              ? nullptr
                                                              : std::shared_ptr<const json>(listener.value)),
                         std::nullopt}});
        } else if (listener.kind == ListenerKind::ChildAdded) {
            auto shared = std::make_shared<const json>(std::move(now));
            // At the start a ChildAdded listener gets one event for each child already there, in
            // key order. The snapshots point into one shared tree and keep it alive, so no child
            // is copied. The other child kinds get nothing until a change comes.
            for (const auto& key : cloudjson::OrderedKeys(*shared)) {
                deliveries.push_back(
                    {id, DatabaseEvent{DataSnapshot(listener.reference.Child(key),
                                                    std::shared_ptr<const json>(shared, &shared->at(key))),
                                       std::nullopt}});
            }
        }
        Deliver(std::move(deliveries));
    });
}

// Calls the listeners in the order of the list and looks each one up right before its call. An
// exception from a callback is reported, and the remaining deliveries still go out.
void LocalDatabase::Deliver(std::vector<Delivery> deliveries) {
    for (auto& [id, event] : deliveries) {
        const auto found = listeners_.find(id);
        if (found == listeners_.end()) {
            continue;  // removed by an earlier callback of this batch
        }
        // Copied, because the callback may remove its own listener and with it the function that
        // is running.
        const DatabaseListener callback = found->second.callback;
        try {
            callback(event);
        } catch (...) {
            engine::ReportUnhandledException(std::current_exception(), "cloud database listener");
        }
    }
}

}  // namespace vr::cloud::local
