#include "desktop/linux/page_sightings.h"

#include <gtest/gtest.h>

namespace quv::desktop::linux_host {
namespace {

using namespace std::chrono_literals;
using Clock = PageSightings::Clock;

const Clock::time_point start {};

TEST(PageTally, reads_the_document_and_its_counts)
{
    auto tally = read_page_tally("d8k2 12 3");
    ASSERT_TRUE(tally);
    EXPECT_EQ(tally->document, "d8k2");
    EXPECT_EQ(tally->seen, (PressCounts { 12, 3 }));
}

TEST(PageTally, refuses_what_is_not_an_answer)
{
    for (const char* text :
        { "", "d8k2", "d8k2 12", "d8k2 12 x", "d8k2 -1 3", "d8k2 1 3 4", " 1 3", "d8k2 1  3" })
        EXPECT_FALSE(read_page_tally(text)) << '"' << text << '"';
}

TEST(PageSightings, an_answer_tells_what_grew_since_the_last)
{
    PageSightings sightings;
    sightings.begin("a", { 2, 1 });
    EXPECT_EQ(sightings.answer("a", { 5, 1 }, start), (PressCounts { 3, 0 }));
    EXPECT_EQ(sightings.answer("a", { 5, 3 }, start), (PressCounts { 0, 2 }));
    EXPECT_EQ(sightings.answer("a", { 5, 3 }, start), (PressCounts {}));
}

TEST(PageSightings, another_document_or_none_tells_nothing)
{
    PageSightings sightings;
    EXPECT_FALSE(sightings.answer("a", { 1, 1 }, start));
    sightings.begin("a", {});
    EXPECT_FALSE(sightings.answer("b", { 4, 4 }, start));
    // The old document's counts did not move what the current one has told.
    EXPECT_EQ(sightings.answer("a", { 1, 0 }, start), (PressCounts { 1, 0 }));
    sightings.end();
    EXPECT_FALSE(sightings.telling());
    EXPECT_FALSE(sightings.answer("a", { 2, 0 }, start));
}

// A page that answers often, for long enough, without news will never tell
// about the rest; a page that keeps making progress, or that does not
// answer at all (busy), is waited for however long it takes.
TEST(PageSightings, judges_a_page_stalled_only_after_quiet_answers_over_time)
{
    PageSightings sightings;
    sightings.begin("a", {});
    sightings.start_waiting(start);
    for (int answer = 0; answer < PageSightings::quiet_answers_to_stall; ++answer) {
        EXPECT_FALSE(sightings.stalled(start + 10ms * answer));
        (void)sightings.answer("a", {}, start + 10ms * answer);
    }
    EXPECT_FALSE(sightings.stalled(start + 500ms)) << "answered often, but not for long";
    EXPECT_TRUE(sightings.stalled(start + PageSightings::quiet_time_to_stall));
}

TEST(PageSightings, a_busy_page_that_does_not_answer_is_never_stalled)
{
    PageSightings sightings;
    sightings.begin("a", {});
    sightings.start_waiting(start);
    (void)sightings.answer("a", {}, start + 1ms);
    EXPECT_FALSE(sightings.stalled(start + 1h));
}

TEST(PageSightings, news_starts_the_watch_over)
{
    PageSightings sightings;
    sightings.begin("a", {});
    sightings.start_waiting(start);
    for (int answer = 0; answer < PageSightings::quiet_answers_to_stall; ++answer)
        (void)sightings.answer("a", {}, start + 100ms);
    (void)sightings.answer("a", { 1, 0 }, start + 900ms);
    for (int answer = 0; answer < PageSightings::quiet_answers_to_stall; ++answer)
        (void)sightings.answer("a", { 1, 0 }, start + 1200ms);
    EXPECT_FALSE(sightings.stalled(start + 1500ms));
    EXPECT_TRUE(sightings.stalled(start + 900ms + PageSightings::quiet_time_to_stall));
}

// A page whose script fails, or whose answer cannot be read, is free all the
// same: each such answer counts toward the judgement, and the next question
// may go.
TEST(PageSightings, an_unreadable_answer_counts_as_quiet_and_closes_the_question)
{
    PageSightings sightings;
    sightings.begin("a", {});
    sightings.start_waiting(start);
    for (int answer = 0; answer < PageSightings::quiet_answers_to_stall; ++answer) {
        sightings.asked();
        EXPECT_TRUE(sightings.asking());
        sightings.unreadable_answer();
        EXPECT_FALSE(sightings.asking()) << "the question stays open, so no other is asked";
    }
    EXPECT_EQ(sightings.quiet_answers(), PageSightings::quiet_answers_to_stall);
    EXPECT_TRUE(sightings.stalled(start + PageSightings::quiet_time_to_stall));
}

TEST(PageSightings, an_answer_closes_the_question)
{
    PageSightings sightings;
    sightings.begin("a", {});
    sightings.asked();
    (void)sightings.answer("a", { 1, 0 }, start);
    EXPECT_FALSE(sightings.asking());
    sightings.asked();
    (void)sightings.answer("b", { 1, 0 }, start);
    EXPECT_FALSE(sightings.asking());
}

TEST(PageSightings, a_fence_seen_starts_the_watch_over)
{
    PageSightings sightings;
    sightings.begin("a", {});
    sightings.start_waiting(start);
    for (int answer = 0; answer < PageSightings::quiet_answers_to_stall; ++answer)
        (void)sightings.answer("a", {}, start + 100ms);
    sightings.fence_seen(start + 900ms);
    EXPECT_FALSE(sightings.stalled(start + 1500ms));
}

TEST(PageSightings, a_new_wait_starts_the_watch_over)
{
    PageSightings sightings;
    sightings.begin("a", {});
    sightings.start_waiting(start);
    for (int answer = 0; answer < PageSightings::quiet_answers_to_stall; ++answer)
        (void)sightings.answer("a", {}, start + 100ms);
    sightings.start_waiting(start + 2s);
    EXPECT_FALSE(sightings.stalled(start + 2s + PageSightings::quiet_time_to_stall));
}

} // namespace
} // namespace quv::desktop::linux_host
