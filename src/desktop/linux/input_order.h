#pragma once

// The order of a person's keys and clicks, kept for the page.
//
// WebKit sends the page its key events from one queue and its pointer events
// from another, each waiting for the page to take the previous one: on a busy
// machine a click can reach the page before keys typed ahead of it (they land
// in the field the click focused, or a button acts without them), and a key
// typed just after a click before the click (it lands in the field the click
// left). Here a press (a key press or a pointer press) waits until the page
// has taken every press of the other queue that was sent before it, and
// behind every event held before it. Other events (releases, moves, wheels)
// only keep their place behind what is held of their own queue.
//
// What the page has taken is proven by a fence: an event no person makes,
// sent into a queue behind its presses, which the page reports when it takes
// it. WebKit hands each queue's events to the page one after the other, so a
// fence the page took means it took everything sent into that queue before
// it, whoever sent it and whichever document or frame it went to; a press the
// window did not send (one typed through the driver, one a script dispatched)
// cannot stand for one it did. Sightings are matched to fences in the order
// they were sent, never to a later one than the oldest still unseen.
//
// Only presses that reach the page are waited for: one that a popover, a
// menu or another window took, or one sent while no document of ours can
// report fences, is never counted. However long the page takes, nothing goes
// out of order; only a page that will never tell (its process gone, or a
// fence that never arrives while the page answers again and again) lets the
// host forget what it waits for, and even then the held events go one by one
// under the same rule.
//
// Only the decisions live here; the window's event handler feeds it, sends
// the fences it asks for and sends on what it lets go.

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
    // A pointer move: WebKit drops a move still waiting in its queue when
    // the next one comes, so a move must not follow a fence that may still
    // wait there.
    bool replaces_a_move { false };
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

    // A press that went on reached the page: presses of the other queue wait
    // until a fence sent behind it is seen.
    void delivered(InputQueue queue) { ++state(queue).unfenced; }

    // The queue whose fence lets the first held event go, when a fence sent
    // now would: the other queue of a held press that waits for presses no
    // fence follows yet.
    [[nodiscard]] std::optional<InputQueue> fence_wanted() const
    {
        if (m_held.empty() || !m_held.front().arrival.press)
            return std::nullopt;
        InputQueue blocking = other(m_held.front().arrival.queue);
        if (state(blocking).unfenced == 0)
            return std::nullopt;
        return blocking;
    }

    // Presses of the queue sent since its last fence.
    [[nodiscard]] bool unfenced(InputQueue queue) const { return state(queue).unfenced > 0; }

    // A fence went into the queue behind every press sent so far.
    void fence_sent(InputQueue queue)
    {
        state(queue).unfenced = 0;
        ++state(queue).fences;
    }

    // The page took a fence of the queue: the oldest one still unseen, as
    // the queue hands them over in order. One more than was sent proves
    // nothing.
    void fence_seen(InputQueue queue)
    {
        QueueState& queue_state = state(queue);
        if (queue_state.spent > 0)
            --queue_state.spent;
        else if (queue_state.fences > 0)
            --queue_state.fences;
    }

    // Nothing sent into the queue so far is waited for any more (no fence
    // can follow it). Fences still on their way are no longer needed, but
    // their sightings, which come first, stand for them, never for a fence
    // sent later.
    void page_took_everything(InputQueue queue)
    {
        QueueState& queue_state = state(queue);
        queue_state.unfenced = 0;
        queue_state.spent += std::exchange(queue_state.fences, 0);
    }

    // The document the presses went to was replaced: the new one waits for
    // none of them. Fences still on their way reach the new document, in
    // order, and are still waited for.
    void document_replaced() { m_queues[0].unfenced = m_queues[1].unfenced = 0; }

    // The page will never tell about what it has not taken yet: nothing sent
    // so far is waited for any more, and no sighting of a fence sent so far
    // will come. What is held still goes by the rule.
    void forget_unseen() { m_queues = {}; }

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
    // Whether anything sent into the queue is not yet proven taken: presses
    // no fence follows, or fences not yet seen.
    [[nodiscard]] bool waiting_for(InputQueue queue) const
    {
        return state(queue).unfenced > 0 || state(queue).fences > 0;
    }
    // Fences sent into the queue that the page has yet to report, needed or not.
    [[nodiscard]] std::size_t fences_unseen(InputQueue queue) const
    {
        return state(queue).fences + state(queue).spent;
    }

private:
    struct QueueState {
        // Presses that reached the page since the queue's last fence.
        std::size_t unfenced { 0 };
        // Fences sent and not yet seen.
        std::size_t fences { 0 };
        // Fences sent and not yet seen that nothing waits for any more.
        std::size_t spent { 0 };
    };

    static std::size_t index(InputQueue queue) { return queue == InputQueue::keys ? 0 : 1; }
    static InputQueue other(InputQueue queue)
    {
        return queue == InputQueue::keys ? InputQueue::pointer : InputQueue::keys;
    }
    QueueState& state(InputQueue queue) { return m_queues[index(queue)]; }
    const QueueState& state(InputQueue queue) const { return m_queues[index(queue)]; }

    // A press goes behind everything held and once the other queue is
    // proven taken; a move behind what is held of its queue and the fences
    // still needed there (one no longer needed may be lost without harm:
    // the judgement of a page that never tells ends the wait for it);
    // anything else only behind what is held of its own queue.
    bool clear_for(InputArrival arrival, const std::array<bool, 2>& held_before) const
    {
        if (arrival.press)
            return !held_before[0] && !held_before[1] && !waiting_for(other(arrival.queue));
        if (arrival.replaces_a_move && state(arrival.queue).fences > 0)
            return false;
        return !held_before[index(arrival.queue)];
    }

    std::deque<Held> m_held;
    std::array<QueueState, 2> m_queues {};
};

} // namespace quv::desktop::linux_host
