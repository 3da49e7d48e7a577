/*
 * Keeps a queue of work counted in frames, which stands in for the delay of a server's answers,
 * along with the clock, random text and line appending that the local services use. Schedule
 * either passes work straight to Post or parks it with a due frame, and OnFrame hands parked work
 * to Post once that frame is reached. Latency therefore passes only while OnFrame is being called.
 */
#include "platform/cloud/local/LocalContext.h"

#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/WallClock.h"

#include <chrono>
#include <fstream>
#include <system_error>

namespace vr::cloud::local {

LocalContext::LocalContext(std::filesystem::path folder, std::optional<std::uint64_t> seed)
    : folder_(std::move(folder)), random_(seed ? *seed : std::random_device()()) {
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
}

std::int64_t LocalContext::ServerNowMs() const {
    return engine::WallClock::NowUnixMilliseconds() + faults_.serverClockSkewMs;
}

std::string LocalContext::RandomText(std::size_t length, std::string_view alphabet) {
    // Both bounds are inclusive, hence the minus one; alphabet must not be empty, or the upper
    // bound wraps round.
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string out(length, ' ');
    for (auto& c : out) {
        c = alphabet[pick(random_)];
    }
    return out;
}

void LocalContext::Post(std::function<void()> work) {
    // Held weakly and tested when the work runs, so queued work neither prolongs the context's
    // life nor runs after it.
    std::weak_ptr<int> alive = alive_;
    engine::MainThread::Get().Post([alive, work = std::move(work)] {
        if (alive.lock()) {
            work();
        }
    });
}

void LocalContext::Schedule(std::function<void()> work) {
    // The direct way needs an empty queue: a plain post would overtake work that is still parked.
    if (faults_.latencyFrames <= 0 && pending_.empty()) {
        Post(std::move(work));
        return;
    }
    // Never before work scheduled earlier, so answers keep their order.
    std::int64_t due = frame_ + std::max(faults_.latencyFrames, 0);
    // Parked at frame 10 with latency 3, work is due at 13; if latency drops to 0, work scheduled
    // at frame 11 is still due at 13.
    if (!pending_.empty()) {
        due = std::max(due, pending_.back().dueFrame);
    }
    pending_.push_back({due, std::move(work)});
}

void LocalContext::OnFrame() {
    ++frame_;
    while (!pending_.empty() && pending_.front().dueFrame <= frame_) {
        Post(std::move(pending_.front().work));
        pending_.pop_front();
    }
}

bool AppendLine(const std::filesystem::path& file, std::string_view line) {
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    try {
        engine::Files::AppendLine(file, line);
    } catch (const engine::FileError& failure) {
        engine::Log::Error(std::string("Local cloud: cannot append a line: ") + failure.what());
        return false;
    }
    return true;
}

}  // namespace vr::cloud::local
