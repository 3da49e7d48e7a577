// Preloaded into the game by the crash-point test: counts the renames,
// removals and flushes of the player's files and kills the process with
// SIGKILL just before or just after the K-th of them, or copies the folder
// just before and just after each of them: what a kill there leaves, since a
// killed process leaves every byte it wrote and nothing else.
//
// VR_CRASH_DIR     only calls on paths below this folder count (its "cloud"
//                  folder excepted);
// VR_CRASH_ARM     counting starts with the first call on a path holding this text;
// VR_CRASH_AT      K; 0 or unset: only count;
// VR_CRASH_AFTER   "1": kill after the call instead of before it;
// VR_CRASH_COUNT   a file that always holds the count so far;
// VR_CRASH_COPIES  a folder that receives "k<K>-before" and "k<K>-after",
//                  the data folder as it is just before and after call K;
// VR_CRASH_COPY_SHARE "<part> <parts> <block>": only calls K whose block of
//                  that many calls, (K - 1) / block, is part modulo parts are
//                  copied (unset: every call).

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Settings {
    std::string folder;
    std::string arm;
    long at = 0;
    bool after = false;
    std::string countFile;
    std::string copies;
    long part = 0;
    long parts = 1;
    long block = 1;
};

const Settings& Get() {
    static const Settings settings = [] {
        Settings s;
        const char* folder = std::getenv("VR_CRASH_DIR");
        const char* arm = std::getenv("VR_CRASH_ARM");
        const char* at = std::getenv("VR_CRASH_AT");
        const char* after = std::getenv("VR_CRASH_AFTER");
        const char* count = std::getenv("VR_CRASH_COUNT");
        const char* copies = std::getenv("VR_CRASH_COPIES");
        s.copies = copies ? copies : "";
        if (const char* share = std::getenv("VR_CRASH_COPY_SHARE")) {
            char* end = nullptr;
            const long part = std::strtol(share, &end, 10);
            const long parts = std::strtol(end, &end, 10);
            const long block = std::strtol(end, &end, 10);
            if (parts >= 1 && block >= 1 && part >= 0 && part < parts) {
                s.part = part;
                s.parts = parts;
                s.block = block;
            }
        }
        s.folder = folder ? folder : "";
        s.arm = arm ? arm : "";
        s.at = at ? std::strtol(at, nullptr, 10) : 0;
        s.after = after && std::strcmp(after, "1") == 0;
        s.countFile = count ? count : "";
        return s;
    }();
    return settings;
}

bool armed = false;
long count = 0;

bool Counts(const std::string& path) {
    const Settings& s = Get();
    if (s.folder.empty() || path.compare(0, s.folder.size(), s.folder) != 0) {
        return false;
    }
    if (path.compare(s.folder.size(), 7, "/cloud/") == 0) {
        return false;
    }
    if (!armed && path.find(s.arm) != std::string::npos) {
        armed = true;
    }
    return armed;
}

std::string PathOfFd(int fd) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

// The number of this call when it counts, else 0; writes the count.
long Number(const std::string& path) {
    if (!Counts(path)) {
        return 0;
    }
    ++count;
    const Settings& s = Get();
    if (!s.countFile.empty()) {
        const int fd = ::open(s.countFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
            const std::string text = std::to_string(count) + "\n";
            [[maybe_unused]] const ssize_t written = ::write(fd, text.data(), text.size());
            ::close(fd);
        }
    }
    return count;
}

// The data folder copied as it is now, by a copier that runs without this shim.
void CopyFolder(long k, const char* side) {
    const Settings& s = Get();
    const std::string to = s.copies + "/k" + std::to_string(k) + "-" + side;
    const char* argv[] = {"/bin/cp", "-a", s.folder.c_str(), to.c_str(), nullptr};
    char path[] = "PATH=/usr/bin:/bin";
    char* envp[] = {path, nullptr};
    pid_t pid = -1;
    if (::posix_spawn(&pid, "/bin/cp", nullptr, nullptr, const_cast<char**>(argv), envp) == 0) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

template <class Fn>
Fn Next(const char* name) {
    return reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, name));
}

template <class Call>
int Around(long k, const Call& call) {
    const Settings& s = Get();
    const bool theOne = k > 0 && s.at > 0 && k == s.at;
    const bool copied = k > 0 && !s.copies.empty() && ((k - 1) / s.block) % s.parts == s.part;
    if (copied) {
        CopyFolder(k, "before");
    }
    if (theOne && !s.after) {
        ::kill(::getpid(), SIGKILL);
    }
    const int saved = errno;
    const int result = call();
    const int failure = errno;
    if (theOne) {
        ::kill(::getpid(), SIGKILL);
    }
    if (copied) {
        CopyFolder(k, "after");
    }
    errno = result < 0 ? failure : saved;
    return result;
}

}  // namespace

extern "C" {

int rename(const char* from, const char* to) {
    static auto real = Next<int (*)(const char*, const char*)>("rename");
    return Around(Number(to ? to : ""), [&] { return real(from, to); });
}

int unlink(const char* path) {
    static auto real = Next<int (*)(const char*)>("unlink");
    return Around(Number(path ? path : ""), [&] { return real(path); });
}

int fsync(int fd) {
    static auto real = Next<int (*)(int)>("fsync");
    return Around(Number(PathOfFd(fd)), [&] { return real(fd); });
}

}  // extern "C"
