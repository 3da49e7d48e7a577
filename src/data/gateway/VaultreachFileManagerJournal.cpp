#include "data/gateway/VaultreachFileManager.h"

#include "common/Debug.h"
#include "data/gateway/CloudMarks.h"
#include "data/gateway/PlayerFileReads.h"
#include "platform/engine/Files.h"
#include "platform/engine/RecordJson.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vr {

using namespace playerfiles;


namespace {

constexpr const char* kJournalFile = ".saves-in-progress.json";

// One file of a group of saves: its new text, or its removal.
struct JournalEntry {
    std::string path;
    std::string text;
    bool keepBackup = false;
    bool remove = false;

    template <class V>
    void Fields(V& v) {
        v("path", path);
        v("text", text);
        v("keepBackup", keepBackup);
        v("remove", remove);
    }
};

struct Journal {
    std::vector<JournalEntry> files;
    // Written once the files are: a journal of an earlier version has none.
    std::vector<CloudMark> cloud;

    template <class V>
    void Fields(V& v) {
        v("files", files);
        v("cloud", cloud);
    }
};

// A write of a group whose target already holds its text changes nothing, so
// the backup keeps the save before it; nor does the removal of a missing file.
bool ChangesNothing(const Path& path, const std::string& text, bool remove) {
    return remove ? !Files::Exists(path) : Files::Holds(path, text);
}

void Apply(const Path& path, const JournalEntry& entry) {
    if (ChangesNothing(path, entry.text, entry.remove)) {
        return;
    }
    if (entry.remove) {
        Files::DeleteFile(path);
        return;
    }
    Files::CreateFolders(path.parent_path());
    if (entry.keepBackup) {
        Files::ReplaceWithBackup(path, entry.text);
    } else {
        Files::WriteAtomic(path, entry.text);
    }
}

}  // namespace

void VaultreachFileManager::Write(const Path& path, std::string text, bool keepBackup) {
    if (groupDepth_ > 0 || !staged_.empty() || CloudMarks::Of(*this, nullptr).HasStaged()) {
        StageOrWrite({path, std::move(text), keepBackup, false});
        return;
    }
    FinishUnfinishedGroup();
    // The same text again, with a backup that holds it too, would leave every
    // byte as it is: only the device flushes would happen.
    if (Files::Holds(path, text) && (!keepBackup || Files::Holds(Files::BackupPathOf(path), text))) {
        return;
    }
    if (keepBackup) {
        Files::ReplaceWithBackup(path, text);
    } else {
        Files::WriteAtomic(path, text);
    }
}

void VaultreachFileManager::Remove(const Path& path) {
    if (groupDepth_ > 0 || !staged_.empty() || CloudMarks::Of(*this, nullptr).HasStaged()) {
        StageOrWrite({path, {}, false, true});
        return;
    }
    FinishUnfinishedGroup();
    Files::DeleteFile(path);
}

void VaultreachFileManager::StageOrWrite(StagedWrite write) {
    Stage(std::move(write));
    // Outside a group, saves still held by a group that could not be written
    // go with this one, so the newest text of each file wins.
    if (groupDepth_ == 0) {
        WriteHeldSaves();
    }
}

void VaultreachFileManager::Stage(StagedWrite write) {
    // The last write of a file stands for all of the group's writes of it.
    const auto same = std::find_if(staged_.begin(), staged_.end(),
                                   [&](const StagedWrite& w) { return w.path == write.path; });
    if (same != staged_.end()) {
        staged_.erase(same);
    }
    staged_.push_back(std::move(write));
}

std::shared_ptr<void> VaultreachFileManager::GroupSaves() {
    ++groupDepth_;
    CloudMarks::Of(*this, nullptr).GroupOpened();
    return std::shared_ptr<void>(this, [](VaultreachFileManager* files) { files->EndGroup(); });
}

void VaultreachFileManager::EndGroup() {
    if (groupDepth_ == 0) {
        return;
    }
    CloudMarks& marks = CloudMarks::Of(*this, nullptr);
    marks.GroupClosed();
    if (--groupDepth_ > 0) {
        return;
    }
    try {
        WriteHeldSaves();
    } catch (const std::exception& error) {
        Debug::LogErrorFormat("A group of saves was not written: {0}", error.what());
    }
    // The group's marks go to the cloud now that its files are written.
    if (marks.HasWriter()) {
        [](CloudMarks* set) -> engine::FireAndForget { co_await set->Send(); }(&marks);
    }
}

bool VaultreachFileManager::HoldsSaves() const {
    return !staged_.empty() || CloudMarks::Of(*this, nullptr).HasStaged() || unfinishedGroup_;
}

void VaultreachFileManager::WriteHeldSaves() {
    FinishUnfinishedGroup();
    CommitTogether(staged_);
}

