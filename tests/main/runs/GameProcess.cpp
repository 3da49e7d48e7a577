/*
 * Runs the game as a child process with its console output sent to a file, then polls the process
 * about every 2 ms until it ends, is killed or times out. That file is how texts come back:
 * watched ones are searched for in it while the child runs, and its whole content is returned at
 * the end. After a successful fork, each way out of the loop has reaped the child, so its output
 * is complete when read.
 */
#include "GameProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace vr::testing {

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

GameRun RunGame(const std::filesystem::path& dataFolder, const std::filesystem::path& script,
                const std::optional<KillPlan>& kill, const std::string& watchFor,
                std::chrono::seconds timeout, const std::vector<std::string>& options) {
    // Beside the data folder, not in it, so tests that walk the folder don't meet it. Each run on
    // the same folder overwrites it.
    const std::filesystem::path outputFile = dataFolder.string() + ".out";
    const std::string data = dataFolder.string();
    const std::string scriptPath = script.string();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Both streams share one open file and its offset, so neither overwrites the other's text.
        if (out >= 0) {
            ::dup2(out, STDOUT_FILENO);
            ::dup2(out, STDERR_FILENO);
        }
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::vector<std::string> args = {VR_GAME_EXE, "--headless", "--assets", VR_ASSETS_DIR, "--data-dir",
                                         data,        "--script",   scriptPath, "--seed", "7"};
        args.insert(args.end(), options.begin(), options.end());
        // The pointers refer into the strings of args, so args must not grow from here on.
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        ::execv(VR_GAME_EXE, argv.data());
        ::_exit(127);
    }
    GameRun run;
    if (pid < 0) {
        run.output = "fork failed";
        return run;
    }
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const std::string killText = kill ? kill->afterText : std::string();
    std::optional<Clock::time_point> killTextSeen;
    int status = 0;
    for (;;) {
        // Checked first, so a run that has already ended is not reported as killed, even when its
        // delay is over.
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            break;
        }
        const auto now = Clock::now();
        // The file is read again only while a text is still awaited.
        if ((!watchFor.empty() && !run.seenAt) || (!killText.empty() && !killTextSeen)) {
            const std::string output = ReadAll(outputFile);
            if (!watchFor.empty() && !run.seenAt && output.find(watchFor) != std::string::npos) {
                run.seenAt = std::chrono::duration_cast<std::chrono::milliseconds>(now - start);
            }
            if (!killText.empty() && !killTextSeen && output.find(killText) != std::string::npos) {
                killTextSeen = now;
            }
        }
        // With a text seen at 900 ms and a delay of 300 ms, the kill is due from 1200 ms.
        const bool killNow = kill && (killText.empty() ? now - start >= kill->delay
                                                       : killTextSeen && now - *killTextSeen >= kill->delay);
        if (killNow && kill->signal != SIGKILL) {
            // Asked to quit: the run goes on to its end, within the timeout.
            ::kill(pid, kill->signal);
            run.killed = true;
            const auto asked = Clock::now();
            while (::waitpid(pid, &status, WNOHANG) != pid) {
                // The quit has a full timeout of its own, counted from the signal; past it, both
                // killed and timedOut are set.
                if (Clock::now() - asked >= timeout) {
                    ::kill(pid, SIGKILL);
                    ::waitpid(pid, &status, 0);
                    run.timedOut = true;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            break;
        }
        if (killNow || now - start >= timeout) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            run.killed = killNow;
            run.timedOut = !killNow;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A child ended by a signal keeps exitCode -1; one that handles SIGTERM and exits with 143
    // reports 143.
    if (WIFEXITED(status)) {
        run.exitCode = WEXITSTATUS(status);
    }
    run.output = ReadAll(outputFile);
    return run;
}

void WriteScript(const std::filesystem::path& file, const std::vector<std::string>& steps) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << "[\n";
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // Steps go in unquoted, so each must be valid JSON; the last takes no comma.
        out << "  " << steps[i] << (i + 1 < steps.size() ? ",\n" : "\n");
    }
    out << "]\n";
}

}  // namespace vr::testing
