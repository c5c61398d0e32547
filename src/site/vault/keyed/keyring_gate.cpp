#include "site/vault/keyed/keyring_gate.h"

#include <condition_variable>
#include <cstdio>
#include <thread>

#include <fmt/format.h>

namespace quv::site::vault::keyed {

// Set once the keyring answered: none, or why it is missing.
struct ProbeAnswer {
    std::mutex lock;
    std::condition_variable arrived;
    std::optional<std::optional<std::string>> missing;
};

KeyringGate::KeyringGate(std::shared_ptr<KeyStore> keyring, std::chrono::milliseconds answer_limit)
    : m_keyring(std::move(keyring))
    , m_answer_limit(answer_limit)
{
}

// The gate is dropped with the application's state, before the program's
// statics go; a keyring that still holds the probe then holds the way out
// until its own call time-out lets the probe go.
KeyringGate::~KeyringGate()
{
    if (m_probe_thread.joinable())
        m_probe_thread.join();
}

// The keyring is asked on a thread of its own, so that a keyring that never
// answers holds that thread only, never a request's.
void KeyringGate::start_probe()
{
    std::call_once(m_started, [this] {
        m_probe = std::make_shared<ProbeAnswer>();
        m_deadline = std::chrono::steady_clock::now() + m_answer_limit;
        m_probe_thread = std::thread([keyring = m_keyring, answer = m_probe] {
            auto probe = keyring->key(keyring_probe_purpose, Create::No);
            std::lock_guard guard(answer->lock);
            answer->missing.emplace(probe ? std::nullopt : std::optional(std::move(probe.error())));
            answer->arrived.notify_all();
        });
    });
}

void KeyringGate::ask_ahead()
{
    start_probe();
}

const std::optional<std::string>& KeyringGate::decision()
{
    std::call_once(m_decided, [this] {
        start_probe();
        std::unique_lock held(m_probe->lock);
        if (m_probe->arrived.wait_until(held, m_deadline, [this] { return m_probe->missing.has_value(); }))
            m_missing = *m_probe->missing;
        else
            m_missing = fmt::format("the keyring did not answer within {} seconds",
                std::chrono::duration_cast<std::chrono::seconds>(m_answer_limit).count());
        if (m_missing)
            fmt::print(
                stderr, "QUV skills found no keyring, so sign-in lasts until it quits: {}\n", *m_missing);
    });
    return m_missing;
}

bool KeyringGate::deciding()
{
    start_probe();
    std::lock_guard guard(m_probe->lock);
    return !m_probe->missing && std::chrono::steady_clock::now() < m_deadline;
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
