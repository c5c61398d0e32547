#pragma once

// The one key store of the application, in front of the login keyring. It
// asks the keyring once per run whether it answers at all, by looking up a
// key that is never made. When it does not (no Secret Service on a minimal
// desktop or in a remote session), the gate says so in one line on standard
// error and refuses every later request at once with the keyring's own text,
// without asking it again; sealed files then cannot be written or opened,
// and their owners keep what they hold in memory for the run. A keyring that
// answers is passed through untouched: a locked item or a dismissed prompt
// later is that request's own failure and does not close the gate.

#include "site/vault/keyed/key_store.h"

#include <memory>
#include <mutex>

namespace quv::site::vault::keyed {

// Looked up, never made: only whether the keyring answers matters.
inline constexpr std::string_view keyring_probe_purpose = "quvskills.keyring.probe";

class KeyringGate final : public KeyStore {
public:
    explicit KeyringGate(std::shared_ptr<KeyStore> keyring);

    Result<std::optional<Key>> key(std::string_view purpose, Create create) override;
    std::optional<std::string> unavailable() override;

private:
    const std::optional<std::string>& decision();

    std::shared_ptr<KeyStore> m_keyring;
    std::once_flag m_asked;
    std::optional<std::string> m_missing;
};

} // namespace quv::site::vault::keyed
