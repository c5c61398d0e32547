#pragma once

// A mutex around a value that remembers when a holder failed. When code that
// holds the lock ends by an exception, the value may be half-changed, so the
// lock is marked poisoned: every later `lock` and `try_lock` answers
// `LockError::Poisoned` (releasing the mutex at once) for as long as the
// object lives. Callers turn that into their own "could not access" text.
//
// Not for values that are safe to read after any failure; a plain std::mutex
// suits those.

#include <atomic>
#include <exception>
#include <mutex>
#include <utility>

#include <tl/expected.hpp>

namespace quv::util::sync {

enum class LockError {
    // An earlier holder ended by an exception while it held the lock.
    Poisoned,
    // `try_lock` only: someone else holds the lock right now.
    Busy,
};

template<typename T> class Poisonable {
public:
    // Gives access to the value while it lives. Destroyed while an exception
    // that began after the lock was taken is unwinding, it poisons the lock.
    class Guard {
    public:
        Guard(Guard&&) = default;
        Guard& operator=(Guard&&) = delete;
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

        ~Guard()
        {
            if (m_lock.owns_lock() && std::uncaught_exceptions() > m_exceptions_at_lock)
                m_owner->m_poisoned.store(true, std::memory_order_release);
        }

        T& operator*() const { return m_owner->m_value; }
        T* operator->() const { return &m_owner->m_value; }

    private:
        friend class Poisonable;

        Guard(Poisonable& owner, std::unique_lock<std::mutex> lock)
            : m_owner(&owner)
            , m_lock(std::move(lock))
            , m_exceptions_at_lock(std::uncaught_exceptions())
        {
        }

        Poisonable* m_owner;
        std::unique_lock<std::mutex> m_lock;
        int m_exceptions_at_lock;
    };

    template<typename... Args>
    explicit Poisonable(Args&&... args)
        : m_value(std::forward<Args>(args)...)
    {
    }

    Poisonable(const Poisonable&) = delete;
    Poisonable& operator=(const Poisonable&) = delete;

    // Waits for the lock. Fails only with `LockError::Poisoned`.
    tl::expected<Guard, LockError> lock()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return guard_unless_poisoned(std::move(lock));
    }

    // Takes the lock only if it is free, for work that is skipped when busy.
    tl::expected<Guard, LockError> try_lock()
    {
        std::unique_lock<std::mutex> lock(m_mutex, std::try_to_lock);
        if (!lock.owns_lock())
            return tl::unexpected(LockError::Busy);
        return guard_unless_poisoned(std::move(lock));
    }

    bool is_poisoned() const { return m_poisoned.load(std::memory_order_acquire); }

private:
    tl::expected<Guard, LockError> guard_unless_poisoned(std::unique_lock<std::mutex> lock)
    {
        if (is_poisoned())
            return tl::unexpected(LockError::Poisoned);
        return Guard(*this, std::move(lock));
    }

    std::mutex m_mutex;
    std::atomic<bool> m_poisoned { false };
    T m_value;
};

} // namespace quv::util::sync
