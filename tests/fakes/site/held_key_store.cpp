/*
 * Parks each key request on a condition variable until the test releases it or the stop token
 * fires. Requests are counted in and out under one mutex, so a test can wait for either moment.
 */
#include "fakes/site/held_key_store.h"

#include <chrono>

namespace quv::fakes {

HeldKeyStore::HeldKeyStore(std::shared_ptr<KeyStore> behind, std::stop_token cut)
    : m_behind(std::move(behind))
    , m_cut(std::move(cut))
{
}

Result<std::optional<site::vault::keyed::Key>> HeldKeyStore::key(
    std::string_view purpose, site::vault::keyed::Create create)
{
    {
        std::unique_lock held(m_lock);
        ++m_asked;
        m_changed.notify_all();
        if (!m_changed.wait(held, m_cut, [this] { return m_released; })) {
            ++m_answered;
            m_changed.notify_all();
            return fail(std::string(cut_text));
        }
    }
    // The lock is no longer held here, so a slow store behind blocks neither the counters nor
    // other requests.
    auto answer = m_behind->key(purpose, create);
    std::lock_guard guard(m_lock);
    ++m_answered;
    m_changed.notify_all();
    return answer;
}

int HeldKeyStore::asked()
{
    std::lock_guard guard(m_lock);
    return m_asked;
}

bool HeldKeyStore::wait_until_asked()
{
    std::unique_lock held(m_lock);
    return m_changed.wait_for(held, std::chrono::seconds(60), [this] { return m_asked > 0; });
}

void HeldKeyStore::release_and_wait()
{
    std::unique_lock held(m_lock);
    m_released = true;
    m_changed.notify_all();
    // Cut requests were counted as answered too, so they cannot keep this wait from ending.
    m_changed.wait(held, [this] { return m_answered == m_asked; });
}

} // namespace quv::fakes
