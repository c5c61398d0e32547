#include "site/vault/keyed/keyring_gate.h"

#include <cstdio>

#include <fmt/format.h>

namespace quv::site::vault::keyed {

KeyringGate::KeyringGate(std::shared_ptr<KeyStore> keyring)
    : m_keyring(std::move(keyring))
{
}

const std::optional<std::string>& KeyringGate::decision()
{
    std::call_once(m_asked, [this] {
        auto probe = m_keyring->key(keyring_probe_purpose, Create::No);
        if (probe)
            return;
        m_missing = std::move(probe.error());
        fmt::print(stderr, "QUV skills found no keyring, so sign-in lasts until it quits: {}\n", *m_missing);
    });
    return m_missing;
}

Result<std::optional<Key>> KeyringGate::key(std::string_view purpose, Create create)
{
    if (const auto& missing = decision())
        return fail(*missing);
    return m_keyring->key(purpose, create);
}

std::optional<std::string> KeyringGate::unavailable()
{
    return decision();
}

} // namespace quv::site::vault::keyed
