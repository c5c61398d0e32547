#pragma once

// The order of a person's keys and clicks, kept for the page.
//
// WebKit sends the page its key events from one queue and its pointer events
// from another, each waiting for the page to take the previous one: on a busy
// machine a click can reach the page before keys typed ahead of it (they land
// in the field the click focused, or a button acts without them), and a key
// typed just after a click before the click (it lands in the field the click
// left). Here a press (a key press or a pointer press) waits until the page
// has seen every press of the other queue that reached it before, and behind
// every event held before it. Other events (releases, moves, wheels) only
// keep their place behind what is held of their own queue.
//
// Only presses that reach the page are waited for: one that a popover, a
// menu or another window took, or one sent before the page could tell what
// it sees, is never counted. However long the page takes, nothing goes out
// of order; only a page that will never tell (its process gone, its document
// replaced, or every press it was sent taken without a sighting) lets the
// host forget what it waits for, and even then the held events go one by one
// under the same rule.
//
// Only the decisions live here; the window's event handler feeds it and sends
// on what it lets go.

#include <algorithm>
#include <array>
#include <cstddef>
#include <deque>
#include <optional>
#include <utility>

namespace quv::desktop::linux_host {

// The two queues WebKit keeps apart.
enum class InputQueue { keys, pointer };

struct InputArrival {
    InputQueue queue;
    // A key press or a pointer press: what comes after it in the other
    // queue must not reach the page first.
    bool press { false };
};

template<class Event> class InputOrder {
public:
    // Whether an event arriving so may go to the page at once. One that may
    // not is handed to `hold`.
    [[nodiscard]] bool may_pass(InputArrival arrival) const
    {
        std::array<bool, 2> held_before {};
        for (const Held& held : m_held)
            held_before[index(held.arrival.queue)] = true;
        return clear_for(arrival, held_before);
    }

    void hold(Event event, InputArrival arrival) { m_held.push_back({ std::move(event), arrival }); }

    // A press that went on reached the page, which will tell when it saw it.
    void delivered(InputQueue queue) { ++m_unseen[index(queue)]; }

    // The page saw that many more presses of the queue. More than it was
    // sent (presses that reached it before it could tell, or that the window
    // did not send) wait for nothing.
    void seen(InputQueue queue, std::size_t count)
    {
        std::size_t& unseen = m_unseen[index(queue)];
        unseen -= std::min(unseen, count);
    }

    // The page will never tell about what it has not seen yet: nothing sent
    // so far is waited for any more. What is held still goes by the rule.
    void forget_unseen() { m_unseen = {}; }

    // An event the line let go, with the way it arrived.
    struct Held {
        Event event;
        InputArrival arrival;
    };

    // The first held event, in order, that may go now, taken out of the line.
    [[nodiscard]] std::optional<Held> next()
    {
        std::array<bool, 2> held_before {};
        for (auto held = m_held.begin(); held != m_held.end(); ++held) {
            if (clear_for(held->arrival, held_before)) {
                Held going = std::move(*held);
                m_held.erase(held);
                return going;
            }
            held_before[index(held->arrival.queue)] = true;
        }
        return std::nullopt;
    }

    [[nodiscard]] bool holding() const { return !m_held.empty(); }
    [[nodiscard]] std::size_t unseen(InputQueue queue) const { return m_unseen[index(queue)]; }

private:
    static std::size_t index(InputQueue queue) { return queue == InputQueue::keys ? 0 : 1; }
    static InputQueue other(InputQueue queue)
    {
        return queue == InputQueue::keys ? InputQueue::pointer : InputQueue::keys;
    }

    // A press goes behind everything held and once the other queue is seen;
    // anything else only behind what is held of its own queue.
    bool clear_for(InputArrival arrival, const std::array<bool, 2>& held_before) const
    {
        if (arrival.press)
            return !held_before[0] && !held_before[1] && m_unseen[index(other(arrival.queue))] == 0;
        return !held_before[index(arrival.queue)];
    }

    std::deque<Held> m_held;
    // Presses that reached the page and that it has not said it saw, per queue.
    std::array<std::size_t, 2> m_unseen {};
};

} // namespace quv::desktop::linux_host
