#pragma once

// How the player-state file store reads its files: the plain read, and the
// read of a file that keeps its previous save as "<file>.backup", which sets a
// damaged file aside as "<file>.corrupt" and puts the backup in its place.
// None of these throws for a damaged file; each logs what it found.

#include "framework/Variables.h"
#include "platform/engine/Files.h"
#include "platform/engine/RecordJson.h"
#include "common/Debug.h"

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>

namespace vr::playerfiles {

using engine::Files;
using engine::RecordJson;
using Path = std::filesystem::path;
using Guard = std::lock_guard<std::recursive_mutex>;
using ReportFn = std::function<void(std::exception_ptr inner)>;

bool IsBlank(std::string_view text);
// Blank text, or an object without a single key: a character file that
// holds no character.
bool HoldsNoRecord(std::string_view text);
// "<file>.corrupt" beside the file, numbered when taken: every damaged copy
// stays in the data folder for support.
Path AsidePathOf(const Path& path);
// A damaged file that a fresh record is about to replace, kept for support.
void KeepAside(const Path& path);

template <class T>
void Assign(RecordVariable<T>& holder, std::shared_ptr<T> value) {
    holder.SetValue(std::move(value));
}

template <class T>
void Assign(ValueVariable<std::shared_ptr<T>>& holder, std::shared_ptr<T> value) {
    holder.Value = std::move(value);
}

// What a file of a kind that keeps a backup holds when it holds nothing:
// blank text for every kind, and for a character an object without a key too.
using EmptinessTest = bool (*)(std::string_view text);

template <class T>
std::shared_ptr<T> ReadWhole(const Path& path, EmptinessTest holdsNothing) {
    const std::string text = Files::ReadText(path);
    if (holdsNothing(text)) {
        throw engine::InvalidJsonError("the file " + path.filename().string() + " holds no record");
    }
    return RecordJson::FromJsonShared<T>(text, text.capacity() - text.size());
}

// What BackedRead found: the record (none when nothing could be read), and
// the damage of the file and of its backup, when there was any.
template <class T>
struct BackedReadResult {
    std::shared_ptr<T> record;
    std::exception_ptr fileError;
    std::exception_ptr backupError;
};

// Reads a file that keeps its previous save as a backup. A damaged file is
// set aside and its backup takes its place and is read, so the next save
// never copies the damage over the backup; a backup found without its file
// (a restore or removal cut short) is read the same way. A file or backup
// that cannot be read either is set aside too, unless keepDamaged asks to
// leave it in place for the next attempt. Never throws.
template <class T>
BackedReadResult<T> BackedRead(const Path& path, EmptinessTest holdsNothing, bool keepDamaged = false) {
    BackedReadResult<T> result;
    const Path backup = Files::BackupPathOf(path);
    try {
        if (Files::FileExists(path)) {
            try {
                result.record = ReadWhole<T>(path, holdsNothing);
                return result;
            } catch (const std::exception&) {
                Debug::LogErrorFormat("Damaged player file {0}", path.string());
                result.fileError = std::current_exception();
            }
        } else if (Files::FileExists(backup)) {
            Debug::LogErrorFormat("{0} is missing but its backup is there; the backup is read", path.string());
        } else {
            return result;
        }
        const Path aside = AsidePathOf(path);
        if (!Files::RestoreFromBackup(path, aside)) {
            if (!keepDamaged) {
                KeepAside(path);
            }
            return result;
        }
        if (result.fileError) {
            Debug::LogFormat("Kept the damaged file {0} as {1}", path.string(), aside.string());
        }
        try {
            result.record = ReadWhole<T>(path, holdsNothing);
            Debug::LogFormat("Read {0} from its backup", path.string());
        } catch (const std::exception&) {
            Debug::LogErrorFormat("The backup of {0} is damaged too; nothing was read", path.string());
            result.backupError = std::current_exception();
            if (!keepDamaged) {
                KeepAside(path);
            }
        }
    } catch (const std::exception& error) {
        Debug::LogErrorFormat("{0} could not be restored from its backup: {1}", path.string(), error.what());
        if (!result.fileError) {
            result.fileError = std::current_exception();
        }
        result.record = nullptr;
    }
    return result;
}

// BackedRead for the kinds whose damage is reported whether or not the backup
// could be read.
template <class T>
std::shared_ptr<T> ReportedBackedRead(const Path& path, const ReportFn& report) {
    BackedReadResult<T> read = BackedRead<T>(path, IsBlank);
    if (read.fileError || read.backupError) {
        report(read.fileError ? read.fileError : read.backupError);
    }
    return std::move(read.record);
}

template <class T, class Holder>
void BackedLoad(std::recursive_mutex& lock, const Path& path, Holder& holder, const ReportFn& report) {
    const Guard guard(lock);
    if (std::shared_ptr<T> record = ReportedBackedRead<T>(path, report)) {
        Assign(holder, std::move(record));
    }
}

// Out-of-range numbers of a loaded record are brought back into their range,

}  // namespace vr::playerfiles