void VaultreachFileManager::CommitTogether(std::vector<StagedWrite>& writes) {
    // What would change nothing needs no place in the journal, and a group left
    // with one file and no cloud mark needs no journal at all.
    std::erase_if(writes, [](const StagedWrite& w) { return ChangesNothing(w.path, w.text, w.remove); });
    const Path folder = DataFolder();
    CloudMarks& marks = CloudMarks::Of(*this, folder);
    if (writes.empty()) {
        marks.KeepPending(marks.Staged());
        marks.ClearStaged();
        return;
    }
    Journal journal;
    std::vector<Path> paths;
    for (const StagedWrite& w : writes) {
        journal.files.push_back({w.path.lexically_relative(folder).generic_string(), w.text, w.keepBackup, w.remove});
        paths.push_back(w.path);
    }
    journal.cloud = marks.Staged();
    const bool journaled = writes.size() > 1 || !journal.cloud.empty();
    // The journal is the moment the group is saved: a start that finds it
    // writes every file of it again, so the files never hold half a group,
    // and keeps its cloud marks to be sent.
    if (journaled) {
        Files::WriteAtomic(folder / kJournalFile, RecordJson::ToJson(journal));
        // From here the journal holds the saves: until they are all written
        // it is finished before anything else is.
        unfinishedGroup_ = true;
        writes.clear();
        marks.ClearStaged();
    }
    for (std::size_t i = 0; i < journal.files.size(); ++i) {
        Apply(paths[i], journal.files[i]);
    }
    writes.clear();
    if (journaled) {
        marks.KeepPending(journal.cloud);
        DeleteJournal(folder / kJournalFile);
        unfinishedGroup_ = false;
    }
}

void VaultreachFileManager::FinishUnfinishedGroup() {
    if (!unfinishedGroup_) {
        return;
    }
    const Path folder = DataFolder();
    ReplayJournal(folder, folder / kJournalFile);
    unfinishedGroup_ = false;
    Debug::Log("Finished a group of saves that had failed part-way");
}

void VaultreachFileManager::ReplayJournal(const Path& folder, const Path& journalPath) {
    const auto journal = RecordJson::FromJsonShared<Journal>(Files::ReadText(journalPath));
    for (const JournalEntry& entry : journal ? journal->files : std::vector<JournalEntry>{}) {
        const Path relative(entry.path);
        const bool inside = !relative.empty() && relative.is_relative() &&
                            std::none_of(relative.begin(), relative.end(),
                                         [](const Path& part) { return part == ".."; });
        if (!inside) {
            Debug::LogErrorFormat("A cut-short group of saves names \"{0}\"; it is left out", entry.path);
            continue;
        }
        Apply(folder / relative, entry);
    }
    if (journal) {
        CloudMarks::Of(*this, folder).KeepPending(journal->cloud);
    }
    Debug::LogFormat("Finished a group of saves cut short ({0} files)", journal ? journal->files.size() : 0u);
    DeleteJournal(journalPath);
}

void VaultreachFileManager::DeleteJournal(const Path& journalPath) {
    Files::DeleteFile(journalPath);
    // Until the deletion is durable a crash could bring the journal back, and
    // its replay would write older text over later saves.
    Files::FlushFolderOf(journalPath);
}

void VaultreachFileManager::EnsureRecovered() const {
    const Path folder = DataFolder();
    if (recoveredFor_ && *recoveredFor_ == folder) {
        return;
    }
    recoveredFor_ = folder;
    const_cast<VaultreachFileManager*>(this)->RecoverCutShortSaves(folder);
}

void VaultreachFileManager::RecoverCutShortSaves(const Path& folder) {
    const Path journalPath = folder / kJournalFile;
    if (Files::FileExists(journalPath)) {
        bool parses = false;
        try {
            RecordJson::FromJsonShared<Journal>(Files::ReadText(journalPath));
            parses = true;
            ReplayJournal(folder, journalPath);
        } catch (const std::exception& error) {
            Debug::LogErrorFormat("A cut-short group of saves could not be finished: {0}", error.what());
            Report(std::runtime_error(std::string("A cut-short group of saves could not be finished: ") +
                                      error.what()),
                   "");
            if (!parses) {
                // Nothing of it can be written; kept for support.
                try {
                    KeepAside(journalPath);
                } catch (const std::exception& moveError) {
                    Debug::LogErrorFormat("The journal stays in place: {0}", moveError.what());
                }
            } else {
                // Tried again before the next save, and at the next start.
                unfinishedGroup_ = true;
            }
        }
    }
    // Temporary files of saves cut short: the file they were to replace is whole.
    // The journal's own, beside it, and those in the folders player files are
    // written to; the rest of the data folder is not the player files'.
    std::vector<Path> leftovers = Files::LeftoverTemporariesOf(journalPath);
    for (const char* sub : {"Character", "Settings", "DlyRwd", "Purchases"}) {
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(folder / sub, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            if (Files::IsTemporaryName(it->path().filename().string()) && Files::FileExists(it->path())) {
                leftovers.push_back(it->path());
            }
        }
    }
    for (const Path& leftover : leftovers) {
        Debug::LogFormat("Removed {0}, left by a save cut short", leftover.string());
        std::error_code error;
        std::filesystem::remove(leftover, error);
    }
}


}  // namespace vr
