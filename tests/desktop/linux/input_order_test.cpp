#include "desktop/linux/input_order.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quv::desktop::linux_host {
namespace {

// What happens, in order: an event arrives (numbered) and, when it goes on,
// reaches the page or not; or the page tells it saw presses of a queue; or
// the page will never tell.
struct Happening {
    enum class Kind { arrives, seen, never_tells } kind;
    int event { 0 };
    InputArrival arrival { InputQueue::keys, false };
    // For a press: whether it reaches the page when it goes on (a press a
    // popover or another window takes does not).
    bool reaches_page { true };
    std::size_t count { 1 };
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
    return { Happening::Kind::arrives, event, { InputQueue::pointer, true }, false };
}
// A release, a move or a wheel turn.
Happening pointer_other(int event)
{
    return { Happening::Kind::arrives, event, { InputQueue::pointer, false } };
}
Happening seen(InputQueue queue, std::size_t count = 1)
{
    return { Happening::Kind::seen, 0, { queue, false }, true, count };
}
Happening never_tells()
{
    return { Happening::Kind::never_tells, 0, {} };
}

constexpr InputQueue keys = InputQueue::keys;
constexpr InputQueue pointer = InputQueue::pointer;

struct OrderCase {
    std::string name;
    std::vector<Happening> happenings;
    // The events in the order they go on to the page.
    std::vector<int> sent;
    // Whether anything is still held at the end.
    bool holding { false };
};

std::vector<int> play(const std::vector<Happening>& happenings, InputOrder<int>& order)
{
    std::vector<int> sent;
    std::vector<bool> reaches_page(happenings.size() + 1, true);
    auto go_on = [&](int event, InputArrival arrival) {
        sent.push_back(event);
        if (arrival.press && reaches_page[static_cast<std::size_t>(event)])
            order.delivered(arrival.queue);
    };
    auto release = [&] {
        while (auto next = order.next())
            go_on(next->event, next->arrival);
    };
    for (const Happening& happening : happenings) {
        switch (happening.kind) {
        case Happening::Kind::arrives:
            reaches_page[static_cast<std::size_t>(happening.event)] = happening.reaches_page;
            if (order.may_pass(happening.arrival))
                go_on(happening.event, happening.arrival);
            else
                order.hold(happening.event, happening.arrival);
            break;
        case Happening::Kind::seen:
            order.seen(happening.arrival.queue, happening.count);
            release();
            break;
        case Happening::Kind::never_tells:
            order.forget_unseen();
            release();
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
        OrderCase { "sightings_told_together_count_each",
            { key_press(1), key_press(2), pointer_press(3), seen(keys, 2) }, { 1, 2, 3 } },
        OrderCase { "a_key_waits_until_the_press_before_it_is_seen",
            { pointer_press(1), key_press(2), key_press(3) }, { 1 }, true },
        OrderCase { "keys_go_once_the_press_before_them_is_seen",
            { pointer_press(1), key_press(2), key_press(3), seen(pointer) }, { 1, 2, 3 } },
        OrderCase { "a_press_that_went_elsewhere_is_not_waited_for",
            { pointer_press_elsewhere(1), pointer_other(2), key_press(3), key_press(4) }, { 1, 2, 3, 4 } },
        OrderCase { "a_key_release_waits_for_no_sighting",
            { key_press(1), pointer_press(2), seen(keys), key_release(3) }, { 1, 2, 3 } },
        OrderCase { "a_release_waits_only_behind_its_own_queue",
            { pointer_press(1), key_press(2), pointer_other(3) }, { 1, 3 }, true },
        OrderCase { "what_comes_behind_a_held_event_of_its_queue_waits_in_line",
            { key_press(1), pointer_press(2), pointer_other(3), key_release(4) }, { 1, 4 }, true },
        OrderCase { "a_held_line_goes_in_its_order",
            { key_press(1), pointer_press(2), pointer_other(3), key_release(4), seen(keys) },
            { 1, 4, 2, 3 } },
        OrderCase { "a_key_behind_a_held_press_then_waits_for_that_press",
            { key_press(1), pointer_press(2), key_press(3), seen(keys) }, { 1, 2 }, true },
        OrderCase { "a_key_released_behind_its_held_press_stays_behind_it",
            { pointer_press(1), key_press(2), key_release(3), seen(pointer) }, { 1, 2, 3 } },
        OrderCase { "a_sighting_of_nothing_sent_lets_nothing_through_early",
            { seen(keys), seen(pointer), key_press(1), pointer_press(2), seen(pointer) }, { 1 }, true },
        OrderCase { "a_page_that_never_tells_lets_the_line_go_by_the_rule",
            { key_press(1), pointer_press(2), key_press(3), pointer_other(4), never_tells() }, { 1, 2, 4 },
            true },
        OrderCase { "what_went_on_after_the_page_stopped_telling_is_waited_for_again",
            { key_press(1), pointer_press(2), key_press(3), never_tells(), seen(pointer) }, { 1, 2, 3 } },
        OrderCase { "after_forgetting_nothing_sent_before_is_waited_for",
            { key_press(1), pointer_press(2), never_tells(), never_tells(), key_press(3) }, { 1, 2, 3 } }),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return info.param.name; });

} // namespace
} // namespace quv::desktop::linux_host
