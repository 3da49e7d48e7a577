/*
 * Makes and checks receipt signatures. Verification signs the payload again with the same key and
 * compares the two hex texts, so both sides must use the same bytes and lower-case digits.
 */
#include "platform/purchasing/ReceiptSignature.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <array>

namespace vr::purchasing {

std::string SignReceipt(std::string_view payload, std::string_view key) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(payload.data()), payload.size(), digest.data(), &length);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // High four bits first, then the low four: byte 0x3f becomes "3f", and a 32-byte digest
        // gives 64 characters.
        text.push_back(kHex[digest[i] >> 4]);
        text.push_back(kHex[digest[i] & 0x0f]);
    }
    return text;
}

bool VerifyReceipt(std::string_view payload, std::string_view signature, std::string_view key) {
    if (key.empty()) {
        return false;
    }
    const std::string expected = SignReceipt(payload, key);
    // The sizes are compared first because CRYPTO_memcmp reads expected.size() bytes from both
    // buffers.
    return expected.size() == signature.size() &&
           CRYPTO_memcmp(expected.data(), signature.data(), expected.size()) == 0;
}

}  // namespace vr::purchasing
