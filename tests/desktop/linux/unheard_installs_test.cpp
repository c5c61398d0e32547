#include "desktop/linux/unheard_installs.h"

#include <gtest/gtest.h>

namespace quv::desktop::linux_host {
namespace {

using dispatch::AnswerValue;

const AnswerValue installed { { "ok", true }, { "value", { { "id", "r1" }, { "itemId", "deck" }, { "agentId", "claude" } } } };
const AnswerValue refused { { "ok", false }, { "error", "Hedef ajan bulunamadı." } };

AnswerValue under_way(const char* ticket) { return { { "ticket", ticket } }; }
AnswerValue ended(const char* ticket, const AnswerValue& answer) { return { { "ticket", ticket }, { "answer", answer } }; }

TEST(UnheardInstalls, lists_what_is_under_way_and_each_answer_until_a_page_has_taken_it)
{
    UnheardInstalls unheard;
    unheard.page_gone(1, "t-deck");
    unheard.page_gone(2, "t-kit");
    EXPECT_EQ(unheard.listed(), AnswerValue::array({ under_way("t-deck"), under_way("t-kit") }));

    EXPECT_EQ(unheard.answered(2, refused), ended("t-kit", refused));
    // Told as an event, the answer stays until a page says it has it: the
    // event may have reached no listener, or a page that was ending.
    EXPECT_EQ(unheard.listed(), AnswerValue::array({ under_way("t-deck"), ended("t-kit", refused) }));
    EXPECT_EQ(unheard.listed(), AnswerValue::array({ under_way("t-deck"), ended("t-kit", refused) }));

    unheard.taken("t-kit");
    EXPECT_EQ(unheard.listed(), AnswerValue::array({ under_way("t-deck") }));

    unheard.answered(1, installed);
    unheard.taken("t-deck");
    EXPECT_EQ(unheard.listed(), AnswerValue::array());
}

// The same tool and agent asked for again (a Retry) under a new ticket,
// while the first call has not answered: each answer is told with the
// ticket of its own call, and taking one leaves the other.
TEST(UnheardInstalls, tells_each_answer_with_the_ticket_of_its_own_call)
{
    UnheardInstalls unheard;
    unheard.page_gone(1, "t-first");
    unheard.page_gone(2, "t-second");

    EXPECT_EQ(unheard.answered(1, refused), ended("t-first", refused));
    unheard.taken("t-first");
    EXPECT_EQ(unheard.listed(), AnswerValue::array({ under_way("t-second") }));
    EXPECT_EQ(unheard.answered(2, installed), ended("t-second", installed));
    EXPECT_EQ(unheard.listed(), AnswerValue::array({ ended("t-second", installed) }));
}

TEST(UnheardInstalls, forgets_nothing_under_way_nor_for_a_ticket_it_does_not_know)
{
    UnheardInstalls unheard;
    unheard.page_gone(1, "t-deck");
    unheard.taken("t-deck");
    unheard.taken("t-other");
    unheard.taken("");
    EXPECT_EQ(unheard.listed(), AnswerValue::array({ under_way("t-deck") }));
}

TEST(UnheardInstalls, tells_nothing_of_a_call_whose_page_heard_it)
{
    UnheardInstalls unheard;
    unheard.page_gone(1, "t-deck");
    EXPECT_EQ(unheard.answered(7, installed), std::nullopt);
    EXPECT_EQ(unheard.listed(), AnswerValue::array({ under_way("t-deck") }));
}

// A page started in place of one that itself never heard the answer: the
// install is noted once, whichever page's end notes it again.
TEST(UnheardInstalls, notes_an_install_once_across_pages_that_end)
{
    UnheardInstalls unheard;
    unheard.page_gone(1, "t-deck");
    unheard.page_gone(1, "t-deck");
    EXPECT_EQ(unheard.listed().size(), 1u);
}

} // namespace
} // namespace quv::desktop::linux_host
