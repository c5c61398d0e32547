#include "desktop/linux/input_order.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quv::desktop::linux_host {
namespace {

// What happens, in order: an event arrives (numbered), the page tells it saw
// a press of a queue, or the page falls silent.
struct Happening {
    enum class Kind { arrives, seen, silence } kind;
    int event { 0 };
    InputArrival arrival { InputQueue::keys, false };
};

Happening key_press(int event) { return { Happening::Kind::arrives, event, { InputQueue::keys, true } }; }
Happening key_release(int event) { return { Happening::Kind::arrives, event, { InputQueue::keys, false } }; }
Happening pointer_press(int event) { return { Happening::Kind::arrives, event, { InputQueue::pointer, true } }; }
// A release, a move or a wheel turn.
Happening pointer_other(int event) { return { Happening::Kind::arrives, event, { InputQueue::pointer, false } }; }
Happening seen(InputQueue queue) { return { Happening::Kind::seen, 0, { queue, false } }; }
Happening silence() { return { Happening::Kind::silence, 0, {} }; }

constexpr InputQueue keys = InputQueue::keys;
constexpr InputQueue pointer = InputQueue::pointer;

struct OrderCase {
    std::string name;
    std::vector<Happening> happenings;
    // The events in the order they reach the page.
    std::vector<int> sent;
    // Whether anything is still held at the end.
    bool holding { false };
};

std::vector<int> play(const std::vector<Happening>& happenings, InputOrder<int>& order)
{
    std::vector<int> sent;
    for (const Happening& happening : happenings) {
        switch (happening.kind) {
        case Happening::Kind::arrives:
            if (order.pass(happening.arrival))
                sent.push_back(happening.event);
            else
                order.hold(happening.event, happening.arrival);
            break;
        case Happening::Kind::seen:
            order.seen(happening.arrival.queue);
            while (auto next = order.next())
                sent.push_back(*next);
            break;
        case Happening::Kind::silence:
            for (int event : order.give_up())
                sent.push_back(event);
            break;
        }
    }
    return sent;
}

class InputOrderRule : public ::testing::TestWithParam<OrderCase> { };

TEST_P(InputOrderRule, sends_each_event_once_the_page_has_seen_the_other_queue_catch_up)
{
    const OrderCase& given = GetParam();
    InputOrder<int> order;
    EXPECT_EQ(play(given.happenings, order), given.sent);
    EXPECT_EQ(order.holding(), given.holding);
}

INSTANTIATE_TEST_SUITE_P(Cases, InputOrderRule,
    ::testing::Values(
        OrderCase { "keys_follow_keys_unseen", { key_press(1), key_release(2), key_press(3) }, { 1, 2, 3 } },
        OrderCase { "presses_follow_presses_unseen", { pointer_press(1), pointer_other(2), pointer_press(3) },
            { 1, 2, 3 } },
        OrderCase { "a_press_waits_until_every_key_before_it_is_seen",
            { key_press(1), key_press(2), pointer_press(3), seen(keys) }, { 1, 2 }, true },
        OrderCase { "a_press_goes_once_the_last_key_before_it_is_seen",
            { key_press(1), key_press(2), pointer_press(3), seen(keys), seen(keys) }, { 1, 2, 3 } },
        OrderCase { "a_key_waits_until_the_press_before_it_is_seen",
            { pointer_press(1), key_press(2), key_press(3) }, { 1 }, true },
        OrderCase { "keys_go_once_the_press_before_them_is_seen",
            { pointer_press(1), key_press(2), key_press(3), seen(pointer) }, { 1, 2, 3 } },
        OrderCase { "what_comes_behind_a_held_event_waits_in_line_even_if_it_waits_for_nothing",
            { key_press(1), pointer_press(2), pointer_other(3), key_release(4) }, { 1 }, true },
        OrderCase { "a_held_line_goes_in_its_order",
            { key_press(1), pointer_press(2), pointer_other(3), key_release(4), seen(keys) }, { 1, 2, 3, 4 } },
        OrderCase { "a_key_behind_a_held_press_then_waits_for_that_press",
            { key_press(1), pointer_press(2), key_press(3), seen(keys) }, { 1, 2 }, true },
        OrderCase { "releases_and_moves_pass_while_nothing_is_held",
            { key_press(1), pointer_other(2), pointer_press(3), key_release(4), pointer_other(5) }, { 1, 2 },
            true },
        OrderCase { "a_sighting_of_nothing_sent_lets_nothing_through_early",
            { seen(keys), seen(pointer), key_press(1), pointer_press(2), seen(pointer) }, { 1 }, true },
        OrderCase { "a_silent_page_lets_the_whole_line_go_in_its_order",
            { key_press(1), pointer_press(2), key_press(3), pointer_other(4), silence() }, { 1, 2, 3, 4 } },
        OrderCase { "after_silence_nothing_sent_before_is_waited_for",
            { key_press(1), pointer_press(2), silence(), key_press(3) }, { 1, 2, 3 } }),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return info.param.name; });

} // namespace
} // namespace quv::desktop::linux_host
