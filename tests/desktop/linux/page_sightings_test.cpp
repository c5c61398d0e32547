#include "desktop/linux/page_sightings.h"

#include <ostream>

#include <gtest/gtest.h>

namespace quv::desktop::linux_host {
namespace {

using namespace std::chrono_literals;

// When the window asks the page, given what waits on it.
struct AskingCase {
    const char* name;
    bool held_waiting;
    bool fence_unseen;
    bool blocked;
    std::optional<std::chrono::milliseconds> pause;
};

void PrintTo(const AskingCase& given, std::ostream* out) { *out << given.name; }

class PageQuestions : public ::testing::TestWithParam<AskingCase> { };

TEST_P(PageQuestions, go_only_where_an_answer_proves_something)
{
    const AskingCase& given = GetParam();
    PageSightings sightings;
    EXPECT_EQ(sightings.pause_before_asking(given.held_waiting, given.fence_unseen, given.blocked), given.pause);
}

INSTANTIATE_TEST_SUITE_P(Cases, PageQuestions,
    ::testing::Values(AskingCase { "nothing_waits", false, false, false, std::nullopt },
        AskingCase { "an_event_held", true, false, false, PageSightings::soon },
        AskingCase { "an_event_held_behind_a_fence_unseen", true, true, false, PageSightings::soon },
        AskingCase { "a_fence_only_on_its_way", false, true, false, PageSightings::fence_while },
        AskingCase { "a_page_blocked_in_its_dialog", true, true, true, std::nullopt }),
    [](const ::testing::TestParamInfo<AskingCase>& info) { return info.param.name; });

TEST(PageSightings, one_question_at_a_time)
{
    PageSightings sightings;
    unsigned process = sightings.asked();
    EXPECT_FALSE(sightings.pause_before_asking(true, true, false));
    EXPECT_TRUE(sightings.answered(process));
    EXPECT_TRUE(sightings.pause_before_asking(true, true, false));
}

// Once answers prove the page is free, the next question follows soon, until
// nothing waits any more.
TEST(PageSightings, answers_follow_one_another_while_a_fence_is_unseen)
{
    PageSightings sightings;
    ASSERT_EQ(sightings.pause_before_asking(false, true, false), PageSightings::fence_while);
    EXPECT_TRUE(sightings.answered(sightings.asked()));
    EXPECT_EQ(sightings.pause_before_asking(false, true, false), PageSightings::soon);
    EXPECT_FALSE(sightings.pause_before_asking(false, false, false));
    EXPECT_EQ(sightings.pause_before_asking(false, true, false), PageSightings::fence_while);
}

// The answer of a process that ended speaks of queues that are gone; the
// new process is asked at once.
TEST(PageSightings, an_answer_of_a_process_that_ended_proves_nothing)
{
    PageSightings sightings;
    unsigned old_process = sightings.asked();
    sightings.process_gone();
    EXPECT_TRUE(sightings.pause_before_asking(true, false, false)) << "the question to the ended process stays open";
    unsigned new_process = sightings.asked();
    EXPECT_FALSE(sightings.answered(old_process));
    EXPECT_FALSE(sightings.pause_before_asking(true, false, false)) << "the old answer closed the new question";
    EXPECT_TRUE(sightings.answered(new_process));
}

// An answer shows what the page took whichever document gives it: one that
// began after the question, or before the new one said hello.
TEST(PageSightings, an_answer_of_another_document_proves_as_much)
{
    PageSightings sightings;
    sightings.hello();
    unsigned process = sightings.asked();
    sightings.document_replaced();
    EXPECT_TRUE(sightings.answered(process));
}

TEST(PageSightings, a_document_tells_from_its_hello_until_it_is_replaced_or_its_process_ends)
{
    PageSightings sightings;
    EXPECT_FALSE(sightings.telling());
    sightings.hello();
    EXPECT_TRUE(sightings.telling());
    sightings.document_replaced();
    EXPECT_FALSE(sightings.telling());
    sightings.hello();
    sightings.process_gone();
    EXPECT_FALSE(sightings.telling());
}

} // namespace
} // namespace quv::desktop::linux_host
