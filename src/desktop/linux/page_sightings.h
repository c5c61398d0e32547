#pragma once

// What the page has told while the window waits on it. The page keeps, for
// its document, how many key presses and pointer presses of the person's it
// has taken, and says so when asked: counts that grow show the page making
// progress through what it was sent, never which presses it took (a press
// typed through the driver, or sent before the page could tell, counts as
// well), so they only keep the window waiting, and only the page's fences
// (input_order.h) release anything. An answer of another document (one the
// page has left, or one that began after the question) tells nothing.
//
// It also judges when the page will never tell: a page that answers again
// and again, for a while, without taking anything new has taken every event
// that was on its way, so a fence it has not reported by then was lost (an
// event WebKit gave the page without any DOM event, a frame our script does
// not run in). A busy page does not answer at all until it is free, so
// however long it takes, it is never judged so. An answer that cannot be
// read counts as one without news.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quv::desktop::linux_host {

struct PressCounts {
    std::size_t keys { 0 };
    std::size_t pointer { 0 };

    bool operator==(const PressCounts&) const = default;
};

// One answer of the page: its document and what that document has seen.
struct PageTally {
    std::string document;
    PressCounts seen;
};

// The page's answer, "<document> <key presses> <pointer presses>"; none when
// it is not one.
std::optional<PageTally> read_page_tally(std::string_view text);

class PageSightings {
public:
    using Clock = std::chrono::steady_clock;

    // Answers in a row without news, and the time since the last news, after
    // which the page is judged never to tell about the rest.
    static constexpr int quiet_answers_to_stall = 5;
    static constexpr std::chrono::milliseconds quiet_time_to_stall { 1000 };

    // A document began telling, having seen `totals` when it said so.
    void begin(std::string document, PressCounts totals)
    {
        m_document = std::move(document);
        m_totals = totals;
    }

    // No document tells any more (a new one is loading, or the page's
    // process is gone).
    void end() { m_document.reset(); }

    [[nodiscard]] bool telling() const { return m_document.has_value(); }

    // The host starts waiting on the page (a press or a fence went to it):
    // the watch for a page that will never tell starts from here.
    void start_waiting(Clock::time_point now)
    {
        m_last_news = now;
        m_quiet_answers = 0;
    }

    // A question went to the page; until it is answered, no other is asked.
    void asked() { m_asking = true; }
    [[nodiscard]] bool asking() const { return m_asking; }

    // The page reported a fence: it took something new.
    void fence_seen(Clock::time_point now) { start_waiting(now); }

    // An answer of `document`, which has seen `totals`: the presses it saw
    // since the answer before; none when the answer is not the current
    // document's.
    [[nodiscard]] std::optional<PressCounts> answer(
        std::string_view document, PressCounts totals, Clock::time_point now)
    {
        m_asking = false;
        if (!m_document || *m_document != document) {
            ++m_quiet_answers;
            return std::nullopt;
        }
        PressCounts news { grown(m_totals.keys, totals.keys), grown(m_totals.pointer, totals.pointer) };
        m_totals = totals;
        if (news == PressCounts {}) {
            ++m_quiet_answers;
        } else {
            m_quiet_answers = 0;
            m_last_news = now;
        }
        return news;
    }

    // The question could not be answered, or the answer read (the script
    // failed, the document is changing): the page is free but tells nothing.
    void unreadable_answer()
    {
        m_asking = false;
        ++m_quiet_answers;
    }

    // Answers in a row that brought nothing new.
    [[nodiscard]] int quiet_answers() const { return m_quiet_answers; }

    [[nodiscard]] bool stalled(Clock::time_point now) const
    {
        return m_quiet_answers >= quiet_answers_to_stall && now - m_last_news >= quiet_time_to_stall;
    }

private:
    static std::size_t grown(std::size_t before, std::size_t now) { return now > before ? now - before : 0; }

    std::optional<std::string> m_document;
    PressCounts m_totals;
    Clock::time_point m_last_news {};
    int m_quiet_answers { 0 };
    bool m_asking { false };
};

} // namespace quv::desktop::linux_host
