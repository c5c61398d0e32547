#pragma once

// A value computed once, on first use, by whichever thread asks first; threads
// that ask meanwhile wait until it is ready, and later ones read it without a
// lock. If the computation throws, nothing is stored and the exception goes
// to the caller; the next caller tries again.
//
// The computation must not ask the same OnceValue for its value (it would
// wait on itself).

#include <atomic>
#include <mutex>
#include <optional>
#include <utility>

namespace quv::util::sync {

template<typename T> class OnceValue {
public:
    OnceValue() = default;
    OnceValue(const OnceValue&) = delete;
    OnceValue& operator=(const OnceValue&) = delete;

    template<typename Make> const T& get_or_init(Make&& make)
    {
        if (m_ready.load(std::memory_order_acquire))
            return *m_value;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_ready.load(std::memory_order_relaxed)) {
            m_value.emplace(std::forward<Make>(make)());
            m_ready.store(true, std::memory_order_release);
        }
        return *m_value;
    }

    // The value when it has been computed, else null; never waits.
    const T* get() const { return m_ready.load(std::memory_order_acquire) ? &*m_value : nullptr; }

private:
    std::mutex m_mutex;
    std::atomic<bool> m_ready { false };
    std::optional<T> m_value;
};

} // namespace quv::util::sync
