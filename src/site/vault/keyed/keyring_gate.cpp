#include "site/vault/keyed/keyring_gate.h"

#include <condition_variable>
#include <cstdio>
#include <thread>

#include <fmt/format.h>

namespace quv::site::vault::keyed {

namespace {

// The probe's answer, shared with its thread, which may outlive the gate.
struct ProbeAnswer {
    std::mutex lock;
    std::condition_variable arrived;
    // Set once the keyring answered: none, or why it is missing.
    std::optional<std::optional<std::string>> missing;
};

// Asks the keyring on a thread of its own, so that a keyring that never
// answers holds that thread only. The thread keeps the keyring and the
// answer alive until the keyring lets it go.
std::optional<std::string> ask_keyring(const std::shared_ptr<KeyStore>& keyring, std::chrono::milliseconds limit)
{
    auto answer = std::make_shared<ProbeAnswer>();
    std::thread([keyring, answer] {
        auto probe = keyring->key(keyring_probe_purpose, Create::No);
        std::lock_guard guard(answer->lock);
        answer->missing.emplace(probe ? std::nullopt : std::optional(std::move(probe.error())));
        answer->arrived.notify_all();
    }).detach();
    std::unique_lock held(answer->lock);
    if (!answer->arrived.wait_for(held, limit, [&] { return answer->missing.has_value(); }))
        return fmt::format("the keyring did not answer within {} seconds",
            std::chrono::duration_cast<std::chrono::seconds>(limit).count());
    return *answer->missing;
}

} // namespace

KeyringGate::KeyringGate(std::shared_ptr<KeyStore> keyring, std::chrono::milliseconds answer_limit)
    : m_keyring(std::move(keyring))
    , m_answer_limit(answer_limit)
{
}

const std::optional<std::string>& KeyringGate::decision()
{
    std::call_once(m_asked, [this] {
        m_missing = ask_keyring(m_keyring, m_answer_limit);
        if (m_missing)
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
