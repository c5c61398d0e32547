#include "desktop/linux/unheard_installs.h"

#include <gtest/gtest.h>

namespace quv::desktop::linux_host {
namespace {

using dispatch::AnswerValue;

const AnswerValue installed { { "ok", true }, { "value", { { "id", "r1" }, { "itemId", "deck" }, { "agentId", "claude" } } } };
const AnswerValue refused { { "ok", false }, { "error", "Hedef ajan bulunamadı." } };

TEST(UnheardInstalls, hands_over_what_is_under_way_until_it_answers_then_its_answer_once)
{
    UnheardInstalls unheard;
    unheard.page_gone(1, "deck", "claude");
    unheard.page_gone(2, "kit", "codex");

    AnswerValue under_way = AnswerValue::array({ { { "itemId", "deck" }, { "agentId", "claude" } },
        { { "itemId", "kit" }, { "agentId", "codex" } } });
    EXPECT_EQ(unheard.hand_over(), under_way);
    // Still under way: a page started after this one hears of them too.
    EXPECT_EQ(unheard.hand_over(), under_way);

    EXPECT_EQ(unheard.answered(2, refused),
        (AnswerValue { { "itemId", "kit" }, { "agentId", "codex" }, { "answer", refused } }));
    EXPECT_EQ(unheard.hand_over(),
        AnswerValue::array({ { { "itemId", "deck" }, { "agentId", "claude" } },
            { { "itemId", "kit" }, { "agentId", "codex" }, { "answer", refused } } }));
    EXPECT_EQ(unheard.hand_over(), AnswerValue::array({ { { "itemId", "deck" }, { "agentId", "claude" } } }));

    unheard.answered(1, installed);
    EXPECT_EQ(unheard.hand_over(),
        AnswerValue::array({ { { "itemId", "deck" }, { "agentId", "claude" }, { "answer", installed } } }));
    EXPECT_EQ(unheard.hand_over(), AnswerValue::array());
}

TEST(UnheardInstalls, tells_nothing_of_a_call_whose_page_heard_it)
{
    UnheardInstalls unheard;
    unheard.page_gone(1, "deck", "claude");
    EXPECT_EQ(unheard.answered(7, installed), std::nullopt);
    EXPECT_EQ(unheard.hand_over(), AnswerValue::array({ { { "itemId", "deck" }, { "agentId", "claude" } } }));
}

// A page started in place of one that itself never heard the answer: the
// install is noted once, whichever page's end notes it again.
TEST(UnheardInstalls, notes_an_install_once_across_pages_that_end)
{
    UnheardInstalls unheard;
    unheard.page_gone(1, "deck", "claude");
    unheard.page_gone(1, "deck", "claude");
    EXPECT_EQ(unheard.hand_over().size(), 1u);
}

} // namespace
} // namespace quv::desktop::linux_host
