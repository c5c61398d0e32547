#include "core/transactions/text_digest.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "util/crypto/digest.h"

namespace quv::core::transactions {
namespace {

// A text over several of the steps at which the digest's state is kept, and
// texts that part from it at the start, inside a step, right on a step's
// edge and at its end.
TEST(TextDigest, DigestsTheTextAndTextsThatShareItsStart)
{
    constexpr std::size_t mib = std::size_t(1) << 20;
    std::string text;
    for (std::size_t i = 0; text.size() < 9 * mib + 123; ++i)
        text += std::to_string(i * 7919) + ",";
    TextDigest digest(text);
    EXPECT_EQ(digest.digest(), util::crypto::sha256_hex(text));
    for (std::size_t shared :
        { std::size_t(0), std::size_t(5), 3 * mib + 17, 4 * mib, 8 * mib, text.size() }) {
        SCOPED_TRACE(shared);
        std::string_view start(text.data(), shared);
        std::vector<std::string_view> pieces { start.substr(0, shared / 3), start.substr(shared / 3), "new,",
            "", std::string_view(text).substr(shared / 2) };
        std::string joined;
        for (auto piece : pieces)
            joined += piece;
        EXPECT_EQ(digest.digest_of(pieces, shared), util::crypto::sha256_hex(joined));
    }
}

TEST(TextDigest, DigestsAnEmptyText)
{
    TextDigest digest("");
    EXPECT_EQ(digest.digest(), util::crypto::sha256_hex(""));
    std::string_view pieces[] = { "abc" };
    EXPECT_EQ(digest.digest_of(pieces, 0), util::crypto::sha256_hex("abc"));
}

} // namespace
} // namespace quv::core::transactions
