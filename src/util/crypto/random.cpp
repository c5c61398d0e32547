#include "util/crypto/random.h"

#include <algorithm>
#include <climits>
#include <string_view>

#include <openssl/rand.h>

namespace quv::util::crypto {

namespace {
constexpr const char* no_randomness = "no system randomness";
}

Status fill_random(std::span<std::uint8_t> out)
{
    // RAND_bytes takes an int length, so very large requests go in pieces.
    while (!out.empty()) {
        std::size_t piece = std::min<std::size_t>(out.size(), INT_MAX);
        if (RAND_bytes(out.data(), static_cast<int>(piece)) != 1)
            return fail(no_randomness);
        out = out.subspan(piece);
    }
    return {};
}

Result<Bytes> random_bytes(std::size_t count)
{
    Bytes bytes(count);
    QUV_TRY(fill_random(bytes));
    return bytes;
}

Result<std::string> random_alphanumeric(std::size_t count)
{
    static constexpr std::string_view alphabet
        = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // 248 is the largest multiple of 62 that fits a byte; bytes at or above it
    // are drawn again so that every character is equally likely.
    static constexpr std::uint8_t limit = 248;
    std::string text;
    text.reserve(count);
    std::uint8_t buffer[64];
    while (text.size() < count) {
        QUV_TRY(fill_random(buffer));
        for (std::uint8_t byte : buffer) {
            if (byte < limit && text.size() < count)
                text.push_back(alphabet[byte % alphabet.size()]);
        }
    }
    return text;
}

} // namespace quv::util::crypto
