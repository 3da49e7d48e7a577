/*
 * Keeps the cloud writes that belong to player-file saves and carries them through two lists. Mark
 * puts a write into the staged list, KeepPending adds writes to the pending list and its file, and
 * Send hands the pending ones to the writer from the front, dropping each from list and file once
 * it is taken. Both lists go through Replace, so a newer mark removes those it makes pointless.
 * The sets live in one static map for the whole run, one per file store.
 */
#include "data/gateway/CloudMarks.h"

#include "common/Debug.h"
#include "data/gateway/PlayerFileReads.h"
#include "data/gateway/VaultreachFileManager.h"
#include "platform/cloud/CloudError.h"
#include "platform/engine/Files.h"
#include "platform/engine/RecordJson.h"

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <utility>

namespace vr {

namespace {

constexpr const char* kPendingFile = ".cloud-marks-pending.json";

struct PendingMarks {
    std::vector<CloudMark> marks;

    template <class V>
    void Fields(V& v) {
        v("marks", marks);
    }
};

// The slash test keeps siblings apart: node "a/b" covers "a/b" and "a/b/c" but not "a/bc".
bool IsAtOrBelow(std::string_view path, std::string_view node) {
    return path.starts_with(node) && (path.size() == node.size() || path[node.size()] == '/');
}

// The new mark goes to the back even when it replaces an earlier one, so the list stays in the
// order of the latest writes.
void Replace(std::vector<CloudMark>& marks, CloudMark mark) {
    std::erase_if(marks, [&](const CloudMark& m) { return IsAtOrBelow(m.path, mark.path); });
    marks.push_back(std::move(mark));
}

}  // namespace

CloudMarks& CloudMarks::Of(VaultreachFileManager& files) {
    // The character folder is asked for first: that finishes a cut-short group.
    return Of(files, files.CharacterFolder().parent_path());
}

CloudMarks& CloudMarks::Of(const VaultreachFileManager& files, std::nullptr_t) {
    static std::map<const VaultreachFileManager*, std::unique_ptr<CloudMarks>> sets;
    std::unique_ptr<CloudMarks>& set = sets[&files];
    if (!set) {
        // The constructor is private, so std::make_unique could not call it. The key is the
        // store's address, and entries are never removed.
        set.reset(new CloudMarks(const_cast<VaultreachFileManager&>(files)));
    }
    return *set;
}

CloudMarks& CloudMarks::Of(VaultreachFileManager& files, const Path& dataFolder) {
    CloudMarks& set = Of(files, nullptr);
    // A change of folder drops the staged marks and reloads the pending ones from the new folder;
    // the writer and the group depth carry over.
    if (set.folder_ != dataFolder) {
        set.folder_ = dataFolder;
        set.staged_.clear();
        set.LoadPending();
    }
    return set;
}

void CloudMarks::Mark(std::string path, std::string valueJson) {
    Replace(staged_, {std::move(path), std::move(valueJson)});
    // Outside a group no later close would write the mark, so the store is told to write at once.
    if (groupDepth_ == 0) {
        files_->WriteHeldSaves();
    }
}

bool CloudMarks::HoldsBelow(std::string_view path) const {
    const auto below = [&](const CloudMark& m) { return IsAtOrBelow(m.path, path); };
    return std::any_of(pending_.begin(), pending_.end(), below) ||
           std::any_of(staged_.begin(), staged_.end(), below);
}

engine::Task<bool> CloudMarks::Send() {
    while (!pending_.empty() && writer_) {
        // This is a copy because the list may change while the write is awaited, which would leave
        // a reference dangling.
        const CloudMark mark = pending_.front();
        try {
            co_await writer_(mark.path, mark.value);
        } catch (const cloud::CloudError& error) {
            // A removal the cloud refuses for want of the node (sent before a
            // kill, the noting of it cut short) holds already; kept, it would
            // hold up every later mark for good.
            if (mark.value != "null" || error.Code() != cloud::CloudErrorCode::NotFound) {
                Debug::LogErrorFormat("The cloud mark {0} stays pending: {1}", mark.path, error.what());
                // Stopping at the first failure keeps the order: no later mark overtakes this one.
                co_return false;
            }
            Debug::LogFormat("The cloud mark {0} was already sent: the node is gone", mark.path);
        } catch (const std::exception& error) {
            Debug::LogErrorFormat("The cloud mark {0} stays pending: {1}", mark.path, error.what());
            co_return false;
        }
        // A later mark of the node may have replaced it while it was sent.
        const auto sent = std::find(pending_.begin(), pending_.end(), mark);
        // The search compares path and value. If a newer value for the node took its place
        // meanwhile, nothing is erased and the loop goes on to send the newer one.
        if (sent != pending_.end()) {
            pending_.erase(sent);
            try {
                WritePending();
            } catch (const std::exception& error) {
                // Sent again later, which writes the same value again.
                Debug::LogErrorFormat("The sent cloud marks were not noted: {0}", error.what());
            }
        }
    }
    co_return pending_.empty();
}

void CloudMarks::KeepPending(const std::vector<CloudMark>& marks) {
    if (marks.empty()) {
        return;
    }
    for (const CloudMark& mark : marks) {
        Replace(pending_, mark);
    }
    // The list in memory is changed first, so if this write throws, the marks are still pending
    // for this run.
    WritePending();
}

void CloudMarks::WritePending() {
    const Path path = folder_ / kPendingFile;
    // An empty list is stored as no file at all, and the folder is flushed so that the deletion
    // itself reaches the disk.
    if (pending_.empty()) {
        if (engine::Files::Exists(path)) {
            engine::Files::DeleteFile(path);
            engine::Files::FlushFolderOf(path);
        }
        return;
    }
    engine::Files::CreateFolders(folder_);
    engine::Files::WriteAtomic(path, engine::RecordJson::ToJson(PendingMarks{pending_}));
}

void CloudMarks::LoadPending() {
    pending_.clear();
    const Path path = folder_ / kPendingFile;
    engine::Files::RemoveLeftoverTemporariesOf(path);
    if (!engine::Files::FileExists(path)) {
        return;
    }
    try {
        if (const auto read = engine::RecordJson::FromJsonShared<PendingMarks>(engine::Files::ReadText(path))) {
            pending_ = read->marks;
        }
        Debug::LogFormat("{0} cloud marks of earlier saves are still to be sent", pending_.size());
    } catch (const std::exception& error) {
        files_->Report(std::runtime_error(std::string("The pending cloud marks could not be read: ") + error.what()),
                       "");
        try {
            // A file that cannot be read is moved away, so the next write does not overwrite its
            // content; if the move fails too, that is only logged.
            playerfiles::KeepAside(path);
        } catch (const std::exception& moveError) {
            Debug::LogErrorFormat("The pending cloud marks stay in place: {0}", moveError.what());
        }
    }
}

}  // namespace vr
