#pragma once

// The order of a person's keys and clicks, kept for the page.
//
// WebKit sends the page its key events from one queue and its pointer events
// from another, each waiting for the page to take the previous one: on a busy
// machine a click can reach the page before keys typed ahead of it (they land
// in the field the click focused, or a button acts without them), and a key
// typed just after a click before the click (it lands in the field the click
// left). Here a key press waits until the page has seen every pointer press
// sent before it, a pointer press until the page has seen every key press sent
// before it, and whatever comes while something waits queues behind it. Other
// events (releases, moves, wheels) keep their place in the line but wait for
// nothing of their own.
//
// Only the decisions live here; the window's event handler feeds it and sends
// on what it lets go.

#include <array>
#include <cstddef>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

namespace quv::desktop::linux_host {

// The two queues WebKit keeps apart.
enum class InputQueue { keys, pointer };

struct InputArrival {
    InputQueue queue;
    // A key press or a pointer press: the page says when it has seen it.
    bool awaits_sighting { false };
};

template <class Event> class InputOrder {
public:
    // Whether an event arriving so goes to the page at once; when it does, it
    // counts as sent. One that may not go is handed to `hold`.
    [[nodiscard]] bool pass(InputArrival arrival)
    {
        if (!m_held.empty() || !clear_for(arrival))
            return false;
        sent(arrival);
        return true;
    }

    void hold(Event event, InputArrival arrival) { m_held.push_back({ std::move(event), arrival }); }

    // The page saw a press from that queue. A sighting of nothing sent (a
    // press the window did not order, such as one made by a test driver)
    // changes nothing.
    void seen(InputQueue queue)
    {
        std::size_t& unseen = m_unseen[index(queue)];
        if (unseen > 0)
            --unseen;
    }

    // The page stopped telling what it saw: every held event, in order, to go
    // at once, and nothing waited for any more.
    [[nodiscard]] std::vector<Event> give_up()
    {
        m_unseen = {};
        std::vector<Event> all;
        for (Held& held : m_held)
            all.push_back(std::move(held.event));
        m_held.clear();
        return all;
    }

    // The oldest held event once it may go, counted as sent; none while the
    // oldest still waits, or nothing is held.
    [[nodiscard]] std::optional<Event> next()
    {
        if (m_held.empty() || !clear_for(m_held.front().arrival))
            return std::nullopt;
        Held front = std::move(m_held.front());
        m_held.pop_front();
        sent(front.arrival);
        return std::move(front.event);
    }

    [[nodiscard]] bool holding() const { return !m_held.empty(); }

private:
    struct Held {
        Event event;
        InputArrival arrival;
    };

    static std::size_t index(InputQueue queue) { return queue == InputQueue::keys ? 0 : 1; }
    static InputQueue other(InputQueue queue)
    {
        return queue == InputQueue::keys ? InputQueue::pointer : InputQueue::keys;
    }

    bool clear_for(InputArrival arrival) const
    {
        return !arrival.awaits_sighting || m_unseen[index(other(arrival.queue))] == 0;
    }

    void sent(InputArrival arrival)
    {
        if (arrival.awaits_sighting)
            ++m_unseen[index(arrival.queue)];
    }

    std::deque<Held> m_held;
    // Presses sent to the page that it has not said it saw, per queue.
    std::array<std::size_t, 2> m_unseen {};
};

} // namespace quv::desktop::linux_host
