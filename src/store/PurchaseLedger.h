#pragma once

#include <filesystem>
#include <set>
#include <string>

namespace vr {

// The transactions whose goods were granted on this device (file
// "Purchases/Granted.json" in the data folder, kept with a backup). It is
// saved in the same group as the goods, so after a kill either both are on
// the disk or neither: a delivery again never grants twice and paid goods
// are never lost. It also keeps the transactions whose receipt this device
// sent to the server and has not granted yet: the server answers "accepted"
// once per transaction, so a kill between the server's record and the save
// of the goods (a receipt sent in an earlier attempt) is told apart from a
// replayed receipt (sent for the first time from this device) by this mark.
class PurchaseLedger {
public:
    explicit PurchaseLedger(std::filesystem::path dataFolder);

    // A damaged file is logged, kept as ".corrupt" and its backup read.
    void Load();
    bool Holds(const std::string& transactionId) const { return granted_.count(transactionId) > 0; }
    bool WasAsked(const std::string& transactionId) const { return asked_.count(transactionId) > 0; }
    // Marks a receipt as sent to the server, saved before it is sent.
    void Ask(const std::string& transactionId);
    // Adds and saves through the player-file writer (so an open save group holds it).
    void Add(const std::string& transactionId);
    std::size_t Size() const { return granted_.size(); }
    std::filesystem::path File() const;

private:
    std::filesystem::path folder_;
    void Save() const;

    std::set<std::string> granted_;
    std::set<std::string> asked_;
};

}  // namespace vr
