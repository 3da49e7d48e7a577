#pragma once

#include "platform/cloud/local/NodeStore.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vr::cloud::local {

// Of the bytes of an SQLite file: the key ranges of one tree keyed by a text
// column (a table WITHOUT ROWID, like the nodes) that lie under a page that
// cannot be read at all, in key order. A page is lost when its number lies
// past the file or its kind is not one of that tree's, which SQLite reports as
// damage however the page is reached; its range is what the dividers of the
// pages above it give, and SQLite finds every key of that range only through
// that page. So a scan that meets such a page may go on at the range's end
// (the divider after it, itself a row) and miss nothing it could have read.
//
// Only ranges that are certain are listed: below a page whose own cells do not
// read cleanly (a divider out of order, cut short or not a text, a cell past
// the page) nothing is, and the scan tries the keys it knows there one by one.
std::vector<UnreadableKeys> LostSubtrees(std::string_view image, std::size_t pageSize, std::uint32_t root);

}  // namespace vr::cloud::local
