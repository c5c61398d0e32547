#pragma once

// The vault's keys as items of the user's login keyring (the Secret Service):
// service "com.quvskills.desktop.vault", one item per purpose with the
// purpose as its account. One object serves the whole process; it caches
// every key it reads or makes, so the keyring is asked at most once per
// purpose and two first sealings for one purpose cannot make two keys.
// Tests use an in-memory store instead: this one talks to the real keyring.

#include "site/vault/keyed/key_store.h"
#include "util/sync/poisonable.h"

#include <map>
#include <string>

namespace quv::site::vault::keychain {

inline constexpr std::string_view service = "com.quvskills.desktop.vault";
inline constexpr std::string_view item_label = "QUV skills";

class LoginKeychain final : public keyed::KeyStore {
public:
    LoginKeychain() = default;
    LoginKeychain(const LoginKeychain&) = delete;
    LoginKeychain& operator=(const LoginKeychain&) = delete;

    // Errors: "key cache unavailable" (a holder of the cache failed),
    // "the Keychain key has an unexpected size" (the item is left as
    // it is), "Keychain: " and the keyring's own description.
    Result<std::optional<keyed::Key>> key(std::string_view purpose, keyed::Create create) override;

private:
    // Held for the whole lookup, keyring calls included, so that all keyring
    // access of the process is serialised.
    util::sync::Poisonable<std::map<std::string, keyed::Key, std::less<>>> m_cache;
};

} // namespace quv::site::vault::keychain
