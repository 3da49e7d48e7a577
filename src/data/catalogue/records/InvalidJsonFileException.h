#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace vr {

// A packaged or saved JSON file that could not be read, as handed to the
// crash reports: "Invalid Json File {file}. {dataKey}".
class InvalidJsonFileException : public std::runtime_error {
public:
    InvalidJsonFileException() : std::runtime_error("Invalid Json File") {}
    InvalidJsonFileException(const std::string& filename, const std::string& dataKey)
        : std::runtime_error("Invalid Json File " + filename + ". " + dataKey) {}
    InvalidJsonFileException(const std::string& filename, const std::string& dataKey,
                             std::exception_ptr inner)
        : InvalidJsonFileException(filename, dataKey) {
        inner_ = std::move(inner);
    }

    std::exception_ptr InnerException() const { return inner_; }

private:
    std::exception_ptr inner_;
};

}  // namespace vr
