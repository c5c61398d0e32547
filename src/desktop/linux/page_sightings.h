#pragma once

// What the page has told the window, and when the window asks it.
//
// Once its top document said hello, the page and its frames report the
// fences they take (input_order.h). The page answers a question once it has
// taken what was sent to it before the question, which proves it took one
// more place of each queue. Questions go one at a time and only where an
// answer proves something: soon while an event is held waiting for the
// page, and while answers follow one another; after the while a free page
// takes to report a fence while one is only on its way, so that a fence the
// page will never report (WebKit dropped it, or a frame that runs no script
// of ours took it) leaves the next key or click nothing to wait for; never
// while nothing waits, so keys that order nothing cost a free page no
// question.
//
// A page blocked in a dialog of its own (an alert, a confirm, a prompt, the
// question before leaving it) answers nothing until the dialog closes, and
// is asked nothing meanwhile. A question that goes to a process that has
// ended is answered, if at all, for queues that are gone: its answer proves
// nothing.

#include <chrono>
#include <optional>

namespace quv::desktop::linux_host {

class PageSightings {
public:
    // The pause before a question while an event waits, or answers follow one another.
    static constexpr std::chrono::milliseconds soon { 10 };
    // The pause before a question while a fence is only on its way: longer
    // than a page that is not busy takes to report it.
    static constexpr std::chrono::milliseconds fence_while { 100 };

    // The page's top document said hello: it and its frames report fences.
    void hello() { m_telling = true; }
    // A new document committed: nothing tells until its hello.
    void document_replaced() { m_telling = false; }
    [[nodiscard]] bool telling() const { return m_telling; }

    // The page's process ended: a new one tells nothing until its hello, and
    // what the old one is still asked proves nothing.
    void process_gone()
    {
        ++m_process;
        m_telling = false;
        m_asking = false;
        m_following = false;
    }

    // The pause before the next question, when one should go: none while
    // one is out or the page is `blocked` in a dialog, nor while nothing
    // waits on it (`held_waiting`: an event held for it; `fence_unseen`: a
    // fence on its way not yet proven taken).
    [[nodiscard]] std::optional<std::chrono::milliseconds> pause_before_asking(
        bool held_waiting, bool fence_unseen, bool blocked)
    {
        if (!held_waiting && !fence_unseen)
            m_following = false;
        if (m_asking || blocked || (!held_waiting && !fence_unseen))
            return std::nullopt;
        return held_waiting || m_following ? soon : fence_while;
    }

    // A question goes; what to hand its answer to `answered`.
    [[nodiscard]] unsigned asked()
    {
        m_asking = true;
        return m_process;
    }
    // The answer to a question that went as `asked` answered: whether it
    // proves anything (the process it went to still runs).
    [[nodiscard]] bool answered(unsigned process)
    {
        if (process != m_process)
            return false;
        m_asking = false;
        m_following = true;
        return true;
    }

private:
    bool m_telling { false };
    bool m_asking { false };
    bool m_following { false };
    unsigned m_process { 0 };
};

} // namespace quv::desktop::linux_host
