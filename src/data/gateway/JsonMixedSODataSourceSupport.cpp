// The support upload: copies the local "Character" and "Settings" folders to
// file storage under "UserData/<build version>/<user id>/", and tells the
// caller whether every file arrived.

#include "data/gateway/JsonMixedSODataSource.h"

#include "app/records/VaultreachPlayerSettings.h"
#include "common/AnalyticsManager.h"
#include "common/Debug.h"
#include "common/Lifetime.h"
#include "data/gateway/BuildNumber.h"
#include "data/gateway/FirebaseAuth.h"
#include "platform/cloud/CloudClient.h"
#include "platform/engine/App.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Files.h"
#include "platform/engine/RecordJson.h"

#include <algorithm>

namespace vr {

namespace {

// The upload sends the player's own files only: a link could lead anywhere
// on the device, so it is never followed.
bool IsRefusedLink(const std::filesystem::path& path) {
    // Callers ask this after testing that the entry exists, so a missing folder or file adds no
    // line to the log.
    if (!engine::Files::IsSymbolicLink(path)) {
        return false;
    }
    Debug::LogError("Support upload: skipped " + path.string() + ", a link is not followed");
    return true;
}

// The deployment's file-storage settings ("config/cloud.json" in the assets).
struct CloudStorageSettings {
    std::string storageBucket;

