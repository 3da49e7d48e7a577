/*
 * Gives each kind of damaged player file its own exception type over one shared base. The base
 * builds on std::runtime_error, so what() gives the message, and it carries the error that caused
 * the damage as an exception_ptr. The derived types add no state: they put a fixed text before the
 * key arguments and pass the inner error up.
 */
#pragma once

// The damage reports of the player-state files. They are made only to be
// handed to the crash reports (with the file name and the signed-in user's
// id); none is ever thrown.

#include <exception>
#include <stdexcept>
#include <string>

namespace vr {

// A report with the message "<prefix><key arguments>" and an optional inner error.
class PlayerFileReport : public std::runtime_error {
public:
    explicit PlayerFileReport(const std::string& message, std::exception_ptr inner = nullptr)
        : std::runtime_error(message), inner_(std::move(inner)) {}
    // Null when the report was made without a cause, so test it before rethrowing:
    // std::rethrow_exception must not be given a null pointer.
    std::exception_ptr InnerException() const { return inner_; }

private:
    std::exception_ptr inner_;
};

class InvalidAdLadderStatusException : public PlayerFileReport {
public:
    InvalidAdLadderStatusException() : PlayerFileReport("Invalid Ad Ladder Status File.") {}
    // A key "k1" gives "Invalid Ad Ladder Status File. k1". The key is joined on unchecked, so an
    // empty one leaves the text ending in a space.
    explicit InvalidAdLadderStatusException(const std::string& dataKey, std::exception_ptr inner = nullptr)
        : PlayerFileReport("Invalid Ad Ladder Status File. " + dataKey, std::move(inner)) {}
};

class InvalidCharacterPartyException : public PlayerFileReport {
public:
    InvalidCharacterPartyException() : PlayerFileReport("Invalid Party File.") {}
    explicit InvalidCharacterPartyException(const std::string& dataKey, std::exception_ptr inner = nullptr)
        : PlayerFileReport("Invalid Party File. " + dataKey, std::move(inner)) {}
};

class InvalidGachaChestsException : public PlayerFileReport {
public:
    InvalidGachaChestsException() : PlayerFileReport("Invalid Gacha Chests File.") {}
    explicit InvalidGachaChestsException(const std::string& dataKey, std::exception_ptr inner = nullptr)
        : PlayerFileReport("Invalid Gacha Chests File. " + dataKey, std::move(inner)) {}
};

class InvalidPartyChestsException : public PlayerFileReport {
public:
    InvalidPartyChestsException() : PlayerFileReport("Invalid Party Chests File.") {}
    explicit InvalidPartyChestsException(const std::string& dataKey, std::exception_ptr inner = nullptr)
        : PlayerFileReport("Invalid Party Chests File. " + dataKey, std::move(inner)) {}
};

class InvalidPartyDungeonsException : public PlayerFileReport {
public:
    InvalidPartyDungeonsException() : PlayerFileReport("Invalid PartyDungeons File.") {}
    // Takes the file name before the key, both as plain strings, so swapped arguments still
    // compile. "a.json" and "k1" give "Invalid PartyDungeons File. a.json - k1".
    InvalidPartyDungeonsException(const std::string& filename, const std::string& dataKey,
                                  std::exception_ptr inner = nullptr)
        : PlayerFileReport("Invalid PartyDungeons File. " + filename + " - " + dataKey, std::move(inner)) {}
};

class InvalidPlayerCharacterException : public PlayerFileReport {
public:
    InvalidPlayerCharacterException() : PlayerFileReport("Invalid Character File.") {}
    // The same argument order as for the party dungeons: file name first, then key.
    InvalidPlayerCharacterException(const std::string& filename, const std::string& dataKey,
                                    std::exception_ptr inner = nullptr)
        : PlayerFileReport("Invalid Character File. " + filename + " - " + dataKey, std::move(inner)) {}
};

}  // namespace vr
