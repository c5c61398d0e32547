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
// Each event that enters a queue takes the next place in it. What the page
// has taken is proven in two ways:
// - by a fence: an event no person makes, sent into a queue behind its
//   presses, which the page reports when it takes it. WebKit hands each
//   queue's events to the page one after the other, so a fence the page took
//   means it took everything sent into that queue before it, whoever sent it
//   and whichever document or frame it went to. Sightings are matched to
//   fences in the order they were sent, never to a later one than the oldest
//   still unseen: a fence the page took without a word (in a frame that runs
//   no script) or one WebKit dropped can only make the window wait longer.
// - by an answer: WebKit sends a queue's next event only once it heard the
//   page took the one before, and the page answers a question only once it has
//   taken what was sent to it before the question. So each answer proves the
//   page took one more place of each queue than was proven when the question
//   went (never beyond what had been sent by then), whatever document or
//   frame took it and whether it ran a script. The rule keeps where the
//   queues stood as each question went, and the answer names its question:
//   keys sent, fences seen or a dialog shown while it was out never count
//   for it, and the question of a process that ended proves nothing. Answers
//   are slow, one place at a time, but they always come from a page that
//   answers at all: a fence that will never be reported is passed by them,
//   however long the page takes, and nothing is ever let go before it is
//   proven.
//
// Only presses that reach the page are waited for: one that a popover, a
// menu or another window took, or one sent while no document of ours can
// report fences, is never counted. While the page shows a dialog of its own
// (an alert, a confirm, a prompt), it takes nothing and answers nothing
// until the dialog closes: what arrives then goes on at once, for the
// dialog, and is never waited for, even when the dialog leaves a key to the
// view; what was held before waits for the page as it did.
//
// Only the decisions live here; the window's event handler feeds it, sends
// the fences it asks for, asks the page and sends on what it lets go.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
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

// Where an event that went on ended up: with something other than the view
// (a popover, a menu or another window holding a grab), in the view while no
// document of ours can tell what it takes (one still loading), or in the
// view of a document that tells.
enum class Landed { elsewhere, in_a_silent_view, in_a_telling_view };

template<class Event> class InputOrder;

// A question the window asked the page, which its answer names. Only the
// rule makes one: it keeps where the queues stood when the question went.
class PageQuestion {
private:
    template<class Event> friend class InputOrder;
    explicit PageQuestion(std::uint64_t number)
        : m_number(number)
    {
    }
    std::uint64_t m_number;
};

