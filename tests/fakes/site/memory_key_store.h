#pragma once

// The vault's key source for tests: keys in memory, made on request like the
// login keyring does, so no test touches a real keyring. A store can be told
// to refuse every request with a text, as a locked keyring would.

#include "site/vault/keyed/key_store.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace quv::fakes {

class MemoryKeyStore final : public site::vault::keyed::KeyStore {
public:
    Result<std::optional<site::vault::keyed::Key>> key(
        std::string_view purpose, site::vault::keyed::Create create) override;

    void refuse_with(std::string text);
    void forget_all();
    bool holds(std::string_view purpose) const;

private:
    mutable std::mutex m_lock;
    std::map<std::string, site::vault::keyed::Key, std::less<>> m_keys;
    std::optional<std::string> m_refusal;
};

} // namespace quv::fakes
