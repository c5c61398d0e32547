/*
 * Feeds PageRestarts a series of page ends at made-up times and checks what it answers to each.
 * Two ends close together both bring a restart, and a third within a minute of the first gives up;
 * forget() clears the count, and after window_going() the answer is stay_ended. The times are
 * passed in, so no test waits for a real clock.
 */
#include "desktop/linux/page_restarts.h"

#include <vector>

#include <gtest/gtest.h>

namespace quv::desktop::linux_host {
namespace {

using namespace std::chrono_literals;
using Answer = PageRestarts::Answer;

struct EndsCase {
    std::string name;
    // When each end comes, from the first.
    std::vector<PageRestarts::Clock::duration> ends;
    std::vector<Answer> answers;
};

class PageRestartsAnswer : public ::testing::TestWithParam<EndsCase> { };

TEST_P(PageRestartsAnswer, brings_the_page_back_until_it_ends_again_and_again)
{
    PageRestarts restarts;
    const auto start = PageRestarts::Clock::time_point {} + 1h;
    std::vector<Answer> answers;
    for (auto end : GetParam().ends)
        answers.push_back(restarts.ended(start + end));
    EXPECT_EQ(answers, GetParam().answers);
}

// The limit lies between the third and fourth case: ends at 0s, 1s and 59s give up, while with 0s,
// 30s and 60s the first is exactly a minute old and the third still restarts.
INSTANTIATE_TEST_SUITE_P(Ends, PageRestartsAnswer,
    ::testing::Values(EndsCase { "one", { 0s }, { Answer::restart } },
        EndsCase { "two_close_together", { 0s, 1s }, { Answer::restart, Answer::restart } },
        EndsCase { "three_within_a_minute", { 0s, 1s, 59s }, { Answer::restart, Answer::restart, Answer::give_up } },
        EndsCase { "three_spread_over_more_than_a_minute", { 0s, 30s, 60s },
            { Answer::restart, Answer::restart, Answer::restart } },
        EndsCase { "now_and_then_over_hours",
            { 0s, 30min, 60min, 90min, 120min, 150min },
            { Answer::restart, Answer::restart, Answer::restart, Answer::restart, Answer::restart,
                Answer::restart } }),
    [](const ::testing::TestParamInfo<EndsCase>& info) { return info.param.name; });

TEST(PageRestarts, a_page_asked_for_again_starts_with_no_ends_counted)
{
    PageRestarts restarts;
    const auto start = PageRestarts::Clock::time_point {} + 1h;
    restarts.ended(start);
    restarts.ended(start + 1s);
    ASSERT_EQ(restarts.ended(start + 2s), Answer::give_up);

    // Without this the end at 3s would be the fourth in a few seconds. The count begins anew
    // instead: 3s and 4s restart, and 5s gives up as the third.
    restarts.forget();

    EXPECT_EQ(restarts.ended(start + 3s), Answer::restart);
    EXPECT_EQ(restarts.ended(start + 4s), Answer::restart);
    EXPECT_EQ(restarts.ended(start + 5s), Answer::give_up);
}

// Once the window is being destroyed, an end brings nothing back and
// shows nothing: not the first end, not one that would have been one too
// many, not after the person asked for the page again.
TEST(PageRestarts, an_end_while_the_window_is_destroyed_starts_nothing_again)
{
    const auto start = PageRestarts::Clock::time_point {} + 1h;
    // With two ends before, the one at 10s would be the third within a minute, so stay_ended must
    // win over give_up as well as over restart.
    for (int ends_before : { 0, 1, 2 }) {
        SCOPED_TRACE(ends_before);
        PageRestarts restarts;
        for (int end = 0; end < ends_before; ++end)
            restarts.ended(start + std::chrono::seconds(end));

        restarts.window_going();

        EXPECT_EQ(restarts.ended(start + 10s), Answer::stay_ended);
        restarts.forget();
        EXPECT_EQ(restarts.ended(start + 2h), Answer::stay_ended);
    }
}

} // namespace
} // namespace quv::desktop::linux_host
