#pragma once

// What the gateway's event files share when they read the cloud's event
// nodes: blank ids, records read from a snapshot, whole numbers that may be
// damaged, and the fault of an event operation asked in the wrong state.

#include "common/Debug.h"
#include "platform/cloud/DataSnapshot.h"
#include "platform/engine/RecordJson.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace vr::event_record_reads {

inline bool IsBlank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

template <class T>
std::shared_ptr<T> ReadRecord(const cloud::DataSnapshot& snapshot) {
    return engine::RecordJson::FromJsonShared<T>(snapshot.RawJson());
}

// A cloud node's whole number, 0 when absent; none (logged) when it holds
// something else.
inline std::optional<std::int64_t> WholeNumberOf(const cloud::DataSnapshot& snapshot, const char* what) {
    if (!snapshot.Exists()) {
        return 0;
    }
    try {
        return snapshot.AsInt64();
    } catch (const std::exception& error) {
        Debug::LogError(std::string(what) + " is not a number: " + snapshot.RawJson());
        return std::nullopt;
    }
}

class EventStateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace vr::event_record_reads
