/*
 * Hashes a text on a worker thread and keeps copies of the hasher at fixed steps. digest and
 * digest_of join the worker before they read its results, so the states and the digest need no
 * mutex.
 */
#include "core/transactions/text_digest.h"

#include <algorithm>
#include <system_error>

#include "util/crypto/hex.h"

namespace quv::core::transactions {

namespace {

constexpr std::size_t step = std::size_t(4) << 20;

} // namespace

std::string pieces_digest(std::span<const std::string_view> pieces)
{
    util::crypto::Sha256 hasher;
    for (auto piece : pieces)
        hasher.update(piece);
    return util::crypto::to_hex(hasher.finish());
}

TextDigest::TextDigest(std::string_view text)
    : m_text(text)
{
    try {
        m_work = std::jthread([this](std::stop_token stop) { digest_text(stop); });
    } catch (const std::system_error&) {
        // No thread to be had: the work is done here.
        digest_text({});
    }
}

void TextDigest::digest_text(std::stop_token stop)
{
    util::crypto::Sha256 hasher;
    for (std::size_t at = 0; at < m_text.size(); at += step) {
        if (stop.stop_requested())
            return;
        m_states.push_back(hasher);
        hasher.update(m_text.substr(at, step));
    }
    // Also needed when the text ends exactly on a step: 8 MiB shared of 8 MiB asks for state 2,
    // which the loop does not add.
    m_states.push_back(hasher);
    m_digest = hasher.finish();
}

void TextDigest::wait()
{
    if (m_work.joinable())
        m_work.join();
}

std::string TextDigest::digest()
{
    wait();
    return util::crypto::to_hex(*m_digest);
}

std::string TextDigest::digest_of(std::span<const std::string_view> pieces, std::size_t shared)
{
    wait();
    shared = std::min(shared, m_text.size());
    // With 9 MiB shared, state 2 already covers 8 MiB and only 1 MiB is hashed again.
    auto state = shared / step;
    auto hasher = m_states[state];
    hasher.update(m_text.substr(state * step, shared - state * step));
    for (auto piece : pieces) {
        // Skips the shared bytes across pieces: with 5 shared and pieces of 3 and 8 bytes, the
        // first is skipped whole and the second from its byte 2.
        auto taken = std::min(shared, piece.size());
        hasher.update(piece.substr(taken));
        shared -= taken;
    }
    return util::crypto::to_hex(hasher.finish());
}

} // namespace quv::core::transactions
