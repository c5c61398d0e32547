/*
 * Looks keys up in a map under one mutex and makes an absent one only if the caller allows it. A
 * set refusal is tested first, so keys already held are refused too until forget_all drops both.
 */
#include "fakes/site/memory_key_store.h"

namespace quv::fakes {

using site::vault::keyed::Create;
using site::vault::keyed::Key;

Result<std::optional<Key>> MemoryKeyStore::key(std::string_view purpose, Create create)
{
    std::lock_guard guard(m_lock);
    if (m_refusal)
        return fail(*m_refusal);
    if (auto found = m_keys.find(purpose); found != m_keys.end())
        return std::optional<Key>(found->second);
    // An absent key is a success with an empty optional, not a failure.
    if (create == Create::No)
        return std::optional<Key> {};
    auto fresh = QUV_TRY(site::vault::keyed::new_key());
    m_keys.emplace(std::string(purpose), fresh);
    return std::optional<Key>(fresh);
}

void MemoryKeyStore::refuse_with(std::string text)
{
    std::lock_guard guard(m_lock);
    m_refusal = std::move(text);
}

void MemoryKeyStore::forget_all()
{
    std::lock_guard guard(m_lock);
    m_keys.clear();
    m_refusal.reset();
}

bool MemoryKeyStore::holds(std::string_view purpose) const
{
    std::lock_guard guard(m_lock);
    return m_keys.find(purpose) != m_keys.end();
}

} // namespace quv::fakes
