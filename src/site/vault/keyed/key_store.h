#pragma once

// Where the vault's keys come from: one 32-byte key per purpose, kept out of
// every file. The application uses the login keyring (`LoginKeychain`);
// tests use an in-memory store.

#include "util/result/result.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quv::site::vault::keyed {

inline constexpr std::size_t key_size = 32;

using Key = std::array<std::uint8_t, key_size>;

enum class Create : std::uint8_t { No, Yes };

class KeyStore {
public:
    virtual ~KeyStore() = default;

    // The purpose's key; none when it has none and `create` is No. With Yes a
    // missing key is made and kept. Errors are texts for the caller.
    virtual Result<std::optional<Key>> key(std::string_view purpose, Create create) = 0;

    // Why no keyring answers in this run; none while one does. What cannot
    // be sealed then lives for the run only, and callers stay quiet about
    // it: the store has said so once already (`KeyringGate`). Stores that
    // are always there keep this default.
    virtual std::optional<std::string> unavailable() { return std::nullopt; }

    // Whether the store is still learning if a keyring answers: until then
    // `key` and `unavailable` wait for that (a few seconds at most), so code
    // that must answer at once asks this first. Stores that are always there
    // keep this default.
    virtual bool deciding() { return false; }
};

// 32 bytes of the system's secure random source, or "no system randomness".
Result<Key> new_key();

} // namespace quv::site::vault::keyed
