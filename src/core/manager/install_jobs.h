#pragma once

// Counts the install and repair commands under way, from their first step
// (resolving the item and checking its pin, before the workspace lock is
// taken) to their answer, so that the application update can refuse to
// replace the program beneath one.

#include <atomic>

namespace quv::core {

class InstallJobs {
public:
    // Counts one job for as long as it lives.
    class Hold {
    public:
        explicit Hold(std::atomic<int>& count)
            : m_count(count)
        {
            m_count.fetch_add(1, std::memory_order_acq_rel);
        }
        ~Hold() { m_count.fetch_sub(1, std::memory_order_acq_rel); }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        std::atomic<int>& m_count;
    };

    Hold hold() { return Hold(m_count); }
    bool running() const { return m_count.load(std::memory_order_acquire) > 0; }

private:
    std::atomic<int> m_count { 0 };
};

} // namespace quv::core
