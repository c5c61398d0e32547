#include "desktop/linux/input_order.h"

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quv::desktop::linux_host {
namespace {

// What happens, in order: an event arrives (numbered) and, when it goes on,
// reaches the page or not; presses pause (the window fences what it sent);
// the page reports a fence of a queue; the window asks the page a question
// (numbered) or the page answers one; the document is replaced; the page
// shows a dialog or closes it; or the page's process ends.
struct Happening {
    enum class Kind {
        arrives,
        pause,
        fence_seen,
        took_everything,
        replaced,
        asks,
        answers,
        dialog_shows,
        dialog_closes,
        process_ends
    } kind;
    int event { 0 };
    InputArrival arrival { InputQueue::keys, false };
    // For an event: where it lands when it goes on. One that lands in the
    // view takes a place in its queue; a popover or another window takes
    // one elsewhere.
    Landed landed { Landed::in_a_telling_view };
};

Happening key_press(int event)
{
    return { Happening::Kind::arrives, event, { InputQueue::keys, true } };
}
Happening key_release(int event)
{
    return { Happening::Kind::arrives, event, { InputQueue::keys, false } };
}
Happening pointer_press(int event)
{
    return { Happening::Kind::arrives, event, { InputQueue::pointer, true } };
}
// A press that goes elsewhere: it closes a popover or a menu.
Happening pointer_press_elsewhere(int event)
{
    return { Happening::Kind::arrives, event, { InputQueue::pointer, true }, Landed::elsewhere };
}
// A key pressed while the view's document is still loading: none of ours
// can tell what it takes yet.
Happening key_press_into_a_silent_view(int event)
{
    return { Happening::Kind::arrives, event, { InputQueue::keys, true }, Landed::in_a_silent_view };
}
// A release or a wheel turn.
Happening pointer_other(int event)
{
    return { Happening::Kind::arrives, event, { InputQueue::pointer, false } };
}
Happening pointer_move(int event)
{
    return { Happening::Kind::arrives, event, { InputQueue::pointer, false, true } };
}
Happening pause()
{
    return { Happening::Kind::pause };
}
Happening fence_seen(InputQueue queue)
{
    return { Happening::Kind::fence_seen, 0, { queue, false } };
}
// Nothing of the pointer queue sent so far is waited for any more (no fence
// could follow it).
Happening page_took_every_pointer_event()
{
    return { Happening::Kind::took_everything, 0, { InputQueue::pointer, false } };
}
Happening replaced()
{
    return { Happening::Kind::replaced };
}
Happening asks(int question)
{
    return { Happening::Kind::asks, question };
}
Happening answers(int question)
{
    return { Happening::Kind::answers, question };
}
Happening dialog_shows()
{
    return { Happening::Kind::dialog_shows };
}
Happening dialog_closes()
{
    return { Happening::Kind::dialog_closes };
}
Happening process_ends()
{
    return { Happening::Kind::process_ends };
}

constexpr InputQueue keys = InputQueue::keys;
constexpr InputQueue pointer = InputQueue::pointer;

struct OrderCase {
    std::string name;
    std::vector<Happening> happenings;
    // What goes to the page, in order: the events by number, and the fences
    // the window sends, "K" into the key queue and "P" into the pointer queue.
    std::vector<std::string> sent;
    // Whether anything is still held at the end.
    bool holding { false };
};

// Plays the happenings as the window does: an event that may not pass is
// held and the fence it waits for goes at once; a pause fences every queue
// with presses sent since its last fence; every event the view takes, and
// every fence, enters its queue, and the rule hears where each event that
// goes on lands; what the line lets go goes on.
std::vector<std::string> play(const std::vector<Happening>& happenings, InputOrder<int>& order)
{
    std::vector<std::string> sent;
    std::map<int, Landed> landed;
    std::map<int, PageQuestion> questions;
    auto fence = [&](InputQueue queue) {
        order.entered(queue);
        order.fence_sent(queue);
        sent.push_back(queue == keys ? "K" : "P");
    };
    auto go_on = [&](int event, InputArrival arrival) {
        sent.push_back(std::to_string(event));
        if (landed.at(event) != Landed::elsewhere)
            order.entered(arrival.queue);
        order.went_on(arrival, landed.at(event));
    };
    auto release = [&] {
        while (auto next = order.next())
            go_on(next->event, next->arrival);
        if (auto wanted = order.fence_wanted())
            fence(*wanted);
    };
    for (const Happening& happening : happenings) {
        switch (happening.kind) {
        case Happening::Kind::arrives:
            landed.emplace(happening.event, happening.landed);
            if (order.may_pass(happening.arrival)) {
                go_on(happening.event, happening.arrival);
            } else {
                order.hold(happening.event, happening.arrival);
                if (auto wanted = order.fence_wanted())
                    fence(*wanted);
            }
            break;
        case Happening::Kind::pause:
            for (InputQueue queue : { keys, pointer })
                if (order.unfenced(queue))
                    fence(queue);
            break;
        case Happening::Kind::fence_seen:
            order.fence_seen(happening.arrival.queue);
            release();
            break;
        case Happening::Kind::took_everything:
            order.page_took_everything(happening.arrival.queue);
            release();
            break;
        case Happening::Kind::replaced:
            order.document_replaced();
            release();
            break;
        case Happening::Kind::asks:
            questions.emplace(happening.event, order.asked());
            break;
        case Happening::Kind::answers:
            order.answered(questions.at(happening.event));
            release();
            break;
        case Happening::Kind::dialog_shows:
            order.dialog_shown(true);
            break;
        case Happening::Kind::dialog_closes:
            order.dialog_shown(false);
            release();
            break;
        case Happening::Kind::process_ends:
            order.forget_everything();
            release();
            break;
        }
    }
    return sent;
}

void PrintTo(const OrderCase& given, std::ostream* out) { *out << given.name; }

class InputOrderRule : public ::testing::TestWithParam<OrderCase> { };

TEST_P(InputOrderRule, sends_each_press_once_a_fence_shows_the_other_queue_caught_up)
{
    const OrderCase& given = GetParam();
    InputOrder<int> order;
    EXPECT_EQ(play(given.happenings, order), given.sent);
    EXPECT_EQ(order.holding(), given.holding);
}

using Sent = std::vector<std::string>;

INSTANTIATE_TEST_SUITE_P(Cases, InputOrderRule,
    ::testing::Values(
        OrderCase { "keys_follow_keys_unseen", { key_press(1), key_release(2), key_press(3) }, Sent { "1", "2", "3" } },
        OrderCase { "presses_follow_presses_unseen", { pointer_press(1), pointer_other(2), pointer_press(3) },
            Sent { "1", "2", "3" } },
        OrderCase { "a_press_waits_behind_a_fence_after_the_keys_before_it",
            { key_press(1), key_press(2), pointer_press(3) }, Sent { "1", "2", "K" }, true },
        OrderCase { "a_press_goes_once_that_fence_is_seen",
            { key_press(1), key_press(2), pointer_press(3), fence_seen(keys) }, Sent { "1", "2", "K", "3" } },
        OrderCase { "a_key_waits_behind_a_fence_after_the_press_before_it",
            { pointer_press(1), key_press(2), key_press(3) }, Sent { "1", "P" }, true },
        OrderCase { "keys_go_once_that_fence_is_seen",
            { pointer_press(1), key_press(2), key_press(3), fence_seen(pointer) }, Sent { "1", "P", "2", "3" } },
        OrderCase { "a_fence_of_the_other_queue_lets_nothing_through",
            { key_press(1), pointer_press(2), fence_seen(pointer) }, Sent { "1", "K" }, true },
        OrderCase { "a_fence_seen_before_any_was_sent_lets_nothing_through_early",
            { fence_seen(keys), fence_seen(pointer), key_press(1), pointer_press(2) }, Sent { "1", "K" }, true },
        // Two fences on their way: the first sighting is the older one's, so
        // the keys sent after it still wait.
        OrderCase { "a_sighting_stands_for_the_oldest_fence_unseen",
            { key_press(1), pause(), key_press(2), pointer_press(3), fence_seen(keys) },
            Sent { "1", "K", "2", "K" }, true },
        OrderCase { "the_newest_fence_seen_lets_the_press_go",
            { key_press(1), pause(), key_press(2), pointer_press(3), fence_seen(keys), fence_seen(keys) },
            Sent { "1", "K", "2", "K", "3" } },
        OrderCase { "keys_fenced_in_a_pause_and_seen_hold_nothing",
            { key_press(1), key_press(2), pause(), fence_seen(keys), pointer_press(3) },
            Sent { "1", "2", "K", "3" } },
        OrderCase { "a_pause_fences_only_what_was_sent_since_the_last_fence",
            { key_press(1), pause(), pause(), fence_seen(keys), pointer_press(2) }, Sent { "1", "K", "2" } },
        OrderCase { "a_press_that_went_elsewhere_is_not_waited_for",
            { pointer_press_elsewhere(1), pointer_other(2), key_press(3), key_press(4) },
            Sent { "1", "2", "3", "4" } },
        OrderCase { "a_key_release_waits_for_no_fence",
            { key_press(1), pointer_press(2), fence_seen(keys), key_release(3) }, Sent { "1", "K", "2", "3" } },
        OrderCase { "a_release_waits_only_behind_its_own_queue",
            { pointer_press(1), key_press(2), pointer_other(3) }, Sent { "1", "P", "3" }, true },
        // WebKit would drop a pointer fence still waiting in its queue for
        // the next move: moves wait until it is seen.
        OrderCase { "a_move_waits_behind_an_unseen_pointer_fence",
            { pointer_press(1), key_press(2), pointer_move(3) }, Sent { "1", "P" }, true },
        OrderCase { "a_move_goes_once_the_pointer_fence_is_seen",
            { pointer_press(1), key_press(2), pointer_move(3), fence_seen(pointer) },
            Sent { "1", "P", "2", "3" } },
        OrderCase { "a_move_waits_for_no_key_fence",
            { key_press(1), pause(), pointer_move(2) }, Sent { "1", "K", "2" } },
        OrderCase { "presses_no_fence_can_follow_are_waited_for_no_more",
            { pointer_press(1), key_press(2), page_took_every_pointer_event() }, Sent { "1", "P", "2" } },
        // A fence no longer needed may still be reported: its sighting
        // stands for it, not for a fence sent after it.
        OrderCase { "a_fence_no_longer_needed_is_still_matched_first",
            { pointer_press(1), key_press(2), page_took_every_pointer_event(), pointer_press(3), fence_seen(keys),
                key_press(4), fence_seen(pointer) },
            Sent { "1", "P", "2", "K", "3", "P" }, true },
        OrderCase { "the_fence_after_it_then_lets_the_key_go",
            { pointer_press(1), key_press(2), page_took_every_pointer_event(), pointer_press(3), fence_seen(keys),
                key_press(4), fence_seen(pointer), fence_seen(pointer) },
            Sent { "1", "P", "2", "K", "3", "P", "4" } },
        // Moves go on behind a fence no longer needed.
        OrderCase { "a_move_waits_for_no_fence_no_longer_needed",
            { pointer_press(1), key_press(2), page_took_every_pointer_event(), pointer_move(3) },
            Sent { "1", "P", "2", "3" } },
        OrderCase { "what_comes_behind_a_held_event_of_its_queue_waits_in_line",
            { key_press(1), pointer_press(2), pointer_other(3), key_release(4) }, Sent { "1", "K", "4" }, true },
        OrderCase { "a_held_line_goes_in_its_order",
            { key_press(1), pointer_press(2), pointer_other(3), key_release(4), fence_seen(keys) },
            Sent { "1", "K", "4", "2", "3" } },
        OrderCase { "a_key_behind_a_held_press_then_waits_behind_a_fence_after_that_press",
            { key_press(1), pointer_press(2), key_press(3), fence_seen(keys) }, Sent { "1", "K", "2", "P" },
            true },
        OrderCase { "a_key_released_behind_its_held_press_stays_behind_it",
            { pointer_press(1), key_press(2), key_release(3), fence_seen(pointer) },
            Sent { "1", "P", "2", "3" } },
        // A new document waits for none of the presses the old one was sent,
        // but a fence on its way still comes, in its order, after them.
        OrderCase { "presses_sent_to_a_replaced_document_are_not_waited_for",
            { key_press(1), replaced(), pointer_press(2) }, Sent { "1", "2" } },
        OrderCase { "a_fence_on_its_way_when_the_document_is_replaced_is_still_waited_for",
            { key_press(1), pointer_press(2), replaced(), key_press(3) }, Sent { "1", "K" }, true },
        // The page's process ended: WebKit's queues went with it, and no
        // sighting or answer of what they held will come.
        OrderCase { "a_process_that_ended_lets_the_line_go_by_the_rule",
            { key_press(1), pointer_press(2), key_press(3), pointer_other(4), process_ends() },
            Sent { "1", "K", "2", "4", "P" }, true },
        OrderCase { "what_went_on_after_the_process_ended_is_waited_for_again",
            { key_press(1), pointer_press(2), key_press(3), process_ends(), fence_seen(pointer) },
            Sent { "1", "K", "2", "P", "3" } },
        OrderCase { "a_fence_on_its_way_when_the_process_ended_holds_nothing_back",
            { pointer_press(1), pause(), process_ends(), key_press(2) }, Sent { "1", "P", "2" } },
        OrderCase { "after_the_process_ended_a_sighting_of_its_fence_proves_nothing",
            { pointer_press(1), pause(), process_ends(), pointer_press(2), key_press(3), fence_seen(pointer) },
            Sent { "1", "P", "2", "P", "3" } },
        // An answer proves the page took one more place of each queue than
        // was proven when the question went, never one sent after it.
        OrderCase { "an_answer_proves_the_next_place_taken",
            { key_press(1), pointer_press(2), asks(1), answers(1) }, Sent { "1", "K", "2" } },
        OrderCase { "an_answer_proves_nothing_sent_after_its_question",
            { asks(1), key_press(1), pointer_press(2), answers(1) }, Sent { "1", "K" }, true },
        OrderCase { "answers_prove_one_place_each",
            { key_press(1), key_release(2), key_press(3), pointer_press(4), asks(1), answers(1), asks(2),
                answers(2) },
            Sent { "1", "2", "3", "K" }, true },
        OrderCase { "the_answer_that_reaches_the_press_lets_the_click_go",
            { key_press(1), key_release(2), key_press(3), pointer_press(4), asks(1), answers(1), asks(2),
                answers(2), asks(3), answers(3) },
            Sent { "1", "2", "3", "K", "4" } },
        // A sighting comes from the page while it takes its fence, before
        // WebKit hears the fence was taken and hands the page the next place:
        // an answer to a question asked then proves only the fence taken.
        OrderCase { "an_answer_after_a_sighting_proves_no_place_past_the_fence",
            { key_press(1), pause(), fence_seen(keys), key_press(2), pointer_press(3), asks(1), answers(1) },
            Sent { "1", "K", "2", "K" }, true },
        OrderCase { "the_answer_after_that_proves_the_next_place",
            { key_press(1), pause(), fence_seen(keys), key_press(2), pointer_press(3), asks(1), answers(1), asks(2),
                answers(2) },
            Sent { "1", "K", "2", "K", "3" } },
        // Two answers to questions asked at once prove the same place.
        OrderCase { "answers_to_questions_asked_together_prove_one_place",
            { key_press(1), key_press(2), pointer_press(3), asks(1), asks(2), answers(1), answers(2) },
            Sent { "1", "2", "K" }, true },
        // A fence the page took without reporting it (a frame that runs no
        // script of ours) is passed by answers: the sighting of a later fence
        // then stands for that later one.
        OrderCase { "a_fence_passed_by_answers_stands_for_no_later_sighting",
            { pointer_press(1), key_press(2), asks(1), answers(1), asks(2), answers(2), key_press(3),
                pointer_press(4), fence_seen(keys), key_press(5), fence_seen(pointer) },
            Sent { "1", "P", "2", "3", "K", "4", "P", "5" } },
        // A fence WebKit dropped is passed by answers: the move behind it goes.
        OrderCase { "a_move_goes_once_answers_pass_the_fence_it_waits_behind",
            { pointer_press(1), key_press(2), pointer_move(3), asks(1), answers(1), asks(2), answers(2) },
            Sent { "1", "P", "2", "3" } },
        // The queues move while a question is out: its answer proves only
        // the place next to what was proven when it went, never one of what
        // came after it.
        OrderCase { "an_answer_proves_nothing_of_keys_a_sighting_let_go_after_its_question",
            { pointer_press(1), key_press(2), asks(1), fence_seen(pointer), pointer_press(3), answers(1) },
            Sent { "1", "P", "2", "K" }, true },
        OrderCase { "an_answer_proves_nothing_of_keys_typed_after_a_dialog_that_showed_while_it_was_out",
            { asks(1), dialog_shows(), pointer_press(1), pointer_other(2), dialog_closes(), key_press(3),
                pointer_press(4), answers(1) },
            Sent { "1", "2", "3", "K" }, true },
        OrderCase { "an_answer_proves_nothing_of_keys_sent_after_the_document_was_replaced",
            { asks(1), replaced(), key_press(1), pointer_press(2), answers(1) }, Sent { "1", "K" }, true },
        // The queues stay when the document is replaced: the answer to a
        // question asked before proves its place all the same.
        OrderCase { "an_answer_to_a_question_asked_before_the_document_was_replaced_still_counts",
            { key_press(1), pause(), asks(1), replaced(), pointer_press(2), answers(1) },
            Sent { "1", "K", "2" } },
        // The answer to a question the ended process was asked speaks of
        // queues that are gone, however far they had come.
        OrderCase { "an_answer_to_a_question_of_a_process_that_ended_proves_nothing",
            { key_press(1), pause(), fence_seen(keys), asks(1), process_ends(), key_press(2), pointer_press(3),
                answers(1) },
            Sent { "1", "K", "2", "K" }, true },
        // Two questions out, each asked after a key: each answer proves the
        // place next to what was proven when its own question went.
        OrderCase { "questions_out_together_are_answered_each_for_where_the_queues_stood",
            { key_press(1), asks(1), key_press(2), asks(2), pointer_press(3), answers(1), answers(2) },
            Sent { "1", "2", "K" }, true },
        OrderCase { "a_question_asked_after_the_first_answer_proves_the_next_place",
            { key_press(1), asks(1), key_press(2), asks(2), pointer_press(3), answers(1), asks(3), answers(2),
                answers(3) },
            Sent { "1", "2", "K", "3" } },
        // While the page shows a dialog of its own, what arrives goes at once
        // (to the dialog), and what was held before waits for the page.
        OrderCase { "while_a_dialog_shows_new_events_go_at_once_and_held_ones_wait",
            { pointer_press(1), key_press(2), dialog_shows(), key_press(3), key_release(4), pointer_press(5),
                pointer_other(6) },
            Sent { "1", "P", "3", "4", "5", "6" }, true },
        OrderCase { "a_press_made_while_a_dialog_showed_is_not_waited_for",
            { dialog_shows(), pointer_press(1), pointer_other(2), dialog_closes(), key_press(3) },
            Sent { "1", "2", "3" } },
        OrderCase { "what_waited_before_the_dialog_goes_only_once_it_closed",
            { pointer_press(1), key_press(2), dialog_shows(), fence_seen(pointer), key_press(3), dialog_closes() },
            Sent { "1", "P", "3", "2" } },
        OrderCase { "a_press_while_a_dialog_shows_waits_for_nothing",
            { key_press(1), dialog_shows(), pointer_press(2) }, Sent { "1", "2" } },
        // Keys typed into a dialog (a name typed into a prompt, its Shift
        // left to the view) never reach the page: a click after the dialog
        // closed waits for none of them.
        OrderCase { "keys_a_dialog_took_hold_back_no_click_once_it_closed",
            { dialog_shows(), key_press(1), key_press(2), key_release(3), key_release(4), dialog_closes(),
                pointer_press(5) },
            Sent { "1", "2", "3", "4", "5" } },
        OrderCase { "a_key_sent_before_the_page_could_tell_is_not_waited_for",
            { key_press_into_a_silent_view(1), pointer_press(2) }, Sent { "1", "2" } }),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return info.param.name; });

} // namespace
} // namespace quv::desktop::linux_host
