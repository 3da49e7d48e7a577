#pragma once

// The cloud writes that go with a group of player-file saves: the mark that a
// reward the group's files hold was taken (a spent roll slot, an emptied event
// dungeon record, a collected claim). Guarantees:
// - a mark is written into its group's journal and sent only once that journal
//   is on the disk, so no mark reaches the cloud before the files it stands
//   for can be finished; nothing ever needs rolling back;
// - until the cloud has taken it, a mark waits in
//   "<data>/.cloud-marks-pending.json"; a start that finds a group's journal
//   keeps its marks there too, and each is sent again (a write of the same
//   value, so sending twice is harmless);
// - a reader of a node a mark names reads it only once the mark is sent
//   (HoldsBelow tells), and a spend whose mark waits is refused.
// One set per file store and data folder. Main thread only.

#include "platform/engine/Task.h"

#include <filesystem>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vr {

class VaultreachFileManager;

struct CloudMark {
    std::string path;
    std::string value;

    template <class V>
    void Fields(V& v) {
        v("path", path);
        v("value", value);
    }
    bool operator==(const CloudMark&) const = default;
};

class CloudMarks {
public:
    using Path = std::filesystem::path;
    using Writer = std::function<engine::Task<void>(std::string path, std::string valueJson)>;

    // The marks of the folder the store writes to, once a cut-short group there is finished.
    static CloudMarks& Of(VaultreachFileManager& files);
    // The same without the recovery, for the store itself.
    static CloudMarks& Of(VaultreachFileManager& files, const Path& dataFolder);
    // The store's set whatever its folder, for what needs no folder (groups, staged marks).
    static CloudMarks& Of(const VaultreachFileManager& files, std::nullptr_t);

    // A mark of the store's open group, or a group of its own outside one:
    // valueJson is the value as JSON, "null" removes the node. A later mark of
    // the same node, or of a node above it, replaces it.
    void Mark(std::string path, std::string valueJson);
    // Whether a group of saves is open: a mark made now goes with it.
    bool InGroup() const { return groupDepth_ > 0; }
    // Sends the pending marks in the order they were made; each one the cloud
    // took stops being pending. True when none is left.
    engine::Task<bool> Send();
    // Whether a mark of this node or of one below it is not in the cloud yet.
    bool HoldsBelow(std::string_view path) const;
    // How marks reach the cloud; none keeps them pending.
    void SetWriter(Writer writer) { writer_ = std::move(writer); }
    bool HasWriter() const { return static_cast<bool>(writer_); }

    // For the store's groups and journal.
    void GroupOpened() { ++groupDepth_; }
    void GroupClosed() { groupDepth_ = groupDepth_ > 0 ? groupDepth_ - 1 : 0; }
    bool HasStaged() const { return !staged_.empty(); }
    const std::vector<CloudMark>& Staged() const { return staged_; }
    void ClearStaged() { staged_.clear(); }
    // Keeps marks pending, on the disk, once their group's files are written.
    void KeepPending(const std::vector<CloudMark>& marks);
    // What the folder's file holds; a damaged file is kept aside and reported.
    void LoadPending();

private:
    explicit CloudMarks(VaultreachFileManager& files) : files_(&files) {}
    void WritePending();

    VaultreachFileManager* files_;
    Path folder_;
    int groupDepth_ = 0;
    std::vector<CloudMark> staged_;
    std::vector<CloudMark> pending_;
    Writer writer_;
};

}  // namespace vr