template<class Event> class InputOrder {
public:
    // Whether an event arriving so may go to the page at once. One that may
    // not is handed to `hold`.
    [[nodiscard]] bool may_pass(InputArrival arrival) const
    {
        if (m_dialog)
            return true;
        std::array<bool, 2> held_before {};
        for (const Held& held : m_held)
            held_before[index(held.arrival.queue)] = true;
        return clear_for(arrival, held_before);
    }

    void hold(Event event, InputArrival arrival) { m_held.push_back({ std::move(event), arrival }); }

    // An event entered the queue (the person's, a fence, or one WebKit or a
    // driver made): it takes the next place.
    void entered(InputQueue queue) { ++state(queue).sent; }

    // An event the window let go ended up so (its place in the queue, if
    // any, was `entered` first). Answers whether it counts as a press sent to
    // the page, which presses of the other queue then wait for: one that
    // landed in the view of a telling document while no dialog of the page
    // shows. The dialog takes the others, and a key it leaves to the view
    // never reaches the page.
    bool went_on(InputArrival arrival, Landed landed)
    {
        if (!arrival.press || landed != Landed::in_a_telling_view || m_dialog)
            return false;
        state(arrival.queue).last_press = state(arrival.queue).sent;
        return true;
    }

    // The queue whose fence lets the first held event go, when a fence sent
    // now would: the other queue of a held press that waits for presses no
    // fence follows yet.
    [[nodiscard]] std::optional<InputQueue> fence_wanted() const
    {
        if (m_dialog || m_held.empty() || !m_held.front().arrival.press)
            return std::nullopt;
        InputQueue blocking = other(m_held.front().arrival.queue);
        if (!unfenced(blocking))
            return std::nullopt;
        return blocking;
    }

    // Presses of the queue waited for that no fence follows.
    [[nodiscard]] bool unfenced(InputQueue queue) const
    {
        const QueueState& queue_state = state(queue);
        return queue_state.last_press > std::max(last_fence_unseen(queue), floor(queue));
    }

    // A fence entered the queue (`entered` was told) behind every press sent so far.
    void fence_sent(InputQueue queue) { state(queue).unseen.push_back(state(queue).sent); }

    // The page reported a fence of the queue: the oldest one still unseen,
    // as the queue hands them over in order. One more than was sent proves
    // nothing. The page reports a fence while it takes it, before WebKit
    // hears that it did and hands it the next event: the sighting proves the
    // places before the fence, and an answer to a question asked now proves
    // the fence's own, never one behind it that WebKit still keeps.
    void fence_seen(InputQueue queue)
    {
        QueueState& queue_state = state(queue);
        if (queue_state.unseen.empty())
            return;
        queue_state.taken = std::max(queue_state.taken, queue_state.unseen.front() - 1);
        queue_state.unseen.pop_front();
    }

    // A question goes to the page: the rule keeps where the queues stand now
    // for its answer.
    [[nodiscard]] PageQuestion asked()
    {
        Asked asked { ++m_questions_asked, {}, {} };
        for (std::size_t queue = 0; queue < m_queues.size(); ++queue) {
            asked.taken[queue] = m_queues[queue].taken;
            asked.sent[queue] = m_queues[queue].sent;
        }
        m_questions.push_back(asked);
        return PageQuestion(asked.number);
    }

    // The page answered the question: it took one more place of each queue
    // than was proven when the question went, if one had been sent by then.
    // A fence it took so was reported, if at all, before the answer: no
    // later sighting stands for it. The answer to a question the page's
    // ended process was asked proves nothing.
    void answered(PageQuestion question)
    {
        auto asked = std::find_if(m_questions.begin(), m_questions.end(),
            [&](const Asked& out) { return out.number == question.m_number; });
        if (asked == m_questions.end())
            return;
        for (std::size_t queue = 0; queue < m_queues.size(); ++queue) {
            QueueState& queue_state = m_queues[queue];
            queue_state.taken
                = std::max(queue_state.taken, std::min(asked->taken[queue] + 1, asked->sent[queue]));
            while (!queue_state.unseen.empty() && queue_state.unseen.front() <= queue_state.taken)
                queue_state.unseen.pop_front();
        }
        m_questions.erase(asked);
    }

    // Nothing sent into the queue so far is waited for any more (no fence
    // can follow it). Fences still on their way are no longer needed, but
    // their sightings, which come first, stand for them, never for a fence
    // sent later.
    void page_took_everything(InputQueue queue) { state(queue).waived = state(queue).sent; }

    // The document the presses went to was replaced: the new one waits for
    // none of them that no fence follows. Fences still on their way reach
    // the new document, in order, and are still waited for.
    void document_replaced()
    {
        for (InputQueue queue : { InputQueue::keys, InputQueue::pointer })
            state(queue).last_press = std::min(state(queue).last_press, last_fence_unseen(queue));
    }

    // The page's process ended, and WebKit's queues with it: nothing sent so
    // far is waited for, and no sighting of it will come; an answer to a
    // question it was asked, if one comes, speaks of queues that are gone.
    // What is held still goes by the rule.
    void forget_everything()
    {
        m_queues = {};
        m_questions.clear();
    }

    // The page shows a dialog of its own, or closed it.
    void dialog_shown(bool shown) { m_dialog = shown; }
    [[nodiscard]] bool dialog() const { return m_dialog; }

    // An event the line let go, with the way it arrived.
    struct Held {
        Event event;
        InputArrival arrival;
    };

    // The first held event, in order, that may go now, taken out of the line.
    [[nodiscard]] std::optional<Held> next()
    {
        if (m_dialog)
            return std::nullopt;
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
    // Whether a press sent into the queue is not yet proven taken.
    [[nodiscard]] bool waiting_for(InputQueue queue) const { return state(queue).last_press > floor(queue); }
    // Whether the queue holds back anything: a press not yet proven taken, or
    // a fence still needed on its way, which a move must not follow.
    [[nodiscard]] bool unsettled(InputQueue queue) const { return waiting_for(queue) || fence_needed(queue); }
    // Whether a fence sent into either queue is neither reported nor passed
    // by an answer, needed or not.
    [[nodiscard]] bool fence_unseen() const { return !m_queues[0].unseen.empty() || !m_queues[1].unseen.empty(); }

private:
    struct QueueState {
        // Places sent: the place of the last event that entered the queue.
        std::size_t sent { 0 };
        // Every place up to this one is proven taken, and WebKit has heard
        // so: the next place, once sent, has gone on to the page.
        std::size_t taken { 0 };
        // Nothing up to this place is waited for, taken or not.
        std::size_t waived { 0 };
        // The place of the last press that reached the page.
        std::size_t last_press { 0 };
        // The places of the fences neither reported nor passed, oldest first.
        std::deque<std::size_t> unseen;
    };

    // A question still out, and where each queue stood when it went: the
    // places proven taken, and the places sent.
    struct Asked {
        std::uint64_t number;
        std::array<std::size_t, 2> taken;
        std::array<std::size_t, 2> sent;
    };

    static std::size_t index(InputQueue queue) { return queue == InputQueue::keys ? 0 : 1; }
    static InputQueue other(InputQueue queue)
    {
        return queue == InputQueue::keys ? InputQueue::pointer : InputQueue::keys;
    }
    QueueState& state(InputQueue queue) { return m_queues[index(queue)]; }
    const QueueState& state(InputQueue queue) const { return m_queues[index(queue)]; }
    // The place up to which nothing is waited for.
    std::size_t floor(InputQueue queue) const { return std::max(state(queue).taken, state(queue).waived); }
    // The place of the last fence neither reported nor passed, 0 when there
    // is none: a fence no longer unseen was taken, and so was every press
    // before it.
    std::size_t last_fence_unseen(InputQueue queue) const
    {
        return state(queue).unseen.empty() ? 0 : state(queue).unseen.back();
    }
    // A fence on its way that something still waits for.
    bool fence_needed(InputQueue queue) const { return last_fence_unseen(queue) > floor(queue); }

    // A press goes behind everything held and once the other queue is
    // proven taken; a move behind what is held of its queue and the fences
    // still needed there (one no longer needed may be lost without harm);
    // anything else only behind what is held of its own queue.
    bool clear_for(InputArrival arrival, const std::array<bool, 2>& held_before) const
    {
        if (arrival.press)
            return !held_before[0] && !held_before[1] && !waiting_for(other(arrival.queue));
        if (arrival.replaces_a_move && fence_needed(arrival.queue))
            return false;
        return !held_before[index(arrival.queue)];
    }

    std::deque<Held> m_held;
    std::array<QueueState, 2> m_queues {};
    // Questions out, oldest first, and how many were ever asked: an answer
    // names its question by that count, which a process that ended does not
    // reset.
    std::deque<Asked> m_questions;
    std::uint64_t m_questions_asked { 0 };
    bool m_dialog { false };
};

} // namespace quv::desktop::linux_host
