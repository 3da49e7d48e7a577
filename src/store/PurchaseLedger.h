#pragma once

#include <filesystem>
#include <set>
#include <string>

namespace vr {

// The transactions whose goods were granted on this device (file
// "Purchases/Granted.json" in the data folder, kept with a backup). It is
// saved in the same group as the goods, so after a kill either both are on
// the disk or neither: a delivery again never grants twice and paid goods
// are never lost. Whether a receipt is paid at all is the server's word; this
// ledger only spares asking again and tells the server of a grant whose
// report a kill cut off.
class PurchaseLedger {
public:
    explicit PurchaseLedger(std::filesystem::path dataFolder);

    // A damaged file is logged, kept as ".corrupt" and its backup read.
    void Load();
    bool Holds(const std::string& transactionId) const { return granted_.count(transactionId) > 0; }
    // Adds and saves through the player-file writer (so an open save group holds it).
    void Add(const std::string& transactionId);
    std::size_t Size() const { return granted_.size(); }
    std::filesystem::path File() const;

private:
    std::filesystem::path folder_;
    void Save() const;

    std::set<std::string> granted_;
};

}  // namespace vr
