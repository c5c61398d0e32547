#pragma once

// What the window does when the process of its page ends (a crash, or the
// system ending it for its memory): a page that ends now and then comes
// back at once, in a new process; one that ends again and again within a
// short time would only end again, so the window stops bringing it back and
// lets the person choose. Once the window is being destroyed, a page that
// ends stays ended: there is nobody to show it to, and a new process would
// only be started for the way out to end it. Only the decision lives here;
// the window keeps the clock.

#include <chrono>
#include <cstddef>
#include <deque>

namespace quv::desktop::linux_host {

class PageRestarts {
public:
    using Clock = std::chrono::steady_clock;
    // The third end within a minute is one too many.
    static constexpr std::size_t ends_too_many = 3;
    static constexpr Clock::duration within = std::chrono::minutes(1);

    // `stay_ended`: the window is going, and nothing is started or shown.
    enum class Answer { restart, give_up, stay_ended };

    // The page's process ended at `at`.
    Answer ended(Clock::time_point at)
    {
        if (m_window_going)
            return Answer::stay_ended;
        m_ends.push_back(at);
        while (at - m_ends.front() >= within)
            m_ends.pop_front();
        return m_ends.size() >= ends_too_many ? Answer::give_up : Answer::restart;
    }

    // The person asked for the page again: earlier ends no longer count.
    void forget() { m_ends.clear(); }

    // The window is being destroyed: from now on every end stays an end.
    void window_going() { m_window_going = true; }

private:
    std::deque<Clock::time_point> m_ends;
    bool m_window_going { false };
};

} // namespace quv::desktop::linux_host
