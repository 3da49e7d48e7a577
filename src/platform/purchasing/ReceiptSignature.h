#pragma once

#include <string>
#include <string_view>

namespace vr::purchasing {

// The signature a store puts on a receipt: HMAC-SHA256 of the receipt's
// payload under the store's key, as lower-case hex.
std::string SignReceipt(std::string_view payload, std::string_view key);
// Compares in constant time; an empty key never verifies.
bool VerifyReceipt(std::string_view payload, std::string_view signature, std::string_view key);

}  // namespace vr::purchasing
