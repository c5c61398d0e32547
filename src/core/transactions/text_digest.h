#pragma once

// The SHA-256 of a text, worked out on a thread of its own while the caller
// goes on with the same text (an edit reads it meanwhile). The digest's
// state is kept every few megabytes, so that a text that shares a start with
// it (the edited text, spliced from it) is digested from the last state
// before the two part instead of from its first byte.

#include <cstddef>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "util/crypto/digest.h"

namespace quv::core::transactions {

// 64 lower-case hexadecimal digits of the SHA-256 of the pieces in order.
[[nodiscard]] std::string pieces_digest(std::span<const std::string_view> pieces);

class TextDigest {
public:
    // Starts on `text`, which must stay unchanged while this object lives.
    explicit TextDigest(std::string_view text);
    TextDigest(const TextDigest&) = delete;
    TextDigest& operator=(const TextDigest&) = delete;
    // Stops the work, when it is still going on, and waits for it.
    ~TextDigest() = default;

    // 64 lower-case hexadecimal digits of the text; waits for the work.
    [[nodiscard]] std::string digest();
    // The same of the bytes of `pieces` in order, whose first `shared` bytes
    // are the text's own first bytes; waits for the work.
    [[nodiscard]] std::string digest_of(std::span<const std::string_view> pieces, std::size_t shared);

private:
    void digest_text(std::stop_token stop);
    void wait();

    std::string_view m_text;
    // The state after 0, 1, 2, ... steps of the text.
    std::vector<util::crypto::Sha256> m_states;
    std::optional<util::crypto::Sha256Digest> m_digest;
    // Last, so that it stops and joins before the rest goes.
    std::jthread m_work;
};

} // namespace quv::core::transactions