    template <class V>
    void Fields(V& v) {
        v("storageBucket", storageBucket);
    }
};

}  // namespace

void JsonMixedSODataSource::BindSupportFields(engine::AssetBinder& binder) {
    binder.Field("SE_DebugUploadFinished", SE_DebugUploadFinished);
    binder.Field("SE_DebugUploadFailed", SE_DebugUploadFailed);
    binder.Field("SE_DebugUploadNothingToSend", SE_DebugUploadNothingToSend);
}

// Every failure caught here ends in an empty string: no file, text that gives no settings, or an
// error while reading. DebugUploadGameData takes the empty bucket as "not configured" and stops
// before any file is read.
std::string JsonMixedSODataSource::StorageBucket() const {
    // Without a running App there is no assets folder to put in front, so the file name is used as
    // it stands.
    const std::filesystem::path file = engine::App::HasCurrent()
                                           ? engine::App::Current().AssetsFolder() / kCloudSettingsFile
                                           : kCloudSettingsFile;
    try {
        const auto text = engine::Files::TryReadText(file);
        if (!text) {
            Debug::LogError("No file-storage settings in " + file.string() + ".");
            return {};
        }
        const auto settings = engine::RecordJson::FromJson<CloudStorageSettings>(*text);
        return settings ? settings->storageBucket : std::string();
    } catch (const std::exception& error) {
        Debug::LogError("The file-storage settings in " + file.string() + " cannot be read: " + error.what());
        return {};
    }
}

// Each reason is logged, but the event is raised once per run: three files that fail give three
// log lines and one event. The flag also holds back the "finished" and "nothing to send" events
// for the rest of the run.
void JsonMixedSODataSource::FailDebugUpload(const std::string& why) {
    Debug::LogError("Support upload failed: " + why);
    if (debugUploadFailed_) {
        return;
    }
    // Set before the event is raised: a listener that starts a new run at once resets the flag,
    // and nothing here then sets it back.
    debugUploadFailed_ = true;
    if (SE_DebugUploadFailed) {
        SE_DebugUploadFailed->Raise();
    }
}

void JsonMixedSODataSource::DebugUploadGameData() {
    filesToUpload.clear();
    debugUploadFailed_ = false;
    // Answers to an earlier run's uploads may still be on their way. Each carries the number of
    // its run and is dropped when it differs, as it could otherwise take the same path off the new
    // list or mark the new run as failed.
    ++debugUploadRun_;
    FirebaseAuth* auth = currentFirebaseAuth.Get();
    const std::string uid = auth && auth->User ? auth->User->UserId() : std::string();
    // True for an empty id and for one made of blanks alone. The id becomes a folder name in
    // storage, so a run without one stops here.
    if (uid.find_first_not_of(" \t\r\n") == std::string::npos) {
        AnalyticsManager::LogEvent("UploadDebugDataFailedNotAuthorized");
        FailDebugUpload("nobody is signed in");
        return;
    }
    const std::string bucket = StorageBucket();
    if (bucket.empty()) {
        FailDebugUpload("no storage bucket is configured");
        return;
    }
    const std::string version = SO_BuildNumber && SO_BuildNumber->Value
                                    ? SO_BuildNumber->Value->mobileBuildVersion()
                                    : std::string("unknown");
    const cloud::StorageReference root =
        auth->Client().GetStorage().GetReferenceFromUrl("gs://" + bucket + "/UserData/" + version + "/");
    const cloud::StorageReference base = root.Child(uid);
    const std::filesystem::path data = PersistentDataPath();
    for (const char* folder : {"Character", "Settings"}) {
        if (engine::Files::FolderExists(data / folder) && !IsRefusedLink(data / folder)) {
            ProcessDirectory(base.Child(folder), data / folder);
        }
    }
    // A run whose files could not be read also leaves the list empty, so the flag is tested too:
    // that run has already reported its failure.
    if (filesToUpload.empty() && !debugUploadFailed_) {
        Debug::Log("Support upload: there are no save files to send");
        if (SE_DebugUploadNothingToSend) {
            SE_DebugUploadNothingToSend->Raise();
        }
    }
}

// Sends the files of this folder, then calls itself for each subfolder. The storage reference goes
// down one level together with the local path, so the copy keeps the local folder layout. Links
// are refused before the descent, so a link back to a parent folder cannot make it loop.
void JsonMixedSODataSource::ProcessDirectory(const cloud::StorageReference& ref,
                                             const std::filesystem::path& directory) {
    for (const std::string& name : engine::Files::ListFiles(directory)) {
        if (engine::Files::FileExists(directory / name) && !IsRefusedLink(directory / name)) {
            ProcessFile(ref, directory / name);
        }
    }
    for (const std::string& name : engine::Files::ListFolders(directory)) {
        if (engine::Files::FolderExists(directory / name) && !IsRefusedLink(directory / name)) {
            Debug::LogFormat("directory name: {0}", name);
            ProcessDirectory(ref.Child(name), directory / name);
        }
    }
}

void JsonMixedSODataSource::ProcessFile(const cloud::StorageReference& ref,
                                        const std::filesystem::path& filePath) {
    const std::string path = filePath.string();
    const std::string name = filePath.filename().string();
    Debug::LogFormat("filename: {0}", name);
    std::vector<std::uint8_t> bytes;
    try {
        // The whole file is in memory before its upload starts, so a save made meanwhile does not
        // change what is sent.
        const std::string text = engine::Files::ReadText(filePath);
        bytes.assign(text.begin(), text.end());
        // Both the name and the parent folder must match, so a file of the same name in another
        // folder does not go through the settings record.
        if (name == "PlayerSettings.json" && filePath.parent_path().filename() == "Settings") {
            bytes = WithoutSignInMark(bytes);
        }
    } catch (const std::exception& error) {
        // An unreadable file never enters the list. The remaining files are still sent, but the
        // run can no longer end as finished.
        FailDebugUpload(name + " cannot be read: " + error.what());
        return;
    }
    // Listed before the upload starts, so the continuation finds the path even if it runs at once.
    filesToUpload.push_back(path);
    const std::uint64_t run = debugUploadRun_;
    std::weak_ptr<bool> alive = alive_;
    ref.Child(name)
        .PutBytesAsync(std::move(bytes), [](const cloud::UploadProgress&) {})
        .ContinueWith([this, alive, run, path](const engine::Task<cloud::StorageMetadata>& task) {
            // The continuation may run after this object is gone, so the weak mark is tested
            // before any member, the run number included, is read.
            if (!IsAlive(alive) || run != debugUploadRun_) {
                return;
            }
            if (!task.IsCompletedSuccessfully()) {
                std::string why = "cancelled";
                if (task.IsFaulted()) {
                    try {
                        // Rethrowing is how the text is taken out of the stored exception; the
                        // last handler covers types not derived from std::exception.
                        std::rethrow_exception(task.Exception());
                    } catch (const std::exception& error) {
                        why = error.what();
                    } catch (...) {
                        why = "unknown error";
                    }
                }
                Debug::Log(why);
                // The path stays in the list after a failure, so this run's list cannot become
                // empty later.
                FailDebugUpload(path + " was not uploaded");
                return;
            }
            Debug::Log("Finished uploading...");
            filesToUpload.erase(std::remove(filesToUpload.begin(), filesToUpload.end(), path),
                                filesToUpload.end());
            // With two files under way, the first success leaves one path and raises nothing; the
            // second empties the list and raises the event.
            if (filesToUpload.empty() && !debugUploadFailed_ && SE_DebugUploadFinished) {
                SE_DebugUploadFinished->Raise();
            }
        });
}

std::vector<std::uint8_t> JsonMixedSODataSource::WithoutSignInMark(const std::vector<std::uint8_t>& bytes) {
    // The device's sign-in mark would let anyone holding the copy pass as
    // this device; support never needs it.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    auto settings = engine::RecordJson::FromJson<VaultreachPlayerSettings>(text);
    if (!settings) {
        return bytes;
    }
    settings->DeviceAuthGuid.clear();
    // The copy is written anew from the parsed record, so its layout may differ from the local
    // file, which is not touched.
    const std::string cleaned = engine::RecordJson::ToJson(*settings, true);
    return std::vector<std::uint8_t>(cleaned.begin(), cleaned.end());
}

}  // namespace vr
