#include "site/vault/keyed/keyring_gate.h"

#include <condition_variable>
#include <cstdio>

#include <fmt/format.h>

namespace quv::site::vault::keyed {

struct ProbeAnswer {
    std::mutex lock;
    std::condition_variable arrived;
    // Set once the keyring answered: none, or why it is missing.
    std::optional<std::optional<std::string>> missing;
    // The quit cut the probe short: it says nothing about the keyring.
    bool cut { false };
    // The run's decision, once made; never made from a quit.
    std::optional<std::optional<std::string>> decided;
};

KeyringGate::KeyringGate(
    std::shared_ptr<KeyStore> keyring, std::chrono::milliseconds answer_limit, std::stop_token quit)
    : m_keyring(std::move(keyring))
    , m_answer_limit(answer_limit)
    , m_quit(std::move(quit))
{
}

// The gate is dropped with the application's state, before the program's
// statics go. By then the quit has cut the keyring's calls, so the probe has
// ended or ends at once.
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
        m_probe_thread = std::thread([keyring = m_keyring, answer = m_probe, quit = m_quit] {
            auto probe = keyring->key(keyring_probe_purpose, Create::No);
            std::lock_guard guard(answer->lock);
            if (!probe && quit.stop_requested())
                answer->cut = true;
            else
                answer->missing.emplace(probe ? std::nullopt : std::optional(std::move(probe.error())));
            answer->arrived.notify_all();
        });
    });
}

void KeyringGate::ask_ahead()
{
    start_probe();
}

KeyringGate::Decision KeyringGate::decision()
{
    start_probe();
    std::unique_lock held(m_probe->lock);
    if (!m_probe->decided) {
        auto ended = [this] { return m_probe->missing.has_value() || m_probe->cut; };
        // A limit that passes on the way out is no answer: the quit ends the
        // keyring's calls, so the probe's end comes at once and is awaited.
        if (!m_probe->arrived.wait_until(held, m_deadline, ended) && m_quit.stop_requested())
            m_probe->arrived.wait(held, ended);
        if (m_probe->cut)
            return Decision { .quitting = true };
        if (m_probe->missing)
            m_probe->decided = *m_probe->missing;
        else
            m_probe->decided = fmt::format("the keyring did not answer within {} seconds",
                std::chrono::duration_cast<std::chrono::seconds>(m_answer_limit).count());
        if (*m_probe->decided)
            fmt::print(stderr, "QUV skills found no keyring, so sign-in lasts until it quits: {}\n",
                **m_probe->decided);
    }
    return Decision { .missing = *m_probe->decided };
}

bool KeyringGate::deciding()
{
    start_probe();
    std::lock_guard guard(m_probe->lock);
    if (m_probe->decided)
        return false;
    if (m_probe->cut || (!m_probe->missing && m_quit.stop_requested()))
        return true;
    return !m_probe->missing && std::chrono::steady_clock::now() < m_deadline;
}

Result<std::optional<Key>> KeyringGate::key(std::string_view purpose, Create create)
{
    auto decided = decision();
    if (decided.quitting)
        return fail(std::string(quitting_text));
    if (decided.missing)
        return fail(*decided.missing);
    return m_keyring->key(purpose, create);
}

std::optional<std::string> KeyringGate::unavailable()
{
    return decision().missing;
}

} // namespace quv::site::vault::keyed
